#pragma once
// The meter readings window: every single reading of the current patient over the meter-data
// period, the zone settings of the patient, the two saves that re-assign readings to day-table
// slots, the analysis, print, CSV and HL7 buttons.
#include <QWidget>
#include <array>

class QCheckBox;
class T_DateInput;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;
class QTimer;
struct T_HinkaiSaveRow;

class Frm_HinkaiDataDisp : public QWidget {
    Q_OBJECT
public:
    Frm_HinkaiDataDisp();
    ~Frm_HinkaiDataDisp() override;

    QLabel *Lbl_Patient01, *Lbl_PatientID, *Lbl_Patient02, *Lbl_PatientNM, *Lbl_Period, *Lbl_Kikan;
    QLineEdit *Txt_PatientNM;
    T_DateInput *ImDate_SDate, *ImDate_EDate;
    QPushButton *Cmd_Requery, *Cmd_Print, *Cmd_Close, *Cmd_HinkaiGraph, *Cmd_Save_Normal, *Cmd_Save_Advance,
        *Cmd_InputCsv, *Cmd_OutputCsv, *Cmd_OutputHL7;
    QTableWidget *VsFGrid01, *VsFGrid02;
    QGroupBox *Frame_TimeZone;
    std::array<QLabel *, 5> Lbl_TzName1{}, Lbl_Nami1{};
    std::array<QLineEdit *, 5> ImTime_TZ1{};
    std::array<QLabel *, 3> Lbl_TzName2{}, Lbl_Nami2{};
    std::array<QLineEdit *, 3> ImTime_TZ2{};
    QCheckBox *Chk_TZType, *Chk_HL7Output;
    QWidget *Frame_ReflectionSMBG;
    QLabel *Lbl_DataReflection;
    std::array<QRadioButton *, 2> Opt_SMBG_UpType{};
    QTimer *Timer1;

    void S_HinkaiGrid01_Init();
    void S_HinkaiGrid02_Init();
    void Cmd_HinkaiGraph_Click();
    // True when the report went to the printer or stands on the preview.
    bool Cmd_Print_Click();
    void Cmd_Requery_Click();
    // Saves the grid in save mode 0 or 1; false after a failure (shown, everything rolled back).
    bool S_Hinkai_DataSave(int mode);
    // False when the readings could not be read (the box shown; the grid then holds none).
    bool S_HinkaiData_Load();

    void Cmd_Save_Normal_Click();
    void Cmd_Save_Advance_Click();
    void Cmd_OutputHL7_Click();
    void Cmd_InputCsv_Click();
    void Cmd_OutputCsv_Click();
    void S_HinkaiHL7_Output();
    void Timer1_Timer();

    // Grid events (row and column of the readings grid, 0 the first data row).
    bool F_ZoneEdit_Allowed(int row) const;
    void S_ZoneEdit_After(int row, short zone);
    void VsFGrid01_Click(int row, int col);
    void VsFGrid01_DblClick(int row, int col);
    // The data rows as the save reads them.
    QList<T_HinkaiSaveRow> F_SaveRows_Get() const;

    bool m_blnGridChanged = false;
    bool m_blnZoneChanged = false;
    bool m_blnLoaded = false;
    // Whether the load that made the window read everything it shows: one whose read failed (its
    // one box shown) must not be shown.
    bool F_Opened() const { return m_opened; }
    QString m_patientId; // the patient this table was opened for: it writes under no other
    QString m_strZoneList;

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    bool m_opened = false;
    bool Form_Load();
    void S_HinkaiDispTexts_Set();
    void S_Zone_Set(int row, short zone);
    void S_Period_FromInputs();
    void S_AfterSave(bool advance);
    void S_ZoneSettings_Changed();
};

// The readings CSV file name offered first: "メータ_<patient>_<yyyy-mm-dd>.CSV".
QString F_HinkaiCsvName_Get();
// Opens the window for the current patient: a loaded one is unloaded first.
QWidget *F_HinkaiDataDisp_Open();
