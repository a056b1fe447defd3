/*
 * Draws the day table's values in nine slot columns that begin at a chosen slot, so one row of
 * columns can run past midnight into the next day. A drawing first turns the days that pass the
 * value filter into rows and zeroes the column sums, then the axis gives each column its code and
 * position, and last the plot places the rows and adds them up. The order matters because each
 * step reads file state left by the one before. S_JikanValues_Plot gets its frame, rows and
 * columns as arguments and does not touch that state.
 */
#include "graphs/jikansmbg.h"
#include "frame/canvas.h"
#include "frame/globals.h"
#include "frame/language.h"
#include "frame/locale_format.h"
#include "frame/marks.h"
#include "frame/slots.h"
#include "frame/units.h"
#include "graphs/graphcommon.h"
#include "graphs/graphstate.h"
#include "records/carriers.h"
#include "uitexts/uitexts_gen.h"

#include <QRectF>
#include <algorithm>
#include <cmath>

namespace {

double m_divisions = 1, m_step = 100;
T_PlotFrame m_f;
double m_w = 0; // column width
// Columns 1 to 9 are used; index 0 stays empty.
std::array<T_JikanColumn, 10> m_typJikanColumns;

double k() { return (m_f.T - m_f.B) / (m_step * m_divisions); }
double yOf(double stored) { return m_f.B + k() * F_GluDisplay_Get(stored); }
// The widest range of the unit means that no filter is set, so missing values do not drop a day.
bool fullRange(short low, short high) { return low == 0 && high == (F_UnitMgdl() ? 600 : 400); }

} // namespace

qint64 F_JikanDayKey_Get(const QDate &d, int zone)
{
    // Date and zone become one number that sorts by day and then by zone: 5 March 2024 in zone 3
    // gives 202403053. Range tests can then use plain comparison.
    return (qint64(d.year()) * 10000 + d.month() * 100 + d.day()) * 10 + zone;
}

bool F_JikanRows_Join(const T_GluRow &a, const T_GluRow &b)
{
    // The right-hand row may be dated one day later because the columns cross midnight. The X test
    // stops a line from running back from one window's last column to the next window's first.
    // Both rows need their X before this is called.
    return a.X < b.X && (a.MeasDate == b.MeasDate || a.MeasDate.addDays(1) == b.MeasDate);
}

void S_JikanSelRange_Get(const QDate &day, short zone, int S, qint64 &first, qint64 &last)
{
    // A zone before the start slot (or the ninth column) belongs to the window begun the day before.
    if (zone < S + 1 || zone == 9) {
        // With S = 4, zone 2 on 10 May lies in the window from 9 May zone 5 to 10 May zone 4,
        // while zone 6 on 10 May starts its own, up to 11 May zone 4. With S = 0 the end key has
        // zone 0, which sorts before the next day's first zone.
        first = F_JikanDayKey_Get(day.addDays(-1), S + 1);
        last = F_JikanDayKey_Get(day, S);
    } else {
        first = F_JikanDayKey_Get(day, S + 1);
        last = F_JikanDayKey_Get(day.addDays(1), S);
    }
}

double F_JikanSlot_Add(short zone, std::array<T_JikanColumn, 10> &columns, short value)
{
    // Zone 9 goes straight to the ninth column; other zones are looked up by code in columns 1 to
    // 8 only. The call also adds the value to the column's sum and count, so each row may be
    // passed only once per drawing. A zone without a column adds nothing and returns 0.
    for (int c = zone == 9 ? 9 : 1; c <= (zone == 9 ? 9 : 8); ++c) {
        T_JikanColumn &col = columns[c];
        if (zone == 9 || col.Code == zone) {
            col.Count += 1;
            col.Sum += value;
            return col.X;
        }
    }
    return 0;
}

const std::array<T_JikanColumn, 10> &F_JikanColumns_Get() { return m_typJikanColumns; }

