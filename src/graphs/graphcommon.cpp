/*
 * These are the shared drawing steps that put glucose values, axes, limits, means and trends on a
 * canvas whose y grows downwards. Values are first converted to the display unit, then placed at y
 * = B + k * v with a negative k, so the axis, the limit lines and the mean must all use the same
 * frame and factor. Pen and text size are state of the canvas that one call leaves to the next, so
 * helpers that change the text size put it back. Mean values are written last, since their
 * placement looks for room among the shapes already recorded.
 */
#include "graphs/graphcommon.h"

#include <algorithm>
#include "frame/canvas.h"
#include "frame/marks.h"
#include "frame/units.h"
#include "records/config.h"
#include "settings/master.h"
#include "uitexts/uitexts_gen.h"

#include <QCursor>
#include <QGuiApplication>
#include <cmath>

bool F_UnitMgdl()
{
    bool ok = false;
    const double v = F_Num_Get(G_UNIT_FLG, &ok);
    // Only a setting that reads as the number 0 selects mmol/L; text that is no number falls back
    // to mg/dL.
    return !ok || v != 0;
}

// In mmol/L a stored 56 becomes 5.6; limits and values must both pass through here before they are
// compared or plotted.
double F_GluDisplay_Get(double stored) { return F_UnitMgdl() ? stored : stored / 10; }

QString F_UnitName_Get() { return F_UnitMgdl() ? QStringLiteral("mg/dL") : QStringLiteral("mmol/L"); }

bool F_JikanLine_On()
{
    bool ok = false;
    const double v = F_Num_Get(G_JIKAN_GRAPH_LINE, &ok);
    // Unlike the unit setting, text that is no number means off here.
    return ok && v == 1;
}

QString F_RightAlign(const QString &text, int width) { return text.rightJustified(width, QLatin1Char(' ')); }

long F_TextOffset_Get(T_DrawCanvas &canvas, const QString &text)
{
    return long(std::nearbyint(canvas.TextWidth(text)));
}

void S_Pen_Set(T_DrawCanvas &canvas, int style, unsigned colour, double width)
{
    canvas.PenStyle = style;
    canvas.PenColor = colour;
    canvas.PenWidth = width;
}

void S_GraphCanvas_Reset(T_DrawCanvas &canvas)
{
    canvas.Clear();
    canvas.ScaleHeight = canvas.Height;
    canvas.ScaleWidth = canvas.Width;
    canvas.ScaleTop = 0;
    canvas.ScaleLeft = 0;
    S_Pen_Set(canvas, CanvasPenSolid, 0);
}

namespace {
// The unit's left edge, shared by the drawing and by F_GluCaptionRight_Get so that the computed
// end matches the text.
const double kUnitX = 120;
}

void S_GluCaption_Draw(T_DrawCanvas &canvas)
{
    S_GraphText_Put(canvas, 40, 110, L_C_COMMON_Glucose_1, 0);
    S_GraphText_Put(canvas, kUnitX, 280, F_UnitName_Get(), 0);
}

double F_GluCaptionRight_Get(const T_DrawCanvas &canvas) { return kUnitX + canvas.TextWidth(F_UnitName_Get()); }

void S_GluAxis_Draw(T_DrawCanvas &canvas, const T_PlotFrame &f, double divisions, double step, double base)
{
    // The loops need a whole count, while the spacing below divides by the unrounded value.
    const int n = int(std::nearbyint(divisions));
    S_Pen_Set(canvas, CanvasPenSolid, 0);
    canvas.DrawLine(f.L, f.B, f.L, f.T);
    S_Pen_Set(canvas, CanvasPenDot, GraphGrid);
    for (int j = 1; j <= n; ++j) {
        // f.T is smaller than f.B, so each step goes upwards: with B = 1700, T = 300 and three
        // divisions the lines lie at about 1233, 767 and 300.
        const double y = f.B + (f.T - f.B) / divisions * j;
        canvas.DrawLine(f.L, y, f.R, y);
    }
    S_Pen_Set(canvas, CanvasPenSolid, 0);
    // This loop starts at 0, unlike the grid's, because the base line needs a tick and a label
    // too. With base 0 and step 100 the labels are 0, 100, 200 and 300.
    for (int j = 0; j <= n; ++j) {
        const double y = f.B + (f.T - f.B) / divisions * j;
        const QString label = F_RightAlign(F_NumText_Get(base + j * step), 4);
        canvas.DrawLine(f.L - 30, y, f.L + 35, y);
        S_GraphText_Put(canvas, f.L - 100, y - 70, label, F_TextOffset_Get(canvas, label));
    }
}

