#pragma once
// The current patient's five daily time zones (INF_TIMEZONE).
#include <QString>
#include <array>

// Start times "hh:nn" of zone 1 (breakfast) to zone 5 (late night).
extern std::array<QString, 5> G_ZoneTime;

// Fills G_ZoneTime from the row of G_PATIENT_ID; an element that is missing or no valid time takes
// its default (06:00, 11:00, 16:00, 22:00, 01:00). The defaults are set before the row is read.
// False after a failed read (its box shown).
bool S_TimeZone_Read();
// The default zone times, as S_TimeZone_Read leaves them for a patient without a row.
void S_TimeZoneDefaults_Set();
// Replaces the row of G_PATIENT_ID (delete and insert in one transaction of the patient: nothing
// is written when another PC has deleted it, which is shown).
void S_TimeZone_Save();
// The same write raising its failure to the caller (inside the caller's transaction when one is open).
void S_TimeZoneRow_Write();
