#pragma once
// The reception notice (a blinking strip at the top left that closes itself after 30 seconds)
// and the self-closing message (a box that closes itself after 5 seconds).
#include <QDialog>
#include <QLabel>
#include <QTextEdit>
#include <QTimer>
#include <QWidget>

class DataReceive_Msgbox : public QWidget {
    Q_OBJECT
public:
    DataReceive_Msgbox();

    // Shown modeless; showing it again while it stands changes nothing.
    static DataReceive_Msgbox &Open();
    // Endcode -1, then unloaded, when it is loaded.
    static void CloseIfOpen();
    void S_Message_Set(const QString &text);

    short Endcode = 0;  // -1 lets the window unload
    QLabel *Lbl_Message;
    QTextEdit *RichTxt_Message;
    QTimer *Timer1;     // closes after 30 s
    QTimer *Timer2;     // blinks every 500 ms

    static int s_closeMs;
protected:
    void closeEvent(QCloseEvent *e) override;
private:
    bool m_dim = false;
};

class Frm_TimerMsg : public QDialog {
    Q_OBJECT
public:
    Frm_TimerMsg();
    // Sets the text and shows the window modal until it closes itself.
    static void ShowModal(const QString &text);
    // Shows the text in a window of its own that closes itself, and returns at once: what the
    // caller does next (the link listening for the next meter) is not held while it stands. A text
    // that comes while one stands follows it, for its own time.
    static void Show(const QString &text);
    // The window of Show while it stands, else null.
    static Frm_TimerMsg *Standing();

    QLabel *Img_Warning;
    QLabel *Img_Information;
    QLabel *Lbl_Msg;
    QTimer *Timer1;

    static int s_closeMs;
    static QStringList s_shown; // texts shown, for tests
protected:
    void showEvent(QShowEvent *e) override;
};
