/*
 * Checks how a patient's master data, settings, meal times and graph ranges travel between the
 * database and the global variables. S_CurrentPatient_Load sets the patient and runs the reads;
 * the save functions write the globals back for the patient in G_PATIENT_ID. Since the globals
 * outlive a patient, the tests fill them with foreign values first and then look for defaults or
 * stored values. S_Config_Read falls back on the limits that S_Patient_Read leaves behind, so the
 * patient has to be read before the settings. Failures are seen through the message boxes that
 * MsgBoxScript records.
 */
#include "common/recordsfixture.h"
#include "records/config.h"
#include "records/dbquery.h"
#include "records/graphs.h"
#include "records/lastday.h"
#include "records/patient.h"
#include "records/zones.h"
#include "uitexts/uitexts_gen.h"

namespace {

// Every global of the four reads holding a value of some earlier patient.
void fillWithOtherPatient()
{
    // Where expectDefaults checks a global set here, the value differs from the default, so a read
    // that forgets to reset it is caught. A new global belongs in both functions.
    for (QString *g : {&G_PATIENT_NM, &G_NAME_KANA, &G_MAIL_ADDR, &G_BIRTHDAY, &G_POSTNO, &G_ADDRESS, &G_TELNO,
                       &G_RENRAKU_NAME, &G_RENRAKU_TEL, &G_RENRAKU_KANKEI, &G_METER_SERIAL, &G_PRODUCT_CD,
                       &G_LAST_METER_DATE, &G_LAST_METER_TIME, &G_ORVIO_ID})
        *g = "old";
    G_SEIBETU = G_DM_TYPE = G_REPORT_FLG = "2";
    G_START_TZ = "2";
    G_RANGE_TZ = "5";
    G_NORMAL_MAX = 250;
    G_NORMAL_MIN = 60;
    G_SMBG_UP_TYPE = G_GRAPH_TYPE_SMBG = G_TZ_TYPE = "1";
    G_GluHighLimit = {111, 112};
    G_GluLowLimit = {11, 12};
    G_ZoneAfterTime = {"09:00", "14:00", "19:00"};
    G_GraphJbRange = {90, 190};
    G_ZoneTime = {"07:00", "12:00", "17:00", "23:00", "02:00"};
}

// A failed QCOMPARE leaves just this function: the test is marked as failed, but the caller
// carries on with its next line.
void expectDefaults(const QString &unit)
{
    for (const QString &g : {G_PATIENT_NM, G_NAME_KANA, G_MAIL_ADDR, G_BIRTHDAY, G_POSTNO, G_ADDRESS, G_TELNO,
                             G_RENRAKU_NAME, G_RENRAKU_TEL, G_RENRAKU_KANKEI, G_METER_SERIAL, G_PRODUCT_CD,
                             G_LAST_METER_DATE, G_LAST_METER_TIME, G_ORVIO_ID})
        QVERIFY2(g.isEmpty(), qPrintable(g));
    QCOMPARE(G_SEIBETU, QString("1"));
    QCOMPARE(G_DM_TYPE, QString("3"));
    QCOMPARE(G_REPORT_FLG, QString("0"));
    QCOMPARE(G_START_TZ, QString("4"));
    QCOMPARE(G_RANGE_TZ, QString("1"));
    QCOMPARE(G_NORMAL_MAX, short(-1));
    QCOMPARE(QStringList({G_SMBG_UP_TYPE, G_GRAPH_TYPE_SMBG, G_GRAPH_TYPE_HINKAI, G_MEALTIME_AFTER_1, G_MEALTIME_AFTER_2,
                          G_TZ_TYPE, G_GRAPH_SJ_BEFORE_H, G_GRAPH_SJ_AFTER__H, G_GRAPH_SJ_SYOKUJI}),
             QStringList({"0", "0", "0", "1", "4", "0", "2", "4", "7"}));
    // With neither a settings row nor a limit of the patient's own, both pairs end at 301 and 70.
    // These are the same figures configRead expects as the last fallback.
    QCOMPARE(G_GluHighLimit, (std::array<short, 2>{301, 301}));
    QCOMPARE(G_GluLowLimit, (std::array<short, 2>{70, 70}));
    QCOMPARE(G_ZoneAfterTime, (std::array<QString, 3>{"08:00", "13:00", "18:00"}));
    // The upper end of the range depends on the unit: 600 for "1" and 400 for the other unit.
    QCOMPARE(G_GraphJbRange, (std::array<short, 2>{0, short(unit == "1" ? 600 : 400)}));
    QCOMPARE(G_ZoneTime, (std::array<QString, 5>{"06:00", "11:00", "16:00", "22:00", "01:00"}));
}

} // namespace

