#pragma once
// The viewing log of the day tables, the day comments waiting for the comment mail, and the check of
// a web-service login ID. Each shows a database error itself and never raises it.
#include <QString>

// Records for the current patient G_PATIENT_ID the latest day of its day table that has a glucose
// value or a memo ("" when there is none), as the day the clinic has now seen.
void S_EtsuranLog_Save();
// The same row for `patientId`, inside the caller's transaction: throws DbFailure and shows nothing.
void S_EtsuranLogRow_Write(const QString &patientId);
// Stores the comment of one day ("yyyymmdd") of a patient, replacing an earlier one. An empty
// comment or a day that is no date writes nothing and gives false, without a message.
bool F_CommentSend_Save(const QString &patientId, const QString &day, const QString &comment);
// Whether `loginId` may be given to `patientId`: an empty ID may; otherwise only when no patient
// holds it, or the first holder by patient ID is this patient.
bool F_OrvioID_Check(const QString &patientId, const QString &loginId);
