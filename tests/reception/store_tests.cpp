// The measurement store against a fresh copy of the shipped database: slot rules, marks, storage
// days, duplicates and sequence numbers of the readings, and the merge of day rows.
#include "common/recordsfixture.h"
#include "common/slotcheck.h"
#include "records/config.h"
#include "records/zones.h"
#include "reception/measstore.h"
#include "uitexts/uitexts_gen.h"

namespace {
// Every test here stores for this one patient, and the helpers below filter on it, so the sample
// patients' rows in the database stay out of the checks.
const QString kP = QStringLiteral("T'1"); // a quote in the ID goes in as a bound value

// Reads one slot as value and time. Column names can't be bound, so the slot number is padded to
// two digits and built into the SQL: slot 3 reads GLUCOSE_03 and GLUTIME_03. A day with no row
// gives an empty list, which the tests use to tell "no row" from an empty slot in a row that
// exists.
QStringList slot(int n, const QString &day = "20240105")
{
    const QString s = QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
    return RecordsDb::row("SELECT GLUCOSE_" + s + ", GLUTIME_" + s + " FROM DATA_MEAS WHERE PATIENT_ID = ? AND MEAS_DAY = ?",
                          {kP, day});
}

// The table name is joined into the SQL and so has to be a literal from the test; only the patient
// is bound.
int rows(const QString &table) { return RecordsDb::row("SELECT COUNT(*) FROM " + table + " WHERE PATIENT_ID = ?", {kP}).value(0).toInt(); }

// One reading as the reception save passes it: measurement day, time, zone, after-meal mark,
// value and mark.
void reading(const QString &day, const QString &time, const QString &zone, const QString &meal, const QString &glu,
             const QString &mark = QString())
{
    // The store's argument order differs from this helper's: after-meal mark and mark come before
    // the value, and the zone goes last. A swapped pair would still compile, since these are all
    // strings. The blank arguments are fields that these tests leave unset.
    S_Reading_Save(kP, day, time, meal, mark, glu, "", "", "", "", "", zone);
}

// Stores into the day row's slot and hands back the mark as the store left it. The store takes the
// mark by reference and replaces it with its code, so it needs a variable of its own here rather
// than the caller's constant.
QString slotSave(const QString &day, const QString &time, const QString &zone, const QString &meal, const QString &glu,
                 const QString &mark = QString(), const QString &amount = QString())
{
    QString m = mark;
    S_SlotReading_Save(kP, day, time, zone, meal, glu, m, amount);
    return m;
}

// A day row holding just its key, for the test to fill in. MeasDay is written without separators,
// unlike the "2024/01/05" that the two reading stores take.
T_DayRow dayRow()
{
    T_DayRow r;
    r.PatientId = kP;
    r.MeasDay = "20240105";
    return r;
}
} // namespace

// Tests the three ways into the store: S_SlotReading_Save for the slots of DATA_MEAS,
// S_Reading_Save for the single readings of DATA_HINKAI, and S_DayRow_Save for whole day rows.
// Results are read back through SQL, and refusals through the boxes that MsgBoxScript recorded.
class MeasStoreTests : public QObject {
    Q_OBJECT
    RecordsDb db;

private slots:
    // Qt Test runs this before each data row as well as each plain test, so every row starts from
    // its own database, and a test that sets the rule to "1" doesn't pass that on to the next.
    void init()
    {
        QVERIFY(db.open(true));
        // Starts of zones 1 to 5. Zone 4 runs past midnight, from 22:00 to 01:00, and zone 5 from
        // 01:00 to 06:00; that is why 00:30 and 01:30 belong to the storage day before.
        G_ZoneTime = {"06:00", "11:00", "16:00", "22:00", "01:00"};
        G_SMBG_UP_TYPE = "0";
    }
    void cleanup() { db.close(); }

