#pragma once
// The patient editor: registers a patient, ties a meter to them, sets their limits and time
// zones, moves between patients, deletes them and opens their glucose CSV window. Opened in
// mode 0 (maintenance menu, modeless), 1 (day table, modal, the patient fixed) or 2 (a meter that
// nobody owns, modal, the serial box locked with the meter's serial).
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <array>

class T_DateInput;

class Frm_EditPatientInf : public QDialog {
    Q_OBJECT
public:
    Frm_EditPatientInf();
    ~Frm_EditPatientInf() override;

    short int_DataDisp1 = 0; // the mode, set before Form_Load
    QString Str_PatientID;   // mode 1: the patient to select
    short m_intEditFlg = 0;  // -1 while the window holds unsaved changes
    quint64 m_patientLoads = 0; // the patient loads counted when this editor last loaded one itself

    QGroupBox *Frame_PatientInf_01;
    QGroupBox *Frame_PatientInf_02;
    QGroupBox *Frame_TimeZone;
    QGroupBox *Frame_Orvio;
    QGroupBox *Frame1;               // last reception, never shown
    QGroupBox *Frame_ReflectionSMBG;
    QGroupBox *Frame_MealAfterTime;  // after-meal window, never shown

    QLabel *Lbl_Patient01, *Lbl_Patient02, *Lbl_Patient03, *Lbl_Optional;
    QLabel *Lbl_MeterNo1, *Lbl_MeterNo2, *Lbl_ProductCode;
    QLabel *Lbl_Abnormal_Hi, *Lbl_Abnormal_Lo;
    std::array<QLabel *, 2> Lbl_Timezone1{};
    std::array<QLabel *, 2> Lbl_Timezone2{};
    QLabel *Lbl_DiabetesType, *Lbl_MailAddr, *Lbl_Sex, *Lbl_Birthday, *Lbl_PostNo, *Lbl_Address, *Lbl_TelNo;
    QLabel *Lbl_AddrName, *Lbl_AddrTelNo, *Lbl_AddrRelation;
    QLabel *Lbl_DataReflection, *Lbl_MealTime, *Lbl_MealAfterTime;
    QLabel *Lbl_OrvioLoginID, *Lbl_LastMeterDateTime;
    std::array<QLabel *, 5> Lbl_TzName1{};
    std::array<QLabel *, 3> Lbl_TzName2{};
    std::array<QLabel *, 5> Lbl_Nami1{};
    std::array<QLabel *, 3> Lbl_Nami2{};
    std::array<QLabel *, 1> Lbl_Nami3{};

    // Polish: read-only boxes in place of labels whose texts need two lines.
    QLineEdit *Txt_Patient02, *Txt_MeterNo2, *Txt_Sex;
    QPlainTextEdit *Txt_Abnormal_Hi, *Txt_Abnormal_Lo, *Txt_AddrRelation;
    std::array<QLineEdit *, 2> Txt_Timezone1{};

    QComboBox *Cmb_PatientID, *Cmb_PatientNM;
    QLineEdit *Txt_NameKana, *Txt_Serial;
    std::array<QLineEdit *, 2> Txt_GluMax{};
    std::array<QLineEdit *, 2> Txt_GluMin{};
    std::array<QRadioButton *, 3> Opt_DMType{};
    std::array<QRadioButton *, 2> Opt_Seibetsu{};
    std::array<QRadioButton *, 2> Opt_SMBG_UpType{};
    QLineEdit *Txt_EMail, *Txt_PostNo;
    T_DateInput *ImDate_Birthday;
    QPlainTextEdit *Txt_Address;
    QLineEdit *Txt_TelNo, *Txt_RenrakuName, *Txt_RenrakuTel, *Txt_RenrakuKankei;
    QLineEdit *Txt_OrvioLoginID, *Txt_LastMeterDateTime;
    std::array<QLineEdit *, 5> ImTime_TZ1{};
    std::array<QLineEdit *, 3> ImTime_TZ2{};
    QCheckBox *Chk_TZType;
    std::array<QComboBox *, 2> Cmb_MealAfterTime{};
    QPushButton *Cmd_Save, *Cmd_CsvGluData, *Cmd_Delete, *Cmd_Clear, *Cmd_Close;
    QTimer *Timer1;

