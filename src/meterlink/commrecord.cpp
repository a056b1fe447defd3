// Record frames: header, patient, order, result and terminator records of link mode 10.
#include "meterlink/linkengine.h"

#include "frame/globals.h"
#include "meterlink/linkglobals.h"
#include "meterlink/linkhooks.h"
#include "meterlink/meterkeys.h"
#include "platform/clock.h"
#include "platform/forms.h"
#include "platform/msgbox.h"
#include "uitexts/uitexts_gen.h"

namespace {
// Takes a meter's record transmission apart as it arrives, a few characters per call, and answers
// the frames it accepts. S_Record_Step keeps its place in m_intRcvStep: 100 and 101 find the start
// and the record letter, each letter has its own steps, and H, P, O and R meet again at 110 to 112
// for the frame's end. Comm->RThreshold changes along with the step, because it must equal the
// number of characters the next step reads. S_Result_Parse and S_FrameEnd work from the text
// gathered in m_strFrame. An L record leads on to step 171, where the settings dialogue begins.
constexpr char STX = 0x02, ETX = 0x03, ETB = 0x17, CR = 0x0D, SO = 0x0E, ACK = 0x06;

// Drops trailing blanks only; leading blanks and a CR at the end stay.
QString rtrim(const QString &s)
{
    int n = int(s.size());
    while (n > 0 && s.at(n - 1) == QLatin1Char(' '))
        --n;
    return s.left(n);
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }
} // namespace

bool T_MeterLink::F_RepeatGuard() const
{
    // The difference of the two times of day, as h mm ss read as one number, at most 30: a
    // repeat within 30 seconds; a pair across midnight never counts.
    const double diff = qAbs(F_TimeOfDay() - m_dblReTime);
    const qint64 secs = qRound64(diff * 86400.0);
    // 30 seconds read as 30 and count as a repeat, 75 seconds read as 115 and do not. 23:59:50
    // against 00:00:10 differs by 86380 seconds, which reads 235940.
    const qint64 hmmss = (secs / 3600) * 10000 + ((secs / 60) % 60) * 100 + secs % 60;
    return hmmss <= 30;
}

// Needs the count to rise one by one, as S_Result_Parse raises it: a colour is set at exactly
// these numbers and holds until the next, so a skipped 40 would leave the colour of 20 standing.
void T_MeterLink::S_Bar_Colour_ByCount(int count)
{
    switch (count) {
    case 20: S_BarColor_Set(0xFFFF00); break;
    case 40: S_BarColor_Set(0xFF00); break;
    case 60: S_BarColor_Set(0xFFFF); break;
    case 80:
    case 100: S_BarColor_Set(0x80FF); break;
    case 110: S_BarColor_Set(0xFF); break;
    default: break;
    }
}

// Takes one character of a header field. Text gathers in m_strField until sep arrives; the step
// that is ending then decides where the text goes, and next becomes the step. The separator enters
// m_strFrame but not the field, so two separators in a row store an empty text.
void T_MeterLink::S_HeaderField_Step(QChar sep, int next)
{
    const QByteArray b = F_Read(1);
    if (b.isEmpty())
        return;
    const QChar c = QLatin1Char(b.at(0));
    m_strFrame += c;
    if (c != sep) {
        m_strField += c;
        S_CommTimer_Start();
        return;
    }
    switch (m_intRcvStep) {
    case 103:
        m_strHdrPassword = m_strField;
        Comm->RThreshold = 1;
        break;
    case 104:
        G_MeterModel = m_strField;
        S_Bar2Width_Set((G_MeterModel == QLatin1String("QM-6326") || G_MeterModel == QLatin1String("QM-6338")) ? 4500 : 4320);
        break;
    case 105:
        G_MeterSoftVersion = m_strField;
        break;
    case 106:
        G_MeterRomVersion = m_strField;
        break;
    case 107:
        G_MeterSerialField = m_strField;
        // The field is cut by position, five characters and then seven: 6326-1234567 gives 6326-
        // and 1234567. A shorter field gives shorter or empty parts.
        G_MeterProductCode = G_MeterSerialField.left(5).trimmed();
        G_MeterSerialNo = G_MeterSerialField.mid(5, 7).trimmed();
        S_Serial(G_MeterSerialField);
        // Step 108 counts its separators from here.
        m_intHdrField = 0;
        break;
    default:
        break;
    }
    m_strField.clear();
    m_intRcvStep = short(next);
    S_CommTimer_Start();
}

// Reached from step 109 when the header's password does not match. Step 0 has no case in
// S_Record_Step, so it has to be set before the message opens.
void T_MeterLink::S_Password_Refuse()
{
    // No step runs while the message stands: what the meter sends meanwhile waits in the buffer,
    // and the reset empties it.
    m_intRcvStep = 0;
    S_TimedMessage_Show(QStringLiteral(
        "The program can not receive the data in the meter. Please disconnect the meter."));
    S_Comm_ZeroReturn();
}

