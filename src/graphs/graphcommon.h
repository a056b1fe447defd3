#pragma once
// What the glucose graphs share: the plot frame inside the canvas, the display unit, the glucose
// axis with its grid, the patient's limit lines and the caption with the unit.
#include <QDate>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>

class T_DrawCanvas;

// Graph colours, &HBBGGRR.
enum : unsigned {
    GraphBeforeMeal = 0xFF0000,
    GraphAfterMeal = 0x1FF00,
    GraphLateNight = 0xFF,
    GraphHighLimit = 0x6000FF,
    GraphLowLimit = 0xFF6000,
    GraphAverage = 0xFF0000,
    GraphTrend = 0x20C800,
    GraphJoin = 0xFF00FF,
    GraphSelected = 0x1080FF,
    GraphGrid = 0x888888,
};

// The plot inside a canvas of scale width w and height h: 0 lies on the bottom edge, the axis top
// value on the top edge.
struct T_PlotFrame {
    double L = 0, R = 0, B = 0, T = 0;
    static T_PlotFrame of(double w, double h) { return {w / 20 * 2, w - w / 20, h / 20 * 17, h / 20 * 3}; }
};

// mg/dL (values as stored) or mmol/L (stored as tenths): G_UNIT_FLG read as a number.
bool F_UnitMgdl();
// A stored value in the display unit.
double F_GluDisplay_Get(double stored);
// "mg/dL" or "mmol/L".
QString F_UnitName_Get();
// Whether G_JIKAN_GRAPH_LINE reads as the number 1.
bool F_JikanLine_On();
// A number right-aligned in `width` characters.
QString F_RightAlign(const QString &text, int width);
// The whole number a text width is rounded to for right alignment.
long F_TextOffset_Get(T_DrawCanvas &canvas, const QString &text);

// Empties the canvas and sets its scale to the control's size; solid thin black pen.
void S_GraphCanvas_Reset(T_DrawCanvas &canvas);
// Caption "血糖値" and the unit under it, at the current text size.
void S_GluCaption_Draw(T_DrawCanvas &canvas);
// Where the caption's unit ends, at the current text size.
double F_GluCaptionRight_Get(const T_DrawCanvas &canvas);
// The y axis, a dotted grid line per division and the labels base + j * step at the current text
// size, each ending 100 left of the axis.
void S_GluAxis_Draw(T_DrawCanvas &canvas, const T_PlotFrame &f, double divisions, double step, double base);
// High limits (only within the axis) and low limits (always) of both limit pairs, at y = B + k * v.
void S_LimitLines_Draw(T_DrawCanvas &canvas, const T_PlotFrame &f, double k, double axisTop);
// A pen of the given style and colour, width 1.
void S_Pen_Set(T_DrawCanvas &canvas, int style, unsigned colour, double width = 1);
// A horizontal sample or average line of width 24 from x1 to x2; the pen width goes back to 1.
void S_ThickLine_Draw(T_DrawCanvas &canvas, double x1, double y1, double x2, double y2, unsigned colour);

// The mean m (display unit) as a thick line across the plot; returns the line's y. Its value goes on
// with S_MeanValue_Put once the values are drawn, so that it lies over none of them.
double F_MeanLine_Draw(T_DrawCanvas &canvas, const T_PlotFrame &f, double k, double m);
// The value of the mean line of m right of the plot (S_MeanLabel_Put), one decimal in mg/dL and two
// in mmol/L.
void S_MeanValue_Put(T_DrawCanvas &canvas, const T_PlotFrame &f, double k, double m);
// The text of a mean line at height y: right of the plot (smaller where the room there asks), or
// inside the plot's right end where even that does not fit; never across the plot's edge.
void S_MeanLabel_Put(T_DrawCanvas &canvas, const T_PlotFrame &f, double y, const QString &label);
// Writes `text` as a mean's value at the first of its places that is free, and returns where it
// shows (its ink, as wide as its advance at least). `places` gives the top-left corners for the text
// at the canvas's current size (its width and ink), best first, each inside the room the text may
// take: near its line, or (`far`) as far as the room goes. A place is free when the text keeps 16
// from every box of `apart` and 10 from every point, marker and line drawn so far. Tried near at
// the text's size, at 0.85 and at 0.7 of it; then the same with the thin lines that join values left
// out; then far at 0.7, with and without those lines; where nothing is free, the first place near
// at full size that keeps apart from `apart`.
QRectF F_MeanText_Put(T_DrawCanvas &canvas, const QString &text, const QVector<QRectF> &apart,
                      const std::function<QVector<QPointF>(double width, const QRectF &ink, bool far)> &places);
// The left edge for `text` wanted at x, moved left as far as needed to end inside the canvas (a
// language's longer text or wider font must not run off the picture).
double F_TextInside_X(const T_DrawCanvas &canvas, double x, const QString &text);
// A legend text wanted at x that ends before its sample, which starts at sampleLeft.
// The date labels of a time series' columns (`width` apart from f.L, each `shift` left of its
// column's edge), alternating between the rows `row1` and `row2` below the axis; where a label is
// too wide for two columns only every second or third column gets one, so that none runs into the
// next, and the last ends inside the canvas.
void S_ColumnLabels_Put(T_DrawCanvas &canvas, const T_PlotFrame &f, const QStringList &labels, double width,
                        double shift, double row1, double row2);
// The top of a text put above another (`below`, already put at its top `belowTop`, in the canvas's
// current font): `top` as designed, or higher where its ink would meet the other's.
double F_TextAbove_Y(T_DrawCanvas &canvas, double top, const QString &text, double belowSize, double belowTop,
                     const QString &below);
void S_LegendText_Put(T_DrawCanvas &canvas, double x, double y, const QString &text, double sampleLeft);

// A least-squares trend line over plotted points, as drawn (after clipping to the plot's band).
struct T_TrendLine {
    bool drawn = false;
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    double slope = 0, intercept = 0;
};
// Fits u = slope * x + intercept over the points (x: canvas positions, u: values above the axis
// base) and draws it thick green from the plot's left to its right edge, each end cut where the
// line leaves the band between the axis (u = 0) and the axis top `top` (k: canvas units per value
// unit, negative). Nothing is drawn for fewer than two points, for points all at one x, or for a
// level line outside the band, which has no crossing to end at.
T_TrendLine F_TrendLine_Draw(T_DrawCanvas &canvas, const T_PlotFrame &f, double k, double top,
                             const QVector<double> &xs, const QVector<double> &us);

// A meter reading's marker: a circle of `circleSize` before a meal (no after-meal mark), a square
// of size 35 after one.
void S_ReadingMark_Draw(T_DrawCanvas &canvas, double x, double y, const QString &meal, short circleSize);

// A day-table value's marker by its slot: a triangle for late night (slot 8), a circle before a
// meal, a square after one, of the given sizes.
void S_SlotMark_Draw(T_DrawCanvas &canvas, double x, double y, short zone, const QString &meal, short triangle,
                     short circle, short square);

// Whether the pointer (px, py) lies within r of the point (x, y) in both directions, compared in
// single precision, edges included: the hit test of the values under the mouse.
bool F_PointNear(double px, double py, double x, double y, double r);

// The hourglass for the time of a drawing (only where there is a screen).
struct T_GraphWaitCursor {
    bool on = false;
    T_GraphWaitCursor();
    ~T_GraphWaitCursor();
};
