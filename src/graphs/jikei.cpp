/*
 * Draws a series of glucose values against time on a canvas, either the day table's rows or single
 * meter readings. S_JikeiGraph_Draw puts its arguments into one shared state, clears the results
 * of the previous drawing and then runs the legend, date axis, glucose axis and plot steps, which
 * take everything but the canvas from that state. The plot steps turn dates and values into canvas
 * positions, write these back into the records and paint lines first and markers last. The trend
 * and average line results stay in the state for the two getters until the next drawing.
 */
#include "graphs/jikei.h"
#include "frame/canvas.h"
#include "frame/globals.h"
#include "frame/locale_format.h"
#include "frame/marks.h"
#include "frame/units.h"
#include "graphs/graphcommon.h"
#include "records/carriers.h"
#include "uitexts/uitexts_gen.h"

#include <QDate>
#include <QStringList>
#include <algorithm>
#include <QVector>
#include <cmath>

namespace {

// There is a single instance for both kinds of graph, so each drawing replaces what the getters
// report about the one before. The step functions must not run before S_JikeiGraph_Draw has filled
// it.
struct JikeiState {
    double textSize = 145;
    double columns = 1, daysPerColumn = 1;
    QString startDay;
    double divisions = 1, step = 100;
    QString axisBase;
    bool smbg = true;
    T_PlotFrame f;
    T_JikeiTrend trend;
    double averageY = 0;

    // Canvas units per display unit of glucose, used as y = value * k + f.B. With step 100 and 3
    // divisions, value 0 falls on f.B and value 300 on f.T.
    double k() const { return (f.T - f.B) / (step * divisions); }
    // Width of one calendar day, not of one column: 31 columns of 2 days split the plot width into
    // 62 parts.
    double dayWidth() const { return (f.R - f.L) / (daysPerColumn * columns); }
    QDate start() const { return QDate::fromString(startDay, QStringLiteral("yyyyMMdd")); }
} s;

bool polish() { return G_Language == QLatin1String("Polish"); }

// Takes the display values, not the y positions, because the scale k and the axis top go along
// with them.
void trendDraw(T_DrawCanvas &canvas, const QVector<double> &xs, const QVector<double> &vs)
{
    s.trend = F_TrendLine_Draw(canvas, s.f, s.k(), s.step * s.divisions, xs, vs);
}

void averageDraw(T_DrawCanvas &canvas, double m) { s.averageY = F_MeanLine_Draw(canvas, s.f, s.k(), m); }

// The points of a plot in drawing order: canvas position and display value.
struct Series {
    // The three lists run in parallel: element i of each belongs to the same point, so points go
    // in only through add.
    QVector<double> xs, ys, vs;
    explicit Series(long n)
    {
        xs.reserve(n);
        ys.reserve(n);
        vs.reserve(n);
    }
    void add(double x, double y, double v)
    {
        xs << x;
        ys << y;
        vs << v;
    }
};

} // namespace

void S_JikeiColumns_Get(long days, double &columns, double &daysPerColumn)
{
    // The integer division rounds up to whole days per column: 40 and 62 days both give 2, 63 days
    // give 93 / 31 = 3. The last columns may therefore reach past the end of the period.
    if (days <= 39) {
        columns = double(days);
        daysPerColumn = 1;
    } else {
        columns = 31;
        daysPerColumn = double((days + 30) / 31);
    }
}

void S_DayShading_Draw(T_DrawCanvas &canvas, T_PlotFrame &f, int columns)
{
    // Column i is one day: a lies at 6 hours and b at 18 hours, so the two polygons cover 0 to 6
    // and 18 to 24 hours.
    const double c = (f.R - f.L) / columns;
    for (int i = 0; i < columns; ++i) {
        double x = f.L + i * c, a = x + c * 6 / 24, b = x + c * 18 / 24, e = f.L + (i + 1) * c;
        // The corners go to the canvas as text, hence the rounding where the number format needs
        // it. f is the caller's frame, so its new bottom and top also hold for whatever is drawn
        // later.
        if (F_MarkRounding_Needed()) {
            for (double *v : {&x, &a, &b, &e, &f.B, &f.T})
                *v = std::nearbyint(*v);
        }
        S_Pen_Set(canvas, CanvasPenSolid, 0xE8E8E8);
        canvas.BrushStyle = 0;
        canvas.BrushColor = 0xE8E8E8;
        canvas.DrawPolygon(F_PointList_Text(QPolygonF{{x, f.T}, {x, f.B}, {a, f.B}, {a, f.T}}));
        canvas.DrawPolygon(F_PointList_Text(QPolygonF{{b, f.T}, {b, f.B}, {e, f.B}, {e, f.T}}));
    }
}

