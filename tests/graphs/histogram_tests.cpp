// The histograms and circle charts: band edges, the step rule, labels and percentages as tables;
// the counts the circle charts read from the database; sector colours and bars in rendered images.
#include "common/pixels.h"
#include "common/recordsfixture.h"
#include "common/testkit.h"
#include "frame/canvas.h"
#include "frame/language.h"
#include "frame/slots.h"
#include "frame/units.h"
#include "graphfixture.h"
#include "recording.h"
#include "graphs/circle.h"
#include "graphs/histogram.h"
#include "records/config.h"
#include "records/zones.h"
#include "settings/master.h"
#include "uitexts/uitexts_gen.h"

#include <QtTest>

namespace {

using recording::canvas;

using recording::texts;
// The match is on the whole string, blanks included, so "  2" finds a total padded to three
// characters but not a plain "2".
bool hasText(const T_DrawCanvas &c, const QString &t)
{
    for (const auto &p : texts(c))
        if (p.first == t)
            return true;
    return false;
}

// `n` counts days from 1 January 2025, and each pair gives an index into Glucose and its value.
// Slots not listed stay at -1, which the histogram leaves out of every zone: zoneCounts() gives
// slot 2 a value on one day only and expects a total of one there.
T_GluDay day(int n, std::initializer_list<std::pair<int, short>> values)
{
    T_GluDay g;
    g.MeasDate = QDate(2025, 1, 1).addDays(n);
    g.MeasDay = g.MeasDate.toString("yyyyMMdd");
    g.Glucose.fill(-1);
    for (auto [k, v] : values)
        g.Glucose[k] = v;
    return g;
}

// These globals steer both the drawing and the counting, and some tests change them (bands() and
// bandLabels() switch the unit), so they are set afresh before each test. In both limit pairs the
// first number serves the ordinary slots and the second serves slots 7 and 8.
void settings()
{
    G_Language = "Japanese";
    S_LocaleFormat_Apply("yyyy/MM/dd", "/", ".");
    S_SlotTable_Init();
    G_UNIT_FLG = "1";
    G_GluHighLimit = {180, 200};
    G_GluLowLimit = {70, 80};
}

// Turns the recorded drawing into an image at 15 twips per pixel, so a canvas of 5340 by 4005
// becomes 356 by 267 pixels. The copy saved under /tmp is for looking at; the result of save() is
// not checked, so a failed save does not fail the test.
QImage render(const T_DrawCanvas &c, const char *name)
{
    const QImage img = c.Picture().image(QSize(int(c.Width / 15), int(c.Height / 15)));
    img.save(QStringLiteral("/tmp/kelvane_%1.png").arg(QLatin1String(name)));
    return img;
}
// Takes a position in twips to its pixel in a rendered image, cutting off fractions. The divisor
// must stay the same as in render(), or the samples land beside the bars.
QPoint px(double x, double y) { return QPoint(int(x / 15), int(y / 15)); }

} // namespace

class HistogramTest : public QObject {
    Q_OBJECT
private slots:
    // QtTest calls this before every test function and every data row, so a unit set by one row
    // does not reach the next.
    void init() { settings(); }

    // The step is the smallest whole number whose tenfold reaches the maximum, and at least 1. 100
    // gives 10, while 101 needs 11 because ten steps of 10 would end at 100.
    void stepRule_data()
    {
        QTest::addColumn<double>("max");
        QTest::addColumn<double>("step");
        for (auto [m, s] : std::initializer_list<std::pair<double, double>>{
                 {0, 1}, {10, 1}, {11, 2}, {15, 2}, {25, 3}, {35, 4}, {100, 10}, {101, 11}})
            QTest::newRow(qPrintable(QString::number(m))) << m << s;
    }
    void stepRule()
    {
        QFETCH(double, max);
        QFETCH(double, step);
        QCOMPARE(F_HistogramStep_Get(max), step);
    }

