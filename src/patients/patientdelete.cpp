#include "patients/patientdelete.h"
#include "records/dbquery.h"

bool F_Patient_Delete(const QString &patientId)
{
    // Measurements first, the list row, then the other-data values and the queued comments: a
    // new patient given the same ID must not inherit any of them.
    static const char *const tables[] = {
        "DATA_MEAS",      "DATA_HINKAI",     "INF_PATIENT",    "INF_TIMEZONE",   "INF_CONFIG",
        "INF_DATA_OTHER", "INF_ORVIO",       "INF_ETSURANLOG", "INF_GRAPH_JB",   "INF_GRAPH_JK_TZ",
        "WA_SELECT_PATIENT_LOCAL", "DATA_OTHER01", "DATA_OTHER02", "DATA_OTHER03", "DATA_OTHER04",
        "DATA_OTHER05",   "DATA_OTHER06",    "DATA_OTHER07",   "DATA_OTHER08",   "DATA_OTHER09",
        "DATA_OTHER10",   "WA_COMMENT_SEND",
    };
    return F_Reported_Run([&] {
        S_Transaction_Run([&] {
            for (const char *table : tables)
                F_Query_Exec(QStringLiteral("DELETE FROM %1 WHERE PATIENT_ID = ?").arg(QLatin1String(table)),
                             {patientId});
        });
    });
}
