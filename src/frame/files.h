#pragma once
// Files, folders and drives: the default HL7 folder, the folder choice, deleting and numbering
// files, the removable drive and the write test before writing to one.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

class QWidget;

// After a file was written in the system code page (CSV, HL7): says in one exclamation box which
// records (each "ID name") had letters that the code page cannot carry and were written as
// substitutes. Nothing when the list is empty.
void S_EncodeLoss_Show(const QStringList &records);

// Creates the default HL7 output folder (its parent first) when missing; false when that fails.
bool S_SaveDataDir_Make();

// The folder-choice dialog. `path` receives the chosen folder, or the empty text on a cancel.
// Always true.
bool F_SelectFolder(QWidget *owner, QString &path);

// Deletes every file matching the path, whose name part may hold * and ?; nothing when none
// matches. False when a matching file could not be deleted.
bool S_File_Delete(const QString &pattern);

bool F_FolderExists(const QString &path);

// The next free two-digit sequence number of a numbered file name ("Result20101215-00.dat") in
// a folder: one more than the highest number of the files with the same stem and extension, 1
// when there is none; -1 (logged) when such a file has no number in its place.
int F_FileSeq_Next(const QString &fileName, const QString &folder);

// A block device as the removable-drive search sees it.
struct DriveEntry {
    QString device;     // block device name, e.g. "sdb"
    bool removable = false;
    QString mountPoint; // where it (or one of its partitions) is mounted; empty when not mounted
    bool ready = false; // mounted and readable
};
// The system's block devices in name order, read from `sysRoot`/block (normally /sys); mount
// points from the mounted volumes.
QList<DriveEntry> F_Drives_List(const QString &sysRoot = QStringLiteral("/sys"));
// The first removable drive of a list: found, ready, and its mount point when ready.
void S_RemovableDrive_Pick(const QList<DriveEntry> &drives, QString &drive, bool &found, bool &ready);
// Where the system's device tree is read: "/sys"; tests point it at a tree of their own.
extern QString G_SysRoot;
// The first removable drive of the system. True; false (logged) when the drives cannot be read.
bool F_RemovableDrive_Get(QString &drive, bool &found, bool &ready);

// Writes and deletes a small file in the folder: 0 when that worked, 1 when the medium refuses
// writing (write-protected or read-only), 100 on any other failure.
int F_WriteTest(const QString &folder);
// The result of a failed write test from the system's error number.
int F_WriteTest_Result(int errnoValue);

// Before an HL7 file goes to the removable disk (an HL7 folder set as "A:\" in any case): the
// first removable drive must exist, be ready (the user may insert the disk and try again) and be
// writable. 0: go on and write (also for any other folder); 1: stopped after telling the user;
// -1: the drives could not be read (logged, nothing shown).
int F_Hl7Disk_Check(const QString &folderSetting);

// A patient ID, name or other data value as one safe component of a file or folder name: path
// separators, characters that no file system takes, control characters and a leading dot become
// "_", so that no value can leave its folder or name a special file. The empty text gives "_".
QString F_SafeFileName(const QString &value);

// Writes a whole file (an export the user asked for) through a temporary file in the same folder
// that takes the file's place only once every byte is written, so a failure part way leaves an
// earlier file of that name as it was and no half file. 0 when written; else the classic error
// number, 75 (the file cannot be made there) or 57 (writing failed), with the system's reason.
int F_FileWhole_Write(const QString &path, const QByteArray &bytes, QString &reason);
