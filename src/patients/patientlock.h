#pragma once
#include <QString>
// Patient locks between the PCs that share one database: INF_LOCK_PATIENT holds, per computer
// name (G_TERM_ID), the patient whose day table that PC has open. The lock is advisory.

// Makes this computer the holder of the current patient G_PATIENT_ID (its earlier row replaced).
void S_PatientLock_Set();
// Opening a patient's day table: the viewing log's visit (S_EtsuranLog_Save) and this computer's
// lock on `patientId`, in one transaction that checks the patient's row first. Both are written or
// neither, after one wait for another PC's lock; a failure shows one box, which says nothing of
// saving (the user saved nothing), and gives false: the table then must not open, as another PC's
// delete question would not name this computer.
bool F_PatientOpen_Record(const QString &patientId);
// Deletes this computer's patient locks (rows of INF_LOCK_PATIENT keyed by G_TERM_ID). With
// `inUse`, another PC's write lock held past the busy wait shows no box and sets it instead.
void S_PatientLock_Clear(bool *inUse = nullptr);
// True when no computer holds G_PATIENT_ID; otherwise false, with `holders` naming every holding
// computer as "[name]" in the order the database returns them (this computer included).
bool F_PatientLock_Check(QString &holders);
// The other computers that hold `patientId` ("[name]" each, in TERM_ID order); this computer's own
// lock does not count. Empty when none does, or when the read failed (its error box shown).
QString F_PatientLockOthers_Get(const QString &patientId);
// Before a window opens a patient chosen earlier: true when `patientId` is still stored. Otherwise
// false, after the deleted-patient message when another PC has deleted them (`gone` then true) or
// the error box when the look-up failed.
bool F_PatientStored_Check(const QString &patientId, bool *gone = nullptr);
// True when a clinic name is registered, in this PC's settings or, read again, in the database
// (another PC may have entered it since); otherwise says so and returns false.
bool F_BasicInf_Check();