void S_LimitLines_Draw(T_DrawCanvas &canvas, const T_PlotFrame &f, double k, double axisTop)
{
    // k and axisTop are in the display unit, so the stored limits are converted first.
    const double h0 = F_GluDisplay_Get(G_GluHighLimit[0]), h1 = F_GluDisplay_Get(G_GluHighLimit[1]);
    const double l0 = F_GluDisplay_Get(G_GluLowLimit[0]), l1 = F_GluDisplay_Get(G_GluLowLimit[1]);
    auto line = [&](double v, int style, unsigned colour) {
        S_Pen_Set(canvas, style, colour);
        canvas.DrawLine(f.L, f.B + k * v, f.R, f.B + k * v);
    };
    // A high limit above the axis top would be drawn over the area above the plot, so it is left
    // out. The line style tells the limit pairs apart, the colour high from low.
    if (axisTop >= h0)
        line(h0, CanvasPenDashDotDot, GraphHighLimit);
    if (axisTop >= h1)
        line(h1, CanvasPenDashDot, GraphHighLimit);
    line(l0, CanvasPenDashDotDot, GraphLowLimit);
    line(l1, CanvasPenDashDot, GraphLowLimit);
}

void S_ThickLine_Draw(T_DrawCanvas &canvas, double x1, double y1, double x2, double y2, unsigned colour)
{
    S_Pen_Set(canvas, CanvasPenSolid, colour, 24);
    canvas.DrawLine(x1, y1, x2, y2);
    // Only the width is put back; the colour and style stay, which is why F_MeanLine_Draw sets a
    // black pen afterwards.
    canvas.PenWidth = 1;
}

double F_MeanLine_Draw(T_DrawCanvas &canvas, const T_PlotFrame &f, double k, double m)
{
    const double y = f.B + k * m;
    S_ThickLine_Draw(canvas, f.L, y, f.R, y, GraphAverage);
    S_Pen_Set(canvas, CanvasPenSolid, 0);
    return y;
}

void S_MeanValue_Put(T_DrawCanvas &canvas, const T_PlotFrame &f, double k, double m)
{
    S_Pen_Set(canvas, CanvasPenSolid, 0);
    S_MeanLabel_Put(canvas, f, f.B + k * m, F_UnitMgdl() ? F_Round_Format(m, 1) : F_Round_Format(m, 2));
}

void S_MeanLabel_Put(T_DrawCanvas &canvas, const T_PlotFrame &f, double y, const QString &label)
{
    canvas.MarkPlot(f.L, f.T, f.R, f.B);
    // Beside the plot, moved towards it as far as the canvas's edge asks, but a screen pixel
    // (15 twips) clear of it; a number too wide for that room (a narrow graph, a wide font) is
    // written smaller, down to seven tenths of its size.
    const double size = canvas.TextSize;
    // The room runs from 15 right of the plot to 20 before the canvas edge, the same margin
    // F_TextInside_X keeps.
    const double room = canvas.ScaleLeft + canvas.ScaleWidth - 20 - (f.R + 15);
    // A text 400 wide with room for 300 is scaled by 0.75. One 500 wide would need 0.6, stops at
    // 0.7 and so usually fails the test below.
    if (canvas.TextWidth(label) > room)
        canvas.TextSize = std::max(0.7 * size, size * room / canvas.TextWidth(label));
    const double beside = F_TextInside_X(canvas, f.R + 40, label);
    if (beside >= f.R + 15) {
        // The flag is raised only around this one text, so that no other drawing is recorded as a
        // mean's value.
        canvas.Mean = true;
        S_GraphText_Put(canvas, beside, y - 80, label, 0);
        canvas.Mean = false;
        canvas.TextSize = size;
        return;
    }
    // Still too wide: inside the plot's right end over its line, or under it, rather than across
    // the plot's edge; further along the line where a value stands there.
    canvas.TextSize = size;
    // The first free place wins, so the order of the list is the preference: closest to the line
    // first, then from the right end leftwards by one text width, and above the line before below
    // it. The search covers a third of the plot's height, or all of it when far. Places whose ink
    // would leave the plot's height are dropped.
    F_MeanText_Put(canvas, label, {}, [&](double width, const QRectF &ink, bool far) {
        QVector<QPointF> out;
        for (double d = 0; d <= (f.B - f.T) / (far ? 1 : 3); d += 30)
            for (double x = f.R - 40 - width; x >= f.L + 40; x -= width)
                for (double top : {y - 30 - d - ink.bottom(), y + 30 + d - ink.top()})
                    if (top + ink.top() >= f.T && top + ink.bottom() <= f.B)
                        out << QPointF(x, top);
        // When no place fits the height, one just below the line at the right end is still
        // offered, so the list is not empty.
        if (out.isEmpty())
            out << QPointF(f.R - 40 - width, y + 30 - ink.top());
        return out;
    });
}

