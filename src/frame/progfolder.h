#pragma once
// Files of the program folder that start-up and the port set-up read: resource paths, the
// database pointer file, the port file, and the lock that keeps a second copy from running.
#include <QString>

// Resource file paths ---------------------------------------------------------------------------
void S_ResourcePaths_Set();

// Database location (pointer file) -------------------------------------------------------------
// The database file this run uses; may show boxes, rewrite the pointer file, or end the program.
QString F_DbPath_Get();
// True when the path names a file called Pradix.mdb (any case) inside a folder.
bool F_DbName_Check(const QString &path);
// An ordinary file exists at the path (folders do not count).
bool F_DbFile_Exists(const QString &path);
// Replaces the pointer file with the one line naming the database path, in one step: a failure
// leaves the earlier file whole. False when it could not be written.
bool F_DbPointer_Write(const QString &dbPath);

// Port file ------------------------------------------------------------------------------------
// Record 1 of the port file as a 16-bit integer; creates an empty file (read as 0) when missing.
int F_PortFile_Read(const QString &path);
// The start-up rule for the value from the port file: below 0 or above 16 gives 1.
int F_PortFile_Port(int stored);

// Another running instance ----------------------------------------------------------------------
// The lock lives where the user can write (the runtime folder, else the temporary folder), never
// in the program folder, which may be read-only; its name comes from the program folder's
// canonical path, so two program folders never block each other.
enum class T_InstanceCheck {
    Alone,        // the lock is ours
    OtherRunning, // another instance of the same program folder holds it
    CannotCheck,  // the lock could not be made (no writable folder, ...)
};
T_InstanceCheck F_Instance_Check();
// Start-up's question: false only when another instance runs. When the check is not possible
// the program starts (a clinic would rather work than be locked out) and says so on stderr.
bool F_Instance_Lock();
void S_Instance_Unlock();
// The lock file of a program folder.
QString F_InstanceLock_Path(const QString &programFolder);
// Another folder for the lock (empty: the usual one); for tests.
void S_InstanceLockDir_Set(const QString &dir);
