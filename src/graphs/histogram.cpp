/*
 * Counts glucose values into classes and draws the counts as bars, stacked per slot for the day
 * table and side by side per band for the single readings. Both drawings run in the same order:
 * count, set the frame from the largest count, then draw legend, columns, axis and bars. The plot
 * edges, the axis step and the column centres live in file variables, so the helpers give wrong
 * places unless frame_Set ran first for the same canvas. The step is shared by both histograms and
 * belongs to whichever was drawn last.
 */
#include "graphs/histogram.h"
#include "frame/canvas.h"
#include "frame/globals.h"
#include "frame/marks.h"
#include "frame/slots.h"
#include "frame/units.h"
#include "graphs/graphcommon.h"
#include "records/carriers.h"
#include "records/config.h"
#include "uitexts/uitexts_gen.h"

#include <cmath>

namespace {

std::array<T_HistogramZone, 8> m_typZones;
long m_lngMaxTotal = 0;
std::array<T_HistogramBand, 10> m_typBands;
// Eleven bounds enclose ten bands: band j takes the values from bound j plus 1 up to and including
// bound j + 1.
std::array<int, 11> m_intBandBounds{};
std::array<QString, 10> m_strBandLabels;
long m_intMaxCount = 0;
double m_dblDivisions = 10, m_dblStep = 1;
double m_dblLeftX = 0, m_dblRightX = 0, m_dblBottomY = 0, m_dblTopY = 0;

bool polish() { return G_Language == QLatin1String("Polish"); }
double plotH() { return m_dblBottomY - m_dblTopY; }
// Height of one count. The axis has ten divisions of m_dblStep counts, so with a step of 3 a bar
// of 30 fills the plot.
double unitH() { return plotH() / (10 * m_dblStep); }

void text(T_DrawCanvas &c, double x, double y, const QString &t) { S_GraphText_Put(c, x, y, t, 0); }

void rect(T_DrawCanvas &c, double x1, double x2, double y1, double y2, unsigned colour)
{
    S_Mark_Rect(c, x1, x2, y1, y2, colour);
}

// Clears the canvas, sets the scale to the control and the plot edges; the step follows the
// largest count.
void frame_Set(T_DrawCanvas &c, double maxCount)
{
    S_GraphCanvas_Reset(c);
    const double w = c.ScaleWidth, h = c.ScaleHeight;
    // The edges are twentieths of the canvas, which leaves room for the legend above and two rows
    // of labels below. Y grows downwards, so the bottom edge is the larger number.
    m_dblLeftX = w / 20 * 2;
    m_dblRightX = w / 20 * 19;
    m_dblBottomY = h / 20 * 17;
    m_dblTopY = h / 20 * 4;
    m_dblDivisions = 10;
    m_dblStep = F_HistogramStep_Get(maxCount);
}

void countAxis_Draw(T_DrawCanvas &c)
{
    c.MarkPlot(m_dblLeftX, m_dblTopY, m_dblRightX, m_dblBottomY);
    c.TextSize = 160;
    S_Pen_Set(c, CanvasPenSolid, 0);
    c.DrawLine(m_dblLeftX, m_dblBottomY, m_dblLeftX, m_dblTopY);
    S_Pen_Set(c, CanvasPenDot, GraphGrid);
    for (int i = 1; i <= 10; ++i) {
        const double y = m_dblBottomY - i * plotH() / 10;
        c.DrawLine(m_dblLeftX, y, m_dblRightX, y);
    }
    S_Pen_Set(c, CanvasPenSolid, 0);
    for (int i = 0; i <= 10; ++i) {
        const double y = m_dblBottomY - i * plotH() / 10;
        const QString label = F_RightAlign(F_NumText_Get(i * m_dblStep), 4);
        c.DrawLine(m_dblLeftX - 30, y, m_dblLeftX + 35, y);
        S_GraphText_Put(c, m_dblLeftX - 100, y - 70, label, F_TextOffset_Get(c, label));
    }
}

// The dotted column lines with their ticks; returns the column width.
double columns_Draw(T_DrawCanvas &c, int n)
{
    const double w = (m_dblRightX - m_dblLeftX) / n;
    for (int i = 0; i <= n; ++i) {
        const double x = m_dblLeftX + i * w;
        S_Pen_Set(c, CanvasPenDot, GraphGrid);
        c.DrawLine(x, m_dblBottomY, x, m_dblTopY);
        S_Pen_Set(c, CanvasPenSolid, 0);
        c.DrawLine(x, m_dblBottomY - 30, x, m_dblBottomY + 35);
    }
    return w;
}

void baseLine_Draw(T_DrawCanvas &c)
{
    S_Pen_Set(c, CanvasPenSolid, 0);
    c.DrawLine(m_dblLeftX, m_dblBottomY, m_dblRightX, m_dblBottomY);
}

void caption_Draw(T_DrawCanvas &c)
{
    c.TextSize = 160;
    text(c, 40, m_dblTopY - 0.14 * plotH(), L_C_COMMON_VAL_NNN_1);
}

} // namespace