void S_SmbgJikanGraph_Draw(T_DrawCanvas &canvas, double divisions, double step, short low, short high)
{
    T_GraphWaitCursor hourglass;
    m_divisions = divisions;
    m_step = step;
    S_GraphCanvas_Reset(canvas);
    m_f = T_PlotFrame::of(canvas.ScaleWidth, canvas.ScaleHeight);
    long daysKept = 0;
    S_SmbgJikanPoints_Make(low, high, daysKept);
    S_SmbgJikanTitle_Draw(canvas, low, high, daysKept);
    S_SmbgJikanZoneAxis_Draw(canvas);
    S_SmbgJikanGluAxis_Draw(canvas);
    S_SmbgJikanPlot_Draw(canvas);
}

void S_SmbgJikanPoints_Make(short low, short high, long &daysKept)
{
    const bool all = fullRange(low, high);
    const int S = G_JikanStartOffset, R = G_JikanRangeIndex;
    // Index of the filter slot in the day's values, where 9 and up are the next day's slots. With
    // S = 4 and R = 1 the window covers 5 to 12, so slot 2 is read as 10. With S = 0 it is simply
    // 2.
    const int n = S <= R ? R + 1 : R + 9;
    for (T_JikanColumn &c : m_typJikanColumns) {
        c.Sum = 0;
        c.Count = 0;
    }
    G_JikanPointCount = 0;
    daysKept = 0;
    // Room for nine points a day plus the unused index 0. The array only grows, so
    // G_JikanPointCount tells how much of it is valid.
    if (G_JikanPoints.size() < 9 * G_GluDayCount + 1)
        G_JikanPoints.resize(9 * G_GluDayCount + 1);
    auto passes = [&](short v) { return all || (low <= v && v <= high); };
    auto append = [&](const T_GluDay &day, short zone, short glucose, const QString &insulin, const QString &meal) {
        T_GluRow &p = G_JikanPoints[++G_JikanPointCount];
        p = T_GluRow();
        p.MeasDay = day.MeasDay;
        p.MeasDate = day.MeasDate;
        p.Memo = day.Memo;
        p.TimeZone = zone;
        p.Glucose = glucose;
        p.Insulin = insulin;
        p.MealLabel = meal;
    };
    for (long i = 1; i <= G_GluDayCount; ++i) {
        const T_GluDay &d = G_GluDays[i];
        // One value decides for the whole window: if it fails, none of that day's columns are
        // added.
        if (!passes(d.Glucose[n]))
            continue;
        ++daysKept;
        // This reads one row past the last counted day, so G_GluDays must hold a further element.
        const T_GluDay &next = G_GluDays[i + 1];
        for (int j = S + 1; j <= S + 8; ++j) {
            if (d.Glucose[j] <= -1)
                continue;
            // Positions past 8 belong to the next day: with S = 4, j = 9 is zone 1 there, and
            // date, memo and insulin come from that day too.
            const short zone = short(j <= 8 ? j : j - 8);
            const T_GluDay &owner = j <= 8 ? d : next;
            // The start offset is even, so odd positions in the window are before-meal slots and
            // even ones after-meal slots.
            append(owner, zone, d.Glucose[j], owner.Insulin[zone],
                   (j - S) % 2 == 1 ? L_C_COMMON_BEFORE_FOOD_1 : L_C_COMMON_AFTER_FOOD_1);
        }
        // The ninth column repeats the window's first slot a day later, so it is tested with the
        // next day's filter value. With S = 0 and R = 2 the window is judged by slot 3 and this
        // point by slot 11, which is slot 3 of the next day.
        if (passes(d.Glucose[R + 9]) && d.Glucose[S + 9] > -1)
            append(next, 9, d.Glucose[S + 9], next.Insulin[S + 1], L_C_COMMON_BEFORE_FOOD_1);
    }
}

