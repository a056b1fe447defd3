// Compaction of the database file: the copy replaces the file only when complete, and every
// failure leaves the original file as it was.
#include "common/testkit.h"
#include "frame/compact.h"
#include "frame/db.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QtTest>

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
    void cleanup()
    {
        CompactScript::setAfterCopy(nullptr);
        home.reset();
    }

    void tempPathNextToDatabase()
    {
        QCOMPARE(F_DbTempPath_Get("/data/clinic/Pradix.mdb"), QString("/data/clinic/Pradix.$$$"));
    }

    void compactsKeepingEveryRow()
    {
        const QStringList rows = dump(dbPath);
        const qint64 sizeBefore = QFileInfo(dbPath).size();
        home->write("Database/Pradix.$$$", "left over from an earlier run");
        QVERIFY(F_Database_Compact(dbPath, tempPath));
        QVERIFY(!QFileInfo::exists(tempPath));
        QVERIFY(QFileInfo(dbPath).size() < sizeBefore);
        QCOMPARE(dump(dbPath), rows);
    }

    void failureKeepsOriginal_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("copy cut short") << "truncate";
        QTest::newRow("copy missing a row") << "row";
        QTest::newRow("temporary path is a folder") << "folder";
        QTest::newRow("another PC is writing") << "writer";
    }
    void failureKeepsOriginal()
    {
        QFETCH(QString, how);
        const QByteArray before = digest(dbPath);
        QSqlDatabase other;
        if (how == "truncate") {
            CompactScript::setAfterCopy([](const QString &p) { QFile f(p); f.open(QIODevice::ReadWrite); f.resize(f.size() / 2); });
        } else if (how == "row") {
            CompactScript::setAfterCopy([](const QString &p) {
                QSqlDatabase c;
                F_Db_Open(p, "tamper", &c);
                QSqlQuery(c).exec("DELETE FROM INF_PATIENT WHERE rowid = (SELECT MIN(rowid) FROM INF_PATIENT)");
                c = QSqlDatabase();
                S_Db_Close("tamper");
            });
        } else if (how == "folder") {
            QVERIFY(QDir().mkdir(tempPath));
        } else {
            QVERIFY(F_Db_Open(dbPath, "otherPC", &other));
            QSqlQuery q(other);
            QVERIFY(q.exec("BEGIN IMMEDIATE"));
            QVERIFY(q.exec("INSERT INTO FILLER VALUES (99999, 'pending')"));
        }
        QVERIFY(!F_Database_Compact(dbPath, tempPath));
        if (how == "writer") {
            QSqlQuery(other).exec("ROLLBACK");
            other = QSqlDatabase();
            S_Db_Close("otherPC");
        }
        QCOMPARE(digest(dbPath), before);
        QVERIFY(!QFileInfo(tempPath).isFile());
        // The original still opens as a database.
        QSqlDatabase db;
        QVERIFY(F_Db_Open(dbPath, "after", &db));
        db = QSqlDatabase();
        S_Db_Close("after");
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
