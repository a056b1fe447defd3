// The settings dialogue: basic queries, the flags query and the extended read of 6326/6338.
#include "meterlink/linkengine.h"

#include "meterlink/linkglobals.h"
#include "meterlink/meterkeys.h"

#include <cctype>

namespace {
// Asks the meter for its settings in a fixed sequence of questions and replies, driven by two
// tables. S_Settings_Step follows kBasic by m_intRcvStep, S_ExtRead_Step follows kExt by
// m_intExtStep, and both hand data replies to F_Settings_Store, which fills the meter globals. The
// product code read at step 184 decides whether the flags query follows, and only 6326 and 6338 go
// on from there to the extended read. Each route ends by sending EOT and setting step 185.
constexpr char ACK = 0x06, EOT = 0x04;

// A row first checks the reply, then sends: 173 awaits an ACK, sends C| and sets the threshold to
// 8, the length that 174 takes. A changed length must be changed in both rows.
struct Step {
    short step;
    short take;      // characters taken
    char expect;     // control byte, or 'D' for a data reply
    const char *send; // nullptr: decided by the step
    short threshold; // 0: unchanged
    int next;
    // True restarts the timer after a wrong reply; false leaves it as it is.
    bool rearmOnFail;
};

// link mode 10
const Step kBasic[] = {
    {171, 1, EOT, "\x05", 0, 172, false},
    {172, 1, ACK, "R|", 0, 173, true},
    {173, 1, ACK, "C|", 8, 174, true},
    {174, 8, 'D', "R|", 1, 175, true},
    {175, 1, ACK, "D|", 12, 176, true},
    {176, 12, 'D', "R|", 1, 177, true},
    {177, 1, ACK, "M|", 9, 178, true},
    {178, 9, 'D', "R|", 1, 179, true},
    {179, 1, ACK, "T|", 10, 180, true},
    {180, 10, 'D', "R|", 1, 181, true},
    {181, 1, ACK, "S|", 13, 182, true},
    {182, 13, 'D', "R|", 1, 183, true},
    {183, 1, ACK, "P|", 11, 184, true},
    {184, 11, 'D', nullptr, 1, 0, true},
    {1841, 1, ACK, "G|", 0, 1842, false},
    {1842, 0, 'D', nullptr, 1, 0, false},
};

// link mode 20, the extended read
const Step kExt[] = {
    {3001, 1, ACK, "X|", 1, 3002, true},
    {3002, 1, ACK, nullptr, 10, 3003, false},
    {3003, 10, 'D', "R|", 1, 301, false},
    {301, 1, ACK, "Z|", 1, 302, true},
    {302, 1, ACK, "_HYP|", 38, 303, false},
    {303, 38, 'D', "R|", 1, 304, true},
    {304, 1, ACK, "Z|", 1, 308, true},
    {308, 1, ACK, "_ALM1|", 38, 309, true},
    {309, 38, 'D', "R|", 1, 310, true},
    {310, 1, ACK, "Z|", 1, 311, true},
    {311, 1, ACK, "_ALM2|", 38, 312, true},
    {312, 38, 'D', "R|", 1, 313, true},
    {313, 1, ACK, "Z|", 1, 314, true},
    {314, 1, ACK, "_ALM3|", 38, 315, true},
    {315, 38, 'D', "R|", 1, 316, true},
    {316, 1, ACK, "Z|", 1, 317, true},
    {317, 1, ACK, "_ALM4|", 38, 318, true},
    {318, 38, 'D', "\x04", 1, 0, true},
};

// Null for a step without a row, such as 185; the callers then return before they read or send
// anything.
const Step *findStep(const Step *table, int count, int step)
{
    for (int i = 0; i < count; ++i)
        if (table[i].step == step)
            return &table[i];
    return nullptr;
}

bool hexDigit(char c, int &v)
{
    // The cast is needed because isxdigit is undefined for the negative values a plain char can
    // hold.
    if (!std::isxdigit(static_cast<unsigned char>(c)))
        return false;
    v = QByteArray(1, c).toInt(nullptr, 16);
    return true;
}

// Each character is checked first because toInt would also accept a sign, surrounding blanks or a
// 0x prefix. An empty text passes the loop but fails in toInt.
bool hexText(const QByteArray &s, int &v)
{
    for (char c : s)
        if (!std::isxdigit(static_cast<unsigned char>(c)))
            return false;
    bool ok = false;
    v = s.toInt(&ok, 16);
    return ok;
}

// Tells the models whose flags reply has ten characters instead of eight and which then get the
// extended read.
bool ten(const QString &product)
{
    return product.left(4) == QLatin1String("6326") || product.left(4) == QLatin1String("6338");
}

short bit(int v, int b) { return short((v >> b) & 1); }
} // namespace

