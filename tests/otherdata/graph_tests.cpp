// The value time-series graph of an item and of the weight: layout, axes, points, trend and mean
// worked out from the formulas; the guards against degenerate series; the tooltip's point; the
// weight reading and its default period.
#include "common/recordsfixture.h"
#include "common/testkit.h"

#include "frame/canvas.h"
#include "frame/globals.h"
#include "frame/locale_format.h"
#include "graphs/recording.h"
#include "otherdata/seriesgraph.h"
#include "otherdata/weightgraph.h"
#include "platform/clock.h"
#include "uitexts/uitexts_gen.h"

#include <QTest>
#include <cmath>

namespace {

using recording::canvas;

QVector<T_SeriesPoint> points(const QList<QPair<QDate, double>> &values)
{
    QVector<T_SeriesPoint> out;
    for (const auto &v : values)
        out.push_back({v.first, v.second});
    return out;
}

QStringList texts(const T_DrawCanvas &c)
{
    QStringList out;
    for (const auto &t : recording::texts(c))
        out << t.first;
    return out;
}

// Every coordinate of the drawing is a finite number.
bool allFinite(const T_DrawCanvas &c)
{
    for (const auto &op : c.Recording().ops)
        if (!std::isfinite(op.a) || !std::isfinite(op.b) || !std::isfinite(op.c) || !std::isfinite(op.d))
            return false;
    return true;
}

T_SeriesGraph item(double min, double max, bool ave = false, bool trd = false)
{
    T_SeriesGraph g;
    g.Name = "HbA1c";
    g.Unit = "%";
    g.YMin = min;
    g.YMax = max;
    g.AveLine = ave;
    g.TrdLine = trd;
    return g;
}

const QDate d0(2024, 1, 1);

// The weight graph of a period without weights, on its window's canvas.
T_DrawCanvas weightDrawn(const QDate &first, int days)
{
    T_DrawCanvas c = canvas(12600, 5595);
    T_SeriesGraph g;
    g.Weight = true;
    g.First = first;
    g.Last = first.addDays(days);
    QVector<T_SeriesPoint> none;
    F_SeriesGraph_Draw(c, g, none);
    return c;
}

} // namespace

