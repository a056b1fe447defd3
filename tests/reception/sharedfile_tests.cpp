// Two PCs saving readings of one patient into one database file at the same moment: the second
// save waits for the first through the busy timeout and then goes through; a lock held past the
// wait fails with the box and leaves the file as it was.
#include "common/recordsfixture.h"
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
    const bool ok = F_RecvRows_Store(kPatient, recvRows(args.value(1).toInt(), args.value(2).toInt()), &pause);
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
        struct GoFirst : T_ProgressSink {
            std::function<void()> go;
            void Show(const QString &) override { go(); }
            void S_Max_Set(int) override {}
            void S_Step_Set(int) override {}
            void Unload() override {}
        } goFirst;
        goFirst.go = go;
        if (how == "reception") {
            QVERIFY(F_RecvRows_Store(kPatient, recvRows(30, 60), &goFirst));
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
        QCOMPARE(RecordsDb::row("PRAGMA integrity_check"), QStringList{"ok"});
    }

    // A write lock that another PC holds past the busy timeout: the save fails, says in plain words
    // that the database is in use by another PC, and that nothing was saved; the file is as it
    // was, and the other PC's write goes on.
    void lockHeldPastTheWait()
    {
        const QString path = G_Db.databaseName();
        QVERIFY(RecordsDb::reopenWaiting(300));
        QVERIFY(F_RecvRows_Store(kPatient, recvRows(0, 3)));
        const QStringList before = dataDump();
        {
            QSqlDatabase otherPc;
            QVERIFY(F_Db_Open(path, "otherPC", &otherPc));
            QSqlQuery q(otherPc);
            QVERIFY(q.exec("BEGIN IMMEDIATE"));
            QVERIFY(q.exec("UPDATE INF_PATIENT SET PATIENT_NM = 'Other PC'"));

            QVERIFY(!F_RecvRows_Store(kPatient, recvRows(3, 5)));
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