void S_SmbgJikanTitle_Draw(T_DrawCanvas &canvas, short low, short high, long daysKept)
{
    canvas.TextSize = 160;
    S_GluCaption_Draw(canvas);
    canvas.TextBold = true;
    canvas.TextSize = 200;
    QString title;
    if (fullRange(low, high)) {
        title = L_C_COMMON_WEEK_ALL_1;
    } else {
        title = F_NumText_Get(F_GluDisplay_Get(low)) + QLatin1Char(' ') + G_PERIOD_CHAR_1 + QLatin1Char(' ') +
                F_NumText_Get(F_GluDisplay_Get(high)) + QStringLiteral("  (") +
                F_RightAlign(QString::number(daysKept), 6) + QLatin1Char(')');
    }
    S_GraphText_Put(canvas, 1200, m_f.T - 385, title, 0);
    canvas.TextBold = false;
    canvas.TextSize = 160;
    const bool pl = G_Language == QLatin1String("Polish");
    const double x0 = 6500, y0 = 110;
    double x, y;
    const T_LegendScope legend(canvas);
    // Each text ends before its sample, however long the language's word is.
    x = x0 + 450 - 700 - 5, y = y0 + 80;
    S_LegendText_Put(canvas, pl ? x0 - 1400 : x0 - 700, y0, L_C_COMMON_BEFORE_FOOD_1, x - 55);
    S_Mark_Circle(canvas, x, y, 55, GraphBeforeMeal);
    x = x0 + 450 - 700, y = y0 + 60 + 219;
    S_LegendText_Put(canvas, pl ? x0 - 1400 : x0 - 700, y0 + 200, L_C_COMMON_AFTER_FOOD_1, x - 40);
    S_Mark_Square(canvas, x, y, 40, GraphAfterMeal);
    x = x0 + 450, y = y0 + 200 - 145;
    S_LegendText_Put(canvas, pl ? x0 - 150 : x0, y0, L_F_SMBG_DATA_DISP_D_COL1_08_1, x - 46);
    S_Mark_Triangle(canvas, x, y, 46, GraphLateNight);
    S_LegendText_Put(canvas, pl ? x0 + 500 : x0 + 800, y0 + 200, L_F_OTHER_DATA_Chk_AVERAGE_LINE_1, pl ? x0 + 1800 : x0 + 1600);
    S_ThickLine_Draw(canvas, pl ? x0 + 1800 : x0 + 1600, y0 + 275, x0 + 2000, y0 + 275, GraphAverage);
}

void S_SmbgJikanZoneAxis_Draw(T_DrawCanvas &canvas)
{
    canvas.TextSize = 160;
    const int S = G_JikanStartOffset, R = G_JikanRangeIndex;
    const bool pl = G_Language == QLatin1String("Polish");
    m_w = (m_f.R - m_f.L) / 9;
    // Column of the filter slot, counted from 0: S = 4 and R = 1 give column 5, matching index 10
    // in the point step.
    const int cR = S <= R ? R - S : R + 8 - S;
    auto edge = [&](double x) {
        S_Pen_Set(canvas, CanvasPenDot, GraphGrid);
        canvas.DrawLine(x, m_f.B, x, m_f.T);
        S_Pen_Set(canvas, CanvasPenSolid, 0);
        canvas.DrawLine(x, m_f.B - 30, x, m_f.B + 35);
    };
    auto shade = [&](double x, unsigned colour) {
        S_Pen_Set(canvas, CanvasPenSolid, colour);
        canvas.BrushStyle = 0;
        canvas.BrushColor = colour;
        canvas.DrawPolygon(F_PointList_Text(QPolygonF{{x, m_f.T}, {x, m_f.B}, {x + m_w, m_f.B}, {x + m_w, m_f.T}}));
    };
    for (int c = 0; c <= 8; ++c) {
        double x = m_f.L + c * m_w;
        if (F_MarkRounding_Needed()) {
            // The pointers change the column width and the plot edges themselves, so the plot
            // drawn later uses the same rounded values as the columns.
            for (double *v : {&x, &m_w, &m_f.B, &m_f.T})
                *v = std::nearbyint(*v);
        }
        // Shading comes before the edge lines and would cover them if drawn after.
        if (c == cR)
            shade(x, 0x80FFFF);
        if (c == 8)
            shade(x, 0xD0D0D0);
        edge(x);
        const T_Slot &slot = G_SlotTable[c + S];
        if (!pl)
            S_GraphText_Put(canvas, x + m_w / 2 - 150, m_f.B + (c % 2 == 0 ? 50 : 150), slot.Label, 0);
        else if (c % 2 == 0)
            S_GraphText_Put(canvas, x + m_w / 2 - 250, m_f.B + 50, QString(slot.Label).replace(QLatin1Char(' '), QStringLiteral("\r\n")), 0);
        else
            S_GraphText_Put(canvas, x + m_w / 2 - 250, m_f.B + 350, slot.Label, 0);
        T_JikanColumn &col = m_typJikanColumns[c + 1];
        col.Code = short(slot.Code);
        col.X = x + m_w / 2;
        col.Ref = m_f.L + x;
    }
    edge(m_f.L + 9 * m_w);
    S_Pen_Set(canvas, CanvasPenSolid, 0);
    canvas.DrawLine(m_f.L, m_f.B, m_f.R, m_f.B);
}