// init sets no patient here. A test that reads or saves through G_PATIENT_ID has to assign it
// first, or go through S_CurrentPatient_Load.
class PatientRecordTests : public QObject
{
    Q_OBJECT
    RecordsDb db;

private slots:
    void init() { QVERIFY(db.open()); }
    void cleanup() { db.close(); }

    void newPatientLoadsDefaults_data()
    {
        QTest::addColumn<QString>("unit");
        QTest::newRow("mg/dL") << "1";
        QTest::newRow("mmol/L") << "0";
    }
    void newPatientLoadsDefaults()
    {
        QFETCH(QString, unit);
        G_UNIT_FLG = unit;
        fillWithOtherPatient();
        // S_Config_Read uses this global where a limit column is empty. If it still held 250, the
        // earlier patient's limit would become the new patient's, so the patient read must put it
        // back to -1.
        G_NORMAL_MAX = 250; // the patient's single limits are re-read, never carried over
        S_CurrentPatient_Load("P-NEW");
        QCOMPARE(G_PATIENT_ID, QString("P-NEW"));
        expectDefaults(unit);
        // A patient without rows is a normal case: the defaults load without a message.
        QVERIFY(MsgBoxScript::shown().isEmpty());

        // There is still no INF_PATIENT row for this patient, so the ID must be read independently
        // of it.
        QVERIFY(RecordsDb::exec("INSERT INTO INF_ORVIO (PATIENT_ID, ORVIO_ID) VALUES ('P-NEW', 'A12')"));
        S_Patient_Read();
        QCOMPARE(G_ORVIO_ID, QString("A12"));
    }

    // A read that fails shows the error box and leaves the defaults, not the earlier patient's values.
    void failedReadsLeaveNothingOfThePreviousPatient()
    {
        QVERIFY(RecordsDb::patient("P1", "Yamada"));
        // The patient row exists before the tables go, so the defaults below come from reads that
        // fail and not from a patient who has no data.
        for (const char *t : {"INF_PATIENT", "INF_ORVIO", "INF_CONFIG", "INF_GRAPH_JB", "INF_TIMEZONE"})
            QVERIFY(RecordsDb::exec(QString("DROP TABLE ") + t));
        fillWithOtherPatient();
        S_CurrentPatient_Load("P1");
        expectDefaults("1");
        // Five tables are gone but four boxes appear, as S_Patient_Read covers both INF_PATIENT
        // and INF_ORVIO and reports once.
        QCOMPARE(MsgBoxScript::shown().size(), 4);
        QVERIFY(criticalShown());
    }

    void zoneChoicesRead_data()
    {
        QTest::addColumn<QVariant>("startTz");
        QTest::addColumn<QVariant>("rangeTz");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("range");
        // A null that still carries the string type, so the column of QVariants can hold it and it
        // is bound as SQL NULL.
        const QVariant null{QMetaType(QMetaType::QString)};
        // The start accepts 1 to 4 and the range 1 to 8. Anything else, be it 0, one above, text
        // or NULL, gives "4" and "1".
        QTest::newRow("in range") << QVariant("2") << QVariant("8") << "2" << "8";
        QTest::newRow("zero") << QVariant("0") << QVariant("0") << "4" << "1";
        QTest::newRow("one above") << QVariant("5") << QVariant("9") << "4" << "1";
        QTest::newRow("no number") << QVariant("x") << QVariant("y") << "4" << "1";
        QTest::newRow("null") << null << null << "4" << "1";
    }
    void zoneChoicesRead()
    {
        QFETCH(QVariant, startTz);
        QFETCH(QVariant, rangeTz);
        // The two limits hold text and NULL in each data row; both must come back as -1, which
        // stands for no limit of the patient's own.
        QVERIFY(RecordsDb::exec("INSERT INTO INF_PATIENT (PATIENT_ID, START_TZ, RANGE_TZ, NORMAL_MAX, NORMAL_MIN) "
                                "VALUES ('P1', ?, ?, 'x', NULL)",
                                {startTz, rangeTz}));
        G_PATIENT_ID = "P1";
        S_Patient_Read();
        QTEST(G_START_TZ, "start");
        QTEST(G_RANGE_TZ, "range");
        QCOMPARE(G_NORMAL_MAX, short(-1));
        QCOMPARE(G_NORMAL_MIN, short(-1));
    }

