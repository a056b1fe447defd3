// Two PCs saving readings of one patient into one database file at the same moment: the second
// save waits for the first through the busy timeout and then goes through; a lock held past the
// wait fails with the box and leaves the file as it was. Another PC changing the patient's row
// while a reception's save is pending: the save writes only the last meter date, and stores
// nothing for a patient whose meter is no longer the one it read.
#include "common/otherpc.h"
#include "common/recordsfixture.h"
#include "common/slotcheck.h"
#include "frame/windowtable.h"
#include "meterlink/linkglobals.h"
#include "meterlink/linkhooks.h"
#include "platform/forms.h"
#include "reception/datareceive2.h"
#include "reception/recvhandoff.h"
#include "frame/progress.h"
#include "import/glucsvimport.h"
#include "platform/clock.h"
#include "platform/codepage.h"
#include "records/config.h"
#include "records/patient.h"
#include "records/zones.h"
#include "reception/recvsave.h"
#include "uitexts/uitexts_gen.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>
#include <QTextStream>
#include <cstdio>

namespace {

const QString kPatient = QStringLiteral("P1");

// What both PCs need for a save of kPatient on the open G_Db.
void clinic_Set()
{
    G_Language = QStringLiteral("Japanese");
    S_LocaleFormat_Apply("yyyy/MM/dd", "/", ".");
    G_UNIT_FLG = QStringLiteral("1");
    G_NORMAL_MAX1 = G_NORMAL_MAX2 = QStringLiteral("301");
    G_NORMAL_MIN1 = G_NORMAL_MIN2 = QStringLiteral("70");
    G_KEIKOKU_KIKAN = QStringLiteral("1");
    G_SMBG_UP_TYPE = QStringLiteral("0");
    G_ZoneTime = {"06:00", "11:00", "16:00", "22:00", "01:00"};
    Clock_Set(QDateTime(QDate(2024, 3, 10), QTime(12, 0)));
    G_PATIENT_ID = kPatient;
    S_CurrentPatient_Load(kPatient);
}

// Reading n of the day: 2024/03/05, every ten minutes from 06:00, its value fixed by n, so that
// two saves holding reading n hold the same reading.
QString readingTime(int n) { return QTime(6, 0).addSecs(600 * n).toString(QStringLiteral("HH:mm")); }
QString readingValue(int n) { return QString::number(100 + n); }

// Readings first to first + count - 1 as the received-data window hands them to the save.
T_RecvRows recvRows(int first, int count)
{
    T_RecvRows rows;
    for (int n = first; n < first + count; ++n) {
        T_RecvRow r;
        r.MeasDate = r.SaveDate = QStringLiteral("2024/03/05");
        r.Time = readingTime(n);
        r.Glucose = readingValue(n);
        r.Zone = QStringLiteral("1");
        r.Save = true;
        rows << r;
    }
    return rows;
}

// The same readings as reading rows of a glucose CSV file.
QString csvRows(int first, int count)
{
    QString text;
    for (int n = first; n < first + count; ++n)
        text += QStringList{"2024/03/05", readingTime(n), readingValue(n), "0", "", "", "", "", "", ""}.join(",") + "\r\n";
    return text;
}

// Another PC: opens the file, then saves readings `first` to `first + count - 1` of kPatient as
// the reception does. With the first row stored (the write lock held) it says "holding" and waits
// for "go" on stdin; at the end it says "stored" or "failed", then each box it showed.
int otherPcSave(T_Application &, const QStringList &args)
{
    QTextStream in(stdin), out(stdout);
    auto say = [&out](const QString &s) {
        out << s << '\n';
        out.flush();
    };
    MsgBoxScript::begin();
    if (!F_Db_Open(args.value(0), G_DbConnName, &G_Db)) {
        say(QStringLiteral("cannot open"));
        return 1;
    }
    clinic_Set();
    struct Pause : T_ProgressSink {
        std::function<void()> holding;
        void Show(const QString &) override {}
        void S_Max_Set(int) override {}
        void S_Step_Set(int n) override
        {
            if (n == 1)
                holding();
        }
        void Unload() override {}
    } pause;
    pause.holding = [&] {
        say(QStringLiteral("holding"));
        QString line;
        while (in.readLineInto(&line) && line != QLatin1String("go")) {
        }
    };
    const bool ok = F_RecvRows_Store(F_RecvPatient_Current(), recvRows(args.value(1).toInt(), args.value(2).toInt()), &pause);
    say(ok ? QStringLiteral("stored") : QStringLiteral("failed"));
    for (const ShownBox &b : MsgBoxScript::shown())
        say(QStringLiteral("box ") + b.text);
    S_SharedDb_Close();
    return 0;
}
KELVANE_TEST_HELPER(otherPcSave, otherPcSave);

// Every row of the tables that a save writes, as text.
QStringList dataDump()
{
    QStringList out;
    for (const char *sql : {"SELECT * FROM DATA_MEAS ORDER BY PATIENT_ID, MEAS_DAY",
                            "SELECT * FROM DATA_HINKAI ORDER BY PATIENT_ID, MEAS_DAY, MEAS_TIME, SEQ",
                            "SELECT * FROM INF_PATIENT ORDER BY PATIENT_ID"}) {
        QSqlQuery q(G_Db);
        q.exec(sql);
        while (q.next()) {
            QStringList row;
            for (int i = 0; i < q.record().count(); ++i)
                row << q.value(i).toString();
            out << row.join('|');
        }
    }
    return out;
}

// A save's progress that runs `run` when the save shows it: after the save's checks, before its
// transaction begins.
struct BeforeWrite : T_ProgressSink {
    std::function<void()> run;
    void Show(const QString &) override { run(); }
    void S_Max_Set(int) override {}
    void S_Step_Set(int) override {}
    void Unload() override {}
};

// Every patient row as "id|name|phone|serial|product code|last meter date|time".
QStringList patientDump()
{
    QStringList out;
    QSqlQuery q(G_Db);
    q.exec("SELECT PATIENT_ID, PATIENT_NM, TELNO, METER_SERIAL, PRODUCT_CD, LAST_METER_DATE, LAST_METER_TIME "
           "FROM INF_PATIENT ORDER BY PATIENT_ID");
    while (q.next()) {
        QStringList row;
        for (int i = 0; i < 7; ++i)
            row << q.value(i).toString();
        out << row.join('|');
    }
    return out;
}

// P1 holds the meter 6342-1234567 (its product code `productCd`) and a phone number; P2 holds no
// meter.
void twoPatients_Set(const QString &productCd)
{
    QVERIFY(RecordsDb::exec("UPDATE INF_PATIENT SET METER_SERIAL = '6342-1234567', PRODUCT_CD = ?, TELNO = '111' "
                            "WHERE PATIENT_ID = ?",
                            {productCd.isEmpty() ? QVariant() : QVariant(productCd), kPatient}));
    QVERIFY(RecordsDb::patient("P2", "Taro"));
}

// What another PC does to the patients' rows: its name and phone corrected, its meter moved to
// P2 in the editor, or the patient deleted and another person registered under the ID.
struct OtherPcChange {
    const char *name;
    QList<QStringList> steps; // otherpc::run arguments
    bool stored;              // whether this PC's save still stores
};
const QList<OtherPcChange> &otherPcChanges()
{
    static const QList<OtherPcChange> changes = {
        {"name and phone corrected",
         {{"exec", "UPDATE INF_PATIENT SET PATIENT_NM = 'Hanako Sato', TELNO = '0312345678' WHERE PATIENT_ID = 'P1'"}},
         true},
        {"meter moved to another patient",
         {{"exec", "UPDATE INF_PATIENT SET METER_SERIAL = NULL, PRODUCT_CD = NULL WHERE PATIENT_ID = 'P1'"},
          {"exec", "UPDATE INF_PATIENT SET METER_SERIAL = '6342-1234567', PRODUCT_CD = '6342-' WHERE PATIENT_ID = 'P2'"}},
         false},
        {"deleted and registered again", {{"delete", "P1"}, {"register", "P1", "Jiro"}}, false},
    };
    return changes;
}
void otherPcChange_Data()
{
    QTest::addColumn<int>("change");
    for (int i = 0; i < otherPcChanges().size(); ++i)
        QTest::newRow(otherPcChanges()[i].name) << i;
}
bool otherPcChange_Run(const OtherPcChange &c)
{
    for (const QStringList &step : c.steps)
        if (!otherpc::run(step.value(0), step.value(1), step.value(2)))
            return false;
    return true;
}

} // namespace