double F_HistogramStep_Get(double maxCount)
{
    if (maxCount <= 10)
        return 1;
    // Rounding may fall short, so the product is checked and one is added: 25 gives 2, and 20 is
    // below 25, so the step becomes 3. For 35 the rounding already gives 4, and 40 is enough.
    double step = std::nearbyint(maxCount / 10); // halves to even
    if (step * 10 < maxCount)
        step += 1;
    return step;
}

// ---- zone histogram

void S_SmbgHistogramCounts_Make()
{
    // Counts from zero on each call and leaves the column centres alone, which the drawing sets
    // later. Days are read from index 1 to G_GluDayCount.
    m_lngMaxTotal = 0;
    for (int s = 1; s <= 8; ++s) {
        T_HistogramZone &z = m_typZones[s - 1];
        z.Low = z.Normal = z.High = 0;
        // Slots 1 to 6 are judged by the first pair of limits, slots 7 and 8 by the second.
        const int p = s <= 6 ? 0 : 1;
        for (long k = 1; k <= G_GluDayCount; ++k) {
            const short v = G_GluDays[k].Glucose[s];
            if (v == -1)
                continue;
            // A value equal to a limit counts as high or low, not as normal. The high test comes
            // first and would win if both limits matched.
            if (v >= G_GluHighLimit[p])
                ++z.High;
            else if (v <= G_GluLowLimit[p])
                ++z.Low;
            else
                ++z.Normal;
        }
        // The bar is stacked, so its height is the sum of its three parts. Parts of 2, 5 and 1
        // need an axis that reaches 8, not 5.
        m_lngMaxTotal = std::max(m_lngMaxTotal, z.Low + z.Normal + z.High);
    }
}

