/*
 * Prepares downloaded meter rows for display: it fills in after-meal marks, colours the readings
 * that compete for one slot of a day, orders and numbers the rows, and sums up the figures shown
 * as labels. The rows are changed in place. Judging sorts twice, first to bring rivals next to
 * each other and then back into time order. Marking walks the list once and relies on a meal-time
 * row standing before its readings; since the slot depends on the after-meal mark, marks set
 * earlier also affect the judging. The statistics grow one row at a time before the labels are
 * made from them.
 */
#include "reception/recvcheck.h"

#include "frame/language.h"
#include "frame/slots.h"
#include "frame/units.h"
#include "reception/measstore.h"
#include "records/config.h"
#include "uitexts/uitexts_gen.h"

#include <QDateTime>
#include <algorithm>
#include <stdexcept>

namespace {

bool isQm5214(const QString &model) { return model.left(7) == QLatin1String("QM-5214"); }

// Dates compare as dates; a text that forms none sorts before every date, by its text.
int dateCompare(const QString &a, const QString &b)
{
    const QDate da = F_DispDate_Get(a), db = F_DispDate_Get(b);
    if (da.isValid() != db.isValid())
        return da.isValid() ? 1 : -1;
    if (!da.isValid())
        return QString::compare(a, b);
    return da < db ? -1 : (db < da ? 1 : 0);
}

// Numbers compare as numbers, other texts as texts after them.
int numberCompare(const QString &a, const QString &b)
{
    bool oka = false, okb = false;
    const double x = F_Num_Get(a, &oka), y = F_Num_Get(b, &okb);
    if (oka && okb)
        return x < y ? -1 : (y < x ? 1 : 0);
    if (oka != okb)
        return oka ? -1 : 1;
    return QString::compare(a, b);
}

bool ordinary(const T_RecvRow &r) { return r.Mark.isEmpty() && r.Save; }

// A zone text that is no number becomes 0 and so gives slot 0; such rows of one storage date share
// a key.
short slotOf(const T_RecvRow &r) { return F_ZoneSlot_Get(short(r.Zone.trimmed().toInt()), r.AfterMeal); }

bool sameKey(const T_RecvRow &a, const T_RecvRow &b)
{
    return dateCompare(a.SaveDate, b.SaveDate) == 0 && slotOf(a) == slotOf(b);
}

// Gives an invalid date-time when either part is unusable, which callers must test. The time is
// split from its number, so 745 becomes 7 and 45.
QDateTime rowDateTime(const T_RecvRow &r)
{
    const QDate d = F_DispDate_Get(r.MeasDate);
    if (!d.isValid() || !F_IsTime(r.Time))
        return QDateTime();
    const int hhmm = F_TimeHhmm_Get(r.Time);
    return QDateTime(d, QTime(hhmm / 100, hhmm % 100));
}

// A single-precision figure as the run time writes it: seven significant digits.
double single(float v) { return QString::number(double(v), 'g', 7).toDouble(); }

} // namespace

void S_RecvRows_TimeSort(T_RecvRows &rows, const QString &meterModel)
{
    // The order within one minute has to be set first, because the stable sort by date and time
    // below keeps it for ties: of two rows at 08:15 with Order 3 and 4, the 4 comes first.
    if (!isQm5214(meterModel))
        std::stable_sort(rows.begin(), rows.end(), [](const T_RecvRow &a, const T_RecvRow &b) { return a.Order > b.Order; });
    std::stable_sort(rows.begin(), rows.end(), [](const T_RecvRow &a, const T_RecvRow &b) {
        const int c = dateCompare(a.MeasDate, b.MeasDate);
        return c != 0 ? c < 0 : QString::compare(a.Time, b.Time) < 0;
    });
}

void S_RecvGrid_Check(T_RecvRows &rows, const QString &meterModel)
{
    // 1. Judging order.
    std::stable_sort(rows.begin(), rows.end(), [](const T_RecvRow &a, const T_RecvRow &b) {
        int c = dateCompare(a.SaveDate, b.SaveDate);
        if (c == 0)
            c = numberCompare(a.MealTimeFlag, b.MealTimeFlag);
        if (c == 0)
            c = numberCompare(a.Zone, b.Zone);
        if (c == 0)
            c = QString::compare(a.BeforeMeal, b.BeforeMeal);
        if (c == 0)
            c = QString::compare(a.AfterMeal, b.AfterMeal);
        return c < 0;
    });
    // 2 and 3. Colours: marked rows by their label, runs of ordinary rows of one key in cyan.
    for (T_RecvRow &r : rows) {
        if (r.Mark.isEmpty())
            r.BackColor = kRecvWhite;
        else
            r.BackColor = r.Mark == L_C_COMMON_MEAL_TIME_1 ? kRecvMealTime : kRecvMarked;
    }
    // Each pass takes one run, from i up to but not including j. With rows 0 and 1 of one key and
    // row 2 of another, j stops at 2, both rows are coloured and the search goes on at 2. A row
    // that is not ordinary forms a run of one and keeps its colour.
    for (int i = 0; i < rows.size();) {
        int j = i + 1;
        if (ordinary(rows[i]))
            while (j < rows.size() && ordinary(rows[j]) && sameKey(rows[i], rows[j]))
                ++j;
        if (j - i >= 2)
            for (int k = i; k < j; ++k)
                rows[k].BackColor = kRecvCompeting;
        i = j;
    }
    // 4 and 5. Time order and numbers.
    S_RecvRows_TimeSort(rows, meterModel);
    for (int i = 0; i < rows.size(); ++i)
        rows[i].No = i + 1;
}

