/*
 * Derives the password expected for a header time from that time and a key, and reads the key and
 * the access code from the settings, falling back to built-in values. The same time and key give
 * the same six letters.
 */
#include "meterlink/meterkeys.h"

#include "platform/inisettings.h"


namespace {
const char kDefaultHeaderKey[] = "Brelmonta-V/hdr#71";
const char kDefaultAccessCode[] = "4729";

quint32 mixStep(quint32 h, quint32 v)
{
    // Unsigned arithmetic wraps at 32 bits; each step depends on the one before, so the input
    // order matters.
    h = (h ^ v) * 16777619u;
    return h ^ (h >> 13);
}

QString iniValue(const char *name)
{
    return F_IniValue(QStringLiteral("MeterLink/") + QLatin1String(name), QString());
}

int twoDigits(const QString &s, int pos)
{
    // Too short a text or a non-digit gives -1, which no valid pair can produce.
    if (pos + 2 > s.size())
        return -1;
    const QChar a = s.at(pos), b = s.at(pos + 1);
    if (a < '0' || a > '9' || b < '0' || b > '9')
        return -1;
    return (a.unicode() - '0') * 10 + (b.unicode() - '0');
}
} // namespace

QString F_MeterPassword_Mix(int yy, int mm, int dd, int hh, int nn, const QByteArray &key)
{
    quint32 h = 2166136261u;
    for (char c : key)
        h = mixStep(h, static_cast<unsigned char>(c));
    for (int v : {yy, mm, dd, hh, nn})
        h = mixStep(h, static_cast<quint32>(v) & 0xFF);
    h ^= h >> 16;
    h *= 0x45d9f3bu;
    h ^= h >> 16;
    QString out;
    // Four bits per letter, lowest first: 0 gives A, 3 gives D, 15 gives P.
    for (int i = 0; i < 6; ++i)
        out += QChar('A' + ((h >> (4 * i)) & 0xF));
    return out;
}

QString F_MeterPassword_FromHeaderTime(const QString &headerTime, const QByteArray &key)
{
    // Characters 3, 5, 7, 9 and 11 (1-based): year within the century, month, day, hour, minute.
    int v[5];
    for (int i = 0; i < 5; ++i) {
        // For "202403150830" the pairs start at 2, 4, 6, 8 and 10: 24, 3, 15, 8, 30.
        v[i] = twoDigits(headerTime, 2 + 2 * i);
        if (v[i] < 0)
            return QString();
    }
    return F_MeterPassword_Mix(v[0], v[1], v[2], v[3], v[4], key);
}

QByteArray F_MeterHeaderKey_Default() { return QByteArray(kDefaultHeaderKey); }
QByteArray F_MeterAccessCode_Default() { return QByteArray(kDefaultAccessCode); }

QByteArray F_MeterHeaderKey()
{
    const QByteArray k = iniValue("HeaderKey").toUtf8();
    return k.isEmpty() ? F_MeterHeaderKey_Default() : k;
}

QByteArray F_MeterAccessCode()
{
    const QByteArray c = iniValue("AccessCode").trimmed().toLatin1();
    // Anything but exactly four digits falls back to the default.
    bool digits = c.size() == 4;
    for (char ch : c)
        digits = digits && ch >= '0' && ch <= '9';
    return digits ? c : F_MeterAccessCode_Default();
}