class SeriesGraphTests : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        Clock_Set(QDateTime(QDate(2024, 5, 31), QTime(10, 0)));
        S_LocaleFormat_Apply("yyyy/MM/dd", "/", ".");
    }
    void cleanup()
    {
        Clock_Reset();
        testkit::S_BuiltinTexts_Restore();
        S_UserLocale_Set(QLocale::system());
        S_LocaleFormat_Apply("yyyy/MM/dd", "/", ".");
    }

    // Columns of the date axis by the span of the values.
    void dateColumns_data()
    {
        QTest::addColumn<int>("days");
        QTest::addColumn<int>("count");
        QTest::addColumn<double>("perColumn");
        QTest::newRow("one day") << 1 << 1 << 1.0;
        QTest::newRow("39 days") << 39 << 39 << 1.0;
        QTest::newRow("40 days") << 40 << 31 << 2.0;
        QTest::newRow("93 days") << 93 << 31 << 3.0;
        QTest::newRow("94 days") << 94 << 31 << 4.0;
    }
    void dateColumns()
    {
        QFETCH(int, days);
        QFETCH(int, count);
        QFETCH(double, perColumn);
        T_DrawCanvas c = canvas(9000, 4500);
        S_GraphCanvas_Reset(c);
        const T_SeriesLayout l = F_SeriesLayout_Get(c, item(0, 10), points({{d0, 1}, {d0.addDays(days - 1), 2}}));
        QCOMPARE(l.XStart, d0);
        QCOMPARE(l.XCount, count);
        QCOMPARE(l.XDays, perColumn);
    }

    // The value axis from the item's limits: six divisions of a whole step at least reaching the
    // maximum; limits out of order still give a step of 1.
    void valueAxis_data()
    {
        QTest::addColumn<double>("min");
        QTest::addColumn<double>("max");
        QTest::addColumn<QStringList>("labels");
        QTest::newRow("0 to 10") << 0.0 << 10.0 << QStringList{"0", "2", "4", "6", "8", "10", "12"};
        QTest::newRow("4 to 10") << 4.0 << 10.0 << QStringList{"4", "5", "6", "7", "8", "9", "10"};
        QTest::newRow("4.5 to 6") << 4.5 << 6.0 << QStringList{"4.5", "5.5", "6.5", "7.5", "8.5", "9.5", "10.5"};
        QTest::newRow("equal limits") << 5.0 << 5.0 << QStringList{"5", "6", "7", "8", "9", "10", "11"};
        QTest::newRow("max below min") << 5.0 << 2.0 << QStringList{"5", "6", "7", "8", "9", "10", "11"};
    }
    void valueAxis()
    {
        QFETCH(double, min);
        QFETCH(double, max);
        QFETCH(QStringList, labels);
        T_DrawCanvas c = canvas(9000, 4500);
        QVector<T_SeriesPoint> pts = points({{d0, min}, {d0.addDays(2), min + 1}});
        F_SeriesGraph_Draw(c, item(min, max, true, true), pts);
        const QStringList t = texts(c);
        for (const QString &l : labels)
            QVERIFY2(t.contains(l), qPrintable(l));
        QVERIFY(allFinite(c));
    }

    // An item without values: from today, 31 one-day columns with 32 labels, no point or line.
    void noValues()
    {
        T_DrawCanvas c = canvas(9000, 4500);
        QVector<T_SeriesPoint> none;
        const T_SeriesDrawn d = F_SeriesGraph_Draw(c, item(0, 10, true, true), none);
        QCOMPARE(d.Layout.XStart, QDate(2024, 5, 31));
        QCOMPARE(d.Layout.XCount, 31);
        // 32 column edges: a label on each, or on every second or third where the labels would
        // otherwise run together.
        const QStringList t = texts(c);
        const int labels = int(t.filter(QRegularExpression("^\\d\\d/\\d\\d$")).size());
        QVERIFY2(labels == 32 || labels == 16 || labels == 11, qPrintable(QString::number(labels)));
        QVERIFY(t.contains("05/31") && t.contains(labels == 32 ? "07/01" : labels == 16 ? "06/30" : "06/29"));
        QVERIFY(!d.Trend.drawn && !d.Mean);
        QVERIFY(t.contains("HbA1c") && t.contains("%") && t.contains(L_F_OTHER_DATA_Chk_TREND_LINE_1));
    }

    // A worked example: three values over five days on 0 to 10; the points, the trend through them
    // and the mean at 4 with its label.
    void workedExample()
    {
        T_DrawCanvas c = canvas(9000, 4500);
        QVector<T_SeriesPoint> pts = points({{d0, 2}, {d0.addDays(2), 4}, {d0.addDays(4), 6}});
        const T_SeriesDrawn d = F_SeriesGraph_Draw(c, item(0, 10, true, true), pts);
        const T_SeriesLayout &l = d.Layout;
        QCOMPARE(QList<double>({l.Left, l.Right, l.Top, l.Bottom}), QList<double>({900, 8550, 675, 3825}));
        QCOMPARE(l.YStep, 2.0);
        QCOMPARE(QList<double>({pts[0].X, pts[1].X, pts[2].X}), QList<double>({900, 3960, 7020}));
        QCOMPARE(QList<double>({pts[0].Y, pts[1].Y, pts[2].Y}), QList<double>({3300, 2775, 2250}));
        QVERIFY(d.Trend.drawn);
        QCOMPARE(d.Trend.x1, 900.0);
        QVERIFY(qFuzzyCompare(d.Trend.y1, 3300.0));
        QCOMPARE(d.Trend.x2, 8550.0);
        QVERIFY(qFuzzyCompare(d.Trend.y2, 1987.5));
        QVERIFY(d.Mean);
        QCOMPARE(d.MeanY, 2775.0);
        QVERIFY(texts(c).contains("  4.0"));
        QVERIFY(texts(c).contains(L_F_OTHER_DATA_Chk_AVERAGE_LINE_1));
    }

    // A trend that rises above the axis ends where it meets the top edge; values above the axis
    // are drawn above the plot area.
    void trendClipped()
    {
        T_DrawCanvas c = canvas(9000, 4500);
        QVector<T_SeriesPoint> pts = points({{d0, 0}, {d0.addDays(1), 12}, {d0.addDays(1), 20}});
        const T_SeriesDrawn d = F_SeriesGraph_Draw(c, item(0, 10, false, true), pts);
        QVERIFY(d.Trend.drawn);
        QVERIFY(d.Trend.y1 <= 3825 && d.Trend.y1 >= 675 && d.Trend.y2 <= 3825 && d.Trend.y2 >= 675);
        QCOMPARE(d.Trend.y2, 675.0);
        QVERIFY(pts[2].Y < 675);
        QVERIFY(!d.Mean);
    }

    // Degenerate series draw no trend and no coordinate that is not a number: one value, every
    // value on one day, a weight period that ends before it starts.
    void degenerateSeries()
    {
        T_DrawCanvas c = canvas(9000, 4500);
        QVector<T_SeriesPoint> one = points({{d0, 5}});
        T_SeriesDrawn d = F_SeriesGraph_Draw(c, item(0, 10, true, true), one);
        QCOMPARE(d.Layout.XCount, 1);
        QCOMPARE(one[0].X, 900.0);
        QVERIFY(!d.Trend.drawn);
        QCOMPARE(d.MeanValue, 5.0);
        QVERIFY(texts(c).contains("01/01") && texts(c).contains("01/02"));

        QVector<T_SeriesPoint> sameDay = points({{d0, 1}, {d0, 5}, {d0, 9}});
        d = F_SeriesGraph_Draw(c, item(0, 10, true, true), sameDay);
        QVERIFY(!d.Trend.drawn);
        QVERIFY(allFinite(c));

        T_DrawCanvas w = canvas(12600, 5595);
        T_SeriesGraph g;
        g.Weight = true;
        g.First = QDate(2024, 5, 31);
        g.Last = QDate(2024, 5, 1);
        QVector<T_SeriesPoint> none;
        d = F_SeriesGraph_Draw(w, g, none);
        QCOMPARE(d.Layout.XCount, 1);
        QVERIFY(allFinite(w));
    }

    // The weight's fixed axis, area and legend: 0 to 150 in 15 divisions, always the trend legend,
    // never a mean; a three-month period gives 31 columns of three days.
    void weightLayout()
    {
        T_DrawCanvas c = canvas(12600, 5595);
        T_SeriesGraph g;
        g.Weight = true;
        QDate first, last;
        S_WeightPeriod_Default("20240531", first, last);
        QCOMPARE(first, QDate(2024, 2, 29));
        S_WeightPeriod_Default("20230531", first, last);
        QCOMPARE(first, QDate(2023, 2, 28));
        QCOMPARE(last, QDate(2023, 5, 31));
        S_WeightPeriod_Default("20240531", g.First, g.Last);
        QVector<T_SeriesPoint> pts = points({{QDate(2024, 3, 1), 60}, {QDate(2024, 4, 1), 160}});
        const T_SeriesDrawn d = F_SeriesGraph_Draw(c, g, pts);
        const T_SeriesLayout &l = d.Layout;
        QCOMPARE(QList<double>({l.Left, l.Right, l.Top, l.Bottom}), QList<double>({945, 11970, 559.5, 4755.75}));
        QCOMPARE(l.XCount, 31);
        QCOMPARE(l.XDays, 3.0);
        QCOMPARE(l.YCount, 15);
        QVERIFY(texts(c).contains("150") && texts(c).contains("Kg"));
        QVERIFY(texts(c).contains(L_F_OTHER_DATA_Chk_TREND_LINE_1));
        QVERIFY(d.Trend.drawn && !d.Mean);
        QVERIFY(pts[1].Y < l.Top); // above 150: above the plot area
    }

    // The date axis writes month and day in the desktop's order and with its separator, as the
    // table beside it writes its dates (1 December on a German desktop once read "12.01", which a
    // German reader takes for 12 January); Japanese keeps the month first.
    void dateAxisOrder_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("desktop");
        QTest::addColumn<QString>("first"); // 2026/12/01
        QTest::addColumn<QString>("wrong");
        QTest::newRow("Japanese on ja_JP") << "Japanese" << "ja_JP" << "12/01" << "01/12";
        QTest::newRow("Japanese on de_DE") << "Japanese" << "de_DE" << "12.01" << "01.12";
        QTest::newRow("English on en_US") << "English" << "en_US" << "12/01" << "01/12";
        QTest::newRow("English on en_GB") << "English" << "en_GB" << "01/12" << "12/01";
        QTest::newRow("English on de_DE") << "English" << "de_DE" << "01.12" << "12.01";
    }
    void dateAxisOrder()
    {
        QFETCH(QString, language);
        QFETCH(QString, desktop);
        QFETCH(QString, first);
        QFETCH(QString, wrong);
        const testkit::LanguageFont keep(language);
        testkit::S_BuiltinTexts_Restore();
        S_LocaleFormat_Set(QLocale(desktop));
        const QDate december1(2026, 12, 1);

        T_DrawCanvas c = canvas(9000, 4500);
        QVector<T_SeriesPoint> pts = points({{december1, 5}, {december1.addDays(5), 6}});
        F_SeriesGraph_Draw(c, item(0, 10), pts);
        T_DrawCanvas w = weightDrawn(december1, 20);

        for (const T_DrawCanvas *graph : {&c, &w}) {
            const QStringList t = texts(*graph);
            QVERIFY2(t.contains(first) && !t.contains(wrong), qPrintable(t.join(' ')));
        }
    }

    // The weight's unit in English is "kg", and the legend's text keeps room before its sample
    // (Japanese keeps its "Kg").
    void englishWeightTexts()
    {
        const testkit::LanguageFont keep(QStringLiteral("English"));
        L_F_SMBG_GRAPH_WEIGHT_LBL_WEIGHT_1 = QStringLiteral("Weight");
        L_F_OTHER_DATA_Chk_TREND_LINE_1 = QStringLiteral("Trend line");
        const T_DrawCanvas c = weightDrawn(d0, 30);
        QVERIFY(texts(c).contains("kg") && !texts(c).contains("Kg"));
        const T_CanvasPicture p = c.Picture();
        bool seen = false;
        for (int i = 0; i < p.ops.size(); ++i)
            if (p.ops[i].kind == T_CanvasPicture::Text && p.texts[p.ops[i].item] == L_F_OTHER_DATA_Chk_TREND_LINE_1) {
                seen = true;
                QVERIFY2(p.textBox(i, true).right() <= 11300 - 40, qPrintable(QString::number(p.textBox(i, true).right())));
            }
        QVERIFY(seen);
    }

    // The tooltip takes the first point in date order within 40 units, edges included.
    void tooltipPoint()
    {
        QVector<T_SeriesPoint> pts(3);
        pts[0].X = 100, pts[0].Y = 100;
        pts[1].X = 150, pts[1].Y = 100;
        pts[2].X = 500, pts[2].Y = 500;
        QCOMPARE(F_SeriesTip_Find(pts, 125, 110), 0);
        QCOMPARE(F_SeriesTip_Find(pts, 190, 140), 1);
        QCOMPARE(F_SeriesTip_Find(pts, 300, 300), -1);
    }
};

