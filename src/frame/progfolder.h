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
// Takes the program folder's instance lock; false when another instance holds it.
bool F_Instance_Lock();
void S_Instance_Unlock();
