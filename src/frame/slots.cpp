/*
 * Turns clock texts into numbers of the form hhmm and sorts a reading's time into one of five
 * zones that start at the times in G_ZoneTime. The zone search behind F_TimeZone_Get and
 * F_TimeSlot_Get lets a zone run past midnight, so a reading taken after midnight can be filed
 * under the day before. The zone starts must parse as times before either is called, or the search
 * throws TypeMismatch; F_ZoneTimes_Check tests edited starts for this and for their order. The
 * rest moves the zone settings between the globals and a window's controls and fills the slot
 * table and the minute lists.
 */
#include "frame/slots.h"
#include "frame/globals.h"
#include "frame/locale_format.h"
#include "frame/units.h"
#include "records/config.h"
#include "records/zones.h"
#include "uitexts/uitexts_gen.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>

// Holds default entries until S_SlotTable_Init has run.
std::array<T_Slot, 16> G_SlotTable;

namespace {

// One day on the hhmm scale, so 01:30 on the next day is 2530. Such values are only compared,
// never subtracted, because hhmm numbers are not evenly spaced.
constexpr int kWrap = 2400;

bool asciiSpace(char16_t c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool asciiDigit(char16_t c) { return c >= '0' && c <= '9'; }

// The time pattern below for a text of ASCII characters only, without the expression engine: the
// zone search runs it six times for every stored reading. -1: not ASCII, left to the expression.
int asciiTimeParse(const QString &text, int *hhmm)
{
    // Must accept exactly what the expression in timeParse accepts, since a result of 0 or 1 is
    // final there. For example, " 6:05:59 " gives 605, while "6:5" and "24:00" give 0.
    const qsizetype size = text.size();
    const QChar *c = text.constData();
    for (qsizetype i = 0; i < size; ++i)
        if (c[i].unicode() >= 0x80)
            return -1;
    qsizetype i = 0;
    const auto skipSpaces = [&] {
        while (i < size && asciiSpace(c[i].unicode()))
            ++i;
    };
    // `least` to `most` digits as a number; -1 when fewer are there.
    const auto number = [&](int least, int most) {
        int v = 0, n = 0;
        while (n < most && i < size && asciiDigit(c[i].unicode())) {
            v = v * 10 + (c[i++].unicode() - '0');
            ++n;
        }
        return n >= least ? v : -1;
    };
    const auto colon = [&] {
        if (i >= size || c[i] != QLatin1Char(':'))
            return false;
        ++i;
        return true;
    };
    skipSpaces();
    const int h = number(1, 2);
    if (h < 0 || !colon())
        return 0;
    const int n = number(2, 2);
    if (n < 0)
        return 0;
    // Seconds are optional, but a second colon must be followed by two digits. They are
    // range-checked and then dropped.
    int sec = 0;
    if (i < size && c[i] == QLatin1Char(':')) {
        ++i;
        sec = number(2, 2);
        if (sec < 0)
            return 0;
    }
    skipSpaces();
    if (i != size || h > 23 || n > 59 || sec > 59)
        return 0;
    // Written only on success, so a caller's value survives a text that is not a time; null asks
    // for the check alone.
    if (hhmm)
        *hhmm = h * 100 + n;
    return 1;
}

bool timeParse(const QString &text, int *hhmm)
{
    const int fast = asciiTimeParse(text, hhmm);
    if (fast >= 0)
        return fast == 1;
    static const QRegularExpression re(QStringLiteral("^\\s*(\\d{1,2}):(\\d{2})(?::(\\d{2}))?\\s*\\z"));
    const QRegularExpressionMatch m = re.match(text);
    if (!m.hasMatch())
        return false;
    const int h = m.captured(1).toInt();
    const int n = m.captured(2).toInt();
    const int s = m.captured(3).isEmpty() ? 0 : m.captured(3).toInt();
    if (h > 23 || n > 59 || s > 59)
        return false;
    if (hhmm)
        *hhmm = h * 100 + n;
    return true;
}

QDate dateParse(const QString &text)
{
    // Accepts yyyymmdd, or year, month and day parted by G_DateSep, "/" or "-". An impossible day
    // such as 20230230 passes the pattern but gives an invalid QDate, so callers must test
    // isValid().
    const QString t = text.trimmed();
    static const QRegularExpression digits(QStringLiteral("^(\\d{4})(\\d{2})(\\d{2})\\z"));
    QRegularExpressionMatch m = digits.match(t);
    if (!m.hasMatch()) {
        // Escaped because a separator such as "." would otherwise match any character. The pattern
        // is built on each call, as a static one would keep the first separator it saw.
        const QString sep = QRegularExpression::escape(G_DateSep.isEmpty() ? QStringLiteral("/") : G_DateSep);
        const QRegularExpression ymd(QStringLiteral("^(\\d{4})(?:%1|/|-)(\\d{1,2})(?:%1|/|-)(\\d{1,2})\\z").arg(sep));
        m = ymd.match(t);
    }
    if (!m.hasMatch())
        return QDate();
    return QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
}

struct ZoneHit {
    short zone = 0; // 0: no pass matched
    int t = 0;
    int h = 0;
};

// The zone search shared by the zone and the slot of a reading.
ZoneHit zoneSearch(const QString &time)
{
    // Throws TypeMismatch when the reading's time or any of the five starts is not a time.
    int t = F_TimeHhmm_Get(time);
    int s[7];
    for (int i = 1; i <= 5; ++i)
        s[i] = F_TimeHhmm_Get(G_ZoneTime[i - 1]);
    // The fifth zone ends where the first begins a day later. With starts 600, 1000, 1500, 1900
    // and 2300, a reading at 0200 is raised to 2600 in the first pass and falls into zone 5, from
    // 2300 to 3000.
    s[6] = s[1] + kWrap;
    for (int i = 1; i <= 5; ++i) {
        int l = s[i];
        if (l < s[1])
            l += kWrap;
        if (t < l)
            t += kWrap; // stays raised for the following passes
        int h = s[i + 1];
        if (h < l)
            h += kWrap;
        if (t >= l && t < h)
            return {short(i), t, h};
    }
    return {};
}

// A time text as it is compared: a time as "hh:nn" (a box may show "6:00"), anything else as it
// stands.
QString zoneText(const QString &text)
{
    // The padding lets times be compared as text: "6:00" would sort after "10:00", but "06:00"
    // sorts before it.
    int v = 0;
    if (!timeParse(text, &v))
        return text;
    return QStringLiteral("%1:%2").arg(v / 100, 2, 10, QLatin1Char('0')).arg(v % 100, 2, 10, QLatin1Char('0'));
}

void minutes_Fill(QComboBox *combo, std::initializer_list<int> values)
{
    // A list that already has entries is left alone, so a repeated call adds no duplicates and
    // keeps the selection.
    if (!combo || combo->count() > 0)
        return;
    for (int v : values)
        combo->addItem(QStringLiteral("%1 ").arg(v, 3) + L_C_COMMON_ETC_MINUTE_1);
}

} // namespace

int F_TimeHhmm_Get(const QString &time)
{
    int v = 0;
    if (!timeParse(time, &v))
        throw TypeMismatch();
    return v;
}

bool F_IsTime(const QString &time) { return timeParse(time, nullptr); }

short F_TimeZone_Get(const QString &time, const QString &date, QString &storageDate)
{
    // The date is checked before the time, and storageDate is written only when a zone is found;
    // otherwise the result is 1 and the caller's text stays as it was.
    const QDate day = dateParse(date);
    if (!day.isValid())
        throw TypeMismatch();
    const ZoneHit hit = zoneSearch(time);
    if (hit.zone == 0)
        return 1;
    // A raised time lies after midnight in a zone that began the evening before. With zone 5
    // starting at 23:00, 02:00 (2600) is filed under the previous day but 23:30 (2330) under its
    // own.
    const QDate filed = (hit.t >= kWrap && hit.h >= kWrap) ? day.addDays(-1) : day;
    storageDate = F_Date_Format(filed, QStringLiteral("yyyy/mm/dd"));
    return hit.zone;
}

short F_TimeSlot_Get(const QString &time, const QString &meal)
{
    const ZoneHit hit = zoneSearch(time);
    switch (hit.zone) {
    case 0:
        return 1;
    case 4:
        return 7;
    case 5:
        return 8;
    default:
        // The first three zones have two slots each, the odd one for an empty meal text and the
        // even one otherwise: zone 2 gives 3 or 4. Zones 4 and 5 have one slot each, 7 and 8.
        return meal.isEmpty() ? short(2 * hit.zone - 1) : short(2 * hit.zone);
    }
}

void S_SlotTable_Init()
{
    // The order must follow the slot numbers of F_TimeSlot_Get, because the position in this list
    // becomes the Code. The table holds the eight entries twice, so index 8 has Code 1 again.
    const QString labels[8] = {L_C_COMMON_TZ_NAME_4, L_C_COMMON_TZ_NAME_7, L_C_COMMON_TZ_NAME_5,
                               L_C_COMMON_TZ_NAME_8, L_C_COMMON_TZ_NAME_6, L_C_COMMON_TZ_NAME_9,
                               L_F_SMBG_DATA_DISP_D_COL1_07_1, L_F_SMBG_DATA_DISP_D_COL1_08_1};
    for (int i = 0; i < 16; ++i) {
        G_SlotTable[i].Code = i % 8 + 1;
        G_SlotTable[i].Label = labels[i % 8];
    }
}

// Returns the index (0 to 4) of the start to correct, or -1 when the times are in order. A
// conflict with an after-time is also reported as the index of a start, never of the after-time
// itself.
int F_ZoneTimes_Check(const std::array<QString, 5> &starts, const std::array<QString, 3> &afterStarts,
                      bool afterInUse)
{
    static const QRegularExpression digit(QStringLiteral("\\d"));
    std::array<QString, 5> tz1;
    for (int i = 0; i < 5; ++i)
        tz1[i] = zoneText(starts[i]);
    // The starts may pass midnight once on their way round the day, so one step down is allowed
    // and a second is an error.
    bool wrapAllowed = true;
    for (int i = 0; i < 5; ++i) {
        bool bad = !starts[i].contains(digit) || !F_IsTime(starts[i]);
        if (!bad) {
            const QString &cur = tz1[i];
            if (i < 4) {
                const QString &next = tz1[i + 1];
                if (cur == next) {
                    bad = true;
                } else if (cur > next) {
                    if (wrapAllowed)
                        wrapAllowed = false;
                    else
                        bad = true;
                }
            } else {
                // The last start is checked against the first to close the circle. After 06:00,
                // 10:00, 15:00, 22:00 and 01:00 the step down is used up, so the last must stay
                // below 06:00; without an earlier step down it may be later, such as 23:00.
                bad = cur == tz1[0] || (!wrapAllowed && cur > tz1[0]);
            }
        }
        if (bad)
            return i;
    }
    if (!afterInUse)
        return -1;
    for (int j = 0; j < 3; ++j) {
        // An after-time must be later than its own start and, for the first two, earlier than the
        // next one. An empty text sorts before any time and so reports its own start.
        const QString after = zoneText(afterStarts[j]);
        if (after <= tz1[j])
            return j;
        if (j < 2 && after >= tz1[j + 1])
            return j + 1;
        if (j == 2 && tz1[3] >= tz1[4] && after >= tz1[3])
            return 3;
    }
    return -1;
}

bool F_TimeZone_Check(const T_TimeZoneControls &w)
{
    std::array<QString, 5> starts;
    std::array<QString, 3> afters;
    for (int i = 0; i < 5; ++i)
        starts[i] = w.ImTime_TZ1[i]->text();
    for (int j = 0; j < 3; ++j)
        afters[j] = w.ImTime_TZ2[j]->text();
    const int bad = F_ZoneTimes_Check(starts, afters, G_TZ_TYPE == QLatin1String("1"));
    if (bad < 0)
        return true;
    // The index always refers to the start boxes, so the focus goes there even when an after-time
    // caused the conflict.
    w.ImTime_TZ1[bad]->setFocus();
    return false;
}

void S_TimeZone_Disp(const T_TimeZoneControls &w)
{
    for (int i = 0; i < 5; ++i)
        w.ImTime_TZ1[i]->setText(G_ZoneTime[i]);
    for (int j = 0; j < 3; ++j)
        w.ImTime_TZ2[j]->setText(G_ZoneAfterTime[j]);
    const bool after = G_TZ_TYPE == QLatin1String("1");
    // A click, not only a state change, so that the window's own handler switches its rows.
    if (w.Chk_TZType->isChecked() != after) {
        // click() does nothing on a disabled box, so its state is then set directly.
        if (w.Chk_TZType->isEnabled())
            w.Chk_TZType->click();
        else
            w.Chk_TZType->setChecked(after);
    }
    // Set here as well, because no click happens when the box already has the right state.
    for (int j = 0; j < 3; ++j) {
        w.Lbl_TzName2[j]->setVisible(after);
        w.ImTime_TZ2[j]->setVisible(after);
        w.Lbl_Nami2[j]->setVisible(after);
    }
    const QString names[3] = {after ? L_C_COMMON_Bef_Bfast_2 : L_C_COMMON_TZ_NAME_1,
                              after ? L_C_COMMON_Bef_Lunch_2 : L_C_COMMON_TZ_NAME_2,
                              after ? L_C_COMMON_Bef_Dinner_2 : L_C_COMMON_TZ_NAME_3};
    for (int j = 0; j < 3; ++j)
        w.Lbl_TzName1[j]->setText(names[j]);
}

void S_MinuteCombo15_Fill(QComboBox *combo) { minutes_Fill(combo, {0, 5, 10, 15}); }

void S_MinuteCombo180_Fill(QComboBox *combo) { minutes_Fill(combo, {30, 60, 90, 120, 150, 180}); }
