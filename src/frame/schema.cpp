#include "frame/schema.h"
#include "frame/db.h"
#include "frame/globals.h"
#include "platform/errors.h"

bool F_DbSchema_Upgrade()
{
    QSqlDatabase db;
    QSqlError err;
    const QString conn = QStringLiteral("SchemaUpgrade");
    if (!F_Db_Open(G_DbPath, conn, &db, &err)) {
        S_DbError_Show(err);
        return false;
    }
    db = QSqlDatabase();
    S_Db_Close(conn);
    return true;
}
