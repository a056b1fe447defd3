#pragma once
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QWidget>
#include <array>
#include <functional>
#include "app/menucommon.h"
#include "app/startup.h"
#include "frame/windowtable.h"

// The main menu: the window the program starts with; its load runs the start-up, its unload the
// shutdown.
class Frm_MenuMain : public MenuWindow, public StartupWindow {
    Q_OBJECT
public:
    Frm_MenuMain();
    ~Frm_MenuMain() override;

    // Start-up in its fixed order (S_Startup_Run). May end the program.
    void Form_Load(const QString &commandLine);
    // Shutdown question and sequence; sets cancel on No.
    void Form_Unload(bool &cancel);

    void S_FormText_Apply() override;
    void S_Menu_Lock() override;
    void Menu_UnLock() override;
    // What the start-up asks of the window.
    void S_Window_Place() override;
    void S_Window_Show() override;
    void S_Url_Show(const QString &address) override;
    void S_TitleJapanese_Move() override { MenuWindow::S_TitleJapanese_Move(); }
    void S_LayoutOther_Apply() override;
    void S_TitleUnit_Append() override { MenuWindow::S_TitleUnit_Append(); }

    // Entries other windows call too: the patient list after a reception whose patient was
    // chosen first, the received-data window for its automatic display.
    void Cmd_DataReceive_Local_Click();
    void Cmd_DataDisp_Local_Click();
    void Cmd_MenuMainte_Click();
    void Txt_MenuMainte_Click();
    void Cmd_Lock_Click();
    void Cmd_UnLock_Click();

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
    QWidget *Picture_ImageLock;
    QFrame *Frm_DispMesLock;
    QLabel *Frm_DispMesLock_Caption;
    std::array<QLabel *, 5> Lbl_Message{};
    // The steps as a picture, drawn in the language's font (Polish shows it over the labels).
    QWidget *Pic_Message;
    QLabel *Lbl_QM5731_Mes1;
    QLabel *Lbl_QM5731_Mes2;
    std::array<QLineEdit *, 3> Txt_MenuList{};
    QLineEdit *Txt_MenuMainte;
    QListWidget *Lst_Message;
    QListWidget *Lst_Message2;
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

