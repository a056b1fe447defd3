#pragma once
// The patient list: the way into a patient's data. Every listed patient with the warning marks,
// last measurement and confirmed days and the statistics of the warning period (from the work
// table WA_SELECT_PATIENT_LOCAL, rebuilt on every load); choosing a patient opens the day table,
// after a question when another PC has the patient open.
#include "patients/patientgrid.h"

#include <QFrame>
#include <QLabel>
#include <QPair>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QWidget>

class Frm_SelectPatient2 : public QWidget {
    Q_OBJECT
public:
    Frm_SelectPatient2();

    QFrame *Frame1;
    QLabel *Lbl_Message1;
    QLabel *Lbl_Message2;
    QPlainTextEdit *Txt_Message;
    QPushButton *Cmd_Requery;
    QPushButton *Cmd_Select;
    QPushButton *Cmd_Close;
    T_PatientGrid *vfa_PatientList2;

    // The grid row of the last patient chosen, as text; empty when the window loads.
    QString m_strSelectRow;

    // The patient rows from INF_PATIENT as the filter leaves them: ID, name and kana.
    void PS_VfaGrid2_DataSet01_Disp();
    // Marks, days and statistics from the work table (rows matched by ID, starred rows painted),
    // the low-glucose condition applied; no patient row current.
    void PS_VfaGrid2_DataSet02_Disp();
    void Form_Activate();
    void Cmd_Requery_Click();
    void Cmd_Select_Click();
    void Cmd_Close_Click() { close(); }

protected:
    void closeEvent(QCloseEvent *e) override;
    bool event(QEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void S_SelectPatient2Text_Set();
    void S_PatientList_Disp();
    void S_AfterSort(int col);
    // The clinic settings as they stood when the list opened: closing writes only what changed.
    QList<QPair<QString, QString>> m_masterAtLoad;
    bool m_deactivatedByBox = false;
};

// The warning period as the legend names it ("１週間" to "４週間"); empty outside 1 to 4 weeks.
QString F_KeikokuKikan_Get();
// The two mark texts of the list's language.
void S_PatientListMarks_Set();
