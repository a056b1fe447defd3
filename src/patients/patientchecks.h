#pragma once
// The uniqueness checks of patient rows: a patient ID and a meter serial belong to one patient
// only. The serial "0" stands for a meter whose serial is not known; any number of patients may
// hold it, so every check here treats it as free.
#include <QDate>
#include <QString>

// The placeholder serial of a patient without a registered meter.
extern const QString G_NO_METER_SERIAL;

// True when no patient has this ID. A database error is shown and gives false.
bool F_PatientID_Check(const QString &patientId);
// True when no patient holds the serial, or when the holder with the smallest ID is this patient.
// A database error is shown and gives false.
bool F_MeterSerial_Check(const QString &patientId, const QString &serial);
// The other patients that hold the serial: empty when it is free for this patient, one ID, or,
// when several hold it, every holder in ascending order joined by ", " (this patient included).
// A database error is shown, `ok` (when given) becomes false and the result is empty: the caller
// must then refuse what it was about to store.
QString F_MeterSerialOwner_Get(const QString &patientId, const QString &serial, bool *ok = nullptr);
// The serial the patient holds now: the stored text, empty for Null, "-1" when no such patient
// exists. A database error is raised to the caller (DbFailure).
QString F_MeterSerial_Get(const QString &patientId);

// The short serial of a full serial (the 7 characters from the 6th on): older rows of the models
// 6331 and 6342 hold the serial number alone.
QString F_ShortSerial_Get(const QString &serial);
// Whether a full serial is one of the two models whose rows may hold the short serial.
bool F_ShortSerialModel(const QString &serial);

// Whether the login ID of the web service may be given to the patient: an empty ID always may;
// otherwise no other patient may hold it (the holder with the smallest ID counts). A database
// error is shown and gives false.
bool F_OrvioLogin_Free(const QString &patientId, const QString &loginId);

// The patient editor's rules for the fields a patient is saved with, each as the message that
// refuses the value (empty when it passes), so that every way in refuses the same values.
// The ID: not empty after trimming, no single quote (MESSAGE_01), no control or invisible format
// character such as a NUL or a byte-order mark (MESSAGE_26), at most 15 bytes in the code page
// (MESSAGE_02).
QString F_PatientIdText_Check(const QString &patientId);
// The birthday (an invalid date is no birthday and passes): not after today (MESSAGE_27).
QString F_PatientBirthday_Check(const QDate &birthday);
