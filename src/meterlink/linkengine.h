#pragma once
// The meter link without its window: the serial port, the step state, the time-outs, the
// received arrays' filling, the dispatch of each receive event, the settings write and the
// memory clear. Whatever the user should see goes to a T_MeterLinkView; boxes and notices go
// through platform/msgbox.h as before.
#include "meterlink/commport.h"

#include <QObject>
#include <QStringList>
#include <QTimer>
#include <functional>

// What the link shows. Every call may be ignored (a test may run the link with no view).
class T_MeterLinkView {
public:
    virtual ~T_MeterLinkView() = default;
    virtual void S_Status_Show(const QString &text) = 0;  // link status
    virtual void S_Serial_Show(const QString &text) = 0;  // product code and serial number
    virtual void S_Count_Show(const QString &text) = 0;   // number of readings
    virtual void S_Port_Show(const QString &text) = 0;    // "COM = n"
    virtual void S_Caption_Show(const QString &text) = 0;
    // Progress bar, in twips and &HBBGGRR.
    virtual void S_Bar_Show(double widthTwips, int fullTwips, unsigned bbggrr) = 0;
    virtual void SoundPlay(const QString &SpFileName) = 0;
    virtual void S_Window_Show() = 0;     // shown as it is
    virtual void S_Window_Restore() = 0;  // normal state, in front, active
    virtual void S_Minimize() = 0;
    // The main menu that an exchange disabled, usable again.
    virtual void S_MainMenu_Enable() = 0;
    // The reception notice (with a beep): the readings arrived, or the meter held none.
    virtual void S_Notice_Show(bool noData) = 0;
    virtual void S_Notice_Close() = 0;
    // A message that stands for a while; no step runs meanwhile.
    virtual void S_TimedMessage_Show(const QString &text) = 0;
    // What the last exchange left undone, in words (a download broken off, a repeat ignored);
    // empty clears it. It stands until the next exchange starts.
    virtual void S_Report_Show(const QString &text) { Q_UNUSED(text); }
    // One more line under what stands (a text that stands already is not repeated).
    virtual void S_Report_Add(const QString &text) { Q_UNUSED(text); }
};

class T_MeterLink : public QObject {
    Q_OBJECT
public:
    explicit T_MeterLink(T_MeterLinkView *view = nullptr, QObject *parent = nullptr);
    ~T_MeterLink() override;

    CommControl *Comm;
    QTimer *Timer1;  // the link's inactivity time-out
    QTimer *Timer3;  // one-shot after the meter set-up window

    // Link state, readable by tests and by the settings write and memory clear.
    short m_intLinkMode = 0;
    short m_intRcvStep = 0;
    short m_intExtStep = 0;
    short m_intWriteStep = 0;
    short m_intWriteRefused = 0; // the step whose answer was a NAK in a write or clear, else 0
    QString m_strFrame;
    QString m_strField;
    short m_intHdrField = 0;
    int m_intRecCount = 0;
    short m_intIdxCount = 0;
    QString m_gcSerialNum;

    // The link's time-out; tests shorten it instead of waiting 15 seconds.
    static int s_timeoutMs;

    // Received-record arrays cleared, indices 0 to 998.
    void ProResetB();
    bool PF_Port_Open(int n);
    void S_Port_Close();
    // The port's state for a fresh link: idle, one byte per receive event.
    void S_Link_Idle();

    double BarWidth() const { return m_barTwips; }
    void S_BarWidth_Set(double twips);
    int Bar2Width() const { return m_bar2Twips; }
    void S_Bar2Width_Set(int twips);
    unsigned BarColor() const { return m_barColor; }
    void S_BarColor_Set(unsigned bbggrr);

    void S_CommTimer_Start();
    void S_CommTimer_Stop();
    void S_Comm_ZeroReturn();
    void Timer1_Timer();
    void Timer3_Timer();
    void Comm_OnComm();

private:
    QByteArray F_Read(int n);
    void S_Send(const QByteArray &bytes);
    void S_SendRaw(unsigned char byte);
    bool F_Enq_Find();
    void S_LinkStart();
    void S_LinkError_Show(int number);
    void S_LinkErrors_Show();
    void S_Idle_Caption();

    // what the view shows
    void S_Status(const QString &t) { if (m_view) m_view->S_Status_Show(t); }
    void S_Report(const QString &t) { if (m_view) m_view->S_Report_Show(t); }
    void S_ReportAdd(const QString &t) { if (m_view) m_view->S_Report_Add(t); }
    void S_Serial(const QString &t) { if (m_view) m_view->S_Serial_Show(t); }
    void S_Count(const QString &t) { if (m_view) m_view->S_Count_Show(t); }
    void S_Caption(const QString &t) { if (m_view) m_view->S_Caption_Show(t); }
    void S_PortText(const QString &t) { if (m_view) m_view->S_Port_Show(t); }
    void SoundPlay(const QString &f) { if (m_view) m_view->SoundPlay(f); }
    void S_Window_Show() { if (m_view) m_view->S_Window_Show(); }
    void S_Window_Restore() { if (m_view) m_view->S_Window_Restore(); }
    void S_Minimize() { if (m_view) m_view->S_Minimize(); }
    void S_MainMenu_Enable() { if (m_view) m_view->S_MainMenu_Enable(); }
    void S_Bar_Show() { if (m_view) m_view->S_Bar_Show(m_barTwips, m_bar2Twips, m_barColor); }

    // record frames
    void S_RcvStep();
    void S_Record_Step();
    void S_HeaderField_Step(QChar sep, int next);
    void S_Result_Parse();
    void S_FrameEnd();
    // A header left unanswered: the link goes back to waiting for the next call.
    void S_Header_Drop();
    void S_Password_Refuse();
    bool F_RepeatGuard() const;
    void S_Bar_Colour_ByCount(int count);
    // indexed read
    void S_Indexed_Step();
    bool F_IndexedReply_Decode(const QByteArray &r);
    void S_Indexed_Fail();
    // settings read
    void S_Settings_Step();
    void S_ExtRead_Step();
    bool F_Settings_Store(int step, const QByteArray &r);
    // settings write and memory clear
    void S_WriteClear_Step();
    void S_TurnChange_Step();
    void S_Write_Step();
    void S_Write_End();
    int F_WriteTurn_Close();
    void S_Clear_Step();
    void S_Clear_End();
    // end of an exchange
    void S_Step185();
    void S_Finish();
    void S_HandOff();
    void S_Notice_Show(bool noData) { if (m_view) m_view->S_Notice_Show(noData); }
    void S_Notice_Close() { if (m_view) m_view->S_Notice_Close(); }
    void S_TimedMessage_Show(const QString &t) { if (m_view) m_view->S_TimedMessage_Show(t); }
    void S_HandOff_Call(const std::function<void()> &f);
    static double F_TimeOfDay();

    T_MeterLinkView *m_view;
    double m_barTwips = 15;
    int m_bar2Twips = 4320;
    unsigned m_barColor = 0xFF0000;
    QString m_strHdrPassword;
    QString m_strExpPassword;
    bool m_blnOverflowShown = false;
    bool m_blnHandOff = false;
    bool m_blnCallMissed = false; // a meter called while the hand-off ran
    QStringList m_pendingErrors;
};