// Each call handles one step; the step, the threshold and the timer carry over to the next call.
// From step 101 on, a one-character read that comes back empty changes nothing, so the step simply
// runs again.
void T_MeterLink::S_Record_Step()
{
    switch (m_intRcvStep) {
    case 100: {
        const QByteArray b = F_Read(1);
        S_CommTimer_Stop();
        // Between frames only STX is accepted: anything else, an empty read included, resets the
        // link.
        if (b.size() != 1 || b.at(0) != STX) {
            S_Comm_ZeroReturn();
            return;
        }
        m_strFrame.clear();
        m_strField.clear();
        m_intRcvStep = 101;
        S_CommTimer_Start();
        return;
    }
    case 101: {
        const QByteArray b = F_Read(1);
        if (b.isEmpty())
            return;
        const char c = b.at(0);
        // Digits before the record letter do not last: the letter's branch overwrites m_strFrame.
        // The frame text therefore begins with the letter, which S_FrameEnd tests and from which
        // S_Result_Parse counts its start.
        if (isDigit(c)) {
            m_strFrame += QLatin1Char(c);
            S_CommTimer_Start();
            return;
        }
        switch (c) {
        case 'H':
            // A header begins a new transfer, so the bar, the reading count and the once-only
            // overflow notice start afresh. Without this the next readings would be stored behind
            // the former ones.
            S_BarWidth_Set(0);
            m_strFrame = QStringLiteral("H");
            m_intRecCount = 0;
            m_blnOverflowShown = false;
            S_Count(QStringLiteral("0"));
            Comm->RThreshold = 6;
            m_intRcvStep = 102;
            break;
        case 'P':
            m_strFrame = QStringLiteral("P");
            Comm->RThreshold = 3;
            m_intRcvStep = 120;
            break;
        case 'O':
            m_strFrame = QStringLiteral("O");
            Comm->RThreshold = 2;
            m_intRcvStep = 125;
            break;
        case 'R':
            m_strFrame = QStringLiteral("R");
            Comm->RThreshold = 1;
            m_intRcvStep = 140;
            break;
        case 'L':
            m_strFrame = QStringLiteral("L");
            Comm->RThreshold = 5;
            m_intRcvStep = 160;
            break;
        default:
            S_Comm_ZeroReturn();
            return;
        }
        S_CommTimer_Start();
        return;
    }
    case 102:
        S_CommTimer_Stop();
        // These six characters are taken by number, not up to a separator. The password starts
        // right after them.
        m_strFrame += QString::fromLatin1(F_Read(6));
        m_strField.clear();
        m_intRcvStep = 103;
        Comm->RThreshold = 1;
        S_CommTimer_Start();
        return;
    case 103: S_HeaderField_Step(QLatin1Char('|'), 104); return;
    case 104: S_HeaderField_Step(QLatin1Char('^'), 105); return;
    case 105: S_HeaderField_Step(QLatin1Char('\\'), 106); return;
    case 106: S_HeaderField_Step(QLatin1Char('^'), 107); return;
    case 107: S_HeaderField_Step(QLatin1Char('|'), 108); return;
    case 108: {
        const QByteArray b = F_Read(1);
        if (b.isEmpty())
            return;
        m_strFrame += QLatin1Char(b.at(0));
        if (b.at(0) == '|') {
            // each separator ends one skipped field
            m_strField.clear();
            // The eighth separator has just emptied m_strField, so step 109 starts with a clean
            // field and gathers nothing but the header time.
            if (++m_intHdrField >= 8) {
                m_intHdrField = 0;
                m_intRcvStep = 109;
            }
        } else {
            m_strField += QLatin1Char(b.at(0));
        }
        S_CommTimer_Start();
        return;
    }
    case 109: {
        const QByteArray b = F_Read(1);
        if (b.isEmpty())
            return;
        const char c = b.at(0);
        if (c != CR && c != SO) {
            m_strFrame += QLatin1Char(c);
            m_strField += QLatin1Char(c);
            return;
        }
        G_MeterHeaderTime = m_strField;
        m_strFrame += QLatin1Char(c);
        // The expected password is worked out from the time field and must equal the text kept at
        // step 103. This can only be done here, since the time comes last. An empty expected
        // password counts as a mismatch, even against an empty field.
        m_strExpPassword = F_MeterPassword_FromHeaderTime(G_MeterHeaderTime, F_MeterHeaderKey());
        if (!m_strExpPassword.isEmpty() && m_strExpPassword == m_strHdrPassword) {
            m_intRcvStep = 110;
            S_CommTimer_Start();
        } else {
            S_Password_Refuse();
        }
        return;
    }
    case 110: {
        const QByteArray b = F_Read(1);
        if (b.isEmpty())
            return;
        m_strFrame += QLatin1Char(b.at(0));
        // The rest of the record is passed over until ETX or ETB; both are treated alike.
        if (b.at(0) == ETX || b.at(0) == ETB) {
            m_intRcvStep = 111;
            Comm->RThreshold = 2;
            S_CommTimer_Start();
        }
        return;
    }
    case 111:
        F_Read(2); // checksum, not checked
        m_intRcvStep = 112;
        Comm->RThreshold = 2;
        S_CommTimer_Start();
        return;
    case 112:
        S_FrameEnd();
        return;
    case 120:
        m_strFrame += QString::fromLatin1(F_Read(3));
        m_intRcvStep = 110;
        Comm->RThreshold = 1;
        S_CommTimer_Start();
        return;
    case 125:
        m_strFrame += QString::fromLatin1(F_Read(2));
        m_intRcvStep = 126;
        Comm->RThreshold = 1;
        S_CommTimer_Start();
        return;
    case 126: {
        const QByteArray b = F_Read(1);
        if (b.isEmpty())
            return;
        const char c = b.at(0);
        m_strFrame += QLatin1Char(c);
        if (c == CR || c == SO) {
            Comm->RThreshold = 1;
            m_intRcvStep = 110;
        } else if (!isDigit(c)) {
            // A character that is neither a digit nor a line end announces blocks of eleven, which
            // step 131 reads whole.
            Comm->RThreshold = 11;
            m_intRcvStep = 131;
        }
        S_CommTimer_Start();
        return;
    }
    case 131: {
        S_CommTimer_Start();
        const QString g = QString::fromLatin1(F_Read(11));
        m_strFrame += g;
        // The block whose tenth character is Q is the last. Until it comes, step and threshold
        // stay as they are and the next eleven characters arrive here again.
        if (rtrim(g).mid(9, 1) == QLatin1String("Q")) {
            Comm->RThreshold = 1;
            m_intRcvStep = 110;
        }
        S_CommTimer_Start();
        return;
    }
    case 140: {
        const QByteArray b = F_Read(1);
        if (b.isEmpty())
            return;
        m_strFrame += QLatin1Char(b.at(0));
        S_CommTimer_Start();
        // Parsing waits for the CR, so the whole record is in m_strFrame by then.
        if (b.at(0) == CR) {
            S_Result_Parse();
            Comm->RThreshold = 1;
            m_intRcvStep = 110;
        }
        return;
    }
    case 160:
        // The L record is taken by length, five and five characters, without a search for ETX and
        // without passing through S_FrameEnd. That is why step 170 sends the ACK itself.
        m_strFrame = QStringLiteral("L") + QString::fromLatin1(F_Read(5));
        m_intRcvStep = 170;
        Comm->RThreshold = 5;
        S_CommTimer_Start();
        return;
    case 170:
        m_strFrame += QString::fromLatin1(F_Read(5));
        S_Send(QByteArray(1, ACK));
        Comm->RThreshold = 1;
        m_intRcvStep = 171;
        S_CommTimer_Start();
        return;
    default:
        return;
    }
}