    // Lowest and latest reading of a slot, and the empty slot counted as 999.
    void slotRules_data()
    {
        // "1" keeps the lowest value of a slot, "0" the latest reading.
        QTest::addColumn<QString>("upType");
        QTest::addColumn<QStringList>("stored"); // value, time already in slot 1 ("" = no row)
        QTest::addColumn<QStringList>("given");  // value, time
        QTest::addColumn<QStringList>("expect"); // slot 1 afterwards; empty = no row
        // Only a strictly lower value replaces: 120 against 120 leaves the first time, 0710, in
        // place.
        QTest::newRow("lowest: tie keeps") << "1" << QStringList{"120", "07:10"} << QStringList{"120", "07:40"}
                                           << QStringList{"120", "0710"};
        QTest::newRow("lowest: lower replaces") << "1" << QStringList{"120", "07:10"} << QStringList{"119", "07:40"}
                                                << QStringList{"119", "0740"};
        QTest::newRow("lowest: new row") << "1" << QStringList() << QStringList{"250", "08:05"} << QStringList{"250", "0805"};
        // Since an empty slot counts as 999, a reading of 999 is not lower than it, and not even a
        // day row is made.
        QTest::newRow("lowest: 999 never fills") << "1" << QStringList() << QStringList{"999", "08:05"} << QStringList();
        QTest::newRow("latest: later replaces") << "0" << QStringList{"130", "07:30"} << QStringList{"140", "07:50"}
                                                << QStringList{"140", "0750"};
        QTest::newRow("latest: earlier stays out") << "0" << QStringList{"130", "07:30"} << QStringList{"140", "06:50"}
                                                   << QStringList{"130", "0730"};
        // The latest rule also needs a strictly later time, so of two readings in one minute the
        // first stored stays.
        QTest::newRow("latest: same minute stays out") << "0" << QStringList{"130", "07:30"} << QStringList{"140", "07:30"}
                                                       << QStringList{"130", "0730"};
        // The latest rule goes by time alone, so 1000 goes into the slot, although DATA_HINKAI
        // takes no row for that value (see valueAboveLimitGetsNoReadingRow).
        QTest::newRow("latest: 1000 fills") << "0" << QStringList() << QStringList{"1000", "07:00"}
                                            << QStringList{"1000", "0700"};
    }
    void slotRules()
    {
        QFETCH(QString, upType);
        QFETCH(QStringList, stored);
        QFETCH(QStringList, given);
        QFETCH(QStringList, expect);
        G_SMBG_UP_TYPE = upType;
        // The value already there goes in through the same store, so that it has a meter time to
        // compare with.
        if (!stored.isEmpty())
            slotSave("2024/01/05", stored[1], "1", "", stored[0]);
        // A blank mark comes back as "0" whether or not the reading took the slot, so the returned
        // code doesn't tell if anything was stored.
        QCOMPARE(slotSave("2024/01/05", given[1], "1", "", given[0]), QStringLiteral("0"));
        QCOMPARE(slot(1), expect);
        QVERIFY(MsgBoxScript::shown().isEmpty());
    }

    // The slot of a zone and after-meal mark, and the meal amount of the after-meal slots only.
    void slotOfZone_data()
    {
        // Zones 1 to 3 have two slots each, 2 * zone - 1 before the meal and 2 * zone after it:
        // zone 2 after the meal is slot 4. Zones 4 and 5 have one each, 7 and 8, so an after-meal
        // mark in zone 4 changes neither the slot nor any meal amount.
        QTest::addColumn<QString>("zone");
        QTest::addColumn<QString>("meal");
        QTest::addColumn<int>("slot");
        QTest::addColumn<QString>("mealColumn"); // amount stored there, or ""
        QTest::newRow("zone 1 before") << "1" << "" << 1 << "";
        QTest::newRow("zone 1 after") << "1" << "○" << 2 << "MEAL_01_1";
        // The three after-meal texts used in these rows lead to the after-meal slot alike.
        QTest::newRow("zone 2 after") << "2" << "自動" << 4 << "MEAL_02_1";
        QTest::newRow("zone 3 before") << "3" << "" << 5 << "";
        QTest::newRow("zone 3 after") << "3" << "手動" << 6 << "MEAL_03_1";
        QTest::newRow("zone 4 after") << "4" << "○" << 7 << "";
        QTest::newRow("zone 5") << "5" << "" << 8 << "";
    }
    void slotOfZone()
    {
        QFETCH(QString, zone);
        QFETCH(QString, meal);
        QFETCH(int, slot);
        QFETCH(QString, mealColumn);
        slotSave("2024/01/05", "12:34", zone, meal, "150", "", "Full");
        // The fetched variable hides the helper of the same name, hence the leading "::".
        QCOMPARE(::slot(slot), QStringList({"150", "1234"}));
        const QStringList meals = RecordsDb::row("SELECT MEAL_01_1, MEAL_02_1, MEAL_03_1 FROM DATA_MEAS WHERE PATIENT_ID = ?", {kP});
        // Character 6 of the column name is the meal's number: "MEAL_02_1" gives 2, so index 1 of
        // the row read above. The two columns other than the expected one have to stay NULL.
        for (const QString &c : {"MEAL_01_1", "MEAL_02_1", "MEAL_03_1"})
            QCOMPARE(meals.value(c.mid(6, 1).toInt() - 1), c == mealColumn ? QStringLiteral("Full") : QStringLiteral("<null>"));
        // SAVE_TZ holds the slot number, not the zone: zone 3 after the meal is recorded as 6.
        reading("2024/01/05", "12:34", zone, meal, "150");
        QCOMPARE(RecordsDb::row("SELECT SAVE_TZ FROM DATA_HINKAI WHERE PATIENT_ID = ?", {kP}).value(0), QString::number(slot));
    }

