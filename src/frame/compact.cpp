#include "frame/compact.h"
#include "frame/db.h"
#include "uitexts/uitexts_gen.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>

namespace {
const QString kConn = QStringLiteral("kelvane_compact");

// Everything the compaction holds, released on every way out.
struct CompactRun {
    CompactRun() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~CompactRun()
    {
        S_Db_Close(kConn);
        QApplication::restoreOverrideCursor();
    }
};
} // namespace

QString F_DbTempPath_Get(const QString &dbPath) { return dbPath.left(dbPath.size() - 3) + QStringLiteral("$$$"); }

bool F_Database_Compact(const QString &dbPath, const QString &tempPath, bool *inUse)
{
    CompactRun run;
    if (inUse)
        *inUse = false;

    // A leftover of an earlier run goes first; only ordinary files count.
    const QFileInfo leftover(tempPath);
    if (leftover.isFile() && !QFile::remove(tempPath))
        return false;
    if (!QFileInfo(dbPath).isFile())
        return false;

    // The live file is compacted where it is: other PCs keep their connections to the same file
    // (a file put in its place would leave them writing to the old one), and its owner, group
    // and mode stay. VACUUM is one transaction through the rollback journal, so a failure or a
    // crash half-way leaves the file as it was; it waits a short while for other PCs' reads and
    // writes and fails while one goes on.
    QSqlDatabase db;
    QSqlError err;
    if (!F_Db_Open(dbPath, kConn, &db, &err))
        return F_DbInUse_Note(err, inUse);
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("PRAGMA busy_timeout = 2000")))
        return F_DbInUse_Note(q.lastError(), inUse);
    // A damaged file is left alone rather than rewritten from what can still be read of it.
    if (!q.exec(QStringLiteral("PRAGMA integrity_check")))
        return F_DbInUse_Note(q.lastError(), inUse);
    if (!q.next() || q.value(0).toString() != QLatin1String("ok"))
        return false;
    q.finish();
    return q.exec(QStringLiteral("VACUUM")) || F_DbInUse_Note(q.lastError(), inUse);
}

bool F_DbInUse_Note(const QSqlError &error, bool *inUse)
{
    if (inUse && F_DbBusy(error))
        *inUse = true;
    return false;
}

QString F_DbFileInUse_Add(const QString &failed, bool inUse)
{
    return inUse ? failed + QStringLiteral("\r\n\r\n") + L_C_MDL_MESSAGE_MESSAGE_DB_FILE_IN_USE : failed;
}
