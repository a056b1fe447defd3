#pragma once
// The error log of the program folder and the computer name that marks this PC's records.
#include <QByteArray>
#include <QString>

// Shows the error box and appends one record to today's error log.
void S_ErrLog_Write(long line, int number, const QString &place, const QString &description);
// The standard text of an error number, as the error log writes it.
QString F_ErrorText_Get(int number);
// One error-log record, without the line end.
QByteArray F_ErrLog_Record(const QString &time, long line, int number, const QString &place);
// Reads this PC's name into G_TERM_ID.
void F_ComputerName_Get();
