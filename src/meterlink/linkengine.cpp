#include "meterlink/linkengine.h"

#include "frame/globals.h"
#include "meterlink/linkglobals.h"
#include "meterlink/linkhooks.h"
#include "platform/clock.h"
#include "platform/msgbox.h"
#include "uitexts/uitexts_gen.h"

int T_MeterLink::s_timeoutMs = 15000;

T_MeterLink::T_MeterLink(T_MeterLinkView *view, QObject *parent) : QObject(parent), m_view(view)
{
    Comm = new CommControl(this);
    connect(Comm, &CommControl::OnComm, this, &T_MeterLink::Comm_OnComm);
    // A meter that hangs up in the middle of an exchange leaves the link idle; an idle link keeps
    // its windows (a set-up window waiting for the meter stays open).
    connect(Comm, &CommControl::PortLost, this, [this] {
        if (m_intLinkMode == 0)
            return;
        const bool downloading = G_MeterExchangeState == 2;
        S_Comm_ZeroReturn();
        if (downloading) {
            // The count and the bar showed readings that are gone with the reset: say so there.
            S_Count(QStringLiteral("0"));
            S_BarWidth_Set(0);
            S_Report(L_F_COMM_FORM_DOWNLOAD_BROKEN);
            S_Window_Restore();
        }
    });
    Timer1 = new QTimer(this);
    Timer1->setSingleShot(false);
    connect(Timer1, &QTimer::timeout, this, &T_MeterLink::Timer1_Timer);
    Timer3 = new QTimer(this);
    Timer3->setInterval(1000);
    connect(Timer3, &QTimer::timeout, this, &T_MeterLink::Timer3_Timer);
}

T_MeterLink::~T_MeterLink() { S_Port_Close(); }

void T_MeterLink::S_Port_Close() { Comm->Close(); }

void T_MeterLink::S_Link_Idle()
{
    S_Status(QString());
    m_gcSerialNum = QStringLiteral("XXXXX");
    m_intLinkMode = 0;
    Comm->RThreshold = 1;
    Comm->InputLen = 1;
}

void T_MeterLink::S_BarWidth_Set(double twips)
{
    m_barTwips = qMax(0.0, twips);
    S_Bar_Show();
}

void T_MeterLink::S_Bar2Width_Set(int twips)
{
    m_bar2Twips = twips;
    S_Bar_Show();
}

void T_MeterLink::S_BarColor_Set(unsigned bbggrr)
{
    m_barColor = bbggrr;
    S_Bar_Show();
}

void T_MeterLink::ProResetB() { S_RcvArrays_Reset(); }

// ---- the serial port -------------------------------------------------------------------------

QByteArray T_MeterLink::F_Read(int n)
{
    Comm->InputLen = n;
    return Comm->Input();
}

void T_MeterLink::S_Send(const QByteArray &bytes) { Comm->Output(bytes); }

void T_MeterLink::S_SendRaw(unsigned char byte) { Comm->Output(QByteArray(1, char(byte))); }

// ---- timers ----------------------------------------------------------------------------------

void T_MeterLink::S_CommTimer_Start()
{
    Timer1->stop();
    Timer1->setInterval(s_timeoutMs);
    Timer1->start();
}

void T_MeterLink::S_CommTimer_Stop() { Timer1->stop(); }

double T_MeterLink::F_TimeOfDay() { return F_Now().time().msecsSinceStartOfDay() / 86400000.0; }

void T_MeterLink::S_Idle_Caption() { S_Caption(L_F_COMM_FORM_FRM_CAPTION_1); }

void T_MeterLink::Timer1_Timer()
{
    // A download that stalls leaves nothing half-received behind.
    S_Comm_ZeroReturn();
    m_gcSerialNum.clear();
}

void T_MeterLink::S_Comm_ZeroReturn()
{
    const bool downloading = G_MeterExchangeState == 2;
    Timer1->stop();
    m_intLinkMode = 0;
    m_intRcvStep = 0;
    m_intWriteStep = 0;
    m_strFrame.clear();
    m_strField.clear();
    S_Idle_Caption();
    G_MeterExchangeState = 0;
    Comm->OutBufferClear();
    Comm->InBufferClear();
    S_MainMenu_Enable();
    S_Minimize();
    G_MeterRequest = 0;
    Comm->RThreshold = 1;
    if (G_MeterLinkHooks().closeMeterWindows)
        G_MeterLinkHooks().closeMeterWindows();
    G_MeterStoredCount = 0;
    S_Status(QString());
    if (downloading)
        ProResetB();
}

void T_MeterLink::Timer3_Timer()
{
    Timer3->stop();
    if (G_MeterExchangeState == 1) {
        if (G_MeterSerialNo.right(7) == QLatin1String("0000000")) {
            G_MsgBoxOpen = 1;
            F_MsgBox(L_F_COMM_FORM_MESSAGE_06 + "\r\n\r\n" + L_F_COMM_FORM_MESSAGE_07, vbExclamation);
            G_MsgBoxOpen = 0;
        } else {
            if (G_MeterLinkHooks().dataReceive2Show)
                G_MeterLinkHooks().dataReceive2Show();
            G_MeterExchangeState = 0;
        }
    } else if (G_MeterExchangeState == 2) {
        if (G_MeterLinkHooks().dataReceive2Close)
            G_MeterLinkHooks().dataReceive2Close();
    }
}

// ---- the receive event -----------------------------------------------------------------------

void T_MeterLink::S_LinkError_Show(int number)
{
    // The box opens when the step has finished (S_LinkErrors_Show): receive events go on while it
    // stands, and they must find the step's state complete, not half-way through a record.
    const int erl = (m_intLinkMode == 20 || (m_intLinkMode == 10 && m_intRcvStep == 210)) ? 10955 : 0;
    m_pendingErrors << QStringLiteral("ERR= %1  ERL= %2").arg(number).arg(erl);
}

