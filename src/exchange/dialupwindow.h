#pragma once
// The dial-up connection window: the user picks an entry, confirms user name and password and
// connects; the window shows the progress, breaks a dial off on Close and hides itself once the
// connection is up (which ends its modal showing by the connection check).
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

// The status text of a connection state; a null text for a state that leaves the line as it is.
QString F_DialUpStatus_Text(int state);

class Frm_DialUp : public QDialog {
    Q_OBJECT
public:
    Frm_DialUp();
    ~Frm_DialUp() override;

    QLabel *Lbl_Message1;
    QLabel *Lbl_ConnectionName;
    QComboBox *Ras1; // the entry chooser
    QPushButton *Cmd_EntryEdit;
    QPushButton *Cmd_EntryAdd;
    QLabel *Lbl_UserName;
    QLineEdit *Txt_User;
    QLabel *Lbl_Password;
    QLineEdit *Txt_Pass;
    QLabel *Lbl_Status;
    QPushButton *Cmd_Connect;
    QPushButton *Cmd_Close;

    // Dials the chosen entry; true when the dial ended without error.
    bool S_Dial(const QString &S_User, const QString &S_Pass);

    void Cmd_Connect_Click();
    void Cmd_Close_Click();
    void Cmd_EntryEdit_Click();
    void Cmd_EntryAdd_Click();
    void Ras1_LostFocus();
    void Ras1_Validate();

    // Whether a Connect is under way (the close button then breaks it off). Kept apart from the
    // button's caption, which a language may give the same text in both roles.
    bool F_Dialling() const { return m_dialling; }

protected:
    void reject() override;
    void closeEvent(QCloseEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Form_Load();
    void S_DialUpText_Set();
    bool F_Dial_Start();
    void S_Idle_Set();
    void S_Controls_Enable(bool on);
    void S_Ras1_StateChanged(int state);
    void S_Wait_Set(bool on);

    QString m_strEntryName;
    bool m_dialling = false;
    bool m_waitCursor = false;
};