void S_SmbgHistogram_Draw(T_DrawCanvas &c)
{
    T_GraphWaitCursor hourglass;
    S_SmbgHistogramCounts_Make();
    frame_Set(c, m_lngMaxTotal);

    // Legend.
    caption_Draw(c);
    const double h = plotH();
    const double x0 = m_dblLeftX + (m_dblRightX - m_dblLeftX) / 2;
    const double yt = m_dblTopY - 0.14 * h, yb1 = m_dblTopY - 0.16 * h, yb2 = m_dblTopY - 0.09 * h;
    const double shift = polish() ? 200 : 0;
    c.Legend = true;
    text(c, x0, yt, L_C_COMMON_GLUCOSE_LOW_1);
    rect(c, x0 - 200, x0 - 80, yb1, yb2, 0xFFC000);
    // The next sample keeps room after the low text, however long its word.
    const double normal = std::max(x0 + 700 - shift, x0 + c.TextWidth(L_C_COMMON_GLUCOSE_LOW_1) + 60);
    text(c, normal + 140, yt, QLatin1Char(' ') + L_C_COMMON_GLUCOSE_NORMAL_1 + QLatin1Char(' '));
    rect(c, normal, normal + 120, yb1, yb2, 0xA0FFA0);
    text(c, x0 + 1800, yt, L_C_COMMON_GLUCOSE_HI_1);
    rect(c, x0 + 1600, x0 + 1720, yb1, yb2, 0xFF);
    c.Legend = false;

    // Slot columns.
    c.TextSize = 160;
    const double w = columns_Draw(c, 8);
    for (int i = 0; i < 8; ++i) {
        const double x = m_dblLeftX + i * w;
        QString label = G_SlotTable[i].Label;
        if (polish()) {
            // Even labels break at their spaces into several lines, so the odd labels between them
            // are set lower, at 350 instead of 150, to stay clear of them.
            if (i % 2 == 0)
                label.replace(QLatin1Char(' '), QStringLiteral("\r\n"));
            text(c, x + w / 2 - 250, m_dblBottomY + (i % 2 == 0 ? 50 : 350), label);
        } else {
            text(c, x + w / 2 - 150, m_dblBottomY + (i % 2 == 0 ? 50 : 150), label);
        }
        // Kept for the bar loop below, which has no column index of its own.
        m_typZones[i].X = x + w / 2;
    }
    baseLine_Draw(c);

    countAxis_Draw(c);

    // Bars, stacked low, normal, high.
    const double u = unitH();
    for (const T_HistogramZone &z : m_typZones) {
        const double X = z.X;
        double top = m_dblBottomY;
        // Each count stands clear above the count of the part below it, and the total above all.
        QString below;
        double belowTop = 0;
        auto count = [&](long n, double dx, double y) {
            c.TextSize = 130;
            const QString t = QString::number(n);
            const double at = below.isEmpty() ? y - 30 : F_TextAbove_Y(c, y - 30, t, 130, belowTop, below);
            text(c, X + 70 + dx, at, t);
            below = t;
            belowTop = at;
        };
        if (z.Low > 0) {
            const double y = m_dblBottomY - z.Low * u;
            rect(c, X - 70, X + 70, top, y, 0xFFC000);
            count(z.Low, 30, y);
            top = y;
        }
        if (z.Normal > 0) {
            // Tops are measured from the base line with the running sum, so the parts meet without
            // gaps. With 2 low, 5 normal and 1 high, the normal part runs from 2 to 7 counts and
            // the high part from 7 to 8.
            const double y = m_dblBottomY - (z.Low + z.Normal) * u;
            rect(c, X - 70, X + 70, top, y, 0xA0FFA0);
            count(z.Normal, 80, y);
            top = y;
        }
        const long total = z.Low + z.Normal + z.High;
        const double yH = m_dblBottomY - total * u;
        if (z.High > 0) {
            rect(c, X - 70, X + 70, top, yH, 0xFF);
            count(z.High, 130, yH);
        }
        if (total > 0) {
            c.TextSize = 160;
            const QString sum = F_RightAlign(QString::number(total), 3);
            text(c, X - 60, F_TextAbove_Y(c, yH - 150, sum, 130, belowTop, below), sum);
        }
    }
    // Drawn again because the bars start on this line and were painted after it.
    baseLine_Draw(c);
}

// ---- value histogram

std::array<int, 11> F_HistogramBounds_Get()
{
    // The first bound is -1 so that the lowest band begins at 0. Both tables must keep rising,
    // since the counting takes the first bound that is large enough.
    if (F_UnitMgdl())
        return {-1, 70, 120, 170, 220, 270, 320, 370, 420, 470, 600};
    return {-1, 39, 67, 94, 122, 150, 178, 206, 233, 261, 400};
}

QString F_HistogramBandLabel_Get(const std::array<int, 11> &b, int i)
{
    // The lower end is the previous bound plus 1, so neighbouring labels do not overlap: band 1
    // reads 71-120 and band 2 reads 121-170. The band index must be 0 to 9.
    if (F_UnitMgdl())
        return F_RightAlign(QString::number(b[i] + 1), 3) + QLatin1Char('-') +
               F_RightAlign(QString::number(b[i + 1]), 3);
    return F_GluDisp1_Get(b[i] + 1) + QLatin1Char('-') + F_GluDisp1_Get(b[i + 1]);
}

