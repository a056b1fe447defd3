// The rows of a fresh download as tables: the judgement's colours and order, the automatic
// after-meal marks at their minute boundaries, the five statistics and the median list.
#include "common/testkit.h"
#include "frame/globals.h"
#include "frame/language.h"
#include "frame/locale_format.h"
#include "records/config.h"
#include "records/zones.h"
#include "reception/recvcheck.h"
#include "uitexts/uitexts_gen.h"

#include <stdexcept>

// Table-driven checks of rows built by hand, with no meter and no database: short specs become
// received rows, one routine judges, marks or counts them, and the result is folded back into a
// short text or list to compare. The judgement may reorder its rows, so its colours are read back
// by received number, while the after-meal marks are read in list order. The settings these
// routines use are globals that init sets before each case, and a test that needs others changes
// them afterwards. Declaring the row list to Qt's type system lets it travel as a column of a data
// table.
Q_DECLARE_METATYPE(T_RecvRows)

namespace {
// The circle serves as both the after-meal and the before-meal mark; the field it is put in
// decides which.
const QString kO = QStringLiteral("○");

// Filled by position from brace lists, so the order of the fields matters: {d, "07:30", "1", "",
// "", true, "", kO} passes over after, mark and saveDate to set before. Fields left out keep their
// defaults, a ticked row without marks and with glucose 100.
struct RowSpec {
    QString date, time, zone;
    QString after, mark;
    bool save = true;
    QString saveDate; // the measurement date when empty
    QString before;
    QString glucose = QStringLiteral("100");
};

// Rows in received order (column 15 counts from 1).
T_RecvRows rows(const QList<RowSpec> &specs)
{
    T_RecvRows out;
    for (const RowSpec &s : specs) {
        T_RecvRow r;
        r.MeasDate = s.date;
        r.Time = s.time;
        r.Zone = s.zone;
        r.AfterMeal = s.after;
        r.Mark = s.mark;
        r.Save = s.save;
        // The day a reading counts for can differ from the day it was measured: 02:00 on the 6th
        // may be given the 5th here.
        r.SaveDate = s.saveDate.isEmpty() ? s.date : s.saveDate;
        r.BeforeMeal = s.before;
        r.Glucose = s.glucose;
        // A meal-time row carries flag 0, any other row 1.
        r.MealTimeFlag = s.mark == L_C_COMMON_MEAL_TIME_1 ? "0" : "1";
        // The size is taken before the row is added, so the first row gets 1.
        r.Order = int(out.size()) + 1;
        out << r;
    }
    return out;
}

// The colours by received order: W white, C competing, G meal time, Y marked.
QString colours(const T_RecvRows &judged)
{
    // Starts as question marks, so a received number that no row carries stays visible as a gap.
    QString out(judged.size(), QLatin1Char('?'));
    for (const T_RecvRow &r : judged) {
        const QChar c = r.BackColor == kRecvWhite       ? 'W'
                        : r.BackColor == kRecvCompeting ? 'C'
                        : r.BackColor == kRecvMealTime  ? 'G'
                        : r.BackColor == kRecvMarked    ? 'Y'
                                                        : '?';
        // Placed by received number and not by position, so the expected text keeps the order of
        // the specs even after the rows were sorted.
        out[r.Order - 1] = c;
    }
    return out;
}

// One word per row in list order, with a dash for no mark, so that an unmarked row still holds its
// place in the text.
QString marks(const T_RecvRows &rows)
{
    QStringList out;
    for (const T_RecvRow &r : rows)
        out << (r.AfterMeal.isEmpty() ? QStringLiteral("-") : r.AfterMeal);
    return out.join(' ');
}
} // namespace

class RecvRowsTests : public QObject {
    Q_OBJECT
private slots:
    // Runs before each data row, which also undoes the settings that afterMealMarks and the
    // day-first locale in rowCells leave behind.
    void init()
    {
        G_Language = "Japanese";
        S_LocaleFormat_Apply("yyyy/MM/dd", "/", ".");
        // The starts of zones 1 to 5; the fifth begins after midnight, so its readings can belong
        // to the day before.
        G_ZoneTime = {"06:00", "11:00", "16:00", "22:00", "01:00"};
        // Only the first three zones have an after-meal start; bedtime and late night have none.
        G_ZoneAfterTime = {"08:00", "13:00", "18:00"};
        G_TZ_TYPE = "0";
        // Together these two give the window in which a reading after a meal-time row is marked: 5
        // to 120 minutes, both ends included.
        G_MEALTIME_AFTER_1 = "1";
        G_MEALTIME_AFTER_2 = "4";
    }

