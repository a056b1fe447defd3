/*
 * Turns a locale into the date, decimal and CSV separators and the date patterns kept in globals,
 * and formats dates and masked texts with them. S_LocaleFormat_Set remembers the locale, derives
 * its short date pattern and separators and hands them to S_LocaleFormat_Apply, which rewrites the
 * globals. Apply reads G_Language and edits the loaded date patterns in place, so the language and
 * its texts must be loaded first. F_Date_Format then walks a pattern letter by letter, taking
 * weekday names from the locale of the interface language, not from the user's locale.
 */
#include "frame/locale_format.h"
#include "frame/globals.h"
#include "uitexts/uitexts_gen.h"

#include <optional>

QString G_LocaleShortDate;
QString G_DateSep = QStringLiteral("/");
QString G_DecimalSep = QStringLiteral(".");
QString G_DateMaskYmd = QStringLiteral("@@@@/@@/@@");
QString G_DateMaskDmy = QStringLiteral("@@/@@/@@@@");
QString G_CsvSeparator = QStringLiteral(",");

namespace {
// Empty until S_UserLocale_Set runs; until then F_UserLocale answers with the system locale.
std::optional<QLocale> g_userLocale;
}

QLocale F_UserLocale() { return g_userLocale ? *g_userLocale : QLocale::system(); }

void S_UserLocale_Set(const QLocale &locale) { g_userLocale = locale; }

// Matches G_Language against Qt's English language names without regard to case, so "Polish" gives
// the Polish locale. A name that matches none gets US English.
QLocale F_LanguageLocale_Get()
{
    // Every date text asks: the name is looked up once per language (and per thread).
    thread_local QString name;
    thread_local QLocale locale = QLocale::c();
    thread_local bool found = false;
    // The name starts out empty, so without the flag an empty G_Language would count as already
    // looked up and return the initial C locale.
    if (found && name == G_Language)
        return locale;
    name = G_Language;
    found = true;
    locale = QLocale(QLocale::English, QLocale::UnitedStates);
    for (int l = QLocale::C + 1; l <= QLocale::LastLanguage; ++l) {
        const auto language = static_cast<QLocale::Language>(l);
        if (QLocale::languageToString(language).compare(name, Qt::CaseInsensitive) == 0) {
            locale = QLocale(language);
            break;
        }
    }
    return locale;
}

QString F_LocaleShortDate_Get(const QLocale &locale) { return locale.dateFormat(QLocale::ShortFormat); }

QString F_LocaleDateSep_Get(const QLocale &locale)
{
    // Qt has no date separator of its own: it is the first punctuation character of the short date
    // pattern other than a quote. Blanks never count (the C locale writes "d MMM yyyy", and a blank
    // separator would put blanks into every date mask); a pattern without one gets "/".
    const QString pattern = F_LocaleShortDate_Get(locale);
    for (const QChar c : pattern) {
        if (c.isPunct() && c != QLatin1Char('\''))
            return QString(c);
    }
    return QStringLiteral("/");
}

QString F_LocaleDecimalSep_Get(const QLocale &locale) { return locale.decimalPoint(); }

// The sub-language sits above the low ten bits: primary 0 and sub 1 give 1024. A sub of 64 or more
// loses its high bits in the cast to 16 bits.
quint16 F_MakeLangId_Get(quint8 primary, quint8 sub) { return static_cast<quint16>(sub * 1024 + primary); }

quint32 F_MakeLcid_Get(quint16 langId) { return langId; }

void S_LocaleFormat_Set() { S_LocaleFormat_Set(F_UserLocale()); }

void S_LocaleFormat_Set(const QLocale &locale)
{
    S_UserLocale_Set(locale);
    // The user's default locale, as the Windows identifiers name it.
    (void)F_MakeLcid_Get(F_MakeLangId_Get(0, 1));
    S_LocaleFormat_Apply(F_LocaleShortDate_Get(locale), F_LocaleDateSep_Get(locale), F_LocaleDecimalSep_Get(locale));
}

