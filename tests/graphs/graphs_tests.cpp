// The time-series and by-time-of-day graphs: the positions written back, the point list, column
// means, axis labels, trend and mean worked out from the drawing's formulas, read from the recorded
// drawing; and the pictures of a sample patient's graphs.
#include "common/pixels.h"
#include "common/recordsfixture.h"
#include "common/testkit.h"
#include "frame/canvas.h"
#include "frame/language.h"
#include "frame/slots.h"
#include "frame/units.h"
#include "graphfixture.h"
#include "recording.h"
#include "graphs/graphcommon.h"
#include "graphs/graphstate.h"
#include "graphs/jikanhinkai.h"
#include "graphs/jikansmbg.h"
#include "graphs/jikei.h"
#include "records/config.h"
#include "records/patient.h"
#include "settings/master.h"
#include "uitexts/uitexts_gen.h"

#include <QtTest>
#include <cmath>

namespace {

const QDate kStart(2025, 1, 6);
const double W = 9000, H = 4500;
const T_PlotFrame F = T_PlotFrame::of(W, H); // L 900, R 8550, B 3825, T 675

T_DrawCanvas canvas()
{
    T_DrawCanvas c;
    c.Width = W;
    c.Height = H;
    return c;
}

struct Line {
    double x1, y1, x2, y2;
    int style;
    double width;
};
// The recorded lines of one colour.
QVector<Line> lines(const T_DrawCanvas &c, unsigned colour)
{
    QVector<Line> out;
    const T_CanvasPicture &p = c.Recording();
    for (const auto &op : p.ops) {
        const T_CanvasStyle &s = p.styles[op.style];
        if (op.kind == T_CanvasPicture::Line && s.PenColor == colour)
            out.push_back({op.a, op.b, op.c, op.d, s.PenStyle, s.PenWidth});
    }
    return out;
}
using recording::texts;
bool hasText(const T_DrawCanvas &c, const QString &t, const QPointF &at)
{
    for (const auto &p : texts(c))
        if (p.first == t && qAbs(p.second.x() - at.x()) < 1e-6 && qAbs(p.second.y() - at.y()) < 1e-6)
            return true;
    return false;
}
// Where a recorded text ends, measured in its own font and size.
double textRight(const T_CanvasPicture &p, const T_CanvasPicture::Op &op)
{
    T_DrawCanvas m;
    m.FontName = p.styles[op.style].FontName;
    m.TextSize = p.styles[op.style].TextSize;
    return op.a + m.TextWidth(p.texts[op.item]);
}
// A mean's text right of the plot at y: at x, or moved left (and written smaller) just as far as it
// takes to end inside the canvas, never across the plot's edge; or, where even that does not fit,
// inside the plot's right end by its line.
bool hasValueText(const T_DrawCanvas &c, const QString &t, double x, double y)
{
    const T_CanvasPicture &p = c.Recording();
    for (int i = 0; i < p.ops.size(); ++i) {
        const auto &op = p.ops[i];
        if (op.kind != T_CanvasPicture::Text || p.texts[op.item] != t)
            continue;
        const double right = textRight(p, op);
        const QRectF box = p.textBox(i);
        if (right > W)
            return false;
        if (qAbs(op.b - y) < 1e-6) // beside the plot, clear of its edge
            return box.left() >= F.R + 15 && (qAbs(op.a - x) < 1e-6 || (op.a < x && right > W - 40));
        return box.right() <= F.R && qAbs(box.center().y() - (y + 80)) < 200; // in the plot, by its line
    }
    return false;
}
int count(const T_DrawCanvas &c, T_CanvasPicture::Kind kind, unsigned brush)
{
    int n = 0;
    for (const auto &op : c.Recording().ops)
        n += op.kind == kind && c.Recording().styles[op.style].BrushColor == brush;
    return n;
}

T_GluDay day(const QDate &d, std::initializer_list<std::pair<int, short>> values)
{
    T_GluDay g;
    g.MeasDate = d;
    g.MeasDay = d.toString("yyyyMMdd");
    g.Glucose.fill(-1);
    for (auto [k, v] : values) {
        g.Glucose[k] = v;
        g.Insulin[k] = QStringLiteral("I%1").arg(k);
    }
    g.Memo = "memo " + g.MeasDay;
    return g;
}

// The settings every graph reads, as a Japanese mg/dL clinic has them.
struct GraphSettings {
    GraphSettings()
    {
        G_Language = "Japanese";
        S_LocaleFormat_Apply("yyyy/MM/dd", "/", ".");
        S_SlotTable_Init();
        G_UNIT_FLG = "1";
        G_JIKAN_GRAPH_LINE = "1";
        G_GluHighLimit = {180, 200};
        G_GluLowLimit = {70, 80};
        G_JikanStartOffset = 0;
        G_JikanRangeIndex = 0;
        G_JikanSelZone = 0;
        G_JikanSelDate = QDate();
        G_HinkaiSelDay.clear();
        G_PERIOD_CHAR_1 = QStringLiteral("～");
    }
};

} // namespace

class TimeSeriesTest : public QObject {
    Q_OBJECT
private slots:
    void init() { GraphSettings(); }

