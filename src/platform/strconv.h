#pragma once
// The narrow-to-wide and wide-to-narrow conversions of Japanese text: ASCII letters, digits,
// symbols and the blank against their full-width forms (the blank against U+3000), and
// half-width katakana against full-width katakana (a voiced or semi-voiced half-width pair
// becomes one full-width character and back). Everything else stays as it is.
#include <QString>

QString F_WideText_Get(const QString &text);
QString F_NarrowText_Get(const QString &text);
