/*
 * Draws single meter readings over one 24-hour axis. The entry function stores the scale and the
 * plot frame in file variables, which the axis and plot steps then read, so these steps rely on it
 * having run for the same canvas. The plot step first computes each reading's position and stores
 * it in the global record, then draws joins, the selected day, the mean and the marks from those
 * stored positions.
 */
#include "graphs/jikanhinkai.h"
#include "frame/canvas.h"
#include "frame/globals.h"
#include "frame/marks.h"
#include "frame/units.h"
#include "graphs/graphcommon.h"
#include "graphs/graphstate.h"
#include "records/carriers.h"
#include "uitexts/uitexts_gen.h"

namespace {

double m_divisions = 1, m_step = 100;
const int kColumns = 4;
const int kColumnSpan = 600; // six hours of hhnn
T_PlotFrame m_f;

// Canvas units per displayed glucose unit, signed so that adding k() times a value to B moves
// towards T; the full range of step times divisions lands exactly on T.
double k() { return (m_f.T - m_f.B) / (m_step * m_divisions); }
double yOf(double stored) { return m_f.B + k() * F_GluDisplay_Get(stored); }
QString hhnn(int v) { return QStringLiteral("%1:%2").arg(v / 100, 2, 10, QLatin1Char('0')).arg(v % 100, 2, 10, QLatin1Char('0')); }

} // namespace

void S_HinkaiJikanGraph_Draw(T_DrawCanvas &canvas, double divisions, double step)
{
    T_GraphWaitCursor hourglass;
    m_divisions = divisions;
    m_step = step;
    S_GraphCanvas_Reset(canvas);
    m_f = T_PlotFrame::of(canvas.ScaleWidth, canvas.ScaleHeight);
    S_HinkaiJikanLegend_Draw(canvas);
    S_HinkaiJikanTimeAxis_Draw(canvas);
    S_HinkaiJikanGluAxis_Draw(canvas);
    S_HinkaiJikanPlot_Draw(canvas);
}

void S_HinkaiJikanLegend_Draw(T_DrawCanvas &canvas)
{
    const T_LegendScope legend(canvas);
    canvas.TextSize = 160;
    S_GluCaption_Draw(canvas);
    const bool pl = G_Language == QLatin1String("Polish");
    const double x0 = 6500, y0 = 110;
    double x, y;
    // Each text ends before its sample, however long the language's word is.
    x = x0 + 450, y = y0 + 60;
    S_LegendText_Put(canvas, pl ? x0 - 700 : x0, y0, L_C_COMMON_BEFORE_FOOD_1, x - 58);
    S_Mark_Circle(canvas, x, y, 58, GraphBeforeMeal);
    x = x0 + 450, y = y0 + 60 + 210;
    S_LegendText_Put(canvas, pl ? x0 - 700 : x0, y0 + 200, L_C_COMMON_AFTER_FOOD_1, x - 45);
    S_Mark_Square(canvas, x, y, 45, GraphAfterMeal);
    S_LegendText_Put(canvas, pl ? x0 + 500 : x0 + 800, y0 + 200, L_F_OTHER_DATA_Chk_AVERAGE_LINE_1, pl ? x0 + 1800 : x0 + 1600);
    S_ThickLine_Draw(canvas, pl ? x0 + 1800 : x0 + 1600, y0 + 270, x0 + 2000, y0 + 270, GraphAverage);
}

void S_HinkaiJikanTimeAxis_Draw(T_DrawCanvas &canvas)
{
    canvas.TextSize = 160;
    const double w = (m_f.R - m_f.L) / kColumns;
    for (int c = 0; c <= kColumns; ++c) {
        const double x = m_f.L + c * w;
        S_Pen_Set(canvas, CanvasPenDot, 0);
        canvas.DrawLine(x, m_f.B, x, m_f.T);
        S_Pen_Set(canvas, CanvasPenSolid, 0);
        canvas.DrawLine(x, m_f.B - 35, x, m_f.B + 35);
        S_GraphText_Put(canvas, x - 180, m_f.B + 100, hhnn(c * kColumnSpan), 0);
    }
    canvas.DrawLine(m_f.L, m_f.B, m_f.R, m_f.B);
}

void S_HinkaiJikanGluAxis_Draw(T_DrawCanvas &canvas)
{
    canvas.TextSize = 160;
    S_GluAxis_Draw(canvas, m_f, m_divisions, m_step, 0);
}

void S_HinkaiJikanPlot_Draw(T_DrawCanvas &canvas)
{
    S_LimitLines_Draw(canvas, m_f, k(), m_step * m_divisions);
    if (G_HinkaiDataCount < 1)
        return;
    const double f = (m_f.R - m_f.L) / (kColumnSpan * kColumns);
    for (long i = 1; i <= G_HinkaiDataCount; ++i) {
        T_HinkaiData &r = G_HinkaiData[i];
        // The time is used as a plain number out of 2400, not as minutes. 18:00 is 1800 and lies
        // at three quarters of the width, but 12:59 and 13:00 are 41 units apart, as no time falls
        // between 1260 and 1299. Text that is not a number gives 0, the left edge.
        r.DayTimeX = m_f.L + f * r.MeasTime.toInt();
        r.DayTimeY = yOf(r.Glucose);
    }
    auto sameDay = [](const T_HinkaiData &a, const T_HinkaiData &b) {
        // Two readings without a date compare as equal, so the empty test keeps them from being
        // joined.
        return !b.MeasDay.isEmpty() && a.MeasDay == b.MeasDay;
    };
    S_Pen_Set(canvas, CanvasPenSolid, GraphJoin);
    if (F_JikanLine_On()) {
        // Only neighbours in the array are compared, so a day's readings must lie together and in
        // time order for its line to run from left to right.
        for (long i = 2; i <= G_HinkaiDataCount; ++i) {
            const T_HinkaiData &a = G_HinkaiData[i - 1], &b = G_HinkaiData[i];
            if (sameDay(a, b))
                canvas.DrawLine(a.DayTimeX, a.DayTimeY, b.DayTimeX, b.DayTimeY);
        }
    }
    // The selected day is drawn even when the joining lines are switched off. The width goes back
    // to 1 afterwards so that later strokes do not inherit the thick pen.
    if (!G_HinkaiSelDay.isEmpty()) {
        S_Pen_Set(canvas, CanvasPenSolid, GraphSelected, 24);
        for (long i = 2; i <= G_HinkaiDataCount; ++i) {
            const T_HinkaiData &a = G_HinkaiData[i - 1], &b = G_HinkaiData[i];
            if (sameDay(a, b) && b.MeasDay == G_HinkaiSelDay)
                canvas.DrawLine(a.DayTimeX, a.DayTimeY, b.DayTimeX, b.DayTimeY);
        }
        canvas.PenWidth = 1;
    }
    const double m = F_GluDisplay_Get(F_Num_Get(G_GluSummary[9].Mean));
    F_MeanLine_Draw(canvas, m_f, k(), m);
    // The marks follow the lines so that they stay visible on top of them.
    for (long i = 1; i <= G_HinkaiDataCount; ++i) {
        const T_HinkaiData &r = G_HinkaiData[i];
        S_ReadingMark_Draw(canvas, r.DayTimeX, r.DayTimeY, r.Meal, 43);
    }
    S_MeanValue_Put(canvas, m_f, k(), m);
}
