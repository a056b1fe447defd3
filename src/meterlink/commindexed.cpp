// The indexed memory read of the newer meters: count, then one reading per index.
#include "meterlink/linkengine.h"

#include "frame/language.h"
#include "meterlink/linkglobals.h"
#include "uitexts/uitexts_gen.h"

#include <cctype>
#include <cmath>

namespace {
constexpr char ENQ = 0x05, ACK = 0x06, EOT = 0x04;

// Matches by prefix, so every model name beginning this way counts, whereas isExtended needs the
// exact name.
bool isQm522(const QString &m) { return m.left(6) == QLatin1String("QM-522"); }
bool isExtended(const QString &m) { return m == QLatin1String("QM-6326") || m == QLatin1String("QM-6338"); }

// toInt alone would also take a sign, spaces or a "0x" prefix, so each character is checked as
// well. The flag is only ever lowered, which lets one flag collect the outcome of many fields; an
// empty field lowers it too.
int hexOf(const QByteArray &s, bool &ok)
{
    bool good = false;
    const int v = s.toInt(&good, 16);
    for (char c : s)
        good = good && std::isxdigit(static_cast<unsigned char>(c));
    ok = ok && good;
    return v;
}

int decOf(const QByteArray &s, bool &ok)
{
    bool good = !s.isEmpty();
    for (char c : s)
        good = good && c >= '0' && c <= '9';
    ok = ok && good;
    return good ? s.toInt() : 0;
}

QString mark(bool on) { return on ? G_AFTERMEAL_MARK_1 : QString(); }
} // namespace

void T_MeterLink::S_Indexed_Fail()
{
    S_Comm_ZeroReturn();
    S_Idle_Caption();
}

// Handles one reply per call: it checks the answer to the current step, sends the next request and
// sets the step that will take its answer. The order is 200, 201, 202, 203 for the count, then
// 204, 205, 206 for each reading, and 210 at the end; QM-5731 passes through 20101 to 20103 before
// 201. The timer is stopped on entry and started again when a further answer is awaited.
void T_MeterLink::S_Indexed_Step()
{
    S_CommTimer_Stop();
    const int step = m_intRcvStep;
    if (step == 203 || step == 206) {
        // These lengths include the closing ACK and must equal the RThreshold set when the request
        // was sent; a lower threshold would raise the event on a partial reply, which fails here.
        const int len = step == 203 ? 9 : (isExtended(G_MeterModel) ? 29 : 25);
        const QByteArray r = F_Read(len);
        if (r.size() != len || r.at(len - 1) != ACK) {
            S_Indexed_Fail();
            return;
        }
        if (step == 203) {
            bool ok = true;
            const int count = decOf(r.mid(2, 3), ok);
            if (!ok) {
                S_Indexed_Fail();
                return;
            }
            G_MeterStoredCount = short(count);
            // The next answer is a single byte; with the threshold still at 9 it would raise no
            // event.
            Comm->RThreshold = 1;
            if (count > 0) {
                S_Send("R|");
                m_intRcvStep = 204;
            } else {
                S_SendRaw(0x91);
                m_intRcvStep = 210;
            }
            S_CommTimer_Start();
            return;
        }
        m_strFrame = QString::fromLatin1(r);
        if (!F_IndexedReply_Decode(r)) {
            S_Indexed_Fail();
            return;
        }
        // The decoding has already advanced the index. With two readings stored, it is 1 after the
        // first, so another is requested, and 2 after the second, which ends the read.
        if (m_intIdxCount != G_MeterStoredCount) {
            S_Send("R|");
            Comm->RThreshold = 1;
            S_CommTimer_Start();
            m_intRcvStep = 204;
        } else {
            Comm->RThreshold = 1;
            m_intRcvStep = 210;
            S_SendRaw(0x91);
            S_Finish();
        }
        return;
    }

    const QByteArray b = F_Read(1);
    const char want = step == 200 ? EOT : ACK;
    if (b.size() != 1 || b.at(0) != want) {
        S_Indexed_Fail();
        return;
    }
    Comm->RThreshold = 1;
    switch (step) {
    case 200:
        S_Send(QByteArray(1, ENQ));
        m_intRcvStep = G_MeterModel == QLatin1String("QM-5731") ? 20101 : 201;
        break;
    case 20101:
        S_Send("W|");
        m_strFrame.clear();
        m_intRcvStep = 20102;
        break;
    case 20102:
        S_Send("V|");
        m_strFrame.clear();
        m_intRcvStep = 20103;
        break;
    case 20103:
        S_Send("1|");
        m_strFrame.clear();
        m_intRcvStep = 201;
        break;
    case 201:
        S_Send("R|");
        m_intRcvStep = 202;
        break;
    case 202:
        S_Send("M|");
        m_intIdxCount = 0;
        Comm->RThreshold = 9;
        m_intRcvStep = 203;
        break;
    case 204:
        S_Send(isQm522(G_MeterModel) ? "E|" : "N|");
        m_strFrame.clear();
        m_intRcvStep = 205;
        break;
    case 205: {
        // The index goes out in upper-case hex padded with zeros: reading 26 is "1A" for a QM-522
        // and "01A" for the others.
        const QByteArray idx =
            QByteArray::number(m_intIdxCount, 16).toUpper().rightJustified(isQm522(G_MeterModel) ? 2 : 3, '0');
        S_Send(idx + "|");
        Comm->RThreshold = isExtended(G_MeterModel) ? 29 : 25;
        m_intRcvStep = 206;
        break;
    }
    default:
        return;
    }
    S_CommTimer_Start();
}

