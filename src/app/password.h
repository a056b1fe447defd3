#pragma once
// The password window that switches the main menu's operation lock off. It disables the main
// menu while it is open and closes itself after a while without an answer.
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

class Frm_Password : public QDialog {
    Q_OBJECT
public:
    Frm_Password();
    ~Frm_Password() override;

    QLabel *Lbl_Message1;
    QLabel *Lbl_Password;
    QLineEdit *Txt_Pass;
    QPushButton *Cmd_OK;
    QPushButton *Cmd_Cancel;
    QTimer *Timer1;
    QLineEdit *Txt_Message1; // Polish only
    QLineEdit *Txt_Password; // Polish only

    void Cmd_OK_Click();
    void Cmd_Cancel_Click();
    void Timer1_Timer();

    // How long the window waits for an answer; tests shorten it.
    static int s_timeoutMs;

protected:
    void closeEvent(QCloseEvent *e) override;
    void reject() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Form_Load();
    void Form_Unload();
    void S_Unload();
    bool m_unloading = false;
};