    void saveInsertsThenUpdates()
    {
        // The apostrophe would end a quoted SQL string, so this id works only if the statements
        // bind or escape it.
        G_PATIENT_ID = "O'Brien";
        // No row exists yet, so this read fills the globals with defaults. The "0" and "1"
        // expected below for REPORT_FLG and SEIBETU come from here.
        S_Patient_Read();
        G_PATIENT_NM = "";
        G_NAME_KANA = "";
        G_METER_SERIAL = "  1234567 ";
        G_LAST_METER_DATE = "20240301";
        QVERIFY(F_Reported_Run(S_PatientRow_Write)); // registered, as the editor registers a patient
        // An empty name is stored as empty text but an empty kana name as NULL. The zone choices
        // stay NULL although the globals hold "4" and "1", because this write leaves them out.
        QCOMPARE(RecordsDb::row("SELECT PATIENT_NM, NAME_KANJI, NAME_KANA, REPORT_FLG, SEIBETU, START_TZ, RANGE_TZ "
                                "FROM INF_PATIENT WHERE PATIENT_ID = ?", {"O'Brien"}),
                 QStringList({"", "<null>", "<null>", "0", "1", "<null>", "<null>"}));
        QCOMPARE(RecordsDb::row("SELECT ORVIO_ID FROM INF_ORVIO WHERE PATIENT_ID = ?", {"O'Brien"}), QStringList({""}));

        // The columns now differ from the globals, which still hold "4", "1" and -1. A save that
        // wrote these fields would overwrite them, and the checks after the second read would show
        // it.
        QVERIFY(RecordsDb::exec("UPDATE INF_PATIENT SET START_TZ = '2', RANGE_TZ = '6', NORMAL_MAX = 250"));
        G_PATIENT_NM = "Ann 'O' Brien";
        G_ORVIO_ID = "X1";
        S_Patient_Save();
        QCOMPARE(RecordsDb::count("INF_PATIENT"), 1);
        QCOMPARE(RecordsDb::count("INF_ORVIO"), 1);
        // Clears away the values just saved, so what is compared below must have come from the
        // database.
        fillWithOtherPatient();
        S_Patient_Read();
        QCOMPARE(G_PATIENT_NM, QString("Ann 'O' Brien"));
        // The blanks around the serial number were removed on the way to the database or back.
        QCOMPARE(G_METER_SERIAL, QString("1234567"));
        QCOMPARE(G_LAST_METER_DATE, QString("20240301"));
        QCOMPARE(G_START_TZ, QString("2")); // the save leaves the zone choices and limits alone
        QCOMPARE(G_RANGE_TZ, QString("6"));
        QCOMPARE(G_NORMAL_MAX, short(250));
        QCOMPARE(G_ORVIO_ID, QString("X1"));
        QVERIFY(MsgBoxScript::shown().isEmpty());
    }

    void tooLongValueIsRefusedAndWritesNothing()
    {
        QVERIFY(RecordsDb::patient("P1"));
        G_PATIENT_ID = "P1";
        S_Patient_Read();
        G_PATIENT_NM = "Kept";
        S_Patient_Save();
        // The name is refused as a whole and not cut to fit: the row keeps "Kept" instead of 41 or
        // fewer x's.
        G_PATIENT_NM = QString(41, QChar('x'));
        S_Patient_Save();
        QVERIFY(criticalShown());
        QCOMPARE(RecordsDb::row("SELECT PATIENT_NM FROM INF_PATIENT"), QStringList({"Kept"}));
    }

