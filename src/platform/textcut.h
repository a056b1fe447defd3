#pragma once
// Cutting a text to a width. Widths count UTF-16 units, as the columns' declared widths and the
// width checks do; a cut never keeps half of a character that takes two units (a surrogate pair:
// CJK extension characters, emoji), which would store an unpaired surrogate that no code page
// and no file can hold.
#include <QString>

// The first `width` units of `text`, one fewer when the cut would split a surrogate pair.
QString F_Text_Cut(const QString &text, qsizetype width);
