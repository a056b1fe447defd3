#pragma once
// Per-patient graph choices: the narrowing range of the by-time-of-day graph (INF_GRAPH_JB) and the
// slots shown by the time-series comparison graph (INF_GRAPH_JK_TZ).
#include <QString>
#include <array>

// Element 0 the low bound, element 1 the high bound, stored unit.
extern std::array<short, 2> G_GraphJbRange;
// Element n - 1: 1 when slot n is shown, 0 when hidden.
extern std::array<short, 8> G_GraphJkTz;

// Fills G_GraphJbRange from the row of G_PATIENT_ID; without a row (and before reading) the full
// range: 0 to 600 in mg/dL, 0 to 400 tenths in mmol/L. False after a failed read (its box shown).
bool S_GraphJB_Read();
// The full range, as S_GraphJB_Read leaves it for a patient without a row.
void S_GraphJBDefaults_Set();
// Replaces the row of G_PATIENT_ID with the two bounds and the fixed inner bands (in a transaction
// of the patient, as every save of a window for the current patient).
void S_GraphJB_Save();
// The same write raising its failure to the caller (inside the caller's transaction when one is open).
void S_GraphJBRow_Write();

// Reads the patient's slot flags; no row, or an unreadable one, shows every slot.
void S_GraphJkTz_Read(const QString &patientId);
// Replaces the row of G_PATIENT_ID with the eight flags.
void S_GraphJkTz_Save();