void S_JoinLines_Draw(T_DrawCanvas &canvas, const QVector<double> &xs, const QVector<double> &ys)
{
    S_Pen_Set(canvas, CanvasPenSolid, GraphJoin, 10);
    // Starting at the second point makes an empty or one-point list draw no line.
    for (int i = 1; i < xs.size(); ++i)
        canvas.DrawLine(xs[i - 1], ys[i - 1], xs[i], ys[i]);
    canvas.PenWidth = 1;
}

T_JikeiTrend F_JikeiTrend_Get() { return s.trend; }
double F_JikeiAverageY_Get() { return s.averageY; }

void S_JikeiGraph_Draw(const QString &kind, T_DrawCanvas &canvas, double columns, double daysPerColumn,
                       const QString &startDay, double divisions, double step, const QString &axisBase)
{
    T_GraphWaitCursor hourglass;
    s.columns = columns;
    s.daysPerColumn = daysPerColumn;
    s.startDay = startDay;
    s.divisions = divisions;
    s.step = step;
    s.axisBase = axisBase;
    s.smbg = kind == QLatin1String("SMBG");
    s.textSize = G_Language == QLatin1String("Japanese") ? 145 : 180;
    // Cleared before the plot step, which returns early without values; otherwise the getters
    // would still report the previous drawing's lines.
    s.trend = T_JikeiTrend();
    s.averageY = 0;
    S_GraphCanvas_Reset(canvas);
    s.f = T_PlotFrame::of(canvas.ScaleWidth, canvas.ScaleHeight);
    S_JikeiLegend_Draw(canvas);
    // Must come before the glucose axis and the plot: the day shading may round s.f.B and s.f.T,
    // and the later steps have to use the same edges. It also puts the grey areas beneath the
    // lines.
    S_JikeiDateAxis_Draw(canvas);
    S_JikeiGluAxis_Draw(canvas);
    if (s.smbg)
        S_JikeiSmbgPlot_Draw(canvas);
    else
        S_JikeiHinkaiPlot_Draw(canvas);
}

void S_JikeiLegend_Draw(T_DrawCanvas &canvas)
{
    const T_LegendScope legend(canvas);
    canvas.TextSize = s.textSize;
    // The day table's legend has a third marker, the triangle, so the circle and square entries
    // move 700 to the left to make room.
    const double shift = s.smbg ? 700 : 0;
    const bool pl = polish();
    S_GluCaption_Draw(canvas);
    double x, y;
    // Each text ends before its sample, however long the language's word is.
    x = 6945 - shift, y = 190;
    S_LegendText_Put(canvas, (pl ? 5800 : 6500) - shift, 110, L_C_COMMON_BEFORE_FOOD_1, x - 55);
    S_Mark_Circle(canvas, x, y, 55, GraphBeforeMeal);
    x = 6950 - shift, y = 389;
    S_LegendText_Put(canvas, (pl ? 5800 : 6500) - shift, 310, L_C_COMMON_AFTER_FOOD_1, x - 45);
    S_Mark_Square(canvas, x, y, 45, GraphAfterMeal);
    if (s.smbg) {
        x = 6950, y = 165;
        S_LegendText_Put(canvas, pl ? 6350 : 6500, 110, L_F_SMBG_DATA_DISP_D_COL1_08_1, x - 50);
        S_Mark_Triangle(canvas, x, y, 50, GraphLateNight);
    }
    S_LegendText_Put(canvas, pl ? 7150 : 7300, 110, L_F_OTHER_DATA_Chk_TREND_LINE_1, pl ? 8300 : 8100);
    S_ThickLine_Draw(canvas, pl ? 8300 : 8100, 175, 8500, 175, GraphTrend);
    S_LegendText_Put(canvas, pl ? 7000 : 7300, 310, L_F_OTHER_DATA_Chk_AVERAGE_LINE_1, pl ? 8300 : 8100);
    S_ThickLine_Draw(canvas, pl ? 8300 : 8100, 385, 8500, 385, GraphAverage);
}

void S_JikeiDateAxis_Draw(T_DrawCanvas &canvas)
{
    canvas.TextSize = s.textSize;
    T_PlotFrame &f = s.f;
    const double c = (f.R - f.L) / s.columns;
    const int columns = int(std::nearbyint(s.columns));
    // The quarters are parts of a single day, so they make sense only when a column is exactly one
    // day.
    if (s.daysPerColumn == 1)
        S_DayShading_Draw(canvas, f, columns);
    const double shift = s.daysPerColumn == 1 ? 80 : 240;
    const QDate start = s.start();
    QStringList labels;
    for (int i = 0; i < columns; ++i) {
        // Each label is the first day of its column: with 2 days per column, the third column (i =
        // 2) shows the start day plus 4.
        labels << F_Date_Format(start.addDays(qint64(i * s.daysPerColumn)), L_S_DATE_FORMAT_GRAPH_01);
        const double x = f.L + i * c;
        S_Pen_Set(canvas, CanvasPenDot, GraphGrid);
        canvas.DrawLine(x, f.B, x, f.T);
        S_Pen_Set(canvas, CanvasPenSolid, 0);
        canvas.DrawLine(x, f.B - 30, x, f.B + 35);
    }
    S_ColumnLabels_Put(canvas, f, labels, c, shift, 100, 340);
    S_Pen_Set(canvas, CanvasPenDot, GraphGrid);
    // The loop draws only left column edges, so the right edge of the plot follows here.
    canvas.DrawLine(f.R, f.B, f.R, f.T);
    S_Pen_Set(canvas, CanvasPenSolid, 0);
    canvas.DrawLine(f.R, f.B - 35, f.R, f.B + 35);
    canvas.DrawLine(f.L, f.B, f.R, f.B);
}