    // Limits: a value equal to a limit belongs to it; slots 7 and 8 take the second pair.
    void zoneCounts()
    {
        // Each value sits on a limit or one beside it. With limits 70 and 180, slot 1 has 180 as
        // high and 179 as normal, slot 2 has 70 as low and slot 3 has 71 as normal. With 80 and
        // 200, slot 7 has 199 as normal and 200 as high, slot 8 has 80 as low and 81 as normal.
        graphfixture::S_DayCarriers_Set({day(0, {{1, 180}, {2, 70}, {3, 71}, {7, 199}, {8, 80}}),
                                         day(1, {{1, 179}, {7, 200}, {8, 81}})});
        T_DrawCanvas c = canvas(5340, 4005);
        S_SmbgHistogram_Draw(c);
        const auto &z = F_SmbgHistogramZones_Get();
        // Slots are numbered from 1 as in day(), but the zones array starts at 0, hence the shift
        // by one.
        auto lnh = [&](int slot) { return std::array<long, 3>{z[slot - 1].Low, z[slot - 1].Normal, z[slot - 1].High}; };
        QCOMPARE(lnh(1), (std::array<long, 3>{0, 1, 1}));
        QCOMPARE(lnh(2), (std::array<long, 3>{1, 0, 0}));
        QCOMPARE(lnh(3), (std::array<long, 3>{0, 1, 0}));
        QCOMPARE(lnh(7), (std::array<long, 3>{0, 1, 1}));
        QCOMPARE(lnh(8), (std::array<long, 3>{1, 1, 0}));
        QCOMPARE(F_HistogramStepLast_Get(), 1.0);
        // Totals right-aligned in three characters, the count caption and the slot labels.
        QVERIFY(hasText(c, "  2"));
        QVERIFY(hasText(c, L_C_COMMON_VAL_NNN_1));
        QVERIFY(hasText(c, G_SlotTable[7].Label));
        // Column centres: plot from W/20*2 to W/20*19, eight columns.
        const double w = (5340.0 / 20 * 19 - 5340.0 / 20 * 2) / 8;
        QCOMPARE(z[0].X, 5340.0 / 20 * 2 + w / 2);
    }

    void emptyZoneHistogram()
    {
        graphfixture::S_DayCarriers_Set({});
        T_DrawCanvas c = canvas(5340, 4005);
        S_SmbgHistogram_Draw(c);
        // With nothing counted the step still is 1 and not 0, so the axis keeps its ten divisions
        // and ends at 10.
        QCOMPARE(F_HistogramStepLast_Get(), 1.0);
        QVERIFY(hasText(c, "  10")); // axis 0 to 10
        QVERIFY(hasText(c, L_C_COMMON_GLUCOSE_HI_1));
        // Bars and legend boxes are both recorded as polygons. Three in all therefore means that a
        // zone with a count of zero records no bar.
        int rects = 0;
        for (const auto &op : c.Recording().ops)
            rects += op.kind == T_CanvasPicture::Polygon;
        QCOMPARE(rects, 3); // the legend boxes only
    }

    // Band edges: the upper bound belongs to the band, above the last bound counts nowhere.
    void bands_data()
    {
        QTest::addColumn<QString>("unit");
        QTest::addColumn<int>("glucose");
        QTest::addColumn<int>("band"); // -1 none
        // Rows sit on both sides of a bound: 70 is in band 0 and 71 in band 1. In unit "0" the
        // values are whole tenths, so 39 stands for 3.9 and 400 for 40.0, the last value still
        // counted.
        const std::initializer_list<std::tuple<const char *, int, int>> rows = {
            {"1", 0, 0},   {"1", 70, 0},  {"1", 71, 1},  {"1", 470, 8}, {"1", 471, 9},
            {"1", 600, 9}, {"1", 601, -1}, {"0", 39, 0}, {"0", 40, 1},  {"0", 261, 8},
            {"0", 262, 9}, {"0", 400, 9}, {"0", 401, -1}};
        for (auto [u, g, b] : rows)
            QTest::newRow(qPrintable(QStringLiteral("%1/%2").arg(QLatin1String(u)).arg(g))) << QString::fromLatin1(u) << g << b;
    }
    void bands()
    {
        QFETCH(QString, unit);
        QFETCH(int, glucose);
        QFETCH(int, band);
        // Set after init() has chosen "1" and before the drawing, because the band bounds depend
        // on the unit.
        G_UNIT_FLG = unit;
        // Both readings have the same value; one has no meal text given and the other has blanks.
        // Both go to the before-meal count, so the band that matches holds 2. For a row with band
        // -1 no index matches and all ten bands must stay at 0.
        graphfixture::S_ReadingCarriers_Set({graphfixture::reading("20250101", "0800", short(glucose)),
                                             graphfixture::reading("20250101", "1000", short(glucose), "  ")});
        T_DrawCanvas c = canvas(5340, 4005);
        S_HinkaiHistogram_Draw(c);
        const auto &b = F_HinkaiHistogramBands_Get();
        for (int i = 0; i < 10; ++i) {
            // A meal text of blanks only counts as before-meal.
            QCOMPARE(b[i].Before, i == band ? 2L : 0L);
            QCOMPARE(b[i].After, 0L);
        }
    }

