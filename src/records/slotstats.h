#pragma once
// Summary of a value list (slot 9 left out) and its low/normal/high counts per slot.
#include "records/types.h"

// Sets Max, Min, Mean, Median and SD from the list's entries other than slot 9.
void S_Stats_Calc(T_GluStatistics &stats);
// Counts the entries per slot against the current patient's limits (G_GluHighLimit/G_GluLowLimit).
void S_SlotHiLo_Count(const T_GluStatistics &stats, T_GluHiLo &hilo);
