/*
 * Holds the storage behind the shared carriers; the lists and period texts start empty and the
 * counts at zero.
 */
#include "records/carriers.h"

QVector<T_GluRow> G_GluRows;
long G_GluRowCount = 0;
QVector<T_GluDay> G_GluDays;
long G_GluDayCount = 0;
std::array<T_GluSummary, 10> G_GluSummary{};
QVector<T_GluRow> G_JikanPoints;
long G_JikanPointCount = 0;
QVector<T_HinkaiData> G_HinkaiData;
long G_HinkaiDataCount = 0;
QString G_HinkaiPeriodStart;
QString G_HinkaiPeriodEnd;
QString G_SmbgPeriodStart;
QString G_SmbgPeriodEnd;
