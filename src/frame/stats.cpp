#include "frame/stats.h"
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
    const long sum = as16(values[m - 1]) + as16(values[m]);
    as16(sum);
    return F_Round_Format(sum / 2.0, 1);
}

QString F_GridStdDev_Get(QTableWidget *grid, long firstCol, long lastCol)
{
    const int first = grid->property("FixedRows").toInt() + grid->property("FrozenRows").toInt();
    double s1 = 0, s2 = 0;
    long count = 0;
    for (int r = first; r < grid->rowCount(); ++r) {
        for (long c = firstCol; c <= lastCol; ++c) {
            const QTableWidgetItem *item = grid->item(r, int(c));
            if (!item || !F_IsNumeric(item->text()))
                continue;
            const double v = F_Num_Get(item->text());
            s1 += v;
            s2 += v * v;
            ++count;
        }
    }
    if (count < 2)
        return QStringLiteral("0");
    const double var = std::max(0.0, (count * s2 - s1 * s1) / (double(count) * (count - 1)));
    return F_Round_Format(std::sqrt(var), F_Num_Get(G_UNIT_FLG) != 0 ? 1 : 2);
}