// Languages other than Japanese get patterns built from the field order of the short date;
// Japanese keeps the loaded ones. The separator step at the end applies to both.
void S_LocaleFormat_Apply(const QString &shortDatePattern, const QString &dateSep, const QString &decimalSep)
{
    // Qt writes months as "M", while the comparisons below and the patterns use lower case.
    G_LocaleShortDate = shortDatePattern.toLower();
    G_DateSep = dateSep.left(1);

    if (G_Language != QLatin1String("Japanese")) {
        QString order = G_LocaleShortDate;
        if (!G_DateSep.isEmpty())
            order.remove(G_DateSep);
        // Done twice because one pass only halves the run: "yyyy" becomes "yy", then "y". With "."
        // as separator, "dd.mm.yyyy" thus shrinks through "ddmmyyyy" to "dmy".
        order.replace(QLatin1String("yy"), QLatin1String("y"));
        order.replace(QLatin1String("yy"), QLatin1String("y"));
        order.replace(QLatin1String("mm"), QLatin1String("m"));
        order.replace(QLatin1String("dd"), QLatin1String("d"));
        // Only blanks at the ends count; blanks between the fields keep the order unrecognised.
        while (order.startsWith(QLatin1Char(' ')))
            order.remove(0, 1);
        while (order.endsWith(QLatin1Char(' ')))
            order.chop(1);

        QString input, calendar, table, graph;
        if (order == QLatin1String("dmy")) {
            input = QStringLiteral("dd/mm/yyyy");
            calendar = QStringLiteral("mm/yyyy");
            table = QStringLiteral("dd/mm(ddd)");
            graph = QStringLiteral("dd/mm");
        } else if (order == QLatin1String("mdy")) {
            input = QStringLiteral("mm/dd/yyyy");
            calendar = QStringLiteral("mm/yyyy");
            table = QStringLiteral("mm/dd(ddd)");
            graph = QStringLiteral("mm/dd");
        } else {
            // Year first is also the fallback for an unrecognised order: "yy. m. d." with "."
            // removed leaves "y m d", whose inner blanks match neither case above.
            input = QStringLiteral("yyyy/mm/dd");
            calendar = QStringLiteral("yyyy/mm");
            table = QStringLiteral("mm/dd(ddd)");
            graph = QStringLiteral("mm/dd");
        }
        const bool dayFirstOrMonthFirst = order == QLatin1String("dmy") || order == QLatin1String("mdy");
        L_S_DATE_FORMAT_IMPUTMAN_01 = input;
        L_S_DATE_FORMAT_CALENDAR_01 = calendar;
        L_S_DATE_FORMAT_SMBG_DATA_TABLE_01 = table;
        L_S_DATE_FORMAT_OTHER_DATA_TABLE_01 = input + QStringLiteral(" (ddd)");
        L_S_DATE_FORMAT_GRAPH_01 = graph;
        // The weekday leads when the year comes last ("dddd dd/mm/yyyy") and follows when the year
        // comes first ("yyyy/mm/dd dddd").
        L_S_DATE_FORMAT_PRINT_01 = dayFirstOrMonthFirst ? QStringLiteral("dddd ") + input : input + QStringLiteral(" dddd");

        // Only the weekday codes change; the day's "dd" is too short to match, so "dd/mm(ddd)"
        // becomes "dd/mm(aaa)".
        if (G_Language == QLatin1String("Chinese") || G_Language == QLatin1String("Korean")) {
            L_S_DATE_FORMAT_SMBG_DATA_TABLE_01.replace(QLatin1String("ddd"), QLatin1String("aaa"));
            L_S_DATE_FORMAT_OTHER_DATA_TABLE_01.replace(QLatin1String("ddd"), QLatin1String("aaa"));
            L_S_DATE_FORMAT_PRINT_01.replace(QLatin1String("dddd"), QLatin1String("aaaa"));
        }
    }

    // The slashes are used up here unless the separator is itself "/". Loaded Japanese patterns
    // must therefore be loaded again before another separator can take effect.
    for (QString *f : {&L_S_DATE_FORMAT_IMPUTMAN_01, &L_S_DATE_FORMAT_CALENDAR_01, &L_S_DATE_FORMAT_SMBG_DATA_TABLE_01,
                       &L_S_DATE_FORMAT_OTHER_DATA_TABLE_01, &L_S_DATE_FORMAT_GRAPH_01, &L_S_DATE_FORMAT_PRINT_01})
        f->replace(QLatin1Char('/'), G_DateSep);

    // Rebuilt from the slash form on each call, so repeated calls with different separators work.
    // With "." this gives "@@@@.@@.@@".
    G_DateMaskYmd = QStringLiteral("@@@@/@@/@@");
    G_DateMaskYmd.replace(QLatin1Char('/'), G_DateSep);
    G_DateMaskDmy = QStringLiteral("@@/@@/@@@@");
    G_DateMaskDmy.replace(QLatin1Char('/'), G_DateSep);

    G_DecimalSep = decimalSep.left(1);
    // A comma inside numbers or dates would split a CSV field, so the semicolon takes over in
    // either case.
    G_CsvSeparator = (G_DecimalSep == QLatin1String(",") || G_DateSep == QLatin1String(","))
                         ? QStringLiteral(";") : QStringLiteral(",");
}

// ---- date formatting ----