    void bandLabels()
    {
        const auto mg = F_HistogramBounds_Get();
        QCOMPARE(F_HistogramBandLabel_Get(mg, 0), QStringLiteral("  0- 70"));
        QCOMPARE(F_HistogramBandLabel_Get(mg, 9), QStringLiteral("471-600"));
        G_UNIT_FLG = "0";
        // The bounds are fetched again because the earlier copy belongs to the other unit. Ten
        // bands need eleven bounds, so index 10 is the upper end of the last one.
        const auto mmol = F_HistogramBounds_Get();
        QCOMPARE(mmol[10], 400);
        QCOMPARE(F_HistogramBandLabel_Get(mmol, 0), F_GluDisp1_Get(0) + "-" + F_GluDisp1_Get(39));
        QCOMPARE(F_HistogramBandLabel_Get(mmol, 0).trimmed(), QStringLiteral("0.0-  3.9"));
        // A label starts one above the previous bound: 261 closes band 8, so band 9 begins at 262,
        // shown as 26.2. trimmed() takes only the outer blanks; the padding after the dash stays.
        QCOMPARE(F_HistogramBandLabel_Get(mmol, 9).trimmed(), QStringLiteral("26.2- 40.0"));
    }

    // The value histogram's scale follows the largest single bar, not the band's sum.
    void valueScale()
    {
        QVector<T_HinkaiData> r;
        // The number is padded to four digits, so 800 + i becomes "0800" to "0810" and every
        // reading has its own time. The value 100 puts them all in band 1.
        for (int i = 0; i < 11; ++i)
            r << graphfixture::reading("20250101", QStringLiteral("%1").arg(800 + i, 4, 10, QLatin1Char('0')), 100);
        for (int i = 0; i < 9; ++i)
            r << graphfixture::reading("20250101", QStringLiteral("%1").arg(1200 + i, 4, 10, QLatin1Char('0')), 100, "食後");
        graphfixture::S_ReadingCarriers_Set(r);
        T_DrawCanvas c = canvas(5340, 4005);
        S_HinkaiHistogram_Draw(c);
        QCOMPARE(F_HistogramStepLast_Get(), 2.0);
        QCOMPARE(F_HinkaiHistogramBands_Get()[1].Before, 11L);
        QCOMPARE(F_HinkaiHistogramBands_Get()[1].After, 9L);
    }

    // Bars sampled from the rendered picture.
    void barsRendered()
    {
        // Two equal days give slots 1, 3 and 5 a bar of two counts each: 60 is low, 100 normal and
        // 250 high. Slot 2 stays empty for the check that nothing is drawn there.
        graphfixture::S_DayCarriers_Set({day(0, {{1, 60}, {3, 100}, {5, 250}}), day(1, {{1, 60}, {3, 100}, {5, 250}})});
        T_DrawCanvas c = canvas(5340, 4005);
        S_SmbgHistogram_Draw(c);
        const QImage img = render(c, "histogram_zone");
        const auto &z = F_SmbgHistogramZones_Get();
        const double B = 4005.0 / 20 * 17;
        // The plot runs from 4/20 to 17/20 of the height in ten steps. The step is 1 here, so `u`,
        // about 260 twips, is the height of one count, and B - u lies halfway up a bar of two.
        const double u = (B - 4005.0 / 20 * 4) / 10;
        QVERIFY(pixels::near(img, QRect(px(z[0].X - 40, B - u), QSize(3, 3)), QColor(0x00, 0xC0, 0xFF), 8) > 0);
        QVERIFY(pixels::near(img, QRect(px(z[2].X - 40, B - u), QSize(3, 3)), QColor(0xA0, 0xFF, 0xA0), 8) > 0);
        QVERIFY(pixels::near(img, QRect(px(z[4].X - 40, B - u), QSize(3, 3)), QColor(0xFF, 0, 0), 8) > 0);
        QCOMPARE(pixels::near(img, QRect(px(z[1].X - 40, B - u / 2), QSize(2, 2)), QColor(0x00, 0xC0, 0xFF), 30), 0);

        graphfixture::S_ReadingCarriers_Set({graphfixture::reading("20250101", "0800", 100),
                                             graphfixture::reading("20250101", "1000", 100, "食後")});
        T_DrawCanvas v = canvas(5340, 4005);
        S_HinkaiHistogram_Draw(v);
        const QImage vimg = render(v, "histogram_value");
        // The two bars of a band stand side by side around its X, before-meal on the left and
        // after-meal on the right. Each has one count, so samples at B - u / 2 hit the middle of
        // the bar's height.
        const double X = F_HinkaiHistogramBands_Get()[1].X;
        QVERIFY(pixels::near(vimg, QRect(px(X - 60, B - u / 2), QSize(2, 2)), QColor(0, 0, 0xFF), 8) > 0);
        QVERIFY(pixels::near(vimg, QRect(px(X + 60, B - u / 2), QSize(2, 2)), QColor(0, 0xFF, 0x01), 8) > 0);
    }
};

