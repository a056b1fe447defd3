/*
 * Holds the text and table blocks that the report pages share. Each printing block fetches the
 * open document from F_PrintDoc, or is handed it, and writes at the place it is given, so a page
 * must have started its document first. S_TextAt_Print is the base for separately placed lines;
 * the running legend and the summary table instead continue from the document's current position.
 * The other helpers build header texts and choose between the Japanese and the translated
 * captions. Zone times, language, unit and zone type come from globals, so these must be loaded
 * before a page is printed.
 */
#include "reports/printblocks.h"
#include "frame/captions.h"

#include "frame/globals.h"
#include "frame/grid.h"
#include "frame/locale_format.h"
#include "platform/clock.h"
#include "frame/language.h"
#include "frame/units.h"
#include "graphs/analysisform.h"
#include "graphs/graphcommon.h"
#include "records/config.h"
#include "records/types.h"
#include "records/zones.h"
#include "reports/printpage.h"
#include "reports/reportdoc.h"
#include "uitexts/uitexts_gen.h"

#include <QLabel>
#include <algorithm>
#include <cmath>

namespace {


// The legends work in whole points and give back the size they found.
struct FontSizeKeep {
    T_ReportDoc &doc;
    double kept;
    // The old size is read in the initialiser, before the body overwrites it. The fraction is
    // dropped: a size of 8.25 comes back as 8.
    FontSizeKeep(T_ReportDoc &d, double size) : doc(d), kept(std::trunc(d.Font.Size)) { d.Font.Size = size; }
    // Running in the destructor restores the size on the early return of S_TimeZoneLegend_Print as
    // well, and when a print call throws.
    ~FontSizeKeep() { doc.Font.Size = kept; }
};

} // namespace

void S_LabelStatistics_Print(const T_AnalysisForm &window, int x, int y)
{
    T_ReportDoc &doc = F_PrintDoc();
    // The Japanese captions bring their own full-width colon and are padded with full-width blanks
    // to line up the values; the translated ones get " : " added below.
    const QString jp[6] = {QStringLiteral("最大値　　："), QStringLiteral("最小値　　："), QStringLiteral("中央値　　："),
                           QStringLiteral("平均値　　："), QStringLiteral("標準偏差　："), QStringLiteral("件数：")};
    const QString other[6] = {L_C_COMMON_VAL_MAX_1, L_C_COMMON_VAL_MIN_1, L_C_COMMON_VAL_MED_1,
                              L_C_COMMON_VAL_AVE_1, L_C_COMMON_VAL_SDX_1, L_C_COMMON_VAL_NNN_1};
    // Must stay in the order of the two caption arrays, as one index picks the caption and its
    // value.
    const QLabel *labels[6] = {window.Lbl_TotalMax, window.Lbl_TotalMin, window.Lbl_TotalMid,
                               window.Lbl_TotalAve, window.Lbl_TotalSDv, window.Lbl_TotalNnn};
    for (int i = 0; i < 6; ++i) {
        const QString caption = F_JapaneseReport() ? jp[i] : other[i] + QStringLiteral(" : ");
        // The lines run from y to y + 1500. A label that is null prints its caption without a
        // value.
        S_TextAt_Print(doc, x, y + 300 * i, caption + (labels[i] ? labels[i]->text() : QString()));
    }
}