    void columns_data()
    {
        QTest::addColumn<int>("days");
        QTest::addColumn<double>("columns");
        QTest::addColumn<double>("perColumn");
        QTest::newRow("1") << 1 << 1.0 << 1.0;
        QTest::newRow("39") << 39 << 39.0 << 1.0;
        QTest::newRow("40") << 40 << 31.0 << 2.0;
        QTest::newRow("62") << 62 << 31.0 << 2.0;
        QTest::newRow("63") << 63 << 31.0 << 3.0;
        QTest::newRow("183") << 183 << 31.0 << 6.0;
    }
    void columns()
    {
        QFETCH(int, days);
        double columns = 0, perColumn = 0;
        S_JikeiColumns_Get(days, columns, perColumn);
        QTEST(columns, "columns");
        QTEST(perColumn, "perColumn");
    }

    // One label per column, on two rows, shifted by 80 (one day a column) or 240; night bands only
    // with one day a column; the right edge has no label.
    void dateAxis_data()
    {
        QTest::addColumn<int>("days");
        QTest::addColumn<int>("bands");
        QTest::newRow("39 days") << 39 << 78;
        QTest::newRow("40 days") << 40 << 0;
        QTest::newRow("63 days") << 63 << 0;
    }
    void dateAxis()
    {
        QFETCH(int, days);
        QFETCH(int, bands);
        G_GluRowCount = 0;
        double columns, perColumn;
        S_JikeiColumns_Get(days, columns, perColumn);
        T_DrawCanvas c = canvas();
        S_JikeiGraph_Draw("SMBG", c, columns, perColumn, "20250106", 4, 100, "0");
        QCOMPARE(count(c, T_CanvasPicture::Polygon, 0xE8E8E8), bands);
        const double cw = (F.R - F.L) / columns, shift = perColumn == 1 ? 80 : 240;
        // Every column gets its label, or every second or third where a label is too wide for
        // two columns; the labels drawn alternate between the two rows.
        auto drawn = [&](int i) {
            const QString label = kStart.addDays(qint64(i * perColumn)).toString("MM/dd");
            for (const auto &t : texts(c))
                if (t.first == label)
                    return true;
            return false;
        };
        const int step = drawn(1) ? 1 : drawn(2) ? 2 : 3;
        for (int i = 0; i < int(columns); i += step) {
            const QString label = kStart.addDays(qint64(i * perColumn)).toString("MM/dd");
            QVERIFY2(hasText(c, label, QPointF(F.L + i * cw - shift, F.B + ((i / step) % 2 ? 340 : 100))), qPrintable(label));
        }
        QVERIFY(!hasText(c, kStart.addDays(qint64(columns * perColumn)).toString("MM/dd"),
                         QPointF(F.R - shift, F.B + (int(columns) % 2 ? 340 : 100))));
        // Glucose axis: 0 to 400 in steps of 100, right-aligned in four characters.
        for (int j = 0; j <= 4; ++j) {
            const QString label = QString::number(j * 100).rightJustified(4);
            const double y = F.B + (F.T - F.B) / 4 * j - 70;
            const double x = F.L - 100 - std::nearbyint(c.TextWidth(label));
            QVERIFY2(hasText(c, label, QPointF(x, y)), qPrintable(label));
        }
    }

    void nightBandsAreWholeNumbersWithACommaSeparator()
    {
        G_DecimalSep = ",";
        G_GluRowCount = 0;
        T_DrawCanvas c = canvas();
        S_JikeiGraph_Draw("SMBG", c, 7, 1, "20250106", 4, 100, "0");
        G_DecimalSep = ".";
        QCOMPARE(c.Recording().polygons.size() >= 14, true);
        for (const QPolygonF &p : c.Recording().polygons)
            for (const QPointF &pt : p)
                QVERIFY(pt.x() == std::round(pt.x()) && pt.y() == std::round(pt.y()));
    }

    // X = L + days x d + slot x d / 8, Y = v x k + B; the trend by least squares, the mean of the
    // stored values; markers by slot and meal.
    void smbgPointsTrendAndMean()
    {
        graphfixture::S_DayCarriers_Set({day(kStart, {{1, 100}, {8, 250}}), day(kStart.addDays(3), {{4, 180}}),
                                         day(kStart.addDays(9), {{7, 60}})});
        T_DrawCanvas c = canvas();
        S_JikeiGraph_Draw("SMBG", c, 10, 1, "20250106", 4, 100, "0");
        const double d = (F.R - F.L) / 10, k = (F.T - F.B) / 400;
        const QList<std::tuple<int, int, double>> want = {{0, 1, 100}, {0, 8, 250}, {3, 4, 180}, {9, 7, 60}};
        QCOMPARE(G_GluRowCount, 4L);
        double P = 0, Q = 0, PP = 0, PQ = 0;
        for (int i = 0; i < 4; ++i) {
            const auto [days, slot, v] = want[i];
            const double x = F.L + days * d + slot * d / 8;
            QCOMPARE(G_GluRows[i + 1].X, x);
            QCOMPARE(G_GluRows[i + 1].Y, v * k + F.B);
            P += x, Q += v, PP += x * x, PQ += x * v;
        }
        const double D = 4 * PP - P * P, a = (4 * PQ - Q * P) / D, b = (Q * PP - PQ * P) / D;
        const T_JikeiTrend t = F_JikeiTrend_Get();
        QVERIFY(t.drawn);
        QVERIFY(qAbs(t.slope - a) < 1e-12 && qAbs(t.intercept - b) < 1e-9);
        QVERIFY(qAbs(t.y1 - ((a * F.L + b) * k + F.B)) < 1e-6); // within the axis: not clipped
        // Joining line: rows 1-2, 2-3, 3-4, width 10.
        const QVector<Line> join = lines(c, GraphJoin);
        QCOMPARE(join.size(), 3);
        QCOMPARE(join[1].x1, G_GluRows[2].X);
        QCOMPARE(join[1].x2, G_GluRows[3].X);
        QCOMPARE(join[0].width, 10.0);
        // Mean 147.5 as a line with its value right of the plot.
        const double y = 147.5 * k + F.B;
        QCOMPARE(F_JikeiAverageY_Get(), y);
        QVERIFY(hasValueText(c, "147.5", F.R + 40, y - 80));
        // Markers: before-meal circles (slot 1 and bedtime 7), the triangle for slot 8, the square
        // for slot 4; one more of each in the legend.
        QCOMPARE(count(c, T_CanvasPicture::Circle, GraphBeforeMeal), 3);
        QCOMPARE(count(c, T_CanvasPicture::Polygon, GraphLateNight), 2);
        QCOMPARE(count(c, T_CanvasPicture::Polygon, GraphAfterMeal), 2);
    }