class SharedFileTests : public QObject {
    Q_OBJECT
    RecordsDb db;

private slots:
    void init()
    {
        QVERIFY(db.open());
        QVERIFY(RecordsDb::patient(kPatient, "Hanako"));
        QVERIFY(RecordsDb::exec("INSERT INTO WA_SELECT_PATIENT_LOCAL (PATIENT_ID) VALUES (?)", {kPatient}));
        clinic_Set();
    }
    void cleanup()
    {
        S_DbBusyTimeout_Set(0);
        Clock_Reset();
        G_PATIENT_ID.clear();
        db.close();
    }

    // Another PC holds the write lock in the middle of its save when this PC's save begins: this
    // one waits, then stores. Both saves are stored, the readings they share once, the file whole.
    void saveMeetsAnotherPcsSave_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("reception save") << "reception";
        QTest::newRow("glucose CSV import") << "csv";
    }
    void saveMeetsAnotherPcsSave()
    {
        QFETCH(QString, how);
        const QString csvFile = db.dir->filePath("readings.csv");
        {
            QFile f(csvFile);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(F_SysEncode(csvRows(30, 60)));
        }
        std::unique_ptr<QProcess> other(testkit::helperStart("otherPcSave", {G_Db.databaseName(), "0", "60"}));
        QCOMPARE(testkit::lineOf(*other), QStringLiteral("holding"));

        // "go" goes out just before this PC's save asks for the lock; the other PC still has to
        // wake up, store its remaining rows and commit.
        const auto go = [&] {
            other->write("go\n");
            other->waitForBytesWritten(10000);
        };
        BeforeWrite goFirst;
        goFirst.run = go;
        if (how == "reception") {
            QVERIFY(F_RecvRows_Store(F_RecvPatient_Current(), recvRows(30, 60), &goFirst));
        } else {
            go();
            const T_GluCsvCounts c = F_GluCsv_Import(csvFile, kPatient, 2);
            QCOMPARE(c.read, qint64(60));
            QVERIFY(c.stored);
        }
        QVERIFY(MsgBoxScript::shown().isEmpty());

        QCOMPARE(testkit::lineOf(*other), QStringLiteral("stored"));
        QVERIFY(other->waitForFinished(60000));
        QCOMPARE(other->readAll().trimmed(), QByteArray()); // no box on the other PC
        QCOMPARE(other->exitCode(), 0);

        // Readings 0 to 89, each once.
        QCOMPARE(RecordsDb::row("SELECT COUNT(*), COUNT(DISTINCT MEAS_TIME), MIN(MEAS_TIME), MAX(MEAS_TIME) "
                                "FROM DATA_HINKAI WHERE PATIENT_ID = ?",
                                {kPatient}),
                 QStringList({"90", "90", "0600", readingTime(89).remove(':')}));
        if (how == "reception") // the file's reading rows fill no slot
            QCOMPARE(slotcheck::violations(kPatient), QString());
        QCOMPARE(RecordsDb::row("PRAGMA integrity_check"), QStringList{"ok"});
    }

    // Another PC changes the patient's row after this PC read it and before its save begins. The
    // save writes nothing of the row but the last meter date, so a correction made there stays;
    // a patient whose meter is no longer the one read (moved to another patient, or the ID given
    // to another person) takes nothing, and the user is told so.
    void saveMeetsPatientChange_data() { otherPcChange_Data(); }
    void saveMeetsPatientChange()
    {
        QFETCH(int, change);
        const OtherPcChange &c = otherPcChanges()[change];
        twoPatients_Set(QStringLiteral("6342-"));
        S_CurrentPatient_Load(kPatient);
        const T_RecvPatient read = F_RecvPatient_Current();
        QStringList expected;
        BeforeWrite pending;
        pending.run = [&] {
            QVERIFY(otherPcChange_Run(c));
            expected = patientDump();
        };
        QCOMPARE(F_RecvRows_Store(read, recvRows(0, 3), &pending), c.stored);
        QVERIFY(!expected.isEmpty());
        if (c.stored) {
            QVERIFY(MsgBoxScript::shown().isEmpty());
            expected[0] = "P1|Hanako Sato|0312345678|6342-1234567|6342-|20240305|0620";
        } else {
            QCOMPARE(MsgBoxScript::shown().size(), 1);
            QCOMPARE(MsgBoxScript::shown()[0].text, L_F_DATA_RECEIVE_2_MESSAGE_PATIENT_CHANGED);
            QCOMPARE(MsgBoxScript::shown()[0].icon(), int(vbExclamation));
        }
        QCOMPARE(patientDump(), expected);
        QCOMPARE(RecordsDb::count("DATA_HINKAI"), c.stored ? 3 : 0);
        QCOMPARE(RecordsDb::count("DATA_MEAS"), c.stored ? 1 : 0);
    }

    // The same changes between the hand-off's identification by serial and the automatic save of
    // an unattended reception. A patient stored without the meter's product code takes it with
    // the readings; a refused save leaves the window open with its readings, unsaved.
    void automaticSaveMeetsPatientChange_data() { otherPcChange_Data(); }
    void automaticSaveMeetsPatientChange()
    {
        QFETCH(int, change);
        const OtherPcChange &c = otherPcChanges()[change];
        twoPatients_Set(QString());
        G_RECEIVE_MODE = "0";
        G_MeterModel = "QM-6342";
        G_MeterProductCode = "6342-";
        G_MeterSerialNo = "1234567";
        G_AUTO_SAVE = "1";
        G_AUTO_DISP = "0";
        G_RETURN_PRINT_2 = "000000000000";
        G_OperationLock = false;
        G_HL7_OUTPUT_FLG = "0";
        G_PATIENT_ID.clear();
        S_RcvArrays_Reset();
        G_RcvDateTime[0] = "202403050900";
        G_RcvValue[0] = "140";
        G_RcvUnit[0] = "mg/dL";
        QStringList expected;
        G_RecvReview_Hook() = [&] {
            QVERIFY(otherPcChange_Run(c));
            expected = patientDump();
            S_RecvReview_Open();
        };
        S_RecvData_Disp();
        G_RecvReview_Hook() = nullptr;
        G_AUTO_SAVE = "0";
        QVERIFY(!expected.isEmpty());
        if (c.stored) {
            QVERIFY(!FormLoaded<DataReceive2>());
            QVERIFY(MsgBoxScript::shown().isEmpty());
            expected[0] = "P1|Hanako Sato|0312345678|6342-1234567|6342-|20240305|0900";
        } else {
            QVERIFY(FormLoaded<DataReceive2>());
            const DataReceive2 &w = FormOf<DataReceive2>();
            QCOMPARE(w.m_intSaveFlg, short(0));
            QCOMPARE(w.rows().size(), 1);
            QCOMPARE(MsgBoxScript::shown().size(), 1);
            QCOMPARE(MsgBoxScript::shown()[0].text, L_F_DATA_RECEIVE_2_MESSAGE_PATIENT_CHANGED);
            FormUnload<DataReceive2>();
        }
        QCOMPARE(patientDump(), expected);
        QCOMPARE(RecordsDb::count("DATA_HINKAI"), c.stored ? 1 : 0);
        S_RcvArrays_Reset();
    }

    // A patient chosen in the picker holds no meter (serial "0", as almost every patient does), so
    // the meter cannot tell the registration. Another PC's correction of the name and phone still
    // goes through; the ID deleted and registered again is told by the row's number (another
    // patient was registered after the one read) or by its last meter date gone (the one read had
    // a reception stored).
    void pickedPatientRegisteredAgain_data()
    {
        QTest::addColumn<QString>("lastMeterDate");
        QTest::addColumn<bool>("registeredAfter");
        QTest::addColumn<bool>("reRegistered");
        QTest::newRow("name and phone corrected") << "20240301" << true << false;
        QTest::newRow("name and phone corrected, no reception before") << "" << false << false;
        QTest::newRow("registered again, a patient registered after it") << "" << true << true;
        QTest::newRow("registered again, a reception stored before") << "20240301" << false << true;
    }
    void pickedPatientRegisteredAgain()
    {
        QFETCH(QString, lastMeterDate);
        QFETCH(bool, registeredAfter);
        QFETCH(bool, reRegistered);
        QVERIFY(RecordsDb::exec("UPDATE INF_PATIENT SET METER_SERIAL = '0', PRODUCT_CD = '0', LAST_METER_DATE = ?, "
                                "LAST_METER_TIME = ? WHERE PATIENT_ID = ?",
                                {lastMeterDate.isEmpty() ? QVariant() : QVariant(lastMeterDate),
                                 lastMeterDate.isEmpty() ? QVariant() : QVariant("0800"), kPatient}));
        if (registeredAfter)
            QVERIFY(RecordsDb::patient("P2", "Taro"));
        G_RECEIVE_MODE = "1";
        S_CurrentPatient_Load(kPatient); // the picker's read of the choice
        const T_RecvPatient read = F_RecvPatient_Current();
        BeforeWrite pending;
        pending.run = [&] {
            if (reRegistered) {
                QVERIFY(otherpc::run("delete", kPatient));
                QVERIFY(otherpc::run("register", kPatient, "Jiro"));
                QVERIFY(otherpc::run("exec", "UPDATE INF_PATIENT SET METER_SERIAL = '0', PRODUCT_CD = '0' "
                                             "WHERE PATIENT_ID = 'P1'"));
            } else {
                QVERIFY(otherpc::run("exec", "UPDATE INF_PATIENT SET PATIENT_NM = 'Hanako Sato', TELNO = '0312345678' "
                                             "WHERE PATIENT_ID = 'P1'"));
            }
        };
        QCOMPARE(F_RecvRows_Store(read, recvRows(0, 3), &pending), !reRegistered);
        if (reRegistered) {
            QCOMPARE(MsgBoxScript::shown().size(), 1);
            QCOMPARE(MsgBoxScript::shown()[0].text, L_F_DATA_RECEIVE_2_MESSAGE_PATIENT_CHANGED);
            QCOMPARE(RecordsDb::row("SELECT PATIENT_NM, LAST_METER_DATE FROM INF_PATIENT WHERE PATIENT_ID = 'P1'"),
                     QStringList({"Jiro", "<null>"}));
        } else {
            QVERIFY(MsgBoxScript::shown().isEmpty());
            QCOMPARE(RecordsDb::row("SELECT PATIENT_NM, TELNO, LAST_METER_DATE FROM INF_PATIENT WHERE PATIENT_ID = 'P1'"),
                     QStringList({"Hanako Sato", "0312345678", "20240305"}));
        }
        QCOMPARE(RecordsDb::count("DATA_HINKAI"), reRegistered ? 0 : 3);
    }

    // A write lock that another PC holds past the busy timeout: the save fails, says in plain words
    // that the database is in use by another PC, and that nothing was saved; the file is as it
    // was, and the other PC's write goes on.
    void lockHeldPastTheWait()
    {
        const QString path = G_Db.databaseName();
        QVERIFY(RecordsDb::reopenWaiting(300));
        QVERIFY(F_RecvRows_Store(F_RecvPatient_Current(), recvRows(0, 3)));
        const QStringList before = dataDump();
        {
            QSqlDatabase otherPc;
            QVERIFY(F_Db_Open(path, "otherPC", &otherPc));
            QSqlQuery q(otherPc);
            QVERIFY(q.exec("BEGIN IMMEDIATE"));
            QVERIFY(q.exec("UPDATE INF_PATIENT SET PATIENT_NM = 'Other PC'"));

            QVERIFY(!F_RecvRows_Store(F_RecvPatient_Current(), recvRows(3, 5)));
            const QList<ShownBox> &shown = MsgBoxScript::shown();
            QCOMPARE(shown.size(), 2);
            QCOMPARE(shown[0].text, L_C_MDL_MESSAGE_MESSAGE_DB_IN_USE + "\r\n\r\n" + QDir::toNativeSeparators(path));
            QCOMPARE(shown[0].icon(), int(vbExclamation));
            QCOMPARE(shown[1].text, L_F_DATA_RECEIVE_2_MESSAGE_NOT_SAVED);
            QCOMPARE(dataDump(), before);

            QVERIFY(q.exec("COMMIT"));
        }
        S_Db_Close("otherPC");
        QCOMPARE(RecordsDb::row("SELECT PATIENT_NM FROM INF_PATIENT"), QStringList{"Other PC"});
    }
};

KELVANE_TEST(SharedFileTests);
#include "sharedfile_tests.moc"
