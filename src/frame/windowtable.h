#pragma once
#include <QWidget>
#include <functional>

// Windows that are opened from outside their own subsystem: from the menus, or from a window of
// another subsystem. The top of the program fills the entries; an entry that is not set opens
// nothing. An entry returns the window it showed (or nullptr), so that the caller can set its
// caption or follow it.
struct MenuWindowHooks {
    std::function<QWidget *()> selectPatient1;           // reception patient picker
    // The reception picker hidden while a review is open, and unloaded when the review's close
    // hands over to the automatic display.
    std::function<void()> selectPatient1Hide;
    std::function<void()> selectPatient1Unload;
    // Whether a received-data review is open: no other patient may be chosen for a reception then.
    std::function<bool()> receptionReviewOpen;
    std::function<QWidget *()> selectPatient2;           // patient list
    // The patient list when it is loaded, else nullptr (never creates it): the day table hides it
    // while open and unloads it (close()) after an automatic display.
    std::function<QWidget *()> selectPatient2Loaded;
    // The patient list, when loaded, shown again with its marks, days and statistics refreshed from
    // the work table (PS_VfaGrid2_DataSet02_Disp): the day table's close.
    std::function<void()> selectPatient2Refresh;
    // The day table of the current patient (records read, G_LastMeasDate and G_LastDoctorDate set):
    // a loaded one is unloaded first, then it is shown modeless. Filled when the day table exists.
    // Null when the table could not be opened (its box shown: nothing is then shown for the patient).
    std::function<QWidget *()> dayTable;
    // An open day table closed through its closing steps: false when it stays (the user kept its
    // edits, or a window hanging on it): then no other patient may become current.
    std::function<bool()> dayTableUnload;
    // The main menu's receive button (Cmd_DataReceive_Local_Click): the patient list's close after
    // an automatic display starts the next reception with it.
    std::function<void()> dataReceive;
    // The communication window: shown ready for a reception (the picker's Yes), minimized (the
    // picker's close); its port closed or opened again (the patient list's load and close).
    std::function<void()> commReception;
    std::function<void()> commMinimize;
    std::function<void(bool open)> commPort;
    // The patient editor and the settings editor, int_DataDisp1 given: the window shown modeless
    // (mode 0), or nullptr once the modal one has closed (mode 1). `opened` (may be null) tells
    // whether it was shown at all: not when it could not read the file (its one box shown), after
    // which the opener shows nothing more and reads nothing again.
    std::function<QWidget *(int dataDisp, bool *opened)> editPatient;
    // Patient editor in its registration mode for a meter (int_DataDisp1 2): the serial box holds
    // `serial` and is locked, the product code label `productCode`. Modal: returns when the editor
    // has closed, with the saved or chosen patient in G_PATIENT_ID (empty when none); false when it
    // could not read the file (its one box shown): the caller then shows nothing more.
    std::function<bool(const QString &serial, const QString &productCode)> editPatientRegister;
    std::function<QWidget *()> csvPatient;               // patient CSV import
    std::function<QWidget *(int dataDisp, bool *opened)> editMaster;
    std::function<QWidget *()> oldDataConv;              // previous-generation import
    std::function<QWidget *()> dbChange;                 // database relocation
    std::function<QWidget *()> dbReplica;                // database copy
    std::function<QWidget *()> meterSetup;               // meter set-up
    std::function<QWidget *()> meterClear;               // meter memory clear
    std::function<QWidget *()> printerSelect;            // printer choice
    // The glucose CSV window (import and export) of the current patient G_PATIENT_ID, modal; the
    // patient editor's CSV button opens it.
    std::function<QWidget *()> csvGluData;
    // The glucose CSV import of a file for a patient (flag 1: day rows only, 2: readings only),
    // showing its own summary; true when every row was read. Filled by the CSV import.
    std::function<bool(const QString &file, const QString &patientId, int flag)> csvGluDataLoad;
    // Windows that the day table opens on its current patient and display period.
    std::function<QWidget *()> smbgGraphGluJK1;  // time-series comparison
    std::function<QWidget *()> smbgGraphGluJB1;  // by-time comparison
    std::function<QWidget *()> smbgGraphGluHG1;  // comparison histogram
    std::function<QWidget *()> smbgGraphGluWeek; // weekday graphs
    std::function<QWidget *()> otherData;        // other data
    std::function<QWidget *()> smbgGraphWeight;  // weight graph
    std::function<bool()> dayTablePrint;         // the day-table report: true when previewed or printed
    // The comment mail window for the day table's comment cell of `row` (day "yyyymmdd", the
    // cell's text), modeless; at its closing it writes the cell and saves through the day table.
    std::function<QWidget *(int row, const QString &day, const QString &text, const QString &typed)> commentMail;
    // The patient list while a day table is open: hidden at its opening; at its closing shown again
    // with its dates and statistics refreshed, or unloaded after an automatic display.
    std::function<void()> selectPatient2Hide;
    std::function<void()> selectPatient2Return;
    std::function<void()> selectPatient2Unload;
    // The analysis windows of the day table's values and of the meter readings, on the data the
    // carriers hold: a loaded one is unloaded first (so its load runs afresh), then it is shown
    // modeless. The day table and the readings table refuse before calling when they hold no data.
    std::function<QWidget *()> smbgGraphAll;
    // The meter readings table of the current patient over the day table's period (G_SmbgPeriodStart
    // to G_SmbgPeriodEnd): a loaded one is unloaded first, then it is shown modeless. The day table's
    // meter-data button, the comment mail and the automatic printing open it.
    std::function<QWidget *()> hinkaiTable;
    // The meter-data analysis window over G_HinkaiData (unloaded first, shown modeless), and its
    // unload when the readings table closes.
    std::function<QWidget *()> hinkaiGraph;
    std::function<void()> hinkaiGraphUnload;
    // The printout of the readings table's two grids (given as the grid widgets, readings first):
    // true when previewed or printed.
    std::function<bool(QWidget *readings, QWidget *summary)> hinkaiListPrint;
    // The day table re-displayed from the database (its re-display button), when it is open.
    std::function<void()> dayTableRequery;
    // Whether a printer is installed; unset means asking the print system.
    std::function<bool()> printerInstalled;
};
MenuWindowHooks &G_MenuWindowHooks();

// The main menu while it is loaded, else nullptr: windows below the top give it back its place
// (shown, enabled) without knowing its class.
QWidget *F_MainMenu_Get();
void S_MainMenu_Set(QWidget *menu);