// Stores what a data reply carries. False when a field does not convert: then nothing of the
// reply is kept, the error is reported and the dialogue goes on.
bool T_MeterLink::F_Settings_Store(int step, const QByteArray &r)
{
    // Positions count from 1, so at(3, 6) is the third to the eighth character. The callers have
    // checked the reply's length, which the direct r.at() calls below depend on.
    auto at = [&](int from, int len) { return r.mid(from - 1, len); };
    switch (step) {
    case 174: {
        int hi = 0, lo = 0;
        if (!hexDigit(r.at(2), hi) || !hexDigit(r.at(3), lo))
            return false;
        G_MeterBuzzerAnd24h[0] = bit(lo, 0);
        G_MeterBuzzerAnd24h[1] = bit(lo, 1);
        G_MeterUnitMmol = bit(lo, 2);
        G_MeterAverageOn = bit(lo, 3);
        G_MeterEventInput = bit(hi, 0);
        G_MeterDateFormatDM = bit(hi, 1);
        // Bit 4 clear gives 0, bit 4 alone 1, bits 4 and 8 together 2. A hi digit of D (13) thus
        // means G_MeterEventInput 1, G_MeterDateFormatDM 0 and calibration 2.
        G_MeterCalibration = !(hi & 4) ? 0 : ((hi & 8) ? 2 : 1);
        return true;
    }
    case 176:
        G_MeterDate = QString::fromLatin1(at(3, 6));
        return true;
    case 178: {
        // Three decimal digits: 045 is stored as 45, while a blank or a sign fails the reply.
        const QByteArray c = at(3, 3);
        for (char ch : c)
            if (ch < '0' || ch > '9')
                return false;
        G_MeterStoredCount = short(c.toInt());
        return true;
    }
    case 180:
        G_MeterTime = QString::fromLatin1(at(3, 4));
        return true;
    case 182:
        G_MeterSerialNo = QString::fromLatin1(at(3, 7));
        return true;
    case 303: {
        int v = 0;
        // Hexadecimal, unlike the stored count: 0046 is 70.
        if (!hexText(at(3, 4), v))
            return false;
        G_MeterHypoValue = short(v);
        return true;
    }
    case 309:
    case 312:
    case 315:
    case 318: {
        int h = 0, m = 0;
        // Both numbers are converted before either is stored, so an alarm cannot get a new hour
        // with its old minute. They arrive in hex and are kept as unpadded decimal text: 000E
        // becomes 14.
        if (!hexText(at(7, 4), h) || !hexText(at(11, 4), m))
            return false;
        QString *hours[] = {&G_MeterAlarmHour1, &G_MeterAlarmHour2, &G_MeterAlarmHour3, &G_MeterAlarmHour4};
        QString *mins[] = {&G_MeterAlarmMinute1, &G_MeterAlarmMinute2, &G_MeterAlarmMinute3, &G_MeterAlarmMinute4};
        const int i = step == 309 ? 0 : step == 312 ? 1 : step == 315 ? 2 : 3;
        *hours[i] = QString::number(h);
        *mins[i] = QString::number(m);
        return true;
    }
    default:
        return true;
    }
}

