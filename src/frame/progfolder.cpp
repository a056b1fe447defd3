/*
 * Finds the files a run depends on and keeps one running copy per user and program folder.
 * S_ResourcePaths_Set must come first, because the database lookup reads and writes the pointer
 * file through G_DbPointerFile. The lookup prefers the remembered path and falls back to the
 * default database. The instance check keeps its lock in g_instanceLock until S_Instance_Unlock or
 * the end of the process.
 */
#include "frame/progfolder.h"
#include "frame/globals.h"
#include "platform/apppath.h"
#include "platform/codepage.h"
#include "platform/msgbox.h"
#include "platform/progend.h"
#include "uitexts/uitexts_gen.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSaveFile>
#include <QStandardPaths>
#include <memory>
#include <unistd.h>

// ---- resource paths ----------------------------------------------------------------------------

void S_ResourcePaths_Set()
{
    const QString res = F_AppPath() + QStringLiteral("/Resource/");
    G_DbPointerFile = res + QStringLiteral("Pradix.knr");
    G_PortFile = res + QStringLiteral("Qmcomm.mas");
    G_LanguageFile = res + QStringLiteral("Language.txt");
    G_MessageDbPath = res + QStringLiteral("MessageData_V.mdb");
}

// ---- database location -------------------------------------------------------------------------

bool F_DbName_Check(const QString &path)
{
    // The file must be Pradix.mdb inside some folder: a bare file name is refused.
    const QString tail = path.right(11);
    // Eleven characters are one separator plus the ten of the name. "/data/PRADIX.MDB" passes;
    // "/data/MyPradix.mdb" fails because its tail starts with "y".
    return tail.size() == 11 &&
           (tail.at(0) == QLatin1Char('/') || tail.at(0) == QLatin1Char('\\')) &&
           tail.mid(1).compare(QLatin1String("Pradix.mdb"), Qt::CaseInsensitive) == 0;
}

bool F_DbFile_Exists(const QString &path)
{
    if (path.isEmpty())
        return false;
    QFileInfo fi(path);
    return fi.exists() && fi.isFile() && !fi.isHidden();
}

bool F_DbPointer_Write(const QString &dbPath)
{
    QSaveFile f(G_DbPointerFile);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.write(F_SysEncode(dbPath) + "\r\n");
    // commit also reports a failed write, so the write above needs no check of its own.
    return f.commit();
}

QString F_DbPath_Get()
{
    QString remembered;
    QFileInfo pointer(G_DbPointerFile);
    if (pointer.exists() && pointer.size() > 0) {
        QFile f(G_DbPointerFile);
        if (f.open(QIODevice::ReadOnly)) {
            QByteArray line = f.readLine();
            // readLine keeps the line end, and F_DbPointer_Write ends the path with CR LF; left
            // on, they would become part of the file name.
            while (line.endsWith('\n') || line.endsWith('\r'))
                line.chop(1);
            remembered = F_SysDecode(line);
        }
    }
    // A remembered path whose file is missing skips this block and keeps its text, which selects
    // the message further down. A file with the wrong name clears it.
    if (!remembered.isEmpty() && F_DbFile_Exists(remembered)) {
        if (F_DbName_Check(remembered))
            return remembered;
        F_MsgBox(L_C_MDL_MESSAGE_MESSAGE_01 + "< " + "Pradix.mdb" + " >", vbOKOnly | vbExclamation);
        remembered.clear();
    }
    const QString defaultPath = F_AppPath() + QStringLiteral("/Database/Pradix.mdb");
    if (!F_DbFile_Exists(defaultPath)) {
        F_MsgBox(L_C_MDL_MESSAGE_MESSAGE_06, vbOKOnly | vbExclamation);
        S_Program_End(1);
    }
    // A path that is only missing now stays in the pointer file, so a later start can find it
    // again. The default is written there only when nothing was remembered or the name was
    // refused.
    if (!remembered.isEmpty()) {
        F_MsgBox(L_C_MDL_MESSAGE_MESSAGE_04 + "\r\n\r\n" + L_C_MDL_MESSAGE_MESSAGE_05, vbOKOnly | vbExclamation);
    } else {
        F_MsgBox(L_C_MDL_MESSAGE_MESSAGE_02 + "\r\n\r\n" + L_C_MDL_MESSAGE_MESSAGE_03, vbOKOnly | vbInformation);
        F_DbPointer_Write(defaultPath);
    }
    return defaultPath;
}