    // Texts, fonts and the layout of the language, then the patient lists, the template and the
    // mode's own settings. Runs once, after the opener has set the mode. False when a read failed
    // (its one box shown): the window must not be shown then.
    bool Form_Load();
    // Whether the load read everything the window shows.
    bool F_Opened() const { return m_loaded; }

    void Cmd_Save_Click();
    void Cmd_Delete_Click();
    void Cmd_Clear_Click();
    void Cmd_CsvGluData_Click();
    void Cmd_Close_Click();
    void Cmb_PatientID_Click();
    void Cmb_PatientNM_Click();
    void Cmb_PatientID_LostFocus();
    void Timer1_Timer();

    // The list position of a patient box: -1 unless its text is that of its current entry.
    static int F_ListIndex(const QComboBox *combo);
    // Sets a patient box's position as a user's choice does: the box's choice handler runs when
    // the position changes.
    void S_ListIndex_Set(QComboBox *combo, int index);
    // The patient whose records this editor's last save stored; empty while it has stored none.
    const QString &F_StoredPatient_Get() const { return m_storedPatientId; }
    // The colour the save button shows now (it blinks while changes are unsaved).
    QColor saveButtonColor() const { return m_saveColor; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    void reject() override;

private:
    void S_EditPatientText_Set();
    bool F_PatientInput_Check();
    // Each false after a failed read (its box shown).
    bool S_PatientCombo_Fill();
    bool S_PatientTemplate_Load();
    void S_PatientTemplate_Save();
    void S_PatientInf_Load();
    void S_PatientInf_Clear(int comboRule);
    void S_PatientInf_Disp();
    void S_NewPatient_Reset();
    void S_Edit_Mark(bool always);
    void S_SaveButton_Paint(const QColor &c);
    void S_Focus_Next(QWidget *from);
    bool F_Unload_Query();
    void S_Fields_Copy();

    QColor m_saveColor;
    QString m_storedPatientId;
    QString m_shownSerial; // the serial as S_PatientInf_Disp put it in its box
    bool m_loaded = false;
    bool m_unloading = false;
    bool m_filling = false; // the lists are being refilled: their handlers stay quiet
};

// Opens the editor in mode 0 (shown modeless; returned) or 1 (modal for G_PATIENT_ID, the day
// table's patient; returns once it has closed, nullptr). `opened` tells whether it was shown: not
// when it could not read the file (its one box shown) or an open editor stayed.
QWidget *F_EditPatient_Open(int mode, bool *opened = nullptr);
// Mode 2: a meter that nobody owns. The serial box is locked with `serial` (product code and serial
// number); a non-empty `productCode` (from a reception) goes into the product-code label, an empty
// one (from the meter set-up) leaves it unset, so that the save takes the serial's first five
// characters. Modal: returns once the editor has closed; G_PATIENT_ID then holds the patient that
// its save stored (a new one, or one chosen in the list and saved), or is empty with the current
// patient's records at their defaults.
// False when it could not read the file (its one box shown): the caller then shows nothing more.
bool S_EditPatientRegister_Open(const QString &serial, const QString &productCode);
// The window prepared for a mode without being shown, for the openers above: an open editor is
// closed first through its own closing; nullptr when it stays (kept by the user, or one of its
// handlers waiting on a box), or when the new one's load could not read the file (its box shown;
// `unread` then true, and no window is left).
Frm_EditPatientInf *F_EditPatient_Take(int mode, const QString &patientId = QString(), const QString &serial = QString(),
                                       const QString &productCode = QString(), bool *unread = nullptr);
// The window loaded afresh and prepared for a mode without being shown (an open one is destroyed
// unasked): for F_EditPatient_Take and for tests that drive it. Not F_Opened() when its load
// failed.
Frm_EditPatientInf &F_EditPatient_Prepare(int mode, const QString &patientId = QString(), const QString &serial = QString(),
                                          const QString &productCode = QString());
