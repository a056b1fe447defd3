/*
 * Writes a patient's viewing-log row and day comment, and looks up who holds a login ID. Both
 * writes run in a transaction for the patient and look for an existing row before choosing UPDATE
 * or INSERT, so a repeated save replaces the earlier values. S_EtsuranLogRow_Write does no error
 * reporting of its own and leaves failures to its caller, while the other functions work inside
 * F_Reported_Run.
 */
#include "patients/viewinglog.h"

#include "records/dbquery.h"
#include "records/lastday.h"
#include "records/patient.h"

void S_EtsuranLogRow_Write(const QString &patientId)
{
    // The newest day with a value or memo, read from the newest row down through the key: a
    // maximum over the condition would read the patient's whole history.
    QString day = F_LastMeasDayQuery_Get(patientId);
    // Only an eight-character day is kept; anything else is stored as an empty day, and the row is
    // still written.
    if (day.size() != 8)
        day.clear();
    QSqlQuery f = F_Query_Exec(QStringLiteral("SELECT PATIENT_ID FROM INF_ETSURANLOG WHERE PATIENT_ID = ?"), {patientId});
    const bool exists = f.next();
    f.finish();
    if (exists)
        F_Query_Exec(QStringLiteral("UPDATE INF_ETSURANLOG SET ETSURAN_DAY = ? WHERE PATIENT_ID = ?"),
                     {F_Bind_Text(day), patientId});
    else
        F_Query_Exec(QStringLiteral("INSERT INTO INF_ETSURANLOG (PATIENT_ID, ETSURAN_DAY) VALUES (?, ?)"),
                     {patientId, F_Bind_Text(day)});
}

void S_EtsuranLog_Save()
{
    F_Reported_Run([] {
        try {
            // PatientGone is caught inside the reported run, so it never gets as far as the error
            // report.
            S_PatientTransaction_Run(G_PATIENT_ID, [] { S_EtsuranLogRow_Write(G_PATIENT_ID); });
        } catch (const PatientGone &) {
            // A patient that another PC has just deleted gets no visit; the user saved nothing.
        }
    });
}

bool F_CommentSend_Save(const QString &patientId, const QString &day, const QString &comment)
{
    if (comment.isEmpty() || !F_DateText_Get(F_StoredDay_Mask(day)).isValid())
        return false;
    return F_Reported_Run([&] {
        // The widths are checked before the transaction starts but inside the reported run.
        S_Width_Check(QStringLiteral("PATIENT_ID"), patientId, 15);
        S_Width_Check(QStringLiteral("MEAS_DAY"), day, 8);
        S_Width_Check(QStringLiteral("COMMENT_01"), comment, 255);
        S_PatientTransaction_Run(patientId, [&] {
            QSqlQuery q = F_Query_Exec(
                QStringLiteral("SELECT MEAS_DAY FROM WA_COMMENT_SEND WHERE PATIENT_ID = ? AND MEAS_DAY = ?"), {patientId, day});
            const bool exists = q.next();
            q.finish();
            if (exists)
                F_Query_Exec(QStringLiteral("UPDATE WA_COMMENT_SEND SET PATIENT_ID = ?, MEAS_DAY = ?, COMMENT_01 = ? "
                                            "WHERE PATIENT_ID = ? AND MEAS_DAY = ?"),
                             {patientId, day, comment, patientId, day});
            else
                F_Query_Exec(QStringLiteral("INSERT INTO WA_COMMENT_SEND (PATIENT_ID, MEAS_DAY, COMMENT_01) VALUES (?, ?, ?)"),
                             {patientId, day, comment});
        });
    });
}

bool F_OrvioID_Check(const QString &patientId, const QString &loginId)
{
    if (loginId.isEmpty())
        return true;
    bool allowed = false;
    const bool ok = F_Reported_Run([&] {
        QSqlQuery q = F_Query_Exec(
            QStringLiteral("SELECT PATIENT_ID, ORVIO_ID FROM INF_ORVIO WHERE ORVIO_ID = ? ORDER BY PATIENT_ID"), {loginId});
        // Only the first holder counts: with holders 0001 and 0002, the ID passes for 0001 and not
        // for 0002. Without a row the comparison is skipped.
        allowed = !q.next() || q.value(0).toString() == patientId;
    });
    // A failed query refuses the ID, because not knowing the holder must not count as having none.
    return ok && allowed;
}