    // Marks: the code handed back by the slot store, what fills a slot and what DATA_HINKAI holds.
    void marks_data()
    {
        // Both stores turn a mark's label or code into a code, but they don't know the same marks.
        // One that a store doesn't know is kept with "!" in front, so its text isn't lost.
        QTest::addColumn<QString>("mark");
        QTest::addColumn<QString>("slotCode");
        QTest::addColumn<QString>("readingCode");
        QTest::addColumn<bool>("fills");
        QTest::newRow("none") << "" << "0" << "0" << true;
        QTest::newRow("control label") << L_C_COMMON_Control_1 << "1" << "1" << false;
        QTest::newRow("code 2") << "2" << "2" << "2" << false;
        QTest::newRow("delete label") << L_C_COMMON_Delete_1 << "2" << "2" << false;
        QTest::newRow("Delete keyword") << "Delete" << "2" << "2" << false;
        QTest::newRow("temperature") << L_C_COMMON_Temperature_1 << "3" << "3" << false;
        // The slot store knows this label as 5, while the reading store keeps it as an unknown
        // text. The same split holds for the codes "5" and "8" below.
        QTest::newRow("adopted") << "採用(ソフト)" << "5" << "!採用(ソフト)" << false;
        QTest::newRow("5") << "5" << "5" << "!5" << false;
        // Apart from no mark at all, this is the one mark in the table that lets a reading fill a
        // slot.
        QTest::newRow("zone changed") << L_C_COMMON_CHANGE_TIMEZONE_1 << "6" << "6" << true;
        QTest::newRow("rejected") << "8" << "8" << "!8" << false;
        QTest::newRow("deleted by software") << L_C_COMMON_Delete_2 << "9" << "9" << false;
        QTest::newRow("unknown") << "X" << "!X" << "!X" << false;
    }
    void marks()
    {
        QFETCH(QString, mark);
        QFETCH(QString, slotCode);
        QFETCH(QString, readingCode);
        QFETCH(bool, fills);
        QCOMPARE(slotSave("2024/01/05", "07:00", "1", "", "111", mark), slotCode);
        // A mark that keeps a reading out of the slot also leaves no day row behind.
        QCOMPARE(slot(1), fills ? QStringList({"111", "0700"}) : QStringList());
        // The reading row is written whatever the mark, with its value, so a control or deleted
        // reading stays on record although it fills no slot.
        reading("2024/01/05", "07:00", "1", "", "111", mark);
        QCOMPARE(RecordsDb::row("SELECT MARK, GLUCOSE FROM DATA_HINKAI WHERE PATIENT_ID = ?", {kP}),
                 QStringList({readingCode, "111"}));
    }

    void mealTimeEvent()
    {
        // A meal time event brings no value. With this mark the blank value is accepted, where a
        // blank value without a mark is refused (see nonNumbersRefused), and DATA_HINKAI holds -1
        // in its place.
        QString m = L_C_COMMON_MEAL_TIME_1;
        S_SlotReading_Save(kP, "2024/01/05", "12:00", "2", "", "", m, "");
        QCOMPARE(m, QStringLiteral("4"));
        reading("2024/01/05", "12:00", "2", "", "", L_C_COMMON_MEAL_TIME_1);
        QCOMPARE(RecordsDb::row("SELECT GLUCOSE, MARK FROM DATA_HINKAI WHERE PATIENT_ID = ?", {kP}), QStringList({"-1", "4"}));
        // The slot store only translated the mark; an event makes no day row.
        QCOMPARE(rows("DATA_MEAS"), 0);
        QVERIFY(MsgBoxScript::shown().isEmpty());
    }

    // The storage day and slot that DATA_HINKAI records: before zone 1, and zones moved by the user.
    void storageDay_data()
    {
        // MEAS_DAY and MEAS_TIME keep what the meter said; SAVE_DAY and SAVE_TZ say where the
        // reading is filed. 00:30 on the 5th lies in the zone that began at 22:00 on the 4th, so
        // it is filed under the 4th, slot 7.
        QTest::addColumn<QString>("time");
        QTest::addColumn<QString>("zone");
        QTest::addColumn<QStringList>("expect"); // SAVE_DAY, SAVE_TZ, MEAS_DAY, MEAS_TIME
        QTest::newRow("00:30 computed") << "00:30" << "" << QStringList{"20240104", "7", "20240105", "0030"};
        QTest::newRow("00:30 zone given equal") << "00:30" << "4" << QStringList{"20240104", "7", "20240105", "0030"};
        QTest::newRow("01:30 computed") << "01:30" << "" << QStringList{"20240104", "8", "20240105", "0130"};
        // A zone chosen by the user can move the day too: 09:00 put into zone 3 is filed under the
        // 4th, while 09:00 put into zone 2 stays on the 5th.
        QTest::newRow("09:00 moved to 3") << "09:00" << "3" << QStringList{"20240104", "5", "20240105", "0900"};
        QTest::newRow("09:00 moved to 2") << "09:00" << "2" << QStringList{"20240105", "3", "20240105", "0900"};
        QTest::newRow("13:00 moved to 4") << "13:00" << "4" << QStringList{"20240105", "7", "20240105", "1300"};
        // An hour of one digit is padded before it is stored: "6:00" becomes "0600". The start of
        // zone 1 already belongs to the new day.
        QTest::newRow("06:00 computed") << "6:00" << "" << QStringList{"20240105", "1", "20240105", "0600"};
    }
    void storageDay()
    {
        QFETCH(QString, time);
        QFETCH(QString, zone);
        QFETCH(QStringList, expect);
        // With a blank zone the store works out zone and storage day itself from the measurement
        // time.
        reading("2024/01/05", time, zone, "", "100");
        QCOMPARE(RecordsDb::row("SELECT SAVE_DAY, SAVE_TZ, MEAS_DAY, MEAS_TIME FROM DATA_HINKAI WHERE PATIENT_ID = ?", {kP}),
                 expect);
    }

