/*
 * Checks how the work table WA_SELECT_PATIENT_LOCAL is filled from patients, limits, viewing days
 * and measurements, and how its marks and statistics come out. The tests store rows through
 * RecordsDb, set the G_ globals for filter, limits and warning period, call the function under
 * test and read the table back with ids(), results() or workTableDump(). Those globals have to be
 * set before the call, because S_PatientList_Build and F_PatientList_Rebuild do not take them as
 * arguments. S_PatientList_Build makes the rows with limits and days, S_SelectPatient_Keikoku_Calc
 * fills the marks and statistics of one row, and F_PatientList_Rebuild yields both for the whole
 * list.
 */
#include "common/recordsfixture.h"
#include "records/config.h"
#include "records/dbquery.h"
#include "records/lastday.h"
#include "records/patient.h"
#include "records/worktable.h"
#include "settings/master.h"
#include "frame/progress.h"
#include "platform/forms.h"
#include "uitexts/uitexts_gen.h"

namespace {

// Records the progress calls as texts in the order they arrive, so a test can compare the whole
// sequence, including that the window is unloaded last.
struct ProgressLog : T_ProgressSink {
    QStringList calls;
    void Show(const QString &taskText) override { calls << "show " + taskText; }
    void S_Max_Set(int maximum) override { calls << QString("range %1").arg(maximum); }
    void S_Step_Set(int value) override { calls << QString("value %1").arg(value); }
    void Unload() override { calls << "unload"; }
};

// The listed patient IDs in text order: "123" comes before "1299" because the third character
// decides. Expected lists have to be written in this order.
QStringList ids()
{
    QSqlQuery q(G_Db);
    q.exec("SELECT PATIENT_ID FROM WA_SELECT_PATIENT_LOCAL ORDER BY PATIENT_ID");
    QStringList out;
    while (q.next())
        out << q.value(0).toString();
    return out;
}

// Returns the calculated columns in a fixed order: marks, low count, high count, highest, lowest,
// mean. The expected lists and the positions used with mid() and value() depend on it. A NULL
// column reads as "<null>".
QStringList results(const QString &id)
{
    return RecordsDb::row("SELECT KEIKOKU_MOJI, ABNOMAL_CNT_L, ABNOMAL_CNT_H, GLUCOSE_HI, GLUCOSE_LOW, GLUCOSE_AVE "
                          "FROM WA_SELECT_PATIENT_LOCAL WHERE PATIENT_ID = ?",
                          {id});
}

// Every row of the work table, each value with its stored type.
QStringList workTableDump()
{
    QSqlQuery q(G_Db);
    // SQLite's quote() puts texts in quotes, leaves numbers bare and spells out NULL, so the
    // number 100 and the text '100' give different dumps. Reading the plain values would hide such
    // a difference.
    q.exec("SELECT quote(PATIENT_ID), quote(PATIENT_NM), quote(LAST_DOCTOR_DATE), quote(LAST_MEAS_DATE), "
           "quote(KEIKOKU_MOJI), quote(ABNOMAL_CNT_L), quote(ABNOMAL_CNT_H), quote(GLUCOSE_HI), quote(GLUCOSE_LOW), "
           "quote(GLUCOSE_AVE), quote(NORMAL_MAX1), quote(NORMAL_MAX2), quote(NORMAL_MIN1), quote(NORMAL_MIN2) "
           "FROM WA_SELECT_PATIENT_LOCAL ORDER BY PATIENT_ID");
    QStringList out;
    while (q.next()) {
        QStringList row;
        // The bound has to equal the number of columns selected above; a column added there
        // without raising it would drop out of the comparison unnoticed.
        for (int c = 0; c < 14; ++c)
            row << q.value(c).toString();
        out << row.join('|');
    }
    return out;
}

// Stored form of the day that lies offset days from 2024/03/31: day(0) is "20240331", day(-6) is
// "20240325" and day(-28) is "20240303".
QString day(int offset) { return QDate(2024, 3, 31).addDays(offset).toString("yyyyMMdd"); }

using Slots = std::array<std::optional<int>, 8>;
using DayList = QList<QPair<int, Slots>>; // days before the last one, with their values

} // namespace

// Qt Test runs init and cleanup around each test and each data row, so each one opens the database
// anew and stores its own patients. A slot ending in _data supplies the rows for the slot of the
// same name.
class WorkTableTests : public QObject
{
    Q_OBJECT
    RecordsDb db;

private slots:
    void init()
    {
        QVERIFY(db.open());
        // The expected mark texts below contain these two signs: the star for repeated lows, the
        // triangle for a patient not viewed within the warning period.
        G_MarkLowGlu = "★";
        G_MarkNoView = "▲";
    }
    void cleanup() { db.close(); }