    // Below 0 at the left edge the trend starts on the bottom edge, above the axis top at the right
    // edge it ends on the top edge.
    void trendClipped()
    {
        graphfixture::S_DayCarriers_Set({day(kStart.addDays(2), {{4, 50}}), day(kStart.addDays(7), {{4, 350}})});
        T_DrawCanvas c = canvas();
        S_JikeiGraph_Draw("SMBG", c, 10, 1, "20250106", 4, 100, "0");
        const double x1 = G_GluRows[1].X, x2 = G_GluRows[2].X;
        const double a = 300 / (x2 - x1), b = 50 - a * x1;
        const T_JikeiTrend t = F_JikeiTrend_Get();
        QVERIFY(t.drawn);
        QCOMPARE(t.y1, F.B);
        QCOMPARE(t.y2, F.T);
        QVERIFY(qAbs(t.x1 - (-b / a)) < 1e-6);
        QVERIFY(qAbs(t.x2 - (400 - b) / a) < 1e-6);
        bool drawn = false;
        for (const Line &l : lines(c, GraphTrend))
            drawn |= l.x1 == t.x1 && l.y1 == F.B && l.x2 == t.x2 && l.y2 == F.T && l.width == 24;
        QVERIFY(drawn);
    }

    void singleValueHasNoJoinOrTrend()
    {
        graphfixture::S_DayCarriers_Set({day(kStart, {{3, 120}})});
        T_DrawCanvas c = canvas();
        S_JikeiGraph_Draw("SMBG", c, 1, 1, "20250106", 4, 100, "0");
        QVERIFY(lines(c, GraphJoin).isEmpty());
        QVERIFY(!F_JikeiTrend_Get().drawn);
        QCOMPARE(lines(c, GraphTrend).size(), 1); // the legend's sample only
        // Right of the plot, or further left where the number would pass the canvas's edge.
        QVERIFY(hasText(c, "120.0", QPointF(std::min(F.R + 40, W - 20 - c.TextWidth("120.0")), F.B + (F.T - F.B) / 400 * 120 - 80)));
    }

    // A high limit above the axis top is left out; the low limits are always drawn.
    void limitLines()
    {
        graphfixture::S_DayCarriers_Set({day(kStart, {{3, 120}})});
        G_GluHighLimit = {180, 450};
        T_DrawCanvas c = canvas();
        S_JikeiGraph_Draw("SMBG", c, 1, 1, "20250106", 4, 100, "0");
        const double k = (F.T - F.B) / 400;
        const QVector<Line> high = lines(c, GraphHighLimit), low = lines(c, GraphLowLimit);
        QCOMPARE(high.size(), 1);
        QCOMPARE(high[0].y1, 180 * k + F.B);
        QCOMPARE(high[0].style, int(CanvasPenDashDotDot));
        QCOMPARE(low.size(), 2);
        QCOMPARE(low[0].y1, 70 * k + F.B);
        QCOMPARE(low[1].y1, 80 * k + F.B);
        QCOMPARE(low[1].style, int(CanvasPenDashDot));
    }

    // mmol/L: a stored 120 at 12.0, axis 0 10 20, the mean with two decimals.
    void mmol()
    {
        G_UNIT_FLG = "0";
        graphfixture::S_DayCarriers_Set({day(kStart, {{3, 120}})});
        T_DrawCanvas c = canvas();
        S_JikeiGraph_Draw("SMBG", c, 1, 1, "20250106", 2, 10, "0");
        const double k = (F.T - F.B) / 20;
        QCOMPARE(G_GluRows[1].Y, 12 * k + F.B);
        QStringList all;
        for (const auto &t : texts(c))
            all << t.first;
        QVERIFY(all.contains("   0") && all.contains("  10") && all.contains("  20") && !all.contains("  30"));
        QVERIFY(all.contains(" 12.00"));
        QVERIFY(all.contains("mmol/L"));
    }

