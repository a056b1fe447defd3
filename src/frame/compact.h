#pragma once
// Compaction of the database file.
#include <QSqlError>
#include <QString>

// Rewrites the database file without its free space, in place: the file stays the same file, so
// the connections of other PCs stay valid and its owner, group and mode are kept. The rewrite is
// atomic (SQLite's rollback journal): after a failure the file holds what it held before. A
// leftover file at `tempPath` from an earlier run is deleted first. False when the file is
// missing or damaged, when another PC reads or writes it for longer than a short wait (then
// `inUse` is set, so that the caller can say so), or on any other failure; shows no message.
// Every connection of this program to the file must be closed before the call (the caller opens
// it again).
bool F_Database_Compact(const QString &dbPath, const QString &tempPath, bool *inUse = nullptr);

// The temporary path of a database path: the last three characters replaced by "$$$".
QString F_DbTempPath_Get(const QString &dbPath);

// A failed step of a compaction or a copy: sets `inUse` (when given) if another PC's lock outlasted
// the wait (F_DbBusy). Always false, the step's result.
bool F_DbInUse_Note(const QSqlError &error, bool *inUse);
// The message of a compaction or copy that failed: `failed` (what could not be done), followed,
// when another PC held the file (`inUse`), by the reason and when to try again.
QString F_DbFileInUse_Add(const QString &failed, bool inUse);
