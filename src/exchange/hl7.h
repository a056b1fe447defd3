#pragma once
// HL7 v2 laboratory result messages for the clinic's receiving system: the message of one output
// run (MSH, PID, SAC in the 2.4 variant, one OBR/OBX group per exported reading), the two runs
// that collect the readings (a reception's received rows, the readings table's DATA_HINKAI rows),
// and the file each message is appended to in the HL7 folder.
#include <QList>
#include <QString>
#include <array>
#include <functional>

// One row of a reception as the HL7 runs read it (the received-data grid's columns).
struct T_Hl7Row {
    QString MeasDate;   // measurement date, a date text in the date-input format
    QString MeasTime;   // "hh:nn"
    QString Value;      // glucose as shown: mg/dL integer, mmol/L with one decimal; empty: no value
    QString Mark;       // empty, a mark text of the UI or a mark code
    QString StorageDay; // the day-table day the reading was saved to, a date text
    QString Zone;       // time zone "1" to "5"
    QString AfterMeal;  // after-meal mark, empty when not after a meal
    bool Ticked = false; // ticked for saving
};

// One DATA_HINKAI row as the readings-table run reads it.
struct T_Hl7HinkaiRow {
    QString MEAS_DAY;  // "yyyymmdd"
    QString MEAS_TIME; // "hhnn"
    QString SEQ;
    int GLUCOSE = 0;   // stored form; -1 marks a meal-time record
    QString MARK;
    QString MEAL;      // after-meal mark; empty for Null
    QString SAVE_DAY;  // "yyyymmdd" or empty
    QString SAVE_TZ;   // slot "1" to "8" or empty
};

// ---- message builder (module state of one run) ----
extern std::array<QString, 8> m_strTzName; // slot names, slots 1 to 8
extern QString m_strUnitTail;              // "|mg/dL|||||F" or "|mmol/L|||||F"
extern QString m_strBody;                  // observation groups appended so far

// The program version as the sending application writes it: major, ".", minor and revision.
QString F_HL7Version_Get();
// A data value with HL7's escape sequences for the delimiters and line breaks.
QString F_HL7Escape_Get(const QString &value);
// The mark of a reading reduced to its code "0" to "9"; an unknown mark followed by "!".
QString F_HL7MarkCode_Get(const QString &mark);
// The slot 1 to 8 of a zone "1" to "5" and an after-meal mark; throws TypeMismatch when the zone
// is no number, 0 for a number outside 1 to 5.
int F_HL7Slot_Get(const QString &zone, const QString &afterMeal);
// A displayed glucose value in its stored form (mg/dL whole number, mmol/L tenths), read from the
// decimal text exactly; throws TypeMismatch when the text is no number.
int F_HL7StoredValue_Get(const QString &shown);
// A date text ("yyyymmdd", year first with any separator, or in the order of the date-input
// format) as "yyyymmdd"; throws TypeMismatch when it names no day.
QString F_Hl7Day_Get(const QString &dateText);
// A time "hh:nn" (or "h:nn", with or without seconds) as "hhnn"; throws TypeMismatch otherwise.
QString F_Hl7Hhnn_Get(const QString &time);
// A stored value as OBX-5 writes it: mg/dL as is, mmol/L tenths with one decimal and a point.
QString F_HL7Value_Text(int stored);

// Sets the slot names by G_Language and the unit tail by G_UNIT_FLG, empties the body.
void S_HL7Builder_Reset();
// The header segments MSH, PID and (G_HL7_TYPE "1") SAC of the current patient; `wideNames`
// converts the name parts to full-width characters whatever the language.
QString F_HL7Header_Get(const QString &timeStamp, bool wideNames = false);
// One run's message: takes the time stamp (local time "yyyymmddhhnnss"), resets the builder,
// builds the header, lets `visit` append the groups, and gives header plus body. An error raised
// on the way is shown and gives false.
bool F_HL7Message_Build(bool wideNames, QString &timeStamp, QString &message, const std::function<void()> &visit);
// The template with every "Z99" replaced by "Z" and the slot code and every "NNN" by the slot's
// name; "???" for a slot code other than "01" to "08".
QString F_HL7TzText_Get(const QString &slotCode, const QString &templ);
// The OBR of a reading: patient ID, observation "yyyymmddhhnn" and the zone comment in OBR-39.
QString F_HL7Obr_Get(const QString &patientId, const QString &obsDateTime, const QString &zoneComment);
// The value OBX of a stored value.
QString F_HL7Obx_Get(int stored);
// The after-meal comment pair (OBR ^COMMENT and OBX "食後").
QString F_HL7MealComment_Get(const QString &patientId, const QString &obsDateTime);

