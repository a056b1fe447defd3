#pragma once
// The two secrets of the meter link: the key behind the access password that a meter puts in
// its header, and the access code that unlocks the extended settings of the 6326/6338 meters.
// Both are settings of Resource/Kelvane.ini (section MeterLink) with built-in defaults; they are
// never logged, shown or written back.
#include <QByteArray>
#include <QString>

// Six letters "A".."P" from the header's two-digit year, month, day, hour and minute.
QString F_MeterPassword_Mix(int yy, int mm, int dd, int hh, int nn, const QByteArray &key);
// The expected password for a header date-time ("yyyymmddhhnn..."); empty when the five
// numbers cannot be read from it.
QString F_MeterPassword_FromHeaderTime(const QString &headerTime, const QByteArray &key);

QByteArray F_MeterHeaderKey();   // MeterLink/HeaderKey
QByteArray F_MeterAccessCode();  // MeterLink/AccessCode: four decimal digits

QByteArray F_MeterHeaderKey_Default();
QByteArray F_MeterAccessCode_Default();
