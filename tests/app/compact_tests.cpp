// Compaction of the database file: the live file is compacted in place, so another PC's open
// connection goes on working, and every failure leaves the file as it was.
#include "common/testkit.h"
#include "frame/compact.h"
#include "frame/db.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlQuery>
#include <QSqlError>
#include <QSqlRecord>
#include <QTextStream>
#include <QtTest>

#include <sys/stat.h>

namespace {
QByteArray digest(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// Every row of every table as text, to compare before and after.
QStringList dump(const QString &path)
{
    QStringList out;
    QSqlDatabase db;
    if (!F_Db_Open(path, "dump", &db))
        return {"<cannot open>"};
    {
        QSqlQuery t(db);
        t.exec("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name");
        QStringList tables;
        while (t.next())
            tables << t.value(0).toString();
        for (const QString &name : tables) {
            QSqlQuery q(db);
            q.exec("SELECT * FROM \"" + name + "\" ORDER BY 1, 2");
            while (q.next()) {
                QStringList row{name};
                for (int i = 0; i < q.record().count(); ++i)
                    row << q.value(i).toString();
                out << row.join('|');
            }
        }
    }
    db = QSqlDatabase();
    S_Db_Close("dump");
    return out;
}
// The file's identity and mode bits.
QPair<ino_t, mode_t> fileId(const QString &path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return {0, 0};
    return {st.st_ino, mode_t(st.st_mode & 07777)};
}

// Another PC: opens the file the way the program does and keeps the connection, idle, until
// told on stdin to "read" (answers "rows <count of FILLER>"), "write <n>" (one row, answers "ok")
// or anything else to end. Errors are answered as "error <text>".
int dbPeer(T_Application &, const QStringList &args)
{
    QTextStream in(stdin), out(stdout);
    auto reply = [&out](const QString &s) {
        out << s << '\n';
        out.flush();
    };
    {
        QSqlDatabase db;
        QSqlError err;
        if (!F_Db_Open(args.value(0), "peer", &db, &err)) {
            reply("error " + err.text());
            return 1;
        }
        reply("ready");
        QString line;
        while (in.readLineInto(&line)) {
            QSqlQuery q(db);
            if (line == "read") {
                reply(q.exec("SELECT COUNT(*) FROM FILLER") && q.next() ? "rows " + q.value(0).toString()
                                                                        : "error " + q.lastError().text());
            } else if (line.startsWith("write ")) {
                q.prepare("INSERT INTO FILLER VALUES (?, 'peer')");
                q.addBindValue(line.mid(6).toInt());
                reply(q.exec() ? QString("ok") : "error " + q.lastError().text());
            } else {
                break;
            }
        }
    }
    S_Db_Close("peer");
    return 0;
}
KELVANE_TEST_HELPER(dbpeer, dbPeer);

// The peer in a process of its own, asked one line at a time.
struct Peer {
    QProcess proc;
    explicit Peer(const QString &dbPath)
    {
        proc.setProcessEnvironment(QProcessEnvironment::systemEnvironment());
        proc.start(QCoreApplication::applicationFilePath(), {"--helper", "dbpeer", dbPath});
    }
    ~Peer()
    {
        proc.write("quit\n");
        if (!proc.waitForFinished(5000))
            proc.kill();
    }
    QString answer()
    {
        while (!proc.canReadLine() && proc.waitForReadyRead(60000)) {
        }
        return QString::fromUtf8(proc.readLine()).trimmed();
    }
    QString ask(const QByteArray &command)
    {
        proc.write(command + "\n");
        return answer();
    }
};
} // namespace

class CompactTest : public QObject {
    Q_OBJECT
    std::unique_ptr<testkit::TempHome> home;
    QString dbPath, tempPath;

private slots:
    void init()
    {
        home = std::make_unique<testkit::TempHome>(true);
        dbPath = home->file("Database/Pradix.mdb");
        tempPath = F_DbTempPath_Get(dbPath);
        // Free space to win back: many rows written and deleted again.
        QSqlDatabase db;
        QVERIFY(F_Db_Open(dbPath, "fill", &db));
        {
            QSqlQuery q(db);
            QVERIFY(q.exec("CREATE TABLE FILLER (N INTEGER, T VARCHAR(200))"));
            db.transaction();
            q.prepare("INSERT INTO FILLER VALUES (?, ?)");
            for (int i = 0; i < 3000; ++i) {
                q.addBindValue(i);
                q.addBindValue(QString(150, QChar('x')));
                QVERIFY(q.exec());
            }
            db.commit();
            QVERIFY(q.exec("DELETE FROM FILLER WHERE N >= 10"));
        }
        db = QSqlDatabase();
        S_Db_Close("fill");
    }
    void cleanup() { home.reset(); }