    void zoneChoiceUpdate()
    {
        G_PATIENT_ID = "nobody";
        G_START_TZ = "2";
        G_RANGE_TZ = "3";
        // The function updates but never inserts. An update that meets no row is taken to mean
        // that the patient was deleted in the meantime.
        S_PatientTz_Update(); // no patient row: nothing written, and the user is told
        QCOMPARE(RecordsDb::count("INF_PATIENT"), 0);
        QCOMPARE(MsgBoxScript::shown().size(), 1);
        QCOMPARE(MsgBoxScript::shown()[0].text, L_C_MDL_MESSAGE_MESSAGE_PATIENT_DELETED);
        // Without this the box from the first half would still be listed and the last check of the
        // test would fail.
        MsgBoxScript::clear();
        QVERIFY(RecordsDb::patient("P1"));
        G_PATIENT_ID = "P1";
        S_PatientTz_Update();
        QCOMPARE(RecordsDb::row("SELECT START_TZ, RANGE_TZ FROM INF_PATIENT"), QStringList({"2", "3"}));
        QVERIFY(MsgBoxScript::shown().isEmpty());
    }

    void configRead_data()
    {
        QTest::addColumn<QString>("sql"); // sets columns of P1's INF_CONFIG row
        QTest::addColumn<short>("patientMax");
        QTest::addColumn<QStringList>("expected"); // high1, high2, low1, MEALTIME_AFTER_1, ZONE_12, SYOKUJI
        // A limit is looked up in three steps: the column in INF_CONFIG, then the patient's single
        // limit, then 301 or 70. The columns not named in the SQL stay unset, so low1 is 70 in the
        // later rows.
        QTest::newRow("own limits") << "NORMAL_MAX1 = '180', NORMAL_MAX2 = '200', NORMAL_MIN1 = '60'" << short(-1)
                                    << QStringList{"180", "200", "60", "1", "13:00", "7"};
        // Pair 1 keeps its own 180 although the patient's limit is 250; the empty pair 2 takes the
        // 250. The fallback is decided for each column and not for the row as a whole.
        QTest::newRow("empty pair 2, patient limit") << "NORMAL_MAX1 = '180', NORMAL_MAX2 = ''" << short(250)
                                                     << QStringList{"180", "250", "70", "1", "13:00", "7"};
        QTest::newRow("empty pair 2, clinic limit") << "NORMAL_MAX1 = '180', NORMAL_MAX2 = NULL" << short(-1)
                                                    << QStringList{"180", "301", "70", "1", "13:00", "7"};
        // An index of 4 is not accepted for the first after-meal start and gives the default "1",
        // while the 2 in the next row is kept.
        QTest::newRow("after-meal start index 4") << "MEALTIME_AFTER_1 = '4'" << short(-1)
                                                  << QStringList{"301", "301", "70", "1", "13:00", "7"};
        QTest::newRow("after-meal start index 2") << "MEALTIME_AFTER_1 = '2', ZONE_12 = '1230'" << short(-1)
                                                  << QStringList{"301", "301", "70", "2", "12:30", "7"};
        // Four digits are not enough: 9999 is no time of day, so 13:00 is used. The valid 5 beside
        // it is still taken, as a bad column does not spoil the others.
        QTest::newRow("no time") << "ZONE_12 = '9999', GRAPH_SJ_SYOKUJI = '5'" << short(-1)
                                 << QStringList{"301", "301", "70", "1", "13:00", "5"};
        QTest::newRow("empty time, no number") << "ZONE_12 = '', GRAPH_SJ_SYOKUJI = 'x'" << short(-1)
                                               << QStringList{"301", "301", "70", "1", "13:00", "7"};
    }
    void configRead()
    {
        QFETCH(QString, sql);
        QVERIFY(RecordsDb::exec("INSERT INTO INF_CONFIG (PATIENT_ID) VALUES ('P1')"));
        QVERIFY(RecordsDb::exec("UPDATE INF_CONFIG SET " + sql));
        G_PATIENT_ID = "P1";
        QFETCH(short, patientMax);
        // S_Patient_Read is not called here, so the test sets by hand the limits it would have
        // left for S_Config_Read.
        G_NORMAL_MAX = patientMax;
        G_NORMAL_MIN = -1;
        S_Config_Read();
        QTEST(QStringList({QString::number(G_GluHighLimit[0]), QString::number(G_GluHighLimit[1]),
                           QString::number(G_GluLowLimit[0]), G_MEALTIME_AFTER_1, G_ZoneAfterTime[1], G_GRAPH_SJ_SYOKUJI}),
              "expected");
    }

