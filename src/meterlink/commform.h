#pragma once
// The communication window: it holds the meter's serial port, and the port's receive event runs
// the whole meter link, one step per event.
#include "meterlink/commport.h"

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
struct SerialPortEntry {
    QString location;
    bool hasIds = false;
    quint16 vendorId = 0, productId = 0;
};
// The detection over a given list: the port number of the cable's device, when `probe` opens it.
int F_UsbCommPort_Find(const QList<SerialPortEntry> &ports, const std::function<bool(const QString &)> &probe);
constexpr quint16 kMeterCableVendorId = 0x0d5a;
constexpr quint16 kMeterCableProductId = 0x0011;

class CommForm : public QWidget {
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
    QFrame *Bar2;    // full length of the progress bar
    QFrame *Bar;     // the progress
    CommControl *Comm;
    QTimer *Timer1;  // the link's inactivity time-out
    QTimer *Timer3;  // one-shot after the meter set-up window

    // Received-record arrays cleared, indices 0 to 998.
    void ProResetB();
    void SoundPlay(const QString &SpFileName);
    bool PF_Port_Open(int n);
    // Normal state, in front of the other windows and active: the main menu that asked for the
    // reception stays behind it, disabled.
    void S_Window_Restore();
    void S_Port_Close();

    // Progress bar, in twips and &HBBGGRR.
    double BarWidth() const { return m_barTwips; }
    void S_BarWidth_Set(double twips);
    int Bar2Width() const { return m_bar2Twips; }
    void S_Bar2Width_Set(int twips);
    unsigned BarColor() const { return m_barColor; }
    void S_BarColor_Set(unsigned bbggrr);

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

    void S_CommTimer_Start();
    void S_CommTimer_Stop();
    void S_Comm_ZeroReturn();
    void Timer1_Timer();
    void Timer3_Timer();
    void Comm_OnComm();

    // The link's time-out; tests shorten it instead of waiting 15 seconds.
    static int s_timeoutMs;
    // Last sound asked for (tests); the sound itself is played when the machine can.
    QString m_lastSound;

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    QByteArray F_Read(int n);
    void S_Send(const QByteArray &bytes);
    void S_SendRaw(unsigned char byte);
    bool F_Enq_Find();
    void S_LinkStart();
    void S_LinkError_Show(int number);
    void S_LinkErrors_Show();
    void S_Idle_Caption();
    static void S_MainMenu_Enable();
    void S_Minimize();

    // record frames
    void S_RcvStep();
    void S_Record_Step();
    void S_HeaderField_Step(QChar sep, int next);
    void S_Result_Parse();
    void S_FrameEnd();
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
    void S_Notice_Show(bool noData);
    void S_HandOff_Call(const std::function<void()> &f);
    static double F_TimeOfDay();

    double m_barTwips = 15;
    int m_bar2Twips = 4320;
    unsigned m_barColor = 0xFF0000;
    QString m_strHdrPassword;
    QString m_strExpPassword;
    bool m_blnOverflowShown = false;
    bool m_blnHandOff = false;
    QStringList m_pendingErrors;
};
