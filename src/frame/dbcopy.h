#pragma once
// A copy of the live database file, taken while this program and other PCs keep using it.
#include <QString>

// Writes a consistent copy of the database at `dbPath` to `targetPath`, replacing a file there.
// The copy is read through the engine (one read transaction, so every committed row and nothing
// half-written), written beside the target under a temporary name, checked (integrity, and the
// same tables as the source) and only then renamed over the target in one step. False after any
// failure, with the target as it was and no temporary file left. Shows no message. The source
// stays open for every other connection; a PC that holds the write lock only makes it wait, and
// one that keeps the file locked past the wait sets `inUse` (the caller says so).
bool F_Database_Copy(const QString &dbPath, const QString &targetPath, bool *inUse = nullptr);

// Whether two paths name the same existing file, however they are spelt (relative parts, links,
// another case on a file system that ignores case): the same device and file number.
bool F_SameFile_Get(const QString &a, const QString &b);