    // The same reading again adds nothing; other values of the same minute count on; a row from
    // before the sequence numbers (SEQ "1") is followed by "2".
    void duplicatesAndSeq()
    {
        // The sequence number counts within one minute: 120 gets 0, its repeat adds nothing, 121
        // gets 1, and 07:01 starts again at 0.
        reading("2024/01/05", "07:00", "", "", "120");
        reading("2024/01/05", "07:00", "", "", "120");
        reading("2024/01/05", "07:00", "", "", "121");
        reading("2024/01/05", "07:01", "", "", "120");
        // This minute has a row with SEQ 1 and none with 0. The next number follows the highest
        // one there; counting the rows would give 1 again and collide.
        QVERIFY(RecordsDb::exec("INSERT INTO DATA_HINKAI (PATIENT_ID, MEAS_DAY, MEAS_TIME, SEQ, GLUCOSE) "
                                "VALUES (?, '20240106', '0800', '1', 90)", {kP}));
        reading("2024/01/06", "08:00", "", "", "91");
        QCOMPARE(RecordsDb::row("SELECT group_concat(MEAS_DAY || MEAS_TIME || ':' || SEQ || '=' || GLUCOSE, ' ') FROM "
                                "(SELECT * FROM DATA_HINKAI WHERE PATIENT_ID = ? ORDER BY MEAS_DAY, MEAS_TIME, SEQ)", {kP})
                     .value(0),
                 QStringLiteral("202401050700:0=120 202401050700:1=121 202401050701:0=120 202401060800:1=90 "
                                "202401060800:2=91"));
        // Fields passed blank are stored as empty texts, not as NULL.
        QCOMPARE(RecordsDb::row("SELECT HYPO_FLG, MEAL, MEAL_AMOUNT FROM DATA_HINKAI WHERE PATIENT_ID = ? AND SEQ = '0'", {kP}),
                 QStringList({"", "", ""}));
    }

    // The 1001st value of one minute is refused with a message; no stored reading is overwritten.
    void seqLimitLosesNothing()
    {
        // Fills one minute with sequence numbers 0 to 999, each holding its own number as the
        // value. One transaction spares a commit for each of the 1000 rows.
        QVERIFY(G_Db.transaction());
        for (int i = 0; i < 1000; ++i)
            QVERIFY(RecordsDb::exec("INSERT INTO DATA_HINKAI (PATIENT_ID, MEAS_DAY, MEAS_TIME, SEQ, GLUCOSE, MARK) "
                                    "VALUES (?, '20240105', '0700', ?, ?, '0')", {kP, QString::number(i), i}));
        QVERIFY(G_Db.commit());
        // The value 999 is already stored under sequence 999, so the check for duplicates has to
        // come before the limit on numbers.
        reading("2024/01/05", "07:00", "", "", "999"); // a duplicate: nothing, no message
        QVERIFY(MsgBoxScript::shown().isEmpty());
        // A value that none of the 1000 rows holds, so it needs a sequence number of its own.
        reading("2024/01/05", "07:00", "", "", "-1");
        QCOMPARE(MsgBoxScript::shown().size(), 1);
        QCOMPARE(MsgBoxScript::shown().first().icon(), int(vbCritical));
        QVERIFY(MsgBoxScript::shown().first().text.startsWith("6:"));
        QCOMPARE(rows("DATA_HINKAI"), 1000);
        // The last row still holds its own value; had the refused reading been written over it,
        // this would be -1.
        QCOMPARE(RecordsDb::row("SELECT GLUCOSE FROM DATA_HINKAI WHERE PATIENT_ID = ? AND SEQ = '999'", {kP}).value(0),
                 QStringLiteral("999"));
    }