    // English words are longer and its text larger: the legend texts end before their samples,
    // with room between ("Night▲" read as one word), the 62 days get date labels that never
    // overlap on their row, and every text (the mean's value too) ends inside the canvas.
    void englishTextsClear()
    {
        G_Language = "English";
        S_LocaleFormat_Apply("dd/MM/yyyy", "/", ".");
        L_S_DATE_FORMAT_GRAPH_01 = "dd/mm";
        L_C_COMMON_BEFORE_FOOD_1 = "Before meal";
        L_C_COMMON_AFTER_FOOD_1 = "After meal";
        L_F_SMBG_DATA_DISP_D_COL1_08_1 = "Night";
        L_F_OTHER_DATA_Chk_TREND_LINE_1 = "Trend line";
        L_F_OTHER_DATA_Chk_AVERAGE_LINE_1 = "Mean line";
        graphfixture::S_DayCarriers_Set({day(kStart, {{1, 100}, {8, 250}}), day(kStart.addDays(40), {{4, 181}})});
        double columns, perColumn;
        S_JikeiColumns_Get(62, columns, perColumn);
        T_DrawCanvas c = canvas();
        S_JikeiGraph_Draw("SMBG", c, columns, perColumn, "20250106", 4, 100, "0");
        testkit::S_BuiltinTexts_Restore();

        const T_CanvasPicture &p = c.Recording();
        QMap<double, QVector<QPair<double, double>>> dateRows; // y: (left, right) of each label
        QMap<QString, double> ends;
        for (const auto &op : p.ops) {
            if (op.kind != T_CanvasPicture::Text)
                continue;
            const QString t = p.texts[op.item];
            const double right = textRight(p, op);
            QVERIFY2(op.a >= 0 && right <= W, qPrintable(t));
            ends[t] = right;
            if (op.b > F.B)
                dateRows[op.b] << qMakePair(op.a, right);
        }
        QVERIFY(ends.contains("177.0")); // the mean of 100, 250 and 181, right of the plot
        const double room = 40;
        QVERIFY(ends["Before meal"] <= 6945 - 700 - 55 - room);
        QVERIFY(ends["After meal"] <= 6950 - 700 - 45 - room);
        QVERIFY2(ends["Night"] <= 6950 - 50 - room, qPrintable(QString::number(ends["Night"])));
        QVERIFY(ends["Trend line"] <= 8100 - room && ends["Mean line"] <= 8100 - room);
        int labels = 0;
        for (auto row : dateRows) {
            std::sort(row.begin(), row.end());
            for (int i = 1; i < row.size(); ++i)
                QVERIFY2(row[i].first >= row[i - 1].second, qPrintable(QString::number(row[i].first)));
            labels += row.size();
        }
        QVERIFY2(labels >= 10, qPrintable(QString::number(labels))); // every second or third column
    }

    // Text size 145 in Japanese, 180 otherwise; Polish moves the legend texts left.
    void languageLayout_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<double>("size");
        QTest::addColumn<double>("beforeMealX");
        QTest::addColumn<double>("trendX");
        QTest::newRow("Japanese") << "Japanese" << 145.0 << 5800.0 << 7300.0;
        // The larger text no longer fits before the samples: it ends there instead, with room.
        QTest::newRow("English") << "English" << 180.0 << -1.0 << -1.0;
        QTest::newRow("Polish") << "Polish" << 180.0 << 5100.0 << 7150.0;
    }
    void languageLayout()
    {
        QFETCH(QString, language);
        QFETCH(double, size);
        QFETCH(double, beforeMealX);
        QFETCH(double, trendX);
        G_Language = language;
        G_GluRowCount = 0;
        T_DrawCanvas c = canvas();
        S_JikeiGraph_Draw("SMBG", c, 7, 1, "20250106", 4, 100, "0");
        const T_CanvasPicture &p = c.Recording();
        for (const auto &op : p.ops)
            if (op.kind == T_CanvasPicture::Text)
                QCOMPARE(p.styles[op.style].TextSize, size);
        // A text moved left ends before its sample (which starts at `sample`) with room to spare.
        auto endsBefore = [&](const QString &text, double wanted, double sample) {
            for (const auto &t : texts(c))
                if (t.first == text && t.second.y() == 110) {
                    T_DrawCanvas m;
                    m.TextSize = size;
                    return t.second.x() <= wanted && t.second.x() + m.TextWidth(t.first) <= sample - 40;
                }
            return false;
        };
        if (beforeMealX >= 0)
            QVERIFY(hasText(c, L_C_COMMON_BEFORE_FOOD_1, QPointF(beforeMealX, 110)));
        else
            QVERIFY(endsBefore(L_C_COMMON_BEFORE_FOOD_1, 5800, 6945 - 700 - 55));
        if (trendX >= 0)
            QVERIFY(hasText(c, L_F_OTHER_DATA_Chk_TREND_LINE_1, QPointF(trendX, 110)));
        else
            QVERIFY(endsBefore(L_F_OTHER_DATA_Chk_TREND_LINE_1, 7300, 8100));
    }

    // Readings: minutes from the start day's midnight; the mean from the readings' summary.
    void hinkaiPoints()
    {
        using graphfixture::reading;
        graphfixture::S_ReadingCarriers_Set({reading("20250106", "0000", 100), reading("20250107", "1230", 200, "○"),
                                             reading("20250115", "2359", 150)});
        T_DrawCanvas c = canvas();
        S_JikeiGraph_Draw("HINKAI", c, 10, 1, "20250106", 4, 100, "0");
        const double d = (F.R - F.L) / 10, k = (F.T - F.B) / 400;
        QCOMPARE(G_HinkaiData[1].SeriesX, F.L);
        QCOMPARE(G_HinkaiData[2].SeriesX, F.L + (1440 + 750) * d / 1440);
        QCOMPARE(G_HinkaiData[3].SeriesX, F.L + (9 * 1440 + 1439) * d / 1440);
        QCOMPARE(G_HinkaiData[2].SeriesY, 200 * k + F.B);
        QVERIFY(hasText(c, "150.0", QPointF(std::min(F.R + 40, W - 20 - c.TextWidth("150.0")), 150 * k + F.B - 80)));
        QCOMPARE(lines(c, GraphJoin).size(), 2);
        QCOMPARE(count(c, T_CanvasPicture::Polygon, GraphLateNight), 0); // no triangle, none in the legend
        QCOMPARE(count(c, T_CanvasPicture::Polygon, GraphAfterMeal), 2);
    }
};

