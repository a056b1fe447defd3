#pragma once
#include <QString>
#include <QSqlError>

// The critical error box of a failed operation: the error number, ":" and the description.
void S_Error_Show(int number, const QString &description);
// The same for a database error; its number is the driver's native code.
void S_DbError_Show(const QSqlError &error);
int F_DbErrorNumber(const QSqlError &error);
QString F_DbErrorText(const QSqlError &error);
