// The day table's layout, load and statistics on grids of their own: a known month cell by cell,
// the carriers, the statistics block, the grid modes and the period rules.
#include "daytable_fixture.h"

#include "daytable/daytable.h"
#include "frame/grid.h"
#include "frame/units.h"
#include "uitexts/uitexts_gen.h"

#include <QTest>
#include <algorithm>
#include <cmath>

namespace {

// Components are in red, green, blue order. Pink is expected at or above the high limit, light
// blue at or below the low one, and white for the values between and for an empty slot of a stored
// day.
const QColor kPink(0xFE, 0xCE, 0xC0), kLightBlue(0xC6, 0xE1, 0xF9), kWhite(0xFF, 0xFF, 0xFF);
const QColor kYellow(0xFF, 0xFF, 0xC0), kSat(0xB0, 0xE1, 0xF9), kSun(0xFF, 0xA0, 0xA0);

// The known month: January 2024. Days with i % 7 == 3 have no row.
std::optional<int> monthValue(int i, int k)
{
    // Day 2 sits on the limits: 180 and 70 must be coloured in slots 1 and 2 while 179 and 71 must
    // not, and 200 and 60 do the same for slots 7 and 8. Slots count from 1, the array from 0.
    if (i == 2) {
        static const std::optional<int> fixed[8] = {180, 70, 179, 71, std::nullopt, 100, 200, 60};
        return fixed[k - 1];
    }
    // This has to come before the modulo test: (9 + 7) % 4 is 0, so the slot would otherwise be
    // empty.
    if (i == 9 && k == 7)
        return 190; // high for slots 1 to 6, not for the second pair
    // Two of the eight slots are left empty on each ordinary day, and they shift from day to day,
    // so empty cells turn up in every column.
    if ((i + k) % 4 == 0)
        return std::nullopt;
    // Gives 40 to 289, which spans both pairs of limits. Day 1, slot 1: 41 + 67 = 108, plus 40 is
    // 148.
    return (i * 41 + k * 67) % 250 + 40;
}
// Leaves out days 3, 10, 17, 24 and 31, so 26 rows are stored and the last stored day is the 30th,
// not the end of the period.
bool monthHasRow(int i) { return i % 7 != 3; }
// The weight as stored text. The odd values on days 1, 4 and 6 pair with the shown forms in
// monthWeightShown; change both together.
QString monthWeight(int i)
{
    if (i == 1)
        return "0";
    if (i == 4)
        return "0.5";
    if (i == 6)
        return "72.25";
    return i % 5 == 0 ? "65" : "";
}
QString monthWeightShown(int i)
{
    // A value below 1 loses its leading zero. 72.25 is exact in binary, a true half, so 72.3
    // requires halves to be rounded up rather than to the even digit.
    static const QMap<int, QString> shown{{1, ".0"}, {4, ".5"}, {6, "72.3"}};
    if (shown.contains(i))
        return shown[i];
    return i % 5 == 0 ? "65.0" : "";
}
// One entry per pair of slots, so slot k reads entry (k - 1) / 2. The third is empty on even days
// to check that a blank dose stays blank.
QStringList monthInsulin(int i) { return {"8", "6", i % 2 ? "10" : "", "12"}; }

void storeMonth()
{
    for (int i = 1; i <= 31; ++i) {
        if (!monthHasRow(i))
            continue;
        // Declared inside the loop so that each day starts with all eight slots empty.
        std::array<std::optional<int>, 8> glu;
        for (int k = 1; k <= 8; ++k)
            glu[k - 1] = monthValue(i, k);
        // Memo, comment and exercise follow different divisors (6, 10 and 3), so a column mixed up
        // with another one shows as a mismatch on some day.
        DayTableDb::day(QDate(2024, 1, i), glu, monthInsulin(i), monthWeight(i), i % 6 == 0 ? "外食" : "",
                        i % 10 == 0 ? "ok" : "", {"普", i % 2 ? "多" : "少", "普"}, i % 3 ? "" : "少");
    }
}

// Both limits are inclusive and repeat the figures the fixture sets for the patient. A value of
// 190 is pink in slot 1 but white in slot 7, where the high limit is 200.
QColor expectedColour(int v, int k)
{
    const int high = k >= 7 ? 200 : 180, low = k >= 7 ? 60 : 70;
    return v >= high ? kPink : v <= low ? kLightBlue : kWhite;
}

// Statistics worked out here from the values: texts as the summary shows them in mg/dL.
struct Expected {
    // The starting values stand for "no values": max 0 and min 999 remain when the list is empty.
    int max = 0, min = 999, n = 0;
    QString median, mean, sd;
};
// Takes the list by value because it sorts it; the caller goes on using its own copy.
Expected stats(QVector<int> v)
{
    Expected e;
    e.n = v.size();
    if (v.isEmpty())
        return e;
    std::sort(v.begin(), v.end());
    e.max = v.last();
    e.min = v.first();
    // An even count averages the two middle values. The division by 2.0 keeps the half: 115 and
    // 120 give 117.5.
    const double med = v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2.0;
    // The width of 5 pads with blanks, so 58 becomes " 58.0"; the comparisons include that blank.
    e.median = QString::asprintf("%5.1f", med);
    long long sum = 0;
    for (int x : v)
        sum += x;
    // Integer steps: 100, 110 and 130 sum to 340, 34000 / 3 is cut to 11333, adding 5 and dividing
    // by 10 gives 1133, shown as 113.3.
    const long long tenths100 = sum * 100 / v.size(); // mean x 100, cut
    e.mean = QString::asprintf("%5.1f", ((tenths100 + 5) / 10) / 10.0);
    double ss = 0;
    // The deviations use the unrounded mean, not the one cut for display, so the rounding of the
    // mean does not leak into the SD.
    const double m = double(sum) / v.size();
    for (int x : v)
        ss += (x - m) * (x - m);
    // Sample deviation, divided by n - 1; a single value gives "0" because that divisor would be
    // zero. For 100, 110, 120 and 130 the squares sum to 500, 500 / 3 is 166.7 and the root is
    // 12.9.
    e.sd = v.size() < 2 ? "0" : QString::asprintf("%5.1f", std::sqrt(ss / (v.size() - 1)));
    return e;
}

// A day grid and a summary grid without the window around them. The constructor defines both
// before laying them out, and load can be called repeatedly on the same pair, which the
// empty-period test relies on.
struct Grids {
    T_Grid day, summary;
    Grids()
    {
        S_SmbgGrids_Define(day, summary);
        S_SmbgGrid01_Init(day);
        S_SmbgGrid02_Init(summary);
    }
    void load(const QString &from, const QString &to)
    {
        // The load call takes only the grid, so the period reaches it through these two globals
        // and they must be set first. The summary is filled last, from a day grid that is already
        // loaded.
        G_SmbgPeriodStart = from;
        G_SmbgPeriodEnd = to;
        S_SmbgData_Load(day);
        S_SmbgSummary_Set(day, summary);
    }
};

} // namespace