// Filtered mode: appends the group of a reading when it is exactly its day-table slot's value.
// Reports its own errors (the reading is then skipped).
void S_HL7SlotReading_Add(const QString &patientId, const QString &measDate, const QString &time,
                          const QString &zone, const QString &afterMeal, const QString &value,
                          const QString &mark, const QString &storageDay);

// While one lives, S_HL7SlotReading_Add finds the day rows of `patientId` on the given storage
// days (any text F_Hl7Day_Get reads) in memory, read with one query, instead of one query per
// reading. A failed read leaves the per-reading queries in place.
class T_Hl7SlotRows {
public:
    T_Hl7SlotRows(const QString &patientId, const QStringList &storageDays);
    ~T_Hl7SlotRows();
    T_Hl7SlotRows(const T_Hl7SlotRows &) = delete;
    T_Hl7SlotRows &operator=(const T_Hl7SlotRows &) = delete;
};

// ---- output runs ----
// The reception run over the received rows (at most the first 999), `receptionPid` being the
// patient ID the reception shows. False after an error (shown), or when the file was not written.
bool F_HL7_ReceiveData_Output(const QString &receptionPid, const QList<T_Hl7Row> &rows);
// The DATA_HINKAI rows of a patient whose MEAS_DAY or SAVE_DAY lies in the period ("yyyymmdd",
// both days included), with the marks the readings-table run reads, in MEAS_DAY, MEAS_TIME, SEQ
// order. Throws DbFailure.
QList<T_Hl7HinkaiRow> F_HL7HinkaiRows_Get(const QString &patientId, const QString &from, const QString &to);
// The readings-table run over G_PATIENT_ID's readings of the period; reads only. Tells the user
// when the file was written. False after an error (shown), or when the file was not written.
bool F_HL7_HinkaiData_Output(const QString &patientId, const QString &from, const QString &to);
bool F_HL7_HinkaiRows_Output(const QString &patientId, const QList<T_Hl7HinkaiRow> &rows);

// The reception save's HL7 step (after its own drive checks): nothing and true unless
// G_HL7_OUTPUT_FLG is "1"; the partner writer for G_HL7_OTHERSYS "TIRAMEX", else the reception run.
bool F_HL7_Reception_Output(const QString &receptionPid, const QList<T_Hl7Row> &rows);
// The readings table's HL7 step (after its own drive checks): nothing and true unless
// G_HL7_OUTPUT_FLG is "1", nothing and true for G_HL7_OTHERSYS "TIREMEX"; otherwise the
// readings-table run, and on false the warning that the file was not written.
bool F_HinkaiHL7_Output(const QString &patientId, const QString &from, const QString &to);

// ---- files ----
// The folder of the HL7 files: G_HL7_SAVE_PATH, or the default folder (made when missing) when
// that is empty or gone; `warn` tells the user about a set folder that is gone. Ends in "/".
// Empty after a failure (shown).
QString F_HL7Folder_Get(bool warn);
// The file name from the HL7_FILE_NM_* settings, the current patient and the clock, with the next
// sequence number of the folder where the suffix asks for one.
QString F_HL7FileName_Get(const QString &folder);
// Appends the message and one CR LF to the file in the system code page; a failed write leaves
// the file as it was. Shows its own error box; false when nothing was written.
bool F_HL7Append_Write(const QString &path, const QString &message);
// Chooses the folder and the name and appends the message; with messages it warns about a gone
// folder and confirms the output. False (after its error box) when the file was not written.
bool S_HL7File_Write(const QString &message, bool withMessages);

// The hourglass pointer while a run works (nothing without a GUI application).
class HourglassCursor {
public:
    HourglassCursor();
    ~HourglassCursor();
    HourglassCursor(const HourglassCursor &) = delete;
    HourglassCursor &operator=(const HourglassCursor &) = delete;
private:
    bool m_on = false;
};
