#include "patients/patientlock.h"
#include "patients/viewinglog.h"
#include "frame/errlog.h"
#include "frame/globals.h"
#include "records/dbquery.h"
#include "records/patient.h"
#include "settings/master.h"
#include "platform/msgbox.h"
#include "uitexts/uitexts_gen.h"

namespace {
// This computer's row names `patientId`; its earlier row goes in the same transaction.
void lockRow_Write(const QString &patientId)
{
    S_Width_Check(QStringLiteral("TERM_ID"), G_TERM_ID, kComputerNameWidth);
    S_Width_Check(QStringLiteral("PATIENT_ID"), patientId, 15);
    F_Query_Exec(QStringLiteral("DELETE FROM INF_LOCK_PATIENT WHERE TERM_ID = ?"), {G_TERM_ID});
    F_Query_Exec(QStringLiteral("INSERT INTO INF_LOCK_PATIENT (TERM_ID, PATIENT_ID) VALUES (?, ?)"),
                 {G_TERM_ID, F_Bind_Text(patientId)});
}
} // namespace

void S_PatientLock_Set()
{
    // One transaction: a failure between the delete and the insert keeps the old row. The lock
    // is part of opening the patient, no save of the user's: its messages say nothing of saving.
    // No lock for a patient that another PC has deleted (the message says so).
    F_Reported_Run([] { S_PatientTransaction_Run(G_PATIENT_ID, [] { lockRow_Write(G_PATIENT_ID); }); },
                   T_DbWork::Read);
}

bool F_PatientOpen_Record(const QString &patientId)
{
    return F_Reported_Run([&] {
        S_PatientTransaction_Run(patientId, [&] {
            S_EtsuranLogRow_Write(patientId);
            lockRow_Write(patientId);
        });
    }, T_DbWork::Read);
}

void S_PatientLock_Clear(bool *inUse)
{
    if (inUse)
        *inUse = false;
    F_Reported_Run([inUse] {
        try {
            F_Query_Exec(QStringLiteral("DELETE FROM INF_LOCK_PATIENT WHERE TERM_ID = ?"), {G_TERM_ID});
        } catch (const DbFailure &f) {
            if (!inUse || !F_DbBusy(f.error))
                throw;
            *inUse = true;
        }
    }, T_DbWork::Read);
}

bool F_PatientLock_Check(QString &holders)
{
    holders.clear();
    bool free = false;
    QString found;
    const bool ok = F_Reported_Run([&] {
        QSqlQuery q = F_Query_Exec(QStringLiteral("SELECT TERM_ID FROM INF_LOCK_PATIENT WHERE PATIENT_ID = ?"),
                                   {F_Bind_Text(G_PATIENT_ID)});
        free = true;
        while (q.next()) {
            free = false;
            found += QLatin1Char('[') + q.value(0).toString() + QLatin1Char(']');
        }
    }, T_DbWork::Read);
    if (!ok)
        return false;
    holders = found;
    return free;
}

QString F_PatientLockOthers_Get(const QString &patientId)
{
    QString found;
    const bool ok = F_Reported_Run([&] {
        QSqlQuery q = F_Query_Exec(QStringLiteral("SELECT TERM_ID FROM INF_LOCK_PATIENT WHERE PATIENT_ID = ? AND TERM_ID <> ? "
                                                  "ORDER BY TERM_ID"),
                                   {F_Bind_Text(patientId), F_Bind_Text(G_TERM_ID)});
        while (q.next())
            found += QLatin1Char('[') + q.value(0).toString() + QLatin1Char(']');
    }, T_DbWork::Read);
    return ok ? found : QString();
}

bool F_PatientStored_Check(const QString &patientId, bool *gone)
{
    bool stored = false;
    const bool read = F_Reported_Run([&] { stored = F_PatientStored(patientId); }, T_DbWork::Read);
    if (gone)
        *gone = read && !stored;
    if (read && !stored)
        S_PatientGone_Show(T_DbWork::Read);
    return stored;
}

bool F_BasicInf_Check()
{
    if (!G_CLINIC_NAME.isEmpty())
        return true;
    // Another PC may have entered the basic settings since this PC read them. A failed read has
    // shown its error and refuses without saying that nothing is entered.
    if (!S_MasterColumns_Reload({QStringLiteral("CLINIC_NAME")}))
        return false;
    if (!G_CLINIC_NAME.isEmpty())
        return true;
    F_MsgBox(L_C_MDL_MESSAGE_MESSAGE_14, vbOKOnly | vbInformation);
    return false;
}