// Prints statistics passed in as numbers and texts, where S_LabelStatistics_Print copies finished
// labels. Median, Mean and SD arrive as texts and go out unchanged in mg/dL; Max and Min are
// numbers and are formatted here.
void S_Statistics_Print(const QString &caption, const T_GluStatistics &stats, const QString &start,
                        const QString &end, int x, int y)
{
    T_ReportDoc &doc = F_PrintDoc();
    QString mx, mn, md, av, sd;
    if (F_UnitMgdl()) {
        mx = F_Round_Format(stats.Max, 0);
        mn = F_Round_Format(stats.Min, 0);
        md = stats.Median;
        av = stats.Mean;
        sd = stats.SD;
    } else {
        // Outside mg/dL the statistics hold ten times the value to print: a Max of 102 becomes
        // 10.2 with one decimal, a Median of "56.5" becomes 5.65 with two.
        auto tenth2 = [](const QString &t) { return F_Round_Format(F_Num_Get(t) / 10.0, 2); };
        mx = F_Round_Format(stats.Max / 10.0, 1);
        mn = F_Round_Format(stats.Min / 10.0, 1);
        md = tenth2(stats.Median);
        av = tenth2(stats.Mean);
        sd = tenth2(stats.SD);
    }
    const QString sep = QStringLiteral(" : ");
    const QString lines[7] = {caption + sep + start + QLatin1Char(' ') + G_PERIOD_CHAR_1 + QLatin1Char(' ') + end,
                              L_C_COMMON_VAL_MAX_1 + sep + mx,
                              L_C_COMMON_VAL_MIN_1 + sep + mn,
                              L_C_COMMON_VAL_MED_1 + sep + md,
                              L_C_COMMON_VAL_AVE_1 + sep + av,
                              L_C_COMMON_VAL_SDX_1 + sep + sd,
                              L_C_COMMON_VAL_NNN_1 + sep + QString::number(stats.Count)};
    // Seven lines, so the block ends with the count at y + 1800; a block placed below must start
    // lower than that.
    for (int i = 0; i < 7; ++i)
        S_TextAt_Print(doc, x, y + 300 * i, lines[i]);
}

// Writes the zones as running text: the position is set once and each entry continues where the
// one before ended, so the widths follow the language and font size. An entry gives only the
// zone's start, for example 06:00 followed by the period sign, as the next zone's start is its
// end.
void S_TimeZoneLegend_Print(int x, int y, double fontSize)
{
    T_ReportDoc &doc = F_PrintDoc();
    const FontSizeKeep keep(doc, fontSize);
    doc.CurrentX = x;
    doc.CurrentY = y;
    auto entry = [&](const QString &name, const QString &time, const QString &after) {
        doc.Text(name + QStringLiteral(" : ") + time + G_PERIOD_CHAR_1 + after);
    };
    const QString four(4, QLatin1Char(' '));
    // Any value other than "1", an empty one included, means no after-meal times and gives the
    // single line of five zones.
    if (G_TZ_TYPE != QLatin1String("1")) {
        entry(L_C_COMMON_TZ_NAME_1, G_ZoneTime[0], four);
        entry(L_C_COMMON_TZ_NAME_2, G_ZoneTime[1], four);
        entry(L_C_COMMON_TZ_NAME_3, G_ZoneTime[2], four);
        entry(L_F_SMBG_DATA_DISP_D_COL1_07_1, G_ZoneTime[3], four);
        entry(L_F_SMBG_DATA_DISP_D_COL1_08_1, G_ZoneTime[4], QString());
        return;
    }
    entry(L_C_COMMON_Bef_Bfast_1, G_ZoneTime[0], four);
    entry(L_C_COMMON_Bef_Lunch_1, G_ZoneTime[1], four);
    entry(L_C_COMMON_Bef_Dinner_1, G_ZoneTime[2], four);
    entry(L_F_SMBG_DATA_DISP_D_COL1_07_1, G_ZoneTime[3], QString(6, QLatin1Char(' ')));
    entry(L_F_SMBG_DATA_DISP_D_COL1_08_1, G_ZoneTime[4], QString());
    // The first break ends the before-meal line and the second leaves the empty one. x is then set
    // again so that the after-meal line starts below the first entry and not where the breaks
    // leave the position.
    doc.Text(QStringLiteral("\r\n\r\n"));
    doc.CurrentX = x;
    entry(L_C_COMMON_Aft_Bfast_1, G_ZoneAfterTime[0], four);
    entry(L_C_COMMON_Aft_Lunch_1, G_ZoneAfterTime[1], four);
    entry(L_C_COMMON_Aft_Dinner_1, G_ZoneAfterTime[2], QString());
}