namespace {

// Counts the letters from position i that equal the given one in either case; the letter passed in
// must be lower case.
int runLength(const QString &code, int i, QChar lower)
{
    int n = 0;
    while (i + n < code.size() && code[i + n].toLower() == lower)
        ++n;
    return n;
}

// Pads but never cuts: 5 gives "05", 123 stays "123".
QString twoDigits(int v) { return QString::number(v).rightJustified(2, QLatin1Char('0')); }

} // namespace

QString F_Date_Format(const QDate &date, const QString &code)
{
    // UTC: the date's own fields, without a look-up of the local time zone for each call.
    return F_Date_Format(QDateTime(date, QTime(0, 0), Qt::UTC), code, F_LanguageLocale_Get());
}

QString F_Date_Format(const QDateTime &dateTime, const QString &code)
{
    return F_Date_Format(dateTime, code, F_LanguageLocale_Get());
}

// Each round consumes n characters of the pattern, and a run longer than its limit is read on as a
// new code: "ddddd" gives the weekday name followed by the day number. An invalid date gives an
// empty text.
QString F_Date_Format(const QDateTime &dateTime, const QString &code, const QLocale &names)
{
    if (!dateTime.isValid())
        return QString();
    const QDate d = dateTime.date();
    const QTime t = dateTime.time();
    QString out;
    bool afterHour = false; // "m" right after an hour (with only ":" between) means minutes
    for (int i = 0; i < code.size();) {
        const QChar c = code[i].toLower();
        int n = 1;
        if (c == QLatin1Char('y')) {
            // For 3 January 2005, "yyyy" gives 2005, "yy" gives 05 and a single "y" the day of the
            // year, 3. In "yyy" the third letter is read by itself as the day of the year.
            n = runLength(code, i, c);
            if (n >= 4) { n = 4; out += QString::number(d.year()).rightJustified(4, QLatin1Char('0')); }
            else if (n >= 2) { n = 2; out += twoDigits(d.year() % 100); }
            else out += QString::number(d.dayOfYear());
            afterHour = false;
        } else if (c == QLatin1Char('m')) {
            n = qMin(runLength(code, i, c), 2);
            // "hh:mm" gives minutes, but "hh mm" gives the month, because the blank clears the
            // flag.
            const int v = afterHour ? t.minute() : d.month();
            out += n == 2 ? twoDigits(v) : QString::number(v);
            afterHour = false;
        } else if (c == QLatin1Char('d')) {
            n = qMin(runLength(code, i, c), 4);
            if (n == 4) out += names.dayName(d.dayOfWeek(), QLocale::LongFormat);
            else if (n == 3) out += names.dayName(d.dayOfWeek(), QLocale::ShortFormat);
            else if (n == 2) out += twoDigits(d.day());
            else out += QString::number(d.day());
            afterHour = false;
        } else if (c == QLatin1Char('a') && runLength(code, i, c) >= 3) {
            // Gives the same names as "ddd" and "dddd". Fewer than three letters "a" are copied as
            // plain text.
            n = qMin(runLength(code, i, c), 4);
            out += names.dayName(d.dayOfWeek(), n == 4 ? QLocale::LongFormat : QLocale::ShortFormat);
            afterHour = false;
        } else if (c == QLatin1Char('h')) {
            n = qMin(runLength(code, i, c), 2);
            out += n == 2 ? twoDigits(t.hour()) : QString::number(t.hour());
            afterHour = true;
        } else if (c == QLatin1Char('n')) {
            n = qMin(runLength(code, i, c), 2);
            out += n == 2 ? twoDigits(t.minute()) : QString::number(t.minute());
            afterHour = false;
        } else if (c == QLatin1Char('s')) {
            n = qMin(runLength(code, i, c), 2);
            out += n == 2 ? twoDigits(t.second()) : QString::number(t.second());
            afterHour = false;
        } else if (c == QLatin1Char('/')) {
            out += G_DateSep;
            afterHour = false;
        } else {
            // Copied in its original case. There is no quoting, so a code letter inside literal
            // text is still replaced.
            out += code[i];
            if (code[i] != QLatin1Char(':'))
                afterHour = false;
        }
        i += n;
    }
    return out;
}

// Fills the placeholders from the right, so short text gets blanks on the left: "103" in "@@/@@"
// gives " 1/03". Text that is too long is kept whole: "123" in "@@" gives "123".
QString F_Mask_Format(const QString &text, const QString &mask)
{
    QString out(mask.size(), QLatin1Char(' '));
    int next = text.size() - 1;
    for (int i = mask.size() - 1; i >= 0; --i) {
        if (mask[i] == QLatin1Char('@'))
            out[i] = next >= 0 ? text[next--] : QLatin1Char(' ');
        else
            out[i] = mask[i];
    }
    // Characters that found no place stand in front.
    if (next >= 0)
        out.prepend(text.left(next + 1));
    return out;
}
