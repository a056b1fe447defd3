// The command side's write turns: the settings write and the memory clear. Both open with a
// product-code turn, then write one setting transaction after the other, each element answered by
// the meter; the meter's ENQ after the CAN ends them.
#include "meterlink/commwrite.h"

#include "frame/globals.h"
#include "meterlink/linkengine.h"
#include "meterlink/linkglobals.h"
#include "meterlink/linkhooks.h"
#include "meterlink/meterkeys.h"
#include "platform/msgbox.h"
#include "uitexts/uitexts_gen.h"

namespace {
constexpr char ENQ = 0x05, ACK = 0x06, NAK = 0x15, EOT = 0x04, CAN = 0x18;

QByteArray hex(int v) { return QByteArray::number(v, 16).toUpper(); }
QByteArray hexN(int v, int digits) { return hex(v).rightJustified(digits, '0'); }
QByteArray decN(int v, int digits) { return QByteArray::number(v).rightJustified(digits, '0'); }
int b(short flag, int bit) { return flag ? (1 << bit) : 0; }

// What a write step sends on the awaited answer, and where it goes next.
struct Next {
    QByteArray send;
    int next;
    int threshold = 1;
};
} // namespace

bool F_Meter_HasAccessCode(const QString &p)
{
    return p.left(4) == QLatin1String("6326") || p.left(4) == QLatin1String("6338");
}

bool F_Meter_HasGRecord(const QString &p) { return p == QLatin1String("5731-") || p.left(2) == QLatin1String("63"); }

QByteArray F_WriteC_Data()
{
    const int lo = b(G_MeterBuzzerAnd24h[0], 0) | b(G_MeterBuzzerAnd24h[1], 1) | b(G_MeterUnitMmol, 2)
                 | b(G_MeterAverageOn, 3);
    int hi = b(G_MeterEventInput, 0) | b(G_MeterDateFormatDM, 1);
    if (G_MeterCalibration == 1)
        hi += 4;
    else if (G_MeterCalibration == 2)
        hi += 12;
    return hex(hi) + hex(lo) + "|";
}

QByteArray F_WriteG_Data(bool ten)
{
    if (!ten)
        return "0" + hex((G_MeterAverageKind * 4) | G_MeterBuzzerLevel) + "|";
    const int a = (G_MeterAverageKind == 4 ? 1 : 0) | b(G_MeterHypoOn, 1);
    const int bb = (G_MeterBuzzerLevel & 3) | ((G_MeterAverageKind <= 3 ? G_MeterAverageKind : 0) << 2);
    const int c = b(G_MeterAlarmOn1, 0) | b(G_MeterAlarmOn2, 1) | b(G_MeterAlarmOn3, 2) | b(G_MeterAlarmOn4, 3);
    const int d = b(G_MeterMealTimerOn, 0) | b(G_MeterMealAmountOn, 1) | b(G_MeterGFlags[0], 2) | b(G_MeterGFlags[1], 3);
    return hex(a) + hex(bb) + hex(c) + hex(d) + "|";
}

QByteArray F_WriteHyp_Data() { return "00" + hexN(G_MeterHypoValue, 2) + "FFFFFFFFFFFF|"; }

QByteArray F_WriteAmt_Data() { return decN(G_MeterMealTimerOn, 4) + hexN(G_MeterMealTimerSec, 4) + "FFFFFFFF|"; }

QByteArray F_WriteAlm_Data(int n)
{
    const short on[] = {G_MeterAlarmOn1, G_MeterAlarmOn2, G_MeterAlarmOn3, G_MeterAlarmOn4};
    const QString *h[] = {&G_MeterAlarmHour1, &G_MeterAlarmHour2, &G_MeterAlarmHour3, &G_MeterAlarmHour4};
    const QString *m[] = {&G_MeterAlarmMinute1, &G_MeterAlarmMinute2, &G_MeterAlarmMinute3, &G_MeterAlarmMinute4};
    const int i = qBound(1, n, 4) - 1;
    return decN(on[i], 4) + hexN(h[i]->toInt(), 4) + hexN(m[i]->toInt(), 4) + "FFFF|";
}

