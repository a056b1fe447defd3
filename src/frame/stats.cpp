/*
 * Sorts whole numbers, takes their median and works out the spread of a block of grid cells.
 * F_Median_Get reorders the caller's own vector through S_ShellSort_Exec, and in both n is the
 * last index, not the count. F_GridStdDev_Get works apart from them, on numbers read from the
 * grid.
 */
#include "frame/stats.h"
#include "frame/grid.h"
#include "frame/units.h"
#include "records/dbquery.h"
#include "settings/master.h"

#include <QTableWidget>
#include <cmath>

void S_ShellSort_Exec(QVector<long> &values, long n)
{
    long h = 0;
    while (h <= n)
        h = 3 * h + 1;
    do {
        // With n = 5 the gap starts at 13 and the passes use 4, 1 and 0; the last one puts each
        // value back unchanged.
        h = std::lround(h / 3.0);
        for (long i = h; i <= n; ++i) {
            const long v = values[i];
            long j = i;
            while (j >= h && h > 0 && values[j - h] > v) {
                values[j] = values[j - h];
                j -= h;
            }
            values[j] = v;
        }
    } while (h != 0);
}

QString F_Median_Get(QVector<long> &values, long n)
{
    if (n < 0 || values.size() <= n)
        throw TypeMismatch();
    if (n == 0)
        return F_Round_Format(QVariant::fromValue<qlonglong>(values[0]), 1);
    S_ShellSort_Exec(values, n);
    const long c = n + 1;
    const long m = c / 2;
    if (c % 2 == 1)
        return F_Round_Format(QVariant::fromValue<qlonglong>(values[m]), 1);
    // The two middle values are added as 16-bit integers.
    auto as16 = [](long v) {
        if (v < -32768 || v > 32767)
            throw ValueOverflow();
        return v;
    };
    // For n = 3, m is 2, so elements 1 and 2 count. Their sum must fit too: 20000 and 20000 throw.
    const long sum = as16(values[m - 1]) + as16(values[m]);
    as16(sum);
    return F_Round_Format(sum / 2.0, 1);
}

QString F_GridStdDev_Get(QTableWidget *grid, long firstCol, long lastCol)
{
    const int first = grid->property("FixedRows").toInt() + grid->property("FrozenRows").toInt();
    const QVector<double> values = F_GridNumbers_Get(grid, first, int(firstCol), grid->rowCount() - 1, int(lastCol));
    if (values.size() < 2)
        return QStringLiteral("0");
    return F_Round_Format(F_SampleStdDev_Get(values), F_Num_Get(G_UNIT_FLG) != 0 ? 1 : 2);
}