    void valueAboveLimitGetsNoReadingRow()
    {
        // 999 is the highest value that gets a reading row.
        reading("2024/01/05", "07:00", "", "", "1000");
        reading("2024/01/05", "07:00", "", "", "999");
        QCOMPARE(RecordsDb::row("SELECT COUNT(*), MAX(GLUCOSE) FROM DATA_HINKAI WHERE PATIENT_ID = ?", {kP}),
                 QStringList({"1", "999"}));
    }

    // What is not a whole number is refused with a clear message before anything is written.
    void nonNumbersRefused_data()
    {
        // "40000" is a whole number, but is refused for its size.
        QTest::addColumn<QString>("glucose");
        QTest::newRow("text") << "abc";
        QTest::newRow("decimal") << "12.5";
        QTest::newRow("sql") << "1); DELETE FROM DATA_MEAS; --";
        QTest::newRow("empty") << "";
        QTest::newRow("overflow") << "40000";
    }
    void nonNumbersRefused()
    {
        QFETCH(QString, glucose);
        slotSave("2024/01/05", "07:00", "1", "", glucose);
        reading("2024/01/05", "07:00", "1", "", glucose);
        // One box from each of the two stores.
        QCOMPARE(MsgBoxScript::shown().size(), 2);
        for (const ShownBox &b : MsgBoxScript::shown()) {
            QCOMPARE(b.icon(), int(vbCritical));
            QCOMPARE(b.title, G_PRODUCT_TITLE);
            QVERIFY2(b.text.contains(glucose), qPrintable(b.text));
        }
        // Counts can't be negative, so a sum of 0 means that both tables are empty for the
        // patient.
        QCOMPARE(rows("DATA_MEAS") + rows("DATA_HINKAI"), 0);
        QVERIFY(RecordsDb::count("DATA_MEAS") > 0); // the sample patients' rows are still there
    }

    // Inside a caller's transaction the stores commit nothing of their own.
    // Two downloads of one meter saved in either order, in one process and by two PCs at once:
    // the slots end as the readings give them (the latest taken, a reading after midnight filed
    // under the night before counting as later than the evening's; or the lowest), and a value
    // typed by hand takes a reading as before.
    void downloadsInEitherOrder_data()
    {
        // "batch" chooses between slotcheck::storeDownload, which takes the whole download, and
        // storing each reading by the two single calls.
        QTest::addColumn<QString>("upType");
        QTest::addColumn<bool>("newerFirst");
        QTest::addColumn<bool>("batch");
        QTest::addColumn<QStringList>("expect"); // slots 1, 3, 5, 7 of the day, "value time"
        // Slot 7 ends with 00:30 of the 6th. By the clock alone 0030 would lose to 2330, so the
        // comparison has to take the measurement day into account.
        const QStringList latest{"130 0930", "278 1500", "300 1700", "150 0030"};
        // Slot 5 goes to 300, lower than both 310 and the typed 400; in slot 7, 120 at 23:30 beats
        // 150 at 00:30.
        const QStringList lowest{"120 0700", "241 1100", "300 1700", "120 2330"};
        QTest::newRow("latest, newer first") << "0" << true << true << latest;
        QTest::newRow("latest, older first") << "0" << false << true << latest;
        QTest::newRow("latest, newer first, one by one") << "0" << true << false << latest;
        QTest::newRow("lowest, newer first") << "1" << true << true << lowest;
        QTest::newRow("lowest, older first") << "1" << false << true << lowest;
    }
    void downloadsInEitherOrder()
    {
        QFETCH(QString, upType);
        QFETCH(bool, newerFirst);
        QFETCH(bool, batch);
        QFETCH(QStringList, expect);
        G_SMBG_UP_TYPE = upType;
        // Slot 5 holds a value typed by hand, higher than both downloads' supper readings.
        QVERIFY(RecordsDb::exec("INSERT INTO DATA_MEAS (PATIENT_ID, MEAS_DAY, GLUCOSE_05) VALUES (?, '20240105', 400)", {kP}));
        // Each entry is measurement day, time and value. 07:00 and 11:00 are in both downloads, so
        // the second one meets readings that are already stored.
        const QStringList older{"20240105 07:00 120", "20240105 11:00 241", "20240105 16:30 310", "20240105 23:30 120"};
        const QStringList newer{"20240105 07:00 120", "20240105 09:30 130", "20240105 11:00 241", "20240105 15:00 278",
                                "20240105 17:00 300", "20240106 00:30 150"};
        for (const QStringList &download : newerFirst ? QList<QStringList>{newer, older} : QList<QStringList>{older, newer}) {
            if (batch) {
                QVERIFY(slotcheck::storeDownload(kP, download));
            } else {
                for (const QString &r : download) {
                    const QStringList f = r.split(' ');
                    // Starts as the measurement day; F_TimeZone_Get moves it back a day for a
                    // reading after midnight, so it must run before slotSave uses the day. 00:30
                    // on the 6th then goes to slot 7 of the 5th.
                    QString storage = QDate::fromString(f[0], "yyyyMMdd").toString("yyyy/MM/dd");
                    const QString zone = QString::number(F_TimeZone_Get(f[1], f[0], storage));
                    slotSave(storage, f[1], zone, "", f[2]);
                    // The reading itself is stored under its measurement day, not the storage day
                    // that the slot used.
                    reading(QDate::fromString(f[0], "yyyyMMdd").toString("yyyy/MM/dd"), f[1], zone, "", f[2]);
                }
            }
        }
        QVERIFY(MsgBoxScript::shown().isEmpty());
        QStringList got;
        // The before-meal slots of zones 1 to 3 and the single slot of zone 4, which are all that
        // these unmarked readings can reach.
        for (int n : {1, 3, 5, 7})
            got << slot(n).join(' ');
        QCOMPARE(got, expect);
        QCOMPARE(slotcheck::violations(kP), QString());
    }