    // Each row gives the filter mode, four switches and four values, the last two lists in the
    // same order. A value whose switch is 0 has no effect on the result.
    void filter_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QList<int>>("switches"); // id, kana, sex, diabetes type
        QTest::addColumn<QStringList>("values");  // id prefix, kana prefix, sex, diabetes type
        QTest::addColumn<QStringList>("listed");
        const QStringList all = {"012", "12", "123", "1299", "1X3", "O'Neil"};
        // Mode "0" overrides the switches: these values would narrow the list if the filter were
        // on, yet all six patients stay.
        QTest::newRow("filter off, every switch on") << "0" << QList<int>{1, 1, 1, 1} << QStringList{"12", "ア", "0", "0"} << all;
        QTest::newRow("filter on, every switch off") << "1" << QList<int>{0, 0, 0, 0} << QStringList{"12", "ア", "0", "0"} << all;
        QTest::newRow("empty ID prefix") << "1" << QList<int>{1, 0, 0, 0} << QStringList{"", "", "0", "0"} << all;
        // The prefix is anchored at the start, so "012" is not listed although it contains "12".
        QTest::newRow("ID prefix") << "1" << QList<int>{1, 0, 0, 0} << QStringList{"12", "", "0", "0"}
                                   << QStringList{"12", "123", "1299"};
        QTest::newRow("ID prefix with quote") << "1" << QList<int>{1, 0, 0, 0} << QStringList{"O'", "", "0", "0"}
                                              << QStringList{"O'Neil"};
        // The question mark stands for one character: "123" and "1X3" fit, while "1299" fails at
        // its third character and "12" is too short.
        QTest::newRow("ID pattern character") << "1" << QList<int>{1, 0, 0, 0} << QStringList{"1?3", "", "0", "0"}
                                              << QStringList{"123", "1X3"};
        // The hash mark stands for one digit. Matching stays a prefix match, so "1299" fits after
        // its second character, and "1X3" drops out.
        QTest::newRow("ID digit mark") << "1" << QList<int>{1, 0, 0, 0} << QStringList{"1#", "", "0", "0"}
                                       << QStringList{"12", "123", "1299"};
        QTest::newRow("ID character list, either case") << "1" << QList<int>{1, 0, 0, 0} << QStringList{"1[x2]3", "", "0", "0"}
                                                         << QStringList{"123", "1X3"};
        // The exclamation mark negates the list, so only an ID with something other than a digit
        // in second place remains.
        QTest::newRow("ID excluded characters") << "1" << QList<int>{1, 0, 0, 0} << QStringList{"1[!0-9]", "", "0", "0"}
                                                << QStringList{"1X3"};
        QTest::newRow("ID letters in either case") << "1" << QList<int>{1, 0, 0, 0} << QStringList{"o'n", "", "0", "0"}
                                                   << QStringList{"O'Neil"};
        // Without the closing bracket the list is no pattern: the bracket is compared as a
        // character, and no ID contains one.
        QTest::newRow("ID unclosed list is literal") << "1" << QList<int>{1, 0, 0, 0} << QStringList{"1[2", "", "0", "0"}
                                                     << QStringList{};
        // The percent sign is a wildcard in SQL LIKE. Were it passed through as one, every ID
        // starting with 1 would be listed instead of none.
        QTest::newRow("ID percent is literal") << "1" << QList<int>{1, 0, 0, 0} << QStringList{"1%", "", "0", "0"}
                                               << QStringList{};
        // "012" has the kana "ア" only, which is shorter than the prefix, so it is left out.
        QTest::newRow("kana prefix") << "1" << QList<int>{0, 1, 0, 0} << QStringList{"", "アイ", "0", "0"}
                                     << QStringList{"12", "O'Neil"};
        // The filter's number differs from the stored one: filter "0" finds patients stored with
        // sex "1", and filter "1" finds those stored with "2".
        QTest::newRow("male") << "1" << QList<int>{0, 0, 1, 0} << QStringList{"", "", "0", "0"}
                              << QStringList{"012", "12", "1X3"};
        QTest::newRow("female") << "1" << QList<int>{0, 0, 1, 0} << QStringList{"", "", "1", "0"}
                                << QStringList{"123", "1299", "O'Neil"};
        // A filter number other than "0" selects the same patients as "1".
        QTest::newRow("female by other number") << "1" << QList<int>{0, 0, 1, 0} << QStringList{"", "", "5", "0"}
                                                << QStringList{"123", "1299", "O'Neil"};
        // Here too the numbers are shifted: filter "1" finds the stored type "2".
        QTest::newRow("type 2") << "1" << QList<int>{0, 0, 0, 1} << QStringList{"", "", "0", "1"}
                                << QStringList{"123"};
        // Filter "2" collects what is neither stored "1" nor stored "2": the patients with "3" and
        // the one with "0".
        QTest::newRow("other type") << "1" << QList<int>{0, 0, 0, 1} << QStringList{"", "", "0", "2"}
                                    << QStringList{"1299", "1X3", "O'Neil"};
        // Conditions are joined with AND: the prefix leaves "12", "123" and "1299", then the sex
        // condition removes "12".
        QTest::newRow("two conditions") << "1" << QList<int>{1, 0, 1, 0} << QStringList{"12", "", "1", "0"}
                                        << QStringList{"123", "1299"};
    }
    void filter()
    {
        QFETCH(QString, mode);
        QFETCH(QList<int>, switches);
        QFETCH(QStringList, values);
        // The last two arguments are the stored sex and diabetes type, which the expected lists
        // above are derived from. The kana of "1299" is empty, so no kana prefix other than the
        // empty one can find it.
        QVERIFY(RecordsDb::patient("12", "a", "アイウ", "1", "1"));
        QVERIFY(RecordsDb::patient("123", "b", "イ", "2", "2"));
        QVERIFY(RecordsDb::patient("1299", "c", "", "2", "3"));
        QVERIFY(RecordsDb::patient("012", "d", "ア", "1", "1"));
        QVERIFY(RecordsDb::patient("1X3", "e", "ウ", "1", "0"));
        QVERIFY(RecordsDb::patient("O'Neil", "f", "アイ", "2", "3"));
        G_CONDITION_MODE1 = mode;
        G_CONDITION_C_ID1 = short(switches[0]);
        G_CONDITION_C_KANA1 = short(switches[1]);
        G_CONDITION_C_SEX1 = short(switches[2]);
        G_CONDITION_C_DTYPE1 = short(switches[3]);
        G_CONDITION_ID1 = values[0];
        G_CONDITION_KANA1 = values[1];
        G_CONDITION_SEX1 = values[2];
        G_CONDITION_DTYPE1 = values[3];
        S_PatientList_Build();
        QTEST(ids(), "listed");
    }

    void buildFillsLimitsAndDays()
    {
        for (const char *id : {"A", "B", "C", "D"})
            QVERIFY(RecordsDb::patient(id));
        QVERIFY(RecordsDb::exec("INSERT INTO INF_CONFIG (PATIENT_ID, NORMAL_MAX1, NORMAL_MIN1, NORMAL_MAX2, NORMAL_MIN2) "
                                "VALUES ('A', '180', '60', '200', '50')"));
        QVERIFY(RecordsDb::exec("INSERT INTO INF_ETSURANLOG VALUES ('A', '20240301'), ('C', '20240220')"));
        // Three kinds of measurement rows: with a value, with a memo only, and with content in the
        // last argument only. The first two count for the last measurement day, the third does
        // not.
        QVERIFY(RecordsDb::meas("A", "20240310", {120}));
        QVERIFY(RecordsDb::meas("A", "20240312", {}, "memo later"));
        QVERIFY(RecordsDb::meas("A", "20240313", {}, QVariant(), {"4u"}));
        QVERIFY(RecordsDb::meas("C", "20240315", {}, QVariant(), {"4u"}));
        QVERIFY(RecordsDb::meas("D", "20240316", {}, QVariant(), {"4u"}));
        S_PatientList_Build();
        const QString sql = "SELECT NORMAL_MAX1, NORMAL_MIN1, NORMAL_MAX2, NORMAL_MIN2, LAST_DOCTOR_DATE, LAST_MEAS_DATE, "
                            "KEIKOKU_MOJI FROM WA_SELECT_PATIENT_LOCAL WHERE PATIENT_ID = ?";
        // The memo of 12 March is the last day, later than the value of the 10th; the row of the
        // 13th is passed over. The warning text stays NULL because the build does not calculate
        // it.
        QCOMPARE(RecordsDb::row(sql, {"A"}), QStringList({"180", "60", "200", "50", "20240301", "20240312", "<null>"}));
        QCOMPARE(RecordsDb::row(sql, {"B"}), QStringList({"<null>", "<null>", "<null>", "<null>", "<null>", "<null>", "<null>"}));
        // C has no row that counts, so its viewing day is also entered as its last measurement
        // day. D has no viewing day either, and both columns stay NULL.
        QCOMPARE(RecordsDb::row(sql, {"C"}).mid(4, 2), QStringList({"20240220", "20240220"}));
        QCOMPARE(RecordsDb::row(sql, {"D"}).mid(4, 2), QStringList({"<null>", "<null>"}));
    }

    // Marks and statistics of one patient; the last measurement day is 2024/03/31.
    void warnings_data()
    {
        QTest::addColumn<short>("period");
        QTest::addColumn<QString>("viewed"); // stored day, empty: never viewed
        QTest::addColumn<DayList>("days");
        QTest::addColumn<QStringList>("expected");
        using Days = DayList;
        // One low in the third slot; the slots not listed stay empty. Two such days give 720 / 6 =
        // 120 as mean.
        const Slots low3 = {150, 150, 60};
        // The star needs two lows in the same slot within seven days counting the last one:
        // offsets 0 to -6.
        QTest::newRow("two lows in one slot within the week") << short(7) << day(0)
            << Days{{0, low3}, {-6, low3}} << QStringList{"★", "2", "0", "150", "60", "120"};
        // The star's window stays at seven days when the period is longer: the low at offset -7 is
        // still counted among the 2 lows, but gives no star.
        QTest::newRow("second low a week before") << short(14) << day(0)
            << Days{{0, low3}, {-7, low3}} << QStringList{"", "2", "0", "150", "60", "120"};
        QTest::newRow("lows in two slots") << short(7) << day(0)
            << Days{{0, Slots{60, 60}}} << QStringList{"", "2", "0", "60", "60", "60"};
        // Limits are inclusive. In the first pair (301 and 70), 70 and 69 are low, 301 is high and
        // 300 is not. The seventh and eighth slots use the second pair (250 and 60), so 251 is
        // high and 50 low. Mean: 1041 / 6 = 173.5.
        QTest::newRow("limits count, pair 2 for bedtime") << short(7) << day(0)
            << Days{{0, Slots{70, 301, 69, 300, std::nullopt, std::nullopt, 251, 50}}}
            << QStringList{"", "3", "2", "301", "50", "173.5"};
        // The triangle appears once the distance between viewing day and last measurement day
        // reaches the period: 7 days do, the 6 days of the next row do not.
        QTest::newRow("viewed a whole period ago") << short(7) << day(-7)
            << Days{{0, Slots{100}}} << QStringList{"▲", "0", "0", "100", "100", "100"};
        QTest::newRow("viewed less than a period ago") << short(7) << day(-6)
            << Days{{0, Slots{100}}} << QStringList{"", "0", "0", "100", "100", "100"};
        QTest::newRow("never viewed") << short(14) << ""
            << Days{{0, Slots{100}}} << QStringList{"▲", "0", "0", "100", "100", "100"};
        QTest::newRow("both marks") << short(7) << ""
            << Days{{0, low3}, {-1, low3}} << QStringList{"★▲", "2", "0", "150", "60", "120"};
        // 302 / 3 = 100.67 is rounded to one decimal; a whole mean, as in the next row, is written
        // without a decimal part.
        QTest::newRow("mean rounded") << short(7) << day(0)
            << Days{{0, Slots{100, 101, 101}}} << QStringList{"", "0", "0", "101", "100", "100.7"};
        QTest::newRow("whole mean") << short(7) << day(0)
            << Days{{0, Slots{98}}, {-1, Slots{98}}} << QStringList{"", "0", "0", "98", "98", "98"};
        // A period of 7 days covers offsets 0 to -6, so the 500 at -7 enters neither the high
        // count, the highest value nor the mean.
        QTest::newRow("outside the period") << short(7) << day(0)
            << Days{{0, Slots{100}}, {-7, Slots{500}}} << QStringList{"", "0", "0", "100", "100", "100"};
        // With 21 days the offset -20 is the last one inside: (100 + 350) / 2 = 225, and the 500
        // at -21 is ignored.
        QTest::newRow("three weeks") << short(21) << day(0)
            << Days{{0, Slots{100}}, {-20, Slots{350}}, {-21, Slots{500}}}
            << QStringList{"", "0", "1", "350", "100", "225"};
        // A zero counts as a low and as the lowest value, but is left out of the number the sum is
        // divided by: 100 / 1, not 100 / 2.
        QTest::newRow("zero is no divisor") << short(7) << day(0)
            << Days{{0, Slots{0, 100}}} << QStringList{"", "1", "0", "100", "0", "100"};
    }
    void warnings()
    {
        QFETCH(short, period);
        QFETCH(QString, viewed);
        QFETCH(DayList, days);
        // The calculation updates an existing row, so the row has to be there first; the other
        // columns can stay empty because days and limits are passed as arguments.
        QVERIFY(RecordsDb::exec("INSERT INTO WA_SELECT_PATIENT_LOCAL (PATIENT_ID) VALUES ('P1')"));
        for (const auto &d : days)
            QVERIFY(RecordsDb::meas("P1", day(d.first), d.second));
        // The limits go in as high and low of the first pair, then high and low of the second.
        // Swapping them would shift the counts without an error.
        S_SelectPatient_Keikoku_Calc("P1", "2024/03/31", F_StoredDay_Mask(viewed), period, 301, 70, 250, 60,
                                     "WA_SELECT_PATIENT_LOCAL");
        QTEST(results("P1"), "expected");
    }

    void nothingWrittenWithoutValues()
    {
        // Values put in beforehand show whether the row is touched: an update with empty results
        // would replace "kept" and 123.
        QVERIFY(RecordsDb::exec("INSERT INTO WA_SELECT_PATIENT_LOCAL (PATIENT_ID, KEIKOKU_MOJI, GLUCOSE_HI) "
                                "VALUES ('P1', 'kept', 123)"));
        QVERIFY(RecordsDb::meas("P1", day(0), {}, "memo only"));
        S_SelectPatient_Keikoku_Calc("P1", "2024/03/31", "", 7, 301, 70, 301, 70, "WA_SELECT_PATIENT_LOCAL");
        // An empty last measurement day leaves the row untouched as well.
        S_SelectPatient_Keikoku_Calc("P1", "", "", 7, 301, 70, 301, 70, "WA_SELECT_PATIENT_LOCAL");
        QCOMPARE(results("P1").mid(0, 4), QStringList({"kept", "<null>", "<null>", "123"}));
        // A table name other than the work table's ends in DbFailure, even though this patient has
        // no values to write.
        QVERIFY_THROWS_EXCEPTION(DbFailure, S_SelectPatient_Keikoku_Calc("P1", "2024/03/31", "", 7, 301, 70, 301, 70,
                                                                         "INF_PATIENT"));
    }

    void meanIsWrittenWithPointInEveryLocale()
    {
        // With a comma as decimal sign, a mean formatted for display would be stored as "55,5".
        // The column has to hold "55.5", from (55 + 56) / 2, and the date argument uses the
        // separator set here.
        S_LocaleFormat_Apply("dd.MM.yyyy", ".", ",");
        G_UNIT_FLG = "0";
        QVERIFY(RecordsDb::exec("INSERT INTO WA_SELECT_PATIENT_LOCAL (PATIENT_ID) VALUES ('P1')"));
        QVERIFY(RecordsDb::meas("P1", day(0), {55, 56}));
        S_SelectPatient_Keikoku_Calc("P1", "2024.03.31", "", 7, 168, 38, 168, 38, "WA_SELECT_PATIENT_LOCAL");
        QCOMPARE(results("P1"), QStringList({"▲", "0", "0", "56", "55", "55.5"}));
    }

    // The whole rebuild: clinic limits where the patient has none, the warning period in weeks.
    void rebuild()
    {
        QVERIFY(RecordsDb::patient("OWN"));
        QVERIFY(RecordsDb::patient("CLINIC"));
        QVERIFY(RecordsDb::patient("EMPTY"));
        // EMPTY has a limits row with empty texts, which has to be treated like having no row at
        // all: the clinic limits apply.
        QVERIFY(RecordsDb::exec("INSERT INTO INF_CONFIG (PATIENT_ID, NORMAL_MAX1, NORMAL_MIN1, NORMAL_MAX2, NORMAL_MIN2) "
                                "VALUES ('OWN', '150', '90', '150', '90'), ('EMPTY', '', '', '', '')"));
        for (const char *id : {"OWN", "CLINIC", "EMPTY"}) {
            QVERIFY(RecordsDb::meas(id, day(0), {80, 160}));
            // Offset -20 is inside only if the period of "3" is taken as 21 days; read as 3 days,
            // the highest value would be 160.
            QVERIFY(RecordsDb::meas(id, day(-20), {400}));
        }
        QVERIFY(RecordsDb::exec("INSERT INTO INF_ETSURANLOG VALUES ('OWN', ?)", {day(0)}));
        G_KEIKOKU_KIKAN = "3";
        ProgressLog log;
        QVERIFY(F_PatientList_Rebuild(&log));
        // With its own limits of 150 and 90, 80 is low and 160 and 400 are high. Under the clinic
        // limits only 400 stands out. The mean is 640 / 3 = 213.3 for all three patients.
        QCOMPARE(results("OWN"), QStringList({"", "1", "2", "400", "80", "213.3"}));
        QCOMPARE(results("CLINIC"), QStringList({"▲", "0", "1", "400", "80", "213.3"}));
        QCOMPARE(results("EMPTY"), QStringList({"▲", "0", "1", "400", "80", "213.3"}));
        // The range is the number of patients, and the value starts at 0 and reaches the maximum
        // before the window is unloaded.
        QCOMPARE(log.calls, QStringList({"show " + L_F_PROGRESS_BAR_FRM_CAPTION_1, "range 3", "value 0", "value 1",
                                         "value 2", "value 3", "unload"}));
        QVERIFY(MsgBoxScript::shown().isEmpty());
    }


    // The rebuild reads the days and periods of all patients at once; every row must come out as
    // the one-patient look-up and calculation make it, odd stored texts and chunk borders included.
    void rebuildMatchesThePerPatientCalculation()
    {
        // Four weeks make a period of 28 days, offsets 0 to -27; the offsets chosen below lie on
        // both sides of that border.
        G_KEIKOKU_KIKAN = "4";
        G_NORMAL_MAX1 = "180";
        G_NORMAL_MIN1 = "70";
        G_NORMAL_MAX2 = "200";
        G_NORMAL_MIN2 = "80";
        // Takes the cells as variants, so that texts and fractions can be stored in the value
        // columns too. Slots without a cell are bound as NULL.
        const auto add = [](const QString &id, const QString &measDay, const QVariantList &cells, const QVariant &memo) {
            QVariantList v{id, measDay};
            for (int k = 0; k < 8; ++k)
                v << (k < cells.size() ? cells[k] : QVariant(QMetaType(QMetaType::Int)));
            v << memo;
            return RecordsDb::exec("INSERT INTO DATA_MEAS (PATIENT_ID, MEAS_DAY, GLUCOSE_01, GLUCOSE_02, GLUCOSE_03, "
                                   "GLUCOSE_04, GLUCOSE_05, GLUCOSE_06, GLUCOSE_07, GLUCOSE_08, MEMO_01) "
                                   "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                                   v);
        };
        const QVariant none;
        QVERIFY(G_Db.transaction()); // one write of the fixture
        for (const char *id : {"P1", "P10", "ODDDAY", "WEEKODD", "TEXTVAL", "MEMOONLY", "NOVALUES", "NODATA", "ZEROS",
                               "NEGATIVE", "ATLIMIT"})
            QVERIFY(RecordsDb::patient(id));
        // "P1" is a prefix of "P10": neither may see the other's rows.
        QVERIFY(add("P1", day(0), {60, 65}, none));
        QVERIFY(add("P1", day(-28), {400}, none)); // just before the period
        QVERIFY(add("P10", day(-3), {300, 50, 55}, none));
        QVERIFY(add("P10", day(-40), {20}, none));
        // The newest day text is no date: the list keeps it and computes nothing.
        QVERIFY(add("ODDDAY", day(0), {100}, none));
        // As text this sorts after "20240331", because "x" comes after "1", and so it becomes the
        // last day.
        QVERIFY(add("ODDDAY", "2024033x", {100}, none));
        // A day text inside the period that is no date counts, but not for the week's low slots.
        QVERIFY(add("WEEKODD", day(0), {60}, none));
        // As text this lies between "20240329" and "20240330", so a comparison of day texts places
        // it inside the period.
        QVERIFY(add("WEEKODD", "2024032a", {60}, none));
        QVERIFY(add("WEEKODD", day(-10), {60, 250}, none));
        // Texts and fractions in the value columns.
        QVERIFY(add("TEXTVAL", day(0), {"abc", "120", "", 99.5, 100.5, " 77 "}, none));
        // A memo alone makes the last day; the values come from the days before it.
        QVERIFY(add("MEMOONLY", day(0), {}, "memo"));
        QVERIFY(add("MEMOONLY", day(-2), {150, 65}, none));
        // Rows without values or memo do not count; the viewing day stands in for the last day.
        QVERIFY(add("NOVALUES", day(0), {}, none));
        QVERIFY(add("NOVALUES", day(-5), {}, none));
        QVERIFY(RecordsDb::exec("INSERT INTO INF_ETSURANLOG VALUES ('NOVALUES', ?)", {day(-1)}));
        QVERIFY(add("ZEROS", day(0), {0, 0}, none));
        // Negative values: the running highest and lowest restart at -1.
        QVERIFY(add("NEGATIVE", day(0), {-1, 50, -5}, none));
        QVERIFY(add("NEGATIVE", day(-3), {0, 120, -1}, none));
        // Values at the limits count as low and high; two lows in one slot within the week.
        QVERIFY(add("ATLIMIT", day(0), {70, 180, none, none, none, none, 80, 200}, none));
        QVERIFY(add("ATLIMIT", day(-6), {70, 181, none, none, none, none, 81, 199}, none));
        QVERIFY(add("ATLIMIT", day(-7), {none, none, none, none, none, none, 80}, none));
        // Own limits are replaced one by one: P10 keeps 250 and 60 for the first pair and takes
        // the clinic's 200 and 80 for the second.
        QVERIFY(RecordsDb::exec("INSERT INTO INF_CONFIG (PATIENT_ID, NORMAL_MAX1, NORMAL_MIN1, NORMAL_MAX2, NORMAL_MIN2) "
                                "VALUES ('P10', '250', '60', '', '')"));
        // Enough further patients to cross the borders of the rebuild's chunks.
        for (int i = 0; i < 450; ++i) {
            const QString id = QString("G%1").arg(i, 3, 10, QChar('0'));
            QVERIFY(RecordsDb::patient(id));
            // Each patient gets 0 to 4 days, one week apart. For i = 8 there are three, at offsets
            // -1, -8 and -15, and the first has the values 111, 68 and 292. Every fifth patient
            // has none.
            for (int d = 0; d < i % 5; ++d)
                QVERIFY(add(id, day(-(i % 7) - d * 7), {55 + (i * 7 + d * 13) % 260, 60 + i % 30, none, 300 - i % 90}, none));
            // Every fourth patient has a viewing day, up to 48 days back, so some get the triangle
            // and others do not. For those without measurements, such as i = 20, it also becomes
            // the last day.
            if (i % 4 == 0)
                QVERIFY(RecordsDb::exec("INSERT INTO INF_ETSURANLOG VALUES (?, ?)", {id, day(-(i % 50))}));
        }
        QVERIFY(G_Db.commit());

        QVERIFY(F_PatientList_Rebuild());
        // The rebuild's result has to be saved before the update below clears the calculated
        // columns; 11 named patients and 450 generated ones make 461 rows.
        const QStringList listed = workTableDump();
        QCOMPARE(listed.size(), 461);

        // Clears what the second pass works out again. Names, limits and viewing days stay, since
        // that pass reads the last two from the table.
        QVERIFY(RecordsDb::exec("UPDATE WA_SELECT_PATIENT_LOCAL SET LAST_MEAS_DATE = NULL, KEIKOKU_MOJI = NULL, "
                                "ABNOMAL_CNT_L = NULL, ABNOMAL_CNT_H = NULL, GLUCOSE_HI = NULL, GLUCOSE_LOW = NULL, "
                                "GLUCOSE_AVE = NULL"));
        for (const QString &id : ids()) {
            const QString last = F_LastMeasDayQuery_Get(id);
            // A null result means that no measurement day counts. The column then stays NULL,
            // which the next update needs to put the viewing day in.
            if (!last.isNull())
                QVERIFY(RecordsDb::exec("UPDATE WA_SELECT_PATIENT_LOCAL SET LAST_MEAS_DATE = ? WHERE PATIENT_ID = ?",
                                        {last, id}));
        }
        QVERIFY(RecordsDb::exec("UPDATE WA_SELECT_PATIENT_LOCAL SET LAST_MEAS_DATE = LAST_DOCTOR_DATE "
                                "WHERE LAST_MEAS_DATE IS NULL AND LAST_DOCTOR_DATE IS NOT NULL"));
        const auto limit = [](const QString &own, const QString &clinic) { return short((own.isEmpty() ? clinic : own).toInt()); };
        for (const QString &id : ids()) {
            // NULL is turned into an empty text here, because limit() recognises a missing own
            // limit by that, and a missing day has to reach the calculation as empty.
            const QStringList r = RecordsDb::row("SELECT LAST_MEAS_DATE, LAST_DOCTOR_DATE, NORMAL_MAX1, NORMAL_MIN1, "
                                                 "NORMAL_MAX2, NORMAL_MIN2 FROM WA_SELECT_PATIENT_LOCAL WHERE PATIENT_ID = ?",
                                                 {id})
                                     .replaceInStrings("<null>", "");
            S_SelectPatient_Keikoku_Calc(id, F_StoredDay_Mask(r[0]), F_StoredDay_Mask(r[1]), F_KeikokuDays_Get(),
                                         limit(r[2], G_NORMAL_MAX1), limit(r[3], G_NORMAL_MIN1),
                                         limit(r[4], G_NORMAL_MAX2), limit(r[5], G_NORMAL_MIN2), "WA_SELECT_PATIENT_LOCAL");
        }
        QCOMPARE(listed, workTableDump());
        // The fixture reaches the cases it is made for.
        QCOMPARE(results("ODDDAY"), QStringList({"<null>", "<null>", "<null>", "<null>", "<null>", "<null>"}));
        QCOMPARE(RecordsDb::row("SELECT LAST_MEAS_DATE FROM WA_SELECT_PATIENT_LOCAL WHERE PATIENT_ID = 'ODDDAY'"),
                 QStringList({"2024033x"}));
        // 65 shows that neither the 400 at offset -28 nor the 300 of P10 has slipped into P1.
        QCOMPARE(results("P1").value(3), QString("65"));
        QCOMPARE(results("P10").value(3), QString("300"));
        QCOMPARE(results("MEMOONLY").value(3), QString("150"));
        QCOMPARE(results("NOVALUES"), QStringList({"<null>", "<null>", "<null>", "<null>", "<null>", "<null>"}));
        QVERIFY(results("TEXTVAL").value(3) != "<null>");
        QCOMPARE(results("NEGATIVE").mid(3, 2), QStringList({"120", "-5"}));
        // Lows: 70 twice, 80 twice. Highs: 180, 181 and 200; 199 is below the second pair's limit.
        // The mean is 1141 / 9 = 126.8. The star comes from the two 70s in the first slot at
        // offsets 0 and -6.
        QCOMPARE(results("ATLIMIT"), QStringList({"★▲", "4", "3", "200", "70", "126.8"}));
    }

    void emptyListShowsNoProgress()
    {
        ProgressLog log;
        QVERIFY(F_PatientList_Rebuild(&log));
        // Unload is called even though the window was not shown, so a sink has to accept it
        // without a Show before.
        QCOMPARE(log.calls, QStringList({"unload"}));
        QCOMPARE(RecordsDb::count("WA_SELECT_PATIENT_LOCAL"), 0);
    }

    // A failed rebuild rolls back to the list as it was and leaves no progress window behind.
    void failedRebuildKeepsThePreviousList_data()
    {
        QTest::addColumn<QString>("breakage");
        QTest::newRow("database error") << "trigger";
        QTest::newRow("warning period no number") << "period";
    }
    void failedRebuildKeepsThePreviousList()
    {
        QFETCH(QString, breakage);
        QVERIFY(RecordsDb::patient("P1"));
        QVERIFY(RecordsDb::meas("P1", day(0), {100}));
        QVERIFY(F_PatientList_Rebuild());
        // Added after the successful rebuild, so P2 would appear in the list if any part of the
        // failed one were kept.
        QVERIFY(RecordsDb::patient("P2"));
        if (breakage == "trigger")
            QVERIFY(RecordsDb::exec("CREATE TRIGGER no_marks BEFORE UPDATE OF KEIKOKU_MOJI ON WA_SELECT_PATIENT_LOCAL "
                                    "BEGIN SELECT RAISE(ABORT, 'locked'); END"));
        else
            G_KEIKOKU_KIKAN = "x";
        ProgressLog log;
        QVERIFY(!F_PatientList_Rebuild(&log));
        QVERIFY(criticalShown());
        QCOMPARE(log.calls.last(), QString("unload"));
        QCOMPARE(ids(), QStringList({"P1"}));
        QCOMPARE(results("P1").value(3), QString("100"));
        QVERIFY(!F_TransactionOpen());
    }

    // The real progress window: its caption carries the task text and it is gone afterwards,
    // whether the rebuild worked or failed.
    void rebuildWithTheProgressWindow()
    {
        QVERIFY(RecordsDb::patient("P1"));
        QVERIFY(RecordsDb::meas("P1", day(0), {100}));
        {
            // The inner block destroys the ProgressTask before the check that the form is no
            // longer loaded.
            ProgressTask window;
            QVERIFY(F_PatientList_Rebuild(&window));
        }
        QVERIFY(!FormLoaded<Frm_ProgressBar>());
        G_KEIKOKU_KIKAN = "x";
        {
            ProgressTask window;
            QVERIFY(!F_PatientList_Rebuild(&window));
        }
        QVERIFY(!FormLoaded<Frm_ProgressBar>());
    }

    void singleRowUpdates()
    {
        QVERIFY(RecordsDb::patient("P1"));
        QVERIFY(RecordsDb::meas("P1", day(0), {65, 200}));
        S_PatientList_Build();
        G_PATIENT_ID = "P1";
        // The first element belongs to the first pair of limits, the second to the bedtime pair.
        // With 200 and 70, the stored 65 is one low and 200 is one high, and the mean is 132.5.
        G_GluHighLimit = {200, 301};
        G_GluLowLimit = {70, 70};
        G_LastMeasDate = day(0);
        G_LastDoctorDate = day(0);
        S_SelectPatient_DateUpd();
        QCOMPARE(RecordsDb::row("SELECT LAST_MEAS_DATE, LAST_DOCTOR_DATE FROM WA_SELECT_PATIENT_LOCAL"),
                 QStringList({day(0), day(0)}));
        QCOMPARE(results("P1"), QStringList({"", "1", "1", "200", "65", "132.5"}));

        // The same values now lie within the limits: 200 is below 250 and 65 above 60, so both
        // counts fall to 0 while the statistics stay.
        G_GluHighLimit = {250, 301};
        G_GluLowLimit = {60, 70};
        S_SelectPatient_LimitUpd(); // the viewing log has no day: the triangle comes back
        QCOMPARE(RecordsDb::row("SELECT NORMAL_MAX1, NORMAL_MIN1 FROM WA_SELECT_PATIENT_LOCAL"), QStringList({"250", "60"}));
        QCOMPARE(results("P1"), QStringList({"▲", "0", "0", "200", "65", "132.5"}));

        G_LastMeasDate.clear();
        G_LastDoctorDate.clear();
        S_SelectPatient_DateUpd(); // the days are written even when nothing is computed
        // The cleared days are stored as empty texts, not as NULL, which row() would show as
        // "<null>".
        QCOMPARE(RecordsDb::row("SELECT LAST_MEAS_DATE, LAST_DOCTOR_DATE FROM WA_SELECT_PATIENT_LOCAL"),
                 QStringList({"", ""}));

        // An ID that is not in the table is passed over: the update neither fails nor adds a row.
        G_PATIENT_ID = "NOT-LISTED";
        S_SelectPatient_LimitUpd();
        QCOMPARE(RecordsDb::count("WA_SELECT_PATIENT_LOCAL"), 1);
    }
};

// The class with Q_OBJECT is declared in a .cpp file, so its moc output has to be included after
// it for the slots to be found.
KELVANE_TEST(WorkTableTests);
#include "worktable_tests.moc"
