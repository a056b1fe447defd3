# cmake -DFROM=<shipped program folder> -DTO=<program folder> -P layout.cmake
#
# Lays a program folder out from the shipped one. A file is copied only where the program folder
# has none: the database, the pointer, port, language and settings files and whatever the program
# wrote there hold a clinic's data and choices, and no build, install or update may replace them.
# The text database alone is the program's own data and follows the shipped one. A folder without a
# language file gets one naming the language chosen as an installer would choose it (below).
cmake_minimum_required(VERSION 3.25)
if(NOT FROM OR NOT TO OR NOT IS_DIRECTORY "${FROM}")
  message(FATAL_ERROR "usage: cmake -DFROM=<shipped folder> -DTO=<program folder> -P layout.cmake")
endif()
set(REFRESHED Resource/MessageData_V.mdb)
set(LANGUAGE_FILE Resource/Language.txt)

# The interface language of a new program folder: KELVANE_LANG when it is set (a language name such
# as English, or a locale such as en_GB.UTF-8), else the desktop's locale (LC_ALL, LC_MESSAGES, LANG,
# the first one set). Japanese, English, Polish, Chinese and Korean have texts; any other language
# gets English.
function(kelvane_language_choose out)
  set(asked "$ENV{KELVANE_LANG}")
  if(asked STREQUAL "")
    foreach(var LC_ALL LC_MESSAGES LANG)
      if(NOT "$ENV{${var}}" STREQUAL "")
        set(asked "$ENV{${var}}")
        break()
      endif()
    endforeach()
  endif()
  string(STRIP "${asked}" asked)
  string(TOLOWER "${asked}" asked)
  set(chosen English)
  foreach(pair japanese:Japanese english:English polish:Polish chinese:Chinese korean:Korean
               ja:Japanese en:English pl:Polish zh:Chinese ko:Korean)
    string(REPLACE ":" ";" pair "${pair}")
    list(GET pair 0 key)
    list(GET pair 1 name)
    # A whole name, or a locale's language code (ja, ja_JP, ja_JP.UTF-8, ja@...).
    if(asked STREQUAL key OR asked MATCHES "^${key}[_.@-]")
      set(chosen ${name})
      break()
    endif()
  endforeach()
  set(${out} ${chosen} PARENT_SCOPE)
endfunction()

foreach(dir Resource Database ErrorLogBox)
  file(MAKE_DIRECTORY "${TO}/${dir}")
endforeach()

file(GLOB_RECURSE shipped LIST_DIRECTORIES false RELATIVE "${FROM}" "${FROM}/*")
foreach(rel IN LISTS shipped)
  set(target "${TO}/${rel}")
  if(rel IN_LIST REFRESHED)
    if(EXISTS "${target}")
      file(SHA256 "${FROM}/${rel}" want)
      file(SHA256 "${target}" have)
      if(want STREQUAL have)
        continue()
      endif()
    endif()
  elseif(EXISTS "${target}" OR IS_SYMLINK "${target}")
    continue()
  endif()
  get_filename_component(dir "${target}" DIRECTORY)
  file(MAKE_DIRECTORY "${dir}")
  if(rel STREQUAL LANGUAGE_FILE)
    kelvane_language_choose(language)
    file(WRITE "${target}.layout" "${language}\r\n")
    file(RENAME "${target}.layout" "${target}" NO_REPLACE RESULT kept)
    file(REMOVE "${target}.layout")
    message(STATUS "Laid out ${target}: ${language}")
    continue()
  endif()
  # Copied beside the target and renamed into place, so the target is never seen half-written;
  # NO_REPLACE keeps a file that appeared in the meantime.
  file(COPY_FILE "${FROM}/${rel}" "${target}.layout")
  if(rel IN_LIST REFRESHED)
    file(RENAME "${target}.layout" "${target}")
  else()
    file(RENAME "${target}.layout" "${target}" NO_REPLACE RESULT kept)
    file(REMOVE "${target}.layout")
  endif()
  message(STATUS "Laid out ${target}")
endforeach()
