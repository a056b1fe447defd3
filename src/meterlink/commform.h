#pragma once
// The communication window: it owns the meter link (linkengine.h) and shows what the link reports.
#include "meterlink/linkengine.h"

#include <QFrame>
#include <functional>
#include <QLabel>
#include <QTimer>
#include <QWidget>

// The USB cable's port number when the cable is present and its port can be opened, else 0.
int F_UsbCommPort_Get();
// Opens COMn on the communication window's port (creating the window when needed).
bool F_CommPort_Open(int n);
// The communication window shown for a reception that is about to start: status and serial
// emptied, count "0", the bar in the button face colour, not minimized.
void S_CommForm_ReceptionShow();
// The communication window minimized (created when needed).
void S_CommForm_Minimize();
// Closes the meter's port, or opens it again on G_CommPort (an open port stays as it is); nothing
// when no port is configured. While the patient list is open no exchange may start.
void S_CommPort_Set(bool open);

// A serial device as the cable detection sees it.
// The detection over a given list: the port number of the cable's device, when `probe` opens it.
int F_UsbCommPort_Find(const QList<SerialPortEntry> &ports, const std::function<bool(const QString &)> &probe);

class CommForm : public QWidget, public T_MeterLinkView {
    Q_OBJECT
public:
    CommForm();
    ~CommForm() override;

    QLabel *Lbl_Message;
    QLabel *Pic_Message;
    QLabel *Label1;  // link status
    QLabel *Label20;
    QLabel *Label2;  // product code and serial number
    QLabel *Label5;
    QLabel *Label3;  // number of readings
    QLabel *Label4;  // "COM = n"
    QLabel *Lbl_Report; // what the last exchange left undone; the window grows by its row while it stands
    QFrame *Bar2;    // full length of the progress bar
    QFrame *Bar;     // the progress

    // The link itself; the window shows what it reports.
    T_MeterLink *const m_link;
    // The link's port, timers and state under the names the rest of the program uses.
    CommControl *const Comm;
    QTimer *const Timer1;
    QTimer *const Timer3;
    short &m_intLinkMode;
    short &m_intRcvStep;
    short &m_intExtStep;
    short &m_intWriteStep;
    short &m_intWriteRefused;
    QString &m_strFrame;
    QString &m_strField;
    short &m_intHdrField;
    int &m_intRecCount;
    short &m_intIdxCount;
    QString &m_gcSerialNum;
    static inline int &s_timeoutMs = T_MeterLink::s_timeoutMs;

    void ProResetB() { m_link->ProResetB(); }
    bool PF_Port_Open(int n) { return m_link->PF_Port_Open(n); }
    void S_Port_Close() { m_link->S_Port_Close(); }
    double BarWidth() const { return m_link->BarWidth(); }
    void S_BarWidth_Set(double twips) { m_link->S_BarWidth_Set(twips); }
    int Bar2Width() const { return m_link->Bar2Width(); }
    void S_Bar2Width_Set(int twips) { m_link->S_Bar2Width_Set(twips); }
    unsigned BarColor() const { return m_link->BarColor(); }
    void S_BarColor_Set(unsigned bbggrr) { m_link->S_BarColor_Set(bbggrr); }
    void S_CommTimer_Start() { m_link->S_CommTimer_Start(); }
    void S_CommTimer_Stop() { m_link->S_CommTimer_Stop(); }
    void S_Comm_ZeroReturn() { m_link->S_Comm_ZeroReturn(); }
    void Timer1_Timer() { m_link->Timer1_Timer(); }
    void Timer3_Timer() { m_link->Timer3_Timer(); }
    void Comm_OnComm() { m_link->Comm_OnComm(); }

    // T_MeterLinkView
    void S_Status_Show(const QString &text) override;
    void S_Serial_Show(const QString &text) override;
    void S_Count_Show(const QString &text) override;
    void S_Port_Show(const QString &text) override;
    void S_Caption_Show(const QString &text) override;
    void S_Bar_Show(double widthTwips, int fullTwips, unsigned bbggrr) override;
    void SoundPlay(const QString &SpFileName) override;
    void S_Window_Show() override;
    // Normal state, in front of the other windows and active: the main menu that asked for the
    // reception stays behind it, disabled.
    void S_Window_Restore() override;
    void S_Minimize() override;
    void S_MainMenu_Enable() override;
    void S_Notice_Show(bool noData) override;
    void S_Notice_Close() override;
    void S_TimedMessage_Show(const QString &text) override;
    void S_Report_Show(const QString &text) override;
    void S_Report_Add(const QString &text) override;

    // Last sound asked for (tests); the sound itself is played when the machine can.
    QString m_lastSound;

protected:
    void closeEvent(QCloseEvent *e) override;
};
