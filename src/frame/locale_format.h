#pragma once
// The user's regional settings as the system sees them: date and decimal separators, the masks
// for stored "yyyymmdd" texts, the CSV separator and the date display formats fitted to the
// locale; and the one date formatter that every window uses for the system's format codes.
#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QString>

extern QString G_LocaleShortDate; // the locale's short date pattern, lower case
extern QString G_DateSep;         // first character of the locale's date separator
extern QString G_DecimalSep;      // first character of the locale's decimal separator
extern QString G_DateMaskYmd;     // "@@@@/@@/@@" with the date separator
extern QString G_DateMaskDmy;     // "@@/@@/@@@@" with the date separator
extern QString G_CsvSeparator;    // "," or ";" where the locale uses "," itself

// The user's default locale. Tests (and nothing else) replace it.
QLocale F_UserLocale();
void S_UserLocale_Set(const QLocale &locale);

// The locale of the interface language (G_Language, by its English name; English for a name that
// Qt does not know). Weekday and month names come from it, never from the desktop's locale: they
// must read in the language of the texts around them and match the weekday texts.
QLocale F_LanguageLocale_Get();

// Reads the user locale and fits the separators, masks and the date formats of S_DATE_FORMAT
// to it. Runs once at start-up, after S_Language_Load.
void S_LocaleFormat_Set();
// The same with a given locale, which also becomes the user locale.
void S_LocaleFormat_Set(const QLocale &locale);
// The same from the three raw locale values (short date pattern, date and decimal separators).
void S_LocaleFormat_Apply(const QString &shortDatePattern, const QString &dateSep, const QString &decimalSep);

// The locale values that S_LocaleFormat_Set reads.
QString F_LocaleShortDate_Get(const QLocale &locale);
QString F_LocaleDateSep_Get(const QLocale &locale);
QString F_LocaleDecimalSep_Get(const QLocale &locale);

// Windows-style language and locale identifiers of the user's default locale.
quint16 F_MakeLangId_Get(quint8 primary, quint8 sub);
quint32 F_MakeLcid_Get(quint16 langId);

// Formats a date or a date and time with the system's codes: yyyy, yy, mm (month; minutes right
// after an hour), m, dd, d, ddd, dddd (abbreviated and full weekday names), aaa, aaaa (the same, in
// the language's own script: "月" and "月曜日" in Japanese), hh, h, nn, n, ss, s, and "/" for the
// user locale's date separator; any other character stands for itself. The weekday names are those
// of the interface language (F_LanguageLocale_Get), or of `names` where given.
QString F_Date_Format(const QDate &date, const QString &code);
QString F_Date_Format(const QDateTime &dateTime, const QString &code);
QString F_Date_Format(const QDateTime &dateTime, const QString &code, const QLocale &names);

// Applies an "@" mask: each "@" takes the next character of the text from the right (a blank
// when the text is used up; characters left over stand in front); other characters stand for
// themselves. F_Mask_Format("20050103", G_DateMaskYmd) gives "2005/01/03".
QString F_Mask_Format(const QString &text, const QString &mask);
