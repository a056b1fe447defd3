/*
 * Copies a database over connections of its own and puts the result in place by rename.
 * F_Database_Copy reserves a temporary name beside the target, has SQLite write the copy there,
 * reopens that copy to check it against the source's table list, syncs it to disk and then renames
 * it. A CopyRun object lives through the run and cleans up on each return. F_SameFile_Get stands
 * apart and compares file identity.
 */
#include "frame/dbcopy.h"
#include "frame/compact.h"
#include "frame/db.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QStringList>
#include <QTemporaryFile>

#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
const QString kSourceConn = QStringLiteral("kelvane_copy_source");
const QString kCheckConn = QStringLiteral("kelvane_copy_check");

// Sorting by name lets two lists be compared with !=, whatever order the tables were created in. A
// false `ok` means the query failed and the list is empty.
QStringList tableNames(QSqlDatabase &db, bool *ok, QSqlError *error = nullptr)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    QStringList names;
    *ok = q.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"));
    while (*ok && q.next())
        names << q.value(0).toString();
    if (!*ok && error)
        *error = q.lastError();
    return names;
}

// What a copy run holds, released on every way out.
struct CopyRun {
    QString tempPath;
    bool done = false;
    // The connections close before the file is removed. The inner blocks of F_Database_Copy have
    // ended by then, so no QSqlDatabase or QSqlQuery object still uses them, as Qt requires before
    // a connection is removed.
    ~CopyRun()
    {
        S_Db_Close(kCheckConn);
        S_Db_Close(kSourceConn);
        if (!done && !tempPath.isEmpty())
            QFile::remove(tempPath);
        QApplication::restoreOverrideCursor();
    }
};

bool fileSync(const QString &path, int flags)
{
    const int fd = ::open(QFile::encodeName(path).constData(), flags);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}
} // namespace

bool F_Database_Copy(const QString &dbPath, const QString &targetPath, bool *inUse)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    CopyRun run;
    if (inUse)
        *inUse = false;
    const QFileInfo target(targetPath);
    if (!QFileInfo(dbPath).isFile() || target.isDir() || !target.absoluteDir().exists())
        return false;

    // A free name beside the target, so that the final rename stays on one file system. The
    // engine refuses to write its copy into a file that holds anything, so the name is freed.
    {
        QTemporaryFile reserve(target.absolutePath() + QStringLiteral("/.kelvane-copy-XXXXXX"));
        reserve.setAutoRemove(false);
        if (!reserve.open())
            return false;
        run.tempPath = reserve.fileName();
    }
    QFile::remove(run.tempPath);

    QStringList sourceTables;
    {
        QSqlDatabase source;
        QSqlError err;
        // Failures on the source go through F_DbInUse_Note, which gets `inUse`; failures on the
        // copy further down return a plain false.
        if (!F_Db_Open(dbPath, kSourceConn, &source, &err))
            return F_DbInUse_Note(err, inUse);
        bool ok = false;
        sourceTables = tableNames(source, &ok, &err);
        if (!ok)
            return F_DbInUse_Note(err, inUse);
        QSqlQuery q(source);
        if (!q.prepare(QStringLiteral("VACUUM INTO ?")))
            return F_DbInUse_Note(q.lastError(), inUse);
        q.addBindValue(run.tempPath);
        if (!q.exec())
            return F_DbInUse_Note(q.lastError(), inUse);
    }
    S_Db_Close(kSourceConn);

    {
        QSqlDatabase check;
        if (!F_Db_Open(run.tempPath, kCheckConn, &check))
            return false;
        QSqlQuery q(check);
        if (!q.exec(QStringLiteral("PRAGMA integrity_check")) || !q.next() || q.value(0).toString() != QLatin1String("ok"))
            return false;
        q.finish();
        bool ok = false;
        if (tableNames(check, &ok) != sourceTables || !ok)
            return false;
    }
    S_Db_Close(kCheckConn);

    QFile::setPermissions(run.tempPath, QFile::permissions(dbPath));
    // The data must be on disk before the rename, or a power cut could leave the target's name on
    // an incomplete file.
    if (!fileSync(run.tempPath, O_RDONLY))
        return false;
    if (std::rename(QFile::encodeName(run.tempPath).constData(), QFile::encodeName(target.absoluteFilePath()).constData()) != 0)
        return false;
    run.done = true;
    // Makes the rename itself durable. The result is ignored because the target is already
    // replaced.
    fileSync(target.absolutePath(), O_RDONLY | O_DIRECTORY);
    return true;
}

bool F_SameFile_Get(const QString &a, const QString &b)
{
    // stat follows links, so a link and its target compare equal. An empty path or a missing file
    // gives false.
    struct stat sa, sb;
    if (a.isEmpty() || b.isEmpty() || ::stat(QFile::encodeName(a).constData(), &sa) != 0 ||
        ::stat(QFile::encodeName(b).constData(), &sb) != 0)
        return false;
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}