// Each test function runs against its own freshly opened database, and the _data functions supply
// the rows for the function of the same name. The tests store day rows through the fixture, load
// them into a Grids pair, then compare the cells and the global carriers with values computed in
// this file.
class DayTableTests : public QObject
{
    Q_OBJECT
    DayTableDb db;

private slots:
    // Qt Test calls this before each test function and each data row; if the database does not
    // open, that test is not run.
    void init() { QVERIFY(db.open()); }
    void cleanup() { db.close(); }

    // Every cell of a known month, its colour, the weight format, the weekday colours, and the
    // carriers built from the same rows.
    void knownMonth()
    {
        storeMonth();
        Grids g;
        g.load("20240101", "20240131");
        // Two header rows, then a row for every calendar day of the period whether stored or not,
        // so day i is in row 1 + i.
        QCOMPARE(g.day.rowCount(), 2 + 31);
        // QDate::dayOfWeek runs from 1 for Monday to 7 for Sunday, hence the unused first entry. 1
        // January 2024 is a Monday and shows as 01/01(月).
        static const char *week[] = {"", "月", "火", "水", "木", "金", "土", "日"};
        int values = 0;
        for (int i = 1; i <= 31; ++i) {
            const int r = 1 + i;
            const QDate d(2024, 1, i);
            QCOMPARE(g.day.F_Text_Get(r, 0), QString("01/%1(%2)").arg(i, 2, 10, QChar('0')).arg(QString::fromUtf8(week[d.dayOfWeek()])));
            QCOMPARE(g.day.F_CellBackColor_Get(r, 0), d.dayOfWeek() == 6 ? kSat : d.dayOfWeek() == 7 ? kSun : kYellow);
            QCOMPARE(F_GridRowDay_Get(g.day, r), d.toString("yyyyMMdd"));
            // Checked before the test for a stored row, because these columns are yellow on days
            // without a row too.
            for (int c : {9, 10, 11, 12, 18})
                QCOMPARE(g.day.F_CellBackColor_Get(r, c), kYellow);
            // An invalid colour means that none was set on the cell, which is not the same as
            // kWhite being set.
            QVERIFY(!g.day.F_CellBackColor_Get(r, 17).isValid()); // weight stays white in Japanese
            for (int c = 1; c <= 12; ++c)
                QCOMPARE(g.day.F_CellAlign_Get(r, c), int(flexAlignRight));
            if (!monthHasRow(i)) {
                for (int c = 1; c <= 19; ++c)
                    QCOMPARE(g.day.F_Text_Get(r, c), QString());
                // Without a row the glucose cells carry no colour at all, while an empty slot of a
                // stored day is explicitly white.
                for (int c = 1; c <= 8; ++c)
                    QVERIFY(!g.day.F_CellBackColor_Get(r, c).isValid());
                continue;
            }
            for (int k = 1; k <= 8; ++k) {
                const auto v = monthValue(i, k);
                QCOMPARE(g.day.F_Text_Get(r, k), v ? QString::number(*v) : QString());
                QCOMPARE(g.day.F_CellBackColor_Get(r, k), v ? expectedColour(*v, k) : kWhite);
                // Counts the filled slots for the comparison with G_GluRowCount further down.
                values += v ? 1 : 0;
            }
            for (int c = 0; c < 4; ++c)
                QCOMPARE(g.day.F_Text_Get(r, 9 + c), monthInsulin(i)[c]);
            QCOMPARE(g.day.F_Text_Get(r, 13), QString("普"));
            QCOMPARE(g.day.F_Text_Get(r, 14), QString(i % 2 ? "多" : "少"));
            QCOMPARE(g.day.F_Text_Get(r, 16), QString(i % 3 ? "" : "少"));
            QCOMPARE(g.day.F_Text_Get(r, 17), monthWeightShown(i));
            QCOMPARE(g.day.F_Text_Get(r, 18), QString(i % 6 == 0 ? "外食" : ""));
            QCOMPARE(g.day.F_Text_Get(r, 19), QString(i % 10 == 0 ? "ok" : ""));
        }
        // The limits themselves: high and low take their colours, the second pair for slots 7, 8.
        QCOMPARE(g.day.F_CellBackColor_Get(3, 1), kPink);
        QCOMPARE(g.day.F_CellBackColor_Get(3, 2), kLightBlue);
        QCOMPARE(g.day.F_CellBackColor_Get(3, 3), kWhite);
        QCOMPARE(g.day.F_CellBackColor_Get(3, 7), kPink);
        QCOMPARE(g.day.F_CellBackColor_Get(3, 8), kLightBlue);
        // Row 10 is 9 January, where slot 7 holds 190: over the first pair's limit of 180 but
        // under the 200 that applies here.
        QCOMPARE(g.day.F_CellBackColor_Get(10, 7), kWhite);

        // Carriers: one value per filled slot in day and slot order, one day per row, linked.
        QCOMPARE(G_GluRowCount, long(values));
        // Element 0 is unused, so the list is one longer than its count and valid rows run from 1
        // to G_GluRowCount. The day list is read from 1 as well.
        QCOMPARE(G_GluRows.size(), values + 1);
        int rowsStored = 0;
        for (int i = 1; i <= 31; ++i)
            rowsStored += monthHasRow(i) ? 1 : 0;
        QCOMPARE(G_GluDayCount, long(rowsStored));
        long at = 0;
        for (long d = 1; d <= G_GluDayCount; ++d) {
            const T_GluDay &day = G_GluDays[d];
            const int i = day.MeasDate.day();
            QVERIFY(monthHasRow(i));
            QCOMPARE(day.MeasDay, day.MeasDate.toString("yyyyMMdd"));
            // "Next" is the next stored day, not the next calendar day: 2 January is followed by
            // the 4th. The last stored day, the 30th, wraps round to the first.
            const T_GluDay &next = G_GluDays[d < G_GluDayCount ? d + 1 : 1];
            for (int k = 1; k <= 8; ++k) {
                // -1 marks an empty slot. Elements 1 to 8 are the day's own slots, and 9 to 16
                // repeat those of the next stored day.
                QCOMPARE(day.Glucose[k], short(monthValue(i, k).value_or(-1)));
                QCOMPARE(day.Glucose[8 + k], next.Glucose[k]);
                QCOMPARE(day.Insulin[k], monthInsulin(i)[(k - 1) / 2]);
                if (const auto v = monthValue(i, k)) {
                    // The index moves on only for a filled slot, so the comparisons also prove
                    // that the rows run by day, then by slot, without gaps.
                    const T_GluRow &row = G_GluRows[++at];
                    QCOMPARE(row.MeasDay, day.MeasDay);
                    QCOMPARE(row.TimeZone, short(k));
                    QCOMPARE(row.Glucose, short(*v));
                    QCOMPARE(row.Insulin, monthInsulin(i)[(k - 1) / 2]);
                    // Odd slots carry the before-meal label and even slots the after-meal one.
                    QCOMPARE(row.MealLabel, k % 2 ? L_C_COMMON_BEFORE_FOOD_1 : L_C_COMMON_AFTER_FOOD_1);
                    QCOMPARE(row.Memo, QString(i % 6 == 0 ? "外食" : ""));
                }
            }
        }
        // One more element follows the last counted day and repeats the first day, closing the
        // ring; G_GluDayCount does not include it.
        const T_GluDay &closing = G_GluDays[G_GluDayCount + 1];
        QCOMPARE(closing.MeasDay, QString("20240101"));
        QCOMPARE(closing.Insulin, G_GluDays[1].Insulin);
        // With 26 stored days this comes to 235 points.
        QCOMPARE(G_JikanPoints.size(), 9 * rowsStored + 1);

        // The statistics block, worked out here from the same values.
        QVector<int> all;
        for (int k = 1; k <= 8; ++k) {
            QVector<int> v;
            for (int i = 1; i <= 31; ++i)
                if (monthHasRow(i) && monthValue(i, k))
                    v << *monthValue(i, k);
            all += v;
            const Expected e = stats(v);
            // In the order of summary rows 2 to 7. Here max, min and count are unpadded, unlike
            // the totals in column 9, where they are padded to three characters.
            const QStringList cells{QString::number(e.max), QString::number(e.min), e.median, e.mean, e.sd, QString::number(e.n)};
            for (int r = 2; r <= 7; ++r)
                QCOMPARE(g.summary.F_Text_Get(r, k), cells[r - 2]);
            QCOMPARE(G_GluSummary[k].Count, long(e.n));
            QCOMPARE(G_GluSummary[k].SD, e.sd);
        }
        // Statistics of all slots pooled, not an average of the slot figures. They go to column 9
        // behind a label, and to element 0 of G_GluSummary.
        const Expected e = stats(all);
        QCOMPARE(g.summary.F_Text_Get(2, 9), L_F_SMBG_DATA_DISP_D_COL3_01_1 + QString::asprintf("%3d", e.max));
        QCOMPARE(g.summary.F_Text_Get(3, 9), L_F_SMBG_DATA_DISP_D_COL3_02_1 + QString::asprintf("%3d", e.min));
        QCOMPARE(g.summary.F_Text_Get(4, 9), L_F_SMBG_DATA_DISP_D_COL3_03_1 + e.median);
        QCOMPARE(g.summary.F_Text_Get(5, 9), L_F_SMBG_DATA_DISP_D_COL3_04_1 + e.mean);
        QCOMPARE(g.summary.F_Text_Get(6, 9), L_F_SMBG_DATA_DISP_D_COL3_05_1 + e.sd);
        QCOMPARE(g.summary.F_Text_Get(7, 9), L_F_SMBG_DATA_DISP_D_COL3_06_1 + QString::asprintf("%3d", e.n));
        QCOMPARE(G_GluSummary[0].Count, long(all.size()));
    }

