#include "frame/db.h"
#include "frame/globals.h"
#include "platform/errors.h"
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>

namespace {
constexpr int kBusyTimeoutMs = 10000;
int g_busyTimeoutMs = kBusyTimeoutMs;

bool exec(const QSqlDatabase &db, const QString &sql, QSqlError *error)
{
    QSqlQuery q(db);
    if (q.exec(sql))
        return true;
    if (error)
        *error = q.lastError();
    return false;
}
} // namespace

void S_DbBusyTimeout_Set(int ms) { g_busyTimeoutMs = ms > 0 ? ms : kBusyTimeoutMs; }

bool F_Db_Open(const QString &path, const QString &connName, QSqlDatabase *db, QSqlError *error)
{
    // The errors of the shared connection, its opening included, name its file.
    if (connName == G_DbConnName)
        S_DbErrorFile_Set(path);
    if (!QFileInfo(path).isFile()) {
        if (error)
            *error = QSqlError(QString(), QStringLiteral("File not found: ") + path, QSqlError::ConnectionError, QStringLiteral("3024"));
        return false;
    }
    if (QSqlDatabase::contains(connName))
        S_Db_Close(connName);
    QSqlDatabase d = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connName);
    d.setDatabaseName(path);
    d.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(g_busyTimeoutMs));
    if (!d.open()) {
        if (error)
            *error = d.lastError();
        d = QSqlDatabase();
        QSqlDatabase::removeDatabase(connName);
        return false;
    }
    // SQLite opens anything lazily; reading the schema tells a real database from other files.
    QSqlQuery q(d);
    if (!q.exec(QStringLiteral("SELECT count(*) FROM sqlite_master")) ||
        !q.exec(QStringLiteral("PRAGMA journal_mode=DELETE"))) {
        if (error)
            *error = q.lastError();
        q = QSqlQuery();
        d.close();
        d = QSqlDatabase();
        QSqlDatabase::removeDatabase(connName);
        return false;
    }
    // A page cache of 32 MiB: with the default 2 MiB every patient-list rebuild over a long history
    // reads each patient's index and day pages from the file again. Memory only; the file is the same.
    q.exec(QStringLiteral("PRAGMA cache_size = -32768"));
    if (db)
        *db = d;
    return true;
}

bool F_DbFile_IsDatabase(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    if (f.size() == 0)
        return true;
    return f.read(16) == QByteArray("SQLite format 3\0", 16);
}

void S_Db_Close(const QString &connName)
{
    if (!QSqlDatabase::contains(connName))
        return;
    {
        QSqlDatabase d = QSqlDatabase::database(connName, false);
        d.close();
    }
    if (connName == G_DbConnName)
        G_Db = QSqlDatabase();
    QSqlDatabase::removeDatabase(connName);
}

bool F_SharedDb_Open(QSqlError *error)
{
    return F_Db_Open(G_DbPath, G_DbConnName, &G_Db, error);
}

void S_SharedDb_Close() { S_Db_Close(G_DbConnName); }

bool F_DbWritable_Check(const QSqlDatabase &db, QSqlError *error)
{
    if (!F_WriteTransaction_Begin(db, error))
        return false;
    // Creating a table changes a page of the file (through its journal); nothing reads the table,
    // and the rollback takes it away again.
    const bool ok = exec(db, QStringLiteral("CREATE TABLE KELVANE_WRITE_PROBE (PROBE INTEGER)"), error);
    S_Transaction_Rollback(db);
    return ok;
}

bool F_WriteTransaction_Begin(const QSqlDatabase &db, QSqlError *error)
{
    return exec(db, QStringLiteral("BEGIN IMMEDIATE"), error);
}

bool F_Transaction_Commit(const QSqlDatabase &db, QSqlError *error)
{
    if (exec(db, QStringLiteral("COMMIT"), error))
        return true;
    // A commit that met a lock leaves the transaction open; one that failed on the file may have
    // ended it already, and then the roll-back has nothing to do.
    S_Transaction_Rollback(db);
    return false;
}

void S_Transaction_Rollback(const QSqlDatabase &db) { exec(db, QStringLiteral("ROLLBACK"), nullptr); }

QVariant F_Bind_Text(const QString &text) { return QVariant(text.isNull() ? QStringLiteral("") : text); }

QVariant F_BindOrNull_Text(const QString &text)
{
    return text.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(text);
}
