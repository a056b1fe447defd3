// Database errors name their file (and what its folder lacks), in the box and in the error-log
// line, and a lock of another PC is told in plain words; stored day texts are exactly eight digits.
#include "common/recordsfixture.h"
#include "platform/apppath.h"
#include "platform/codepage.h"
#include "platform/errors.h"
#include "records/dbquery.h"
#include "uitexts/uitexts_gen.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <cstdio>
#include <optional>
#include <grp.h>
#include <unistd.h>

namespace {

// In a folder of its own: a database file that takes a write, then the same write once the folder
// has lost its write right (a program folder that belongs to another user). Prints the error as the
// box shows it. Run as an ordinary user: root writes anywhere.
KELVANE_TEST_HELPER(readOnlyFolderWrite, [](T_Application &, const QStringList &) {
    QTemporaryDir tmp;
    const QString dir = tmp.filePath("Database");
    const QString file = dir + "/Pradix.mdb";
    if (!QDir().mkpath(dir) || !QFile(file).open(QIODevice::WriteOnly))
        return 2;
    QSqlDatabase db;
    if (!F_Db_Open(file, QStringLiteral("probe"), &db))
        return 3;
    int result = 4;
    {
        QSqlQuery q(db);
        if (q.exec(QStringLiteral("CREATE TABLE T (X INTEGER)"))) {
            QFile::setPermissions(dir, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup);
            if (!q.exec(QStringLiteral("INSERT INTO T VALUES (1)"))) {
                std::printf("%d:%s\n", F_DbErrorNumber(q.lastError()),
                            F_DbErrorText(q.lastError(), file).toUtf8().constData());
                result = 0;
            }
            QFile::setPermissions(dir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
    }
    db = QSqlDatabase();
    S_Db_Close(QStringLiteral("probe"));
    return result;
});

} // namespace

class DbErrorTests : public QObject
{
    Q_OBJECT
    RecordsDb db;

    QString dbFile() const { return QDir::toNativeSeparators(G_Db.databaseName()); }

private slots:
    void init() { QVERIFY(db.open()); }
    void cleanup() { db.close(); }

    // A write the database refuses: the box keeps the number and names the file.
    void refusedWriteNamesTheFile()
    {
        QVERIFY(RecordsDb::exec("PRAGMA query_only = 1"));
        const bool ok = F_Reported_Run([] { F_Query_Exec("UPDATE INF_MASTER SET SMBG_GRID_MODE = '1'"); });
        QVERIFY(RecordsDb::exec("PRAGMA query_only = 0"));
        QVERIFY(!ok);
        QCOMPARE(MsgBoxScript::shown().size(), 1);
        QCOMPARE(MsgBoxScript::shown()[0].text, "8:attempt to write a readonly database (" + dbFile() + ")");
    }

    // A failure reported through the error log: its line carries the box's text.
    void errorLogCarriesTheText()
    {
        std::optional<testkit::TempHome> home(std::in_place, false);
        F_AppPath_Reset();
        QVERIFY(RecordsDb::exec("PRAGMA query_only = 1"));
        try {
            F_Query_Exec("DELETE FROM INF_LOCK_PATIENT");
        } catch (...) {
            S_HandledError_Report("Frm_SmbgDataDisp");
        }
        QVERIFY(RecordsDb::exec("PRAGMA query_only = 0"));
        const QString text = "attempt to write a readonly database (" + dbFile() + ")";
        QCOMPARE(MsgBoxScript::shown().value(0).text, "8:" + text);
        const QStringList logs = QDir(home->file("ErrorLogBox")).entryList({"Erlog*.log"}, QDir::Files);
        const QString log = logs.size() == 1 ? F_SysDecode(home->read("ErrorLogBox/" + logs[0])) : QString();
        home.reset();
        F_AppPath_Reset();
        QCOMPARE(logs.size(), 1);
        QVERIFY2(log.contains("ERROR № =      8  ERROR COMENT = " + text + "\r\r\n"), qPrintable(log));
    }

    // A file that is no database, and a folder that is missing: the description names the file
    // and the folder to make.
    void openFailuresNameTheFile()
    {
        QTemporaryDir tmp;
        const QString text = tmp.filePath("notes.mdb");
        QFile f(text);
        QVERIFY(f.open(QIODevice::WriteOnly) && f.write(QByteArray(4096, 'x')) == 4096);
        f.close();
        QSqlError err;
        QVERIFY(!F_Db_Open(text, "probe", nullptr, &err));
        QCOMPARE(QString::number(F_DbErrorNumber(err)) + ":" + F_DbErrorText(err, text),
                 "26:file is not a database (" + QDir::toNativeSeparators(text) + ")");

        const QString missing = tmp.filePath("Pradix.mdb");
        QVERIFY(!F_Db_Open(missing, "probe", nullptr, &err));
        QCOMPARE(F_DbErrorText(err, missing), "File not found: " + missing); // said once

        const QString lost = tmp.filePath("gone/Database/Pradix.mdb");
        QCOMPARE(F_DbFileProblem_Get(lost), "the folder " + QDir::toNativeSeparators(tmp.filePath("gone")) + " does not exist");
        QCOMPARE(F_DbFileProblem_Get(tmp.filePath("Pradix.mdb")), QString("the file does not exist"));
        QCOMPARE(F_DbFileProblem_Get(text), QString());
    }

    // The case: the program folder belongs to another user and is read-only for this one.
    // The box names the folder and the right it lacks. Root writes anywhere, so under root the
    // write runs in a helper process of the user nobody.
    void readOnlyFolderNamesTheFolder()
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("TMPDIR", "/tmp");
        p.setProcessEnvironment(env);
        if (::geteuid() == 0) {
            p.setChildProcessModifier([] {
                // Only calls that are safe between fork and exec; a failure leaves the helper
                // running as root, which the result below shows.
                ::setgroups(0, nullptr);
                if (::setgid(65534) != 0 || ::setuid(65534) != 0)
                    ::_exit(7);
            });
        }
        p.start(QCoreApplication::applicationFilePath(), {"--helper", "readOnlyFolderWrite"});
        QVERIFY(p.waitForFinished(30000));
        const QString out = QString::fromUtf8(p.readAllStandardOutput()).trimmed();
        QVERIFY2(p.exitCode() == 0, qPrintable(QString::number(p.exitCode()) + " " + out + " "
                                               + QString::fromLocal8Bit(p.readAllStandardError())));
        const QRegularExpression shape(QRegularExpression::anchoredPattern(
            "(\\d+):(.+) \\((/.+)/Database/Pradix\\.mdb\\): the folder (/.+)/Database lacks the write right for this user"));
        const QRegularExpressionMatch m = shape.match(out);
        QVERIFY2(m.hasMatch(), qPrintable(out));
        QVERIFY(m.captured(1).toInt() != 0);
        QCOMPARE(m.captured(4), m.captured(3));
    }

    // Another PC's lock that outlasts the wait, whichever way the failure reaches the screen: the
    // box says in plain words that the database is in use and names the file, without an error
    // number; a save's adds that the data was not saved, a read's says nothing of saving. The error
    // log still gets its record. Another connection's write lock gives SQLite's BUSY. A table that
    // this program's own connection is still reading gives LOCKED, which is no other PC's doing:
    // it keeps the critical error box with its number.
    void lockShownInPlainWords_data()
    {
        QTest::addColumn<QString>("lock");
        QTest::addColumn<QString>("shown"); // the way the failure is shown
        QTest::addColumn<bool>("read");     // a read rather than a save
        QTest::newRow("busy, a save's report") << "busy" << "reported" << false;
        QTest::newRow("busy, handler with error log") << "busy" << "handled report" << false;
        QTest::newRow("busy, handler without log") << "busy" << "handled show" << false;
        QTest::newRow("busy, settings write") << "busy" << "query error" << false;
        QTest::newRow("busy, a read's report") << "busy" << "reported" << true;
        QTest::newRow("busy, a read's handler with error log") << "busy" << "handled report" << true;
        QTest::newRow("busy, a read's query error") << "busy" << "query error" << true;
        QTest::newRow("locked, a save's report") << "locked" << "reported" << false;
        QTest::newRow("locked, a read's report") << "locked" << "reported" << true;
    }
    void lockShownInPlainWords()
    {
        QFETCH(QString, lock);
        QFETCH(QString, shown);
        QFETCH(bool, read);
        const T_DbWork work = read ? T_DbWork::Read : T_DbWork::Save;
        std::optional<testkit::TempHome> home(std::in_place, false);
        F_AppPath_Reset();
        const QString path = G_Db.databaseName();
        QVERIFY(RecordsDb::reopenWaiting(200));
        QVERIFY(RecordsDb::exec("CREATE TABLE T (X INTEGER)") && RecordsDb::exec("INSERT INTO T VALUES (1)"));
        QSqlDatabase otherPc;
        QVERIFY(F_Db_Open(path, "otherPC", &otherPc));
        QSqlQuery reading(G_Db);
        if (lock == "busy")
            // A read waits only for a PC that is writing its changes into the file.
            QVERIFY(QSqlQuery(otherPc).exec(read ? "BEGIN EXCLUSIVE" : "BEGIN IMMEDIATE"));
        else
            QVERIFY(reading.exec("SELECT X FROM T") && reading.next());
        const QString sql = lock == "locked"
                                ? "DROP TABLE T"
                                : (read ? "SELECT CLINIC_NAME FROM INF_MASTER" : "UPDATE INF_MASTER SET SMBG_GRID_MODE = '1'");
        if (shown == "reported") {
            QVERIFY(!F_Reported_Run([&] { F_Query_Exec(sql); }, work));
        } else if (shown == "query error") {
            QSqlQuery q(G_Db);
            QVERIFY(!q.exec(sql));
            S_DbError_Show(q.lastError(), work);
        } else {
            try {
                F_Query_Exec(sql);
            } catch (...) {
                if (shown == "handled report")
                    S_HandledError_Report("Frm_SmbgDataDisp", work);
                else
                    S_HandledError_Show(work);
            }
        }
        reading.finish();
        QSqlQuery(otherPc).exec("ROLLBACK");
        otherPc = QSqlDatabase();
        S_Db_Close("otherPC");
        const QStringList logs = QDir(home->file("ErrorLogBox")).entryList({"Erlog*.log"}, QDir::Files);
        home.reset();
        F_AppPath_Reset();

        QCOMPARE(MsgBoxScript::shown().size(), 1);
        const ShownBox box = MsgBoxScript::shown()[0];
        if (lock == "locked") {
            QVERIFY2(box.text.startsWith("6:"), qPrintable(box.text));
            QCOMPARE(box.icon(), int(vbCritical));
        } else {
            QCOMPARE(box.text, (read ? L_C_MDL_MESSAGE_MESSAGE_DB_IN_USE_READ : L_C_MDL_MESSAGE_MESSAGE_DB_IN_USE)
                                   + "\r\n\r\n" + dbFile());
            QCOMPARE(box.icon(), int(vbExclamation));
        }
        QCOMPARE(logs.size(), shown == "handled report" ? 1 : 0);
    }

    // Exactly eight ASCII digits are a stored day: a line break after them (which "$" lets
    // through) or any other digit is not.
    void storedDay_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDate>("day");
        QTest::newRow("a day") << "20240301" << QDate(2024, 3, 1);
        QTest::newRow("line break after") << "20240301\n" << QDate();
        QTest::newRow("line break before") << "\n20240301" << QDate();
        QTest::newRow("full-width digits") << QStringLiteral("２０２４０３０１") << QDate();
        QTest::newRow("seven digits") << "2024030" << QDate();
        QTest::newRow("no such day") << "20240230" << QDate();
    }
    void storedDay()
    {
        QFETCH(QString, text);
        QFETCH(QDate, day);
        QCOMPARE(F_StoredDay_Get(text), day);
    }
};

KELVANE_TEST(DbErrorTests);
#include "dberror_tests.moc"