void S_JikeiGluAxis_Draw(T_DrawCanvas &canvas)
{
    canvas.TextSize = s.textSize;
    S_GluAxis_Draw(canvas, s.f, s.divisions, s.step, F_Num_Get(s.axisBase));
}

void S_JikeiSmbgPlot_Draw(T_DrawCanvas &canvas)
{
    if (G_GluRowCount < 1)
        return;
    const double k = s.k(), d = s.dayWidth(), top = s.step * s.divisions;
    S_LimitLines_Draw(canvas, s.f, k, top);
    const QDate start = s.start();
    Series pts(G_GluRowCount);
    double sum = 0;
    for (long i = 1; i <= G_GluRowCount; ++i) {
        T_GluRow &r = G_GluRows[i];
        // The slot is an eighth of a day: a value two days after the start in slot 4 lies 2.5 day
        // widths from the left edge, and slot 8 falls on the next day's left edge.
        r.X = s.f.L + start.daysTo(r.MeasDate) * d + r.TimeZone * d / 8;
        r.Y = F_GluDisplay_Get(r.Glucose) * k + s.f.B;
        pts.add(r.X, r.Y, F_GluDisplay_Get(r.Glucose));
        // Summed in the stored unit and converted once after the division; the early return above
        // rules out a zero count.
        sum += r.Glucose;
    }
    S_JoinLines_Draw(canvas, pts.xs, pts.ys);
    trendDraw(canvas, pts.xs, pts.vs);
    averageDraw(canvas, F_GluDisplay_Get(sum / G_GluRowCount));
    // A second pass, so that the markers lie on top of the joining, trend and average lines.
    for (long i = 1; i <= G_GluRowCount; ++i) {
        const T_GluRow &r = G_GluRows[i];
        S_SlotMark_Draw(canvas, r.X, r.Y, r.TimeZone, r.MealLabel, 40, 40, 35);
    }
    S_MeanValue_Put(canvas, s.f, k, F_GluDisplay_Get(sum / G_GluRowCount));
}

void S_JikeiHinkaiPlot_Draw(T_DrawCanvas &canvas)
{
    if (G_HinkaiDataCount < 1)
        return;
    const double k = s.k(), d = s.dayWidth(), top = s.step * s.divisions;
    S_LimitLines_Draw(canvas, s.f, k, top);
    const QDate start = s.start();
    Series pts(G_HinkaiDataCount);
    for (long i = 1; i <= G_HinkaiDataCount; ++i) {
        T_HinkaiData &r = G_HinkaiData[i];
        const QDate day = r.MeasDateTime.isValid() ? r.MeasDateTime.date()
                                                   : QDate::fromString(r.MeasDay, QStringLiteral("yyyyMMdd"));
        // Minutes since midnight of the start day. The hour is the first two characters and the
        // minute the last two, so 0730 and 07:30 read alike; on the second day either gives 1440 +
        // 450 = 1890, or 1.3125 day widths. Text that is no number counts as 0.
        const double minutes = start.daysTo(day) * 1440.0 + r.MeasTime.left(2).toInt() * 60 + r.MeasTime.right(2).toInt();
        r.SeriesX = s.f.L + minutes * d / 1440;
        r.SeriesY = F_GluDisplay_Get(r.Glucose) * k + s.f.B;
        pts.add(r.SeriesX, r.SeriesY, F_GluDisplay_Get(r.Glucose));
    }
    S_JoinLines_Draw(canvas, pts.xs, pts.ys);
    trendDraw(canvas, pts.xs, pts.vs);
    // Unlike the day table's plot, the mean is not computed here but read from summary 9, which
    // must already be filled for these same readings.
    averageDraw(canvas, F_GluDisplay_Get(F_Num_Get(G_GluSummary[9].Mean)));
    for (long i = 1; i <= G_HinkaiDataCount; ++i) {
        const T_HinkaiData &r = G_HinkaiData[i];
        S_ReadingMark_Draw(canvas, r.SeriesX, r.SeriesY, r.Meal, 40);
    }
    S_MeanValue_Put(canvas, s.f, k, F_GluDisplay_Get(F_Num_Get(G_GluSummary[9].Mean)));
}
