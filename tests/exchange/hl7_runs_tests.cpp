// The readings-table run over DATA_HINKAI and the entries that the reception save and the
// readings table call.
#include "hl7fixture.h"
#include "exchange/zentiqhl7.h"
#include "settings/master.h"

namespace {

// Inserts one reading of patient P0001, with the day as yyyyMMdd and the time as HHmm. Glucose and
// mark come as variants so that a row can hold a null or an out-of-range value such as 1000 or -1.
bool hinkai(const QString &day, const QString &time, const QString &seq, const QVariant &glucose, const QVariant &mark,
            const QString &meal = QString(), const QString &saveDay = QString(), const QString &saveTz = QString())
{
    // An empty argument is bound as a typed null, so MEAL, SAVE_DAY and SAVE_TZ become NULL in the
    // row rather than an empty text. A row without saveDay and saveTz is thus one that has no
    // slot.
    auto text = [](const QString &t) { return t.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(t); };
    return RecordsDb::exec("INSERT INTO DATA_HINKAI (PATIENT_ID, MEAS_DAY, MEAS_TIME, SEQ, GLUCOSE, MARK, MEAL, "
                           "SAVE_DAY, SAVE_TZ) VALUES ('P0001', ?, ?, ?, ?, ?, ?, ?, ?)",
                           {day, time, seq, glucose, mark, text(meal), text(saveDay), text(saveTz)});
}

// The readings of a period: every mark, the period's edges, meal-time and out-of-range values.
bool readings()
{
    const QVariant null{QMetaType(QMetaType::QString)};
    // The chain stops at the first insert that fails, so a false result means the table is only
    // partly filled and the calling test must not go on.
    return hinkai("20240110", "0730", "0", 120, "0", "", "20240110", "1") &&
           hinkai("20240110", "0730", "1", 121, "1") &&                   // control: not read
           hinkai("20240110", "0800", "0", 122, "2") &&                   // deleted
           hinkai("20240110", "0810", "0", 123, "3") &&                   // temperature
           hinkai("20240110", "0820", "0", -1, "4") &&                    // meal time
           hinkai("20240110", "0830", "0", 125, "5", "○", "20240110", "2") && // adopted, after a meal
           hinkai("20240110", "1200", "0", 126, "6", "", "20240110", "3") && // zone changed
           hinkai("20240110", "1300", "0", 127, "8") &&                   // rejected
           hinkai("20240110", "1310", "0", 128, "9") &&                   // deleted by the software
           hinkai("20240110", "1320", "0", 129, "x!") &&                  // unknown: not read
           hinkai("20240110", "1330", "0", 130, null) &&                  // no mark value: not read
           hinkai("20240110", "1340", "0", 1000, "0") &&                  // above 999
           hinkai("20240110", "2500", "0", 131, "0") &&                   // no time of day
           hinkai("20231231", "2330", "0", 132, "0", "", "20240101", "7") && // measured before, filed inside
           hinkai("20240201", "0730", "0", 133, "0");                     // after the period
}

} // namespace

// Runs the output entries against a real table and compares the files they write. Settings live in
// globals, so each case gets them back at their defaults from fx.init() and changes just what it
// needs before the run.
class Hl7RunsTests : public QObject
{
    Q_OBJECT
    Hl7Fixture fx;

private slots:
    void init() { QVERIFY(fx.init()); }
    void cleanup()
    {
        // The files are checked before fx.cleanup(), which lets go of the home folder that the
        // check looks in. The result is reported after it, because QVERIFY2 returns at once and
        // would leave the clock fixed and the database open.
        const QString fault = fx.allFilesFault();
        fx.cleanup();
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
    }

    // Eleven of the fifteen rows come back. Missing are marks 1 and "x!", the null mark and the
    // day after the period. The row measured on 20231231 counts because its SAVE_DAY 20240101 lies
    // inside, and it sorts first by its measuring time. Deleted, temperature and out-of-range rows
    // are still in this list; dropping them is left to the output run.
    void readsOnlyItsRows()
    {
        QVERIFY(readings());
        const QList<T_Hl7HinkaiRow> rows = F_HL7HinkaiRows_Get("P0001", "20240101", "20240131");
        QStringList got;
        for (const T_Hl7HinkaiRow &r : rows)
            got << r.MEAS_DAY + ' ' + r.MEAS_TIME + ' ' + r.MARK;
        QCOMPARE(got, (QStringList{"20231231 2330 0", "20240110 0730 0", "20240110 0800 2", "20240110 0810 3",
                                   "20240110 0820 4", "20240110 0830 5", "20240110 1200 6", "20240110 1300 8",
                                   "20240110 1310 9", "20240110 1340 0", "20240110 2500 0"}));
    }

