#pragma once
#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <QVariant>
#include "platform/errors.h" // F_DbBusy

// Opens an existing SQLite database file under the given connection name. A missing file is never
// created. The connection has a busy timeout (10 s), so that PCs sharing one file wait for each
// other, and keeps the rollback journal, which works on network shares. On failure the connection is
// removed again and `error` tells why.
bool F_Db_Open(const QString &path, const QString &connName, QSqlDatabase *db, QSqlError *error = nullptr);
// Whether an existing file is an SQLite database file (its header says so; an empty file is one
// that SQLite would make a database of). False for a text file, a picture, a Jet file.
bool F_DbFile_IsDatabase(const QString &path);
// Closes and removes a connection.
void S_Db_Close(const QString &connName);
// Opens the shared connection G_Db on G_DbPath.
bool F_SharedDb_Open(QSqlError *error = nullptr);
void S_SharedDb_Close();
// Whether the database file of a connection takes writes: a write in a transaction that is
// rolled back, so the file is left as it was. A read-only file or mount gives false and `error`.
bool F_DbWritable_Check(const QSqlDatabase &db, QSqlError *error = nullptr);

// The busy timeout of the connections opened from now on, in milliseconds; 0 gives back the
// standard 10 s. Tests shorten it to see a lock outlast it.
void S_DbBusyTimeout_Set(int ms);

// Every transaction that writes begins, ends and is rolled back here. It takes the file's write
// lock when it begins (BEGIN IMMEDIATE): SQLite refuses at once, without the busy timeout, a
// transaction that has read and then wants to write while another PC writes, but lets one that
// asks for the write lock first wait for the other PC through the timeout. A statement of the
// same connection still holding unread rows keeps a read open and gets the same refusal, so every
// read is finished before a write begins. Errors carry SQLite's own code (Qt's
// QSqlDatabase::transaction() and commit() give none, and begin deferred). A commit that fails
// rolls the transaction back, so it is over either way.
bool F_WriteTransaction_Begin(const QSqlDatabase &db, QSqlError *error = nullptr);
bool F_Transaction_Commit(const QSqlDatabase &db, QSqlError *error = nullptr);
void S_Transaction_Rollback(const QSqlDatabase &db);

// A text to bind as a text value: an empty text stays an empty text (the driver would bind a null
// QString as Null). F_BindOrNull_Text gives Null for the empty text.
QVariant F_Bind_Text(const QString &text);
QVariant F_BindOrNull_Text(const QString &text);
