#pragma once
// The error log of the program folder and the computer name that marks this PC's records.
#include <QByteArray>
#include <QString>
#include "platform/errlogfile.h" // F_ErrorText_Get, F_ErrLog_Record, S_ErrLog_Append

// Shows the error box and appends one record to today's error log.
void S_ErrLog_Write(long line, int number, const QString &place, const QString &description);
// Reads this PC's name into G_TERM_ID.
void F_ComputerName_Get();
