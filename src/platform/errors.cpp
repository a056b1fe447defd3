#include "platform/errors.h"
#include "platform/msgbox.h"
#include <QSqlError>

int F_DbErrorNumber(const QSqlError &error)
{
    bool ok = false;
    const int n = error.nativeErrorCode().toInt(&ok);
    if (ok && n != 0)
        return n;
    // No native code (for example a statement that never reached the engine): a generic number.
    return 3000 + static_cast<int>(error.type());
}

QString F_DbErrorText(const QSqlError &error)
{
    QString t = error.databaseText();
    if (t.isEmpty())
        t = error.driverText();
    if (t.isEmpty())
        t = error.text();
    return t;
}

void S_Error_Show(int number, const QString &description)
{
    F_MsgBox(QString::number(number) + ":" + description, vbOKOnly | vbCritical);
}

void S_DbError_Show(const QSqlError &error) { S_Error_Show(F_DbErrorNumber(error), F_DbErrorText(error)); }
