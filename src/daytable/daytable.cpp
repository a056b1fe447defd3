/*
 * Builds the day table from stored measurements: it lays out the two grids, reads the period's
 * DATA_MEAS rows into the day grid and the G_ lists, and works out the statistics. S_SmbgData_Load
 * walks the calendar and the sorted rows side by side and, for a day that has a row, writes the
 * grid row first and then adds to the lists from its texts. S_SmbgSummary_Set takes its figures
 * from those lists and the day grid's texts, so it must run after the load. The lists count from
 * 1, and their G_ counts, not their sizes, tell how much is filled. Language, unit and display
 * mode come from globals and choose captions, number texts and column widths.
 */
#include "daytable/daytable.h"
#include "frame/grid.h"
#include "frame/globals.h"
#include "frame/captions.h"
#include "frame/locale_format.h"
#include "frame/stats.h"
#include "frame/units.h"
#include "platform/screen.h"
#include "records/carriers.h"
#include "records/dbquery.h"
#include "records/patient.h"
#include "reports/rangecolor.h"
#include "settings/master.h"
#include "uitexts/uitexts_gen.h"

#include <QSqlRecord>

namespace {

bool F_Japanese() { return G_Language == QLatin1String("Japanese"); }
bool F_Polish() { return G_Language == QLatin1String("Polish"); }
bool F_Mmol() { return F_Num_Get(G_UNIT_FLG) == 0; }

// Header texts of the day grid's columns 0 to 19, rows 0 and 1; the summary grid takes 1 to 8.
void S_HeaderTexts_Get(QStringList &row0, QStringList &row1)
{
    // The Japanese captions are set here as two characters on two lines, to fit the narrow
    // columns; the other languages take the generated text.
    const QString bed = F_Japanese() ? QStringLiteral("寝\r\n前") : L_F_SMBG_DATA_DISP_D_COL1_07_1;
    const QString night = F_Japanese() ? QStringLiteral("深\r\n夜") : L_F_SMBG_DATA_DISP_D_COL1_08_1;
    const QString exercise = F_Japanese() ? QStringLiteral("運\r\n動") : L_F_SMBG_DATA_DISP_D_COL1_11_1;
    const QString &b = L_F_SMBG_DATA_DISP_D_COL1_02_1, &l = L_F_SMBG_DATA_DISP_D_COL1_03_1,
                  &s = L_F_SMBG_DATA_DISP_D_COL1_04_1, &pre = L_F_SMBG_DATA_DISP_D_COL1_05_1,
                  &post = L_F_SMBG_DATA_DISP_D_COL1_06_1, &ins = L_F_SMBG_DATA_DISP_D_COL1_09_1,
                  &meal = L_F_SMBG_DATA_DISP_D_Col1_10_1;
    // A caption that covers several columns is repeated in each of them, as ins is in columns 9 to
    // 12.
    row0 = {L_F_SMBG_DATA_DISP_D_COL1_01_1, b, b, l, l, s, s, bed, night, ins, ins, ins, ins, meal, meal, meal,
            exercise, L_F_SMBG_DATA_DISP_D_COL1_12_1, L_F_SMBG_DATA_DISP_D_COL1_13_1, L_F_SMBG_DATA_DISP_D_COL1_14_1};
    // Row 1 starts as a copy, so that columns 0 and 16 to 19 carry the same text in both header
    // rows; the 15 texts of second then replace columns 1 to 15.
    row1 = row0;
    const QStringList second = {pre, post, pre, post, pre, post, bed, night, b, l, s, L_F_SMBG_DATA_DISP_D_COL1_07_1, b, l, s};
    for (int i = 0; i < second.size(); ++i)
        row1[1 + i] = second[i];
}

void S_Grid_Base(T_Grid &grid, int cols)
{
    // Updates stay off when this returns; the caller turns them on again once its layout is
    // finished.
    grid.setUpdatesEnabled(false);
    grid.S_Cols_Set(cols);
    grid.S_FixedRows_Set(2);
}

QString F_SlotText_Get(const QVariant &v)
{
    // An empty text is how the rest of the load recognises a slot without a measurement, so null
    // must end up as one.
    return v.isNull() ? QString() : F_Text_Get(v);
}

// One list element per filled slot of the row just filled, in slot order.
void S_GluRows_Add(const T_Grid &grid, const QString &dayText, const std::array<QString, 9> &slotTexts, int row)
{
    const QDate date = F_StoredDay_Get(dayText);
    for (int k = 1; k <= 8; ++k) {
        if (slotTexts[k].isEmpty())
            continue;
        // The count is raised before it is used, so the first element is 1 and element 0 stays
        // unused. The load has made room for eight per stored row.
        T_GluRow &e = G_GluRows[++G_GluRowCount];
        e = T_GluRow();
        e.MeasDay = dayText;
        e.MeasDate = date;
        e.TimeZone = short(k);
        // Two slots share one insulin column: slots 1 and 2 give column 9, 3 and 4 give 10, 5 and
        // 6 give 11, 7 and 8 give 12. The text is read back from the grid, so the row's cells must
        // be filled before this runs.
        e.Insulin = grid.F_Text_Get(row, DAYCOL_INSULIN1 + (k - 1) / 2);
        e.Memo = grid.F_Text_Get(row, DAYCOL_MEMO);
        e.MealLabel = k % 2 == 1 ? L_C_COMMON_BEFORE_FOOD_1 : L_C_COMMON_AFTER_FOOD_1;
        e.Glucose = F_Short_Get(slotTexts[k]);
    }
}

// Adds one element per stored day, even when none of its slots holds a value, unlike
// S_GluRows_Add. Insulin and memo are again read from the grid row.
void S_GluDay_Add(const T_Grid &grid, const QString &dayText, const std::array<QString, 9> &slotTexts, int row)
{
    T_GluDay &e = G_GluDays[++G_GluDayCount];
    e = T_GluDay();
    e.MeasDay = dayText;
    e.MeasDate = F_StoredDay_Get(dayText);
    for (int k = 1; k <= 8; ++k)
        e.Insulin[k] = grid.F_Text_Get(row, DAYCOL_INSULIN1 + (k - 1) / 2);
    e.Memo = grid.F_Text_Get(row, DAYCOL_MEMO);
    // -1 marks a slot without a value, which keeps it apart from a measured 0; S_SmbgSummary_Set
    // skips by this mark. Slots 9 to 16 hold it too until S_GluDays_Link fills them.
    e.Glucose.fill(-1);
    e.Glucose[0] = 0;
    for (int k = 1; k <= 8; ++k)
        if (!slotTexts[k].isEmpty())
            e.Glucose[k] = F_Short_Get(slotTexts[k]);
}

// Each day carries the next day's slotTexts as 9 to 16, the last day the first day's; the closing
// element repeats the first day.
void S_GluDays_Link()
{
    for (long k = 1; k <= G_GluDayCount; ++k) {
        // The next day is the next stored one, not the next on the calendar. With stored days 1, 2
        // and 5, the second takes the slots of day 5 and the third those of day 1; a single day
        // takes its own.
        const T_GluDay &next = G_GluDays[k < G_GluDayCount ? k + 1 : 1];
        for (int j = 1; j <= 8; ++j)
            G_GluDays[k].Glucose[8 + j] = next.Glucose[j];
    }
    // This element lies one past the count, which is why the load makes room for n + 2.
    T_GluDay &closing = G_GluDays[G_GluDayCount + 1];
    const T_GluDay &firstDay = G_GluDays[1];
    closing.MeasDay = firstDay.MeasDay;
    closing.MeasDate = firstDay.MeasDate;
    closing.Insulin = firstDay.Insulin;
    closing.Memo = firstDay.Memo;
}

void S_DayRows_Format(T_Grid &grid)
{
    const int lastRow = grid.rowCount() - 1;
    // With header rows alone there is no cell range to format.
    if (lastRow >= 2) {
        grid.S_CellAlign_Set(2, 1, flexAlignRight, lastRow, 12);
        const QColor yellow = F_VbColor(kDayYellow);
        grid.S_CellBackColor_Set(2, DAYCOL_INSULIN1, yellow, lastRow, DAYCOL_INSULIN1 + 3);
        grid.S_CellBackColor_Set(2, DAYCOL_MEMO, yellow, lastRow, DAYCOL_MEMO);
        for (int r = 2; r <= lastRow; ++r) {
            const QString date = grid.F_Text_Get(r, DAYCOL_DATE);
            // The weekday is found by its caption inside the shown date text, so the colours
            // depend on the date format containing it. A date with neither caption stays yellow.
            const unsigned int c = date.contains(L_C_COMMON_13)   ? kDaySaturday
                                   : date.contains(L_C_COMMON_14) ? kDaySunday
                                                                  : kDayYellow;
            grid.S_CellBackColor_Set(r, DAYCOL_DATE, F_VbColor(c));
        }
        if (!F_Japanese()) {
            grid.S_CellBackColor_Set(2, DAYCOL_WEIGHT, yellow, lastRow, DAYCOL_WEIGHT);
            grid.S_CellAlign_Set(2, DAYCOL_DATE, flexAlignLeft, lastRow, DAYCOL_DATE);
        }
    }
    grid.S_Select(0, 0);
}

} // namespace