    void twoPcsStoreAtOnce_data()
    {
        QTest::addColumn<QString>("upType");
        QTest::addColumn<QStringList>("expect"); // slots 3 and 7 of each day
        // Under "latest" both slots come from the newer download, under "lowest" both from the
        // older one, so the result can't depend on which PC wrote last.
        QTest::newRow("latest") << "0" << QStringList{"278 1500", "150 0030"};
        QTest::newRow("lowest") << "1" << QStringList{"241 1100", "120 2330"};
    }
    void twoPcsStoreAtOnce()
    {
        QFETCH(QString, upType);
        QFETCH(QStringList, expect);
        G_SMBG_UP_TYPE = upType;
        const auto download = [](const QString &day, bool newer) {
            // The newer download's 00:30 is measured on the next calendar day but filed in slot 7
            // of `day`, where it meets the older one's 23:30.
            const QString next = QDate::fromString(day, "yyyyMMdd").addDays(1).toString("yyyyMMdd");
            return newer ? QStringList{day + " 15:00 278", next + " 00:30 150"}
                         : QStringList{day + " 11:00 241", day + " 23:30 120"};
        };
        // Two rounds, each PC started first in one of them; every PC stores both days' downloads.
        for (const QString day : {"20240105", "20240110"}) {
            // On the first day `a` holds the older download, on the second the newer one.
            const bool olderFirst = day == QLatin1String("20240105");
            // Both are started before either is waited for, so that their saves can overlap.
            auto a = slotcheck::otherPcStore(kP, download(day, !olderFirst));
            auto b = slotcheck::otherPcStore(kP, download(day, olderFirst));
            QVERIFY(slotcheck::stored(*a));
            QVERIFY(slotcheck::stored(*b));
            QCOMPARE(QStringList({slot(3, day).join(' '), slot(7, day).join(' ')}), expect);
        }
        QCOMPARE(slotcheck::violations(kP), QString());
    }

    void runInsideCallersTransaction()
    {
        QVERIFY(G_Db.transaction());
        slotSave("2024/01/05", "07:00", "1", "", "120");
        reading("2024/01/05", "07:00", "1", "", "120");
        // A memo alone is enough to make a day row, so DATA_MEAS has two rows below: the 5th from
        // the slot and the 7th from here.
        S_DayRow_Save([] { T_DayRow r = dayRow(); r.MeasDay = "20240107"; r.Memo01 = "m"; return r; }());
        QCOMPARE(rows("DATA_MEAS"), 2);
        QCOMPARE(rows("DATA_HINKAI"), 1);
        // Had one of the three stores committed, its row would outlive this rollback.
        QVERIFY(G_Db.rollback());
        QCOMPARE(rows("DATA_MEAS") + rows("DATA_HINKAI"), 0);
    }

