// Patient locks and the viewing log seen from two terminals sharing one database file; day
// comments, the login-ID check and the basic-information guard.
#include "common/recordsfixture.h"
#include "frame/errlog.h"
#include "patients/patientlock.h"
#include "patients/viewinglog.h"
#include "records/patient.h"
#include "uitexts/uitexts_gen.h"

namespace {
// Two terminals, each with its own connection to the one file; G_Db and G_TERM_ID follow the
// terminal that acts.
struct Terminals {
    QSqlDatabase first;
    QSqlDatabase second;
    bool open()
    {
        first = G_Db;
        return F_Db_Open(G_Db.databaseName(), QStringLiteral("SecondTerminal"), &second);
    }
    void act(const QString &term)
    {
        G_TERM_ID = term;
        G_Db = term == QLatin1String("PC2") ? second : first;
    }
    void close()
    {
        G_Db = first;
        first = QSqlDatabase();
        second = QSqlDatabase();
        S_Db_Close(QStringLiteral("SecondTerminal"));
    }
};

QString lockRows()
{
    return RecordsDb::row("SELECT group_concat(TERM_ID || '=' || PATIENT_ID, ' ') FROM "
                          "(SELECT * FROM INF_LOCK_PATIENT ORDER BY TERM_ID)")
        .value(0);
}

QString logOf(const QString &id)
{
    return RecordsDb::row("SELECT COUNT(*) || ':' || COALESCE(MAX(ETSURAN_DAY), 'null') FROM INF_ETSURANLOG WHERE PATIENT_ID = ?",
                          {id})
        .value(0);
}
} // namespace

class PatientServicesTests : public QObject {
    Q_OBJECT
    RecordsDb db;
    Terminals terms;
    QString termId;

private slots:
    void init()
    {
        termId = G_TERM_ID;
        QVERIFY(db.open());
        QVERIFY(terms.open());
    }
    void cleanup()
    {
        terms.close();
        db.close();
        G_TERM_ID = termId;
        G_PATIENT_ID.clear();
    }

    void locksAcrossTerminals()
    {
        for (const char *id : {"A", "B"})
            QVERIFY(RecordsDb::patient(id));
        QString holders = "stale";
        G_PATIENT_ID = "A";
        terms.act("PC1");
        QVERIFY(F_PatientLock_Check(holders));
        QCOMPARE(holders, QString());

        S_PatientLock_Set();
        terms.act("PC2");
        S_PatientLock_Set();
        terms.act("PC3");
        QVERIFY(!F_PatientLock_Check(holders));
        QCOMPARE(holders, QStringLiteral("[PC1][PC2]"));

        // opening another patient replaces the terminal's row; its own row counts as a holder
        terms.act("PC2");
        G_PATIENT_ID = "B";
        S_PatientLock_Set();
        QCOMPARE(lockRows(), QStringLiteral("PC1=A PC2=B"));
        QVERIFY(!F_PatientLock_Check(holders));
        QCOMPARE(holders, QStringLiteral("[PC2]"));

        // a start-up of PC1 after a crash clears its row only
        terms.act("PC1");
        S_PatientLock_Clear();
        QCOMPARE(lockRows(), QStringLiteral("PC2=B"));
        QVERIFY(MsgBoxScript::shown().isEmpty());

        // no lock for a patient that has no row (deleted on another PC): the message says so
        G_PATIENT_ID = "GONE";
        S_PatientLock_Set();
        QCOMPARE(lockRows(), QStringLiteral("PC2=B"));
        QCOMPARE(MsgBoxScript::shown().size(), 1);
        QCOMPARE(MsgBoxScript::shown().first().text, L_C_MDL_MESSAGE_MESSAGE_PATIENT_DELETED_OPEN);
    }

    // A PC whose host name is fully qualified and longer than the lock's key: opening a patient
    // writes its lock under the host name's first label, without a box; another PC's list and
    // delete question name it, and its own next start clears it.
    void longHostNameLocks()
    {
        S_HostName_Set("reception-pc-01.clinic.example.lan");
        F_ComputerName_Get();
        S_HostName_Set(QString());
        const QString name = G_TERM_ID;
        QVERIFY(RecordsDb::patient("A"));
        terms.act(name);
        G_PATIENT_ID = "A";
        S_PatientLock_Set();
        QVERIFY(MsgBoxScript::shown().isEmpty());
        QCOMPARE(lockRows(), QStringLiteral("reception-pc-01=A"));

        terms.act("PC2");
        QString holders;
        QVERIFY(!F_PatientLock_Check(holders));
        QCOMPARE(holders, QStringLiteral("[reception-pc-01]"));
        QCOMPARE(F_PatientLockOthers_Get("A"), QStringLiteral("[reception-pc-01]"));

        terms.act(name);
        S_PatientLock_Clear();
        QCOMPARE(RecordsDb::count("INF_LOCK_PATIENT"), 0);
        QVERIFY(MsgBoxScript::shown().isEmpty());
    }