    // All-readings mode: marks 0, 5, 6 and 8; meal-time, out-of-range and timeless rows skipped.
    void allReadingsMarks()
    {
        QVERIFY(readings());
        G_HL7_FILLTER = QStringLiteral("1");
        // With this setting the 08:30 row, the one with "○" in MEAL, gets a second OBR with a text
        // OBX behind its value.
        G_HL7_COMMENT_ADD = QStringLiteral("2");
        const int before = RecordsDb::count("DATA_HINKAI");
        QVERIFY(F_HL7_HinkaiData_Output("P0001", "20240101", "20240131"));
        QCOMPARE(RecordsDb::count("DATA_HINKAI"), before); // the run only reads
        HL7_READ(msgs, fx.onlyFile(&msgs_error));
        // Five values and one meal comment make six OBR/OBX pairs. The comment's OBR repeats the
        // time 202401100830 of the value it belongs to.
        QCOMPARE(F_Groups_Get(msgs.value(0)),
                 (QStringList{"OBR:P0001,202312312330,", "OBX:132,mg/dL", "OBR:P0001,202401100730,", "OBX:120,mg/dL",
                              "OBR:P0001,202401100830,", "OBX:125,mg/dL", "OBR:P0001,202401100830,", "OBX:ST,食後",
                              "OBR:P0001,202401101200,", "OBX:126,mg/dL", "OBR:P0001,202401101300,", "OBX:127,mg/dL"}));
    }

    // Filtered mode against the day table, the storage day coming from SAVE_DAY or, without a
    // slot, from the patient's zones: 00:30 belongs to the bedtime zone that began the day before.
    void filteredStorageDay()
    {
        // This row has no slot, so its storage day is worked out from the zones: 00:30 on the 10th
        // is filed under the 9th. It is still part of a run over the 10th alone, which goes by the
        // measuring day here.
        QVERIFY(hinkai("20240110", "0030", "0", 90, "0"));
        QVERIFY(hinkai("20240110", "0730", "0", 120, "5", "", "20240110", "1"));
        // Same day and slot as the 07:30 row, but the day table holds 120 at 0730 there, so 121
        // must not go out.
        QVERIFY(hinkai("20240110", "0745", "0", 121, "0", "", "20240110", "1"));
        // Slot 07 of the day before is where the 00:30 value has to be found; filed under the 10th
        // it would have no match and be dropped.
        QVERIFY(RecordsDb::exec("INSERT INTO DATA_MEAS (PATIENT_ID, MEAS_DAY, GLUCOSE_07, GLUTIME_07) "
                                "VALUES ('P0001', '20240109', 90, '0030')"));
        QVERIFY(RecordsDb::exec("INSERT INTO DATA_MEAS (PATIENT_ID, MEAS_DAY, GLUCOSE_01, GLUTIME_01) "
                                "VALUES ('P0001', '20240110', 120, '0730')"));
        G_HL7_COMMENT_ADD = QStringLiteral("0");
        QVERIFY(F_HL7_HinkaiData_Output("P0001", "20240110", "20240110"));
        HL7_READ(msgs, fx.onlyFile(&msgs_error));
        QCOMPARE(F_Groups_Get(msgs.value(0)),
                 (QStringList{"OBR:P0001,202401100030,", "OBX:90,mg/dL", "OBR:P0001,202401100730,", "OBX:120,mg/dL"}));
    }

    // The adopted mark 5 goes out from the readings table, not from a reception in all-readings mode.
    void adoptedMarkByRun()
    {
        // Both runs use the same mode and the same mark 5, so the difference between the two files
        // comes from the entry that was called.
        G_HL7_FILLTER = QStringLiteral("1");
        QVERIFY(hinkai("20240110", "0730", "0", 120, "5"));
        QVERIFY(F_HL7_HinkaiData_Output("P0001", "20240110", "20240110"));
        const T_Hl7Row r{"2024/01/10", "07:30", "120", "5", "2024/01/10", "1", "", true};
        // The file name carries the time to the second. Moving the clock from 12:34:56 to 12:35:00
        // gives the reception a name of its own, so both files can be read afterwards.
        Clock_Set(QDateTime(QDate(2024, 1, 5), QTime(12, 35, 0)));
        QVERIFY(F_HL7_ReceiveData_Output("P0001", {r}));
        HL7_READ(table, Hl7Fixture::read(fx.outDir + "/20240105123456-P0001.txt", &table_error));
        HL7_READ(reception, Hl7Fixture::read(fx.outDir + "/20240105123500-P0001.txt", &reception_error));
        QCOMPARE(F_Groups_Get(table.value(0)).size(), 2);
        // The reception still writes a file that passes the layout check, but no observation
        // follows the header.
        QCOMPARE(F_Groups_Get(reception.value(0)).size(), 0);
    }

