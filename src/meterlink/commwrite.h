#pragma once
// The data fields of the settings write, each with its closing "|", from the meter-setting
// globals (linkglobals.h).
#include <QByteArray>

QByteArray F_WriteC_Data();          // basic flags, two hexadecimal digits
QByteArray F_WriteG_Data(bool ten);  // "G|" flags; `ten`: the four-digit form of 6326/6338
QByteArray F_WriteHyp_Data();        // hypo threshold
QByteArray F_WriteAmt_Data();        // post-meal timer
QByteArray F_WriteAlm_Data(int n);   // alarm n (1..4)
// The meter takes the access code and the extended ("Z|") settings.
bool F_Meter_HasAccessCode(const QString &productCode);
// The meter takes the "G|" record.
bool F_Meter_HasGRecord(const QString &productCode);
