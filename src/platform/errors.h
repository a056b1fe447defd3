#pragma once
#include <QString>
#include <QSqlError>
#include <stdexcept>

// A run-time failure that carries its error number; the error box shows number and description.
struct RunTimeError : std::runtime_error {
    int number;
    QString description;
    RunTimeError(int n, const QString &text)
        : std::runtime_error(text.toStdString()), number(n), description(text) {}
};

// Inside a catch block: the number and description of the failure being handled. A RunTimeError
// gives its own; other failures get the number of their kind (7 out of memory, 9 out of range,
// 5 otherwise) and their text.
void F_HandledError_Get(int *number, QString *description);
// Inside a catch block: shows the error box of the failure being handled and appends it to the
// error log under `place`.
void S_HandledError_Report(const QString &place);

// The critical error box of a failed operation: the error number, ":" and the description.
void S_Error_Show(int number, const QString &description);
// The same for a database error; its number is the driver's native code.
void S_DbError_Show(const QSqlError &error);
int F_DbErrorNumber(const QSqlError &error);
QString F_DbErrorText(const QSqlError &error);
