/*
 * Draws a series of dated values, either a weight graph or an item's graph, onto a canvas.
 * F_SeriesLayout_Get first turns the period and limits into axis steps and plot edges; the titles,
 * both axes, the joining line, the trend and mean lines and the marks are then drawn from that one
 * layout. Drawing also writes each point's canvas position back into the list, and
 * F_SeriesTip_Find searches those positions, so it needs a list that has been drawn.
 */
#include "otherdata/seriesgraph.h"
#include "frame/canvas.h"
#include "frame/globals.h"
#include "frame/locale_format.h"
#include "frame/marks.h"
#include "frame/units.h"
#include "graphs/jikei.h"
#include "platform/clock.h"
#include "uitexts/uitexts_gen.h"

#include <cmath>

namespace {

constexpr unsigned kMarkBlue = 0xFF0000;

double textSize(const T_SeriesGraph &g) { return g.Weight ? 180 : 165; }

void titlesDraw(T_DrawCanvas &canvas, const T_SeriesGraph &g)
{
    const T_LegendScope legend(canvas);
    if (g.Weight) {
        S_GraphText_Put(canvas, 100, 110, L_F_SMBG_GRAPH_WEIGHT_LBL_WEIGHT_1, 0);
        // The unit's symbol is "kg"; the Japanese layout was drawn with "Kg".
        S_GraphText_Put(canvas, 270, 310, G_Language == QLatin1String("Japanese") ? QStringLiteral("Kg") : QStringLiteral("kg"), 0);
        // Each text ends before its sample, however long the language's word is.
        S_LegendText_Put(canvas, 10500, 110, L_F_OTHER_DATA_Chk_TREND_LINE_1, 11300);
        S_ThickLine_Draw(canvas, 11300, 175, 11800, 175, GraphTrend);
        return;
    }
    S_GraphText_Put(canvas, 200, 110, g.Name, 0);
    S_GraphText_Put(canvas, 280, 280, g.Unit, 0);
    const double x = G_Language == QLatin1String("Polish") ? 6500 : 7300;
    if (g.TrdLine) {
        S_LegendText_Put(canvas, x, 110, L_F_OTHER_DATA_Chk_TREND_LINE_1, 8100);
        S_ThickLine_Draw(canvas, 8100, 175, 8500, 175, GraphTrend);
    }
    if (g.AveLine) {
        S_LegendText_Put(canvas, x, 320, L_F_OTHER_DATA_Chk_AVERAGE_LINE_1, 8100);
        S_ThickLine_Draw(canvas, 8100, 385, 8500, 385, GraphAverage);
    }
}

void dateAxisDraw(T_DrawCanvas &canvas, const T_SeriesLayout &l, bool weight)
{
    const double w = (l.Right - l.Left) / l.XCount;
    const double shift = l.XDays == 1 ? (weight ? 150 : 50) : 210;
    const double row1 = weight ? 150 : 100, row2 = weight ? 380 : 330;
    QStringList labels;
    for (int i = 0; i <= l.XCount; ++i) {
        const double x = l.Left + i * w;
        // Month and day in the desktop's order, as the table beside the graph writes its dates.
        labels << F_Date_Format(l.XStart.addDays(qint64(i * l.XDays)), L_S_DATE_FORMAT_GRAPH_01);
        S_Pen_Set(canvas, CanvasPenDot, GraphGrid);
        canvas.DrawLine(x, l.Bottom, x, l.Top);
        S_Pen_Set(canvas, CanvasPenSolid, 0);
        canvas.DrawLine(x, l.Bottom - 30, x, l.Bottom + 35);
    }
    S_ColumnLabels_Put(canvas, T_PlotFrame{l.Left, l.Right, l.Bottom, l.Top}, labels, w, shift, row1, row2);
    canvas.DrawLine(l.Left, l.Bottom, l.Right, l.Bottom);
}

void valueAxisDraw(T_DrawCanvas &canvas, const T_SeriesLayout &l)
{
    S_Pen_Set(canvas, CanvasPenSolid, 0);
    canvas.DrawLine(l.Left, l.Bottom, l.Left, l.Top);
    // Negative, because y grows downward: with Top 900, Bottom 5100 and 6 steps it is -700, and
    // adding it moves up, the first line lying at 4400.
    const double h = (l.Top - l.Bottom) / l.YCount;
    S_Pen_Set(canvas, CanvasPenDot, GraphGrid);
    for (int i = 1; i <= l.YCount; ++i)
        canvas.DrawLine(l.Left, l.Bottom + i * h, l.Right, l.Bottom + i * h);
    S_Pen_Set(canvas, CanvasPenSolid, 0);
    for (int i = 0; i <= l.YCount; ++i) {
        const double y = l.Bottom + i * h;
        const QString label = F_NumText_Get(l.YMin + i * l.YStep);
        canvas.DrawLine(l.Left - 30, y, l.Left + 35, y);
        S_GraphText_Put(canvas, l.Left - 100, y - 70, label, F_TextOffset_Get(canvas, label));
    }
}

} // namespace

