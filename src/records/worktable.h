#pragma once
// The patient-list work table WA_SELECT_PATIENT_LOCAL: one row per listed patient with the
// patient's own limits, last viewing and last measurement days, warning marks and the statistics of
// the warning period. Rebuilt as a whole for the patient list, refreshed row by row after a change.
#include "frame/progress.h"
#include <QString>
#include <QVariantList>

// Mark texts placed into KEIKOKU_MOJI: two or more low values in one slot within the last week, and
// data not viewed for a whole warning period. The patient list sets them by language when it loads.
extern QString G_MarkLowGlu;
extern QString G_MarkNoView;
// The current patient's last measurement day and last confirmed day ("yyyymmdd" or empty).
extern QString G_LastMeasDate;
extern QString G_LastDoctorDate;

// The sex and diabetes-type part of the clinic's list filter as a condition on INF_PATIENT aliased
// P, with its bound values; an empty condition when the filter is off or no condition applies.
QString F_PatientFilter_Get(QVariantList *values);
// The ID and kana prefix part of the filter: true when the patient passes. The prefixes keep "*",
// "?", "#" and "[...]" as pattern characters and match letters in either case.
bool F_PatientPrefix_Match(const QString &patientId, const QString &nameKana);

// Empties the work table and fills one row per patient that passes the filter, with the patient's
// own limits, the last viewing day and the last day with data (or the last viewing day).
// Database failures are raised (DbFailure) to the caller.
void S_PatientList_Build();
// Computes the marks and statistics of every row, reporting progress to `progress` (may be null;
// a ProgressTask shows it in the progress window).
// Failures are raised; the progress window is unloaded on every path.
void S_PatientList_Calc(T_ProgressSink *progress = nullptr);
// Build and calculation in one transaction. A failure rolls the table back to its previous
// contents, unloads the progress window and shows the error box; the result is false then.
bool F_PatientList_Rebuild(T_ProgressSink *progress = nullptr);

// One patient's marks and statistics of the warning period ending at the last measurement day,
// written into the patient's row of `table` (only WA_SELECT_PATIENT_LOCAL or
// WA_SELECT_PATIENT_ORVIO). The days are date texts as G_DateMaskYmd forms them; nothing is read or
// written when the last measurement day is no date, nothing written when the period holds no value
// above 0. Failures are raised to the caller.
void S_SelectPatient_Keikoku_Calc(const QString &patientId, const QString &lastMeasDay, const QString &lastViewDay,
                                  short periodDays, short high1, short low1, short high2, short low2,
                                  const QString &table);
// Stores G_LastMeasDate and G_LastDoctorDate in the current patient's row, with the name as
// INF_PATIENT holds it now (another PC may have corrected it since the list was built), and
// recomputes the row.
void S_SelectPatient_DateUpd();
// Stores the current patient's limits in the row (when the patient has one) and recomputes it.
void S_SelectPatient_LimitUpd();
// The warning period in days (G_KEIKOKU_KIKAN weeks times 7); TypeMismatch when it is no number.
short F_KeikokuDays_Get();