    void configSaveWritesResolvedValues()
    {
        QVERIFY(RecordsDb::patient("P1"));
        G_PATIENT_ID = "P1";
        G_NORMAL_MAX = G_NORMAL_MIN = -1;
        S_Config_Read();
        G_TZ_TYPE = "";
        S_Config_Save();
        // The limits are written as the resolved 301 and 70 and not as NULL. From then on the row
        // has limits of its own, and they win over the patient's single limit. Times are stored
        // without the colon, 08:00 as "0800".
        QCOMPARE(RecordsDb::row("SELECT SMBG_UP_TYPE, TZ_TYPE, NORMAL_MAX1, NORMAL_MIN1, NORMAL_MAX2, NORMAL_MIN2, "
                                "GRAPH_SJ_SYOKUJI, ZONE_11, ZONE_12, ZONE_13 FROM INF_CONFIG"),
                 QStringList({"0", "", "301", "70", "301", "70", "7", "0800", "1300", "1800"}));
        G_GRAPH_TYPE_SMBG = "1";
        G_ZoneAfterTime[0] = "08:30";
        S_Config_Save();
        QCOMPARE(RecordsDb::count("INF_CONFIG"), 1);
        S_Config_Read();
        // The empty text was stored as it was; it is the read that turns it into the default "0".
        QCOMPARE(G_TZ_TYPE, QString("0"));
        QCOMPARE(G_GRAPH_TYPE_SMBG, QString("1"));
        QCOMPARE(G_ZoneAfterTime[0], QString("08:30"));

        G_GluHighLimit[0] = 1000; // no longer fits the column: refused, the row stays
        S_Config_Save();
        QVERIFY(criticalShown());
        QCOMPARE(RecordsDb::row("SELECT NORMAL_MAX1 FROM INF_CONFIG"), QStringList({"301"}));
    }

    void timeZonesRoundTrip()
    {
        QVERIFY(RecordsDb::patient("P1"));
        G_PATIENT_ID = "P1";
        G_ZoneTime = {"05:30", "10:30", "15:30", "21:00", "00:30"};
        S_TimeZone_Save();
        // The second save has to replace the row; the count below would be 2 if it merely
        // inserted.
        S_TimeZone_Save();
        QCOMPARE(RecordsDb::count("INF_TIMEZONE"), 1);
        QCOMPARE(RecordsDb::row("SELECT ZONE_01, ZONE_02, ZONE_03, ZONE_04, ZONE_05 FROM INF_TIMEZONE"),
                 QStringList({"0530", "1030", "1530", "2100", "0030"}));
        // Empties the five times, so the values compared next can't be those assigned at the
        // start.
        G_ZoneTime = {};
        S_TimeZone_Read();
        QCOMPARE(G_ZoneTime, (std::array<QString, 5>{"05:30", "10:30", "15:30", "21:00", "00:30"}));

        // The empty ZONE_04 and the impossible 25:75 in ZONE_02 fall back to 22:00 and 11:00, each
        // by itself; the other three times keep their stored values.
        QVERIFY(RecordsDb::exec("UPDATE INF_TIMEZONE SET ZONE_04 = '', ZONE_02 = '2575'"));
        S_TimeZone_Read();
        QCOMPARE(G_ZoneTime, (std::array<QString, 5>{"05:30", "11:00", "15:30", "22:00", "00:30"}));
    }

