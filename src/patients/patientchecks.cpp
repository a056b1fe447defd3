/*
 * Decides whether a patient ID, meter serial, web login or birthday may be stored, by querying the
 * patient and login tables or by testing the value alone. A failed read must not look like a free
 * value, so the boolean checks start from false and F_MeterSerialOwner_Get clears its ok flag.
 * F_MeterSerial_Get has no such wrapper and leaves the failure to its caller. Both serial checks
 * rely on holders_Get, whose ascending order puts the smallest ID first.
 */
#include "patients/patientchecks.h"
#include "records/dbquery.h"
#include "frame/units.h"
#include "platform/clock.h"
#include "uitexts/uitexts_gen.h"

#include <QStringList>

const QString G_NO_METER_SERIAL = QStringLiteral("0");

namespace {

// The holders of a serial in ascending ID order.
QStringList holders_Get(const QString &serial)
{
    QStringList ids;
    QSqlQuery q = F_Query_Exec(
        QStringLiteral("SELECT PATIENT_ID, METER_SERIAL FROM INF_PATIENT WHERE METER_SERIAL = ? ORDER BY PATIENT_ID"),
        {serial});
    while (q.next())
        ids << F_Text_Get(q.value(0));
    return ids;
}

} // namespace

bool F_PatientID_Check(const QString &patientId)
{
    bool free = false;
    F_Reported_Run([&] {
        free = !F_PatientStored(patientId);
    });
    return free;
}

bool F_MeterSerial_Check(const QString &patientId, const QString &serial)
{
    if (serial == G_NO_METER_SERIAL)
        return true;
    bool free = false;
    F_Reported_Run([&] {
        const QStringList ids = holders_Get(serial);
        // With holders 0003 and 0007, 0003 passes here and 0007 does not, while
        // F_MeterSerialOwner_Get names both holders to either of them.
        free = ids.isEmpty() || ids.first() == patientId;
    });
    return free;
}

QString F_MeterSerialOwner_Get(const QString &patientId, const QString &serial, bool *ok)
{
    if (ok)
        *ok = true;
    if (serial == G_NO_METER_SERIAL)
        return QString();
    QStringList ids;
    if (!F_Reported_Run([&] { ids = holders_Get(serial); })) {
        if (ok)
            *ok = false;
        return QString();
    }
    // As long as two patients share a serial, neither of them can be saved with it.
    if (ids.size() == 1 && ids.first() == patientId)
        return QString();
    return ids.join(QStringLiteral(", "));
}

QString F_MeterSerial_Get(const QString &patientId)
{
    QSqlQuery q = F_Query_Exec(QStringLiteral("SELECT PATIENT_ID, METER_SERIAL FROM INF_PATIENT WHERE PATIENT_ID = ?"),
                               {patientId});
    if (!q.next())
        return QStringLiteral("-1");
    return F_Text_Get(q.value(1));
}

// For example "6331-1234567" gives "1234567"; a text of five characters or fewer gives an empty
// one.
QString F_ShortSerial_Get(const QString &serial) { return serial.mid(5, 7); }

bool F_ShortSerialModel(const QString &serial)
{
    return serial.startsWith(QLatin1String("6331-")) || serial.startsWith(QLatin1String("6342-"));
}

bool F_OrvioLogin_Free(const QString &patientId, const QString &loginId)
{
    if (loginId.isEmpty())
        return true;
    bool free = false;
    F_Reported_Run([&] {
        QSqlQuery q = F_Query_Exec(
            QStringLiteral("SELECT PATIENT_ID, ORVIO_ID FROM INF_ORVIO WHERE ORVIO_ID = ? ORDER BY PATIENT_ID"), {loginId});
        free = !q.next() || F_Text_Get(q.value(0)) == patientId;
    });
    return free;
}

QString F_PatientIdText_Check(const QString &patientId)
{
    if (patientId.trimmed().isEmpty() || patientId.contains(QLatin1Char('\'')))
        return L_F_EDIT_PATIENT_INF_MESSAGE_01;
    for (QChar c : patientId)
        if (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format)
            return L_F_EDIT_PATIENT_INF_MESSAGE_26;
    // The limit counts bytes of the untrimmed text, so outer spaces use it up too, and eight
    // two-byte characters make 16 bytes and are refused.
    if (F_ByteLen_Get(patientId) > 15)
        return L_F_EDIT_PATIENT_INF_MESSAGE_02;
    return QString();
}

QString F_PatientBirthday_Check(const QDate &birthday)
{
    if (birthday.isValid() && birthday > F_Today())
        return L_F_EDIT_PATIENT_INF_MESSAGE_27;
    return QString();
}