// ---- port file ---------------------------------------------------------------------------------

int F_PortFile_Read(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadWrite)) // creates an empty file when there is none
        return 0;
    const QByteArray rec = f.read(2);
    if (rec.size() < 2)
        return 0; // an empty record reads as 0
    // Low byte first, then the sign: bytes 03 00 give 3, and FF FF give -1, which F_PortFile_Port
    // turns into 1.
    return static_cast<qint16>(static_cast<quint8>(rec[0]) | (static_cast<quint8>(rec[1]) << 8));
}

// 0 is in range and stays 0, so an empty port file does not become port 1; 17 does.
int F_PortFile_Port(int stored) { return (stored < 0 || stored > 16) ? 1 : stored; }

// ---- another instance --------------------------------------------------------------------------

namespace {
std::unique_ptr<QLockFile> g_instanceLock;
QString g_lockDirOverride;

QString lockDir()
{
    if (!g_lockDirOverride.isEmpty())
        return g_lockDirOverride;
    // The user's runtime folder when the session has one; without it (a service, a test run) the
    // temporary folder, which Qt would choose too, only with a warning on every call.
    QString runtime;
    if (qEnvironmentVariableIsSet("XDG_RUNTIME_DIR"))
        runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return runtime.isEmpty() ? QDir::tempPath() : runtime;
}
} // namespace

QString F_InstanceLock_Path(const QString &programFolder)
{
    // Resolving links gives one folder one lock name, however it is reached. The result is empty
    // for a folder that does not exist, hence the absolute path instead.
    QString folder = QFileInfo(programFolder).canonicalFilePath();
    if (folder.isEmpty())
        folder = QDir(programFolder).absolutePath();
    // Sixteen hex digits give a short name of fixed length without any path separators.
    const QByteArray hash = QCryptographicHash::hash(folder.toUtf8(), QCryptographicHash::Sha256).toHex().left(16);
    // The user's id keeps users of a shared temporary folder from meeting each other's locks.
    return lockDir() + QStringLiteral("/kelvane-%1-").arg(::getuid()) + QString::fromLatin1(hash) +
           QStringLiteral(".lock");
}

T_InstanceCheck F_Instance_Check()
{
    // A second QLockFile on the same path would fail against our own lock and report another
    // instance.
    if (g_instanceLock)
        return T_InstanceCheck::Alone;
    const QString path = F_InstanceLock_Path(F_AppPath());
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return T_InstanceCheck::CannotCheck;
    auto lock = std::make_unique<QLockFile>(path);
    // A wait of 0 gives the answer at once instead of holding up start-up.
    if (lock->tryLock(0)) {
        // The lock must outlive this function: destroying the QLockFile would release it on
        // return.
        g_instanceLock = std::move(lock);
        return T_InstanceCheck::Alone;
    }
    // LockFailedError means that someone else holds the lock; other errors, such as missing
    // permission, say nothing about a second copy.
    return lock->error() == QLockFile::LockFailedError ? T_InstanceCheck::OtherRunning : T_InstanceCheck::CannotCheck;
}

bool F_Instance_Lock()
{
    switch (F_Instance_Check()) {
    case T_InstanceCheck::Alone:
        return true;
    case T_InstanceCheck::OtherRunning:
        return false;
    case T_InstanceCheck::CannotCheck:
        break;
    }
    qWarning("kelvane: cannot check for another running copy (lock %s not writable); starting anyway",
             qPrintable(F_InstanceLock_Path(F_AppPath())));
    return true;
}

// Does nothing when no lock is held; after a release, F_Instance_Check tries for the lock again.
void S_Instance_Unlock() { g_instanceLock.reset(); }

// Only later lock paths change; a lock already held stays where it is.
void S_InstanceLockDir_Set(const QString &dir) { g_lockDirOverride = dir; }