// For example, a last measurement on 31 March 2024 with n = 1 goes back to 29 February and then
// one day on, giving 1 to 31 March. With n = 0 it gives 18 to 31 March, 14 days with both ends
// counted.
void S_SmbgPeriod_Get(const QString &lastMeasDate, int n, const QDate &today, QDate &start, QDate &end)
{
    const QDate last = F_StoredDay_Get(lastMeasDate);
    // A text that is no date is treated like a missing one, and the period then ends today.
    const bool hasLast = !lastMeasDate.isEmpty() && last.isValid();
    end = hasLast ? last : today;
    // Months go back on the calendar; a day the month lacks becomes its last day.
    start = n == 0 ? end.addDays(-14) : end.addMonths(-n);
    if (hasLast)
        start = start.addDays(1);
}

void S_SmbgGrids_Define(T_Grid &dayGrid, T_Grid &summaryGrid)
{
    dayGrid.S_Cols_Set(DAYCOL_COUNT);
    // Base widths in twips, in the order of T_DayCol. The later layout and display mode steps
    // replace many of them.
    static const int base[DAYCOL_COUNT] = {1500, 375, 375, 375, 375, 375, 375, 375, 375, 660,
                                           660,  660, 660, 300, 300, 300, 300, 600, 2700, 2700};
    for (int c = 0; c < DAYCOL_COUNT; ++c)
        dayGrid.S_ColWidth_Set(c, base[c]);
    dayGrid.S_FixedRows_Set(2);
    summaryGrid.S_Cols_Set(10);
    summaryGrid.S_FixedRows_Set(2);
    summaryGrid.S_FixedCols_Set(1);
    // Two header rows and the six statistics; the count is fixed, so the scroll bars can stay off.
    summaryGrid.S_Rows_Set(8);
    summaryGrid.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    summaryGrid.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    for (T_Grid *g : {&dayGrid, &summaryGrid}) {
        QFont f(QStringLiteral("ＭＳ ゴシック"));
        f.setPointSizeF(9);
        g->setFont(f);
    }
}