// Converts every field before storing any, then fills the slot at the current index and advances
// it. False makes the caller fail the exchange.
bool T_MeterLink::F_IndexedReply_Decode(const QByteArray &r)
{
    const bool ext = isExtended(G_MeterModel);
    bool ok = true;
    // positions counted from 1, the reply's leading "D" being 1
    auto at = [&](int from, int len) { return r.mid(from - 1, len); };
    // The low byte comes first in the reply: "7800" at positions 3 to 6 is read as 0x0078, which
    // is 120.
    const int value = hexOf(at(5, 2) + at(3, 2), ok);
    const int minute = decOf(at(7, 2), ok), hour = decOf(at(9, 2), ok), day = decOf(at(11, 2), ok);
    const int month = decOf(at(13, 2), ok), yy = decOf(at(15, 2), ok);
    const int a = hexOf(at(17, 1), ok), b = hexOf(at(18, 1), ok);
    int c = 0, d = 0, elapsed = 0;
    if (ext) {
        c = hexOf(at(19, 1), ok);
        d = hexOf(at(20, 1), ok);
        elapsed = hexOf(at(21, 2), ok);
    }
    // A reply whose fields do not convert is a broken reply: nothing of it is stored.
    if (!ok)
        return false;
    // These four were converted only to prove that they are digits; the stored date uses the
    // reply's own characters, which keep their leading zeros.
    Q_UNUSED(minute) Q_UNUSED(hour) Q_UNUSED(day) Q_UNUSED(month)

    const int n = m_intIdxCount;
    // The slot limit is checked before anything is written to the reading arrays.
    if (n >= kRcvUsable)
        return false;
    // Each reading adds its rounded share: with a full length of 4320 twips and 100 readings, 43
    // twips.
    if (G_MeterStoredCount > 0)
        S_BarWidth_Set(m_barTwips + std::nearbyint(double(m_bar2Twips) / G_MeterStoredCount));
    G_RcvValue[n] = QString::number(value);
    // Years 91 to 99 fall in the 1900s and 00 to 90 in the 2000s. The reply runs from minute to
    // year, so the parts are reversed into year, month, day, hour, minute.
    const int year = yy > 90 ? 1900 + yy : 2000 + yy;
    G_RcvDateTime[n] = QString::number(year) + QString::fromLatin1(at(13, 2) + at(11, 2) + at(9, 2) + at(7, 2));
    if (!ext) {
        G_RcvAfterMeal[n] = mark(a & 1);
    } else {
        G_RcvBeforeMeal[n] = mark(d & 1);
        G_RcvAfterMeal[n] = mark(d & 2);
        // Cleared first because the slot may hold an earlier reading's text. If several amount
        // bits are set, the last test wins: d = 12 gives Amount_2, and c & 1 overrides both.
        G_RcvMealAmount[n].clear();
        if (d & 4)
            G_RcvMealAmount[n] = L_C_COMMON_Meal_Amount_3;
        if (d & 8)
            G_RcvMealAmount[n] = L_C_COMMON_Meal_Amount_2;
        if (c & 1)
            G_RcvMealAmount[n] = L_C_COMMON_Meal_Amount_1;
        G_RcvAfterExercise[n] = mark(c & 2);
        G_RcvHypo[n] = mark(c & 4);
        G_RcvMealElapsed[n] = elapsed == 0 ? QString() : QString::number(elapsed);
    }
    // Later tests overwrite earlier ones, so their order is the priority: b = 12 ends as
    // "QM60CONT", and a & 2 turns that into "TEMP".
    if (b & 8)
        G_RcvMark[n] = QStringLiteral("Delete");
    if (b & 4)
        G_RcvMark[n] = QStringLiteral("QM60CONT");
    if (a & 2)
        G_RcvMark[n] = QStringLiteral("TEMP");
    if (G_MeterModel == QLatin1String("QM-5731") && value == 0xFF01)
        G_RcvMark[n] = QStringLiteral("MealTime");
    ++m_intIdxCount;
    // Shows the number of the reading asked for next, one more than are stored; S_Finish puts the
    // true count back.
    S_Count(QString::number(m_intIdxCount + 1));
    S_BarColor_Set(0xFF0000);
    return true;
}