void S_HinkaiHistogramCounts_Make()
{
    for (T_HistogramBand &b : m_typBands)
        b.Before = b.After = 0;
    for (long k = 1; k <= G_HinkaiDataCount; ++k) {
        const T_HinkaiData &r = G_HinkaiData[k];
        for (int j = 0; j < 10; ++j) {
            // The first band whose upper bound reaches the value takes it, and the break stops the
            // later ones from counting it too. In mg/dL 120 falls in band 1 and 121 in band 2. A
            // value above the last bound is counted in no band.
            if (r.Glucose <= m_intBandBounds[j + 1]) {
                // A blank meal field stands for before the meal; any other text counts as after
                // it.
                if (r.Meal.trimmed().isEmpty())
                    ++m_typBands[j].Before;
                else
                    ++m_typBands[j].After;
                break;
            }
        }
    }
    m_intMaxCount = 0;
    // The two bars of a band stand side by side, so the larger one sets the axis and not their
    // sum.
    for (const T_HistogramBand &b : m_typBands)
        m_intMaxCount = std::max({m_intMaxCount, b.Before, b.After});
}

void S_HinkaiHistogram_Draw(T_DrawCanvas &c)
{
    T_GraphWaitCursor hourglass;
    // The bounds come first because the counting reads them, and the counts come before the frame
    // because its step depends on the largest of them. The unit is read afresh on each drawing.
    m_intBandBounds = F_HistogramBounds_Get();
    for (int i = 0; i < 10; ++i)
        m_strBandLabels[i] = F_HistogramBandLabel_Get(m_intBandBounds, i);
    S_HinkaiHistogramCounts_Make();
    frame_Set(c, m_intMaxCount);

    // Legend.
    caption_Draw(c);
    const double h = plotH();
    const double bx1 = m_dblLeftX + 0.9 * (m_dblRightX - m_dblLeftX) + 10, bx2 = bx1 + 100;
    const double ya = m_dblTopY - 0.22 * h + 110, yb = ya + 120;
    const double tx = bx1 - (polish() ? 1200 : 500);
    c.Legend = true;
    // Each text ends before its sample, however long the language's word is.
    S_LegendText_Put(c, tx, ya, L_C_COMMON_BEFORE_FOOD_1, bx1);
    rect(c, bx1, bx2, ya, yb, GraphBeforeMeal);
    S_LegendText_Put(c, tx, ya + 200, L_C_COMMON_AFTER_FOOD_1, bx1);
    rect(c, bx1, bx2, ya + 200, yb + 200, GraphAfterMeal);
    c.Legend = false;

    // Band columns.
    c.TextSize = 160;
    const double w = columns_Draw(c, 10);
    // Labels alternate between two heights because neighbours are too wide to share a row.
    for (int i = 0; i < 10; ++i) {
        const double x = m_dblLeftX + i * w;
        // The last class's label ("26.2- 40.0" in mmol/L) ends inside the canvas.
        text(c, F_TextInside_X(c, x + w / 2 - 250, m_strBandLabels[i]), m_dblBottomY + (i % 2 == 0 ? 100 : 300),
             m_strBandLabels[i]);
        m_typBands[i].X = x + w / 2;
    }
    baseLine_Draw(c);

    countAxis_Draw(c);

    // Bars: before-meal left of the centre, after-meal right of it.
    S_Pen_Set(c, CanvasPenSolid, 0);
    const double u = unitH();
    for (const T_HistogramBand &b : m_typBands) {
        const double X = b.X;
        if (b.Before > 0) {
            const double y = m_dblBottomY - b.Before * u;
            rect(c, X - 120, X, m_dblBottomY, y, GraphBeforeMeal);
            c.TextSize = 150;
            text(c, X - 160, y - 150, QString::number(b.Before));
        }
        if (b.After > 0) {
            const double y = m_dblBottomY - b.After * u;
            rect(c, X, X + 120, m_dblBottomY, y, GraphAfterMeal);
            c.TextSize = 150;
            text(c, X + 60, y - 150, QString::number(b.After));
        }
    }
    baseLine_Draw(c);
}

// The references lead to the live file state, so the next count or drawing changes what a caller
// holds. Take a copy if the numbers must outlast it.
const std::array<T_HistogramZone, 8> &F_SmbgHistogramZones_Get() { return m_typZones; }
const std::array<T_HistogramBand, 10> &F_HinkaiHistogramBands_Get() { return m_typBands; }
double F_HistogramStepLast_Get() { return m_dblStep; }
