#pragma once
// The current patient's master record (INF_PATIENT) and web-service login ID (INF_ORVIO), held in
// globals while the patient is current.
#include <QString>
#include <QtGlobal>

extern QString G_PATIENT_ID;
extern QString G_PATIENT_NM;
extern QString G_NAME_KANA;
extern QString G_REPORT_FLG;
extern QString G_MAIL_ADDR;
extern QString G_SEIBETU;
extern QString G_BIRTHDAY;
extern QString G_POSTNO;
extern QString G_ADDRESS;
extern QString G_TELNO;
extern QString G_RENRAKU_NAME;
extern QString G_RENRAKU_TEL;
extern QString G_RENRAKU_KANKEI;
extern short G_NORMAL_MAX; // the patient's single limits, -1 = none
extern short G_NORMAL_MIN;
extern QString G_METER_SERIAL;
extern QString G_PRODUCT_CD;
extern QString G_DM_TYPE;
extern QString G_START_TZ;
extern QString G_RANGE_TZ;
extern QString G_LAST_METER_DATE;
extern QString G_LAST_METER_TIME;
extern QString G_ORVIO_ID;

// The width of a text column of INF_PATIENT that the patient row's writer fills (PATIENT_NM,
// ADDRESS, ...), as its schema declares it and the writer enforces it; 0 for any other name.
int F_PatientColumn_Width(const QString &column);

// Reads the row of G_PATIENT_ID into the globals (defaults when there is none), then the login ID.
// Every global takes its default first, so that a failed read leaves nothing of the previous patient.
// False after a failed read (its box shown).
bool S_Patient_Read();
// What S_Patient_Read last read of a patient's row that tells the registration it read from a later
// one under the same ID: the row's number in the file (a row registered after the deletion of the
// one read gets another, unless the one read was the newest row of the table) and the last meter
// date (within one registration it only moves forward; a new registration starts without one).
// Empty (0, "") when the last read was of another patient or found no row.
struct T_PatientSign {
    qint64 rowNo = 0;
    QString lastMeterDate;
};
T_PatientSign F_PatientSign_Get(const QString &patientId);
// Updates the row of G_PATIENT_ID, then replaces its INF_ORVIO row, each in a transaction of the
// patient (S_PatientTransaction_Run). False when the patient row was not written (the error box, or
// the message of a patient deleted on another PC, has been shown).
bool S_Patient_Save();
// The same two writes raising their failure (DbFailure, FieldTooLong) to the caller instead of
// showing it, for a caller that writes several records in one transaction. A new patient's row
// gets every column; an existing row gets only the columns that the patient editor shows (and the
// product code): the last meter date and time, which only a reception moves, and the report flag
// stay as the file holds them, whatever the globals hold.
void S_PatientRow_Write();
// Writes G_START_TZ and G_RANGE_TZ into the existing row of G_PATIENT_ID.
void S_PatientTz_Update();
// The same update raising its failure to the caller (inside the caller's transaction).
void S_PatientTzRow_Write();
void S_OrvioId_Read();
void S_OrvioId_Save();

// Makes `patientId` current: sets G_PATIENT_ID and runs the four reads in their fixed order
// (patient, configuration, narrowing range, time zones).
void S_CurrentPatient_Load(const QString &patientId);
// The same for a window that opens on the patient: stops at the first read that fails (its one box
// shown) and gives false; no patient is then current, with every record at its default, so that
// nothing read for another patient stays under the new ID. The window must not open then.
bool F_CurrentPatient_Open(const QString &patientId);
// No patient current, every record at its default, without reading the file (as
// S_CurrentPatient_Load of an empty ID leaves them).
void S_PatientRecords_Default();

// How many times a patient's records were made current (S_CurrentPatient_Load): a window that
// keeps the globals as its working state notes the count after its own loads and knows, when the
// count has moved, that another window has put another patient's records there.
quint64 F_PatientLoad_Count();
// Before a window writes the data of the patient it was opened for: true when that patient is
// still the current one, whose records the globals hold; otherwise the user is told and nothing
// may be written.
bool F_PatientCurrent_Check(const QString &windowPatientId);
