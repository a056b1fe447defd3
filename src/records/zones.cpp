/*
 * Loads and stores one patient's five zone start times, held in the shared G_ZoneTime as "hh:nn"
 * and in INF_TIMEZONE as digits without the colon. Reading sets the defaults first and then
 * overlays the row, so a failed read or a patient without a row leaves usable times. Saving runs
 * S_TimeZoneRow_Write inside the patient's transaction and reports a failure there instead of
 * raising it.
 */
#include "records/zones.h"
#include "frame/locale_format.h"
#include "frame/slots.h"
#include "records/dbquery.h"
#include "records/patient.h"

std::array<QString, 5> G_ZoneTime = {QStringLiteral("06:00"), QStringLiteral("11:00"), QStringLiteral("16:00"),
                                     QStringLiteral("22:00"), QStringLiteral("01:00")};

namespace {
const QString kDefaults[5] = {QStringLiteral("06:00"), QStringLiteral("11:00"), QStringLiteral("16:00"),
                              QStringLiteral("22:00"), QStringLiteral("01:00")};
}

void S_TimeZoneDefaults_Set()
{
    for (int i = 0; i < 5; ++i)
        G_ZoneTime[i] = kDefaults[i];
}

bool S_TimeZone_Read()
{
    S_TimeZoneDefaults_Set();
    return F_Reported_Run([] {
        QSqlQuery q = F_Query_Exec(
            QStringLiteral("SELECT ZONE_01, ZONE_02, ZONE_03, ZONE_04, ZONE_05 FROM INF_TIMEZONE WHERE PATIENT_ID = ?"),
            {G_PATIENT_ID});
        if (!q.next())
            return;
        for (int i = 0; i < 5; ++i) {
            const QString t = F_Mask_Format(F_Text_Get(q.value(i)), QStringLiteral("@@:@@"));
            // Each element is judged alone: one bad time takes its own default and the other four
            // keep the stored values.
            G_ZoneTime[i] = F_IsTime(t) ? t : kDefaults[i];
        }
    }, T_DbWork::Read);
}

void S_TimeZoneRow_Write()
{
    QVariantList values{F_Bind_Text(G_PATIENT_ID)};
    // Padding keeps the hour at two digits: 06:00 goes in as "0600", which the mask "@@:@@" turns
    // back into "06:00" on reading.
    for (int i = 0; i < 5; ++i)
        values << QStringLiteral("%1").arg(F_TimeHhmm_Get(G_ZoneTime[i]), 4, 10, QLatin1Char('0'));
    S_Width_Check(QStringLiteral("PATIENT_ID"), G_PATIENT_ID, 15);
    S_Transaction_Run([&] {
        S_Statement_Exec(QStringLiteral("DELETE FROM INF_TIMEZONE WHERE PATIENT_ID = ?"), {G_PATIENT_ID});
        S_Statement_Exec(QStringLiteral("INSERT INTO INF_TIMEZONE (PATIENT_ID, ZONE_01, ZONE_02, ZONE_03, ZONE_04, "
                                    "ZONE_05) VALUES (?, ?, ?, ?, ?, ?)"),
                     values);
    });
}

void S_TimeZone_Save()
{
    F_Reported_Run([] { S_PatientTransaction_Run(G_PATIENT_ID, S_TimeZoneRow_Write); });
}