    void judgementColours_data()
    {
        QTest::addColumn<T_RecvRows>("input");
        QTest::addColumn<QString>("expect");
        const QString d = "2024/01/05";
        const QString meal = L_C_COMMON_MEAL_TIME_1;
        // Ticked rows without a mark compete when they share the day they count for, the zone and
        // the side of the meal; then both are coloured, not just the later one.
        QTest::newRow("two before breakfast compete") << rows({{d, "07:00", "1"}, {d, "08:00", "1"}}) << "CC";
        QTest::newRow("before and after breakfast") << rows({{d, "07:00", "1"}, {d, "08:00", "1", kO}}) << "WW";
        // In zone 4 the after-meal mark does not separate two readings as it does at breakfast.
        QTest::newRow("bedtime, either mark") << rows({{d, "22:30", "4", kO}, {d, "23:00", "4"}}) << "CC";
        // An unticked row is no rival, so the ticked one stays white as well.
        QTest::newRow("one unticked") << rows({{d, "07:00", "1"}, {d, "08:00", "1", "", "", false}}) << "WW";
        QTest::newRow("other days do not compete") << rows({{d, "07:00", "1"}, {"2024/01/06", "07:00", "1"}}) << "WW";
        // plain, meter's before-meal, after-meal: judged A, C, B, so A and B are not neighbours
        QTest::newRow("before-meal mark sorts after") << rows({{d, "07:00", "1"}, {d, "07:30", "1", "", "", true, "", kO},
                                                               {d, "08:30", "1", kO}})
                                                      << "WWW";
        // The first and third rows share a slot, but the marked row between them keeps them from
        // being neighbours, so neither is coloured as competing.
        QTest::newRow("a marked row ends the run")
            << rows({{d, "07:00", "1"}, {d, "07:10", "1", "", L_C_COMMON_Control_1}, {d, "07:20", "1"}}) << "WYW";
        QTest::newRow("run of three, then another slot")
            << rows({{d, "07:00", "1"}, {d, "07:10", "1"}, {d, "07:20", "1"}, {d, "12:00", "2"}}) << "CCCW";
        // late night of the 5th, read on the 6th, against the late night of the 6th read on the 7th
        QTest::newRow("late night belongs to the day before")
            << rows({{"2024/01/06", "02:00", "5", "", "", true, d}, {"2024/01/06", "05:00", "5", "", "", true, d},
                     {"2024/01/07", "01:30", "5", "", "", true, "2024/01/06"}})
            << "CCW";
        // A label's colour needs no neighbour: one row alone already gets it.
        QTest::newRow("single meal-time row") << rows({{d, "12:00", "2", "", meal}}) << "G";
        QTest::newRow("single deleted reading") << rows({{d, "12:00", "2", "", L_C_COMMON_Delete_1}}) << "Y";
        QTest::newRow("unticked marked row keeps its colour")
            << rows({{d, "12:00", "2", "", "TEMPX", false}, {d, "12:30", "2", "", "", false}}) << "YW";
    }
    void judgementColours()
    {
        QFETCH(T_RecvRows, input);
        QFETCH(QString, expect);
        S_RecvGrid_Check(input, "QM-6342");
        QCOMPARE(colours(input), expect);
    }

