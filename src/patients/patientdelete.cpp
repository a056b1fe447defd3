#include "patients/patientdelete.h"
#include "records/dbquery.h"

bool F_Patient_Delete(const QString &patientId)
{
    // The order is kept: measurements first, the list row last.
    static const char *const tables[] = {
        "DATA_MEAS",      "DATA_HINKAI",  "INF_PATIENT",     "INF_TIMEZONE",
        "INF_CONFIG",     "INF_DATA_OTHER", "INF_ORVIO",     "INF_ETSURANLOG",
        "INF_GRAPH_JB",   "INF_GRAPH_JK_TZ", "WA_SELECT_PATIENT_LOCAL",
    };
    return F_Reported_Run([&] {
        S_Transaction_Run([&] {
            for (const char *table : tables)
                F_Query_Exec(QStringLiteral("DELETE FROM %1 WHERE PATIENT_ID = ?").arg(QLatin1String(table)),
                             {patientId});
        });
    });
}
