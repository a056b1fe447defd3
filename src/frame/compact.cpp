#include "frame/compact.h"
#include "frame/db.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStringList>

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {
std::function<void(const QString &)> g_afterCopy;

const QString kLockConn = QStringLiteral("kelvane_compact_lock");
const QString kCopyConn = QStringLiteral("kelvane_compact_copy");
const QString kCheckConn = QStringLiteral("kelvane_compact_check");

// Everything the compaction holds, released on every way out.
struct CompactRun {
    QString tempPath;
    bool tempOurs = false;
    bool done = false;
    ~CompactRun()
    {
        S_Db_Close(kCheckConn);
        S_Db_Close(kCopyConn);
        S_Db_Close(kLockConn); // ends the lock transaction with a rollback: nothing was written
        if (!done && tempOurs)
            QFile::remove(tempPath);
        QApplication::restoreOverrideCursor();
    }
};

// Table name -> row count, or false after a database error.
bool rowCounts(QSqlDatabase &db, QMap<QString, qint64> *counts)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite%'")))
        return false;
    QStringList tables;
    while (q.next())
        tables << q.value(0).toString();
    q.finish();
    for (const QString &t : tables) {
        // The name comes from the file's own catalogue; quoted as an identifier.
        QString ident = t;
        ident.replace(QLatin1Char('"'), QStringLiteral("\"\""));
        if (!q.exec(QStringLiteral("SELECT COUNT(*) FROM \"") + ident + QLatin1Char('"')) || !q.next())
            return false;
        counts->insert(t, q.value(0).toLongLong());
        q.finish();
    }
    return true;
}

bool syncPath(const QString &path, int flags)
{
    const int fd = ::open(QFile::encodeName(path).constData(), flags);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}
} // namespace

namespace CompactScript {
void setAfterCopy(std::function<void(const QString &)> hook) { g_afterCopy = std::move(hook); }
}

QString F_DbTempPath_Get(const QString &dbPath) { return dbPath.left(dbPath.size() - 3) + QStringLiteral("$$$"); }

bool F_Database_Compact(const QString &dbPath, const QString &tempPath)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    CompactRun run;
    run.tempPath = tempPath;

    // A leftover of an earlier run goes first; only ordinary files count.
    const QFileInfo leftover(tempPath);
    if (leftover.isFile() && !QFile::remove(tempPath))
        return false;
    const QFileInfo db(dbPath);
    if (!db.isFile() || !db.isWritable())
        return false;

    // Hold the write lock for the whole run, so that no other PC commits anything the copy would
    // miss. A PC in the middle of writing makes this fail after a short wait.
    QSqlDatabase lockDb;
    if (!F_Db_Open(dbPath, kLockConn, &lockDb))
        return false;
    {
        QSqlQuery q(lockDb);
        if (!q.exec(QStringLiteral("PRAGMA busy_timeout = 2000")) || !q.exec(QStringLiteral("BEGIN IMMEDIATE")))
            return false;
    }
    QMap<QString, qint64> before;
    if (!rowCounts(lockDb, &before))
        return false;

    // The compacted copy, written by a reader beside the lock.
    {
        QSqlDatabase copyDb;
        if (!F_Db_Open(dbPath, kCopyConn, &copyDb))
            return false;
        QSqlQuery q(copyDb);
        run.tempOurs = true;
        if (!q.prepare(QStringLiteral("VACUUM INTO ?")))
            return false;
        q.addBindValue(tempPath);
        if (!q.exec())
            return false;
    }
    S_Db_Close(kCopyConn);
    if (!QFileInfo(tempPath).isFile())
        return false;
    if (g_afterCopy)
        g_afterCopy(tempPath);

    // The copy replaces the file only when it is whole.
    {
        QSqlDatabase check;
        if (!F_Db_Open(tempPath, kCheckConn, &check))
            return false;
        QSqlQuery q(check);
        if (!q.exec(QStringLiteral("PRAGMA integrity_check")) || !q.next() || q.value(0).toString() != QLatin1String("ok"))
            return false;
        q.finish();
        QMap<QString, qint64> after;
        if (!rowCounts(check, &after) || after != before)
            return false;
    }
    S_Db_Close(kCheckConn);
    QFile::setPermissions(tempPath, QFile::permissions(dbPath));
    if (!syncPath(tempPath, O_RDONLY))
        return false;
    if (std::rename(QFile::encodeName(tempPath).constData(), QFile::encodeName(dbPath).constData()) != 0)
        return false;
    run.done = true;
    syncPath(db.absolutePath(), O_RDONLY | O_DIRECTORY);
    return true;
}