// Walks the record once; counter is the number of separators passed, and acc holds the text that
// ends at the current one. A record with fewer than ten separators is not counted, and as the
// index has not moved on, the next record writes to the same slot.
void T_MeterLink::S_Result_Parse()
{
    const QString t = m_strFrame;
    // Readings past the last one the display reads are not stored; the first says so once.
    const bool store = m_intRecCount < kRcvUsable;
    if (!store && !m_blnOverflowShown) {
        m_blnOverflowShown = true;
        S_LinkError_Show(9);
    }
    const int n = m_intRecCount;
    int counter = 0;
    QString acc;
    for (int i = 3; i < t.size(); ++i) {
        const QChar ch = t.at(i);
        if (ch != QLatin1Char('|')) {
            // Trimming before each append removes blanks inside the text too: "mg dL" would become
            // "mgdL". The limit of twelve characters also keeps the frame's closing CR out of a
            // twelve-digit date.
            acc = rtrim(acc);
            if (acc.size() < 12)
                acc += ch;
            continue;
        }
        switch (counter) {
        case 0:
            acc.clear();
            counter = 1;
            break;
        case 1:
            // With m_bar2Twips at 4320 each such record widens the bar by 36.
            if (rtrim(acc) != QLatin1String("^^^GlucoseA"))
                S_BarWidth_Set(m_barTwips + float(m_bar2Twips) / 120.0f);
            acc.clear();
            counter = 2;
            break;
        case 2:
            if (store)
                G_RcvValue[n] = rtrim(acc);
            acc.clear();
            counter = 3;
            break;
        case 3: {
            // The last two characters are cut off: mg/dL^P gives mg/dL. With fewer than two, the
            // error is shown, the slot's unit stays as it was and the parse goes on.
            const QString u = rtrim(acc);
            if (u.size() < 2)
                S_LinkError_Show(5);
            else if (store)
                G_RcvUnit[n] = u.left(u.size() - 2);
            acc.clear();
            counter = 4;
            break;
        }
        case 4:
            counter = 5;
            break;
        case 5:
            acc.clear();
            counter = 6;
            break;
        case 6:
            // acc is not cleared here, so the mark is looked for in this field and the next one
            // taken together.
            counter = 7;
            break;
        case 7: {
            // Text other than E or E\D stores an empty mark, which also wipes what an earlier
            // transfer left in the slot.
            const QString s = acc.trimmed();
            if (store)
                G_RcvMark[n] = s == QLatin1String("E")        ? QStringLiteral("Control")
                               : s == QLatin1String("E\\D") ? QStringLiteral("Delete")
                                                             : QString();
            acc.clear();
            counter = 8;
            break;
        }
        case 8:
            counter = 9;
            break;
        case 9:
            counter = 10;
            break;
        default:
            break;
        }
    }
    // Readings beyond the storage limit still raise the count, so S_Count gets the number
    // received, not the number kept.
    if (counter > 9) {
        if (store)
            G_RcvDateTime[n] = rtrim(acc);
        ++m_intRecCount;
        S_Count(QString::number(m_intRecCount));
        S_Bar_Colour_ByCount(m_intRecCount);
    }
}

