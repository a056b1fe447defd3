/*
 * Glucose values of one period are read row by row from the database, sorted into low, normal or
 * high, and the totals become a disc of sectors with its texts. A single T_RangeCounts carries
 * everything between the steps: a counting procedure fills it, then S_CircleGraph_Draw takes it
 * and calls S_CirclePercent_Get itself. The whole percentages serve the texts and decide whether
 * one colour fills the disc, while the sector angles come from the raw counts.
 */
#include "graphs/circle.h"
#include "frame/canvas.h"
#include "frame/locale_format.h"
#include "frame/marks.h"
#include "frame/slots.h"
#include "frame/units.h"
#include "graphs/graphcommon.h"
#include "records/config.h"
#include "records/dbquery.h"
#include "uitexts/uitexts_gen.h"

#include <cmath>

namespace {

// Colours are in &HBBGGRR order, so 0xFF is pure red and 0xFFC000 a light blue.
const unsigned kLow = 0xFFC000, kNormal = 0xA0FFA0, kHigh = 0xFF;

// High first: a value equal to a limit belongs to that limit's category.
void classify(T_RangeCounts &c, short v, int pair)
{
    // With limits of 70 and 180, for example, 180 counts as high, 70 as low and 71 to 179 as
    // normal.
    if (v >= G_GluHighLimit[pair])
        ++c.High;
    else if (v <= G_GluLowLimit[pair])
        ++c.Low;
    else
        ++c.Normal;
}

} // namespace

void S_SmbgRangeCount_Get(const QString &patientId, const QString &first, const QString &last, T_RangeCounts &c)
{
    QSqlQuery q = F_Query_Exec(QStringLiteral("SELECT * FROM DATA_MEAS WHERE PATIENT_ID = ? AND "
                                              "(MEAS_DAY BETWEEN ? AND ?) ORDER BY MEAS_DAY"),
                               {patientId, first, last});
    while (q.next()) {
        for (int n = 1; n <= 8; ++n) {
            const QVariant v = q.value(QStringLiteral("GLUCOSE_0%1").arg(n));
            // An empty or non-numeric column counts nowhere, so the total is the number of values
            // present, not eight per day.
            if (!F_ValueNumeric(v))
                continue;
            // Columns 7 and 8 are judged by the second limit pair, the first six by the first
            // pair.
            classify(c, F_Short_Get(v), n >= 7 ? 1 : 0);
        }
    }
}

void S_HinkaiRangeCount_Get(const QString &patientId, const QString &first, const QString &last, T_RangeCounts &c)
{
    // The period is bound twice because the placeholders are positional. A reading whose two days
    // both lie in the period is still one row and counts once.
    QSqlQuery q = F_Query_Exec(QStringLiteral("SELECT * FROM DATA_HINKAI WHERE PATIENT_ID = ? AND "
                                              "((MEAS_DAY BETWEEN ? AND ?) OR (SAVE_DAY BETWEEN ? AND ?)) "
                                              "AND MARK = '0' ORDER BY MEAS_DAY, MEAS_TIME"),
                               {patientId, first, last, first, last});
    while (q.next()) {
        const QVariant g = q.value(QStringLiteral("GLUCOSE"));
        if (!F_ValueNumeric(g))
            continue;
        QString storage;
        const short zone = F_TimeZone_Get(F_Mask_Format(F_Text_Get(q.value(QStringLiteral("MEAS_TIME"))),
                                                        QStringLiteral("@@:@@")),
                                          F_Text_Get(q.value(QStringLiteral("MEAS_DAY"))), storage);
        // Here zones 4 and 5 select the second limit pair, not 7 and 8 as for the day table's
        // columns, so the two tests cannot be exchanged.
        classify(c, F_Short_Get(g), zone == 4 || zone == 5 ? 1 : 0);
    }
}

void S_CirclePercent_Get(const T_RangeCounts &c, int &lowPct, int &normalPct, int &highPct)
{
    const long total = c.Low + c.Normal + c.High;
    if (total < 1) {
        lowPct = normalPct = highPct = 0;
        return;
    }
    // Rounding down leaves the lost fractions to normal: counts of 1, 1 and 1 give 33, 34 and 33.
    lowPct = int(std::floor(double(c.Low) / total * 100));
    highPct = int(std::floor(double(c.High) / total * 100));
    normalPct = 100 - lowPct - highPct;
}

