#pragma once
// Measurement lists of the current patient's day table for the comparison and weekday graphs: a
// flat list of slot values, a per-day array over a period treated as a ring, and the nine-slot list
// of the by-time-of-day graph. Database failures are raised to the caller as DbFailure.
#include "records/types.h"
#include <QString>
#include <QVector>

// Every stored slot value from fromDay to toDay ("yyyymmdd", both included); with allSlots other
// than 1 only the slots whose G_GraphJkTz flag is 1.
void S_SlotValues_Load(T_GluStatistics &stats, const QString &fromDay, const QString &toDay, short allSlots);
// One element per calendar day from fromDay to toDay (index 0 the first day) and one more, a copy of
// the first day; each day also carries the next day's slots, the last day the first day's.
void S_DayArray_Load(QVector<T_GluDay> &days, const QString &fromDay, const QString &toDay);
// Nine slots per day from slot startOffset + 1 (startOffset 0, 2, 4 or 6); the ninth, slot 9, is the
// next day's start slot and is left out of Count.
void S_DayArray_ToList(const QVector<T_GluDay> &days, T_GluStatistics &stats, short startOffset);
