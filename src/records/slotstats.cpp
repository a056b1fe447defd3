/*
 * Reduces a list of glucose values to extremes, mean, median and SD, and sorts the values of each
 * slot into low, normal and high. The two functions work independently: the counting reads the
 * rows and Count, not the computed statistics. Results go into the caller's structures.
 */
#include "records/slotstats.h"
#include "frame/locale_format.h"
#include "frame/stats.h"
#include "frame/units.h"
#include "records/config.h"

#include <cmath>

void S_Stats_Calc(T_GluStatistics &stats)
{
    if (stats.Count == 0) {
        stats.Max = 0;
        stats.Min = 0;
        const QString zero = QStringLiteral("0") + G_DecimalSep + QStringLiteral("0");
        stats.Mean = stats.Median = stats.SD = zero;
        return;
    }
    QVector<long> work;
    work.reserve(stats.RowCount);
    short lo = 999, hi = 0;
    long s1 = 0;
    double s2 = 0;
    for (long i = 0; i < stats.RowCount && i < stats.Rows.size(); ++i) {
        const T_GluRow &row = stats.Rows[i];
        if (row.TimeZone == 9)
            continue;
        const short v = row.Glucose;
        work.append(v);
        lo = std::min(lo, v);
        hi = std::max(hi, v);
        s1 += v;
        s2 += double(v) * v;
    }
    const long n = work.size();
    // Count was not 0 but no row outside slot 9 turned up; "-1" and Min 999 distinguish this from
    // the zeros above.
    if (n == 0) {
        stats.Max = 0;
        stats.Min = 999;
        stats.Mean = stats.Median = stats.SD = QStringLiteral("-1");
        return;
    }
    stats.Max = hi;
    stats.Min = lo;
    // The variance below divides by n - 1, which would be 0 here.
    if (n == 1) {
        stats.Mean = stats.Median = QString::number(work[0]);
        stats.SD = QStringLiteral("0");
        return;
    }
    stats.Median = F_Median_Get(work, n - 1);
    stats.Mean = F_Round_Format(double(s1) / n, 1);
    // Sample variance from the running sums: 100, 110, 120 give (3 * 36500 - 330 * 330) / 6 = 100,
    // so SD 10. The floor at 0 keeps a negative value from sqrt.
    const double var = std::max(0.0, (n * s2 - double(s1) * s1) / (double(n) * (n - 1)));
    stats.SD = F_Round_Format(std::sqrt(var), 1);
}

void S_SlotHiLo_Count(const T_GluStatistics &stats, T_GluHiLo &hilo)
{
    for (T_GluHiLoSlot &s : hilo.Slots)
        s.Low = s.Normal = s.High = 0;
    hilo.MaxTotal = 0;
    for (long i = 0; i < stats.Count && i < stats.Rows.size(); ++i) {
        const T_GluRow &row = stats.Rows[i];
        const int t = row.TimeZone;
        if (row.Glucose == -1 || t < 1 || t > 8)
            continue; // slot 9 and unknown slots have no bar
        // Slots 7 and 8 use the second limit pair.
        const int pair = t >= 7 ? 1 : 0;
        T_GluHiLoSlot &s = hilo.Slots[t - 1];
        // A value equal to a limit falls outside normal: with 70 and 180, 70 is low, 180 high.
        if (row.Glucose >= G_GluHighLimit[pair])
            ++s.High;
        else if (row.Glucose > G_GluLowLimit[pair])
            ++s.Normal;
        else
            ++s.Low;
    }
    // The largest single slot's total, not the sum over slots.
    for (const T_GluHiLoSlot &s : hilo.Slots)
        hilo.MaxTotal = std::max(hilo.MaxTotal, s.Low + s.Normal + s.High);
}