// Drops the data rows along with laying out the headers, so it has to run before the load, as
// Form_Load does.
void S_SmbgGrid01_Init(T_Grid &grid)
{
    S_Grid_Base(grid, DAYCOL_COUNT);
    grid.S_ColWidth_Set(DAYCOL_DATE, 1000);
    grid.setWordWrap(true);
    grid.S_Editable_Set(true);
    grid.S_ColAlign_Set(DAYCOL_DATE, flexAlignCenter);
    for (int c = DAYCOL_INSULIN1; c <= DAYCOL_INSULIN1 + 3; ++c)
        grid.S_ColAlign_Set(c, flexAlignCenter);
    for (int c = DAYCOL_MEAL1; c <= DAYCOL_EXERCISE; ++c)
        grid.S_ColAlign_Set(c, flexAlignLeft);
    grid.S_ColAlign_Set(DAYCOL_MEMO, flexAlignLeft);
    grid.S_ColAlign_Set(DAYCOL_COMMENT, flexAlignLeft);
    grid.S_Rows_Set(2);
    // Comes after the column alignments, so that the header cells are centred over left-aligned
    // columns as well.
    grid.S_CellAlign_Set(0, 0, flexAlignCenter, 1, DAYCOL_COUNT - 1);
    grid.S_MergeRow_Set(0, true);
    grid.S_MergeRow_Set(1, true);
    // These are the columns whose two header rows hold the same text, so each can show as one tall
    // cell.
    for (int c : {0, 7, 8, 16, 17, 18, 19})
        grid.S_MergeCol_Set(c, true);
    // Columns 1 to 8 get a width here for Polish only; for the other languages S_SmbgGluWidths_Set
    // decides it.
    if (F_Polish()) {
        for (int c = 1; c <= 8; ++c)
            grid.S_ColWidth_Set(c, 675);
        grid.S_ColWidth_Set(13, 300);
        grid.S_ColWidth_Set(14, 300);
        grid.S_ColWidth_Set(15, 330);
        grid.S_ColWidth_Set(16, 330);
        grid.S_ColWidth_Set(17, 540);
        grid.S_CellFontSize_Set(1, 13, 7, 1, 15);
        grid.S_CellFontSize_Set(0, 16, 7, 1, 16);
    } else {
        grid.S_ColWidth_Set(13, 300);
        grid.S_ColWidth_Set(14, 300);
        grid.S_ColWidth_Set(15, 330);
    }
    QStringList row0, row1;
    S_HeaderTexts_Get(row0, row1);
    for (int c = 0; c < DAYCOL_COUNT; ++c) {
        grid.S_Text_Set(0, c, row0[c]);
        grid.S_Text_Set(1, c, row1[c]);
    }
    // Two lines of the Japanese headers show whole.
    grid.S_RowHeight_Set(0, 255);
    grid.S_RowHeight_Set(1, 255);
    // The merges are applied after the texts and heights are in place, and only then is the grid
    // drawn again.
    grid.S_Merge_Apply();
    grid.setUpdatesEnabled(true);
}

