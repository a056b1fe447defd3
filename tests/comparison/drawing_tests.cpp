// The two comparison drawings on small value lists: the periods and the scale rule, the day columns
// and point positions of the time series, its trend and mean lines; the nine columns of the
// by-time-of-day graph, its start zones, joining lines and the selected plotted day.
#include "common/testkit.h"
#include "comparison/comparecommon.h"
#include "comparison/jikancompare.h"
#include "comparison/jikeicompare.h"
#include "frame/canvas.h"
#include "graphs/recording.h"
#include "frame/globals.h"
#include "frame/locale_format.h"
#include "frame/slots.h"
#include "frame/units.h"
#include "graphs/graphcommon.h"
#include "records/config.h"
#include "records/measlists.h"
#include "records/slotstats.h"
#include "records/patient.h"
#include "settings/master.h"
#include "uitexts/uitexts_gen.h"

#include <QLineF>
#include <QRegularExpression>
#include <QtTest>

namespace {

// The lines drawn in a colour at a pen width, in drawing order.
QVector<QLineF> lines(const T_DrawCanvas &c, unsigned colour, double width)
{
    QVector<QLineF> out;
    const T_CanvasPicture &p = c.Recording();
    for (const auto &op : p.ops) {
        const T_CanvasStyle &s = p.styles[op.style];
        if (op.kind == T_CanvasPicture::Line && s.PenColor == colour && s.PenWidth == width)
            out << QLineF(op.a, op.b, op.c, op.d);
    }
    return out;
}
int polygons(const T_DrawCanvas &c, unsigned colour)
{
    int n = 0;
    const T_CanvasPicture &p = c.Recording();
    for (const auto &op : p.ops)
        if (op.kind == T_CanvasPicture::Polygon && p.styles[op.style].BrushColor == colour)
            ++n;
    return n;
}
// The position of the first recorded text equal to `text` (trimmed); (-1, -1) when none.
QPointF textAt(const T_DrawCanvas &c, const QString &text, int nth = 0)
{
    const T_CanvasPicture &p = c.Recording();
    for (const auto &op : p.ops)
        if (op.kind == T_CanvasPicture::Text && p.texts[op.item].trimmed() == text && nth-- == 0)
            return QPointF(op.a, op.b);
    return QPointF(-1, -1);
}
QStringList textsAtY(const T_DrawCanvas &c, double y1, double y2)
{
    QStringList out;
    const T_CanvasPicture &p = c.Recording();
    for (const auto &op : p.ops)
        if (op.kind == T_CanvasPicture::Text && (qFuzzyCompare(op.b, y1) || qFuzzyCompare(op.b, y2)))
            out << p.texts[op.item];
    return out;
}

T_GluRow row(const QDate &day, short zone, short glucose)
{
    T_GluRow r;
    r.MeasDate = day;
    r.MeasDay = day.toString("yyyyMMdd");
    r.TimeZone = zone;
    r.Glucose = glucose;
    r.MealLabel = zone % 2 ? L_C_COMMON_BEFORE_FOOD_1 : L_C_COMMON_AFTER_FOOD_1;
    return r;
}

T_GluStatistics list(const QVector<T_GluRow> &rows, const QString &mean)
{
    T_GluStatistics s;
    s.Rows = rows;
    s.Count = s.RowCount = rows.size();
    s.Mean = mean;
    return s;
}

void canvasSize(T_DrawCanvas &c)
{
    c.Width = 9000;
    c.Height = 4005;
}

// Calendar days from `first` with the given slot values (slot -> value); the last element is the
// copy of the first day, as the day array of a period has it.
QVector<T_GluDay> dayArray(const QDate &first, const QVector<QMap<int, short>> &values)
{
    const int n = values.size();
    QVector<T_GluDay> days(n + 1);
    for (int j = 0; j < n; ++j) {
        T_GluDay &d = days[j];
        d.MeasDate = first.addDays(j);
        d.MeasDay = d.MeasDate.toString("yyyyMMdd");
        d.Glucose.fill(-1);
        for (auto it = values[j].begin(); it != values[j].end(); ++it)
            d.Glucose[it.key()] = it.value();
    }
    for (int j = 0; j < n; ++j)
        for (int k = 1; k <= 8; ++k)
            days[j].Glucose[8 + k] = days[(j + 1) % n].Glucose[k];
    days[n] = days[0];
    return days;
}

} // namespace

