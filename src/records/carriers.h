#pragma once
// The day table's program-wide data carriers, which the graphs, the readings table and the
// printouts read without querying the database again. Indexed as the clinic's lists are numbered:
// element 0 is not used, elements 1 to the count are valid; the counts, not the vector sizes, tell
// how many elements hold data.
#include "records/types.h"
#include <QVector>
#include <array>

extern QVector<T_GluRow> G_GluRows;      // 1 .. G_GluRowCount: every stored value of the period
extern long G_GluRowCount;
extern QVector<T_GluDay> G_GluDays;      // 1 .. G_GluDayCount, plus the closing element
extern long G_GluDayCount;
extern std::array<T_GluSummary, 10> G_GluSummary; // 0 all slots, 1..8 slot k, 9 the meter readings
extern QVector<T_GluRow> G_JikanPoints;  // 1 .. G_JikanPointCount: by-time-of-day graph points
extern long G_JikanPointCount;
extern QVector<T_HinkaiData> G_HinkaiData; // 1 .. G_HinkaiDataCount: the readings table's readings
extern long G_HinkaiDataCount;
// The meter-data period "yyyymmdd" of the readings table; its load raises the end to the latest
// measuring day it finds.
extern QString G_HinkaiPeriodStart;
extern QString G_HinkaiPeriodEnd;
// The day table's shown period "yyyymmdd", which the readings table starts from.
extern QString G_SmbgPeriodStart;
extern QString G_SmbgPeriodEnd;
