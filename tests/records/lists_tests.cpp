/*
 * Checks how stored glucose values become lists and figures. One path loads a date range straight
 * into a flat list of rows; the other builds an array of days with S_DayArray_Load and lets
 * S_DayArray_ToList walk it from a chosen start slot. S_Stats_Calc and S_SlotHiLo_Count then work
 * on such a list. The loads take the patient and the slot switches from globals, so init sets both
 * before a test runs. Rows are compared as one line of text, which checks order, day, slot and
 * value together.
 */
#include "common/recordsfixture.h"
#include "records/config.h"
#include "records/graphs.h"
#include "records/measlists.h"
#include "records/patient.h"
#include "records/slotstats.h"
#include "uitexts/uitexts_gen.h"

namespace {

T_GluRow entry(short slot, short value, const QString &day = "20240301")
{
    T_GluRow r;
    r.TimeZone = slot;
    r.Glucose = value;
    r.MeasDay = day;
    return r;
}

// Both counts cover all rows here, slot 9 included, whereas S_DayArray_ToList leaves slot 9 out of
// Count. S_Stats_Calc therefore has to skip slot 9 by itself and can't divide by Count.
T_GluStatistics listOf(const QVector<T_GluRow> &rows)
{
    T_GluStatistics s;
    s.Rows = rows;
    s.RowCount = rows.size();
    s.Count = rows.size(); // as a caller that splits a list by weekday counts its rows
    return s;
}

// A row of 1 March in slot 7 with value 210 reads "01/7=210". The text is built from Rows alone,
// so Count and RowCount need checks of their own.
QString describe(const T_GluStatistics &s)
{
    QStringList out;
    for (const T_GluRow &r : s.Rows)
        out << QString("%1/%2=%3").arg(r.MeasDay.right(2)).arg(r.TimeZone).arg(r.Glucose);
    return out.join(' ');
}

} // namespace

// QtTest calls a _data function before init, while the database is not yet open, and then runs
// init and cleanup around each data row. Rows of DATA_MEAS therefore have to be stored in the test
// body, as nineSlotList does.
class MeasListTests : public QObject
{
    Q_OBJECT
    RecordsDb db;

    // Three days: the 1st with slots 1, 2 and 7, nothing on the 2nd, the 3rd with slots 1 and 8.
    void threeDays()
    {
        // The position in the list is the slot: 100 goes to slot 1, 0 to slot 2 and 210 to slot 7.
        // nullopt means not measured, which must stay distinct from the stored 0.
        QVERIFY(RecordsDb::meas("P1", "20240301", {100, 0, std::nullopt, std::nullopt, std::nullopt, std::nullopt, 210},
                                "memo 1", {"B", "L", "S", "N"}));
        QVERIFY(RecordsDb::meas("P1", "20240303", {130, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                                   std::nullopt, std::nullopt, 80}));
        // 999, 555 and 777 occur in no expected list, so a row that wrongly gets in shows by its
        // number.
        QVERIFY(RecordsDb::meas("P1", "20240304", {999})); // outside the range
        QVERIFY(RecordsDb::meas("P2", "20240302", {555}));  // another patient
        QVERIFY(RecordsDb::meas("P1", "2024031", {777}));   // no date: passed over
    }

private slots:
    void init()
    {
        QVERIFY(db.open());
        G_PATIENT_ID = "P1";
        // The switches are global and outlive a test. slotValues leaves them all at 0, which would
        // carry over into the next test.
        G_GraphJkTz.fill(1);
    }
    void cleanup() { db.close(); }

    void slotValues()
    {
        threeDays();
        T_GluStatistics s;
        S_SlotValues_Load(s, "20240301", "20240303", 1);
        QCOMPARE(describe(s), QString("01/1=100 01/2=0 01/7=210 03/1=130 03/8=80"));
        QCOMPARE(s.Count, 5L);
        QCOMPARE(s.RowCount, 5L);
        QCOMPARE(s.Rows[0].Insulin, QString("B"));
        QCOMPARE(s.Rows[2].Insulin, QString("N"));
        QCOMPARE(s.Rows[0].MealLabel, L_C_COMMON_BEFORE_FOOD_1);
        QCOMPARE(s.Rows[1].MealLabel, L_C_COMMON_AFTER_FOOD_1);
        QCOMPARE(s.Rows[1].Memo, QString("memo 1"));
        QCOMPARE(s.Rows[3].MeasDate, QDate(2024, 3, 3));

        // Index 0 switches slot 1 and index 7 slot 8. With both off, 100, 130 and 80 drop out, and
        // the 0 in slot 2 and the 210 in slot 7 remain.
        G_GraphJkTz = {0, 1, 1, 1, 1, 1, 1, 0};
        S_SlotValues_Load(s, "20240301", "20240303", 0);
        QCOMPARE(describe(s), QString("01/2=0 01/7=210"));
        G_GraphJkTz.fill(0);
        // The list still holds two rows from the call before, so this also checks that a load
        // replaces the content and resets both counts.
        S_SlotValues_Load(s, "20240301", "20240303", 0);
        QCOMPARE(s.Count, 0L);
        QCOMPARE(s.RowCount, 0L);
        S_SlotValues_Load(s, "20240310", "20240320", 1);
        QCOMPARE(s.RowCount, 0L);
    }

