#pragma once
// Saving the readings table: one transaction that writes onto each reading's own DATA_HINKAI row
// the zone, after-meal mark and mark the grid gives it, then makes the meter-filled day-table
// slots of the period, and of every day a reading left or joined, hold what the readings stored
// in the file at that moment give (S_DaySlots_Rebuild): readings that another PC stored after the
// grid was loaded count, and a day that holds that already is not written. A slot that holds a
// value typed by hand (no meter time) keeps it: no reading goes into it.
#include <QList>
#include <QString>

class T_ProgressSink;

// One data row of the readings grid as the save reads it.
struct T_HinkaiSaveRow {
    QString MeasDay;    // "yyyymmdd"
    QString Time;       // "hh:nn"
    short Zone = 0;     // the zone the grid shows
    bool UserZone = false; // the zone cell says the user set the zone
    short Glucose = -1; // stored unit
    QString BeforeMeal, AfterMeal;
    QString MealAmount; // as shown; a slot takes the amount the reading's own row holds
    QString MarkText;   // the mark column's text
    QString Seq;
};

// Mode 0 writes the after-meal marks as given; mode 1 derives the automatic marks again from the
// meal-time rows and the patient's after-meal start times. Shows the error box, rolls everything
// back and gives false on any failure. `progress` may be null.
bool F_Hinkai_DataSave(const QList<T_HinkaiSaveRow> &rows, int mode, const QString &patientId, const QString &from,
                       const QString &to, T_ProgressSink *progress);
