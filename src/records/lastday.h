#pragma once
// A patient's latest day with data and the latest day as it stood when the data were last viewed.
#include <QString>

// The latest MEAS_DAY ("yyyymmdd") whose row holds a glucose value or a memo; empty when none.
// A database error shows the error box and gives the empty text.
QString F_LastMeasDay_Get(const QString &patientId);
// The viewing log's ETSURAN_DAY when it is a valid day; otherwise (or without a row) empty.
QString F_LastViewDay_Get(const QString &patientId);

// The latest day with data, read through the (PATIENT_ID, MEAS_DAY) index from the newest row
// down, so that it costs the same however long the patient's history is. Throws DbFailure.
QString F_LastMeasDayQuery_Get(const QString &patientId);
// The statement of F_LastMeasDayQuery_Get with `patient` (a placeholder or a column of an outer
// statement, never a value) as the patient: one row or none.
QString F_LastMeasDaySql_Get(const QString &patient);
