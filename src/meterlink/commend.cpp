// The end of an exchange in which the meter talked: the closing ENQ, the finish after the
// indexed read, and the hand-off of what arrived.
#include "meterlink/linkengine.h"

#include "frame/globals.h"
#include "meterlink/linkglobals.h"
#include "meterlink/linkhooks.h"
#include "platform/msgbox.h"
#include "settings/master.h"
#include "uitexts/uitexts_gen.h"

void T_MeterLink::S_HandOff_Call(const std::function<void()> &f)
{
    // The services of the hand-off may open boxes and windows; until they return, a new ENQ
    // starts no exchange and leaves the received readings alone.
    if (!f)
        return;
    const bool was = m_blnHandOff;
    m_blnHandOff = true;
    f();
    m_blnHandOff = was;
    if (!was && m_blnCallMissed) {
        m_blnCallMissed = false;
        S_ReportAdd(L_F_COMM_FORM_CALL_MISSED);
    }
}

void T_MeterLink::S_Step185()
{
    const QByteArray b = F_Read(1);
    if (b.size() != 1 || b.at(0) != 0x05)
        return;
    m_intRcvStep = 100;
    m_intLinkMode = 0;
    S_CommTimer_Stop();
    S_Status(QStringLiteral("Reception OK"));
    G_MsgBoxOpen = 1;
    if (G_MeterRequest == 3) {
        if (G_MeterLinkHooks().settingsReadEnd)
            G_MeterLinkHooks().settingsReadEnd();
        F_MsgBox(L_F_COMM_FORM_MESSAGE_02, vbInformation);
    } else {
        S_Notice_Show(false);
    }
    G_MsgBoxOpen = 0;
    S_MainMenu_Enable();
    S_Minimize();
    Comm->InBufferClear();
    S_Idle_Caption();
    m_dblReTime = F_TimeOfDay();
    S_HandOff();
}

void T_MeterLink::S_Finish()
{
    m_intRcvStep = 100;
    m_intLinkMode = 0;
    S_CommTimer_Stop();
    S_Status(QStringLiteral("Reception OK"));
    if (G_MeterStoredCount < 1) {
        G_MsgBoxOpen = 1;
        S_Notice_Show(true);
        G_MsgBoxOpen = 0;
        // A meter without a serial number goes to the meter set-up below; looking its patient up
        // would offer to register one under the serial "0000000", which the set-up refuses.
        if (G_RECEIVE_MODE == QLatin1String("0") && G_MeterSerialNo != QLatin1String("0000000")
            && G_MeterLinkHooks().patientIdBySerial) {
            const QString serial = G_MeterProductCode + G_MeterSerialNo.trimmed();
            const QString product = G_MeterProductCode;
            S_HandOff_Call([&] { G_MeterLinkHooks().patientIdBySerial(serial, product); });
        }
    } else {
        G_MsgBoxOpen = 1;
        if (G_MeterRequest == 3) {
            F_MsgBox(L_F_COMM_FORM_MESSAGE_02, vbInformation);
            if (G_MeterLinkHooks().settingsReadEndIndexed)
                G_MeterLinkHooks().settingsReadEndIndexed();
        } else {
            S_Notice_Show(false);
        }
        G_MsgBoxOpen = 0;
    }
    S_MainMenu_Enable();
    // the number read (the label showed the number of the reading asked for next)
    S_Count(QString::number(m_intIdxCount));
    S_Minimize();
    Comm->InBufferClear();
    S_Idle_Caption();
    m_dblReTime = F_TimeOfDay();
    S_HandOff();
}

void T_MeterLink::S_HandOff()
{
    MeterLinkHooks &h = G_MeterLinkHooks();
    if (G_MeterSerialNo == QLatin1String("0000000") && G_MeterRequest == 0) {
        G_MsgBoxOpen = 1;
        SoundPlay(QStringLiteral("Sirial.wav"));
        G_MsgBoxOpen = 0;
        m_dblReTime = F_TimeOfDay();
        S_HandOff_Call(h.unknownMeterProc);
        // The exchange is over whatever the procedure did (it leaves the state alone while the
        // operation lock is on).
        G_MeterExchangeState = 0;
        return;
    }
    if (G_MeterRequest == 3) {
        G_MeterExchangeState = 1;
        if (h.meterSetupTimerStart)
            h.meterSetupTimerStart(300);
    } else {
        G_MeterExchangeState = 1;
        if (G_MeterStoredCount > 0) {
            if (h.recvDataDisp) {
                S_HandOff_Call(h.recvDataDisp);
            } else {
                // Until a review takes over, the last download is kept as it arrived.
                G_MeterHandOffs() = {F_MeterHandOff_Take()};
                ProResetB();
            }
        }
        G_MeterExchangeState = 0;
    }
    m_dblReTime = F_TimeOfDay();
}
