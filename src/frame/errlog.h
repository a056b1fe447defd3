#pragma once
// The error log of the program folder and the computer name that marks this PC's records.
#include <QByteArray>
#include <QString>
#include "platform/errlogfile.h" // F_ErrorText_Get, F_ErrLog_Record, S_ErrLog_Append

// Shows the error box and appends one record to today's error log.
void S_ErrLog_Write(long line, int number, const QString &place, const QString &description);
// The width of the computer name: the key of this PC's patient lock (INF_LOCK_PATIENT.TERM_ID).
constexpr int kComputerNameWidth = 30;
// Reads this PC's name into G_TERM_ID: the host name's first label (the part before the first
// dot), cut to kComputerNameWidth. A fully qualified host name would not fit the lock's key, and
// the first label is the name the clinic's PCs know each other by.
void F_ComputerName_Get();
// The computer name that a host name gives.
QString F_ComputerName_Make(const QString &hostName);
// Test control: the host name F_ComputerName_Get reads instead of the machine's; a null text gives
// the machine's back.
void S_HostName_Set(const QString &hostName);
