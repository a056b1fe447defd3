#include "platform/errors.h"
#include "platform/errlogfile.h"
#include "platform/msgbox.h"
#include <exception>
#include <new>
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

void F_HandledError_Get(int *number, QString *description)
{
    try {
        throw;
    } catch (const RunTimeError &e) {
        *number = e.number;
        *description = e.description;
    } catch (const std::bad_alloc &) {
        *number = 7;
        *description = F_ErrorText_Get(7);
    } catch (const std::out_of_range &e) {
        *number = 9;
        *description = QString::fromLocal8Bit(e.what());
    } catch (const std::exception &e) {
        *number = 5;
        *description = QString::fromLocal8Bit(e.what());
    } catch (...) {
        *number = 5;
        *description = F_ErrorText_Get(5);
    }
}

void S_HandledError_Report(const QString &place)
{
    int number = 0;
    QString description;
    F_HandledError_Get(&number, &description);
    S_Error_Show(number, description);
    S_ErrLog_Append(0, number, place);
}
