#pragma once
// The value time-series graph of the other-data items and of the weight: a date axis, a value
// axis, the points joined in date order, the least-squares trend line within the plot's band,
// for an item optionally the mean line with its value, a title block and the legend. One design,
// two settings (T_SeriesGraph::Weight); the windows keep the points and the canvases.
#include "graphs/graphcommon.h"

#include <QDate>
#include <QString>
#include <QVector>

class T_DrawCanvas;

// A point of the series: its day and value, and where the drawing put it.
struct T_SeriesPoint {
    QDate MeasDate;
    double Value = 0;
    double X = 0, Y = 0;
};

// The layout of a drawing, in the canvas's units.
struct T_SeriesLayout {
    double Left = 0, Right = 0, Bottom = 0, Top = 0;
    QDate XStart;      // first day of the date axis
    int XCount = 1;    // date columns
    double XDays = 1;  // days per column
    double YMin = 0;   // value at the date axis
    double YStep = 1;  // value per division
    int YCount = 6;    // divisions
};

// What a drawing shows.
struct T_SeriesGraph {
    bool Weight = false;   // the weight graph, else an other-data item
    QString Name, Unit;    // an item's title block
    double YMin = 0, YMax = 0; // an item's axis range
    bool AveLine = false, TrdLine = false; // an item's switches; the weight always has its trend
    QDate First, Last;     // the weight's period; an item's axis follows its points
};

// What the drawing drew, for the tooltip and for checking.
struct T_SeriesDrawn {
    T_SeriesLayout Layout;
    T_TrendLine Trend;
    bool Mean = false;
    double MeanValue = 0, MeanY = 0;
};

// Clears the canvas, sets its scale to its size and draws the graph; writes X and Y into the
// points (which are in date order).
T_SeriesDrawn F_SeriesGraph_Draw(T_DrawCanvas &canvas, const T_SeriesGraph &graph, QVector<T_SeriesPoint> &points);

// The layout alone: the date range (an item's first to last point, today and 31 days without
// points; the weight's period, at least one day), the columns, the value axis and the plot area.
T_SeriesLayout F_SeriesLayout_Get(const T_DrawCanvas &canvas, const T_SeriesGraph &graph,
                                  const QVector<T_SeriesPoint> &points);

// The first point (date order) within 40 units of (x, y), compared in single precision; -1 when none.
int F_SeriesTip_Find(const QVector<T_SeriesPoint> &points, double x, double y);