    void tempPathNextToDatabase()
    {
        QCOMPARE(F_DbTempPath_Get("/data/clinic/Pradix.mdb"), QString("/data/clinic/Pradix.$$$"));
    }

    // The same file, smaller, with every row, its mode and no temporary file.
    void compactsKeepingEveryRow()
    {
        const QStringList rows = dump(dbPath);
        const qint64 sizeBefore = QFileInfo(dbPath).size();
        QCOMPARE(::chmod(QFile::encodeName(dbPath).constData(), 0660), 0);
        const QPair<ino_t, mode_t> before = fileId(dbPath);
        home->write("Database/Pradix.$$$", "left over from an earlier run");
        QVERIFY(F_Database_Compact(dbPath, tempPath));
        QVERIFY(!QFileInfo::exists(tempPath));
        QVERIFY(QFileInfo(dbPath).size() < sizeBefore);
        QCOMPARE(dump(dbPath), rows);
        QCOMPARE(fileId(dbPath), before); // the same file: owner, group and mode stay
    }

    // Another PC with the file open and idle reads and saves afterwards as before, into the file
    // that everyone opens.
    void otherPcKeepsWorking()
    {
        Peer peer(dbPath);
        QCOMPARE(peer.answer(), QString("ready"));
        QCOMPARE(peer.ask("read"), QString("rows 10"));
        QVERIFY(F_Database_Compact(dbPath, tempPath));
        QCOMPARE(peer.ask("read"), QString("rows 10"));
        QCOMPARE(peer.ask("write 500"), QString("ok"));
        QCOMPARE(peer.ask("read"), QString("rows 11"));
        QVERIFY(dump(dbPath).contains("FILLER|500|peer"));
    }

    void failureKeepsOriginal_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("damaged file") << "damaged";
        QTest::newRow("another PC is writing") << "writer";
        QTest::newRow("another PC is reading") << "reader";
    }
    void failureKeepsOriginal()
    {
        QFETCH(QString, how);
        QSqlDatabase other;
        if (how == "damaged") {
            // The page type of the FILLER table's root page overwritten.
            int page = 0, pageSize = 0;
            QVERIFY(F_Db_Open(dbPath, "otherPC", &other));
            {
                QSqlQuery q(other);
                QVERIFY(q.exec("SELECT rootpage FROM sqlite_master WHERE name = 'FILLER'") && q.next());
                page = q.value(0).toInt();
                QVERIFY(q.exec("PRAGMA page_size") && q.next());
                pageSize = q.value(0).toInt();
            }
            other = QSqlDatabase();
            S_Db_Close("otherPC");
            QFile f(dbPath);
            QVERIFY(f.open(QIODevice::ReadWrite) && f.seek(qint64(page - 1) * pageSize));
            f.write("\x01");
        } else {
            // Another PC in the middle of a save, or of a long read.
            QVERIFY(F_Db_Open(dbPath, "otherPC", &other));
            QSqlQuery q(other);
            if (how == "writer") {
                QVERIFY(q.exec("BEGIN IMMEDIATE"));
                QVERIFY(q.exec("INSERT INTO FILLER VALUES (99999, 'pending')"));
            } else {
                QVERIFY(q.exec("BEGIN"));
                QVERIFY(q.exec("SELECT COUNT(*) FROM FILLER") && q.next());
            }
        }
        const QByteArray before = digest(dbPath);
        bool inUse = how == "damaged"; // the opposite of what it should be
        QVERIFY(!F_Database_Compact(dbPath, tempPath, &inUse));
        // Only another PC's lock is told as the file being in use.
        QCOMPARE(inUse, how != "damaged");
        QCOMPARE(digest(dbPath), before);
        QVERIFY(!QFileInfo(tempPath).isFile());
        if (how == "damaged")
            return;
        // The other PC finishes its work on the same file.
        QSqlQuery q(other);
        QVERIFY(q.exec("COMMIT"));
        q = QSqlQuery();
        other = QSqlDatabase();
        S_Db_Close("otherPC");
        if (how == "writer")
            QVERIFY(dump(dbPath).contains("FILLER|99999|pending"));
    }

    void missingDatabase()
    {
        QVERIFY(QFile::remove(dbPath));
        QVERIFY(!F_Database_Compact(dbPath, tempPath));
        QVERIFY(!QFileInfo::exists(dbPath));
        QVERIFY(!QFileInfo::exists(tempPath));
    }
};
KELVANE_TEST(CompactTest);
#include "compact_tests.moc"
