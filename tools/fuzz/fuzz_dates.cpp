// Time and date texts: a text is a time exactly when the time reader takes it, and then gives the
// hours and minutes its digits show; the date readers give a valid day or none, and read back what
// the date writers wrote; the zone and slot of a reading follow from its time alone.
#include "fuzzkit.h"

#include "exchange/hl7.h"
#include "frame/locale_format.h"
#include "frame/slots.h"
#include "frame/units.h"
#include "import/glucsvimport.h"
#include "reception/recvrow.h"
#include "records/dbquery.h"
#include "records/zones.h"

namespace {

QString shown(const QString &text) { return QStringLiteral("input \"") + text + QLatin1Char('"'); }

bool asciiDigits(const QString &t)
{
    for (const QChar c : t)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

// hhmm from "h:nn", "hh:nn" with optional ":ss" and blanks around, reading each digit by its value.
int expectedHhmm(const QString &text)
{
    const QStringList parts = text.trimmed().split(QLatin1Char(':'));
    int v[3] = {0, 0, 0};
    for (int i = 0; i < parts.size() && i < 3; ++i)
        for (const QChar c : parts[i])
            v[i] = v[i] * 10 + c.digitValue();
    return v[0] * 100 + v[1];
}

void times(const QString &text)
{
    const bool isTime = F_IsTime(text);
    try {
        const int hhmm = F_TimeHhmm_Get(text);
        FUZZ_CHECK(isTime, shown(text) + " read though no time");
        FUZZ_CHECK(hhmm >= 0 && hhmm / 100 <= 23 && hhmm % 100 <= 59, shown(text) + QStringLiteral(" read %1").arg(hhmm));
        FUZZ_CHECK(hhmm == expectedHhmm(text), shown(text) + QStringLiteral(" read %1").arg(hhmm));
        const QString hhnn = F_Hl7Hhnn_Get(text);
        FUZZ_CHECK(hhnn == QStringLiteral("%1").arg(hhmm, 4, 10, QLatin1Char('0')), shown(text) + " gave " + hhnn);
    } catch (const TypeMismatch &) {
        FUZZ_CHECK(!isTime, shown(text) + " thrown on though a time");
    }
    // A day-row time field: empty, or "hhnn" that forms a time.
    const QString field = F_TimeHhnn_Get(text);
    if (!field.isEmpty()) {
        FUZZ_CHECK(field.size() == 4 && asciiDigits(field), shown(text) + " gave \"" + field + "\"");
        FUZZ_CHECK(field.left(2).toInt() <= 23 && field.mid(2).toInt() <= 59, shown(text) + " gave \"" + field + "\"");
    }
    // The zone and the slot: from the time alone, never thrown on for a time.
    try {
        QString storage = QStringLiteral("unchanged");
        const short zone = F_TimeZone_Get(text, QStringLiteral("20240301"), storage);
        FUZZ_CHECK(isTime, shown(text) + " given a zone though no time");
        FUZZ_CHECK(zone >= 1 && zone <= 5, shown(text));
        FUZZ_CHECK(storage == F_StoredDay_Mask(QStringLiteral("20240301")) || storage == F_StoredDay_Mask(QStringLiteral("20240229"))
                       || storage == QLatin1String("unchanged"),
                   shown(text) + " filed under " + storage);
        const short slot = F_TimeSlot_Get(text, QString());
        FUZZ_CHECK(slot >= 1 && slot <= 8, shown(text));
    } catch (const TypeMismatch &) {
        FUZZ_CHECK(!isTime, shown(text) + " given no zone though a time");
    }
}

void dates(const QString &text)
{
    const QDate stored = F_StoredDay_Get(text);
    if (stored.isValid()) {
        FUZZ_CHECK(F_StoredDay_Text(stored) == text, shown(text) + " read as " + stored.toString(Qt::ISODate));
    }
    const QDate masked = F_DateText_Get(text);
    if (masked.isValid() && masked.year() >= 1000)
        FUZZ_CHECK(F_DateText_Get(F_StoredDay_Mask(F_StoredDay_Text(masked))) == masked, shown(text));
    const QDate disp = F_DispDate_Get(text);
    if (disp.isValid() && disp.year() >= 1000)
        FUZZ_CHECK(F_DispDate_Get(F_DispDate_Text(disp)) == disp,
                   shown(text) + " read as " + disp.toString(Qt::ISODate) + ", written " + F_DispDate_Text(disp));
    try {
        const QString day = F_Hl7Day_Get(text);
        FUZZ_CHECK(day.size() == 8 && asciiDigits(day) && F_StoredDay_Get(day).isValid(), shown(text) + " gave " + day);
    } catch (const TypeMismatch &) {
    }
    F_Mask_Format(text, G_DateMaskYmd);
    F_Mask_Format(text, G_DateMaskDmy);
}

// A day of the clinic's range, written by each writer and read back by its reader.
void roundTrip(const QDate &d)
{
    const QString stored = F_StoredDay_Text(d);
    FUZZ_CHECK(F_StoredDay_Get(stored) == d, stored);
    FUZZ_CHECK(F_DateText_Get(F_StoredDay_Mask(stored)) == d, F_StoredDay_Mask(stored));
    FUZZ_CHECK(F_DispDate_Get(F_DispDate_Text(d)) == d, F_DispDate_Text(d));
    try {
        FUZZ_CHECK(F_Hl7Day_Get(F_DispDate_Text(d)) == stored, F_DispDate_Text(d));
        FUZZ_CHECK(F_Hl7Day_Get(F_StoredDay_Mask(stored)) == stored, F_StoredDay_Mask(stored));
        FUZZ_CHECK(F_Hl7Day_Get(stored) == stored, stored);
    } catch (const TypeMismatch &) {
        FUZZ_CHECK(false, QStringLiteral("HL7 day thrown on ") + d.toString(Qt::ISODate));
    }
}

} // namespace

// After the settings byte: "D" and two bytes of a day from 1900-01-01 on, or a text (UTF-8).
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray rest = F_FuzzSettings_Apply(data, size);
    if (rest.size() > 256)
        return -1;
    G_ZoneTime = {QStringLiteral("06:00"), QStringLiteral("11:00"), QStringLiteral("16:00"), QStringLiteral("22:00"),
                  QStringLiteral("01:00")};
    if (rest.startsWith('D') && rest.size() == 3) {
        const int days = (uchar(rest[1]) << 8 | uchar(rest[2])) % 73050; // up to 2099
        roundTrip(QDate(1900, 1, 1).addDays(days));
        return 0;
    }
    const QString text = QString::fromUtf8(rest);
    times(text);
    dates(text);
    return 0;
}