    // The delete and the insert stand or fall together.
    void lockSetIsOneTransaction()
    {
        for (const char *id : {"A", "BAD"})
            QVERIFY(RecordsDb::patient(id));
        terms.act("PC1");
        G_PATIENT_ID = "A";
        S_PatientLock_Set();
        QVERIFY(RecordsDb::exec("CREATE TRIGGER refuse_bad BEFORE INSERT ON INF_LOCK_PATIENT WHEN NEW.PATIENT_ID = 'BAD' "
                                "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
        G_PATIENT_ID = "BAD";
        S_PatientLock_Set();
        QVERIFY(criticalShown());
        QCOMPARE(lockRows(), QStringLiteral("PC1=A"));
        // a failing check says so and names nobody
        QVERIFY(RecordsDb::exec("DROP TABLE INF_LOCK_PATIENT"));
        QString holders = "x";
        MsgBoxScript::clear();
        QVERIFY(!F_PatientLock_Check(holders));
        QCOMPARE(holders, QString());
        QVERIFY(criticalShown());
    }

    void viewingLogAcrossTerminals()
    {
        for (const char *id : {"A", "E"})
            QVERIFY(RecordsDb::patient(id));
        QVERIFY(RecordsDb::meas("A", "20240101", {120}));
        QVERIFY(RecordsDb::meas("A", "20240103", {}, QString("memo")));
        QVERIFY(RecordsDb::meas("A", "20240105", {}));
        QVERIFY(RecordsDb::meas("E", "20240105", {}));
        G_PATIENT_ID = "A";
        terms.act("PC1");
        S_EtsuranLog_Save();
        QCOMPARE(logOf("A"), QStringLiteral("1:20240103"));
        terms.act("PC2");
        QVERIFY(RecordsDb::meas("A", "20240104", {std::nullopt, 99}));
        S_EtsuranLog_Save();
        terms.act("PC1");
        QCOMPARE(logOf("A"), QStringLiteral("1:20240104"));

        // only empty day rows: the empty day, not Null
        G_PATIENT_ID = "E";
        S_EtsuranLog_Save();
        QCOMPARE(logOf("E"), QStringLiteral("1:"));

        // a patient that another PC deleted meanwhile gets no log row, and no box
        G_PATIENT_ID = "X";
        S_EtsuranLog_Save();
        QCOMPARE(logOf("X"), QStringLiteral("0:null"));
        QVERIFY(MsgBoxScript::shown().isEmpty());
    }

    void dayComments_data()
    {
        QTest::addColumn<QString>("day");
        QTest::addColumn<QString>("comment");
        QTest::addColumn<bool>("written");
        QTest::newRow("a day") << "20240105" << "see you 'soon'" << true;
        QTest::newRow("30 February") << "20240230" << "x" << false;
        QTest::newRow("no day") << "2024015" << "x" << false;
        QTest::newRow("empty comment") << "20240105" << "" << false;
    }
    void dayComments()
    {
        QFETCH(QString, day);
        QFETCH(QString, comment);
        QFETCH(bool, written);
        QVERIFY(RecordsDb::patient("A"));
        QCOMPARE(F_CommentSend_Save("A", day, comment), written);
        QCOMPARE(RecordsDb::count("WA_COMMENT_SEND"), written ? 1 : 0);
        QVERIFY(MsgBoxScript::shown().isEmpty());
    }

    void secondCommentReplacesFirst()
    {
        QVERIFY(RecordsDb::patient("A"));
        QVERIFY(F_CommentSend_Save("A", "20240105", "first"));
        QVERIFY(F_CommentSend_Save("A", "20240105", "second"));
        QVERIFY(F_CommentSend_Save("A", "20240106", "other day"));
        QVERIFY(!F_CommentSend_Save("A", "20240105", "")); // clearing never empties a stored row
        QCOMPARE(RecordsDb::row("SELECT COUNT(*), COMMENT_01 FROM WA_COMMENT_SEND WHERE MEAS_DAY = '20240105'"),
                 QStringList({"1", "second"}));
    }

    void loginIdCheck_data()
    {
        QTest::addColumn<QString>("patient");
        QTest::addColumn<QString>("login");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("empty") << "P5" << "" << true;
        QTest::newRow("unused") << "P5" << "ZZZ" << true;
        QTest::newRow("own") << "P5" << "OWN" << true;
        QTest::newRow("another's") << "P9" << "OWN" << false;
        QTest::newRow("first holder sorts before") << "P5x" << "TWICE" << false;
        QTest::newRow("first holder itself") << "P1" << "TWICE" << true;
    }
    void loginIdCheck()
    {
        QFETCH(QString, patient);
        QFETCH(QString, login);
        QFETCH(bool, allowed);
        for (const auto &[id, orvio] : {std::pair<const char *, const char *>{"P5", "OWN"}, {"P1", "TWICE"}, {"P5x", "TWICE"}})
            QVERIFY(RecordsDb::exec("INSERT INTO INF_ORVIO (PATIENT_ID, ORVIO_ID) VALUES (?, ?)", {id, orvio}));
        QCOMPARE(F_OrvioID_Check(patient, login), allowed);
    }

    void basicInfGuard()
    {
        G_CLINIC_NAME.clear();
        QVERIFY(!F_BasicInf_Check());
        QCOMPARE(MsgBoxScript::shown().size(), 1);
        QCOMPARE(MsgBoxScript::shown().first().text, L_C_MDL_MESSAGE_MESSAGE_14);
        QCOMPARE(MsgBoxScript::shown().first().icon(), int(vbInformation));
        G_CLINIC_NAME = "Clinic";
        QVERIFY(F_BasicInf_Check());
        QCOMPARE(MsgBoxScript::shown().size(), 1);
        G_CLINIC_NAME.clear();
    }
};
KELVANE_TEST(PatientServicesTests);

#include "services_tests.moc"