class CircleTest : public QObject {
    Q_OBJECT
    RecordsDb db;
private slots:
    void init()
    {
        settings();
        QVERIFY(db.open());
        // hinkaiCounts() depends on these times: a reading at 22:00 falls between 21:00 and 00:00,
        // where the second limit pair applies, so 199 is still normal.
        G_ZoneTime = {"06:00", "11:00", "17:00", "21:00", "00:00"};
    }
    void cleanup() { db.close(); }

    void percentages_data()
    {
        QTest::addColumn<int>("low");
        QTest::addColumn<int>("normal");
        QTest::addColumn<int>("high");
        QTest::addColumn<QString>("pct");
        QTest::newRow("none") << 0 << 0 << 0 << "0 0 0";
        // Low is cut to a whole percent, not rounded, and normal takes what is left to 100. Thirds
        // give 33, 34 and 33; 2 of 3 low gives 66 and leaves 34; 1 of 200 is 0.5 and becomes 0.
        // Only when there are no values at all does the sum stay 0.
        QTest::newRow("thirds") << 1 << 1 << 1 << "33 34 33";
        QTest::newRow("1/199") << 1 << 199 << 0 << "0 100 0";
        QTest::newRow("all low") << 5 << 0 << 0 << "100 0 0";
        QTest::newRow("2/1/0") << 2 << 1 << 0 << "66 34 0";
    }
    void percentages()
    {
        QFETCH(int, low);
        QFETCH(int, normal);
        QFETCH(int, high);
        QFETCH(QString, pct);
        int l, n, h;
        S_CirclePercent_Get({low, normal, high}, l, n, h);
        QCOMPARE(QStringLiteral("%1 %2 %3").arg(l).arg(n).arg(h), pct);
    }

    // Three equal counts: high from 90 to 210 degrees, normal to 330, low closing on 90.
    void sectors()
    {
        T_DrawCanvas c = canvas(2280, 3015);
        // The angles come from the counts and not from the rounded percentages: a third is 120
        // degrees, so high ends at 210, while 33 percent would end near 209.
        S_CircleGraph_Draw(c, {1, 1, 1}, L_C_COMMON_ETC_TIME_2);
        QVector<QPair<unsigned, QPair<float, float>>> pies;
        for (const auto &op : c.Recording().ops)
            if (op.kind == T_CanvasPicture::Pie)
                pies.push_back({c.Recording().styles[op.style].BrushColor, {op.start, op.end}});
        QCOMPARE(pies.size(), 3);
        auto deg = [](float r) { return qRound(r * 180 / M_PI); };
        QCOMPARE(pies[0].first, 0xFFu);
        QCOMPARE(deg(pies[0].second.first), 90);
        QCOMPARE(deg(pies[0].second.second), 210);
        QCOMPARE(pies[1].first, 0xA0FFA0u);
        QCOMPARE(deg(pies[1].second.second), 330);
        QCOMPARE(pies[2].first, 0xFFC000u);
        QCOMPARE(deg(pies[2].second.second), 90);
        QVERIFY(hasText(c, L_C_COMMON_GLUCOSE_NORMAL_1 + " : 34%"));
        QVERIFY(hasText(c, L_C_COMMON_ETC_TIME_2));

        // Sampled: upper left is high (red), the bottom normal, the upper right low.
        const QImage img = render(c, "circle_thirds");
        // Centre and radius follow from the canvas size: 1140, about 1370 and about 754 twips.
        // Angles run counterclockwise from the right, so the three samples lie near 146, 270 and
        // 34 degrees, well inside their sectors.
        const double x0 = 1140, y0 = 3015 / 2.2, r = 3015 / 4.0;
        QVERIFY(pixels::near(img, QRect(px(x0 - r / 2, y0 - r / 3), QSize(2, 2)), QColor(0xFF, 0, 0), 8) > 0);
        QVERIFY(pixels::near(img, QRect(px(x0, y0 + r / 2), QSize(2, 2)), QColor(0xA0, 0xFF, 0xA0), 8) > 0);
        QVERIFY(pixels::near(img, QRect(px(x0 + r / 2, y0 - r / 3), QSize(2, 2)), QColor(0, 0xC0, 0xFF), 8) > 0);
    }