class WeightReadTests : public QObject
{
    Q_OBJECT
    RecordsDb db;

private slots:
    void init() { QVERIFY(db.open()); }
    void cleanup() { db.close(); }

    // The weights of the patient's own days in the period, days without a weight left out; a
    // failed read leaves no list behind.
    void readWeights()
    {
        for (const auto &[id, day, w] : QList<std::tuple<QString, QString, QVariant>>{
                 {"O'Neil", "20240301", 61.5}, {"O'Neil", "20240302", QVariant()}, {"O'Neil", "20240303", 62.0},
                 {"O'Neil", "20240401", 70.0}, {"Other", "20240301", 99.0}})
            QVERIFY(RecordsDb::exec("INSERT INTO DATA_MEAS (PATIENT_ID, MEAS_DAY, WEIGHT) VALUES (?, ?, ?)", {id, day, w}));
        QVector<T_WeightData> out;
        QVERIFY(F_WeightData_Read("O'Neil", QDate(2024, 3, 1), QDate(2024, 3, 31), out));
        QCOMPARE(out.size(), 2);
        QCOMPARE(out[0].Weight, 61.5f);
        QCOMPARE(out[1].MeasDate, QDate(2024, 3, 3));
        QVERIFY(RecordsDb::exec("INSERT INTO DATA_MEAS (PATIENT_ID, MEAS_DAY, WEIGHT) VALUES ('O''Neil', '2024031x', 1)"));
        QVERIFY(!F_WeightData_Read("O'Neil", QDate(2024, 3, 1), QDate(2024, 3, 31), out));
        QVERIFY(out.isEmpty());
    }
};

KELVANE_TEST(SeriesGraphTests);
KELVANE_TEST(WeightReadTests);
#include "graph_tests.moc"
