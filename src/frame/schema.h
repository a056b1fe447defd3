#pragma once
// The clinic database's schema: the idempotent primitives that bring one table to a required
// shape, and the upgrade that runs them step by step at every start.
//
// SQLite keeps text widths only as the declared type (VARCHAR(n)); the primitives read a width
// from there. A table's primary index is a unique index ("<table>_Key", or "PrimaryKey" for the
// readings table); older files may declare it in the table instead (PRIMARY KEY). Changes that
// SQLite cannot make in place (a column's declared width, a required column, a new or wider key)
// rebuild the table inside one transaction, keeping every row.
#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <QStringList>

// How an upgrade of the database file ended.
enum class T_DbUpgrade {
    Done,      // every step ran (on a current file none changed anything)
    NotOpened, // the file did not open as a database: no step ran
    InUse,     // another PC or program held the file past the busy timeout
    Failed,    // a step failed
};
// Brings the database file at G_DbPath up to the current schema on a connection of its own.
// Shows nothing; `error` tells what failed.
T_DbUpgrade F_DbSchemaUpgrade_Run(QSqlError *error);
// The same, returning false after showing the error box of a failure.
bool F_DbSchema_Upgrade();

// Creates the table with its key column(s) and primary index "<table>_Key" unless a probe on the
// first key column succeeds. key2 empty: one key column.
bool S_Table_Ensure(QSqlDatabase &db, const QString &table, const QString &key1, int size1,
                    const QString &key2 = QString(), int size2 = 0, QSqlError *error = nullptr);
// Appends a text column unless a probe on it succeeds. A required column refuses Null and the
// empty text, and every existing row receives `fill`.
bool S_Column_Ensure(QSqlDatabase &db, const QString &table, const QString &column, int size,
                     bool required = false, const QString &fill = QString(), QSqlError *error = nullptr);
// Widens the key column of a one-column key table when its declared width differs (the column
// name must match the stored name exactly). The old key, a named index or one declared in the
// table, gives way to the index "<table>_Key". Shows its own failures (description only) and
// returns normally.
void S_KeyColumn_Resize(QSqlDatabase &db, const QString &table, const QString &column, int size);
// Unless the table's first index already holds `probeField` (primary or not), replaces the
// table's key by a primary index "PrimaryKey" over `fields` ("A, B, C"), made the table's first
// index. The old key may be the index "PrimaryKey" or "<table>_Key" or declared in the table
// (PRIMARY KEY); the table is rebuilt in one transaction with every row.
bool S_PrimaryKey_Set(QSqlDatabase &db, const QString &table, const QString &fields,
                      const QString &probeField, QSqlError *error = nullptr);
// Sets the declared width of a text column (what "ALTER TABLE t ALTER COLUMN c TEXT(n)" means).
// Nothing happens when the column already has that width; values are kept as they are.
bool S_ColumnWidth_Set(QSqlDatabase &db, const QString &table, const QString &column, int size,
                       QSqlError *error = nullptr);
// Executes a statement of the upgrade list; "ALTER TABLE t ALTER COLUMN c TEXT(n)" goes through
// S_ColumnWidth_Set, anything else to the engine unchanged.
bool F_SchemaSql_Execute(QSqlDatabase &db, const QString &sql, QSqlError *error = nullptr);

// Inspection helpers (also used by tests and the base database builder).
// Declared width of a column: -1 when the column does not exist, 0 when it declares none.
int F_ColumnSize_Get(QSqlDatabase &db, const QString &table, const QString &column);
// Column names in table order.
QStringList F_TableColumns_Get(QSqlDatabase &db, const QString &table);
// Index names of a table, in creation order.
QStringList F_TableIndexes_Get(QSqlDatabase &db, const QString &table);
// Column names of one index, in index order.
QStringList F_IndexColumns_Get(QSqlDatabase &db, const QString &index);
// Whether an index is unique.
bool F_IndexUnique_Get(QSqlDatabase &db, const QString &index);
// The table's first index: its oldest (a key declared in the table is as old as the table);
// empty when the table has none.
QString F_FirstIndex_Get(QSqlDatabase &db, const QString &table);
