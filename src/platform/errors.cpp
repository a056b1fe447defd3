#include "platform/errors.h"
#include "platform/errlogfile.h"
#include "platform/msgbox.h"
// The texts are plain data (each a QString with its built-in text, replaced by the language's).
#include "uitexts/uitexts_gen.h"
#include <exception>
#include <new>
#include <QDir>
#include <QFileInfo>
#include <QSqlError>
#include <QStringList>

int F_DbErrorNumber(const QSqlError &error)
{
    bool ok = false;
    const int n = error.nativeErrorCode().toInt(&ok);
    if (ok && n != 0)
        return n;
    // No native code (for example a statement that never reached the engine): a generic number.
    return 3000 + static_cast<int>(error.type());
}

namespace {
QString g_dbErrorFile;

// The rights of `info` that `wanted` (r, w, x for a folder's search) names and this user lacks.
QStringList missingRights(const QFileInfo &info, const QString &wanted, bool folder)
{
    QStringList lacks;
    if (wanted.contains(QLatin1Char('r')) && !info.isReadable())
        lacks << QStringLiteral("read");
    if (wanted.contains(QLatin1Char('w')) && !info.isWritable())
        lacks << QStringLiteral("write");
    if (wanted.contains(QLatin1Char('x')) && !info.isExecutable())
        lacks << (folder ? QStringLiteral("search (x)") : QStringLiteral("execute"));
    return lacks;
}
} // namespace

void S_DbErrorFile_Set(const QString &file) { g_dbErrorFile = file; }
QString F_DbErrorFile_Get() { return g_dbErrorFile; }

QString F_DbFileProblem_Get(const QString &file)
{
    if (file.isEmpty())
        return QString();
    const QFileInfo info(file);
    const QString folder = QDir::toNativeSeparators(info.absolutePath());
    QFileInfo dir(info.absolutePath());
    if (!dir.exists()) {
        // Name the first folder on the way that is missing, which is the one to make.
        QString missing = info.absolutePath();
        while (!QFileInfo(QFileInfo(missing).absolutePath()).exists() && QFileInfo(missing).absolutePath() != missing)
            missing = QFileInfo(missing).absolutePath();
        return QStringLiteral("the folder %1 does not exist").arg(QDir::toNativeSeparators(missing));
    }
    if (!dir.isDir())
        return QStringLiteral("%1 is not a folder").arg(folder);
    // SQLite writes its journal beside the file, so the folder needs every right.
    QStringList problems;
    const QStringList folderLacks = missingRights(dir, QStringLiteral("rwx"), true);
    if (!folderLacks.isEmpty())
        problems << QStringLiteral("the folder %1 lacks the %2 right for this user")
                        .arg(folder, folderLacks.join(QStringLiteral(", ")));
    if (!info.exists()) {
        if (folderLacks.isEmpty() || dir.isExecutable())
            problems << QStringLiteral("the file does not exist");
    } else {
        const QStringList fileLacks = missingRights(info, QStringLiteral("rw"), false);
        if (!fileLacks.isEmpty())
            problems << QStringLiteral("the file lacks the %1 right for this user").arg(fileLacks.join(QStringLiteral(", ")));
    }
    return problems.join(QStringLiteral("; "));
}

QString F_DbErrorText(const QSqlError &error) { return F_DbErrorText(error, g_dbErrorFile); }

QString F_DbErrorText(const QSqlError &error, const QString &file)
{
    QString t = error.databaseText();
    if (t.isEmpty())
        t = error.driverText();
    if (t.isEmpty())
        t = error.text();
    if (file.isEmpty())
        return t;
    const QString path = QDir::toNativeSeparators(QFileInfo(file).absoluteFilePath());
    // A description that already names the file ("File not found: <file>") is not told twice,
    // nor that the file is missing.
    const bool named = t.contains(path) || t.contains(file);
    if (!named)
        t += QStringLiteral(" (") + path + QStringLiteral(")");
    const QString problem = F_DbFileProblem_Get(file);
    if (!problem.isEmpty() && !(named && problem == QLatin1String("the file does not exist")))
        t += QStringLiteral(": ") + problem;
    return t;
}

