#pragma once
#include <QString>

// Database location (pointer file) -------------------------------------------------------------
// The database file this run uses; may show boxes, rewrite the pointer file, or end the program.
QString F_DbPath_Get();
// True when the path names a file called Pradix.mdb (any case) inside a folder.
bool F_DbName_Check(const QString &path);
// An ordinary file exists at the path (folders do not count).
bool F_DbFile_Exists(const QString &path);

// Port file ------------------------------------------------------------------------------------
// Record 1 of the port file as a 16-bit integer; creates an empty file (read as 0) when missing.
int F_PortFile_Read(const QString &path);
// The start-up rule for the value from the port file: below 0 or above 16 gives 1.
int F_PortFile_Port(int stored);

// Command line ---------------------------------------------------------------------------------
// Applies the switches "Patient" and "Debug" of a command-line text to the globals.
void S_CommandLine_Read(const QString &commandLine);

// Web-service address --------------------------------------------------------------------------
QString F_WebBaseUrl_Get(const QString &code);

// Error log and computer name -------------------------------------------------------------------
void S_ErrLog_Write(long line, int number, const QString &place, const QString &description);
// The standard text of an error number, as the error log writes it.
QString F_ErrorText_Get(int number);
// One error-log record, without the line end.
QByteArray F_ErrLog_Record(const QString &time, long line, int number, const QString &place);
void F_ComputerName_Get();

// Another running instance ----------------------------------------------------------------------
// Takes the program folder's instance lock; false when another instance holds it.
bool F_Instance_Lock();
void S_Instance_Unlock();

// Resource file paths ---------------------------------------------------------------------------
void S_ResourcePaths_Set();
