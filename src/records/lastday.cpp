/*
 * Finds two stored days of a patient, the newest one with data and the one in the viewing log, and
 * hands each out only when it forms a real date. The SQL text is built apart from its execution,
 * so that it can also stand inside a larger statement. F_LastMeasDayQuery_Get raises a failure,
 * while the two checked readers report it and return an empty text.
 */
#include "records/lastday.h"
#include "records/dbquery.h"

QString F_LastMeasDaySql_Get(const QString &patient)
{
    // Newest row first; the walk stops at the first day that counts, so only the rows after the
    // last value or memo are read.
    return QStringLiteral("SELECT MEAS_DAY FROM DATA_MEAS WHERE PATIENT_ID = %1 AND (GLUCOSE_01 IS NOT NULL OR "
                          "GLUCOSE_02 IS NOT NULL OR GLUCOSE_03 IS NOT NULL OR GLUCOSE_04 IS NOT NULL OR "
                          "GLUCOSE_05 IS NOT NULL OR GLUCOSE_06 IS NOT NULL OR GLUCOSE_07 IS NOT NULL OR "
                          "GLUCOSE_08 IS NOT NULL OR MEMO_01 IS NOT NULL) ORDER BY PATIENT_ID DESC, MEAS_DAY DESC "
                          "LIMIT 1")
        .arg(patient);
}

QString F_LastMeasDayQuery_Get(const QString &patientId)
{
    const QList<QVariantList> rows = F_StatementRows_Get(F_LastMeasDaySql_Get(QStringLiteral("?")), {patientId}, 1);
    return rows.isEmpty() ? QString() : F_Text_Get(rows[0][0]);
}

QString F_LastMeasDay_Get(const QString &patientId)
{
    QString day;
    F_Reported_Run([&] {
        const QString last = F_LastMeasDayQuery_Get(patientId);
        // The statement has already chosen its one row, so a newest MEAS_DAY that is no date, such
        // as 20240231, gives the empty text; no earlier day is tried.
        if (F_DateText_Get(F_StoredDay_Mask(last)).isValid())
            day = last;
    }, T_DbWork::Read);
    return day;
}

QString F_LastViewDay_Get(const QString &patientId)
{
    QString day;
    F_Reported_Run([&] {
        QSqlQuery q = F_Query_Exec(QStringLiteral("SELECT ETSURAN_DAY FROM INF_ETSURANLOG WHERE PATIENT_ID = ?"),
                                   {patientId});
        if (!q.next())
            return;
        const QString stored = F_Text_Get(q.value(0));
        if (!stored.isEmpty() && F_DateText_Get(F_StoredDay_Mask(stored)).isValid())
            day = stored;
    }, T_DbWork::Read);
    return day;
}
