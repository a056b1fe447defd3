#pragma once
// The fonts the windows and reports were laid out with ("ＭＳ Ｐゴシック", "ＭＳ ゴシック", Tahoma) and
// the installed fonts that stand in for them. The first stand-in of each has the same character
// widths (IPAPGothic and IPAGothic of fonts-ipafont-gothic, Wine's Tahoma of fonts-wine), so a text
// that the layout gave room for still fits; Noto Sans CJK follows for glyphs those lack. The
// screen and the printed reports both take their fonts through here.
#include <QFont>
#include <QString>
#include <QStringList>

// The installed families that draw a design font, best first; empty for a name that is no
// design font (the English spellings of the Japanese names count as design fonts too).
QStringList F_DesignFont_Families(const QString &designName);
// The family a text in that font is drawn with: the first stand-in that is installed, else the
// name as given.
QString F_DesignFont_Family(const QString &designName);
// The font a window's controls have unless they set their own: the layouts' "ＭＳ Ｐゴシック" 9 pt.
QFont F_DesignFont_Default();
// Registers Wine's Tahoma (fontconfig does not know it), installs the stand-ins as Qt's font
// substitutions and makes F_DesignFont_Default the application's font. Needs the application
// object; running it again does no harm.
void S_FontSubstitutions_Install();
