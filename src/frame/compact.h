#pragma once
// Compaction of the database file.
#include <QString>
#include <functional>

// Rewrites the database file without its free space. The compacted copy is written to
// `tempPath` and checked (integrity and the row count of every table) before it replaces the
// file at `dbPath`; the replacement is one atomic rename, so the database path always holds a
// complete database. True when the file was compacted and no temporary file is left; false after
// any failure, with the original file in place and the temporary file removed. Shows no message.
// Every connection of this program to the file must be closed before the call. Other PCs are
// kept from writing for the whole run; one that holds a write transaction makes it fail.
bool F_Database_Compact(const QString &dbPath, const QString &tempPath);

// The temporary path of a database path: the last three characters replaced by "$$$".
QString F_DbTempPath_Get(const QString &dbPath);

// Test support: called with the temporary path once the compacted copy is written and closed,
// before it is checked.
namespace CompactScript {
void setAfterCopy(std::function<void(const QString &tempPath)> hook);
}
