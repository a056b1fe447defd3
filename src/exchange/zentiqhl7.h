#pragma once
// The HL7 writer of the partner receiving system (G_HL7_OTHERSYS "TIRAMEX"): every ticked reading
// of a reception without a mark, no slot filter, no zone comments, its own file name.
#include "exchange/hl7.h"

// Builds the message of the received rows (at most the first 999) and writes it. False after an
// error in its own steps (shown), or when the file was not written.
bool F_ZentiqHL7_Output(const QList<T_Hl7Row> &rows);
// Appends the message to "<time stamp>-<patient ID>.txt" in the HL7 folder; reports its own
// failures; false when nothing was written.
bool S_ZentiqHL7File_Write(const QString &timeStamp, const QString &message);