class CompareDrawingTest : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        testkit::S_BuiltinTexts_Restore();
        G_Language = "Japanese";
        S_LocaleFormat_Apply("yyyy/MM/dd", "/", ".");
        S_SlotTable_Init();
        G_UNIT_FLG = "1";
        G_JIKAN_GRAPH_LINE = "1";
        G_GluHighLimit = {180, 200};
        G_GluLowLimit = {70, 60};
    }

    void previousPeriod_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("last");
        QTest::addColumn<QString>("prevFirst");
        QTest::addColumn<QString>("prevLast");
        QTest::newRow("two weeks") << "20020601" << "20020614" << "20020518" << "20020531";
        QTest::newRow("30 days") << "20020601" << "20020630" << "20020502" << "20020531";
        QTest::newRow("one day") << "20020601" << "20020601" << "20020531" << "20020531";
        QTest::newRow("year end") << "20030101" << "20030114" << "20021218" << "20021231";
        QTest::newRow("leap day") << "20240301" << "20240314" << "20240216" << "20240229";
        QTest::newRow("no leap day") << "20230301" << "20230314" << "20230215" << "20230228";
        QTest::newRow("month end") << "20020301" << "20020331" << "20020129" << "20020228";
    }
    void previousPeriod()
    {
        QFETCH(QString, first);
        QFETCH(QString, last);
        const T_ComparePeriods p = F_ComparePeriods_Get(first, last);
        QCOMPARE(p.first[0], first);
        QCOMPARE(p.last[0], last);
        QTEST(p.first[1], "prevFirst");
        QTEST(p.last[1], "prevLast");
    }

    void divisions_data()
    {
        QTest::addColumn<QString>("unit");
        QTest::addColumn<short>("current");
        QTest::addColumn<short>("previous");
        QTest::addColumn<int>("divisions");
        QTest::addColumn<double>("step");
        QTest::addColumn<int>("toggled");
        QTest::newRow("300 mg/dL") << "1" << short(300) << short(90) << 3 << 100.0 << 6;
        QTest::newRow("301 now") << "1" << short(301) << short(90) << 6 << 100.0 << 3;
        QTest::newRow("301 before") << "1" << short(90) << short(301) << 6 << 100.0 << 3;
        QTest::newRow("16.7 mmol/L") << "0" << short(167) << short(50) << 2 << 10.0 << 4;
        QTest::newRow("16.8 mmol/L before") << "0" << short(50) << short(168) << 4 << 10.0 << 2;
    }
    void divisions()
    {
        QFETCH(QString, unit);
        QFETCH(short, current);
        QFETCH(short, previous);
        G_UNIT_FLG = unit;
        std::array<T_GluStatistics, 2> s{list({row(QDate(2002, 6, 1), 1, current)}, "0"),
                                         list({row(QDate(2002, 5, 1), 1, previous)}, "0")};
        double step = 0;
        QTEST(F_CompareDivisions_Get(s, step), "divisions");
        QTEST(step, "step");
        QFETCH(int, divisions);
        QTEST(F_CompareDivisions_Toggle(divisions), "toggled");
    }

    // mmol/L: a single value stored as 68 is 6.8 as maximum and minimum, 6.80 as median and mean.
    void panelTextsMmol()
    {
        G_UNIT_FLG = "0";
        T_GluStatistics s;
        s.Max = s.Min = 68;
        s.Median = s.Mean = "68";
        s.SD = "0";
        s.Count = 1;
        const auto t = F_CompareStatTexts_Get(s);
        QCOMPARE(t[0], F_Round_Format(6.8, 1));
        QCOMPARE(t[1].trimmed(), QStringLiteral("6.8"));
        QCOMPARE(t[2].trimmed(), QStringLiteral("6.80"));
        QCOMPARE(t[3].trimmed(), QStringLiteral("6.80"));
        QCOMPARE(F_Num_Get(t[4]), 0.0);
        QCOMPARE(t[5], QStringLiteral("1"));
        G_UNIT_FLG = "1";
        s.Mean = "123.4";
        QCOMPARE(F_CompareStatTexts_Get(s)[3], QStringLiteral("123.4"));
    }

    // 14 days: shaded one-day columns of 546.43, points one eighth of a day per slot (late night on
    // the boundary with the next day), labels on two rows, mean line with its value.
    void seriesPoints()
    {
        T_DrawCanvas c;
        canvasSize(c);
        const QDate d0(2002, 6, 1);
        T_GluStatistics s = list({row(d0, 1, 100), row(d0.addDays(2), 8, 200), row(d0.addDays(13), 4, 150)}, "150.0");
        S_JikeiCompare_Draw(c, s, "20020601", "20020614", 3, 100);
        const double g = 7650.0 / 14, B = 3404.25, k = (600.75 - B) / 300;
        QVERIFY(qAbs(g - 546.43) < 0.01);
        QCOMPARE(polygons(c, 0xE8E8E8), 28);
        QCOMPARE(s.Rows[0].X, 900 + g / 8);
        QCOMPARE(s.Rows[1].X, 900 + 3 * g); // on the line shared with the fourth day
        QCOMPARE(s.Rows[2].X, 900 + 13 * g + 4 * g / 8);
        QCOMPARE(s.Rows[1].Y, B + 200 * k);
        QCOMPARE(textAt(c, "06/01"), QPointF(850, B + 100));
        QCOMPARE(textAt(c, "06/02"), QPointF(900 + g - 50, B + 330));
        QCOMPARE(textAt(c, "06/14"), QPointF(900 + 13 * g - 50, B + 330));
        QCOMPARE(textAt(c, "06/15"), QPointF(-1, -1));
        // Joining lines in list order, the mean line across the plot with "150" right of it.
        QCOMPARE(lines(c, GraphJoin, 10).size(), 2);
        const QVector<QLineF> mean = lines(c, GraphAverage, 24);
        QCOMPARE(mean.size(), 2); // legend sample and the line
        QCOMPARE(mean[1], QLineF(900, B + 150 * k, 8550, B + 150 * k));
        QCOMPARE(textAt(c, "150"), QPointF(8590, B + 150 * k - 80));
        // Markers over the lines (a circle, a triangle and a square besides the legend's three
        // marks), the mean's value after them.
        const auto &ops = c.Recording().ops;
        QCOMPARE(ops[ops.size() - 2].kind, T_CanvasPicture::Polygon);
        QCOMPARE(c.Recording().texts[ops.last().item], QStringLiteral("150"));
    }

    void seriesColumns_data()
    {
        QTest::addColumn<QString>("last");
        QTest::addColumn<int>("shaded");
        QTest::newRow("31 days") << "20020701" << 62;
        QTest::newRow("36 days") << "20020706" << 72;
        QTest::newRow("40 days") << "20020710" << 0;
        QTest::newRow("93 days") << "20020901" << 0;
    }
    void seriesColumns()
    {
        QFETCH(QString, last);
        T_DrawCanvas c;
        canvasSize(c);
        T_GluStatistics s = list({row(QDate(2002, 6, 3), 2, 120)}, "120");
        S_JikeiCompare_Draw(c, s, "20020601", last, 3, 100);
        QTEST(polygons(c, 0xE8E8E8), "shaded");
        // The date labels alternate between two rows from the first column on, and two labels of
        // one row keep clear of each other (32 to 39 days once ran together: "12/2612/28").
        QList<QPointF> at;
        QStringList labels;
        const T_CanvasPicture &p = c.Recording();
        for (const auto &op : p.ops)
            if (op.kind == T_CanvasPicture::Text && QRegularExpression("^\\d\\d/\\d\\d$").match(p.texts[op.item]).hasMatch()) {
                at << QPointF(op.a, op.b);
                labels << p.texts[op.item];
            }
        QVERIFY(labels.size() >= 10);
        QCOMPARE(labels.first(), QStringLiteral("06/01"));
        for (int k = 0; k < at.size(); ++k) {
            QCOMPARE(at[k].y(), 3404.25 + (k % 2 ? 330 : 100));
            if (k >= 2)
                QVERIFY2(at[k].x() - at[k - 2].x() > c.TextWidth(labels[k - 2]) + 15, qPrintable(labels[k]));
        }
    }

    // The date axis writes day and month in the desktop's order, as the other windows write dates:
    // 1 June on a German desktop reads "01.06", never "06.01".
    void seriesDateOrder()
    {
        G_Language = "English";
        S_LocaleFormat_Set(QLocale("de_DE"));
        T_DrawCanvas c;
        canvasSize(c);
        T_GluStatistics s = list({row(QDate(2002, 6, 3), 2, 120)}, "120");
        S_JikeiCompare_Draw(c, s, "20020601", "20020614", 3, 100);
        testkit::S_BuiltinTexts_Restore();
        G_Language = "Japanese";
        S_UserLocale_Set(QLocale::system());
        S_LocaleFormat_Apply("yyyy/MM/dd", "/", ".");
        QStringList texts;
        for (const auto &op : c.Recording().ops)
            if (op.kind == T_CanvasPicture::Text)
                texts << c.Recording().texts[op.item];
        QVERIFY2(texts.contains("01.06") && !texts.contains("06.01"), qPrintable(texts.join(' ')));
    }

    // A single value: its marker and the mean line at its height, no joining line, no trend line.
    void seriesSingleValue()
    {
        T_DrawCanvas c;
        canvasSize(c);
        T_GluStatistics s = list({row(QDate(2002, 6, 5), 3, 140)}, "140");
        S_JikeiCompare_Draw(c, s, "20020601", "20020614", 3, 100);
        QCOMPARE(lines(c, GraphJoin, 10).size(), 0);
        QCOMPARE(lines(c, GraphTrend, 24).size(), 1); // the legend's sample only
        QCOMPARE(lines(c, GraphAverage, 24).last().y1(), s.Rows[0].Y);
    }

    // The trend line ends where it leaves the axis: at the top for a steep rise, at the x axis for
    // a fall; two equal values lie flat on the mean line.
    void seriesTrend()
    {
        T_DrawCanvas c;
        canvasSize(c);
        const QDate d0(2002, 6, 1);
        T_GluStatistics rise = list({row(d0, 1, 100), row(d0.addDays(2), 8, 200)}, "150.0");
        S_JikeiCompare_Draw(c, rise, "20020601", "20020614", 3, 100);
        QLineF t = lines(c, GraphTrend, 24).last();
        const double a = 100 / (rise.Rows[1].X - rise.Rows[0].X), b = 100 - a * rise.Rows[0].X;
        QCOMPARE(t.x1(), 900.0);
        QVERIFY(qAbs(t.y2() - 600.75) < 1e-6);
        QVERIFY(qAbs(t.x2() - (300 - b) / a) < 1e-6);

        T_GluStatistics fall = list({row(d0, 1, 250), row(d0.addDays(1), 1, 20)}, "135.0");
        S_JikeiCompare_Draw(c, fall, "20020601", "20020614", 3, 100);
        t = lines(c, GraphTrend, 24).last();
        QVERIFY(qAbs(t.y2() - 3404.25) < 1e-6);
        QVERIFY(t.x2() < 8550);

        T_GluStatistics flat = list({row(d0, 1, 120), row(d0.addDays(3), 2, 120)}, "120.0");
        S_JikeiCompare_Draw(c, flat, "20020601", "20020614", 3, 100);
        t = lines(c, GraphTrend, 24).last();
        QCOMPARE(t, lines(c, GraphAverage, 24).last());
    }

    // High limits above the axis top are left out, low limits always drawn, also without values;
    // a value above the axis top stands above the plot, unclipped.
    void seriesLimitsAndHighValues()
    {
        T_DrawCanvas c;
        canvasSize(c);
        G_GluHighLimit = {310, 200};
        T_GluStatistics none = list({}, "0.0");
        S_JikeiCompare_Draw(c, none, "20020601", "20020614", 3, 100);
        QCOMPARE(lines(c, GraphHighLimit, 1).size(), 1);
        QCOMPARE(lines(c, GraphLowLimit, 1).size(), 2);
        T_GluStatistics high = list({row(QDate(2002, 6, 2), 1, 700)}, "700");
        S_JikeiCompare_Draw(c, high, "20020601", "20020614", 6, 100);
        QVERIFY(high.Rows[0].Y < 600.75);
    }

    // The nine columns from the breakfast slot: centres 1325 .. 8125, labels on two rows, a grey
    // ninth column repeating the first label; from supper the labels turn round.
    void zoneColumns()
    {
        T_DrawCanvas c;
        canvasSize(c);
        T_GluStatistics s;
        T_JikanColumns cols{};
        S_JikanCompare_Draw(c, s, cols, 0, 3, 100, QDate(), 0);
        for (int i = 1; i <= 9; ++i) {
            QCOMPARE(cols[i].X, 1325.0 + 850 * (i - 1));
            QCOMPARE(cols[i].Code, short(i == 9 ? 1 : i));
        }
        QCOMPARE(polygons(c, 0xD0D0D0), 1);
        const double B = 3404.25;
        QCOMPARE(textsAtY(c, B + 100, B + 250),
                 QStringList({"朝前", "朝後", "昼前", "昼後", "夕前", "夕後", "寝前", "深夜", "朝前"}));
        QCOMPARE(textAt(c, "朝後"), QPointF(900 + 850 + 425 - 150, B + 250));
        S_JikanCompare_Draw(c, s, cols, 4, 3, 100, QDate(), 0);
        QCOMPARE(textsAtY(c, B + 100, B + 250),
                 QStringList({"夕前", "夕後", "寝前", "深夜", "朝前", "朝後", "昼前", "昼後", "夕前"}));
        QCOMPARE(cols[5].Code, short(1));
        // No values: frame, labels and limits only.
        QCOMPARE(lines(c, GraphAverage, 24).size(), 1);
    }

    // From supper, a breakfast value of day d stands in column 5 of the window begun on d - 1; each
    // column has its mean bar; values of one window join left to right, not across the same column.
    void zonePlot()
    {
        const QDate d0(2002, 6, 1);
        // Day 0: supper 200; day 1: breakfast 100, supper 150; day 2: nothing.
        QVector<T_GluDay> days = dayArray(d0, {{{5, 200}}, {{1, 100}, {5, 150}}, {}});
        T_GluStatistics s;
        S_DayArray_ToList(days, s, 4);
        S_Stats_Calc(s);
        T_DrawCanvas c;
        canvasSize(c);
        T_JikanColumns cols{};
        S_JikanCompare_Draw(c, s, cols, 4, 3, 100, QDate(), 0);
        // Rows: 200 (col 1), 100 (col 5, dated d1), col-9 row 150 (dated d1), 150 (col 1), and the
        // last day's col-9 row: the first day's supper 200, dated d0.
        QCOMPARE(s.RowCount, 5L);
        QCOMPARE(s.Count, 3L);
        QCOMPARE(s.Rows[1].X, cols[5].X);
        QCOMPARE(s.Rows[1].MeasDate, d0.addDays(1));
        QCOMPARE(s.Rows[2].X, cols[9].X);
        QCOMPARE(cols[1].Count, 2L);
        QCOMPARE(cols[1].Avg, 175.0);
        QCOMPARE(cols[9].Count, 2L);
        const double B = 3404.25, k = (600.75 - B) / 300;
        const QVector<QLineF> bars = lines(c, GraphAverage, 24);
        QCOMPARE(bars.size(), 1 + 3);
        QCOMPARE(bars[1], QLineF(900 + 135, B + 175 * k, 900 + 730, B + 175 * k));
        QVERIFY(textAt(c, "175.0").x() == cols[1].X + 70);
        // 200 -> 100 -> 150 joined; 150 (col 9) -> 150 (col 1) goes left, not joined.
        QCOMPARE(lines(c, GraphJoin, 1).size(), 2);
        G_JIKAN_GRAPH_LINE = "0";
        S_JikanCompare_Draw(c, s, cols, 4, 3, 100, QDate(), 0);
        QCOMPARE(lines(c, GraphJoin, 1).size(), 0);
        // The selected day still stands out: the window of day 0 from supper to the next lunch.
        S_JikanCompare_Draw(c, s, cols, 4, 3, 100, d0.addDays(1), 1);
        const QVector<QLineF> sel = lines(c, GraphSelected, 24);
        QCOMPARE(sel.size(), 2);
        QCOMPARE(sel[0].p1(), QPointF(s.Rows[0].X, s.Rows[0].Y));
        QCOMPARE(sel[1].p2(), QPointF(s.Rows[2].X, s.Rows[2].Y));
    }

    // The means keep clear of the values and the lines joining them: the ninth column's mean
    // (173.3) just over its own value 165, the first column's where the line to the next slot's
    // lower value ran under its old place.
    void zoneMeansClear()
    {
        const QDate d0(2002, 6, 3);
        QVector<T_GluDay> days = dayArray(d0, {{{1, 165}, {2, 140}}, {{1, 190}}, {{1, 165}}});
        T_GluStatistics s;
        S_DayArray_ToList(days, s, 0);
        S_Stats_Calc(s);
        T_DrawCanvas c;
        canvasSize(c);
        T_JikanColumns cols{};
        S_JikanCompare_Draw(c, s, cols, 0, 3, 100, QDate(), 0);
        QCOMPARE(cols[9].Count, 3L);
        const recording::T_MeanClashes found = recording::meanClashes(c.Picture());
        QCOMPARE(found.means.size(), 3);
        QVERIFY2(found.clashes.isEmpty(), qPrintable(found.clashes.join("; ")));
    }

    // A comma as decimal separator: the plot's edges are whole numbers once the grey column is drawn.
    void zoneCommaRounding()
    {
        S_LocaleFormat_Apply("dd.MM.yyyy", ".", ",");
        T_DrawCanvas c;
        c.Width = 9000;
        c.Height = 4015; // bottom 3412.75, top 602.25
        T_GluStatistics s = list({row(QDate(2002, 6, 1), 1, 100)}, "100");
        T_JikanColumns cols{};
        S_JikanCompare_Draw(c, s, cols, 0, 3, 100, QDate(), 0);
        bool axis = false;
        for (const QLineF &l : lines(c, 0, 1))
            axis = axis || (l.x1() == 900 && l.x2() == 8550 && l.y1() == 3413 && l.y2() == 3413);
        QVERIFY(axis);
        QCOMPARE(s.Rows[0].Y, 3413 + (602.0 - 3413) / 300 * 100);
        S_LocaleFormat_Apply("yyyy/MM/dd", "/", ".");
    }
};
KELVANE_TEST(CompareDrawingTest);

#include "drawing_tests.moc"
