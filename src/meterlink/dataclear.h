#pragma once
// The memory-clear window: asks for the clear of the connected meter's readings and closes
// itself once the link has finished it.
#include <QDialog>
#include <QListWidget>
#include <QPushButton>
#include <QTextEdit>
#include <QTimer>

class DataClearF : public QWidget {
    Q_OBJECT
public:
    DataClearF();
    QTextEdit *Txt_Message1;
    QListWidget *Lst_Message1;
    QPushButton *Cmd_Clear;
    QPushButton *Cmd_Cancel;
    QTimer *Timer1;
    void Cmd_Clear_Click();
    void Timer1_Timer();
    // True while the link runs the clear dialogue: it cannot be stopped any more.
    static bool F_Clear_Running();

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    void S_DataClearText_Set();
    bool m_unloaded = false;
};