    // The delete and the insert of the per-patient saves stand or fall together.
    void failedInsertKeepsThePreviousRow()
    {
        QVERIFY(RecordsDb::patient("P1"));
        G_PATIENT_ID = "P1";
        G_ZoneTime = {"06:00", "11:00", "16:00", "22:00", "01:00"};
        S_TimeZone_Save();
        G_GraphJbRange = {80, 250};
        S_GraphJB_Save();
        S_GraphJkTz_Save();
        // The trigger stops the insert but not the delete before it. The old row is therefore
        // already gone when the save fails, and only a rollback brings it back. arg replaces both
        // %1 marks with the table name.
        for (const char *t : {"INF_TIMEZONE", "INF_GRAPH_JB", "INF_GRAPH_JK_TZ"})
            QVERIFY(RecordsDb::exec(QString("CREATE TRIGGER fail_%1 BEFORE INSERT ON %1 BEGIN "
                                            "SELECT RAISE(ABORT, 'disk full'); END").arg(t)));
        // Each save gets a value that differs from the stored one, so the checks below can tell
        // the old row from a new one.
        G_ZoneTime[0] = "07:00";
        S_TimeZone_Save();
        G_GraphJbRange = {10, 20};
        S_GraphJB_Save();
        G_GraphJkTz[0] = 0;
        S_GraphJkTz_Save();
        QCOMPARE(MsgBoxScript::shown().size(), 3);
        QCOMPARE(RecordsDb::row("SELECT ZONE_01 FROM INF_TIMEZONE"), QStringList({"0600"}));
        // The first start and the last end are the two columns that carry G_GraphJbRange.
        QCOMPARE(RecordsDb::row("SELECT RANGE01_S, RANGE05_E FROM INF_GRAPH_JB"), QStringList({"80", "250"}));
        QCOMPARE(RecordsDb::row("SELECT TIMEZONE_1 FROM INF_GRAPH_JK_TZ"), QStringList({"1"}));
    }

    // A caller that holds its own transaction (a reception store) still gets an atomic replace.
    void saveInsideTheCallersTransaction()
    {
        QVERIFY(RecordsDb::patient("P1"));
        G_PATIENT_ID = "P1";
        G_ZoneTime = {"06:00", "11:00", "16:00", "22:00", "01:00"};
        S_TimeZone_Save();
        // Opened directly on the connection and not through the records helper, so the saves below
        // have to cope with a transaction they did not begin.
        QVERIFY(G_Db.transaction());
        // Written inside the caller's transaction before the save fails. The rollback of the
        // failed save must reach back only to its own start, or this row is lost and the count at
        // the end is 1.
        QVERIFY(RecordsDb::patient("P2"));
        QVERIFY(RecordsDb::exec("CREATE TRIGGER fail_tz BEFORE INSERT ON INF_TIMEZONE BEGIN "
                                "SELECT RAISE(ABORT, 'disk full'); END"));
        G_ZoneTime[0] = "07:00";
        S_TimeZone_Save();
        QVERIFY(criticalShown());
        QVERIFY(RecordsDb::exec("DROP TRIGGER fail_tz"));
        G_ORVIO_ID = "ID1";
        // A save after the failed one must still work in the same transaction and be part of its
        // commit.
        S_OrvioId_Save();
        QVERIFY(G_Db.commit());
        QCOMPARE(RecordsDb::row("SELECT ZONE_01 FROM INF_TIMEZONE"), QStringList({"0600"}));
        QCOMPARE(RecordsDb::row("SELECT ORVIO_ID FROM INF_ORVIO"), QStringList({"ID1"}));
        QCOMPARE(RecordsDb::count("INF_PATIENT"), 2);
    }

    void narrowingRange()
    {
        QVERIFY(RecordsDb::patient("P1"));
        G_PATIENT_ID = "P1";
        G_GraphJbRange = {80, 250};
        S_GraphJB_Save();
        S_GraphJB_Save();
        QCOMPARE(RecordsDb::count("INF_GRAPH_JB"), 1);
        // Only the first start and the last end take the chosen range; the eight bounds between
        // them stay at 70, 71 and so on up to 401. A range of 80 to 250 thus stores a first band
        // of 80 to 70 and a fifth of 401 to 250. The read takes just the two outer values, so
        // these bands come back as 80 and 250.
        QCOMPARE(RecordsDb::row("SELECT RANGE01_S, RANGE01_E, RANGE02_S, RANGE02_E, RANGE03_S, RANGE03_E, RANGE04_S, "
                                "RANGE04_E, RANGE05_S, RANGE05_E FROM INF_GRAPH_JB WHERE PATIENT_ID = 'P1'"),
                 QStringList({"80", "70", "71", "200", "201", "300", "301", "400", "401", "250"}));
        G_GraphJbRange = {};
        S_GraphJB_Read();
        QCOMPARE(G_GraphJbRange, (std::array<short, 2>{80, 250}));
    }