    // One slot's values and the figures the summary shows for them.
    void slotStatistics_data()
    {
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QVector<int>>("values");
        QTest::addColumn<QStringList>("cells"); // rows 2 to 7 of column 1
        QTest::newRow("four values") << "1" << QVector<int>{100, 110, 120, 130}
                                     << QStringList{"130", "100", "115.0", "115.0", " 12.9", "4"};
        // 340 / 3 is 113.33. A mean cut to a whole number before formatting would show 113.0, and
        // the median of 110 shows the two are not mixed up.
        QTest::newRow("mean from the full quotient") << "1" << QVector<int>{100, 110, 130}
                                                     << QStringList{"130", "100", "110.0", "113.3", " 15.3", "3"};
        QTest::newRow("mg/dL 56 and 60") << "1" << QVector<int>{56, 60} << QStringList{"60", "56", " 58.0", " 58.0", "  2.8", "2"};
        // The stored integers are tenths of a mmol/L, so 56 shows as 5.6. Median, mean and SD get
        // a second decimal: the SD of 2.83 tenths becomes 0.28.
        QTest::newRow("mmol/L 5.6 and 6.0") << "0" << QVector<int>{56, 60}
                                            << QStringList{"  6.0", "  5.6", "  5.80", "  5.80", "  0.28", "2"};
    }
    void slotStatistics()
    {
        QFETCH(QString, unit);
        QFETCH(QVector<int>, values);
        // Set before the grids are built and loaded, since the shown texts depend on the unit.
        G_UNIT_FLG = unit;
        // One value per day from 1 May, all in slot 1, so the other slots stay empty for the
        // checks below.
        for (int i = 0; i < values.size(); ++i)
            DayTableDb::day(QDate(2024, 5, 1 + i), {values[i], std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                                    std::nullopt, std::nullopt, std::nullopt});
        Grids g;
        g.load("20240501", "20240514");
        QTEST(QStringList({g.summary.F_Text_Get(2, 1), g.summary.F_Text_Get(3, 1), g.summary.F_Text_Get(4, 1),
                           g.summary.F_Text_Get(5, 1), g.summary.F_Text_Get(6, 1), g.summary.F_Text_Get(7, 1)}),
              "cells");
        // A slot without values: empty column, reset element.
        for (int r = 2; r <= 7; ++r)
            QCOMPARE(g.summary.F_Text_Get(r, 2), QString());
        // 999 and "0" are what a slot without values holds, so a reader must look at the count
        // before taking Min as a measurement.
        QCOMPARE(G_GluSummary[2].Min, short(999));
        QCOMPARE(G_GluSummary[2].Median, QString("0"));
        if (unit == "0") {
            // Only the shown text is converted; the carrier keeps the stored integer.
            QCOMPARE(g.day.F_Text_Get(2, 1), F_GluDisp1_Get(56)); // shown in mmol/L, stored 56
            QCOMPARE(G_GluRows[1].Glucose, short(56));
        }
    }

