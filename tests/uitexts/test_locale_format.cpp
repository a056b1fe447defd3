// Locale formats: separators, masks, CSV separator and the date formats fitted to the locale,
// and the date formatter with the system's codes.
#include "common/testkit.h"
#include "frame/globals.h"
#include "frame/language.h"
#include "frame/locale_format.h"
#include "uitexts/uitexts_gen.h"

namespace {

// Checks how the date formats, separators and input masks are fitted to a locale, and how dates
// and digit strings are then written with them. S_LocaleFormat_Set takes a real locale,
// S_LocaleFormat_Apply the bare pattern and separators; both rewrite the global date formats, so
// the built-in ones are loaded around each case. G_Language has to be set before either call,
// because it picks the weekday codes. The later cases feed F_Date_Format and F_Mask_Format, which
// read or are given those results.
void builtinDateFormats()
{
    // An invalid connection is enough: with flag 0 the load uses the built-in texts and does not
    // touch it.
    QSqlDatabase none;
    const short flag = 0;
    S_LangText_Load(QStringLiteral("S_DATE_FORMAT"), none, flag);
}

// The order matters: the "formats" columns below list their six values in this same sequence, from
// the full date and year with month to the long form with the weekday.
QStringList sixFormats()
{
    return {L_S_DATE_FORMAT_IMPUTMAN_01, L_S_DATE_FORMAT_CALENDAR_01, L_S_DATE_FORMAT_SMBG_DATA_TABLE_01,
            L_S_DATE_FORMAT_OTHER_DATA_TABLE_01, L_S_DATE_FORMAT_GRAPH_01, L_S_DATE_FORMAT_PRINT_01};
}

} // namespace

class LocaleFormatTest : public QObject {
    Q_OBJECT
    QString savedLanguage;

private slots:
    void init()
    {
        savedLanguage = G_Language;
        builtinDateFormats();
    }
    // The language goes back first, since the format setter reads it. The built-in formats follow,
    // and the US locale comes last to reset the separators that a case may have changed.
    void cleanup()
    {
        G_Language = savedLanguage;
        builtinDateFormats();
        S_LocaleFormat_Set(QLocale(QLocale::English, QLocale::UnitedStates));
    }