T_SeriesLayout F_SeriesLayout_Get(const T_DrawCanvas &canvas, const T_SeriesGraph &g, const QVector<T_SeriesPoint> &points)
{
    T_SeriesLayout l;
    long days;
    if (g.Weight) {
        l.XStart = g.First;
        // Both end days count: the 1st to the 31st gives 31, not 30.
        days = g.First.daysTo(g.Last) + 1;
    } else if (!points.isEmpty()) {
        // Relies on the points being in day order, as only the first and the last are looked at.
        l.XStart = points.first().MeasDate;
        days = points.first().MeasDate.daysTo(points.last().MeasDate) + 1;
    } else {
        // Without points the axis still needs a period, and takes 31 days starting today.
        l.XStart = F_Today();
        days = 31;
    }
    // A period that ends before it starts (or a point list out of order) still gets one column:
    // the axis needs at least one day.
    if (days < 1 || !l.XStart.isValid())
        days = 1;
    double columns = 1, perColumn = 1;
    S_JikeiColumns_Get(days, columns, perColumn);
    l.XCount = int(columns);
    l.XDays = perColumn;
    if (g.Weight) {
        // The weight axis is fixed at 0 to 150 in steps of 10; YMin and YMax of the series are not
        // used for it.
        l.YMin = 0;
        l.YStep = 10;
        l.YCount = 15;
    } else {
        l.YMin = g.YMin;
        l.YCount = 6;
        // A step with a fraction goes up to the next whole number, so the axis reaches at least
        // YMax: 0 to 100 gives 16.67, then 17, and a top of 102, while 0 to 120 keeps 20.
        double step = (g.YMax - g.YMin) / 6;
        if (step != std::floor(step))
            step = std::floor(step) + 1;
        // Limits stored out of order (the settings check demands max > min) still give an axis.
        l.YStep = step >= 1 ? step : 1;
    }
    const double w = canvas.ScaleWidth, h = canvas.ScaleHeight;
    l.Left = w * (g.Weight ? 0.075 : 0.1);
    l.Right = w * 0.95;
    l.Top = h * (g.Weight ? 0.1 : 0.15);
    l.Bottom = h * 0.85;
    return l;
}

// Returns the layout with the trend and mean results, for use after the drawing.
T_SeriesDrawn F_SeriesGraph_Draw(T_DrawCanvas &canvas, const T_SeriesGraph &g, QVector<T_SeriesPoint> &points)
{
    T_SeriesDrawn out;
    S_GraphCanvas_Reset(canvas);
    canvas.TextSize = textSize(g);
    const T_SeriesLayout l = F_SeriesLayout_Get(canvas, g, points);
    out.Layout = l;
    titlesDraw(canvas, g);
    // Set again so that the axis labels have the graph's own size, whatever the titles used.
    canvas.TextSize = textSize(g);
    dateAxisDraw(canvas, l, g.Weight);
    valueAxisDraw(canvas, l);
    // An empty series ends here with its titles and axes drawn; the mean below divides by the
    // number of points.
    if (points.isEmpty())
        return out;

    // Canvas units per unit of value, negative like the step of the value axis. With Top 900,
    // Bottom 5100 and a span of 102 it is about -41.2, so 50 above YMin lies near 3041.
    const double k = (l.Top - l.Bottom) / (l.YCount * l.YStep);
    const double perDay = (l.Right - l.Left) / (l.XCount * l.XDays);
    QVector<double> xs, us;
    xs.reserve(points.size());
    us.reserve(points.size());
    double sum = 0;
    for (T_SeriesPoint &p : points) {
        p.X = l.XStart.daysTo(p.MeasDate) * perDay + l.Left;
        // Nothing is clamped: a value below YMin or above the axis top gets a position outside the
        // plot frame.
        p.Y = (p.Value - l.YMin) * k + l.Bottom;
        xs << p.X;
        // The trend line takes its values as heights above YMin, not as the values themselves.
        us << p.Value - l.YMin;
        sum += p.Value;
    }
    S_Pen_Set(canvas, CanvasPenSolid, GraphJoin, 10);
    for (int i = 1; i < points.size(); ++i)
        canvas.DrawLine(points[i - 1].X, points[i - 1].Y, points[i].X, points[i].Y);
    canvas.PenWidth = 1;
    if (g.Weight || g.TrdLine)
        out.Trend = F_TrendLine_Draw(canvas, T_PlotFrame{l.Left, l.Right, l.Bottom, l.Top}, k, l.YCount * l.YStep, xs, us);
    // The weight graph never has a mean line, even with AveLine set, whereas its trend line is
    // drawn regardless of TrdLine.
    if (!g.Weight && g.AveLine) {
        out.Mean = true;
        out.MeanValue = sum / points.size();
        out.MeanY = (out.MeanValue - l.YMin) * k + l.Bottom;
        S_ThickLine_Draw(canvas, l.Left, out.MeanY, l.Right, out.MeanY, GraphAverage);
        S_Pen_Set(canvas, CanvasPenSolid, 0);
        S_GraphText_Put(canvas, l.Right + 40, out.MeanY - 80, F_Round_Format(out.MeanValue, 1), 0);
    }
    // Drawn last so that the marks lie on top of the lines. Each is centred 10 units below its
    // point; the shift is made on copies, so the positions kept for the tip search stay unshifted.
    for (const T_SeriesPoint &p : points) {
        double x = p.X, y = p.Y + 10;
        S_Mark_Circle(canvas, x, y, 40, kMarkBlue);
    }
    return out;
}

// Gives the first point, in list order, whose square of 40 units to each side holds the position,
// edges included, or -1 when there is none. Of overlapping points the earlier one wins.
int F_SeriesTip_Find(const QVector<T_SeriesPoint> &points, double x, double y)
{
    const float mx = float(x), my = float(y);
    for (int i = 0; i < points.size(); ++i) {
        const float px = float(points[i].X), py = float(points[i].Y);
        if (px - 40 <= mx && mx <= px + 40 && py - 40 <= my && my <= py + 40)
            return i;
    }
    return -1;
}