void S_SmbgJikanGluAxis_Draw(T_DrawCanvas &canvas)
{
    canvas.TextSize = 160;
    S_GluAxis_Draw(canvas, m_f, m_divisions, m_step, 0);
}

double F_JikanColumnX_Get(short zone, short value) { return F_JikanSlot_Add(zone, m_typJikanColumns, value); }

void S_JikanValues_Plot(T_DrawCanvas &canvas, const T_PlotFrame &f, double range, T_GluRow *rows, long n,
                        std::array<T_JikanColumn, 10> &columns, int startOffset, const QDate &selDate, short selZone,
                        const T_JikanMarks &marks)
{
    const double k = (f.T - f.B) / range;
    canvas.MarkPlot(f.L, f.T, f.R, f.B);
    S_LimitLines_Draw(canvas, f, k, range);
    if (n < 1)
        return;
    // Positions must be complete before any line is drawn, since the join test compares X. The
    // same pass fills the column sums, which must have started at zero.
    for (long u = 0; u < n; ++u) {
        T_GluRow &p = rows[u];
        p.X = F_JikanSlot_Add(p.TimeZone, columns, p.Glucose);
        p.Y = f.B + k * F_GluDisplay_Get(p.Glucose);
    }
    S_Pen_Set(canvas, CanvasPenSolid, GraphJoin);
    if (F_JikanLine_On()) {
        for (long u = 1; u < n; ++u)
            if (F_JikanRows_Join(rows[u - 1], rows[u]))
                canvas.DrawLine(rows[u - 1].X, rows[u - 1].Y, rows[u].X, rows[u].Y);
    }
    if (selZone != 0) {
        qint64 first, last;
        S_JikanSelRange_Get(selDate, selZone, startOffset, first, last);
        S_Pen_Set(canvas, CanvasPenSolid, GraphSelected, 24);
        for (long u = 1; u < n; ++u) {
            const T_GluRow &a = rows[u - 1], &b = rows[u];
            // Only the left row's key is tested. The ninth column's point carries a key beyond the
            // range, yet the line to it is still drawn from the row before it.
            const qint64 key = F_JikanDayKey_Get(a.MeasDate, a.TimeZone);
            if (first <= key && key <= last && F_JikanRows_Join(a, b))
                canvas.DrawLine(a.X, a.Y, b.X, b.Y);
        }
        canvas.PenWidth = 1;
    }
    // The two reference positions share the same offset, so their difference is the column width.
    const double w = columns[2].Ref - columns[1].Ref;
    QVector<int> means;
    for (int c = 1; c <= 9; ++c) {
        T_JikanColumn &col = columns[c];
        if (col.Count > 0) {
            col.Avg = double(col.Sum) / col.Count;
            S_ThickLine_Draw(canvas, col.Ref - 0.9 * w, f.B + k * F_GluDisplay_Get(col.Avg), col.Ref - 0.2 * w,
                             f.B + k * F_GluDisplay_Get(col.Avg), GraphAverage);
            means << c;
        }
    }
    S_Pen_Set(canvas, CanvasPenSolid, 0);
    for (long u = 0; u < n; ++u) {
        const T_GluRow &p = rows[u];
        double x = p.X, y = p.Y;
        // Tested before the meal text, because zone 8 carries the after-meal label and would
        // otherwise get a square.
        if (p.TimeZone == 8) {
            S_Mark_Triangle(canvas, x, y, marks.triangle, GraphLateNight);
        } else if (p.MealLabel == L_C_COMMON_BEFORE_FOOD_1) {
            y += marks.circleDrop;
            S_Mark_Circle(canvas, x, y, marks.circle, GraphBeforeMeal);
        } else {
            S_Mark_Square(canvas, x, y, marks.square, GraphAfterMeal);
        }
    }
    S_Pen_Set(canvas, CanvasPenSolid, 0);
    // The means' texts come last, each where it is free of the values, the lines and the other
    // means: beside its column's markers right of them (the design's place), or left of them, or
    // across the column where no marker stands at that height; under its bar or over it, then
    // further from it, smaller where it must. It stays in the plot, never among the slot labels
    // under the base line nor past the right edge (the weekday graphs stand edge to edge), and in
    // the grey column only when it is that column's.
    QVector<QRectF> placed;
    for (int c : means) {
        const T_JikanColumn &col = columns[c];
        const double y = f.B + k * F_GluDisplay_Get(col.Avg);
        // In mmol/L the average is still in tenths: 85.5 is written as 8.55, while in mg/dL 123.4
        // stays as it is.
        const QString text = F_UnitMgdl() ? F_Round_Format(col.Avg, 1) : F_Round_Format(col.Avg / 10, 2);
        // Near: within two lines of text of the bar.
        const double near = 2 * canvas.TextSize;
        // Each placed text joins the list that the next call receives, so later means can keep
        // clear of earlier ones.
        placed << F_MeanText_Put(canvas, text, placed, [&](double width, const QRectF &ink, bool far) {
            QVector<QPointF> out;
            // The near search stops two text heights from the bar, the far one may cross the whole
            // plot. At a text size of 160 the near reach is 320, so d takes 11 values and gives at
            // most 66 places, closest first.
            const double reach = far ? f.B - f.T : near;
            // A shaded column's edge and the plot's keep a screen pixel and a little more off.
            const double right = f.R - 30 - width;
            const double lefts[3] = {std::min(col.X + 70, right), std::max(col.X - 70 - width, f.L + 40),
                                     std::max(f.L + 40, std::min(col.X - width / 2, right))};
            for (double d = 0; d <= reach; d += 30)
                for (double x : lefts)
                    for (double top : {y + 20 + d, y - 20 - d - ink.top() - ink.bottom()})
                        if (top + ink.top() >= f.T && top + ink.bottom() <= f.B)
                            out << QPointF(x, top);
            // If no place keeps the text inside the plot, one is offered all the same, so the list
            // is never empty.
            if (out.isEmpty())
                out << QPointF(lefts[0], y + 20);
            return out;
        });
    }
}

void S_SmbgJikanPlot_Draw(T_DrawCanvas &canvas)
{
    // The count is held to the array's size, and the pointer skips the unused first element
    // because the plot counts its rows from 0.
    const long n = G_JikanPointCount < 1 ? 0 : std::min<long>(G_JikanPointCount, G_JikanPoints.size() - 1);
    S_JikanValues_Plot(canvas, m_f, m_step * m_divisions, n ? G_JikanPoints.data() + 1 : nullptr, n,
                       m_typJikanColumns, G_JikanStartOffset, G_JikanSelDate, G_JikanSelZone, {36, 40, 30, 8});
}
