#pragma once
// The day table: one patient's days of a display period in a grid, one row per calendar day, the
// period statistics under it, and the buttons to every other view of the patient's data. Opening
// takes this PC's lock on the patient and logs the viewing; closing stores the column display mode
// and releases the lock.
#include "daytable/dayedit.h"
#include "frame/grid.h"
#include "platform/dateinput.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

class Frm_SmbgDataDisp : public QWidget {
    Q_OBJECT
public:
    Frm_SmbgDataDisp();
    ~Frm_SmbgDataDisp() override;

    QLabel *Lbl_Patient01;
    QLabel *Lbl_PatientID;
    QLabel *Lbl_Patient02;
    QLabel *Lbl_PatientNM;
    QLineEdit *Txt_PatientNM; // Polish only
    QLabel *Lbl_Period;
    T_DateInput *ImDate_SDate;
    QLabel *Lbl_Kikan;
    T_DateInput *ImDate_EDate;
    QPushButton *Cmd_Requery;
    QLabel *Lbl_Kaiseki;
    QComboBox *Cmb_Kaiseki;
    QPushButton *Cmd_Save;
    QPushButton *Cmd_DispChange;
    QPushButton *Cmd_Print;
    QPushButton *Cmd_EditPatient;
    QPushButton *Cmd_Close;
    QPushButton *Cmd_EditMaster;
    T_Grid *VsFGrid01;
    T_Grid *VsFGrid02;
    QPushButton *Cmd_SMBGGraphAll;
    QPushButton *Cmd_HinkaiData;
    QPushButton *Cmd_SMBGGraphGluJK1;
    QPushButton *Cmd_SMBGGraphGluJB1;
    QPushButton *Cmd_SMBGGraphGluHG1;
    QPushButton *Cmd_SMBGGraphGluWeek;
    QPushButton *Cmd_OtherData;
    QPushButton *Cmd_Weight;
    QPushButton *Cmd_InputCsv;
    QPushButton *Cmd_OutputCsv;
    QTimer *Timer1;

    // -1 while the day grid holds unsaved edits; 0 otherwise.
    short G_ReDrawFlg = 0;
    // -1: the save says that the data are saved.
    short G_SaveMesOutFlg = -1;

    // Opens the window for the current patient (G_PATIENT_ID, G_LastMeasDate): texts, period,
    // grids, statistics, display mode, viewing log, patient lock. False when the table must not
    // be shown: its days could not be read, or the viewing log and this PC's lock could not be
    // written (the one box shown); the window is then already unloaded in all but name.
    bool Form_Load();
    // Runs the closing steps; `cancel` set to -1 keeps the window open.
    void Form_Unload(short &cancel);
    // Closes and unloads the window as the close button does; false when the user kept it open.
    bool F_Unload();

    void Cmd_Close_Click();
    void Cmb_Kaiseki_Click();
    void Cmd_Requery_Click();
    void Cmd_DispChange_Click();
    void Cmd_SMBGGraphAll_Click();
    void Cmd_HinkaiData_Click();
    void Cmd_SmbgGraphGluJK1_Click();
    void Cmd_SmbgGraphGluJB1_Click();
    void Cmd_SMBGGraphGluHG1_Click();
    void Cmd_SMBGGraphGluWeek_Click();
    // True when the report went to the printer or stands on the preview.
    bool Cmd_Print_Click();
    void Cmd_EditPatient_Click();
    void Cmd_EditMaster_Click();
    void Cmd_OtherData_Click();
    void Cmd_Weight_Click();
    void Timer1_Timer();
    void Cmd_OutputCsv_Click();
    void Cmd_InputCsv_Click();
    // Writes the edited rows in one transaction and shows the table again; after a failure the
    // grid keeps its edits and marks. Also pressed by the cell editor and the comment mail.
    void Cmd_Save_Click();
    // A memo or comment changed in its editor: into the cell, the row marked, the save blinking.
    void S_CellText_Edited(int row, int col, const QString &text);
    // The memo (18) or comment (19) of a row in its editor: the comment mail when it is on and the
    // menu is not locked, else the modal editor, with `typed` (the key typed into the cell) typed
    // into it.
    void S_CellEditor_Open(int row, int col, const QString &typed = QString());
    // The day ("yyyymmdd") of a day row of the day grid, taken from the row itself.
    QString F_RowDay_Get(int row) const;

    // The patient the table was opened for.
    const QString &F_PatientId_Get() const { return m_patientId; }

    // How often the grids were filled since the window was made.
    int F_FillCount_Get() const { return m_fillCount; }

    // The captions, and the fonts and layout of languages other than Japanese.
    void S_SmbgDispText_Set();

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    // The redisplay's checks (messages and input corrections); true when the period may be loaded.
    bool F_Requery_Check();
    // The period of the analysis-period list into the globals and the date inputs.
    void S_KaisekiPeriod_Set();
    // False when the days could not be read (the box shown).
    bool S_Grids_Fill();
    // Empties the lists that the grids' load filled, with their counts.
    static void S_PatientLists_Clear();
    void S_HeaderToolTip_Set();
    void S_Grid_Connect();
    // The grid's edits are unsaved: the save button blinks from now on.
    void S_Edited_Set(int row);
    T_DayEdited m_blnGluEdited;
    QString m_patientId; // the patient this table was opened for: it writes under no other
    bool m_loading = false;
    int m_kaisekiShown = -1; // the analysis period of the rows shown
    int m_fillCount = 0;
    bool m_unloaded = false;
};