    // A period without rows: dates only, counts 0, the lists and the statistics as they were, the
    // summary with its labels alone. An invalid day is passed over.
    void emptyPeriodAndBadDay()
    {
        DayTableDb::day(QDate(2024, 3, 1), {120, 140, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt});
        Grids g;
        g.load("20240301", "20240301");
        QCOMPARE(G_GluRowCount, 2L);
        // Copies taken before the second load, so the comparison is with the old content and not
        // with the global itself.
        const QVector<T_GluRow> rowsBefore = G_GluRows;
        const T_GluSummary before = G_GluSummary[1];
        g.load("20240401", "20240414");
        QCOMPARE(g.day.rowCount(), 2 + 14);
        QCOMPARE(G_GluRowCount, 0L);
        QCOMPARE(G_GluDayCount, 0L);
        // The count drops to 0 while the list keeps its old elements, so code must go by
        // G_GluRowCount and not by the list's size.
        QCOMPARE(G_GluRows.size(), rowsBefore.size());
        QCOMPARE(G_GluSummary[1].Max, before.Max);
        for (int r = 2; r <= 7; ++r) {
            QCOMPARE(g.summary.F_Text_Get(r, 1), QString());
            // The label ends with its full-width colon, which shows that no figure was appended.
            QVERIFY(g.summary.F_Text_Get(r, 9).endsWith(QString::fromUtf8("：")));
        }
        // A stored day that is no date, inside the period's text range.
        QVERIFY(RecordsDb::exec("INSERT INTO DATA_MEAS (PATIENT_ID, MEAS_DAY, GLUCOSE_01) VALUES (?, '20240230', 99)",
                                {DayTableDb::kPatient}));
        DayTableDb::day(QDate(2024, 3, 2), {150, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt});
        g.load("20240228", "20240302");
        // 28 and 29 February, then 1 and 2 March: the bad day adds no row, so 1 March is in row 4.
        QCOMPARE(g.day.rowCount(), 2 + 4);
        QCOMPARE(g.day.F_Text_Get(4, 1), QString("120")); // 1 March
        QCOMPARE(g.day.F_Text_Get(5, 1), QString("150"));
        QCOMPARE(G_GluDayCount, 2L);
        QVERIFY(!criticalShown());
    }

