/*
 * Moves two per-patient graph settings between their tables and global arrays. A read first puts
 * the full choice into the array and then overwrites it from the row, so a patient without a row
 * still gets a usable setting. A save replaces the row by a delete and an insert in one
 * transaction. The readers and savers report their own failures, while S_GraphJBRow_Write raises
 * them to its caller.
 */
#include "records/graphs.h"
#include "frame/units.h"
#include "records/dbquery.h"
#include "records/patient.h"
#include "settings/master.h"

std::array<short, 2> G_GraphJbRange{0, 600};
std::array<short, 8> G_GraphJkTz{1, 1, 1, 1, 1, 1, 1, 1};

namespace {
short fullHigh() { return F_Num_Get(G_UNIT_FLG) != 0 ? short(600) : short(400); }
} // namespace

void S_GraphJBDefaults_Set() { G_GraphJbRange = {0, fullHigh()}; }

bool S_GraphJB_Read()
{
    S_GraphJBDefaults_Set();
    return F_Reported_Run([] {
        QSqlQuery q = F_Query_Exec(QStringLiteral("SELECT RANGE01_S, RANGE05_E FROM INF_GRAPH_JB WHERE PATIENT_ID = ?"),
                                   {G_PATIENT_ID});
        if (q.next()) {
            // Both bounds are converted before the array is assigned, so a second one that throws
            // leaves the full range and not a mix of old and new.
            const short lo = F_Short_Get(q.value(0));
            const short hi = F_Short_Get(q.value(1));
            G_GraphJbRange = {lo, hi};
        }
    }, T_DbWork::Read);
}

void S_GraphJBRow_Write()
{
    S_Width_Check(QStringLiteral("PATIENT_ID"), G_PATIENT_ID, 15);
    // Under S_GraphJB_Save a transaction is already open and this body simply runs in it; called
    // alone it opens its own, so a failed insert also brings the deleted row back.
    S_Transaction_Run([] {
        S_Statement_Exec(QStringLiteral("DELETE FROM INF_GRAPH_JB WHERE PATIENT_ID = ?"), {G_PATIENT_ID});
        S_Statement_Exec(QStringLiteral("INSERT INTO INF_GRAPH_JB (PATIENT_ID, RANGE01_S, RANGE01_E, RANGE02_S, "
                                    "RANGE02_E, RANGE03_S, RANGE03_E, RANGE04_S, RANGE04_E, RANGE05_S, RANGE05_E) "
                                    "VALUES (?, ?, 70, 71, 200, 201, 300, 301, 400, 401, ?)"),
                     {F_Bind_Text(G_PATIENT_ID), int(G_GraphJbRange[0]), int(G_GraphJbRange[1])});
    });
}

void S_GraphJB_Save()
{
    F_Reported_Run([] { S_PatientTransaction_Run(G_PATIENT_ID, S_GraphJBRow_Write); });
}

void S_GraphJkTz_Read(const QString &patientId)
{
    G_GraphJkTz.fill(1);
    const bool ok = F_Reported_Run([&] {
        QSqlQuery q = F_Query_Exec(QStringLiteral("SELECT TIMEZONE_1, TIMEZONE_2, TIMEZONE_3, TIMEZONE_4, TIMEZONE_5, "
                                                  "TIMEZONE_6, TIMEZONE_7, TIMEZONE_8 FROM INF_GRAPH_JK_TZ "
                                                  "WHERE PATIENT_ID = ?"),
                                   {patientId});
        if (!q.next())
            return;
        for (int n = 0; n < 8; ++n)
            G_GraphJkTz[n] = F_Short_Get(q.value(n));
    }, T_DbWork::Read);
    // A read that failed part way may have filled some flags, so all eight go back to 1; after a
    // good read only values other than 0 and 1 do, such as a stored 2.
    for (short &f : G_GraphJkTz) {
        if (!ok || (f != 0 && f != 1))
            f = 1;
    }
}

void S_GraphJkTz_Save()
{
    F_Reported_Run([] {
        S_Width_Check(QStringLiteral("PATIENT_ID"), G_PATIENT_ID, 15);
        QVariantList values{F_Bind_Text(G_PATIENT_ID)};
        for (short f : G_GraphJkTz) {
            const QString t = QString::number(f);
            // One character is the limit, so a flag of 10 or -1 raises FieldTooLong here, before
            // the old row is deleted.
            S_Width_Check(QStringLiteral("TIMEZONE_n"), t, 1);
            values << t;
        }
        S_PatientTransaction_Run(G_PATIENT_ID, [&] {
            F_Query_Exec(QStringLiteral("DELETE FROM INF_GRAPH_JK_TZ WHERE PATIENT_ID = ?"), {G_PATIENT_ID});
            F_Query_Exec(QStringLiteral("INSERT INTO INF_GRAPH_JK_TZ (PATIENT_ID, TIMEZONE_1, TIMEZONE_2, TIMEZONE_3, "
                                        "TIMEZONE_4, TIMEZONE_5, TIMEZONE_6, TIMEZONE_7, TIMEZONE_8) "
                                        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                         values);
        });
    });
}