    void timeSeriesSlots()
    {
        QVERIFY(RecordsDb::patient("P1"));
        G_PATIENT_ID = "P1";
        G_GraphJkTz.fill(0);
        // Unlike the other reads, this one gets the patient as an argument. Without a row all
        // eight slots are switched on, and the zeros set just before must not survive.
        S_GraphJkTz_Read("P1");
        QCOMPARE(G_GraphJkTz, (std::array<short, 8>{1, 1, 1, 1, 1, 1, 1, 1}));
        S_GraphJkTz_Save();
        S_GraphJkTz_Save();
        QCOMPARE(RecordsDb::row("SELECT COUNT(*), MIN(TIMEZONE_1), MAX(TIMEZONE_8) FROM INF_GRAPH_JK_TZ"),
                 QStringList({"1", "1", "1"}));

        // "0" switches a slot off, while the "2" counts as on and is read as 1.
        QVERIFY(RecordsDb::exec("UPDATE INF_GRAPH_JK_TZ SET TIMEZONE_2 = '0', TIMEZONE_3 = '2'"));
        S_GraphJkTz_Read("P1");
        QCOMPARE(G_GraphJkTz, (std::array<short, 8>{1, 0, 1, 1, 1, 1, 1, 1}));
        QVERIFY(MsgBoxScript::shown().isEmpty());

        QVERIFY(RecordsDb::exec("UPDATE INF_GRAPH_JK_TZ SET TIMEZONE_5 = ''"));
        S_GraphJkTz_Read("P1");
        QVERIFY(criticalShown());
        // An empty column makes the whole read fail. Slot 2, still stored as "0", therefore comes
        // back as 1 along with the rest.
        QCOMPARE(G_GraphJkTz, (std::array<short, 8>{1, 1, 1, 1, 1, 1, 1, 1}));
    }

    void lastDays()
    {
        QCOMPARE(F_LastMeasDay_Get("P1"), QString());
        QVERIFY(RecordsDb::meas("P1", "20240301", {120}));
        QVERIFY(RecordsDb::meas("P1", "20240305", {}, "memo only"));
        QVERIFY(RecordsDb::meas("P1", "20240307", {}, QVariant(), {"4u"}));
        QVERIFY(RecordsDb::exec("INSERT INTO DATA_MEAS (PATIENT_ID, MEAS_DAY, WEIGHT) VALUES ('P1', '20240308', 60.5)"));
        // A day counts if it has a glucose value or a memo. The 7th has just insulin and the 8th
        // just a weight, so the 5th is the last one, though later rows exist.
        QCOMPARE(F_LastMeasDay_Get("P1"), QString("20240305"));
        QVERIFY(RecordsDb::meas("P2", "20240309", {}, QVariant(), {"4u"}));
        // The patient has a row, but with insulin alone it gives the same empty result as no row.
        QCOMPARE(F_LastMeasDay_Get("P2"), QString());

        QCOMPARE(F_LastViewDay_Get("P1"), QString());
        // Month 13 makes the first entry no date, and the third is empty; both read as no view day
        // and show no message.
        QVERIFY(RecordsDb::exec("INSERT INTO INF_ETSURANLOG VALUES ('P1', '20241301'), ('P2', '20240228'), ('P3', '')"));
        QCOMPARE(F_LastViewDay_Get("P1"), QString());
        QCOMPARE(F_LastViewDay_Get("P3"), QString());
        // The display format must not affect the stored form: the day still comes back as eight
        // digits.
        S_LocaleFormat_Apply("dd.MM.yyyy", ".", ",");
        QCOMPARE(F_LastViewDay_Get("P2"), QString("20240228"));
        QVERIFY(MsgBoxScript::shown().isEmpty());
    }
};

KELVANE_TEST(PatientRecordTests);
#include "patient_tests.moc"
