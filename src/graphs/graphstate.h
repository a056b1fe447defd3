#pragma once
// State the analysis windows share with their by-time-of-day graphs.
#include <QDate>
#include <QString>

extern short G_JikanStartOffset; // slots before the first column: 0, 2, 4 or 6
extern short G_JikanRangeIndex;  // narrowing slot - 1: 0 to 7
extern QDate G_JikanSelDate;     // day of the point last clicked
extern short G_JikanSelZone;     // its column code 1 to 9; 0 = nothing selected
extern QString G_HinkaiSelDay;   // "yyyymmdd" of the reading last clicked; empty = none
