#pragma once
// The reception patient picker: when the clinic chooses the patient before a meter is read, the
// user picks the patient here, confirms, and the communication window then waits for the meter.
#include "patients/patientgrid.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

class Frm_SelectPatient1 : public QWidget {
    Q_OBJECT
public:
    Frm_SelectPatient1();

    T_PatientGrid *vfa_PatientList1;
    QLineEdit *Txt_PatientID;
    QLabel *Lbl_Patient01;
    QPushButton *Cmd_Select;
    QPushButton *Cmd_Close;

    // The list row of the last choice, as decimal text; empty until the first choice.
    QString m_strSelectRow;

    void Form_Activate();
    void Cmd_Select_Click();
    void Cmd_Close_Click() { close(); }
    // The list filled again from INF_PATIENT, in patient ID order, no patient row selected.
    void S_VfaGrid1_DataSet_Disp();

protected:
    void closeEvent(QCloseEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool event(QEvent *e) override;

private:
    void S_PickerText_Set();
    // The first patient row whose ID is exactly `id`; 0 when there is none.
    int F_PatientRow_Find(const QString &id) const;
    // The row of a typed patient ID: a patient registered on another PC since the list was filled
    // is looked up in the file and added to the list. 0 when the file holds no such patient (the
    // user is told) or could not be read (its box has said so).
    int F_TypedRow_Get(const QString &id);
    void S_Row_Fill(int row, const QString &id, const QString &name, const QString &kana, const QString &date,
                    const QString &time);
    void S_AfterSort(int col);
    // The patient of the last choice, so that a sort in between does not move the refresh.
    QString m_strSelectId;
    bool m_deactivatedByBox = false;
};

// The reception that the picker started is still running (download or hand-off): its patient
// stays current.
bool F_ReceptionRunning();