// Gives each zone a column of its own, so long captions do not push the later ones along: with x
// 1000 and step 1500 the fourth entry starts at 5500. There are five entries, or eight with
// after-meal times, so `step` must suit a row reaching seven steps past x.
void S_TimeZoneLegendRow_Print(int x, int y, int step, double fontSize)
{
    T_ReportDoc &doc = F_PrintDoc();
    const FontSizeKeep keep(doc, fontSize);
    struct E { const char *jp; QString other; QString time; };
    const QString sep = QStringLiteral(" : ");
    QVector<E> entries;
    if (G_TZ_TYPE != QLatin1String("1")) {
        entries = {{"朝食：", L_C_COMMON_TZ_NAME_1 + sep, G_ZoneTime[0]},
                   {"昼食：", L_C_COMMON_TZ_NAME_2 + sep, G_ZoneTime[1]},
                   {"夕食：", L_C_COMMON_TZ_NAME_3 + sep, G_ZoneTime[2]},
                   {"寝前：", L_F_SMBG_DATA_DISP_D_COL1_07_1 + sep, G_ZoneTime[3]},
                   {"深夜：", L_F_SMBG_DATA_DISP_D_COL1_08_1 + sep, G_ZoneTime[4]}};
    } else {
        const QString b = L_F_SMBG_DATA_DISP_D_COL1_05_1 + QLatin1Char(' ');
        const QString a = L_F_SMBG_DATA_DISP_D_COL1_06_1 + QLatin1Char(' ');
        // Before and after alternate meal by meal here, whereas S_TimeZoneLegend_Print puts all
        // after-meal times on a second line.
        entries = {{"朝食(前)：", b + L_C_COMMON_TZ_NAME_1 + sep, G_ZoneTime[0]},
                   {"朝食(後)：", a + L_C_COMMON_TZ_NAME_1 + sep, G_ZoneAfterTime[0]},
                   {"昼食(前)：", b + L_C_COMMON_TZ_NAME_2 + sep, G_ZoneTime[1]},
                   {"昼食(後)：", a + L_C_COMMON_TZ_NAME_2 + sep, G_ZoneAfterTime[1]},
                   {"夕食(前)：", b + L_C_COMMON_TZ_NAME_3 + sep, G_ZoneTime[2]},
                   {"夕食(後)：", a + L_C_COMMON_TZ_NAME_3 + sep, G_ZoneAfterTime[2]},
                   {"寝前：", L_F_SMBG_DATA_DISP_D_COL1_07_1 + sep, G_ZoneTime[3]},
                   {"深夜：", L_F_SMBG_DATA_DISP_D_COL1_08_1 + sep, G_ZoneTime[4]}};
    }
    for (int k = 0; k < entries.size(); ++k) {
        const E &e = entries.at(k);
        // The Japanese captions are kept as UTF-8 bytes and need fromUtf8; they already end in a
        // colon, while the translated ones had `sep` added above.
        S_TextAt_Print(doc, x + k * step, y, (F_JapaneseReport() ? QString::fromUtf8(e.jp) : e.other) + e.time + G_PERIOD_CHAR_1);
    }
}

bool F_JapaneseReport() { return G_Language == QLatin1String("Japanese"); }

double F_TableRowFont_Size() { return std::min<double>(G_FONT_SIZE_1, 8); }

void S_TextAt_Print(T_ReportDoc &doc, double x, double y, const QString &text)
{
    doc.CurrentX = x;
    doc.CurrentY = y;
    doc.Text(text);
}