namespace {
// The write turn after the product code: every step but the unlock's and the answers to data
// fields is an ACK that the next element answers.
Next F_WriteNext(int step)
{
    const bool ten = F_Meter_HasAccessCode(G_MeterProductCode);
    const bool g = F_Meter_HasGRecord(G_MeterProductCode);
    switch (step) {
    case 495: return {QByteArray(1, ENQ), 496};
    case 496: return {"R|", 497};
    case 497: return {"P|", 498, 11};
    case 498: return {QByteArray(1, EOT), 499};
    case 500: return {QByteArray(1, ENQ), 501};
    case 501: return {"W|", ten ? 5011 : 502};
    case 5011: return {"X|", 5012};
    case 5012: return {F_MeterAccessCode() + "|", 5013, 10};
    case 5013: return {"W|", 502};
    case 502: return {"C|", 503};
    case 503: return {F_WriteC_Data(), g ? 5031 : 504};
    case 5031: return {"W|", 5032};
    case 5032: return {"G|", 5033};
    case 5033: return {F_WriteG_Data(ten), ten ? 5041 : 504};
    case 5041: return {"W|", 5042};
    case 5042: return {"Z|", 5043};
    case 5043: return {"_HYP|", 5044};
    case 5044: return {F_WriteHyp_Data(), 5045};
    case 5045: return {"W|", G_MeterMealTimerSec == -1 ? 5050 : 5046};
    case 5046: return {"Z|", 5047};
    case 5047: return {"_AMT|", 5048};
    case 5048: return {F_WriteAmt_Data(), 5049};
    case 5064: return {F_WriteAlm_Data(4), 504};
    case 504: return {"W|", 505};
    case 505: return {"D|", 506};
    case 506: return {G_MeterDate.toLatin1() + "|", 507};
    case 507: return {"W|", 508};
    case 508: return {"T|", 509};
    case 509: return {G_MeterTime.leftJustified(4, ' ', true).toLatin1() + "|", 510};
    case 510: return {"W|", 511};
    case 511: return {"S|", 512};
    case 512: return {G_MeterSerialNo.leftJustified(7, ' ', true).toLatin1() + "|", 516};
    case 516: return {QByteArray(1, CAN), 517};
    default:
        break;
    }
    if (step >= 5049 && step <= 5063) {
        // four steps per alarm: "W|", "Z|", "_ALMn|", its data
        const int k = (step - 5049) % 4, n = (step - 5049) / 4 + 1;
        const QByteArray sends[] = {"W|", "Z|", "_ALM" + QByteArray::number(n) + "|", F_WriteAlm_Data(n)};
        return {sends[k], step + 1};
    }
    return {QByteArray(), 0};
}
} // namespace

// Step 499 of the write and 599 of the clear: the meter's ENQ that hands the line back is not
// read; its arrival alone makes the program take the turn again (the next step drops it).
void T_MeterLink::S_TurnChange_Step()
{
    S_BarWidth_Set(0);
    S_Caption(L_F_COMM_FORM_FRM_CAPTION_2);
    m_intLinkMode = 20;
    S_Window_Restore();
    S_Send(QByteArray(1, NAK));
    Comm->RThreshold = 1;
    m_intWriteStep = short(m_intWriteStep + 1);
    S_CommTimer_Start();
}

void T_MeterLink::S_WriteClear_Step()
{
    if (m_intWriteStep >= 595 && m_intWriteStep <= 617)
        S_Clear_Step();
    else
        S_Write_Step();
}

void T_MeterLink::S_Write_Step()
{
    const int step = m_intWriteStep;
    if (step == 499) {
        S_TurnChange_Step();
        return;
    }
    const int take = step == 498 ? 11 : step == 5013 ? 10 : 1;
    const QByteArray r = F_Read(take);
    if (step == 517) {
        if (r == QByteArray(1, ENQ))
            S_Write_End();
        return;
    }
    if ((step == 504 || step == 507 || step == 510) && r == QByteArray(1, NAK)) {
        // The meter refused the field: nothing more is written, and the time-out stays armed so
        // that a meter that then falls silent still resets the link.
        m_intWriteRefused = short(step);
        m_intWriteStep = 517;
        S_CommTimer_Start();
        return;
    }
    const bool dataReply = step == 498 || step == 5013;
    const char expect = (step == 495 || step == 500) ? EOT : ACK;
    const bool good = dataReply ? (r.size() == take && r.at(0) == 'D') : r == QByteArray(1, expect);
    if (!good)
        return;
    if (step == 498)
        G_MeterProductCode = QString::fromLatin1(r.mid(2, 5));
    const Next n = F_WriteNext(step);
    if (n.next == 0)
        return;
    S_Send(n.send);
    Comm->RThreshold = n.threshold;
    m_intWriteStep = short(n.next);
    S_CommTimer_Start();
}