void S_SmbgGrid02_Init(T_Grid &grid)
{
    S_Grid_Base(grid, 10);
    grid.S_FixedCols_Set(1);
    grid.S_ColWidth_Set(0, 1110);
    for (int c = 1; c <= 8; ++c)
        grid.S_ColWidth_Set(c, 675);
    grid.S_ColWidth_Set(9, 2685);
    grid.S_Rows_Set(8);
    grid.S_CellAlign_Set(0, 0, flexAlignCenter, 1, 9);
    grid.S_CellAlign_Set(2, 9, flexAlignLeft, 7, 9);
    grid.S_CellAlign_Set(2, 1, flexAlignRight, 7, 8);
    grid.S_Select(0, 0);
    grid.S_MergeRow_Set(0, true);
    grid.S_MergeRow_Set(1, true);
    for (int c : {0, 9, 7, 8})
        grid.S_MergeCol_Set(c, true);
    if (F_Polish()) {
        grid.S_ColWidth_Set(0, 1000);
        grid.S_ColWidth_Set(9, 3185);
    }
    QStringList row0, row1;
    // The slot captions come from the same source as the day grid's, so columns 1 to 8 mean the
    // same slots in both grids.
    S_HeaderTexts_Get(row0, row1);
    grid.S_Text_Set(0, 0, QStringLiteral(" "));
    grid.S_Text_Set(1, 0, QStringLiteral(" "));
    grid.S_Text_Set(0, 9, L_F_SMBG_DATA_DISP_D_COL2_01_1);
    grid.S_Text_Set(1, 9, L_F_SMBG_DATA_DISP_D_COL2_01_1);
    for (int c = 1; c <= 8; ++c) {
        grid.S_Text_Set(0, c, row0[c]);
        grid.S_Text_Set(1, c, row1[c]);
    }
    // The order must match the values S_SmbgSummary_Set writes to rows 2 to 7: maximum, minimum,
    // median, mean, deviation, count.
    const QStringList labels = {L_F_SMBG_DATA_DISP_D_COL2_02_1, L_F_SMBG_DATA_DISP_D_COL2_03_1,
                                L_F_SMBG_DATA_DISP_D_COL2_04_1, L_F_SMBG_DATA_DISP_D_COL2_05_1,
                                L_F_SMBG_DATA_DISP_D_COL2_06_1, L_F_SMBG_DATA_DISP_D_COL2_07_1};
    for (int r = 2; r <= 7; ++r)
        grid.S_Text_Set(r, 0, labels[r - 2]);
    if (F_Polish())
        grid.S_CellFontSize_Set(6, 9, 7);
    // The eight rows fill the grid's height without scrolling.
    for (int r = 0; r < 8; ++r)
        grid.S_RowHeight_Set(r, 225);
    grid.S_Merge_Apply();
    grid.setUpdatesEnabled(true);
}