class JikanSmbgTest : public QObject {
    Q_OBJECT
    // 6 Jan: slots 1, 2, 7, 8; 7 Jan: slots 1, 3; 9 Jan: slot 5.
    void threeDays()
    {
        graphfixture::S_DayCarriers_Set({day(kStart, {{1, 100}, {2, 150}, {7, 120}, {8, 90}}),
                                         day(kStart.addDays(1), {{1, 200}, {3, 80}}), day(kStart.addDays(3), {{5, 300}})});
    }
    QString points()
    {
        QStringList out;
        for (long u = 1; u <= G_JikanPointCount; ++u) {
            const T_GluRow &p = G_JikanPoints[u];
            out << QStringLiteral("%1/%2:%3%4").arg(p.MeasDate.day()).arg(p.TimeZone).arg(p.Glucose)
                       .arg(p.MealLabel == L_C_COMMON_BEFORE_FOOD_1 ? "b" : "a");
        }
        return out.join(' ');
    }
private slots:
    void init() { GraphSettings(); }

    void pointList_data()
    {
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("range");
        QTest::addColumn<int>("low");
        QTest::addColumn<int>("high");
        QTest::addColumn<int>("kept");
        QTest::addColumn<QString>("want");
        // Full range: every window, the ninth point from the following element (the last window's
        // from the first day), also windows whose narrowing slot is empty.
        QTest::newRow("full") << 0 << 0 << 0 << 600 << 3 << "6/1:100b 6/2:150a 6/7:120b 6/8:90a 7/9:200b 7/1:200b 7/3:80b 9/5:300b 6/9:100b";
        // A band: the empty slot 1 of 9 Jan (-1) is dropped; the ninth point is tested on the next
        // element's slot 1 (200, outside).
        QTest::newRow("band") << 0 << 0 << 90 << 160 << 1 << "6/1:100b 6/2:150a 6/7:120b 6/8:90a";
        // Narrowing slot before the start slot: the following element's slot 1 decides.
        QTest::newRow("after midnight") << 6 << 0 << 150 << 250 << 1 << "6/7:120b 6/8:90a 7/1:200b 7/3:80b";
        // Bedtime start: the ninth column repeats bedtime a day later, drawn as before-meal.
        QTest::newRow("bedtime, full") << 6 << 2 << 0 << 600 << 3 << "6/7:120b 6/8:90a 7/1:200b 7/3:80b 9/5:300b 6/1:100b 6/2:150a 6/9:120b";
    }
    void pointList()
    {
        QFETCH(int, start);
        QFETCH(int, range);
        QFETCH(int, low);
        QFETCH(int, high);
        threeDays();
        G_JikanStartOffset = short(start);
        G_JikanRangeIndex = short(range);
        long kept = -1;
        S_SmbgJikanPoints_Make(short(low), short(high), kept);
        QTEST(int(kept), "kept");
        QTEST(points(), "want");
    }

    void insulinAndMemoComeWithTheirDay()
    {
        threeDays();
        long kept;
        S_SmbgJikanPoints_Make(0, 600, kept);
        QCOMPARE(G_JikanPoints[5].TimeZone, short(9));
        QCOMPARE(G_JikanPoints[5].Insulin, QString("I1"));
        QCOMPARE(G_JikanPoints[5].Memo, QString("memo 20250107"));
        QCOMPARE(G_JikanPoints[5].MeasDay, QString("20250107"));
    }