    // One stored day: its next-day slots are its own; a row with no glucose still is a day.
    void singleDayAndNoGlucose()
    {
        // Only slots 7 and 8 are filled, with four different insulin texts, so the entry a slot
        // picks can be told apart.
        DayTableDb::day(QDate(2024, 6, 3), {std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                            std::nullopt, 150, 90}, {"a", "b", "c", "d"});
        DayTableDb::day(QDate(2024, 6, 5), {}, {}, {}, "memo only");
        Grids g;
        g.load("20240601", "20240614");
        QCOMPARE(G_GluDayCount, 2L);
        QCOMPARE(G_GluRowCount, 2L);
        QCOMPARE(G_GluRows[1].Insulin, QString("d")); // slots 7 and 8 take the bedtime insulin
        QCOMPARE(G_GluRows[2].Insulin, QString("d"));
        QCOMPARE(G_GluRows[1].MealLabel, L_C_COMMON_BEFORE_FOOD_1);
        QCOMPARE(G_GluRows[2].MealLabel, L_C_COMMON_AFTER_FOOD_1);
        QCOMPARE(G_GluDays[2].Glucose[7], short(-1));
        // Index 15 is 8 + 7, slot 7 of the following day. 5 June is the last stored day and wraps
        // to 3 June, which has 150 there; the other way round slot 7 is empty, giving -1.
        QCOMPARE(G_GluDays[2].Glucose[15], short(150)); // the last day carries the first day's
        QCOMPARE(G_GluDays[1].Glucose[15], short(-1));
        QCOMPARE(G_GluDays[2].Memo, QString("memo only"));
    }