QString F_ReportHeader_Get(const QString &title, const QString &id, const QString &name, const QString &firstDay,
                           const QString &lastDay, bool periodOwnLine)
{
    // Works on a copy, and only on the ID and the name, since the "||" added at the end has to
    // remain the header's own divider.
    auto plain = [](QString t) { return t.replace(QLatin1Char('|'), QChar(0xFF5C)); };
    const QString crlf = QStringLiteral("\r\n");
    // One known day is enough to print the period, with the other side left blank. With neither,
    // the three blanks after the name remain even when `periodOwnLine` is set.
    const bool period = !firstDay.isEmpty() || !lastDay.isEmpty();
    return title + crlf + crlf + F_CaptionValue_Join(L_F_OTHER_DATA_HEADER_01, plain(id)) + QStringLiteral("  ") +
           F_CaptionValue_Join(L_F_SMBG_DATA_DISP_D_LBL_PATIENT_02, plain(name)) +
           (period && periodOwnLine ? crlf : QStringLiteral("   ")) +
           (period ? F_CaptionValue_Join(L_F_SMBG_DATA_DISP_D_LBL_PERIOD_1, firstDay) + QLatin1Char(' ') +
                         G_PERIOD_CHAR_1 + QLatin1Char(' ') + lastDay
                   : QString()) +
           QStringLiteral("||") + F_CaptionValue_Join(L_F_OTHER_DATA_HEADER_04, F_Date_Format(F_Today(), L_S_DATE_FORMAT_PRINT_01));
}

QString F_PeriodDay_Text(const QString &yyyymmdd)
{
    // Text that is no real day, such as "20240230", gives an empty string, which
    // F_ReportHeader_Get takes as a missing day.
    const QDate d = QDate::fromString(yyyymmdd, QStringLiteral("yyyyMMdd"));
    return d.isValid() ? F_Date_Format(d, L_S_DATE_FORMAT_IMPUTMAN_01) : QString();
}

void S_SummaryTable_Print(const T_Grid &summary, bool padWhole)
{
    T_ReportDoc &doc = F_PrintDoc();
    // The order has to match columns 1 to 8 of the grid, because the body below is copied by
    // column number.
    const QString zoneNames[8] = {L_C_COMMON_TZ_NAME_4, L_C_COMMON_TZ_NAME_7, L_C_COMMON_TZ_NAME_5,
                              L_C_COMMON_TZ_NAME_8, L_C_COMMON_TZ_NAME_6, L_C_COMMON_TZ_NAME_9,
                              L_F_SMBG_DATA_DISP_D_COL1_07_1, L_F_SMBG_DATA_DISP_D_COL1_08_1};
    QStringList header{QStringLiteral(" ")};
    for (const QString &s : zoneNames)
        header << s + QLatin1Char(' ');
    header << (padWhole ? QString(17, QLatin1Char(' ')) : QString()) + L_F_SMBG_DATA_DISP_D_COL2_01_1;
    QVector<QStringList> body;
    // The grid's rows 0 and 1 are skipped, as the headings are built here instead.
    for (int r = 2; r < summary.rowCount(); ++r) {
        QStringList row;
        // Ten cells to match the header (a blank, eight zones, the whole period) and the ten
        // column formats below, whose widths add up to 1200 + 8 * 650 + 3000 = 9400 twips.
        for (int c = 0; c < 10; ++c)
            row << summary.F_Text_Get(r, c);
        body << row;
    }
    doc.StartTable();
    doc.AddTableCells(QStringLiteral("^+1200|>+650|>+650|>+650|>+650|>+650|>+650|>+650|>+650|<+3000;"), header, body,
                      kTableHeaderShade);
    const int cols = summary.columnCount();
    // The settings address the table that is open, so they come after its cells are added and
    // before EndTable. Row 0 is the header, which is given more height than the body rows.
    doc.TableCell(T_TableSetting::Other, 0, 1, 0, cols, 7);
    doc.TableCell(T_TableSetting::RowHeight, 0, 1, 0, cols, QStringLiteral("0.24in"));
    doc.TableCell(T_TableSetting::RowHeight, 1, 1, summary.rowCount() - 1, cols, QStringLiteral("0.14in"));
    doc.EndTable();
}