    // Columns from the start slot: centres at L + c x w + w/2, the ninth repeating the first slot;
    // every point at its column's centre, means per column with their bars.
    void columnsAndMeans()
    {
        threeDays();
        T_DrawCanvas c = canvas();
        S_SmbgJikanGraph_Draw(c, 4, 100, 0, 600);
        const double w = (F.R - F.L) / 9, k = (F.T - F.B) / 400;
        const auto &cols = F_JikanColumns_Get();
        for (int col = 1; col <= 9; ++col) {
            QCOMPARE(cols[col].Code, short(col == 9 ? 1 : col));
            QCOMPARE(cols[col].X, F.L + (col - 1) * w + w / 2);
            QCOMPARE(cols[col].Ref, F.L + F.L + (col - 1) * w);
        }
        for (long u = 1; u <= G_JikanPointCount; ++u) {
            const T_GluRow &p = G_JikanPoints[u];
            QCOMPARE(p.X, cols[p.TimeZone == 9 ? 9 : p.TimeZone].X);
            QCOMPARE(p.Y, F.B + k * p.Glucose);
        }
        // Slot 1: 100 and 200; the ninth column: 200 and 100.
        QCOMPARE(cols[1].Count, 2L);
        QCOMPARE(cols[1].Avg, 150.0);
        QCOMPARE(cols[9].Sum, 300L);
        QCOMPARE(cols[4].Count, 0L);
        // The first column is the shaded narrowing column: its mean's text, too wide for the room
        // right of the markers, stays in it by its bar; the fifth's stands right of its markers.
        const recording::T_MeanClashes means = recording::meanClashes(c.Picture());
        const auto first = std::find_if(means.means.begin(), means.means.end(), [](const auto &m) { return m.second == "150.0"; });
        QVERIFY(first != means.means.end());
        QVERIFY2(first->first.left() > F.L + 15 && first->first.right() < F.L + w - 15 &&
                     qAbs(first->first.center().y() - (F.B + k * 150)) < 200,
                 qPrintable(QStringLiteral("%1 %2").arg(first->first.left()).arg(first->first.top())));
        QVERIFY(hasText(c, "300.0", QPointF(cols[5].X + 70, F.B + k * 300 + 20)));
        const double bw = cols[2].Ref - cols[1].Ref;
        bool bar = false;
        for (const Line &l : lines(c, GraphAverage))
            bar |= l.x1 == cols[5].Ref - 0.9 * bw && l.x2 == cols[5].Ref - 0.2 * bw && l.y1 == F.B + k * 300 && l.width == 24;
        QVERIFY(bar);
        QVERIFY(hasText(c, L_C_COMMON_WEEK_ALL_1, QPointF(1200, F.T - 385)));
        // Slot labels, staggered.
        QVERIFY(hasText(c, G_SlotTable[0].Label, QPointF(F.L + w / 2 - 150, F.B + 50)));
        QVERIFY(hasText(c, G_SlotTable[1].Label, QPointF(F.L + w + w / 2 - 150, F.B + 150)));
        // Shading: the narrowing column (slot 1) and the ninth.
        QCOMPARE(count(c, T_CanvasPicture::Polygon, 0x80FFFF), 1);
        QCOMPARE(count(c, T_CanvasPicture::Polygon, 0xD0D0D0), 1);
    }

    // Joined left to right within one day window (same or next day); the selected window thick.
    void joinsAndSelection()
    {
        threeDays();
        T_DrawCanvas c = canvas();
        S_SmbgJikanGraph_Draw(c, 4, 100, 0, 600);
        // 6/1-6/2-6/7-6/8-7/9, then 7/1-7/3; 7/3 to 9/5 is two days later.
        QCOMPARE(lines(c, GraphJoin).size(), 5);
        for (short zone : {short(2), short(9)}) {
            G_JikanSelZone = zone;
            G_JikanSelDate = zone == 9 ? kStart.addDays(1) : kStart;
            S_SmbgJikanGraph_Draw(c, 4, 100, 0, 600);
            const QVector<Line> thick = lines(c, GraphSelected);
            QCOMPARE(thick.size(), 4);
            QCOMPARE(thick[0].width, 24.0);
            QCOMPARE(thick[3].x2, F_JikanColumns_Get()[9].X);
        }
        G_JIKAN_GRAPH_LINE = "0";
        S_SmbgJikanGraph_Draw(c, 4, 100, 0, 600);
        QVERIFY(lines(c, GraphJoin).isEmpty());
        QCOMPARE(lines(c, GraphSelected).size(), 4);
    }

    void narrowedTitleAndMmol()
    {
        threeDays();
        T_DrawCanvas c = canvas();
        S_SmbgJikanGraph_Draw(c, 4, 100, 90, 160);
        QVERIFY(hasText(c, "90 ～ 160  (     1)", QPointF(1200, F.T - 385)));
        G_UNIT_FLG = "0";
        S_SmbgJikanGraph_Draw(c, 2, 10, 39, 90);
        QVERIFY(hasText(c, "3.9 ～ 9  (     0)", QPointF(1200, F.T - 385)));
        QCOMPARE(G_JikanPointCount, 0L);
        QCOMPARE(lines(c, GraphLowLimit).size(), 2);
    }

    // A mean's text keeps clear of the values, the lines joining them, the selected day's line and
    // the grey column's edge: the ninth column's mean (173.3) just over its own value 165, the
    // first column's where the line to the next slot's lower value ran under its old place, the
    // late-night triangles under the bedtime mean's; in mg/dL and in mmol/L with a decimal comma.
    void meansClearOfValues_data()
    {
        QTest::addColumn<QString>("unitFlag");
        QTest::addColumn<QString>("decimal");
        QTest::newRow("mg/dL") << "1" << ".";
        QTest::newRow("mmol/L, decimal comma") << "0" << ",";
    }
    void meansClearOfValues()
    {
        QFETCH(QString, unitFlag);
        QFETCH(QString, decimal);
        const bool mg = unitFlag == "1";
        G_UNIT_FLG = unitFlag;
        if (decimal == ",")
            S_LocaleFormat_Apply("dd.MM.yyyy", ".", ",");
        graphfixture::S_DayCarriers_Set({day(kStart, {{1, 165}, {2, 140}, {7, 213}, {8, 200}}),
                                         day(kStart.addDays(1), {{1, 190}, {7, 213}, {8, 205}}),
                                         day(kStart.addDays(2), {{1, 165}, {7, 213}, {8, 195}})});
        for (short selected : {short(0), short(1)}) {
            G_JikanSelZone = selected;
            G_JikanSelDate = kStart;
            T_DrawCanvas c = canvas();
            S_SmbgJikanGraph_Draw(c, mg ? 4 : 3, mg ? 100 : 10, 0, mg ? 600 : 400);
            const recording::T_MeanClashes found = recording::meanClashes(c.Picture());
            QCOMPARE(found.means.size(), 5);
            QVERIFY2(found.clashes.isEmpty(), qPrintable(found.clashes.join("; ")));
            for (const auto &m : found.means)
                QVERIFY2(m.second.contains(mg ? "." : ",") && c.Picture().plot.contains(m.first), qPrintable(m.second));
        }
    }
};

