#pragma once
// The received-data window: a finished download shown for review, editing, ticking, saving and
// the CSV file. Its rows live in m_rows (values); the grid shows them and hands the user's edits
// back through the rules of reception/recvsave.h.
#include "reception/recvsave.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTimer>
#include <QWidget>
#include <array>

class DataReceive2 : public QWidget {
    Q_OBJECT
public:
    DataReceive2();

    QGroupBox *Frame00, *Frame06;
    QLabel *Lbl_NameID, *Lbl_PID, *Lbl_NamePatient, *Lbl_PNM;
    QLineEdit *Txt_PNM;
    std::array<QGroupBox *, 5> Frame0x{}; // Frame01 to Frame05
    QLabel *Lbl_Ave, *Lbl_Center, *Lbl_Max, *Lbl_Min, *Lbl_Count;
    QTableWidget *vfa_Data;
    QPushButton *Cmd_Save, *Cmd_Close, *Cmd_DTCheck, *Cmd_CsvFileSave;
    QGroupBox *Frame_TimeZone;
    std::array<QLineEdit *, 5> ImTime_TZ1{};
    std::array<QLabel *, 5> Lbl_TzName1{};
    std::array<QLabel *, 5> Lbl_Nami1{};
    std::array<QLineEdit *, 3> ImTime_TZ2{};
    std::array<QLabel *, 3> Lbl_TzName2{};
    std::array<QLabel *, 3> Lbl_Nami2{};
    QCheckBox *Chk_TZType;
    QGroupBox *Frame_MealAfterTime;
    std::array<QComboBox *, 2> Cmb_MealAfterTime{};
    QLabel *Lbl_Nami3, *Lbl_MealTime, *Lbl_MealAfterTime;
    QGroupBox *Frame_ReflectionSMBG;
    std::array<QRadioButton *, 2> Opt_SMBG_UpType{};
    QLabel *Lbl_DataReflection;
    QTimer *Timer1;

    short m_intSaveFlg = 0; // -1 saved (or nothing ticked at a save), 0 unsaved
    QString m_strZoneList;

    // Resets the grid to its header.
    void S_VfaGridInit();
    // The patient the readings are for (the save stores them for this patient only) and the
    // header's id and name (the name as the language shows it).
    void S_Patient_Set(const T_RecvPatient &patient, const QString &patientName);
    // Fills the grid with a download: statistics, time order, after-meal marks, judgement.
    void S_Download_Show(const T_RecvDownload &download, const QString &meterModel);

    void Cmd_Save_Click();
    void Cmd_Close_Click();
    void Cmd_DTCheck_Click();
    void Cmd_CsvFileSave_Click();
    void Timer1_Timer();
    // Runs the unload's question and steps; false when the user kept the window.
    bool Form_Unload();

    const T_RecvRows &rows() const { return m_rows; }
    unsigned SaveColor() const { return m_saveColor; }
    // Commits an edit of a cell as the grid's editor would (false: refused, the editor stays).
    bool S_Cell_Commit(int row, int column, const QString &text);
    // Sets a save tick as a click in the tick column does (the selection's range rule included).
    void S_Tick_Set(int row, bool ticked);

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    void S_FormText_Set();
    void S_Controls_Build();
    void S_Row_Write(int row);
    void S_Rows_Write();
    void S_Labels_Set(const T_RecvLabels &l);
    void S_SaveColor_Set(unsigned bbggrr);
    void S_Notice_Show(const QString &text, int icon);
    void S_Unload_Now();
    void vfa_Data_Click(int row, int column);
    void vfa_Data_DblClick(int row, int column);
    void vfa_Data_ItemChanged(QTableWidgetItem *item);

    T_RecvPatient m_patient;
    T_RecvRows m_rows;
    QStringList m_center;   // the median list of the fill
    QStringList m_skipped;  // records the download could not show
    QString m_meterModel;
    unsigned m_saveColor = 0x8080FF;
    bool m_unloading = false;
};

// The review step of the hand-off: the unit check, then the window filled with the download of the
// current patient, and the save at once when the reception runs unattended.
void S_RecvReview_Open();
// Unloads the window when it is loaded (it asks first when unsaved, and may stay).
void S_DataReceive2_Close();