    // A new day row: the given fields, NULL numbers and '' texts elsewhere; on a stored day only the
    // non-blank fields change.
    // A batch remembers the rows it read and wrote instead of looking each one up: it must store
    // exactly what the same stores store one by one, over rows that were there before, duplicates,
    // sequence numbers, the lowest-value rule, day rows merged and month borders.
    void batchStoresAsSingleStores_data()
    {
        QTest::addColumn<QString>("upType");
        QTest::newRow("lowest") << "1";
        QTest::newRow("latest") << "0";
    }
    void batchStoresAsSingleStores()
    {
        QFETCH(QString, upType);
        G_SMBG_UP_TYPE = upType;
        // Runs one fixed series of stores for the given patient. It is called once without a batch
        // and once with one, under two IDs, so that the rows can be compared side by side.
        const auto run = [](const QString &id) {
            QVERIFY(RecordsDb::exec("INSERT INTO DATA_MEAS (PATIENT_ID, MEAS_DAY, GLUCOSE_01, GLUTIME_01) "
                                    "VALUES (?, '20240131', 150, '0730')", {id}));
            // Sequence numbers are stored as text and need not be tidy: one has a leading blank,
            // the other is no number at all. The batch has to carry on from them just as a single
            // store does.
            QVERIFY(RecordsDb::exec("INSERT INTO DATA_HINKAI (PATIENT_ID, MEAS_DAY, MEAS_TIME, SEQ, GLUCOSE) "
                                    "VALUES (?, '20240131', '0730', ' 7', 150), (?, '20240201', '0100', 'x', NULL)",
                                    {id, id}));
            const auto read = [&](const QString &day, const QString &time, const QString &zone, const QString &glu) {
                S_Reading_Save(id, day, time, "", "", glu, "", "", "", "", "", zone);
            };
            const auto slotted = [&](const QString &day, const QString &time, const QString &zone, const QString &glu) {
                QString m;
                S_SlotReading_Save(id, day, time, zone, "", glu, m, "");
            };
            read("2024/01/31", "07:30", "1", "150"); // there already
            read("2024/01/31", "07:30", "1", "140"); // next after " 7"
            slotted("2024/01/31", "07:30", "1", "140");
            slotted("2024/01/31", "07:40", "1", "145"); // the lower stays
            read("2024/02/01", "01:00", "5", "90"); // after a sequence that is no number
            read("2024/02/01", "07:30", "1", "100");
            read("2024/02/01", "07:30", "1", "101");
            read("2024/02/01", "07:30", "1", "100");
            slotted("2024/02/01", "07:30", "1", "100"); // a new day row
            slotted("2024/02/01", "22:30", "4", "180");
            T_DayRow merged;
            merged.PatientId = id;
            merged.MeasDay = "20240201";
            // The array counts from 0, so index 0 is GLUCOSE_01. The merge puts 120 over the 100
            // stored in slot 1 above, and the batch has to remember the new value for the readings
            // that follow.
            merged.Glucose[1] = "90";
            merged.Glucose[0] = "120";
            S_DayRow_Save(merged);
            slotted("2024/02/01", "07:35", "1", "110"); // lower than the merged 120
            slotted("2024/02/01", "09:00", "1", "95");  // and lower again
            // Keeps the patient of the merged row, but takes a new day and clears the values, so
            // that slot 7 alone is filled.
            T_DayRow fresh = merged;
            fresh.MeasDay = "20240301";
            fresh.Glucose = {};
            fresh.Glucose[6] = "77";
            S_DayRow_Save(fresh);
            slotted("2024/03/01", "22:30", "4", "78");
            // 70 is both lower and later than the 78 before it, so it ends in slot 7 under either
            // rule.
            slotted("2024/03/01", "22:40", "4", "70");
        };
        const auto dump = [](const QString &id) {
            QStringList out;
            for (const char *sql : {"SELECT * FROM DATA_MEAS WHERE PATIENT_ID = ? ORDER BY MEAS_DAY",
                                    "SELECT * FROM DATA_HINKAI WHERE PATIENT_ID = ? ORDER BY MEAS_DAY, MEAS_TIME, SEQ"}) {
                QSqlQuery q(G_Db);
                q.prepare(sql);
                q.addBindValue(id);
                q.exec();
                while (q.next()) {
                    QStringList row;
                    // Column 0 is the patient ID, which differs between the two runs by design.
                    // NULL is written out so that it can't pass for an empty text.
                    for (int i = 1; i < q.record().count(); ++i) // all but the patient
                        row << (q.value(i).isNull() ? "<null>" : q.value(i).toString());
                    out << row.join('|');
                }
            }
            return out;
        };
        run("SINGLE");
        {
            // The stores inside this block go through the batch as long as the object lives; the
            // block ends it before anything is read back.
            T_StoreBatch batch;
            run("BATCH");
        }
        QVERIFY(MsgBoxScript::shown().isEmpty());
        QCOMPARE(dump("BATCH"), dump("SINGLE"));
        // Three day rows (31 January, 1 February, 1 March) and six readings, two each at 07:30 on
        // 31 January and at 01:00 and 07:30 on 1 February. Without this check two empty dumps
        // would count as equal.
        QCOMPARE(dump("SINGLE").size(), 3 + 6);
    }