void S_SmbgGluWidths_Set(T_Grid &grid)
{
    const bool wide = F_Mmol() || G_Language == QLatin1String("Korean");
    // Polish comes first, then the wide case. The 405 for column 8 lasts only for Japanese without
    // mmol, as the step below widens that column to 475 for the remaining languages.
    for (int c = 1; c <= 8; ++c)
        grid.S_ColWidth_Set(c, F_Polish() ? 675 : wide ? 475 : c == 8 ? 405 : 375);
    // The night caption of the other languages is a word, wider than the two stacked characters
    // of the Japanese one.
    if (!F_Japanese() && !F_Polish() && !wide)
        grid.S_ColWidth_Set(8, 475);
    // Modes "1" and "2" leave the memo column as it is. The widths for "0" and "3" are the same as
    // in S_SmbgGridMode_Set and must change together with them.
    if (G_SMBG_GRID_MODE == QLatin1String("0"))
        grid.S_ColWidth_Set(DAYCOL_MEMO, F_Japanese() ? 2700 : 0);
    else if (G_SMBG_GRID_MODE == QLatin1String("3"))
        grid.S_ColWidth_Set(DAYCOL_MEMO, 5000);
}

void S_SmbgGridMode_Set(T_Grid &grid, const QString &mode)
{
    // A width of 0 hides a column but leaves its texts in the cells, where the load still reads
    // insulin and memo for the lists.
    auto range = [&](int from, int to, int twips) {
        for (int c = from; c <= to; ++c)
            grid.S_ColWidth_Set(c, twips);
    };
    if (mode == QLatin1String("0")) {
        range(9, 12, 810);
        range(13, 16, 600);
        grid.S_ColWidth_Set(DAYCOL_MEMO, F_Japanese() ? 2700 : 0);
    } else if (mode == QLatin1String("1")) {
        // Only the memo goes; columns 9 to 16 keep the widths they had, so stepping from "0" to
        // "1" leaves insulin, meals and exercise in view.
        grid.S_ColWidth_Set(DAYCOL_MEMO, 0);
    } else if (mode == QLatin1String("2")) {
        range(9, 16, 0);
        grid.S_ColWidth_Set(DAYCOL_MEMO, 0);
    } else if (mode == QLatin1String("3")) {
        range(9, 16, 0);
        grid.S_ColWidth_Set(DAYCOL_MEMO, 5000);
    }
}

QString F_SmbgGridMode_Next(const QString &mode)
{
    if (F_Japanese()) {
        const int m = mode.toInt();
        // Steps "0", "1", "2", "3" and back to "0". A text that is no number counts as 0 and gives
        // "1"; a number above 3 gives "0".
        return QString::number(mode == QLatin1String("3") ? 0 : m + 1 > 3 ? 0 : m + 1);
    }
    // A stored "1" moves on to "2" like "0" does, and a "3", which only the Japanese cycle
    // reaches, returns to "0".
    return mode == QLatin1String("0") || mode == QLatin1String("1") ? QStringLiteral("2") : QStringLiteral("0");
}

QString F_WeightText_Get(const QVariant &weight)
{
    if (weight.isNull() || F_ValueText_Get(weight).trimmed().isEmpty())
        return QString();
    QString t = F_Round_Format(weight, 1).trimmed();
    // No zero before the separator: "0.5" shows ".5", "0.0" ".0".
    const bool negative = t.startsWith(QLatin1Char('-'));
    QString digits = negative ? t.mid(1) : t;
    // The zero goes only when a non-digit follows, so a comma as separator works too. "-0.5"
    // becomes "-.5", while "60.5" and a lone "0" stay whole.
    if (digits.startsWith(QLatin1Char('0')) && digits.size() > 1 && !digits[1].isDigit())
        digits.remove(0, 1);
    return (negative ? QStringLiteral("-") : QString()) + digits;
}