    // Widths of the day grid by language, unit and display mode, and the Japanese two-line headers.
    void gridModes_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QVector<int>>("widths"); // columns 0 to 19
        // Columns 1 to 8 are glucose, 9 to 12 insulin, 13 to 16 meals and exercise, 17 weight, 18
        // memo and 19 comment. A width of 0 takes a column out of view: modes 2 and 3 do so for 9
        // to 16, and mode 3 gives the memo 5000.
        QTest::newRow("Japanese mg/dL 0") << "Japanese" << "1" << "0"
            << QVector<int>{1000, 375, 375, 375, 375, 375, 375, 375, 405, 810, 810, 810, 810, 600, 600, 600, 600, 600, 2700, 2700};
        QTest::newRow("Japanese mg/dL 1") << "Japanese" << "1" << "1"
            << QVector<int>{1000, 375, 375, 375, 375, 375, 375, 375, 405, 660, 660, 660, 660, 300, 300, 330, 300, 600, 0, 2700};
        QTest::newRow("Japanese mg/dL 2") << "Japanese" << "1" << "2"
            << QVector<int>{1000, 375, 375, 375, 375, 375, 375, 375, 405, 0, 0, 0, 0, 0, 0, 0, 0, 600, 0, 2700};
        QTest::newRow("Japanese mg/dL 3") << "Japanese" << "1" << "3"
            << QVector<int>{1000, 375, 375, 375, 375, 375, 375, 375, 405, 0, 0, 0, 0, 0, 0, 0, 0, 600, 5000, 2700};
        // Outside Japanese the memo column is 0 wide even in mode 0.
        QTest::newRow("English mmol/L 0") << "English" << "0" << "0"
            << QVector<int>{1000, 475, 475, 475, 475, 475, 475, 475, 475, 810, 810, 810, 810, 600, 600, 600, 600, 600, 0, 2700};
        QTest::newRow("English mg/dL 1") << "English" << "1" << "1"
            << QVector<int>{1000, 375, 375, 375, 375, 375, 375, 375, 475, 660, 660, 660, 660, 300, 300, 330, 300, 600, 0, 2700};
        QTest::newRow("Korean mg/dL 0") << "Korean" << "1" << "0"
            << QVector<int>{1000, 475, 475, 475, 475, 475, 475, 475, 475, 810, 810, 810, 810, 600, 600, 600, 600, 600, 0, 2700};
        QTest::newRow("Polish mg/dL 1") << "Polish" << "1" << "1"
            << QVector<int>{1000, 675, 675, 675, 675, 675, 675, 675, 675, 660, 660, 660, 660, 300, 300, 330, 330, 540, 0, 2700};
    }
    void gridModes()
    {
        QFETCH(QString, language);
        QFETCH(QString, unit);
        QFETCH(QString, mode);
        QFETCH(QVector<int>, widths);
        // Language, unit and mode are globals that the layout calls read, so they are set before
        // any grid is defined.
        G_Language = language;
        G_UNIT_FLG = unit;
        G_SMBG_GRID_MODE = mode;
        T_Grid day, summary;
        S_SmbgGrids_Define(day, summary);
        S_SmbgGluWidths_Set(day); // as the window's opening does before the layout
        S_SmbgGrid01_Init(day);
        S_SmbgGrid02_Init(summary);
        // Comes after the layout, as the mode narrows or hides columns that the layout has already
        // sized.
        S_SmbgGridMode_Set(day, mode);
        QVector<int> got;
        for (int c = 0; c < 20; ++c)
            got << day.F_ColWidth_Get(c);
        QCOMPARE(got, widths);
        const bool jp = language == "Japanese";
        // Japanese headings are broken into one character per line to fit the narrow columns;
        // other languages use the interface text unchanged.
        QCOMPARE(day.F_Text_Get(0, 7), jp ? QString("寝\r\n前") : L_F_SMBG_DATA_DISP_D_COL1_07_1);
        QCOMPARE(day.F_Text_Get(1, 16), jp ? QString("運\r\n動") : L_F_SMBG_DATA_DISP_D_COL1_11_1);
        QCOMPARE(day.F_Text_Get(1, 12), L_F_SMBG_DATA_DISP_D_COL1_07_1);
        QCOMPARE(summary.F_Text_Get(0, 8), jp ? QString("深\r\n夜") : L_F_SMBG_DATA_DISP_D_COL1_08_1);
        // Merged headers: the meals over their two slots, the insulin over four columns.
        QCOMPARE(day.columnSpan(0, 1), 2);
        QCOMPARE(day.columnSpan(0, 9), 4);
        QCOMPARE(day.columnSpan(0, 13), 3);
        QCOMPARE(day.rowSpan(0, 0), 2);
        QCOMPARE(day.rowSpan(0, 17), 2);
        QCOMPARE(day.rowSpan(0, 1), 1);
        QCOMPARE(summary.rowSpan(0, 9), 2);
        QCOMPARE(summary.F_ColWidth_Get(9), language == "Polish" ? 3185 : 2685);
        QCOMPARE(summary.F_Text_Get(7, 0), L_F_SMBG_DATA_DISP_D_COL2_07_1);
        if (language == "Polish") {
            QCOMPARE(day.F_CellFontSize_Get(1, 13), 7.0);
            QCOMPARE(summary.F_CellFontSize_Get(6, 9), 7.0);
        }
        // The language is a global that outlives this function, and the other tests expect
        // Japanese.
        G_Language = "Japanese";
    }

    // The display switch's steps: all four modes in Japanese, "0" and "2" elsewhere.
    void modeSteps()
    {
        // Each result is fed back in, so the list traces the full cycle and its return to "0".
        QStringList jp{"0"};
        for (int i = 0; i < 4; ++i)
            jp << F_SmbgGridMode_Next(jp.last());
        QCOMPARE(jp, (QStringList{"0", "1", "2", "3", "0"}));
        G_Language = "English";
        QCOMPARE(F_SmbgGridMode_Next("0"), QString("2"));
        QCOMPARE(F_SmbgGridMode_Next("2"), QString("0"));
        // Modes 1 and 3 are not offered outside Japanese, but a setting left at one of them still
        // moves on to a mode that is.
        QCOMPARE(F_SmbgGridMode_Next("1"), QString("2"));
        QCOMPARE(F_SmbgGridMode_Next("3"), QString("0"));
        G_Language = "Japanese";
    }

    void periodRules_data()
    {
        QTest::addColumn<QString>("lastMeas");
        QTest::addColumn<int>("n");
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QDate>("start");
        QTest::addColumn<QDate>("end");
        // n = 0 means fourteen days with both ends counted, 2 to 15 June; other n are months. The
        // period ends on the last measurement, not on today.
        QTest::newRow("two weeks") << "20110615" << 0 << QDate(2011, 7, 1) << QDate(2011, 6, 2) << QDate(2011, 6, 15);
        // One month back from 31 March is clamped to 28 February, and the day after it is the
        // start.
        QTest::newRow("one month, 31 March") << "20110331" << 1 << QDate(2011, 4, 1) << QDate(2011, 3, 1) << QDate(2011, 3, 31);
        QTest::newRow("leap year") << "20240331" << 1 << QDate(2024, 4, 1) << QDate(2024, 3, 1) << QDate(2024, 3, 31);
        QTest::newRow("over the year") << "20240102" << 0 << QDate(2024, 2, 1) << QDate(2023, 12, 20) << QDate(2024, 1, 2);
        // Six months back from 31 August is clamped to 29 February 2024, so the start is 1 March.
        QTest::newRow("six months") << "20240831" << 6 << QDate(2024, 9, 1) << QDate(2024, 3, 1) << QDate(2024, 8, 31);
        // With no measurement the period ends today and no day is added to the start, so it covers
        // fifteen days rather than fourteen.
        QTest::newRow("none, two weeks") << "" << 0 << QDate(2011, 1, 15) << QDate(2011, 1, 1) << QDate(2011, 1, 15);
        QTest::newRow("none, one month") << "" << 1 << QDate(2011, 3, 31) << QDate(2011, 2, 28) << QDate(2011, 3, 31);
    }
    void periodRules()
    {
        QFETCH(QString, lastMeas);
        QFETCH(int, n);
        QFETCH(QDate, today);
        QDate start, end;
        S_SmbgPeriod_Get(lastMeas, n, today, start, end);
        QTEST(start, "start");
        QTEST(end, "end");
    }

    // Over more than a year a month and day occurs twice: the row knows its own day.
    void rowDayOverAYear()
    {
        Grids g;
        g.load("20230101", "20240331");
        // 379 days after the start plus the two header rows gives row 381.
        const int row = 2 + int(QDate(2023, 1, 1).daysTo(QDate(2024, 1, 15)));
        QCOMPARE(g.day.F_Text_Get(row, 0).left(5), QString("01/15"));
        QCOMPARE(F_GridRowDay_Get(g.day, row), QString("20240115"));
        QCOMPARE(F_GridDate_Get("0115"), QString("20230115")); // the month and day alone: the first one
        // Month 13 gives an empty text, and so does a header row in the next check.
        QCOMPARE(F_GridDate_Get("1301"), QString());
        QCOMPARE(F_GridRowDay_Get(g.day, 1), QString());
    }

    void weightFormat_data()
    {
        QTest::addColumn<QVariant>("weight");
        QTest::addColumn<QString>("shown");
        QTest::newRow("zero") << QVariant(0.0) << ".0";
        QTest::newRow("half") << QVariant(0.5) << ".5";
        QTest::newRow("whole") << QVariant(65) << "65.0";
        QTest::newRow("rounded up") << QVariant(72.25) << "72.3";
        QTest::newRow("hundred") << QVariant(100.04) << "100.0";
        // A null double converts to 0, so it has to be told apart from a real zero or it would
        // show as ".0".
        QTest::newRow("null") << QVariant(QMetaType(QMetaType::Double)) << "";
    }
    void weightFormat()
    {
        QFETCH(QVariant, weight);
        QTEST(F_WeightText_Get(weight), "shown");
    }
};

KELVANE_TEST(DayTableTests);
#include "daytable_tests.moc"