class JikanHinkaiTest : public QObject {
    Q_OBJECT
private slots:
    void init() { GraphSettings(); }

    // The time as the number hhnn: 00:00 on the left edge, 24:00 on the right, 12:30 at 1230/2400.
    void timeAxis()
    {
        using graphfixture::reading;
        graphfixture::S_ReadingCarriers_Set({reading("20250106", "0000", 100), reading("20250106", "1230", 200),
                                             reading("20250106", "2400", 150, "  ")});
        T_DrawCanvas c = canvas();
        S_HinkaiJikanGraph_Draw(c, 4, 100);
        const double k = (F.T - F.B) / 400;
        QCOMPARE(G_HinkaiData[1].DayTimeX, F.L);
        QCOMPARE(G_HinkaiData[2].DayTimeX, F.L + (F.R - F.L) / 2400 * 1230);
        QVERIFY(qAbs(G_HinkaiData[3].DayTimeX - F.R) < 1e-9);
        QCOMPARE(G_HinkaiData[2].DayTimeY, F.B + k * 200);
        const double w = (F.R - F.L) / 4;
        for (int col = 0; col <= 4; ++col)
            QVERIFY(hasText(c, QStringLiteral("%1:00").arg(col * 6, 2, 10, QLatin1Char('0')), QPointF(F.L + col * w - 180, F.B + 100)));
        // Blanks only count as before a meal: three circles and the legend's.
        QCOMPARE(count(c, T_CanvasPicture::Circle, GraphBeforeMeal), 4);
        QVERIFY(hasValueText(c, "150.0", F.R + 40, F.B + k * 150 - 80));
    }

    void sameDayLinesAndSelectedDay()
    {
        using graphfixture::reading;
        graphfixture::S_ReadingCarriers_Set({reading("20250106", "0800", 100), reading("20250106", "1200", 150),
                                             reading("20250107", "0700", 120), reading("", "0900", 130),
                                             reading("", "1000", 140)});
        T_DrawCanvas c = canvas();
        S_HinkaiJikanGraph_Draw(c, 4, 100);
        QCOMPARE(lines(c, GraphJoin).size(), 1);
        QVERIFY(lines(c, GraphSelected).isEmpty());
        G_JIKAN_GRAPH_LINE = "0";
        G_HinkaiSelDay = "20250106";
        S_HinkaiJikanGraph_Draw(c, 4, 100);
        QVERIFY(lines(c, GraphJoin).isEmpty());
        const QVector<Line> thick = lines(c, GraphSelected);
        QCOMPARE(thick.size(), 1);
        QCOMPARE(thick[0].x1, G_HinkaiData[1].DayTimeX);
        QCOMPARE(thick[0].x2, G_HinkaiData[2].DayTimeX);
    }

    void noReadingsNoMean()
    {
        graphfixture::S_ReadingCarriers_Set({});
        T_DrawCanvas c = canvas();
        S_HinkaiJikanGraph_Draw(c, 4, 100);
        QCOMPARE(lines(c, GraphAverage).size(), 1); // the legend's sample
        QCOMPARE(lines(c, GraphLowLimit).size(), 2);
    }

    void mmolMean()
    {
        using graphfixture::reading;
        G_UNIT_FLG = "0";
        graphfixture::S_ReadingCarriers_Set({reading("20250106", "0800", 101), reading("20250106", "1200", 102)});
        T_DrawCanvas c = canvas();
        S_HinkaiJikanGraph_Draw(c, 2, 10);
        const double k = (F.T - F.B) / 20;
        QCOMPARE(G_HinkaiData[1].DayTimeY, F.B + k * 10.1);
        QVERIFY(hasValueText(c, " 10.15", F.R + 40, F.B + k * 10.15 - 80));
    }
};

KELVANE_TEST(TimeSeriesTest);
KELVANE_TEST(JikanSmbgTest);
KELVANE_TEST(JikanHinkaiTest);

// The graphs of sample patient D (mg/dL) over the sample month, rendered to PNG and sampled.
class GraphPictureTest : public QObject {
    Q_OBJECT
    RecordsDb db;
    QTemporaryDir out;
    static constexpr double kTwipsPerPixel = 7.5; // a 192-DPI screen: every line at least two pixels wide

    QImage render(const T_DrawCanvas &c, const QString &name)
    {
        const QImage img = c.Picture().image(QSize(int(W / kTwipsPerPixel), int(H / kTwipsPerPixel)));
        img.save(out.filePath(name + ".png"));
        return QImage(out.filePath(name + ".png")); // as written
    }
    static QPoint px(double x, double y) { return QPoint(int(x / kTwipsPerPixel), int(y / kTwipsPerPixel)); }
    // Pixels of a colour (&HBBGGRR) in the row band around y.
    static int rowPixels(const QImage &img, double y, unsigned colour, int x0 = 0, int x1 = -1)
    {
        const QColor want(int(colour & 0xFF), int((colour >> 8) & 0xFF), int((colour >> 16) & 0xFF));
        const int row = int(y / kTwipsPerPixel);
        return pixels::near(img, QRect(x0, row - 1, (x1 < 0 ? img.width() : x1) - x0, 3), want, 40);
    }
private slots:
    void initTestCase()
    {
        QVERIFY(db.open(true));
        GraphSettings();
        S_CurrentPatient_Load("999999999999999");
        graphfixture::S_DayCarriers_Load("20250106", "20250202");
        graphfixture::S_ReadingCarriers_Load("999999999999999", "20250106", "20250202");
        QVERIFY(G_GluRowCount > 50);
        QVERIFY(G_HinkaiDataCount > 100);
    }
    void init()
    {
        GraphSettings();
        G_GluHighLimit = {180, 450};
        G_GluLowLimit = {70, 80};
    }
    void cleanupTestCase() { db.close(); }