QRectF F_MeanText_Put(T_DrawCanvas &canvas, const QString &text, const QVector<QRectF> &apart,
                      const std::function<QVector<QPointF>(double width, const QRectF &ink, bool far)> &places)
{
    const double size = canvas.TextSize;
    auto keepsApart = [&](const QRectF &box) {
        for (const QRectF &o : apart)
            if (o.adjusted(-16, -16, 16, 16).intersects(box))
                return false;
        return true;
    };
    // Where the text shows at the canvas's size, put at p: its ink, and its advance across.
    auto shown = [&](const QPointF &p) {
        const QRectF ink = canvas.TextInk(text).translated(p);
        return ink.united(QRectF(p.x(), ink.top(), canvas.TextWidth(text), ink.height()));
    };
    auto put = [&](const QPointF &p) {
        // The box has to be measured before the text size is restored, because shown() uses the
        // canvas's current size.
        const QRectF box = shown(p);
        canvas.Mean = true;
        S_GraphText_Put(canvas, p.x(), p.y(), text, 0);
        canvas.Mean = false;
        canvas.TextSize = size;
        return box;
    };
    // Near its line the text may cross a thin line joining values rather than stand far away,
    // where it reads as another mean's.
    struct Try {
        double scale;
        bool far, thinLines;
    };
    // The first six tries stay near the line and shrink the text before giving up the distance
    // from thin lines; only the last two go far.
    const Try tries[] = {{1.0, false, true},  {0.85, false, true},  {0.7, false, true}, {1.0, false, false},
                         {0.85, false, false}, {0.7, false, false}, {0.7, true, true},   {0.7, true, false}};
    for (const auto &[scale, far, thinLines] : tries) {
        canvas.TextSize = size * scale;
        // The places are asked for again at each size, since a smaller text has another width and
        // ink and may fit elsewhere.
        for (const QPointF &p : places(canvas.TextWidth(text), canvas.TextInk(text), far)) {
            const QRectF box = shown(p);
            // Most of a screen pixel (15 twips) from the points, markers and lines: the design's
            // place right of a column's markers keeps that much.
            if (keepsApart(box) && canvas.Recording().F_ShapeUnder_Get(box, 10, thinLines) < 0)
                return put(p);
        }
    }
    // Nothing was free, so shapes already drawn are now ignored and only the boxes of `apart`
    // count. If these also block every place, the first one is used, or the origin when there is
    // none.
    canvas.TextSize = size;
    const QVector<QPointF> near = places(canvas.TextWidth(text), canvas.TextInk(text), false);
    for (const QPointF &p : near)
        if (keepsApart(shown(p)))
            return put(p);
    return put(near.isEmpty() ? QPointF() : near.first());
}

T_TrendLine F_TrendLine_Draw(T_DrawCanvas &canvas, const T_PlotFrame &f, double k, double top,
                             const QVector<double> &xs, const QVector<double> &us)
{
    const double n = xs.size();
    // The default result has drawn = false, which tells the caller that no line exists.
    if (n < 2 || us.size() != xs.size() || k == 0)
        return {};
    double P = 0, Q = 0, PP = 0, PQ = 0;
    for (int i = 0; i < xs.size(); ++i) {
        P += xs[i];
        Q += us[i];
        PP += xs[i] * xs[i];
        PQ += xs[i] * us[i];
    }
    // The denominator of the least-squares formulas, zero when all points share one x. The points
    // (0, 1) and (2, 5) give D = 4, slope 2 and intercept 1.
    const double D = n * PP - P * P;
    if (D == 0 || !std::isfinite(D))
        return {};
    const double a = (n * PQ - Q * P) / D;
    const double b = (Q * PP - PQ * P) / D;
    double x1 = f.L, y1 = (a * f.L + b) * k + f.B;
    double x2 = f.R, y2 = (a * f.R + b) * k + f.B;
    const bool outside = y1 > f.B || y2 > f.B || y1 < f.T || y2 < f.T;
    // A level line outside the axis has no crossing to end at: it is left out.
    if (a == 0 && outside)
        return {};
    // A y beyond f.B means a value below 0, so that end moves along the line to where the value is
    // 0, at x = -b / a. With slope 2 and intercept -100 this is x = 50. The tests against f.T do
    // the same with the value `top`. Both ends are tested against both edges because the line may
    // rise or fall.
    if (y1 > f.B) {
        y1 = f.B;
        x1 = -b / a;
    }
    if (y2 > f.B) {
        y2 = f.B;
        x2 = -b / a;
    }
    if (y1 < f.T) {
        y1 = f.T;
        x1 = (top - b) / a;
    }
    if (y2 < f.T) {
        y2 = f.T;
        x2 = (top - b) / a;
    }
    // A slope very close to 0 can push a crossing to infinity, and such a line is not drawn.
    if (!std::isfinite(x1) || !std::isfinite(x2) || !std::isfinite(y1) || !std::isfinite(y2))
        return {};
    S_ThickLine_Draw(canvas, x1, y1, x2, y2, GraphTrend);
    // The end points are the clipped ones, while slope and intercept describe the whole fitted
    // line.
    return {true, x1, y1, x2, y2, a, b};
}

