# cmake -DFROM=<shipped program folder> -DTO=<program folder> -P layout.cmake
#
# Lays a program folder out from the shipped one. A file is copied only where the program folder
# has none: the database, the pointer, port, language and settings files and whatever the program
# wrote there hold a clinic's data and choices, and no build, install or update may replace them.
# The text database alone is the program's own data and follows the shipped one.
cmake_minimum_required(VERSION 3.25)
if(NOT FROM OR NOT TO OR NOT IS_DIRECTORY "${FROM}")
  message(FATAL_ERROR "usage: cmake -DFROM=<shipped folder> -DTO=<program folder> -P layout.cmake")
endif()
set(REFRESHED Resource/MessageData_V.mdb)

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
