#pragma once
// The time-series graph: the values of an analysis period in time order, with legend, date axis,
// glucose axis, limit lines, the joining line, the trend line, the average and one marker per value.
// Kind "SMBG" draws the day table's values (G_GluRows), kind "HINKAI" the single meter readings
// (G_HinkaiData); each point's canvas position is written back into its record for hit tests.
#include <QString>
#include <QVector>
#include "graphs/graphcommon.h"

class T_DrawCanvas;
struct T_PlotFrame;

// The columns of a period of `days` days (first and last included): one per day up to 39 days,
// else 31 columns of whole days each.
void S_JikeiColumns_Get(long days, double &columns, double &daysPerColumn);

void S_JikeiGraph_Draw(const QString &kind, T_DrawCanvas &canvas, double columns, double daysPerColumn,
                       const QString &startDay, double divisions, double step, const QString &axisBase);

// The steps of a drawing, on the state the entry set.
void S_JikeiLegend_Draw(T_DrawCanvas &canvas);
void S_JikeiDateAxis_Draw(T_DrawCanvas &canvas);
void S_JikeiGluAxis_Draw(T_DrawCanvas &canvas);
void S_JikeiSmbgPlot_Draw(T_DrawCanvas &canvas);
void S_JikeiHinkaiPlot_Draw(T_DrawCanvas &canvas);

// The trend line of the last drawing, as drawn (after clipping); false when none was drawn.
using T_JikeiTrend = T_TrendLine;
T_JikeiTrend F_JikeiTrend_Get();
// The y of the average line of the last drawing (0 when none was drawn).
double F_JikeiAverageY_Get();

// One-day columns: each day's middle half white between grey quarters over the plot's height. With
// a comma or blank as decimal separator the plot's bottom and top come back as whole numbers.
void S_DayShading_Draw(T_DrawCanvas &canvas, T_PlotFrame &f, int columns);
// The values joined in list order, magenta, width 10; the pen width goes back to 1.
void S_JoinLines_Draw(T_DrawCanvas &canvas, const QVector<double> &xs, const QVector<double> &ys);