bool F_AfterMealWindow_Hit(const QDateTime &meal, const QDateTime &at)
{
    // The settings count in steps of 5 and 30 minutes: "12" and "4" give 60 to 120 minutes, so a
    // meal at 12:00 covers 13:00 to 14:00. A blank setting counts as 0.
    const int from = 5 * G_MEALTIME_AFTER_1.trimmed().toInt();
    const int to = 30 * G_MEALTIME_AFTER_2.trimmed().toInt();
    return meal.isValid() && meal <= at && meal.addSecs(60 * from) <= at && at <= meal.addSecs(60 * to);
}

bool F_AfterMealStart_Hit(const QDate &storage, short zone, const QDateTime &at)
{
    if (zone < 1 || zone > 3 || !storage.isValid())
        return false;
    const QString start = G_ZoneAfterTime[size_t(zone - 1)];
    if (!F_IsTime(start))
        return false;
    const int hhmm = F_TimeHhmm_Get(start);
    // Whole date-times are compared so that a reading after midnight still counts for the day
    // before: with a start of 19:00 on the 3rd, 00:30 on the 4th is a hit when filed under the
    // 3rd.
    return at >= QDateTime(storage, QTime(hhmm / 100, hhmm % 100));
}

void S_AfterMeal_Mark(T_RecvRows &rows)
{
    QDateTime meal; // the last meal-time row met
    for (T_RecvRow &r : rows) {
        const QDateTime at = rowDateTime(r);
        if (r.Mark == L_C_COMMON_MEAL_TIME_1) {
            // A meal-time row without a usable date or time clears the previous meal, so no window
            // applies until the next valid one.
            meal = at;
            continue;
        }
        // A row whose date or time reads as none cannot be placed; it keeps what it has.
        if (!at.isValid() || !r.Mark.isEmpty() || !r.BeforeMeal.isEmpty())
            continue;
        short zone = 0;
        try {
            QString storage;
            // The zone is worked out anew from the time, not taken from the row. The storage day
            // returned here is not used; the start test below goes by the row's SaveDate.
            zone = F_TimeZone_Get(r.Time, at.date().toString(QStringLiteral("yyyyMMdd")), storage);
        } catch (const TypeMismatch &) {
            continue;
        }
        if (r.AfterMeal.isEmpty() && F_AfterMealWindow_Hit(meal, at))
            r.AfterMeal = G_AFTERMEAL_MARK_3;
        // the reading's date and time against the zone's after-meal start on the storage date
        if (r.AfterMeal.isEmpty() && G_TZ_TYPE == QLatin1String("1")
            && F_AfterMealStart_Hit(F_DispDate_Get(r.SaveDate), zone, at))
            r.AfterMeal = G_AFTERMEAL_MARK_3;
    }
}

void S_RecvStats_Add(T_RecvStats &stats, const T_RecvRow &row)
{
    if (!row.Mark.isEmpty())
        return;
    bool ok = false;
    const float v = float(F_Num_Get(row.Glucose, &ok));
    // Leaving before anything is added keeps Sum, Count and the median list in step.
    if (!ok)
        return;
    stats.Sum += v;
    ++stats.Count;
    // The first value is taken as it is, since both extremes start at 0 and a positive reading
    // would never replace a minimum of 0.
    if (stats.Count == 1 || v > stats.Max)
        stats.Max = v;
    if (stats.Count == 1 || v < stats.Min)
        stats.Min = v;
    S_CenterValue_Add(stats.Center, row.Glucose, stats.Count);
}

void S_CenterValue_Add(QStringList &center, const QString &value, short n)
{
    // Blank entries fill the list up to position n, which must be at least 1.
    while (center.size() < n)
        center.append(QString());
    center[n - 1] = value;
}

float F_CenterValue_Get(const QStringList &center)
{
    if (center.isEmpty())
        throw std::domain_error("no values");
    QList<float> v;
    for (const QString &t : center)
        v.append(float(F_Num_Get(t)));
    if (v.size() == 1)
        return v.first();
    std::sort(v.begin(), v.end());
    const int m = int(v.size());
    // Five values give index 2, the middle one. Four values, such as 90, 110, 130 and 150, give
    // the mean of indexes 1 and 2, here 120.
    if (m % 2 == 1)
        return v[(m + 1) / 2 - 1];
    return (v[m / 2 - 1] + v[m / 2]) / 2;
}

T_RecvLabels F_RecvLabels_Get(const T_RecvStats &stats, const QString &unitFlg)
{
    T_RecvLabels l;
    const bool mmol = F_Num_Get(unitFlg) == 0;
    // Without this test an empty reception would divide by zero and the median would throw.
    if (stats.Count > 0) {
        // Going through seven digits drops the noise of widening a float: 5.6 would otherwise
        // arrive as 5.5999999 and could round differently.
        l.Ave = F_Round_Format(single(stats.Sum / stats.Count), 2);
        l.Center = F_Round_Format(single(F_CenterValue_Get(stats.Center)), 2);
    }
    l.Max = mmol ? F_Round_Format(single(stats.Max), 1) : F_NumText_Get(single(stats.Max));
    l.Min = mmol ? F_Round_Format(single(stats.Min), 1) : F_NumText_Get(single(stats.Min));
    l.Count = QString::number(stats.Count);
    return l;
}
