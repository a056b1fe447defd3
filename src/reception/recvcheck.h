#pragma once
// What happens to the rows of a fresh download before anyone sees them: the judgement (which
// readings compete for one slot of a day, colours, time order, numbering), the automatic
// after-meal marks, and the five reception statistics with their median list.
#include "reception/recvrow.h"

#include <QDateTime>
#include <QStringList>

// Judges the rows: colours them in the judging order (storage date, meal-time flag, zone,
// before-meal and after-meal marks), then puts them back in time order and numbers them 1 to n.
// `meterModel` is the model text of the meter (the QM-5214 keeps its received order for readings of
// the same minute). A row that is ordinary (no mark label, ticked) and shares its storage date and
// slot with its neighbour in the judging order competes with it.
void S_RecvGrid_Check(T_RecvRows &rows, const QString &meterModel);
// The time order of the hand-off: rows of the same date and time later-received first, except for
// the QM-5214.
void S_RecvRows_TimeSort(T_RecvRows &rows, const QString &meterModel);

// Writes the automatic after-meal mark G_AFTERMEAL_MARK_3 into the rows, in their order, by the
// current patient's settings: a reading within the after-meal window after the last meal-time row
// above it, and (with separate after-meal start times) a breakfast, lunch or supper reading at or
// after its zone's after-meal start. Marked rows, before-meal readings and rows that already carry
// an after-meal mark are left alone.
void S_AfterMeal_Mark(T_RecvRows &rows);

// Whether a reading at `at` lies in the patient's after-meal window after the meal at `meal`
// (G_MEALTIME_AFTER_1 x 5 to G_MEALTIME_AFTER_2 x 30 minutes, both ends included).
bool F_AfterMealWindow_Hit(const QDateTime &meal, const QDateTime &at);
// Whether a reading at `at` of zone 1 to 3, filed under `storage`, is at or after that zone's
// after-meal start time G_ZoneAfterTime on the storage day.
bool F_AfterMealStart_Hit(const QDate &storage, short zone, const QDateTime &at);

// The running figures of a reception and its median list (one value text per counted reading).
struct T_RecvStats {
    float Sum = 0;
    short Count = 0;
    float Max = 0;
    float Min = 0;
    QStringList Center; // the median list: entry k is the k+1-th value counted
};
// Counts an ordinary reading (no mark label) into the figures; other rows change nothing.
void S_RecvStats_Add(T_RecvStats &stats, const T_RecvRow &row);
// Appends a value to the median list at position n - 1.
void S_CenterValue_Add(QStringList &center, const QString &value, short n);
// The median of the list's values (compared as numbers); an empty list has none and throws
// std::domain_error.
float F_CenterValue_Get(const QStringList &center);

// The five labels above the grid.
struct T_RecvLabels {
    QString Ave, Center, Max, Min, Count;
};
// The labels for the clinic unit (`unitFlg` read as a number: 0 mmol/L, else mg/dL). With no counted
// reading the mean and the median stay empty.
T_RecvLabels F_RecvLabels_Get(const T_RecvStats &stats, const QString &unitFlg);