    // Real locales: their short date pattern, separators and the formats that follow.
    void fromLocale_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("dateSep");
        QTest::addColumn<QString>("decimalSep");
        QTest::addColumn<QString>("csvSep");
        QTest::addColumn<QStringList>("formats");
        // Japanese puts no blank before the bracketed weekday, "yyyy/mm/dd(aaa)"; the other
        // languages below have one there.
        QTest::newRow("Japanese, Japan")
            << QLocale(QLocale::Japanese, QLocale::Japan) << "Japanese" << "/" << "." << ","
            << QStringList{"yyyy/mm/dd", "yyyy/mm", "mm/dd(aaa)", "yyyy/mm/dd(aaa)", "mm/dd", "yyyy/mm/dd aaaa"};
        // Only the order of the fields is taken from the locale's pattern. Their width is fixed,
        // so months and days get two digits and the year four.
        QTest::newRow("English, US")
            << QLocale(QLocale::English, QLocale::UnitedStates) << "English" << "/" << "." << ","
            << QStringList{"mm/dd/yyyy", "mm/yyyy", "mm/dd(ddd)", "mm/dd/yyyy (ddd)", "mm/dd", "dddd mm/dd/yyyy"};
        // Day first changes the short forms as well: "dd/mm" instead of "mm/dd". With the year
        // last, the long form carries the weekday in front.
        QTest::newRow("English, UK")
            << QLocale(QLocale::English, QLocale::UnitedKingdom) << "English" << "/" << "." << ","
            << QStringList{"dd/mm/yyyy", "mm/yyyy", "dd/mm(ddd)", "dd/mm/yyyy (ddd)", "dd/mm", "dddd dd/mm/yyyy"};
        // The decimal comma moves the CSV separator to ";", as a comma could no longer part the
        // fields.
        QTest::newRow("Polish, Poland")
            << QLocale(QLocale::Polish, QLocale::Poland) << "Polish" << "." << "," << ";"
            << QStringList{"dd.mm.yyyy", "mm.yyyy", "dd.mm(ddd)", "dd.mm.yyyy (ddd)", "dd.mm", "dddd dd.mm.yyyy"};
        // Shows the split of duties: order and separators follow the German locale, the weekday
        // codes follow the English interface.
        QTest::newRow("English on a German locale")
            << QLocale(QLocale::German, QLocale::Germany) << "English" << "." << "," << ";"
            << QStringList{"dd.mm.yyyy", "mm.yyyy", "dd.mm(ddd)", "dd.mm.yyyy (ddd)", "dd.mm", "dddd dd.mm.yyyy"};
        // LANG unset or C.UTF-8: the pattern "d MMM yyyy" has only blanks between its fields.
        QTest::newRow("C locale, no punctuation in the pattern")
            << QLocale::c() << "English" << "/" << "." << ","
            << QStringList{"yyyy/mm/dd", "yyyy/mm", "mm/dd(ddd)", "yyyy/mm/dd (ddd)", "mm/dd", "yyyy/mm/dd dddd"};
        QTest::newRow("Japanese on the C locale")
            << QLocale::c() << "Japanese" << "/" << "." << ","
            << QStringList{"yyyy/mm/dd", "yyyy/mm", "mm/dd(aaa)", "yyyy/mm/dd(aaa)", "mm/dd", "yyyy/mm/dd aaaa"};
        QTest::newRow("Hungarian: dots with blanks after them")
            << QLocale(QLocale::Hungarian, QLocale::Hungary) << "English" << "." << "," << ";"
            << QStringList{"yyyy.mm.dd", "yyyy.mm", "mm.dd(ddd)", "yyyy.mm.dd (ddd)", "mm.dd", "yyyy.mm.dd dddd"};
    }
    void fromLocale()
    {
        QFETCH(QLocale, locale);
        QFETCH(QString, language);
        QFETCH(QString, dateSep);
        QFETCH(QString, decimalSep);
        QFETCH(QString, csvSep);
        QFETCH(QStringList, formats);
        G_Language = language;
        S_LocaleFormat_Set(locale);
        QCOMPARE(G_DateSep, dateSep);
        QCOMPARE(G_DecimalSep, decimalSep);
        QCOMPARE(G_CsvSeparator, csvSep);
        // Stored in lower case, so the month's "MM" in Qt's pattern becomes "mm".
        QCOMPARE(G_LocaleShortDate, locale.dateFormat(QLocale::ShortFormat).toLower());
        QCOMPARE(sixFormats(), formats);
        // The masks take the separator too: with "." the first one becomes "@@@@.@@.@@".
        QCOMPARE(G_DateMaskYmd, QString("@@@@/@@/@@").replace('/', dateSep));
        QCOMPARE(G_DateMaskDmy, QString("@@/@@/@@@@").replace('/', dateSep));
        // The week titles share a table with the formats but are not rewritten by the setter, even
        // when the language is English.
        QCOMPARE(L_S_DATE_FORMAT_WEEK_TITLES_01, QStringLiteral("日,月,火,水,木,金,土"));
    }

    // Patterns that no installed locale gives, straight from the three locale values.
    void fromPattern_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("dateSep");
        QTest::addColumn<QString>("decimalSep");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("csvSep");
        QTest::addColumn<QStringList>("formats");
        // Korean uses the "aaa" codes as Japanese does, but keeps the blank before the bracket.
        QTest::newRow("Korean, year first")
            << "yyyy-MM-dd" << "-" << "." << "Korean" << ","
            << QStringList{"yyyy-mm-dd", "yyyy-mm", "mm-dd(aaa)", "yyyy-mm-dd (aaa)", "mm-dd", "yyyy-mm-dd aaaa"};
        QTest::newRow("Chinese, day first")
            << "dd/MM/yyyy" << "/" << "." << "Chinese" << ","
            << QStringList{"dd/mm/yyyy", "mm/yyyy", "dd/mm(aaa)", "dd/mm/yyyy (aaa)", "dd/mm", "aaaa dd/mm/yyyy"};
        // For Japanese the pattern's order is ignored: day first still gives year first, and just
        // the separator changes.
        QTest::newRow("Japanese keeps its formats")
            << "dd.MM.yyyy" << "." << "." << "Japanese" << ","
            << QStringList{"yyyy.mm.dd", "yyyy.mm", "mm.dd(aaa)", "yyyy.mm.dd(aaa)", "mm.dd", "yyyy.mm.dd aaaa"};
        // The blank after each dot keeps this from being taken as day first, so it falls to the
        // year-first formats.
        QTest::newRow("blanks between fields: not day first")
            << "d. M. yyyy" << "." << "," << "English" << ";"
            << QStringList{"yyyy.mm.dd", "yyyy.mm", "mm.dd(ddd)", "yyyy.mm.dd (ddd)", "mm.dd", "yyyy.mm.dd dddd"};
        // A comma as date separator also forces ";" for CSV, although the decimal separator is a
        // point.
        QTest::newRow("comma date separator")
            << "M,d,yyyy" << "," << "." << "Polish" << ";"
            << QStringList{"mm,dd,yyyy", "mm,yyyy", "mm,dd(ddd)", "mm,dd,yyyy (ddd)", "mm,dd", "dddd mm,dd,yyyy"};
        QTest::newRow("unknown language as English")
            << "M/d/yyyy" << "/" << "." << "Klingon" << ","
            << QStringList{"mm/dd/yyyy", "mm/yyyy", "mm/dd(ddd)", "mm/dd/yyyy (ddd)", "mm/dd", "dddd mm/dd/yyyy"};
    }
    void fromPattern()
    {
        QFETCH(QString, pattern);
        QFETCH(QString, dateSep);
        QFETCH(QString, decimalSep);
        QFETCH(QString, language);
        QFETCH(QString, csvSep);
        QFETCH(QStringList, formats);
        G_Language = language;
        S_LocaleFormat_Apply(pattern, dateSep, decimalSep);
        QCOMPARE(sixFormats(), formats);
        QCOMPARE(G_CsvSeparator, csvSep);
    }

    void localeIdentifiers()
    {
        // The second argument is shifted left by ten bits and joined to the first: 1 becomes 1024,
        // and with 9 added 1033.
        QCOMPARE(F_MakeLangId_Get(0, 1), quint16(1024));
        QCOMPARE(F_MakeLangId_Get(9, 1), quint16(1033));
        QCOMPARE(F_MakeLcid_Get(1024), quint32(1024));
    }

    void dateFormatter_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("expected");
        // The rows all format the same moment, Monday 3 January 2005, 14:05:09.
        QTest::newRow("print, Japanese") << "Japanese" << "yyyy/mm/dd aaaa" << "2005/01/03 月曜日";
        QTest::newRow("day table, Japanese") << "Japanese" << "mm/dd(aaa)" << "01/03(月)";
        // In Japanese the "ddd" codes give the same names as the "aaa" ones.
        QTest::newRow("plain codes, Japanese") << "Japanese" << "dddd(ddd)" << "月曜日(月)";
        QTest::newRow("print, English") << "English" << "dddd mm/dd/yyyy" << "Monday 01/03/2005";
        QTest::newRow("short weekday") << "English" << "dd/mm(ddd)" << "03/01(Mon)";
        QTest::newRow("Korean") << "Korean" << "aaa aaaa" << "월 월요일";
        // A language name that matches no Qt language falls back to English weekday names.
        QTest::newRow("a name Qt does not know") << "English (clinic)" << "ddd" << "Mon";
        QTest::newRow("file name date") << "English" << "yymmdd" << "050103";
        QTest::newRow("iso date") << "English" << "yyyy-mm-dd" << "2005-01-03";
        // Without separators the codes must still be told apart: "mm" after the year is the month
        // and "nn" the minutes.
        QTest::newRow("stamp") << "English" << "yyyymmddhhnnss" << "20050103140509";
        QTest::newRow("time") << "English" << "hh:nn" << "14:05";
        // Directly after the hour "mm" means minutes, giving 05; read as the month it would give
        // 01.
        QTest::newRow("minutes after hour") << "English" << "hh:mm" << "14:05";
        QTest::newRow("stored time") << "English" << "hhnn" << "1405";
        // Single letters print without a leading zero, so five past is "5".
        QTest::newRow("single digits") << "English" << "m/d h:n" << "1/3 14:5";
        // Characters that are no codes, here the brackets and "Kg", pass through unchanged.
        QTest::newRow("literals") << "English" << "[yyyy] Kg" << "[2005] Kg";
    }
    // Weekday names are the interface language's on every desktop locale.
    void dateFormatter()
    {
        QFETCH(QString, language);
        QFETCH(QString, code);
        QFETCH(QString, expected);
        G_Language = language;
        for (const char *desktop : {"C", "ja_JP", "en_GB"}) {
            S_LocaleFormat_Set(QLocale(QString::fromLatin1(desktop)));
            // Set after the locale, which writes its own separator, so one expected text holds for
            // all three desktops.
            G_DateSep = QStringLiteral("/");
            QCOMPARE(F_Date_Format(QDateTime(QDate(2005, 1, 3), QTime(14, 5, 9)), code), expected);
        }
    }

    // "/" in a format is the locale's date separator.
    void dateFormatterUsesDateSeparator()
    {
        G_Language = QStringLiteral("Japanese");
        S_LocaleFormat_Apply(QStringLiteral("yyyy-MM-dd"), QStringLiteral("-"), QStringLiteral("."));
        // The two formats reach the same text by different ways: here the separator was already
        // put into the format, while the next one holds "/" and is converted as the date is
        // written.
        QCOMPARE(F_Date_Format(QDate(2010, 12, 15), L_S_DATE_FORMAT_IMPUTMAN_01), QStringLiteral("2010-12-15"));
        QCOMPARE(F_Date_Format(QDate(2010, 12, 15), QStringLiteral("yyyy/mm/dd")), QStringLiteral("2010-12-15"));
        QCOMPARE(F_Mask_Format(QStringLiteral("20101215"), G_DateMaskYmd), QStringLiteral("2010-12-15"));
    }

    void masks_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("mask");
        QTest::addColumn<QString>("expected");
        QTest::newRow("ymd") << "20050103" << "@@@@/@@/@@" << "2005/01/03";
        QTest::newRow("dmy") << "03012005" << "@@.@@.@@@@" << "03.01.2005";
        // Text fills the mask from the right: four digits in eight places leave the year's four
        // places blank, and the separators stay.
        QTest::newRow("short text") << "0103" << "@@@@/@@/@@" << "    /01/03";
        // Characters beyond the places are kept in front: four of the six digits fill "@@:@@" as
        // "34:56" and the leading "12" goes before them.
        QTest::newRow("long text") << "123456" << "@@:@@" << "1234:56";
        // Empty text still yields the full width, with blanks for the places and the colon between
        // them.
        QTest::newRow("empty") << "" << "@@:@@" << "  :  ";
    }
    void masks()
    {
        QFETCH(QString, text);
        QFETCH(QString, mask);
        QFETCH(QString, expected);
        QCOMPARE(F_Mask_Format(text, mask), expected);
    }
};

KELVANE_TEST(LocaleFormatTest);
#include "test_locale_format.moc"