void T_MeterLink::S_Settings_Step()
{
    const int stepNo = m_intRcvStep;
    const Step *s = findStep(kBasic, int(std::size(kBasic)), stepNo);
    if (!s)
        return;
    if (stepNo == 172 || stepNo == 184)
        S_CommTimer_Start();
    // The flags row cannot hold a fixed length. This choice must agree with the threshold that
    // step 1841 sets.
    const int take = stepNo == 1842 ? (ten(G_MeterProductCode) ? 10 : 8) : s->take;
    const QByteArray r = F_Read(take);
    const bool good = s->expect == 'D' ? (r.size() == take && r.at(0) == 'D')
                                       : (r.size() == 1 && r.at(0) == s->expect);
    // A wrong or short reply is used up but moves nothing: nothing is sent, and the same step
    // awaits the next characters.
    if (!good) {
        if (s->rearmOnFail)
            S_CommTimer_Start();
        return;
    }
    if (s->expect == 'D' && !F_Settings_Store(stepNo, r))
        S_LinkError_Show(13);

    if (stepNo == 184) {
        G_MeterProductCode = QString::fromLatin1(r.mid(2, 5));
        // A blank code needs a substitute because the branch below and ten() choose the rest of
        // the dialogue by it.
        if (G_MeterProductCode.trimmed().isEmpty())
            G_MeterProductCode = G_MeterSerialNo.size() == 7 ? QStringLiteral("6351-") : QStringLiteral("6326-");
        S_Serial(G_MeterProductCode + G_MeterSerialNo);
        Comm->RThreshold = 1;
        if (G_MeterProductCode == QLatin1String("5731-") || G_MeterProductCode.left(2) == QLatin1String("63")) {
            S_Send("R|");
            m_intRcvStep = 1841;
        } else {
            S_Send(QByteArray(1, EOT));
            m_intRcvStep = 185;
        }
        S_CommTimer_Start();
        return;
    }
    if (stepNo == 1841) {
        S_Send("G|");
        Comm->RThreshold = ten(G_MeterProductCode) ? 10 : 8;
        m_intRcvStep = 1842;
        S_CommTimer_Start();
        return;
    }
    if (stepNo == 1842) {
        int d3 = 0, d4 = 0, d5 = 0, d6 = 0;
        const bool isTen = take == 10;
        // All the digits needed must convert before any flag is stored. In the eight-character
        // reply only d4 is looked at.
        bool ok = hexDigit(r.at(3), d4) && (!isTen || (hexDigit(r.at(2), d3) && hexDigit(r.at(4), d5) && hexDigit(r.at(5), d6)));
        if (!ok) {
            S_LinkError_Show(13);
        } else {
            // One digit carries two settings: 9 (binary 1001) gives buzzer level 1 and average
            // kind 2.
            G_MeterBuzzerLevel = short(d4 & 3);
            G_MeterAverageKind = short((d4 & 12) / 4);
            if (isTen) {
                // Two bits reach no further than 3, so kind 4 is recognised by both being 0 while
                // d3 is not.
                if (G_MeterAverageKind == 0 && d3 != 0)
                    G_MeterAverageKind = 4;
                G_MeterHypoOn = bit(d3, 1);
                G_MeterAlarmOn1 = bit(d5, 0);
                G_MeterAlarmOn2 = bit(d5, 1);
                G_MeterAlarmOn3 = bit(d5, 2);
                G_MeterAlarmOn4 = bit(d5, 3);
                G_MeterMealTimerOn = bit(d6, 0);
                G_MeterMealAmountOn = bit(d6, 1);
                G_MeterGFlags[0] = bit(d6, 2);
                G_MeterGFlags[1] = bit(d6, 3);
            }
        }
        Comm->RThreshold = 1;
        if (isTen) {
            S_Send("W|");
            // From here m_intExtStep keeps the place; m_intRcvStep stays at 1842 until step 318
            // sets it to 185.
            m_intLinkMode = 20;
            m_intExtStep = 3001;
        } else {
            S_Send(QByteArray(1, EOT));
            m_intRcvStep = 185;
        }
        S_CommTimer_Start();
        return;
    }
    // The rows with a null send have returned above.
    S_Send(QByteArray(s->send));
    if (s->threshold)
        Comm->RThreshold = s->threshold;
    m_intRcvStep = short(s->next);
    S_CommTimer_Start();
}

void T_MeterLink::S_ExtRead_Step()
{
    const int stepNo = m_intExtStep;
    const Step *s = findStep(kExt, int(std::size(kExt)), stepNo);
    if (!s)
        return;
    if (stepNo == 3001 || stepNo == 303)
        S_CommTimer_Start();
    const QByteArray r = F_Read(s->take);
    const bool good = s->expect == 'D' ? (r.size() == s->take && r.at(0) == 'D')
                                       : (r.size() == 1 && r.at(0) == s->expect);
    if (!good) {
        if (s->rearmOnFail)
            S_CommTimer_Start();
        return;
    }
    if (s->expect == 'D' && !F_Settings_Store(stepNo, r))
        S_LinkError_Show(13);
    // This row's send is null because the access code is fetched only now.
    if (stepNo == 3002)
        S_Send(F_MeterAccessCode() + "|");
    else
        S_Send(QByteArray(s->send));
    // Set without a test, unlike in S_Settings_Step: no row of kExt has 0 here, and a new one must
    // not either.
    Comm->RThreshold = s->threshold;
    // The last alarm ends the extended read: the row's EOT has gone out, and link mode 10 resumes
    // at the step where the shorter dialogues end too.
    if (stepNo == 318) {
        m_intLinkMode = 10;
        m_intRcvStep = 185;
    } else {
        m_intExtStep = short(s->next);
    }
    S_CommTimer_Start();
}