// The link idle again at the meter's closing ENQ; returns the refused step (0: none refused).
int T_MeterLink::F_WriteTurn_Close()
{
    const int refused = m_intWriteRefused;
    m_intWriteRefused = 0;
    m_intLinkMode = 0;
    m_intWriteStep = 0;
    S_Status(QStringLiteral("Communication completion."));
    S_CommTimer_Stop();
    G_MeterRequest = 0;
    return refused;
}

void T_MeterLink::S_Write_End()
{
    const int refused = F_WriteTurn_Close();
    QString first = L_F_COMM_FORM_MESSAGE_03;
    int icon = vbInformation;
    if (refused != 0) {
        first = refused == 507 ? L_F_COMM_FORM_WRITE_REFUSED_DATE
              : refused == 510 ? L_F_COMM_FORM_WRITE_REFUSED_TIME
                               : L_F_COMM_FORM_WRITE_REFUSED_SETTINGS;
        icon = vbExclamation;
    }
    G_MsgBoxOpen = 1;
    F_MsgBox(first + L_F_COMM_FORM_MESSAGE_02 + "\r\n\r\n" + L_F_METER_SETUP_MESSAGE_10, icon | vbOKOnly);
    G_MsgBoxOpen = 0;
    S_Idle_Caption();
    S_MainMenu_Enable();
    S_Minimize();
    if (G_MeterLinkHooks().meterSetupReceive)
        G_MeterLinkHooks().meterSetupReceive();
    Comm->InBufferClear();
}

void T_MeterLink::S_Clear_Step()
{
    const int step = m_intWriteStep;
    if (step == 599) {
        S_TurnChange_Step();
        return;
    }
    if (step == 596 || step == 598)
        S_CommTimer_Start();
    const int take = step == 598 ? 11 : 1;
    const QByteArray r = F_Read(take);
    if (step == 617) {
        if (r == QByteArray(1, ENQ))
            S_Clear_End();
        return;
    }
    if (step == 616 && r == QByteArray(1, NAK)) {
        // The meter refused the erase: the turn is closed as usual and the end says so.
        m_intWriteRefused = 616;
        S_Send(QByteArray(1, CAN));
        m_intWriteStep = 617;
        S_CommTimer_Start();
        return;
    }
    const char expect = (step == 595 || step == 600) ? EOT : ACK;
    const bool good = step == 598 ? (r.size() == take && r.at(0) == 'D') : r == QByteArray(1, expect);
    if (!good) {
        if (step >= 596 && step <= 598)
            S_CommTimer_Start();
        return;
    }
    QByteArray send;
    int next = 0, threshold = 1;
    switch (step) {
    case 595: send = QByteArray(1, ENQ); next = 596; break;
    case 596: send = "R|"; next = 597; break;
    case 597: send = "P|"; next = 598; threshold = 11; break;
    case 598:
        G_MeterProductCode = QString::fromLatin1(r.mid(2, 5));
        send = QByteArray(1, EOT);
        next = 599;
        break;
    case 600: send = QByteArray(1, ENQ); next = 601; break;
    case 601: send = "W|"; next = 602; break;
    case 602: send = "M|"; next = 616; break;
    case 616: send = QByteArray(1, CAN); next = 617; break;
    default: return;
    }
    S_Send(send);
    Comm->RThreshold = threshold;
    m_intWriteStep = short(next);
    S_CommTimer_Start();
}

void T_MeterLink::S_Clear_End()
{
    const bool refused = F_WriteTurn_Close() != 0;
    G_MsgBoxOpen = 1;
    F_MsgBox((refused ? L_F_COMM_FORM_CLEAR_REFUSED : L_F_COMM_FORM_MESSAGE_04) + L_F_COMM_FORM_MESSAGE_02,
             vbExclamation | vbOKOnly);
    G_MsgBoxOpen = 0;
    S_Minimize();
    S_Idle_Caption();
    Comm->InBufferClear();
}
