#pragma once
// Cutting a text to a width. Widths count UTF-16 units, as the columns' declared widths and the
// width checks do; a cut never keeps half of a character that takes two units (a surrogate pair:
// CJK extension characters, emoji), which would store an unpaired surrogate that no code page
// and no file can hold, nor half of a line break (CR LF), which would leave a lone CR at the end.
#include <QString>

// The first `width` units of `text`, one fewer when the cut would split a surrogate pair or a
// CR LF.
QString F_Text_Cut(const QString &text, qsizetype width);