void S_Error_Show(int number, const QString &description)
{
    F_MsgBox(QString::number(number) + ":" + description, vbOKOnly | vbCritical);
}

DbFailure::DbFailure(const QSqlError &e) : DbFailure(e, g_dbErrorFile) {}

DbFailure::DbFailure(const QSqlError &e, const QString &dbFile)
    : RunTimeError(F_DbErrorNumber(e), F_DbErrorText(e, dbFile)), error(e), file(dbFile)
{
    database = true;
}

bool F_DbBusy(const QSqlError &error)
{
    // The primary code: an extended one (BUSY_RECOVERY, LOCKED_SHAREDCACHE, ...) keeps it in its low byte.
    const int code = error.nativeErrorCode().toInt() & 0xff;
    return code == 5; // SQLITE_BUSY
}

bool F_DbDamaged(const QSqlError &error)
{
    const int code = error.nativeErrorCode().toInt() & 0xff;
    return code == 11 || code == 26; // SQLITE_CORRUPT, SQLITE_NOTADB
}

void S_DbFailure_Show(const DbFailure &failure, T_DbWork work)
{
    if (F_DbDamaged(failure.error)) {
        // The engine's words and the file tell what is wrong, not what the clinic can do about it.
        S_Error_Show(failure.number, failure.description + QStringLiteral("\r\n\r\n") + L_C_MDL_MESSAGE_MESSAGE_DB_DAMAGED);
        return;
    }
    if (!F_DbBusy(failure.error)) {
        S_Error_Show(failure.number, failure.description);
        return;
    }
    QString text = work == T_DbWork::Read ? L_C_MDL_MESSAGE_MESSAGE_DB_IN_USE_READ : L_C_MDL_MESSAGE_MESSAGE_DB_IN_USE;
    if (!failure.file.isEmpty())
        text += QStringLiteral("\r\n\r\n") + QDir::toNativeSeparators(QFileInfo(failure.file).absoluteFilePath());
    F_MsgBox(text, vbOKOnly | vbExclamation);
}

void S_DbError_Show(const QSqlError &error, T_DbWork work) { S_DbFailure_Show(DbFailure(error), work); }

void S_DbError_Show(const QSqlError &error, const QString &file, T_DbWork work)
{
    S_DbFailure_Show(DbFailure(error, file), work);
}

void F_HandledError_Get(int *number, QString *description, bool *database)
{
    if (database)
        *database = false;
    try {
        throw;
    } catch (const RunTimeError &e) {
        *number = e.number;
        *description = e.description;
        if (database)
            *database = e.database;
    } catch (const std::bad_alloc &) {
        *number = 7;
        *description = F_ErrorText_Get(7);
    } catch (const std::out_of_range &e) {
        *number = 9;
        *description = QString::fromLocal8Bit(e.what());
    } catch (const std::exception &e) {
        *number = 5;
        *description = QString::fromLocal8Bit(e.what());
    } catch (...) {
        *number = 5;
        *description = F_ErrorText_Get(5);
    }
}

void S_HandledError_Show(T_DbWork work)
{
    try {
        throw;
    } catch (const DbFailure &f) {
        S_DbFailure_Show(f, work);
        return;
    } catch (...) {
    }
    int number = 0;
    QString description;
    F_HandledError_Get(&number, &description);
    S_Error_Show(number, description);
}

void S_HandledError_Report(const QString &place, T_DbWork work)
{
    S_HandledError_Show(work);
    S_HandledError_Log(place);
}

void S_HandledError_Log(const QString &place)
{
    int number = 0;
    QString description;
    bool database = false;
    F_HandledError_Get(&number, &description, &database);
    S_ErrLog_Append(0, number, place, database ? description : QString());
}
