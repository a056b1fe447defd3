/*
 * Does the file, folder and drive work behind exports, reporting through message boxes, the error
 * log and return codes. The removable-drive functions form a chain: F_Hl7Disk_Check asks
 * F_RemovableDrive_Get, which lists the block devices under G_SysRoot and picks the first
 * removable one, and then tries that drive with F_WriteTest. The drive is looked up afresh on each
 * call. The other functions stand alone: they make folders, number, delete or write files, and
 * turn data values into file names.
 */
#include "frame/files.h"

#include "frame/errlog.h"
#include "platform/filedialog.h"
#include "platform/msgbox.h"
#include "settings/master.h"
#include "uitexts/uitexts_gen.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStorageInfo>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

void S_EncodeLoss_Show(const QStringList &records)
{
    if (records.isEmpty())
        return;
    F_MsgBox(L_C_MDL_MESSAGE_EXPORT_LOSS_1 + QStringLiteral("\r\n\r\n") + records.join(QStringLiteral("\r\n")),
             vbOKOnly | vbExclamation);
}

bool S_SaveDataDir_Make()
{
    QString path = F_Hl7SavePathDefault_Get();
    // A backslash is an ordinary character in a Linux file name, and a trailing slash would make
    // QFileInfo take the folder for its own parent: "data/HL7/" gives "data/HL7", while "data/HL7"
    // gives "data".
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    while (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    const QString parent = QFileInfo(path).path();
    QDir dir;
    // mkdir makes one level, hence the parent first; the folder above the parent must exist
    // already.
    if (!QFileInfo(parent).isDir() && !dir.mkdir(parent))
        return false;
    if (!QFileInfo(path).isDir() && !dir.mkdir(path))
        return false;
    return true;
}

bool F_SelectFolder(QWidget *owner, QString &path)
{
    Q_UNUSED(owner);
    path.clear();
    path = F_Folder_Dialog(L_C_MDL_MESSAGE_MESSAGE_28, QString());
    return true;
}

// A failed removal does not stop the loop, so the remaining matches are still tried. No match
// gives true.
bool S_File_Delete(const QString &pattern)
{
    const QFileInfo fi(pattern);
    QDir dir = fi.dir();
    bool ok = true;
    const QStringList names = dir.entryList(QStringList{fi.fileName()}, QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &n : names)
        if (!dir.remove(n))
            ok = false;
    return ok;
}

bool F_FolderExists(const QString &path) { return !path.isEmpty() && QFileInfo(path).isDir(); }

// The last 7 characters are taken as a separator, two digits and a 4-character extension. For
// "Result20101215-00.dat" the stem is "Result20101215"; with -01 and -04 in the folder the result
// is 5, so gaps are not filled.
int F_FileSeq_Next(const QString &fileName, const QString &folder)
{
    if (fileName.size() < 7)
        return 1;
    const QString stem = fileName.left(fileName.size() - 7);
    const QString ext = fileName.right(4);
    int n = 0;
    const QStringList files = QDir(folder).entryList(QDir::Files, QDir::Name);
    for (const QString &f : files) {
        if (f.size() <= 7 || f.left(f.size() - 7) != stem || f.right(4) != ext)
            continue;
        bool ok = false;
        const int seq = f.mid(f.size() - 6, 2).trimmed().toInt(&ok);
        if (!ok) {
            S_ErrLog_Write(0, 13, QStringLiteral("Mdl_Global"), QStringLiteral("Type mismatch"));
            return -1;
        }
        n = qMax(n, seq);
    }
    return n + 1;
}

QList<DriveEntry> F_Drives_List(const QString &sysRoot)
{
    QList<DriveEntry> list;
    const QDir blocks(sysRoot + QStringLiteral("/block"));
    const QList<QStorageInfo> volumes = QStorageInfo::mountedVolumes();
    for (const QString &dev : blocks.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::System, QDir::Name)) {
        const QString base = blocks.filePath(dev);
        // A `removable` file that cannot be opened reads as empty text, so its device counts as
        // not removable.
        auto readText = [](const QString &p) {
            QFile f(p);
            return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()).trimmed() : QString();
        };
        DriveEntry e;
        e.device = dev;
        // Optical drives also call themselves removable; they are not the drives meant here.
        e.removable = readText(base + QStringLiteral("/removable")) == QLatin1String("1") &&
                      readText(base + QStringLiteral("/device/type")) != QLatin1String("5");
        // The disk itself or one of its partitions may be mounted.
        QStringList names{dev};
        for (const QString &sub : QDir(base).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::System))
            if (sub.startsWith(dev))
                names << sub;
        // The first mounted volume on the disk or one of its partitions wins; without one,
        // mountPoint stays empty and ready stays false.
        for (const QStorageInfo &v : volumes) {
            const QString d = QFileInfo(QString::fromLocal8Bit(v.device())).fileName();
            if (names.contains(d)) {
                e.mountPoint = v.rootPath();
                e.ready = v.isValid() && v.isReady();
                break;
            }
        }
        list << e;
    }
    return list;
}