    // After the judgement the rows are in time order and numbered; readings of the same minute
    // stand later-received first, except for the QM-5214.
    void timeOrderAndNumbers_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<QList<int>>("order");
        // Row 4 is the earliest and row 1 the latest for both models; only rows 2 and 3, both at
        // 12:00 on the 5th, change places.
        QTest::newRow("QM-6342") << "QM-6342" << QList<int>{4, 3, 2, 1};
        QTest::newRow("QM-5214") << "QM-5214" << QList<int>{4, 2, 3, 1};
    }
    void timeOrderAndNumbers()
    {
        QFETCH(QString, model);
        QFETCH(QList<int>, order);
        T_RecvRows r = rows({{"2024/01/06", "07:00", "1"}, {"2024/01/05", "12:00", "2"}, {"2024/01/05", "12:00", "2", kO},
                             {"2024/01/05", "07:00", "1", "", L_C_COMMON_MEAL_TIME_1}});
        S_RecvGrid_Check(r, model);
        QList<int> got, numbers;
        for (const T_RecvRow &row : r) {
            // Order keeps the received number through the sort, while No is given anew from 1 in
            // the sorted order.
            got << row.Order;
            numbers << row.No;
        }
        QCOMPARE(got, order);
        QCOMPARE(numbers, QList<int>({1, 2, 3, 4}));
        // the colours went with their rows
        QCOMPARE(colours(r), QStringLiteral("WWWG"));
    }

    // Rule A after a meal-time row at 12:00 and rule B at the after-meal start of a zone.
    void afterMealMarks_data()
    {
        QTest::addColumn<QString>("after1");
        QTest::addColumn<QString>("tzType");
        QTest::addColumn<T_RecvRows>("input");
        QTest::addColumn<QString>("expect");
        const QString d = "2024/01/05";
        const QString meal = L_C_COMMON_MEAL_TIME_1;
        // The mark the routine itself writes, kept apart from the circle a row may already carry.
        const QString a = G_AFTERMEAL_MARK_3;
        // The meal is at 12:00: 12:04 is 4 minutes after and too early, 12:05 and 14:00 are the
        // two ends and are marked, 14:01 is 121 minutes after and too late. The meal row and the
        // reading before it get nothing.
        QTest::newRow("window 5 to 120 minutes")
            << "1" << "0"
            << rows({{d, "11:30", "2"}, {d, "12:00", "2", "", meal}, {d, "12:04", "2"}, {d, "12:05", "2"}, {d, "13:00", "2"},
                     {d, "14:00", "2"}, {d, "14:01", "2"}})
            << QStringLiteral("- - - %1 %1 %1 -").arg(a);
        QTest::newRow("start 0: one minute after") << "0" << "0" << rows({{d, "12:00", "2", "", meal}, {d, "12:01", "2"}})
                                                   << QStringLiteral("- %1").arg(a);
        QTest::newRow("start 1: one minute after") << "1" << "0" << rows({{d, "12:00", "2", "", meal}, {d, "12:01", "2"}})
                                                   << "- -";
        // 12:30 lies far outside the window of the 07:00 meal and is marked only because counting
        // starts again at 12:00.
        QTest::newRow("a later meal replaces the first")
            << "1" << "0"
            << rows({{d, "07:00", "1", "", meal}, {d, "07:30", "1"}, {d, "12:00", "2", "", meal}, {d, "12:30", "2"}})
            << QStringLiteral("- %1 - %1").arg(a);
        // All of them lie in the window. The control result and the before-meal reading get no
        // mark, the circle already there is not overwritten, and the unticked row is marked all
        // the same.
        QTest::newRow("marked, before-meal and kept marks")
            << "1" << "0"
            << rows({{d, "12:00", "2", "", meal}, {d, "12:30", "2", "", L_C_COMMON_Control_1},
                     {d, "12:31", "2", "", "", true, "", kO}, {d, "12:32", "2", kO}, {d, "12:33", "2", "", "", false}})
            << QStringLiteral("- - - %1 %2").arg(kO, a);
        // No meal-time row here, so only rule B can act: 13:00 is marked at the very minute
        // lunch's after-meal time starts, and zones 4 and 5 have no such time.
        QTest::newRow("after-meal start of lunch")
            << "1" << "1" << rows({{d, "12:59", "2"}, {d, "13:00", "2"}, {d, "23:00", "4"}, {d, "02:00", "5", "", "", true, "2024/01/04"}})
            << QStringLiteral("- %1 - -").arg(a);
        QTest::newRow("no separate after-meal times") << "1" << "0" << rows({{d, "12:59", "2"}, {d, "13:00", "2"}}) << "- -";
    }
    void afterMealMarks()
    {
        QFETCH(QString, after1);
        QFETCH(QString, tzType);
        QFETCH(T_RecvRows, input);
        QFETCH(QString, expect);
        // Set after init, which has just put the defaults in place.
        G_MEALTIME_AFTER_1 = after1;
        G_TZ_TYPE = tzType;
        S_AfterMeal_Mark(input);
        QCOMPARE(marks(input), expect);
    }

    void statistics_data()
    {
        QTest::addColumn<QString>("unit");
        QTest::addColumn<T_RecvRows>("input");
        QTest::addColumn<QStringList>("expect"); // mean, median, max, min, count
        const QString d = "2024/01/05";
        // Only the glucose and the mark matter to the statistics; date, time and zone are fixed.
        auto r = [&](const QString &glucose, const QString &mark = QString()) {
            RowSpec s{d, "07:00", "1"};
            s.glucose = glucose;
            s.mark = mark;
            return s;
        };
        QTest::newRow("three") << "1" << rows({r("100"), r("140"), r("120")})
                               << QStringList{"120.00", "120.00", "140", "100", "3"};
        // With an even count the median is the mean of the middle two: (100 + 120) / 2 = 110.
        QTest::newRow("even count") << "1" << rows({r("120"), r("100")}) << QStringList{"110.00", "110.00", "120", "100", "2"};
        // The deleted reading has a value, 300, but its mark keeps it out of the maximum and the
        // count. The mean and median are padded to six characters.
        QTest::newRow("one among labels")
            << "1" << rows({r("", L_C_COMMON_MEAL_TIME_1), r("85"), r("300", L_C_COMMON_Delete_1)})
            << QStringList{" 85.00", " 85.00", "85", "85", "1"};
        QTest::newRow("mmol") << "0" << rows({r("  6.7"), r("  5.6")})
                              << QStringList{"  6.15", "  6.15", "  6.7", "  5.6", "2"};
        // With nothing counted the mean and median are blank, while the maximum and minimum show a
        // zero in the unit's own format.
        QTest::newRow("none counted, mg/dL") << "1" << rows({r("", L_C_COMMON_MEAL_TIME_1)})
                                             << QStringList{"", "", "0", "0", "0"};
        QTest::newRow("none counted, mmol") << "0" << rows({r("5.0", L_C_COMMON_Control_1)})
                                            << QStringList{"", "", "  0.0", "  0.0", "0"};
        // The sum is 865, over 5 gives 173; sorted, the values are 90, 95, 180, 200, 300, so 180
        // is the middle.
        QTest::newRow("median of five, unsorted") << "1" << rows({r("300"), r("90"), r("180"), r("95"), r("200")})
                                                  << QStringList{"173.00", "180.00", "300", "90", "5"};
    }
    void statistics()
    {
        QFETCH(QString, unit);
        QFETCH(T_RecvRows, input);
        QFETCH(QStringList, expect);
        T_RecvStats s;
        for (const T_RecvRow &row : input)
            S_RecvStats_Add(s, row);
        // The unit comes in only here, when the totals become texts; adding rows does not need it.
        const T_RecvLabels l = F_RecvLabels_Get(s, unit);
        QCOMPARE(QStringList({l.Ave, l.Center, l.Max, l.Min, l.Count}), expect);
        // the median list holds the counted values in the order counted
        QCOMPARE(int(s.Center.size()), int(s.Count));
    }

    void medianList()
    {
        QStringList list;
        // An empty list has no median and throws, so a caller must check that something was
        // counted first.
        QVERIFY_THROWS_EXCEPTION(std::domain_error, F_CenterValue_Get(list));
        S_CenterValue_Add(list, "140", 1);
        QCOMPARE(F_CenterValue_Get(list), 140.0f);
        S_CenterValue_Add(list, "95", 2);
        S_CenterValue_Add(list, "1000", 3); // numbers, not texts: 95 < 140 < 1000
        QCOMPARE(list, QStringList({"140", "95", "1000"}));
        // The list keeps the order of adding, with 95 in its middle place; 140 comes out because
        // the median goes by value.
        QCOMPARE(F_CenterValue_Get(list), 140.0f);
    }

    void rowCells()
    {
        T_RecvRow r = rows({{"2024/01/05", "07:00", "3", kO}}).first();
        // Column 14 is the tick: the text 2 clears Save, and is what an unticked row reads back.
        r.setText(14, "2");
        QCOMPARE(r.text(14), QStringLiteral("2"));
        QVERIFY(!r.Save);
        // Each column goes into a fresh row, so its text must survive the round trip without help
        // from the other columns.
        for (int c = 0; c < kRecvColumns; ++c) {
            T_RecvRow copy;
            copy.setText(c, r.text(c));
            QCOMPARE(copy.text(c), r.text(c));
        }
        // display dates of a day-first locale
        S_LocaleFormat_Apply("dd.MM.yyyy", ".", ",");
        // The date pattern is a separate global that this test sets besides the locale.
        L_S_DATE_FORMAT_IMPUTMAN_01 = "dd.mm.yyyy";
        QCOMPARE(F_DispDate_Get("05.01.2024"), QDate(2024, 1, 5));
        QCOMPARE(F_DispDate_Text(QDate(2024, 1, 5)), QStringLiteral("05.01.2024"));
        // Put back here, since init does not assign it itself.
        L_S_DATE_FORMAT_IMPUTMAN_01 = "yyyy/mm/dd";
        // 2024 is a leap year, but February still ends on the 29th, so the result is an invalid
        // date.
        QVERIFY(!F_DispDate_Get("2024/02/30").isValid());
    }
};
KELVANE_TEST(RecvRowsTests);

#include "recv_tests.moc"
