#pragma once
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QWidget>
#include <array>
#include <functional>
#include "frame/windowtable.h"

// The main menu: the window the program starts with; its load runs the start-up, its unload the
// shutdown.
class Frm_MenuMain : public QWidget {
    Q_OBJECT
public:
    Frm_MenuMain();
    ~Frm_MenuMain() override;

    // Start-up in its fixed order. May end the program (ProgramEnd).
    void Form_Load(const QString &commandLine);
    // Shutdown question and sequence; sets cancel on No.
    void Form_Unload(bool &cancel);

    void S_FormText_Apply();
    void S_Menu_Lock();
    void Menu_UnLock();

    // Entries other windows call too: the patient list after a reception whose patient was
    // chosen first, the received-data window for its automatic display.
    void Cmd_DataReceive_Local_Click();
    void Cmd_DataDisp_Local_Click();
    void Cmd_MenuMainte_Click();
    void Txt_MenuMainte_Click();
    void Cmd_Lock_Click();
    void Cmd_UnLock_Click();

    QWidget *Picture1;
    QLabel *Lbl_Title_01;
    QLabel *Lbl_Title_02;
    QWidget *Pic_Dummy1;
    std::array<QLabel *, 3> Lbl_MenuList{};
    std::array<QFrame *, 3> Lbl_Bar1{};
    QPushButton *Cmd_DataDisp_Local;
    QPushButton *Cmd_DataReceive_Local;
    QPushButton *Cmd_MenuMainte;
    QPushButton *Cmd_DataDisp_Orvio;
    QPushButton *Cmd_Lock;
    QPushButton *Cmd_UnLock;
    QPushButton *Cmd_Exit;
    QFrame *Frame_DispLock;
    QWidget *Picture_Lock;
    QLabel *Picture_ImageLock;
    QFrame *Frm_DispMesLock;
    QLabel *Frm_DispMesLock_Caption;
    std::array<QLabel *, 5> Lbl_Message{};
    QLabel *Pic_Message;
    QLabel *Lbl_QM5731_Mes1;
    QLabel *Lbl_QM5731_Mes2;
    std::array<QLineEdit *, 3> Txt_MenuList{};
    QLineEdit *Txt_MenuMainte;
    QListWidget *Lst_Message;
    QListWidget *Lst_Message2;
    QLabel *Lbl_Version;
    QLabel *Lbl_Attention;
    QLabel *Lbl_Notice;
    QLabel *Label1;
    QLabel *Lbl_Url;

    // Set once shutdown has run, so that a second close does not ask again.
    bool unloaded() const { return m_unloaded; }

public slots:
    void Cmd_Exit_Click();

protected:
    void closeEvent(QCloseEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool m_unloaded = false;
};



// The title line of both menus: product line and version (the unit is appended elsewhere).
QString F_MenuTitle_Get();

// Version numbers of the program as the title and version labels show them.
QString F_VersionText();