bool S_SmbgData_Load(T_Grid &grid)
{
    grid.setUpdatesEnabled(false);
    const bool read = F_Reported_Run([&] {
        // The walk below depends on ORDER BY, as it never goes back to an earlier row. The bounds
        // are "yyyymmdd" texts, whose text order is also date order.
        QSqlQuery q = F_Query_Exec(QStringLiteral("SELECT * FROM DATA_MEAS WHERE PATIENT_ID = ? "
                                                  "AND (MEAS_DAY BETWEEN ? AND ?) ORDER BY MEAS_DAY"),
                                   {G_PATIENT_ID, G_SmbgPeriodStart, G_SmbgPeriodEnd});
        // Read as a snapshot: the rows first, then the walk over the calendar.
        const QSqlRecord rec = q.record();
        const int iDay = rec.indexOf(QStringLiteral("MEAS_DAY"));
        int iGlu[8], iIns[4], iMeal[3];
        for (int k = 0; k < 8; ++k)
            iGlu[k] = rec.indexOf(QStringLiteral("GLUCOSE_0%1").arg(k + 1));
        for (int k = 0; k < 4; ++k)
            iIns[k] = rec.indexOf(QStringLiteral("INSULIN_0%1").arg(k + 1));
        for (int k = 0; k < 3; ++k)
            iMeal[k] = rec.indexOf(QStringLiteral("MEAL_0%1_1").arg(k + 1));
        const int iExercise = rec.indexOf(QStringLiteral("EXERCISE_1")), iWeight = rec.indexOf(QStringLiteral("WEIGHT")),
                  iMemo = rec.indexOf(QStringLiteral("MEMO_01")), iComment = rec.indexOf(QStringLiteral("COMMENT_01"));
        QVector<QSqlRecord> rows;
        while (q.next())
            rows << q.record();
        q.finish();

        // The counts go to zero before anything is rebuilt. When no row is stored the lists keep
        // their old elements, so readers must go by the counts.
        G_GluRowCount = 0;
        G_GluDayCount = 0;
        // The former rows go first, so that a day without a stored row does not keep texts or
        // colours of the last load.
        grid.S_Rows_Set(2);
        const int n = rows.size();
        if (n > 0) {
            // Room for the fullest case, with element 0 unused: three stored rows give 25, 5 and
            // 28 elements. The day list needs one more for its closing element.
            G_GluRows = QVector<T_GluRow>(8 * n + 1);
            G_GluDays = QVector<T_GluDay>(n + 2);
            G_JikanPoints = QVector<T_GluRow>(9 * n + 1);
        }
        const bool mmol = F_Mmol();
        const QDate first = F_StoredDay_Get(G_SmbgPeriodStart), last = F_StoredDay_Get(G_SmbgPeriodEnd);
        // Both ends count, so 1 to 14 March gives 14 rows. An invalid bound gives 0, and the loop
        // below then does not run.
        const int days = first.isValid() && last.isValid() ? int(first.daysTo(last)) + 1 : 0;
        grid.S_Rows_Set(2 + std::max(days, 0));
        int at = 0; // the current stored row
        int r = 2;
        for (QDate d = first; days > 0 && d <= last; d = d.addDays(1), ++r) {
            const QString dayText = d.toString(QStringLiteral("yyyyMMdd"));
            grid.S_Text_Set(r, DAYCOL_DATE, F_Date_Format(d, L_S_DATE_FORMAT_SMBG_DATA_TABLE_01));
            // The plain stored day is kept beside the formatted date, so that F_GridRowDay_Get
            // need not parse a text that varies by language.
            grid.S_RowData_Set(r, dayText);
            // The position at only moves forward while the calendar advances, so one pass serves
            // all days. A day without a stored row keeps just its date.
            while (at < n) {
                const QSqlRecord &row = rows[at];
                const QDate stored = F_StoredDay_Get(F_Text_Get(row.value(iDay)));
                // This also passes over a second row of the same day: the first one was shown, and
                // by the next calendar day the other is earlier than d.
                if (!stored.isValid() || stored < d) {
                    ++at; // a day that is no date is passed over
                    continue;
                }
                if (stored != d)
                    break; // the row belongs to a later day
                std::array<QString, 9> slotTexts;
                for (int k = 1; k <= 8; ++k) {
                    const QVariant v = row.value(iGlu[k - 1]);
                    slotTexts[k] = F_SlotText_Get(v);
                    // Only the cell shows the converted mmol value. slotTexts keeps the stored
                    // one, so the colour ranges and the lists work on stored numbers whatever the
                    // display unit.
                    grid.S_Text_Set(r, k, slotTexts[k].isEmpty() ? QString() : mmol ? F_GluDisp1_Get(v) : slotTexts[k]);
                    grid.S_CellBackColor_Set(r, k, F_VbColor(F_RangeColor_Get(slotTexts[k], short(k))));
                }
                for (int k = 0; k < 4; ++k)
                    grid.S_Text_Set(r, DAYCOL_INSULIN1 + k, F_Text_Get(row.value(iIns[k])));
                for (int k = 0; k < 3; ++k)
                    grid.S_Text_Set(r, DAYCOL_MEAL1 + k, F_Text_Get(row.value(iMeal[k])));
                grid.S_Text_Set(r, DAYCOL_EXERCISE, F_Text_Get(row.value(iExercise)));
                grid.S_Text_Set(r, DAYCOL_WEIGHT, F_WeightText_Get(row.value(iWeight)));
                grid.S_Text_Set(r, DAYCOL_MEMO, F_Text_Get(row.value(iMemo)));
                grid.S_Text_Set(r, DAYCOL_COMMENT, F_Text_Get(row.value(iComment)));
                // Both calls read insulin and memo back from row r, so they stay below the lines
                // that fill it.
                S_GluRows_Add(grid, dayText, slotTexts, r);
                S_GluDay_Add(grid, dayText, slotTexts, r);
                ++at;
                break;
            }
        }
        if (n > 0) {
            // Linking needs the whole day list, as the last day takes slots from the first.
            if (G_GluDayCount > 0)
                S_GluDays_Link();
            // Cuts the unused room, leaving element 0 and the filled ones. Rows may be stored and
            // still hold no glucose value, so the count can be 0 here.
            if (G_GluRowCount > 0)
                G_GluRows.resize(G_GluRowCount + 1);
        }
        S_DayRows_Format(grid);
    }, T_DbWork::Read);
    // Stands outside the reported run, so that the grid is drawn again after a load that ended in
    // an error.
    grid.setUpdatesEnabled(true);
    return read;
}

