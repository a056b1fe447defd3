#pragma once
// The received readings from the meter link's arrays to stored rows, without a window: the rows
// of a download (columns, unit, marks, ticks), the editing rules of the grid, the save of the
// ticked rows in one transaction, and the CSV text of the grid. The received-data window
// (reception/datareceive2.h) shows and edits the rows and calls these.
#include "reception/recvcheck.h"
#include "reception/recvrow.h"

#include <QDate>
#include <QList>
#include <QStringList>
#include <functional>

class T_ProgressSink;
struct T_Hl7Row;

// The label of column 5 for a record's mark keyword. "Control" (a control-solution result of the
// QM-5214) gets the control label, so that it is stored as a control reading and counted nowhere.
QString F_MarkLabel_Get(const QString &keyword);

// Whether the reception runs unattended: an automatic printout chosen, the operation lock on, or
// automatic saving on.
bool F_RecvUnattended();

// True when the download's unit does not match the clinic's (QM-5214 only; the first record's unit
// stands for all).
bool F_RecvUnit_Refused();

// A download read from the received-record arrays (indices 0 to 998, up to the first empty value).
struct T_RecvDownload {
    T_RecvRows rows;        // in received order, ticked by the tick rule
    T_RecvStats stats;      // ordinary readings counted
    QStringList skipped;    // records left out (their date and time form none), as "yyyymmddhhnn value"
};
T_RecvDownload F_RecvDownload_Read();

// The rows put in time order, with the automatic after-meal marks, judged and numbered: what the
// window shows after the fill.
void S_RecvRows_Prepare(T_RecvRows &rows, const QString &meterModel);

// ---- editing ----
// Whether a cell of a reading row may be edited (columns 1, 8, 9, 11 to 14; the zone not on
// meal-time, control, temperature or deleted rows).
bool F_RecvCell_Editable(const T_RecvRow &row, int column);
// The widest text the free-text columns take: what the tables' columns hold (0: no limit).
int F_RecvCell_MaxLength(int column);
// A typed measurement date: false (nothing changed) when it reads as no date; else the row takes
// it and its storage date is worked out again.
bool F_RecvDate_Edit(T_RecvRow &row, const QString &typed);
// A zone chosen from the list: the storage date and the zone-changed mark follow.
void S_RecvZone_Edit(T_RecvRow &row, const QString &zone);
// A click on the after-meal cell: the manual mark on or off where the rules allow.
void S_RecvAfterMeal_Toggle(T_RecvRow &row);
// A double-click on the time: the computed zone back, the zone-changed mark gone.
void S_RecvZone_Reset(T_RecvRow &row);
// The labels of the screen refresh: every row's value (the median from the list of the fill).
T_RecvLabels F_RecvRefresh_Labels(const T_RecvRows &rows, const QStringList &center);

// ---- saving ----
// The patient a reception's readings are for, as the reception read the patient's row: the meter
// serial and product code that the row held then. Another PC may change the row while the
// readings are reviewed; the save stores them only while the row still names the same meter.
struct T_RecvPatient {
    QString id;
    QString meterSerial;
    QString productCd;
    // The meter's product code that the reception takes for a patient whose row holds none
    // (identified by the serial number alone); stored with the last meter date. Empty: none.
    QString productCdTaken;
    // The signs of the registration read (T_PatientSign): the row's number (0: unknown) and its
    // last meter date then ("yyyymmdd", empty: none or unknown).
    qint64 rowNo = 0;
    QString lastMeterDate;
};
// The current patient as its records were read (G_PATIENT_ID, G_METER_SERIAL, G_PRODUCT_CD and the
// signs of the row read).
T_RecvPatient F_RecvPatient_Current();

// Stores the ticked rows for `patient`: every ticked row's storage date and value are checked
// first (a refused one shows its box and stores nothing), then, in one transaction that checks
// first that the patient's row still exists, still holds the meter it held when read and is still
// the registration read (the same row number, a last meter date not gone back), all ticked rows
// and the patient's last meter date go in. Of the patient's row only the last meter date and time
// are written (and a product code taken, see above): every other column stays as the file holds
// it. A failure rolls everything back and says so. After the commit the current patient's names
// (G_PATIENT_NM, G_NAME_KANA) are those that the row held at the save, for the steps that follow
// (the HL7 file), and the patient-list row is refreshed; a failure there is only logged, the
// readings being stored. `storedAs` (when given) then takes the patient as the save left its row,
// for a later save of the same readings. True when stored.
bool F_RecvRows_Store(const T_RecvPatient &patient, const T_RecvRows &rows, T_ProgressSink *progress = nullptr,
                      T_RecvPatient *storedAs = nullptr);

// The rows as the HL7 writers read them.
QList<T_Hl7Row> F_RecvHl7Rows_Get(const T_RecvRows &rows);
// The HL7 step of the save, with the removable-drive checks when the folder lies on drive A:.
// True when the file was written or none was asked for, or when the user was told that the drive
// checks left it unwritten; false when the writer failed (the readings stay stored).
bool F_RecvHl7_Write(const QString &patientId, const T_RecvRows &rows);

// The automatic printouts of a reception (the printing subsystem fills it). True when printed.
// While unset, nothing is printed and the save says so.
std::function<bool()> &G_AutoPrint_Hook();
// The printouts the last automatic printing could not print, named for the save's message.
QStringList &G_AutoPrint_NotPrinted();
// The self-closing message of an unattended reception (the meter link's window); while unset a
// message box stands in.
std::function<void(const QString &)> &G_RecvTimerMsg_Hook();

// ---- CSV ----
// The CSV text of the grid: the patient line, the header and every row, "," between fields,
// quoted where a field holds a comma, a quote or a line break, CR LF line ends and one more at the
// end. `zoneNames` are the names of zones 1 to 5.
QString F_RecvCsv_Text(const QString &patientId, const QString &patientCaption, const QStringList &header,
                       const T_RecvRows &rows, const QStringList &zoneNames);
// The grid's header texts, columns 0 to 15.
QStringList F_RecvHeader_Get();
// The names of zones 1 to 5 of the zone column.
QStringList F_RecvZoneNames_Get();