void T_MeterLink::S_LinkErrors_Show()
{
    while (!m_pendingErrors.isEmpty()) {
        const QString text = m_pendingErrors.takeFirst();
        // a box opened by a later event while this one stands leaves the gate closed for this one
        const short was = G_MsgBoxOpen;
        G_MsgBoxOpen = 1;
        F_MsgBox(text, vbOKOnly);
        G_MsgBoxOpen = was;
    }
}

void T_MeterLink::Comm_OnComm()
{
    if (Comm->CommEvent != 2)
        return;
    switch (m_intLinkMode) {
    case 0:
        S_LinkStart();
        break;
    case 10:
        S_RcvStep();
        break;
    case 20:
        S_ExtRead_Step();
        if (m_intWriteStep != 0)
            S_WriteClear_Step();
        break;
    default:
        break;
    }
    S_LinkErrors_Show();
}

bool T_MeterLink::F_Enq_Find()
{
    const QByteArray b = F_Read(1);
    return b.size() == 1 && b.at(0) == 0x05;
}

void T_MeterLink::S_LinkStart()
{
    Comm->InputLen = 1;
    // The arrays are cleared only for an exchange that is accepted: an ENQ refused while a box
    // or the hand-off of the last download is open must not take that download's readings away.
    const bool enq = F_Enq_Find();
    if (!enq || G_MsgBoxOpen == 1 || m_blnHandOff) {
        // A meter that calls while the last download's hand-off still runs (its save, its
        // printouts) goes unanswered; once the hand-off is over the window says so.
        if (enq && m_blnHandOff)
            m_blnCallMissed = true;
        S_CommTimer_Stop();
        return;
    }
    ProResetB();
    m_blnOverflowShown = false;
    S_Report(QString());
    S_Window_Show();
    S_Status(QStringLiteral("Connection"));
    switch (G_MeterRequest) {
    case 0:
        S_Send(QByteArray(1, 0x06));
        S_Caption(L_F_COMM_FORM_FRM_CAPTION_2);
        Comm->RThreshold = 1;
        G_MeterExchangeState = 2;
        S_BarColor_Set(0xFF0000);
        S_CommTimer_Start();
        m_intLinkMode = 10;
        m_intRcvStep = 100;
        break;
    case 1:
        if (G_MeterDate.trimmed().isEmpty() || G_MeterTime.trimmed().isEmpty()
            || G_MeterSerialNo.trimmed().isEmpty() || G_MeterProductCode.trimmed().isEmpty()) {
            G_MsgBoxOpen = 1;
            F_MsgBox(L_F_COMM_FORM_MESSAGE_01, vbExclamation | vbOKOnly);
            G_MsgBoxOpen = 0;
            m_intLinkMode = 0;
            m_intWriteStep = 0;
            G_MeterRequest = 0;
            S_CommTimer_Stop();
            Comm->RThreshold = 1;
            break;
        }
        S_Send(QByteArray(1, 0x15));
        m_intLinkMode = 20;
        m_intExtStep = 0;
        m_intWriteStep = 495;
        m_intWriteRefused = 0;
        S_CommTimer_Start();
        S_Window_Restore();
        Comm->RThreshold = 1;
        break;
    case 2:
        S_BarWidth_Set(0);
        S_Send(QByteArray(1, 0x15));
        S_Caption(L_F_COMM_FORM_FRM_CAPTION_2);
        m_intLinkMode = 20;
        m_intExtStep = 0;
        m_intWriteStep = 595;
        m_intWriteRefused = 0;
        S_CommTimer_Start();
        Comm->RThreshold = 1;
        S_Window_Restore();
        break;
    case 3:
        S_Send(QByteArray(1, 0x15));
        S_Caption(L_F_COMM_FORM_FRM_CAPTION_2);
        m_intLinkMode = 10;
        m_intRcvStep = 171;
        S_CommTimer_Start();
        Comm->RThreshold = 1;
        S_Window_Restore();
        break;
    default:
        break;
    }
}

void T_MeterLink::S_RcvStep()
{
    const int s = m_intRcvStep;
    if (s >= 100 && s <= 170)
        S_Record_Step();
    else if ((s >= 171 && s <= 184) || s == 1841 || s == 1842)
        S_Settings_Step();
    else if (s == 185)
        S_Step185();
    else if ((s >= 200 && s <= 206) || (s >= 20101 && s <= 20103))
        S_Indexed_Step();
    else if (s == 210)
        S_Finish();
}

// ---- opening the port ------------------------------------------------------------------------

bool T_MeterLink::PF_Port_Open(int n)
{
    Comm->Close();
    G_CommPortOpen = n;
    Comm->CommPort = n;
    QString err;
    if (!Comm->Open(&err)) {
        // Why, in words: gone, no permission (and the group to join), or held by another program.
        const QString why = F_PortFailure_Text(Comm->LastFailure());
        F_MsgBox(L_C_MDL_MESSAGE_MESSAGE_29 + "COM" + QString::number(n) + " " + L_C_MDL_MESSAGE_MESSAGE_07
                     + "\r\n\r\n" + (why.isEmpty() ? QString() : why + "\r\n\r\n") + L_C_MDL_MESSAGE_MESSAGE_08,
                 vbExclamation);
        G_CommPort = 0;
        G_CommPortOpen = 0;
        S_PortText(QStringLiteral("COM = ?"));
        return false;
    }
    Comm->RThreshold = 1;
    Comm->InputLen = 1;
    S_PortText(QStringLiteral("COM = %1").arg(n));
    return true;
}

