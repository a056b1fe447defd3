#pragma once
#include <QSqlDatabase>
#include <QSqlError>
#include <QString>

// Opens an existing SQLite database file under the given connection name. A missing file is never
// created. The connection has a busy timeout, so that PCs sharing one file wait for each other,
// and keeps the rollback journal, which works on network shares. On failure the connection is
// removed again and `error` tells why.
bool F_Db_Open(const QString &path, const QString &connName, QSqlDatabase *db, QSqlError *error = nullptr);
// Closes and removes a connection.
void S_Db_Close(const QString &connName);
// Opens the shared connection G_Db on G_DbPath.
bool F_SharedDb_Open(QSqlError *error = nullptr);
void S_SharedDb_Close();