    void timeSeries()
    {
        T_DrawCanvas c = canvas();
        S_JikeiGraph_Draw("SMBG", c, 28, 1, "20250106", 4, 100, "0");
        const QImage img = render(c, "jikei");
        const double k = (F.T - F.B) / 400;
        QVERIFY(F_JikeiTrend_Get().drawn); // level with the mean for this patient, under its line
        // Markers: the last row of each kind whose centre no later marker covers.
        for (unsigned colour : {unsigned(GraphBeforeMeal), unsigned(GraphAfterMeal), unsigned(GraphLateNight)}) {
            bool seen = false;
            for (long i = G_GluRowCount; i >= 1 && !seen; --i) {
                const T_GluRow &r = G_GluRows[i];
                const unsigned kind = r.TimeZone == 8 ? GraphLateNight : r.TimeZone % 2 ? GraphBeforeMeal : GraphAfterMeal;
                if (kind != colour)
                    continue;
                bool covered = false;
                for (long j = i + 1; j <= G_GluRowCount; ++j)
                    covered |= qAbs(G_GluRows[j].X - r.X) < 120 && qAbs(G_GluRows[j].Y - r.Y) < 120;
                if (covered)
                    continue;
                const QColor want(int(colour & 0xFF), int((colour >> 8) & 0xFF), int((colour >> 16) & 0xFF));
                QVERIFY2(pixels::near(img.pixelColor(px(r.X, r.Y)), want, 40), qPrintable(r.MeasDay));
                seen = true;
            }
            QVERIFY(seen);
        }
        // The night band of the first day (00:00 to 06:00) is grey; its noon is not.
        const double cw = (F.R - F.L) / 28;
        const QRect night(px(F.L + cw * 0.05, F.T + 100), px(F.L + cw * 0.2, F.T + 400));
        const QRect noon(px(F.L + cw * 0.4, F.T + 100), px(F.L + cw * 0.6, F.T + 400));
        QVERIFY(pixels::near(img, night, QColor(0xE8, 0xE8, 0xE8), 3) > night.width() * night.height() / 2);
        QCOMPARE(pixels::near(img, noon, QColor(0xE8, 0xE8, 0xE8), 3), 0);
        // The high limit 180 is drawn, 450 (above the axis top 400) is not; the low limits are.
        QVERIFY(rowPixels(img, F.B + k * 180, GraphHighLimit) > 100);
        QCOMPARE(rowPixels(img, F.B + k * 450, GraphHighLimit), 0);
        QVERIFY(rowPixels(img, F.B + k * 70, GraphLowLimit) > 100);
    }

    // The selected day window is a thick orange line; without a selection there is none.
    void byTimeOfDaySelection()
    {
        T_DrawCanvas c = canvas();
        S_SmbgJikanGraph_Draw(c, 4, 100, 0, 600);
        const QImage plain = render(c, "jikan");
        G_JikanSelDate = QDate(2025, 1, 20);
        G_JikanSelZone = 3;
        S_SmbgJikanGraph_Draw(c, 4, 100, 0, 600);
        const QImage selected = render(c, "jikan_selected");
        const QColor orange(0xFF, 0x80, 0x10);
        const QRect plot(px(F.L, F.T), px(F.R, F.B));
        QCOMPARE(pixels::near(plain, plot, orange, 30), 0);
        QVERIFY(pixels::near(selected, plot, orange, 30) > 40);
        // The narrowing column is yellow, the ninth grey.
        const auto &cols = F_JikanColumns_Get();
        QVERIFY(pixels::near(plain, QRect(px(cols[1].X - 300, F.T + 50), QSize(3, 3)), QColor(0xFF, 0xFF, 0x80), 3) > 0);
        QVERIFY(pixels::near(plain, QRect(px(cols[9].X + 300, F.T + 50), QSize(3, 3)), QColor(0xD0, 0xD0, 0xD0), 3) > 0);
    }

    void readingsByTimeOfDay()
    {
        T_DrawCanvas c = canvas();
        G_HinkaiSelDay = "20250120";
        S_HinkaiJikanGraph_Draw(c, 4, 100);
        const QImage img = render(c, "jikan_hinkai");
        const QRect plot(px(F.L, F.T), px(F.R, F.B));
        QVERIFY(pixels::near(img, plot, QColor(0xFF, 0x80, 0x10), 30) > 20);
        QVERIFY(pixels::near(img, plot, QColor(0, 0, 0xFF), 20) > 200);     // circles
        QVERIFY(pixels::near(img, plot, QColor(0, 0xFF, 0x01), 20) > 50);    // squares
        const double k = (F.T - F.B) / 400;
        QVERIFY(rowPixels(img, F.B + k * F_Num_Get(G_GluSummary[9].Mean), GraphAverage) > 300);
    }
};

KELVANE_TEST(GraphPictureTest);
#include "graphs_tests.moc"