double F_TextInside_X(const T_DrawCanvas &canvas, double x, const QString &text)
{
    const double right = canvas.ScaleLeft + canvas.ScaleWidth - 20; // a little room for the last glyph
    // The text only ever moves left; where it fits, x is returned unchanged.
    return std::min(x, right - canvas.TextWidth(text));
}

void S_ColumnLabels_Put(T_DrawCanvas &canvas, const T_PlotFrame &f, const QStringList &labels, double width,
                        double shift, double row1, double row2)
{
    double widest = 0;
    for (const QString &l : labels)
        widest = std::max(widest, canvas.TextWidth(l));
    // A screen pixel (15 twips) and a little more between two labels of one row.
    const double gap = 40;
    int step = 1;
    // Labels alternate between two rows, so neighbours in one row are 2 * step columns apart. With
    // columns of 200 and a widest label of 500, 540 exceeds 400 but not 800, so every second
    // column is labelled.
    while (step < 3 && widest + gap > 2 * step * width)
        ++step;
    for (int i = 0; i < labels.size(); i += step) {
        const double x = f.L + i * width;
        // Dividing by step counts the labels written rather than the columns, so the rows still
        // alternate when columns are skipped.
        S_GraphText_Put(canvas, F_TextInside_X(canvas, x - shift, labels[i]), f.B + ((i / step) % 2 == 0 ? row1 : row2),
                        labels[i], 0);
    }
}

double F_TextAbove_Y(T_DrawCanvas &canvas, double top, const QString &text, double belowSize, double belowTop,
                     const QString &below)
{
    const double size = canvas.TextSize;
    // Each text must be measured at its own size, so the lower one's size is set only for its ink
    // and taken back before the upper text is measured.
    canvas.TextSize = belowSize;
    const double belowInk = belowTop + canvas.TextInk(below).top();
    canvas.TextSize = size;
    // A screen pixel (15 twips) between the two inks.
    return std::min(top, belowInk - 15 - canvas.TextInk(text).bottom());
}

void S_LegendText_Put(T_DrawCanvas &canvas, double x, double y, const QString &text, double sampleLeft)
{
    constexpr double kLegendRoom = 60; // about a blank at the legends' sizes
    // The ink may reach a little past the advance (a glyph from a fallback font). Room stays
    // between the text and its sample, which would otherwise read as the text's last letter.
    const double width = std::max(canvas.TextWidth(text), canvas.TextInk(text).right());
    // With a sample at 1000 and a text 300 wide, the text starts at 640 or further left.
    S_GraphText_Put(canvas, std::min(x, sampleLeft - kLegendRoom - width), y, text, 0);
}

void S_ReadingMark_Draw(T_DrawCanvas &canvas, double x, double y, const QString &meal, short circleSize)
{
    // Any text other than blanks counts as after a meal, whatever it says.
    if (meal.trimmed().isEmpty())
        S_Mark_Circle(canvas, x, y, circleSize, GraphBeforeMeal);
    else
        S_Mark_Square(canvas, x, y, 35, GraphAfterMeal);
}

void S_SlotMark_Draw(T_DrawCanvas &canvas, double x, double y, short zone, const QString &meal, short triangle,
                     short circle, short square)
{
    // Slot 8 is tested first, so its meal text has no influence. Otherwise only the exact
    // before-meal text gives a circle; an empty one gives a square, the reverse of
    // S_ReadingMark_Draw.
    if (zone == 8)
        S_Mark_Triangle(canvas, x, y, triangle, GraphLateNight);
    else if (meal == L_C_COMMON_BEFORE_FOOD_1)
        S_Mark_Circle(canvas, x, y, circle, GraphBeforeMeal);
    else
        S_Mark_Square(canvas, x, y, square, GraphAfterMeal);
}

bool F_PointNear(double px, double py, double x, double y, double r)
{
    const float fx = float(x), fy = float(y), mx = float(px), my = float(py), fr = float(r);
    // The area is a square, not a circle: with r = 40 a pointer 40 away in both directions still
    // hits, though it is about 57 from the point.
    return fx - fr <= mx && mx <= fx + fr && fy - fr <= my && my <= fy + fr;
}

T_GraphWaitCursor::T_GraphWaitCursor()
{
    // The cast fails without an application object or with one that has no GUI, and then the
    // cursor is left alone.
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
        on = true;
    }
}

T_GraphWaitCursor::~T_GraphWaitCursor()
{
    // Override cursors are stacked, so exactly one is removed for the one set; without the flag, a
    // cursor set elsewhere could be taken off.
    if (on)
        QGuiApplication::restoreOverrideCursor();
}