void S_CircleGraph_Draw(T_DrawCanvas &canvas, const T_RangeCounts &c, const QString &caption)
{
    canvas.ScaleHeight = canvas.Height;
    canvas.ScaleWidth = canvas.Width;
    canvas.ScaleTop = 0;
    canvas.ScaleLeft = 0;
    // The centre lies above the middle to leave room for the caption: a height of 2200 gives y0 =
    // 1000, r = 550 and the caption at 2000.
    const double x0 = canvas.ScaleWidth / 2, y0 = canvas.ScaleHeight / 2.2, r = canvas.ScaleHeight / 4;
    const long total = c.Low + c.Normal + c.High;
    canvas.Clear();
    int lowPct, normalPct, highPct;
    S_CirclePercent_Get(c, lowPct, normalPct, highPct);

    auto disc = [&](unsigned colour) {
        S_Pen_Set(canvas, CanvasPenSolid, 0);
        canvas.BrushStyle = 0;
        canvas.BrushColor = colour;
        canvas.DrawCircle(x0, y0, r);
    };
    // A category with every value needs the full disc, because its sector would span a whole turn
    // and end at the angle where it starts. No values at all give a white disc.
    if (total < 1)
        disc(0xFFFFFF);
    else if (lowPct == 100)
        disc(kLow);
    else if (normalPct == 100)
        disc(kNormal);
    else if (highPct == 100)
        disc(kHigh);
    else {
        // Counterclockwise from twelve o'clock: high, normal, low. Angles are single precision.
        float start = 1.5707964f;
        const struct {
            long count;
            unsigned colour;
        } sectors[3] = {{c.High, kHigh}, {c.Normal, kNormal}, {c.Low, kLow}};
        for (const auto &s : sectors) {
            float span = float(double(s.count) / total * 2 * 3.14159265);
            float end = start + span;
            // Angles stay within one turn. With one value in each category the ends are about
            // 3.67, 5.76 and 7.85, and the last wraps back to 1.57, where the first sector began.
            if (end > 6.2831855f)
                end -= 6.2831853f;
            // An empty category draws nothing and leaves the start angle for the next one.
            if (span != 0) {
                S_Pen_Set(canvas, CanvasPenSolid, 0);
                canvas.BrushStyle = 0;
                canvas.BrushColor = s.colour;
                canvas.DrawCircle(x0, y0, r, start, end);
            }
            start = end;
        }
    }

    S_Pen_Set(canvas, CanvasPenSolid, 0);
    canvas.TextSize = 160;
    auto pct = [](const QString &name, int p) { return name + QStringLiteral(" : ") + QString::number(p) + QLatin1Char('%'); };
    // The positions are fractions of the centre's coordinates, so they follow the canvas size: low
    // at the upper right, normal below the disc, high at the upper left. Each coloured mark below
    // has its own offsets and must be moved together with its text.
    S_GraphText_Put(canvas, x0 + x0 * 0.08, y0 - y0 / 1.14, pct(L_C_COMMON_GLUCOSE_LOW_1, lowPct), 0);
    S_GraphText_Put(canvas, x0 - x0 * 0.02, y0 + y0 / 1.44, pct(L_C_COMMON_GLUCOSE_NORMAL_1, normalPct), 0);
    S_GraphText_Put(canvas, x0 - x0 * 0.84, y0 - y0 / 1.38, pct(L_C_COMMON_GLUCOSE_HI_1, highPct), 0);
    double x = x0 - x0 * 0.01, y = y0 - y0 / 1.21;
    S_Mark_Circle(canvas, x, y, 70, kLow);
    x = x0 - x0 * 0.12, y = y0 + y0 / 1.35;
    S_Mark_Circle(canvas, x, y, 70, kNormal);
    x = x0 - x0 * 0.94, y = y0 - y0 / 1.48;
    S_Mark_Circle(canvas, x, y, 70, kHigh);
    canvas.TextSize = 176;
    S_GraphText_Put(canvas, x0 - x0 / 4.2, 2 * y0, caption, 0);
}
