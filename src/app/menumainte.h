#pragma once
// The maintenance menu: set-up and housekeeping (patients, settings, the database file, the
// meter and its port, the printer). It hides the main menu while it is open, and hides itself
// while a window it opened is open.
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>
#include <array>
#include "app/menucommon.h"

class Frm_MenuMainte : public MenuWindow {
    Q_OBJECT
public:
    Frm_MenuMainte();
    ~Frm_MenuMainte() override;

    QLabel *Lbl_Title_03;
    QLineEdit *Txt_Title_03; // Polish only
    std::array<QLabel *, 5> Lbl_MenuList{};
    std::array<QFrame *, 5> Lbl_Bar1{};
    QPushButton *Cmd_EditPatient;
    QPushButton *Cmd_ImportPatient;
    QPushButton *Cmd_EditMaster;
    QPushButton *Cmd_DataReceive_Orvio;
    QPushButton *Cmd_DataReceive_All;
    QPushButton *Cmd_OldDataConv;
    QPushButton *Cmd_DBChange;
    QPushButton *Cmd_DBReplica;
    QPushButton *Cmd_DBCompact;
    QPushButton *Cmd_MeterSetUp;
    QPushButton *Cmd_MeterClear;
    QPushButton *Cmd_PortSet;
    QPushButton *Cmd_PrinterSelect;
    QPushButton *Cmd_Close;
    QLineEdit *Txt_PortSet; // Polish only

    void Cmd_EditPatient_Click();
    void Cmd_ImportPatient_Click();
    void Cmd_EditMaster_Click();
    void Cmd_OldDataConv_Click();
    void Cmd_DBChange_Click();
    void Cmd_DBReplica_Click();
    void Cmd_DBCompact_Click();
    void Cmd_MeterSetUp_Click();
    void Cmd_MeterClear_Click();
    void Cmd_PortSet_Click();
    void Txt_PortSet_Click();
    void Cmd_PrinterSelect_Click();
    void Cmd_Close_Click();

protected:
    void closeEvent(QCloseEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Form_Load();
    void Form_Unload();
    void S_FormText_Apply();
    // Hides this menu while `child` is open and shows it again once the child goes.
    void S_Child_Follow(QWidget *child);
    bool m_unloading = false;
};

// Whether a printer is installed (the printer choice needs one).
bool F_PrinterInstalled();