    void dayArrayIsARing()
    {
        threeDays();
        QVector<T_GluDay> days;
        S_DayArray_Load(days, "20240301", "20240303");
        // Three days give four entries: the day without a row gets one too, and a copy of the
        // first day closes the ring.
        QCOMPARE(days.size(), 4);
        QCOMPARE(days[1].MeasDay, QString("20240302"));
        // -1 marks a slot without a value. Slots count from 1, and indexes 9 to 16 hold slots 1 to
        // 8 of the following day.
        QCOMPARE(days[1].Glucose[1], short(-1));
        QCOMPARE(days[0].Glucose[2], short(0)); // 0 is a value
        QCOMPARE(days[0].Glucose[3], short(-1));
        QCOMPARE(days[0].Insulin[7], QString("N"));
        QCOMPARE(days[0].Insulin[3], QString()); // no value, no insulin
        QCOMPARE(days[1].Glucose[9], short(130));  // the next day's slot 1
        QCOMPARE(days[2].Glucose[9], short(100));  // the last day wraps to the first
        QCOMPARE(days[2].Glucose[15], short(210));
        QCOMPARE(days[3].MeasDay, QString("20240301"));
        QCOMPARE(days[3].Memo, QString("memo 1"));
    }

    void emptyRange()
    {
        QVector<T_GluDay> days;
        S_DayArray_Load(days, "20240301", "20240305");
        QCOMPARE(days.size(), 6);
        // The last of the five days is checked over all 16 indexes, so the half taken over from
        // the first day must be -1 as well.
        for (int k = 1; k <= 16; ++k)
            QCOMPARE(days[4].Glucose[k], short(-1));
        T_GluStatistics s;
        S_DayArray_ToList(days, s, 0);
        QCOMPARE(s.Count, 0L);
        QCOMPARE(s.RowCount, 0L);
    }

    void oneDayRepeatsItsOwnStartSlot()
    {
        QVERIFY(RecordsDb::meas("P1", "20240301", {100, 150}));
        QVector<T_GluDay> days;
        S_DayArray_Load(days, "20240301", "20240301");
        QCOMPARE(days.size(), 2);
        T_GluStatistics s;
        S_DayArray_ToList(days, s, 0);
        // With one day in the range, the following day is that day itself, so its slot 1 returns
        // as slot 9. The repeat adds to RowCount but not to Count.
        QCOMPARE(describe(s), QString("01/1=100 01/2=150 01/9=100"));
        QCOMPARE(s.Count, 2L);
        QCOMPARE(s.RowCount, 3L);
    }

    void nineSlotList_data()
    {
        QTest::addColumn<short>("offset");
        QTest::addColumn<QString>("list");
        // A day's row covers nine indexes from offset + 1; the ninth repeats the start slot and is
        // labelled 9. At offset 0 the row of the 2nd holds just index 9, the 130 of the 3rd. At
        // offset 6 the row of the 3rd runs from index 7 to 15: 80, then 100 and 0 of the 1st, and
        // its 210 as slot 9.
        QTest::newRow("breakfast") << short(0) << "01/1=100 01/2=0 01/7=210 03/9=130 03/1=130 03/8=80 01/9=100";
        QTest::newRow("lunch") << short(2) << "01/7=210 03/1=130 03/8=80 01/1=100 01/2=0";
        QTest::newRow("supper") << short(4) << "01/7=210 03/1=130 03/8=80 01/1=100 01/2=0";
        QTest::newRow("bedtime") << short(6) << "01/7=210 03/1=130 03/8=80 01/1=100 01/2=0 01/9=210";
    }
    // Every stored value occurs once among slots 1 to 8 whatever the start, so the statistics stay.
    void nineSlotList()
    {
        threeDays();
        QFETCH(short, offset);
        QVector<T_GluDay> days;
        S_DayArray_Load(days, "20240301", "20240303");
        T_GluStatistics s;
        S_DayArray_ToList(days, s, offset);
        QTEST(describe(s), "list");
        QCOMPARE(s.Count, 5L);
        S_Stats_Calc(s);
        QCOMPARE(s.Max, short(210));
        QCOMPARE(s.Min, short(0));
        // Sorted, the values are 0, 80, 100, 130 and 210, so the middle one is 100. The 0 takes
        // part as a value and is the minimum.
        QCOMPARE(s.Median, QString("100.0"));
        if (offset == 2) {
            // The first day's slot 1 closes the last day's row but keeps its own day and insulin.
            const T_GluRow &r = s.Rows[3];
            QCOMPARE(r.MeasDate, QDate(2024, 3, 1));
            QCOMPARE(r.Insulin, QString("B"));
            QCOMPARE(r.MealLabel, L_C_COMMON_BEFORE_FOOD_1);
        }
    }