    void wholeDiscs()
    {
        T_DrawCanvas c = canvas(2280, 3015);
        S_CircleGraph_Draw(c, {0, 0, 0}, "x");
        // Counts full discs filled with one colour. The disc's radius here is 3015 / 4, about 754,
        // so the bound of 700 leaves smaller circles out. Each draw below is checked on a colour
        // of its own.
        const auto circles = [&](unsigned brush) {
            int n = 0;
            for (const auto &op : c.Recording().ops)
                n += op.kind == T_CanvasPicture::Circle && c.Recording().styles[op.style].BrushColor == brush &&
                     op.c > 700;
            return n;
        };
        QCOMPARE(circles(0xFFFFFF), 1);
        QVERIFY(hasText(c, L_C_COMMON_GLUCOSE_LOW_1 + " : 0%"));
        S_CircleGraph_Draw(c, {1, 199, 0}, "x"); // one low value, but 0%: the whole disc is normal
        QCOMPARE(circles(0xA0FFA0), 1);
        S_CircleGraph_Draw(c, {4, 0, 0}, "x");
        QCOMPARE(circles(0xFFC000), 1);
        QVERIFY(hasText(c, L_C_COMMON_GLUCOSE_LOW_1 + " : 100%"));
    }

    void smbgCounts()
    {
        // The patient ID holds a quote, so storing and counting both have to cope with it. The
        // empty GLUCOSE_02 of the second day counts in no range, which leaves seven values out of
        // eight.
        const QString meas = "INSERT INTO DATA_MEAS (PATIENT_ID, MEAS_DAY, GLUCOSE_01, GLUCOSE_02, GLUCOSE_07, GLUCOSE_08) VALUES (?, ?, ?, ?, ?, ?)";
        QVERIFY(RecordsDb::exec(meas, {"P'1", "20250110", 180, 70, 199, 80}));
        QVERIFY(RecordsDb::exec(meas, {"P'1", "20250111", 100, QVariant(), 200, 81}));
        QVERIFY(RecordsDb::exec(meas, {"P'1", "20250112", 300, 300, 300, 300})); // outside the period
        QVERIFY(RecordsDb::exec(meas, {"P2", "20250110", 300, 300, 300, 300}));  // another patient
        T_RangeCounts c;
        // Both ends of the period are included: the first and second rows lie exactly on them, and
        // the third is one day past the end.
        S_SmbgRangeCount_Get("P'1", "20250110", "20250111", c);
        QCOMPARE(c.Low, 2L);    // 70 (slot 2), 80 (slot 8)
        QCOMPARE(c.Normal, 3L); // 199 (slot 7), 100, 81
        QCOMPARE(c.High, 2L);   // 180, 200 (slot 7)
    }

    void hinkaiCounts()
    {
        const QString ins = "INSERT INTO DATA_HINKAI (PATIENT_ID, MEAS_DAY, MEAS_TIME, GLUCOSE, MARK, SEQ, SAVE_DAY) VALUES (?, ?, ?, ?, ?, ?, ?)";
        QVERIFY(RecordsDb::exec(ins, {"P1", "20250110", "0800", 180, "0", "1", "20250110"}));  // high
        QVERIFY(RecordsDb::exec(ins, {"P1", "20250110", "2200", 199, "0", "1", "20250110"}));  // bedtime: normal
        QVERIFY(RecordsDb::exec(ins, {"P1", "20250110", "1200", 70, "0", "1", "20250110"}));   // low
        // Measured after the period but with a SAVE_DAY on its last day, and still counted:
        // SAVE_DAY decides whether a reading belongs to the period, not MEAS_DAY.
        QVERIFY(RecordsDb::exec(ins, {"P1", "20250112", "0100", 100, "0", "1", "20250111"}));  // stored in the period
        QVERIFY(RecordsDb::exec(ins, {"P1", "20250110", "1300", 100, "", "1", "20250110"}));   // empty mark
        QVERIFY(RecordsDb::exec(ins, {"P1", "20250110", "1400", 100, "6", "1", "20250110"}));  // zone changed
        // A reading without a value counts nowhere; taken as 0 it would raise Low to 2.
        QVERIFY(RecordsDb::exec(ins, {"P1", "20250110", "1500", QVariant(), "0", "1", "20250110"}));
        T_RangeCounts c;
        S_HinkaiRangeCount_Get("P1", "20250110", "20250111", c);
        QCOMPARE(c.High, 1L);
        QCOMPARE(c.Normal, 2L);
        QCOMPARE(c.Low, 1L);
    }
};

// Both classes are defined in a source file and use Q_OBJECT, so the code moc generates for them
// is included at the end, after the definitions it needs.
KELVANE_TEST(HistogramTest);
KELVANE_TEST(CircleTest);
#include "histogram_tests.moc"