    void dayRowInsertAndMerge()
    {
        T_DayRow r = dayRow();
        r.Glucose[2] = "140";
        r.Memo01 = "memo 'quoted'";
        // A field of blanks counts as not given: the weight becomes NULL, as do the values that
        // were not set.
        r.Weight = "   ";
        S_DayRow_Save(r);
        const QString all = "SELECT GLUCOSE_01, GLUCOSE_03, GLUCOSE_08, WEIGHT, GLUTIME_03, INSULIN_01, MEAL_02_2, "
                            "EXERCISE_1, MEMO_01, COMMENT_01, COMMENT_KAKUNIN FROM DATA_MEAS WHERE PATIENT_ID = ?";
        QCOMPARE(RecordsDb::row(all, {kP}),
                 QStringList({"<null>", "140", "<null>", "<null>", "", "", "", "", "memo 'quoted'", "", ""}));

        // stored values, a meter time among them, stay where the row brings nothing
        QVERIFY(RecordsDb::exec("UPDATE DATA_MEAS SET GLUCOSE_01 = 99, GLUTIME_01 = '0710', GLUTIME_03 = '1130', "
                                "WEIGHT = 60.5, INSULIN_01 = 'R4' WHERE PATIENT_ID = ?", {kP}));
        // Merging goes field by field: 150 replaces 140, but slot 3 keeps its time 1130 because
        // the row brings none, and the blank weight and insulin leave 60.5 and R4 alone. The memo
        // " new " is stored with its blanks; these count only when there is nothing else in the
        // field.
        T_DayRow again = dayRow();
        again.Glucose[2] = "150";
        again.Memo01 = " new ";
        again.Weight = " ";
        again.Insulin[0] = "  ";
        S_DayRow_Save(again);
        QCOMPARE(RecordsDb::row(all, {kP}),
                 QStringList({"99", "150", "<null>", "60.5", "1130", "R4", "", "", " new ", "", ""}));
        QCOMPARE(slot(1), QStringList({"99", "0710"}));

        // a time brought with a value marks the slot as a meter reading's
        T_DayRow timed = dayRow();
        timed.Glucose[3] = "180";
        timed.GluTime[3] = "1305";
        timed.Comment01 = "it's fine";
        S_DayRow_Save(timed);
        QCOMPARE(slot(4), QStringList({"180", "1305"}));
        // Still one row after three saves, so the later two were merged into it.
        QCOMPARE(RecordsDb::row("SELECT COUNT(*), MAX(COMMENT_01) FROM DATA_MEAS WHERE PATIENT_ID = ?", {kP}),
                 QStringList({"1", "it's fine"}));
        QVERIFY(MsgBoxScript::shown().isEmpty());
    }

    void dayRowWeight_data()
    {
        // The comma is accepted as separator only where the locale uses it, the point in both.
        // Either way the number is stored with a point: "65,5" becomes 65.5.
        QTest::addColumn<QString>("decimalSep");
        QTest::addColumn<QString>("weight");
        QTest::addColumn<QString>("stored"); // "" = refused
        QTest::newRow("comma locale") << "," << "65,5" << "65.5";
        QTest::newRow("comma locale, point") << "," << "65.5" << "65.5";
        QTest::newRow("point locale") << "." << "70.25" << "70.25";
        QTest::newRow("point locale, comma") << "." << "65,5" << "";
        QTest::newRow("not a number") << "." << "heavy" << "";
        QTest::newRow("two separators") << "," << "6,5,5" << "";
    }
    void dayRowWeight()
    {
        QFETCH(QString, decimalSep);
        QFETCH(QString, weight);
        QFETCH(QString, stored);
        S_LocaleFormat_Apply("yyyy/MM/dd", "/", decimalSep);
        T_DayRow r = dayRow();
        r.Glucose[0] = "100";
        r.Weight = weight;
        S_DayRow_Save(r);
        if (stored.isEmpty()) {
            // A bad weight refuses the whole row, the valid 100 in slot 1 included.
            QCOMPARE(rows("DATA_MEAS"), 0);
            QCOMPARE(MsgBoxScript::shown().size(), 1);
            QVERIFY(MsgBoxScript::shown().first().text.startsWith("13:"));
        } else {
            QCOMPARE(RecordsDb::row("SELECT WEIGHT, GLUCOSE_01 FROM DATA_MEAS WHERE PATIENT_ID = ?", {kP}),
                     QStringList({stored, "100"}));
        }
    }

    // A refused field leaves the whole stored row as it was.
    void dayRowRefusedWritesNothing()
    {
        T_DayRow r = dayRow();
        r.Glucose[0] = "100";
        S_DayRow_Save(r);
        T_DayRow bad = dayRow();
        bad.Glucose[1] = "120";
        // "1e3" could be read as 1000, but a value has to be written as a plain whole number.
        // Index 5 is GLUCOSE_06, the column that the message names.
        bad.Glucose[5] = "1e3";
        bad.Memo01 = "lost?";
        S_DayRow_Save(bad);
        QCOMPARE(MsgBoxScript::shown().size(), 1);
        QVERIFY(MsgBoxScript::shown().first().text.contains("GLUCOSE_06"));
        // The valid 120 and the memo came with the refused field and are not stored either, so the
        // fields have to be checked before the first one is written.
        QCOMPARE(RecordsDb::row("SELECT GLUCOSE_01, GLUCOSE_02, MEMO_01 FROM DATA_MEAS WHERE PATIENT_ID = ?", {kP}),
                 QStringList({"100", "<null>", ""}));
    }
};
KELVANE_TEST(MeasStoreTests);

#include "store_tests.moc"