    void stats_data()
    {
        QTest::addColumn<QVector<T_GluRow>>("rows");
        QTest::addColumn<QStringList>("expected"); // Max, Min, Mean, Median, SD
        QTest::newRow("empty") << QVector<T_GluRow>{} << QStringList{"0", "0", "0.0", "0.0", "0.0"};
        // Rows exist but none counts, so the result differs from that of an empty list: the
        // minimum is 999 and the three texts are "-1".
        QTest::newRow("slot 9 only") << QVector<T_GluRow>{entry(9, 120), entry(9, 80)}
                                     << QStringList{"0", "999", "-1", "-1", "-1"};
        QTest::newRow("one value") << QVector<T_GluRow>{entry(9, 400), entry(3, 120)}
                                   << QStringList{"120", "120", "120", "120", "0"};
        // The deviation divides by n - 1: 100 and 300 lie 100 from the mean of 200, so 20000 / 1
        // gives a root of 141.4.
        QTest::newRow("two values") << QVector<T_GluRow>{entry(1, 100), entry(2, 300)}
                                    << QStringList{"300", "100", "200.0", "200.0", "141.4"};
        // The squares sum to about 580.7; halved, the root is 17.04, padded on the left to five
        // characters.
        QTest::newRow("odd count") << QVector<T_GluRow>{entry(1, 130), entry(2, 100), entry(3, 101)}
                                   << QStringList{"130", "100", "110.3", "101.0", " 17.0"};
        QTest::newRow("slot 9 larger than all") << QVector<T_GluRow>{entry(1, 100), entry(9, 500), entry(2, 300)}
                                                << QStringList{"300", "100", "200.0", "200.0", "141.4"};
    }
    void stats()
    {
        QFETCH(QVector<T_GluRow>, rows);
        T_GluStatistics s = listOf(rows);
        S_Stats_Calc(s);
        QTEST(QStringList({QString::number(s.Max), QString::number(s.Min), s.Mean, s.Median, s.SD}), "expected");
    }

    void statsOfEmptyListUseLocaleSeparator()
    {
        S_LocaleFormat_Apply("dd.MM.yyyy", ".", ",");
        T_GluStatistics s;
        S_Stats_Calc(s);
        // The zeros of an empty list also go through the number format, so the decimal sign is the
        // "," set above.
        QCOMPARE(s.Mean, QString("0,0"));
    }

    void hiLoCounts()
    {
        // The first limit of each pair applies to slots 1 and 2, the second to slots 7 and 8. A
        // value equal to a limit counts as high or low: 180 is high in slot 1 and 70 low in slot
        // 2, while 200 and 65 are normal in slots 7 and 8.
        G_GluHighLimit = {180, 250};
        G_GluLowLimit = {70, 60};
        T_GluStatistics s = listOf({entry(1, 180), entry(1, 179), entry(2, 71), entry(2, 70), entry(7, 200),
                                    entry(7, 250), entry(8, 65), entry(8, 60), entry(3, -1)});
        T_GluHiLo h;
        h.Slots[4].Low = 9; // stale counts are cleared
        S_SlotHiLo_Count(s, h);
        auto counts = [&](int slot) {
            const T_GluHiLoSlot &c = h.Slots[slot - 1];
            return QList<long>{c.Low, c.Normal, c.High};
        };
        QCOMPARE(counts(1), (QList<long>{0, 1, 1}));
        QCOMPARE(counts(2), (QList<long>{1, 1, 0}));
        QCOMPARE(counts(3), (QList<long>{0, 0, 0}));
        QCOMPARE(counts(5), (QList<long>{0, 0, 0}));
        QCOMPARE(counts(7), (QList<long>{0, 1, 1}));
        QCOMPARE(counts(8), (QList<long>{1, 1, 0}));
        // The largest total of a single slot, not the sum over the slots; the -1 in slot 3 counts
        // nowhere.
        QCOMPARE(h.MaxTotal, 2L);

        S_SlotHiLo_Count(T_GluStatistics{}, h);
        QCOMPARE(h.MaxTotal, 0L);
        QCOMPARE(counts(1), (QList<long>{0, 0, 0}));
    }
};

KELVANE_TEST(MeasListTests);
#include "lists_tests.moc"