// Gives up a header without sending anything. The buffer is emptied so that leftovers are not
// taken for the start of a frame, and the threshold returns to 1 because step 100 reads one
// character.
void T_MeterLink::S_Header_Drop()
{
    m_intRcvStep = 100;
    m_intLinkMode = 0;
    S_CommTimer_Stop();
    G_MeterExchangeState = 0;
    Comm->InBufferClear();
    S_Idle_Caption();
    S_Status(QString());
    Comm->RThreshold = 1;
}

void T_MeterLink::S_FrameEnd()
{
    const QByteArray two = F_Read(2);
    if (two == QByteArray("\r\n")) {
        if (m_strFrame.startsWith(QLatin1Char('H')) && G_MeterSerialField == m_gcSerialNum && F_RepeatGuard()) {
            // the same meter's header again within 30 seconds: dropped without an answer
            S_Header_Drop();
            S_Report(L_F_COMM_FORM_REPEAT_IGNORED);
            // Renewing the time makes the guard run on: a header repeated every 20 seconds is
            // dropped each time, however long ago the first one came.
            m_dblReTime = F_TimeOfDay();
            return;
        }
        if (m_strFrame.startsWith(QLatin1Char('H'))) {
            if (G_MeterLinkHooks().dataReceive2Close)
                G_MeterLinkHooks().dataReceive2Close();
            // A reception makes its patient current: while a review or another patient's window
            // stays open with unsaved changes (or a window's handler waits on a box), the download
            // is not taken. The meter keeps its readings and is not answered.
            if (G_MeterRequest == 0 && G_MeterLinkHooks().receptionPrepare
                && !G_MeterLinkHooks().receptionPrepare()) {
                // The link is back at step 100 before the box opens. Returning below also leaves
                // m_gcSerialNum and m_dblReTime alone, so a refusal does not itself turn the
                // meter's next attempt into a repeat.
                S_Header_Drop();
                G_MsgBoxOpen = 1;
                F_MsgBox(L_C_MDL_MESSAGE_MESSAGE_RECEIVE_REFUSED, vbOKOnly | vbExclamation);
                G_MsgBoxOpen = 0;
                return;
            }
            S_Notice_Close();
            S_Window_Restore();
        }
        // Any frame ending in CR LF that gets this far renews both, not just a header, so the 30
        // seconds run from the last such frame.
        m_gcSerialNum = G_MeterSerialField;
        m_dblReTime = F_TimeOfDay();
        const QString &m = G_MeterModel;
        // These models are answered with 0x92 and go on at step 200; the others get an ACK and
        // their next frame is awaited.
        if (m.left(6) == QLatin1String("QM-522") || m == QLatin1String("QM-5731") || m.left(5) == QLatin1String("QM-63")) {
            S_SendRaw(0x92);
            m_intRcvStep = 200;
        } else {
            S_Send(QByteArray(1, ACK));
            m_intRcvStep = 100;
        }
        S_CommTimer_Start();
    } else if (two == QByteArray("\x0e\x0e")) {
        S_Send(QByteArray(1, ACK));
        m_intRcvStep = 100;
        S_CommTimer_Start();
    }
    Comm->RThreshold = 1;
}