void S_SmbgSummary_Clear(T_Grid &summaryGrid)
{
    // The counts are still those of the last statistics, as S_SmbgSummary_Set returns before
    // resetting them. A column with count 0 was already emptied then.
    for (int k = 1; k <= 8; ++k)
        if (G_GluSummary[k].Count > 0)
            for (int r = 2; r <= 7; ++r)
                summaryGrid.S_Text_Set(r, k, QString());
    const QStringList labels = {L_F_SMBG_DATA_DISP_D_COL3_01_1, L_F_SMBG_DATA_DISP_D_COL3_02_1,
                                L_F_SMBG_DATA_DISP_D_COL3_03_1, L_F_SMBG_DATA_DISP_D_COL3_04_1,
                                L_F_SMBG_DATA_DISP_D_COL3_05_1, L_F_SMBG_DATA_DISP_D_COL3_06_1};
    // Captions alone, without values, replace the former totals.
    for (int r = 2; r <= 7; ++r)
        summaryGrid.S_Text_Set(r, 9, labels[r - 2]);
}

void S_SmbgSummary_Set(T_Grid &dayGrid, T_Grid &summaryGrid)
{
    if (G_GluRowCount == 0) {
        S_SmbgSummary_Clear(summaryGrid);
        return;
    }
    F_Reported_Run([&] {
        // Elements 1 to 8 are the slots, and element 0 takes all of them together.
        for (int k = 0; k <= 8; ++k) {
            T_GluSummary &e = G_GluSummary[k];
            e.Max = 0;
            // With the maximum starting at 0 and the minimum at 999, the first value from 0 to 999
            // replaces both.
            e.Min = 999;
            e.Median = e.Mean = e.SD = QStringLiteral("0");
            e.Count = 0;
            e.Sum = 0;
        }
        for (long d = 1; d <= G_GluDayCount; ++d) {
            // Stops at slot 8, since 9 to 16 repeat the next day's values and would count them
            // twice.
            for (int k = 1; k <= 8; ++k) {
                const short v = G_GluDays[d].Glucose[k];
                if (v == -1)
                    continue;
                for (T_GluSummary *e : {&G_GluSummary[k], &G_GluSummary[0]}) {
                    e->Max = std::max(e->Max, v);
                    e->Min = std::min(e->Min, v);
                    ++e->Count;
                    e->Sum += v;
                }
            }
        }
        // The deviation is taken over the numbers the day grid shows, in the display unit.
        for (int k = 1; k <= 8; ++k)
            G_GluSummary[k].SD = F_GridStdDev_Get(&dayGrid, k, k);
        // Taken over all the cells of the eight columns at once; it can't be derived from the
        // eight single deviations.
        G_GluSummary[0].SD = F_GridStdDev_Get(&dayGrid, 1, 8);
        for (int k = 1; k <= 8; ++k) {
            QVector<long> values;
            for (long d = 1; d <= G_GluDayCount; ++d)
                if (G_GluDays[d].Glucose[k] != -1)
                    values << G_GluDays[d].Glucose[k];
            // The second argument is the last index, not the number of values: one value passes 0.
            // A slot without values keeps the "0" set above.
            if (!values.isEmpty())
                G_GluSummary[k].Median = F_Median_Get(values, values.size() - 1);
        }
        // Holds at least one value, as the function has already returned when G_GluRowCount is 0.
        QVector<long> all;
        for (long i = 1; i <= G_GluRowCount; ++i)
            all << G_GluRows[i].Glucose;
        G_GluSummary[0].Median = F_Median_Get(all, all.size() - 1);

        const bool mmol = F_Mmol();
        for (int k = 1; k <= 8; ++k) {
            T_GluSummary &e = G_GluSummary[k];
            // Texts of an earlier period have to go here, because S_SmbgSummary_Clear later skips
            // columns whose count is 0.
            if (e.Count < 1) {
                for (int r = 2; r <= 7; ++r)
                    summaryGrid.S_Text_Set(r, k, QString());
                continue;
            }
            e.Mean = F_NumText_Get(double(e.Sum) / double(e.Count));
            // Maximum, minimum, median and mean are in the stored unit and are converted for mmol.
            // The deviation is passed on as it is, having been worked out from the displayed
            // numbers.
            const QStringList cells = mmol ? QStringList{F_GluDisp1_Get(e.Max), F_GluDisp1_Get(e.Min), F_GluDisp2_Get(e.Median),
                                                         F_GluDisp2_Get(e.Mean), e.SD, QString::number(e.Count)}
                                           : QStringList{QString::number(e.Max), QString::number(e.Min), e.Median,
                                                         F_Round_Format(e.Mean, 1), e.SD, QString::number(e.Count)};
            for (int r = 2; r <= 7; ++r)
                summaryGrid.S_Text_Set(r, k, cells[r - 2]);
        }
        T_GluSummary &e = G_GluSummary[0];
        if (e.Count != 0) {
            e.Mean = F_NumText_Get(double(e.Sum) / double(e.Count));
            const QString count = F_Round_Format(qlonglong(e.Count), 0);
            const QStringList values = mmol ? QStringList{F_GluDisp1_Get(e.Max), F_GluDisp1_Get(e.Min), F_GluDisp2_Get(e.Median),
                                                          F_GluDisp2_Get(e.Mean), e.SD, count}
                                            : QStringList{F_Round_Format(e.Max, 0), F_Round_Format(e.Min, 0), e.Median,
                                                          F_Round_Format(e.Mean, 1), e.SD, count};
            const QStringList labels = {L_F_SMBG_DATA_DISP_D_COL3_01_1, L_F_SMBG_DATA_DISP_D_COL3_02_1,
                                        L_F_SMBG_DATA_DISP_D_COL3_03_1, L_F_SMBG_DATA_DISP_D_COL3_04_1,
                                        L_F_SMBG_DATA_DISP_D_COL3_05_1, L_F_SMBG_DATA_DISP_D_COL3_06_1};
            // The totals have no caption column of their own, so column 9 joins caption and value
            // in one text.
            for (int r = 2; r <= 7; ++r)
                summaryGrid.S_Text_Set(r, 9, F_CaptionValue_Join(labels[r - 2], values[r - 2]));
        }
    });
}

QString F_GridRowDay_Get(const T_Grid &grid, int row)
{
    // A row of -1, as Qt gives when there is no current cell, also ends here with an empty text.
    if (row < grid.F_FixedRows_Get() || row >= grid.rowCount())
        return QString();
    return grid.F_RowData_Get(row).toString();
}

QString F_GridDate_Get(const QString &mmdd)
{
    const QDate first = F_StoredDay_Get(G_SmbgPeriodStart), last = F_StoredDay_Get(G_SmbgPeriodEnd);
    // The year follows from the period: in 20231220 to 20240110, "0105" gives 20240105. In a
    // period longer than a year the earliest match is returned, and an invalid bound ends the
    // search at once.
    for (QDate d = first; first.isValid() && last.isValid() && d <= last; d = d.addDays(1))
        if (d.toString(QStringLiteral("MMdd")) == mmdd)
            return d.toString(QStringLiteral("yyyyMMdd"));
    return QString();
}