void S_RemovableDrive_Pick(const QList<DriveEntry> &drives, QString &drive, bool &found, bool &ready)
{
    found = false;
    ready = false;
    // The search ends at the first removable drive even when it is not ready: an unmounted sdb
    // hides a mounted sdc. `drive` is then left as the caller had it.
    for (const DriveEntry &d : drives) {
        if (!d.removable)
            continue;
        found = true;
        ready = d.ready && !d.mountPoint.isEmpty();
        if (ready)
            drive = d.mountPoint;
        return;
    }
}

QString G_SysRoot = QStringLiteral("/sys");

bool F_RemovableDrive_Get(QString &drive, bool &found, bool &ready)
{
    found = false;
    ready = false;
    // Without the block folder the list would be empty and look like "no removable drive"; this
    // check keeps the failure apart from that answer.
    if (!QFileInfo(G_SysRoot + QStringLiteral("/block")).isDir()) {
        S_ErrLog_Write(0, 76, QStringLiteral("Mdl_Global"), QStringLiteral("Path not found"));
        return false;
    }
    S_RemovableDrive_Pick(F_Drives_List(G_SysRoot), drive, found, ready);
    return true;
}

int F_WriteTest_Result(int errnoValue)
{
    switch (errnoValue) {
    case EACCES:
    case EPERM:
    case EROFS:
        return 1;
    default:
        return 100;
    }
}

int F_WriteTest(const QString &folder)
{
    QString candidate;
    for (int n = 0; n <= 999; ++n) {
        const QString p = folder + QStringLiteral("/~FDWC") + QString::number(n) + QStringLiteral(".TMP");
        if (!QFileInfo::exists(p)) {
            candidate = p;
            break;
        }
    }
    if (candidate.isEmpty())
        return 100;
    const QByteArray path = QFile::encodeName(candidate);
    // O_EXCL makes the open fail if the name was taken since the check above, so no existing file
    // is overwritten.
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    if (fd < 0)
        return F_WriteTest_Result(errno);
    const char line[] = "A\r\n";
    const bool written = ::write(fd, line, 3) == 3;
    int err = written ? 0 : errno;
    // The first error is kept: close and unlink still run after a failed write, but they set `err`
    // only while it is 0.
    if (::close(fd) != 0 && err == 0)
        err = errno;
    if (::unlink(path.constData()) != 0 && err == 0)
        err = errno;
    if (!written || err != 0)
        return F_WriteTest_Result(err ? err : EIO);
    return 0;
}

QString F_SafeFileName(const QString &value)
{
    // Characters are replaced one for one, so the length stays: "a/b:c" gives "a_b_c" and ".."
    // gives "__". Different values can end up with the same name.
    QString out;
    out.reserve(value.size());
    for (const QChar c : value) {
        const bool bad = c.unicode() < 0x20 || c.unicode() == 0x7F ||
                         QStringLiteral("/\\:*?\"<>|").contains(c);
        out += bad ? QLatin1Char('_') : c;
    }
    // "." and ".." (and hidden names) would point elsewhere or vanish from listings.
    if (out.startsWith(QLatin1Char('.')))
        out[0] = QLatin1Char('_');
    // Windows shares drop trailing blanks and dots silently; keep the name as written instead.
    while (out.endsWith(QLatin1Char(' ')) || out.endsWith(QLatin1Char('.')))
        out[out.size() - 1] = QLatin1Char('_');
    return out.isEmpty() ? QStringLiteral("_") : out;
}

int F_Hl7Disk_Check(const QString &folderSetting)
{
    // Just the first three characters are compared, so "a:\hl7" also means the removable disk.
    if (folderSetting.left(3).toUpper() != QLatin1String("A:\\"))
        return 0;
    for (;;) {
        QString drive;
        bool found = false, ready = false;
        if (!F_RemovableDrive_Get(drive, found, ready))
            return -1;
        if (!found) {
            F_MsgBox(L_C_MDL_MESSAGE_MESSAGE_31, vbExclamation);
            return 1;
        }
        // `drive` is filled in just for a ready drive. A write test before this check would get an
        // empty folder and aim its file at the root directory.
        if (!ready) {
            if (F_MsgBox(L_C_MDL_MESSAGE_MESSAGE_32, vbYesNo | vbExclamation) == vbYes)
                continue;
            return 1;
        }
        // The drive found is tested where it is mounted (there is no drive letter here).
        const int test = F_WriteTest(drive);
        if (test == 1) {
            F_MsgBox(L_C_MDL_MESSAGE_MESSAGE_33 + QStringLiteral("\r\n") + L_C_MDL_MESSAGE_MESSAGE_34, vbExclamation);
            return 1;
        }
        if (test == 100) {
            F_MsgBox(L_C_MDL_MESSAGE_MESSAGE_35 + QStringLiteral("\r\n") + L_C_MDL_MESSAGE_MESSAGE_36, vbExclamation);
            return 1;
        }
        return 0;
    }
}

// `reason` is set on a failure and left alone on success.
int F_FileWhole_Write(const QString &path, const QByteArray &bytes, QString &reason)
{
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly)) {
        reason = f.errorString();
        return 75;
    }
    // The buffered bytes are flushed and checked before the commit: a commit whose own flush fails
    // would still put the short file in place.
    if (f.write(bytes) != bytes.size() || !f.flush() || !f.commit()) {
        reason = f.errorString();
        f.cancelWriting();
        return 57;
    }
    return 0;
}
