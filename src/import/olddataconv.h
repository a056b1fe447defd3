#pragma once
// The maintenance menu's import of the previous generation's database: the user names the old
// file and the import brings its patients, day rows and readings into the current database.
// Its texts are fixed Japanese texts (the menu offers it only in the Japanese interface).
#include <QWidget>

class QLabel;
class QPlainTextEdit;
class QPushButton;

class Frm_OldDataConv : public QWidget {
    Q_OBJECT
public:
    Frm_OldDataConv();

    QLabel *Lbl_Message1;
    QPlainTextEdit *Txt_OldDbPath;
    QPushButton *Cmd_File;
    QPushButton *Cmd_Conv;
    QPushButton *Cmd_Close;

    void Cmd_File_Click();
    void Cmd_Conv_Click();
    void Cmd_Close_Click() { close(); }

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    QString m_dialogFile; // the file last chosen here, for a cancelled dialog
};