    // Without the table the read fails: the entry returns false, shows a critical box and then the
    // readings table's own message, and leaves no file behind.
    void databaseError()
    {
        QVERIFY(RecordsDb::exec("DROP TABLE DATA_HINKAI"));
        QVERIFY(!F_HinkaiHL7_Output("P0001", "20240101", "20240131"));
        QCOMPARE(MsgBoxScript::shown().size(), 2);
        QCOMPARE(MsgBoxScript::shown()[0].icon(), int(vbCritical));
        QCOMPARE(MsgBoxScript::shown()[1].text, L_F_HINKAI_DATA_DISP_MESSAGE_06);
        QCOMPARE(Hl7Fixture::files(fx.outDir), QStringList{});
    }

    // The entries of the two callers, by the output settings.
    void entries_data()
    {
        QTest::addColumn<QString>("output");
        QTest::addColumn<QString>("otherSys");
        // Both counts are entries of F_Groups_Get(), one for each OBR and each OBX, so a single
        // plain value counts 2 and the reception's 4 stands for two such pairs.
        QTest::addColumn<int>("receptionGroups"); // -1: no file
        QTest::addColumn<int>("tableGroups");
        QTest::newRow("output off") << "0" << "" << -1 << -1;
        QTest::newRow("on") << "1" << "" << 4 << 2;
        QTest::newRow("partner system for the reception") << "1" << "TIRAMEX" << 6 << 2;
        QTest::newRow("no files from the readings table") << "1" << "TIREMEX" << 4 << -1;
    }
    void entries()
    {
        QFETCH(QString, output);
        QFETCH(QString, otherSys);
        QFETCH(int, receptionGroups);
        QFETCH(int, tableGroups);
        G_HL7_OUTPUT_FLG = output;
        G_HL7_OTHERSYS = otherSys;
        // All-readings mode lets the table run send its row although this case puts nothing into
        // DATA_MEAS.
        G_HL7_FILLTER = QStringLiteral("1");
        QVERIFY(hinkai("20240110", "0730", "0", 120, "0"));
        // The rows a reception saved: two ticked values and one zone-changed; an unticked one and a
        // control reading besides.
        const QList<T_Hl7Row> saved{{"2024/01/10", "07:30", "120", "", "2024/01/10", "1", "", true},
                                    {"2024/01/10", "09:30", "180", "", "2024/01/10", "1", "○", true},
                                    {"2024/01/10", "10:00", "150", "", "2024/01/10", "1", "", false},
                                    {"2024/01/10", "11:00", "60", "ｺﾝﾄﾛｰﾙ", "2024/01/10", "2", "", true}};
        // With the output off the entry still returns true; the missing file is the only sign that
        // nothing was written.
        QVERIFY(F_HL7_Reception_Output("P0001", saved));
        // The name follows from the fixture's clock, 2024-01-05 12:34:56, and the patient ID.
        const QString receptionFile = fx.outDir + "/20240105123456-P0001.txt";
        if (receptionGroups < 0) {
            QVERIFY(!QFileInfo::exists(receptionFile));
        } else {
            HL7_READ(msgs, Hl7Fixture::read(receptionFile, &msgs_error));
            QCOMPARE(F_Groups_Get(msgs.value(0)).size(), receptionGroups);
            QVERIFY(F_Groups_Get(msgs.value(0)).contains("OBX:180,mg/dL"));
            QVERIFY(!F_Groups_Get(msgs.value(0)).contains("OBX:150,mg/dL"));
            // The clock stands still, so the table run would write to this same name. The
            // reception's file has to go first, or the check below could find it in place of the
            // table's.
            QFile::remove(receptionFile);
        }
        QVERIFY(F_HinkaiHL7_Output("P0001", "20240110", "20240110"));
        if (tableGroups < 0) {
            QVERIFY(!QFileInfo::exists(receptionFile));
        } else {
            // The name msgs can be declared again because each HL7_READ stands in a block of its
            // own.
            HL7_READ(msgs, Hl7Fixture::read(receptionFile, &msgs_error));
            QCOMPARE(F_Groups_Get(msgs.value(0)).size(), tableGroups);
        }
    }
};
KELVANE_TEST(Hl7RunsTests);

#include "hl7_runs_tests.moc"
