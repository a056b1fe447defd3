// The weekday graphs and the comparison histogram: the weekday split as a table, the eight canvases
// and the histogram counts of sample patient D against values read straight from the database, the
// histogram's shared scale, the windows' failed loads, the enlarge geometry, and both printed pages.
#include "app/windows_comparison.h"
#include "app/windows_patientclose.h"
#include "app/windows_print.h"
#include "common/pdftext.h"
#include "common/recordsfixture.h"
#include "common/testkit.h"
#include "comparison/histogram.h"
#include "comparison/weekday.h"
#include "graphs/recording.h"
#include "frame/canvas.h"
#include "frame/globals.h"
#include "frame/language.h"
#include "frame/locale_format.h"
#include "frame/patientwindows.h"
#include "frame/slots.h"
#include "frame/windowtable.h"
#include "graphs/graphcommon.h"
#include "platform/forms.h"
#include "records/carriers.h"
#include "records/config.h"
#include "records/dbquery.h"
#include "records/patient.h"
#include "reports/printpage.h"
#include "reports/printer.h"
#include "reports/printpreview.h"
#include "reports/printsystem.h"
#include "reports/reportdoc.h"
#include "settings/master.h"
#include "uitexts/uitexts_gen.h"

#include <QDir>
#include <QLabel>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <array>
#include <random>

namespace {
const QString kPatient = QStringLiteral("999999999999999");
const QString kFrom = QStringLiteral("20250120"), kTo = QStringLiteral("20250202");

// The short and full weekday names as the language load makes them from its text table.
void weekdayNames_Set()
{
    QString *shorts[7] = {&L_C_COMMON_8, &L_C_COMMON_9, &L_C_COMMON_10, &L_C_COMMON_11,
                          &L_C_COMMON_12, &L_C_COMMON_13, &L_C_COMMON_14};
    QString *longs[7] = {&L_C_COMMON_1, &L_C_COMMON_2, &L_C_COMMON_3, &L_C_COMMON_4,
                         &L_C_COMMON_5, &L_C_COMMON_6, &L_C_COMMON_7};
    for (int k = 0; k < 7; ++k) {
        const QDate day = QDate(2005, 1, 3).addDays(k);
        *shorts[k] = F_Date_Format(day, QStringLiteral("aaa"));
        *longs[k] = F_Date_Format(day, QStringLiteral("aaaa"));
    }
}

T_GluRow row(const QDate &d, short zone, short value = 100)
{
    T_GluRow r;
    r.MeasDate = d;
    r.MeasDay = d.toString(QStringLiteral("yyyyMMdd"));
    r.TimeZone = zone;
    r.Glucose = value;
    return r;
}

// Canvas index of a date's weekday: 1 Monday .. 7 Sunday.
int canvasOf(const QDate &d) { return d.dayOfWeek(); }

// The stored slot values of the period by day, read without the program's loaders.
QMap<QDate, std::array<int, 8>> storedDays(const QString &from, const QString &to)
{
    QMap<QDate, std::array<int, 8>> out;
    QSqlQuery q(G_Db);
    q.prepare("SELECT MEAS_DAY, GLUCOSE_01, GLUCOSE_02, GLUCOSE_03, GLUCOSE_04, GLUCOSE_05, GLUCOSE_06, "
              "GLUCOSE_07, GLUCOSE_08 FROM DATA_MEAS WHERE PATIENT_ID = ? AND MEAS_DAY BETWEEN ? AND ?");
    q.addBindValue(kPatient);
    q.addBindValue(from);
    q.addBindValue(to);
    if (q.exec())
        while (q.next()) {
            std::array<int, 8> v;
            for (int k = 0; k < 8; ++k)
                v[k] = q.value(k + 1).isNull() ? -1 : q.value(k + 1).toInt();
            out.insert(QDate::fromString(q.value(0).toString(), QStringLiteral("yyyyMMdd")), v);
        }
    return out;
}

// Text ops of a recording equal to `text` (trimmed), with their styles.
QVector<QPair<QPointF, T_CanvasStyle>> texts(const T_DrawCanvas &c, const QString &text)
{
    QVector<QPair<QPointF, T_CanvasStyle>> out;
    const T_CanvasPicture &p = c.Recording();
    for (const auto &op : p.ops)
        if (op.kind == T_CanvasPicture::Text && p.texts[op.item].trimmed() == text)
            out.append({QPointF(op.a, op.b), p.styles[op.style]});
    return out;
}

QVector<QRectF> pictureRects(const T_ReportPage &page)
{
    QVector<QRectF> out;
    for (const T_ReportItem &it : page.items)
        if (it.kind == T_ReportItem::Picture)
            out << it.rect;
    return out;
}

// The boxes of a recording's texts whose trimmed text matches `pattern`, with their texts.
QVector<QPair<QRectF, QString>> textBoxes(const T_CanvasPicture &p, const QRegularExpression &pattern)
{
    QVector<QPair<QRectF, QString>> out;
    for (int i = 0; i < p.ops.size(); ++i)
        if (p.ops[i].kind == T_CanvasPicture::Text && pattern.match(p.texts[p.ops[i].item].trimmed()).hasMatch())
            out.append({p.textBox(i), p.texts[p.ops[i].item]});
    return out;
}

QString run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}
} // namespace

class WeekdayHistogramTest : public QObject {
    Q_OBJECT
    RecordsDb db;

private slots:
    void initTestCase()
    {
        S_PatientWindowClasses_Register();
        S_ComparisonWindows_Register();
        S_PrintWindows_Register();
    }
    void init()
    {
        QVERIFY(db.open(true));
        testkit::S_BuiltinTexts_Restore();
        weekdayNames_Set();
        S_SlotTable_Init();
        G_PERIOD_CHAR_1 = QStringLiteral("～");
        G_PRINTER_NAME.clear();
        G_PRINT_PREVIEW = "1";
        G_JIKAN_GRAPH_LINE = "1";
        G_WeekSelZone = 0;
        S_CurrentPatient_Load(kPatient);
        G_SmbgPeriodStart = kFrom;
        G_SmbgPeriodEnd = kTo;
        G_GluRowCount = 10;
    }
    void cleanup()
    {
        FormUnload<Frm_PrintPreview>();
        FormUnload<Frm_SmbgGraphGluWeek>();
        FormUnload<Frm_SmbgGraphGluHG1>();
        db.close();
    }

    void weekdaySplit_data()
    {
        QTest::addColumn<QDate>("first");
        QTest::addColumn<int>("days");
        // Each day: a before-breakfast value and the next day's first value as the slot-9 row.
        for (int s = 0; s < 7; ++s) {
            const QDate first = QDate(2002, 6, 3).addDays(s); // 2002/06/03 is a Monday
            QTest::newRow(qPrintable(QStringLiteral("three days from weekday %1").arg(s + 1))) << first << 3;
        }
        QTest::newRow("one reading only") << QDate(2002, 6, 5) << 0;
    }
    // A value goes to its day row's weekday; a slot-9 row to the weekday of the day before its
    // date. Weekdays without values get empty lists; the counts include slot-9 rows.
    void weekdaySplit()
    {
        QFETCH(QDate, first);
        QFETCH(int, days);
        T_GluStatistics all;
        std::array<int, 8> want{};
        for (int k = 0; k < days; ++k) {
            const QDate d = first.addDays(k);
            all.Rows << row(d, 1) << row(d.addDays(1), 9);
            want[canvasOf(d)] += 2;
        }
        if (days == 0) {
            all.Rows << row(first, 3);
            want[canvasOf(first)] = 1;
        }
        all.RowCount = all.Rows.size();
        all.Count = days == 0 ? 1 : days;
        for (int k = 1; k <= 7; ++k) {
            T_GluStatistics out;
            out.Rows << row(first, 5); // a list from an earlier split is replaced
            S_WeekdayList_Make(all, out, k);
            QCOMPARE(out.RowCount, long(want[k]));
            QCOMPARE(out.Count, long(want[k]));
            QCOMPARE(out.Rows.size(), want[k]);
            for (const T_GluRow &r : out.Rows)
                QCOMPARE(canvasOf(r.TimeZone == 9 ? r.MeasDate.addDays(-1) : r.MeasDate), k);
        }
    }

    // Sample patient D: every column of the eight canvases holds the values worked out from the
    // stored rows (column 9: the next day's first value, the last day wrapping to the first), and
    // the titles have their colours.
    void weekdayCanvasesOfSampleD()
    {
        const QMap<QDate, std::array<int, 8>> stored = storedDays(kFrom, kTo);
        QVERIFY(stored.size() > 7);
        const QDate first = F_StoredDay_Get(kFrom), last = F_StoredDay_Get(kTo);
        // [canvas][column] = (count, sum)
        long count[8][10] = {}, sum[8][10] = {};
        auto add = [&](int canvas, int column, int v) {
            if (v < 0)
                return;
            for (int c : {0, canvas}) {
                ++count[c][column];
                sum[c][column] += v;
            }
        };
        for (QDate d = first; d <= last; d = d.addDays(1)) {
            const auto &v = stored.value(d, {-1, -1, -1, -1, -1, -1, -1, -1});
            for (int k = 0; k < 8; ++k)
                add(canvasOf(d), k + 1, v[k]);
            const QDate next = d == last ? first : d.addDays(1);
            add(canvasOf(d), 9, stored.value(next, {-1, -1, -1, -1, -1, -1, -1, -1})[0]);
        }
        auto *w = static_cast<Frm_SmbgGraphGluWeek *>(G_MenuWindowHooks().smbgGraphGluWeek());
        QVERIFY(w && w->isVisible());
        for (int i = 0; i < 8; ++i)
            for (int c = 1; c <= 9; ++c) {
                QCOMPARE(w->m_typJikanCols[i][c].Count, count[i][c]);
                QCOMPARE(long(w->m_typJikanCols[i][c].Sum), sum[i][c]);
            }
        QCOMPARE(texts(w->DrawGraph_Jikan[6]->canvas, L_C_COMMON_6).value(0).second.TextColor, 0xFF0000u);
        QCOMPARE(texts(w->DrawGraph_Jikan[7]->canvas, L_C_COMMON_7).value(0).second.TextColor, 0xFFu);
        const auto all = texts(w->DrawGraph_Jikan[0]->canvas, L_C_COMMON_WEEK_ALL_1).value(0);
        QCOMPARE(all.first, QPointF(660, 380));
        QVERIFY(all.second.TextBold && all.second.TextColor == 0);
        // Texts after the title are black and plain again.
        const auto after = texts(w->DrawGraph_Jikan[6]->canvas, QStringLiteral("朝前")).value(0).second;
        QVERIFY(after.TextColor == 0 && !after.TextBold);
        QCOMPARE(w->windowTitle(), QStringLiteral("曜日別グラフ"));
    }

    // The day table counted values, but the period holds no stored row: the window says there is
    // no data and does not open.
    void weekdayWithoutRows()
    {
        G_SmbgPeriodStart = QStringLiteral("19990101");
        G_SmbgPeriodEnd = QStringLiteral("19990110");
        QVERIFY(!G_MenuWindowHooks().smbgGraphGluWeek());
        QVERIFY(!FormLoaded<Frm_SmbgGraphGluWeek>());
        QCOMPARE(MsgBoxScript::shown().last().text, L_C_COMMON_ERR_NO_DATA_1);
    }

    // A search for the value under the pointer lets no other event run in its middle.
    void weekdaySearchDoesNotYield()
    {
        auto &w = FormOf<Frm_SmbgGraphGluWeek>();
        bool ran = false;
        QMetaObject::invokeMethod(&w, [&] { ran = true; }, Qt::QueuedConnection);
        w.S_Canvas_Press(0, 1, 0, -5000, -5000); // misses every row
        QVERIFY(w.F_Tip_Get(0, -5000, -5000).isEmpty());
        QVERIFY(!ran);
        QCoreApplication::processEvents();
        QVERIFY(ran);
        // A hit selects the day; only that canvas is drawn again.
        const T_GluRow r = w.m_typGluStats[3].Rows[1];
        w.S_Canvas_Press(3, 1, 0, r.X + 29, r.Y - 29);
        QCOMPARE(G_WeekSelDate, r.MeasDate);
        QCOMPARE(G_WeekSelZone, r.TimeZone);
        QVERIFY(w.F_Tip_Get(3, r.X, r.Y).startsWith(F_Date_Format(r.MeasDate, QStringLiteral("yyyy/mm/dd"))));
        w.Cmd_Close_Click();
        QCOMPARE(G_WeekSelZone, short(0));
    }

    void weekdayEnlarge_data()
    {
        QTest::addColumn<int>("canvas");
        QTest::addColumn<QRect>("big");
        QTest::addColumn<QPoint>("back");
        QTest::newRow("Monday keeps its corner") << 1 << QRect(15, 855, 9552, 4985) << QPoint(15, 855);
        QTest::newRow("Tuesday about its centre") << 2 << QRect(2444, 855, 9552, 4985) << QPoint(4805, 855);
        QTest::newRow("Wednesday to the left") << 3 << QRect(4829, 855, 9552, 4985) << QPoint(9585, 855);
        QTest::newRow("Friday middle of the grid") << 5 << QRect(2444, 2137, 9552, 4985) << QPoint(4805, 3350);
        QTest::newRow("Sunday upwards") << 7 << QRect(15, 3351, 9552, 4985) << QPoint(15, 5835);
        QTest::newRow("all days up and left") << 0 << QRect(4829, 3351, 9552, 4985) << QPoint(9585, 5835);
    }
    void weekdayEnlarge()
    {
        QFETCH(int, canvas);
        QFETCH(QRect, big);
        QFETCH(QPoint, back);
        auto &w = FormOf<Frm_SmbgGraphGluWeek>();
        w.S_Canvas_Toggle(canvas);
        QCOMPARE(w.F_Twips_Get(w.DrawGraph_Jikan[canvas]), big);
        QVERIFY(!w.m_blnNormalSize[canvas]);
        // The scale switch draws at the normal size and leaves the canvas enlarged.
        const int before = w.m_intDivisions;
        w.S_Canvas_Press(canvas, 2, 2, 0, 0);
        QCOMPARE(w.m_intDivisions, F_CompareDivisions_Toggle(before));
        QCOMPARE(w.DrawGraph_Jikan[canvas]->canvas.ScaleWidth, 4800.0);
        QCOMPARE(w.F_Twips_Get(w.DrawGraph_Jikan[canvas]).size(), big.size());
        w.S_Canvas_Toggle(canvas);
        QCOMPARE(w.F_Twips_Get(w.DrawGraph_Jikan[canvas]), QRect(back, QSize(4800, 2505)));
    }

    // The texts of a weekday graph in the clinic's unit and the language's font: the day title
    // starts after the unit beside it ("mmol/L" is wider than the design's place for it), and
    // every column mean lies in the plot: the last column's ends at its right edge, a low one
    // does not drop among the slot labels under the base line (Polish raises the base line).
    void weekdayTextsInPlace_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("unitFlag");
        QTest::newRow("Japanese, mg/dL") << "Japanese" << "1";
        QTest::newRow("English, mmol/L") << "English" << "0";
        QTest::newRow("Polish, mmol/L") << "Polish" << "0";
    }
    void weekdayTextsInPlace()
    {
        QFETCH(QString, language);
        QFETCH(QString, unitFlag);
        G_Language = language;
        G_UNIT_FLG = unitFlag;
        const bool mg = unitFlag == "1";
        L_C_COMMON_1 = mg ? QStringLiteral("月曜日") : QStringLiteral("Monday");
        T_DrawCanvas c;
        c.Width = 4800;
        c.Height = 2505;
        if (language != "Japanese")
            c.FontName = QStringLiteral("Tahoma");
        // One Monday of the meter's readings: the night value low, the next morning's high.
        const QDate monday(2024, 1, 1);
        const double display[9] = {10.7, 14.8, 12.3, 15.6, 16.8, 9.1, 18.9, 4.3, 17.2};
        T_GluStatistics stats;
        for (short zone = 1; zone <= 9; ++zone)
            stats.Rows << row(zone == 9 ? monday.addDays(1) : monday, zone, short(std::lround(display[zone - 1] * (mg ? 18 : 10))));
        stats.Count = stats.RowCount = stats.Rows.size();
        T_JikanColumns columns{};
        const int divisions = 4;
        const double step = mg ? 100 : 10;
        S_WeekGraph_Draw(c, stats, columns, divisions, step, L_C_COMMON_1, QDate(), 0);
        const T_CanvasPicture p = c.Picture();

        const auto unit = textBoxes(p, QRegularExpression("^" + QRegularExpression::escape(F_UnitName_Get()) + "$"));
        const auto title = textBoxes(p, QRegularExpression("^" + L_C_COMMON_1 + "$"));
        QCOMPARE(unit.size(), 1);
        QCOMPARE(title.size(), 1);
        QVERIFY2(title[0].first.left() >= unit[0].first.right() + 15,
                 qPrintable(QString::number(title[0].first.left() - unit[0].first.right())));
        if (language == "Japanese") // where the design puts it
            QCOMPARE(texts(c, L_C_COMMON_1).value(0).first, QPointF(660, 380));

        const T_PlotFrame f{480, 4560, language == "Polish" ? 2505.0 / 20 * 15 : 2505.0 / 20 * 17, 2505.0 / 20 * 5};
        QCOMPARE(p.plot, QRectF(QPointF(f.L, f.T), QPointF(f.R, f.B)));
        const auto means = textBoxes(p, QRegularExpression(QStringLiteral("^\\d+[.,]\\d+$")));
        QCOMPARE(means.size(), 9);
        for (const auto &m : means)
            QVERIFY2(p.plot.adjusted(-0.5, -0.5, 0.5, 0.5).contains(m.first),
                     qPrintable(m.second + QStringLiteral(" at %1,%2 to %3,%4").arg(m.first.left()).arg(m.first.top())
                                                                                 .arg(m.first.right()).arg(m.first.bottom())));
        G_Language = QStringLiteral("Japanese");
        G_UNIT_FLG = QStringLiteral("1");
    }

    // The column means of a weekday graph stand apart from each other (15 twips, a screen pixel)
    // and inside the plot, and none lies on a point, a marker, a line or across the grey column's
    // edge, whatever the values: the day's neighbours at about one height (245.0 and 282.0; 13.60
    // and 15.70), low means under the slot labels' line, a late-night triangle just under the
    // supper mean's old place, the next day's values right under the grey column's mean, and
    // groups of one to four weeks of random values (whose many joining lines a mean may cross),
    // in both units (mmol/L also with a decimal comma) and the fonts of both languages.
    void weekdayMeansApart_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("unitFlag");
        QTest::addColumn<QString>("decimal");
        QTest::newRow("Japanese, mg/dL") << "Japanese" << "1" << ".";
        QTest::newRow("English, mg/dL") << "English" << "1" << ".";
        QTest::newRow("Japanese, mmol/L") << "Japanese" << "0" << ".";
        QTest::newRow("English, mmol/L") << "English" << "0" << ".";
        QTest::newRow("English, mmol/L, decimal comma") << "English" << "0" << ",";
    }
    void weekdayMeansApart()
    {
        QFETCH(QString, language);
        QFETCH(QString, unitFlag);
        QFETCH(QString, decimal);
        const bool mg = unitFlag == "1";
        G_Language = language;
        G_UNIT_FLG = unitFlag;
        if (decimal == ",")
            S_LocaleFormat_Apply("dd.MM.yyyy", ".", ",");
        const QDate monday(2024, 1, 1);
        // Stored values of the nine columns of each week drawn: the reported weeks first, then
        // random ones.
        using T_Week = std::array<short, 9>;
        QVector<QVector<T_Week>> cases;
        if (mg) {
            cases.append({{120, 245, 282, 150, 160, 245, 282, 90, 100}});
            cases.append({{245, 282, 245, 282, 245, 282, 245, 282, 245}});
            cases.append({{150, 150, 150, 150, 150, 150, 213, 200, 178}});
            cases.append({{150, 150, 150, 150, 150, 150, 150, 150, 150}, {150, 150, 150, 150, 150, 150, 150, 150, 205}});
        } else {
            cases.append({{72, 136, 157, 90, 136, 157, 60, 136, 157}});
            cases.append({{136, 157, 136, 157, 136, 157, 136, 157, 136}});
            cases.append({{80, 80, 80, 80, 80, 80, 118, 136, 125}});
            cases.append({{80, 80, 80, 80, 80, 80, 80, 80, 120}, {80, 80, 80, 80, 80, 80, 80, 80, 152}});
        }
        cases.append({{20, 22, 25, 21, 24, 23, 20, 26, 22}}); // all low: above their bars
        const qsizetype designed = cases.size();
        std::mt19937 random(7);
        std::uniform_int_distribution<int> value(mg ? 40 : 22, mg ? 360 : 200);
        for (int d = 0; d < 300; ++d) {
            QVector<T_Week> weeks(1 + d % 4);
            for (T_Week &v : weeks)
                for (short &x : v)
                    x = short(value(random));
            cases.append(weeks);
        }
        const double step = mg ? 100 : 10;
        for (qsizetype n = 0; n < cases.size(); ++n) {
            const QVector<T_Week> &weeks = cases[n];
            T_DrawCanvas c;
            c.Width = 4800;
            c.Height = 2505;
            if (language != "Japanese")
                c.FontName = QStringLiteral("Tahoma");
            T_GluStatistics stats;
            QString values;
            for (int w = 0; w < weeks.size(); ++w) {
                for (short zone = 1; zone <= 9; ++zone) {
                    const QDate day = monday.addDays(7 * w + (zone == 9 ? 1 : 0));
                    stats.Rows << row(day, zone, weeks[w][zone - 1]);
                    values += QString::number(weeks[w][zone - 1]) + ' ';
                }
                values += "/ ";
            }
            stats.Count = stats.RowCount = stats.Rows.size();
            T_JikanColumns columns{};
            S_WeekGraph_Draw(c, stats, columns, 4, step, L_C_COMMON_1, QDate(), 0);
            const T_CanvasPicture p = c.Picture();
            // The random weeks' join lines may leave no free place near a bar: there a mean may
            // cross a thin joining line, nothing else.
            const recording::T_MeanClashes found = recording::meanClashes(p, n < designed);
            QCOMPARE(found.means.size(), 9);
            QVERIFY2(found.clashes.isEmpty(), qPrintable(values + found.clashes.join("; ")));
            const auto means = textBoxes(p, QRegularExpression(QStringLiteral("^\\d+[.,]\\d+$")));
            QCOMPARE(means.size(), 9);
            for (int i = 0; i < means.size(); ++i) {
                QVERIFY2(means[i].second.contains(mg ? "." : decimal), qPrintable(means[i].second));
                QVERIFY2(p.plot.adjusted(-0.5, -0.5, 0.5, 0.5).contains(means[i].first), qPrintable(values + means[i].second));
                for (int j = i + 1; j < means.size(); ++j)
                    QVERIFY2(!means[i].first.adjusted(-7.5, -7.5, 7.5, 7.5).intersects(means[j].first.adjusted(-7.5, -7.5, 7.5, 7.5)),
                             qPrintable(values + means[i].second + " runs into " + means[j].second));
            }
        }
        S_LocaleFormat_Apply("yyyy/MM/dd", "/", ".");
        G_Language = QStringLiteral("Japanese");
        G_UNIT_FLG = QStringLiteral("1");
    }

    void histogramStep_data()
    {
        QTest::addColumn<int>("maxTotal");
        QTest::addColumn<double>("step");
        for (auto [m, s] : std::initializer_list<std::pair<int, double>>{
                 {0, 1}, {10, 1}, {11, 2}, {15, 2}, {20, 2}, {21, 3}, {25, 3}, {35, 4}, {100, 10}, {101, 11}})
            QTest::newRow(qPrintable(QString::number(m))) << m << s;
    }
    void histogramStep()
    {
        QFETCH(int, maxTotal);
        QFETCH(double, step);
        QCOMPARE(F_HistogramStep_Get(maxTotal), step);
    }

    // The larger total of the two periods scales both canvases: 25 against 12 gives 30 at the top
    // of both axes, and a bar of 25 reaches five sixths of the plot.
    void histogramSharedMaximum()
    {
        std::array<T_GluHiLo, 2> counts{};
        counts[0].Slots[0] = {0, 5, 10, 10};
        counts[0].MaxTotal = 25;
        counts[1].Slots[3] = {0, 0, 12, 0};
        counts[1].MaxTotal = 12;
        S_HistogramMax_Share(counts);
        std::array<T_DrawCanvas, 2> canvas;
        for (int i = 0; i < 2; ++i) {
            canvas[i].Width = 9000;
            canvas[i].Height = 4005;
            S_Histogram_Draw(canvas[i], counts[i]);
            const auto top = texts(canvas[i], QStringLiteral("30"));
            QCOMPARE(top.size(), 1);
            QVERIFY(qAbs(top[0].first.y() - (600.75 - 70)) < 1e-6);
            QVERIFY(texts(canvas[i], QStringLiteral("33")).isEmpty());
        }
        QCOMPARE(counts[0].Slots[0].X, 1378.125);
        QCOMPARE(counts[1].Slots[7].X, 8071.875);
        // Bar of slot 1: the high part's count beside its top; the total 25 at least 150 above the
        // top, and clear above that count.
        const double u = (600.75 - 3404.25) / 30;
        const auto high = texts(canvas[0], QStringLiteral("10"));
        QCOMPARE(high.size(), 2);
        QCOMPARE(high[1].first, QPointF(1378.125 + 200, 3404.25 + 25 * u - 30));
        const QPointF total = texts(canvas[0], QStringLiteral("25")).value(0).first;
        QCOMPARE(total.x(), 1378.125 - 60);
        QVERIFY(total.y() <= 3404.25 + 25 * u - 150);
        T_DrawCanvas m;
        m.TextSize = 165;
        const double totalInkBottom = total.y() + m.TextInk(QStringLiteral(" 25")).bottom();
        m.TextSize = 135;
        QVERIFY(totalInkBottom < high[1].first.y() + m.TextInk(QStringLiteral("10")).top());
        // A normal-only bar starts at the base line with its count at X + 150; the axis label 12
        // comes first.
        const auto normal = texts(canvas[1], QStringLiteral("12"));
        QCOMPARE(normal.size(), 3);
        QCOMPARE(normal[1].first, QPointF(counts[1].Slots[3].X + 150, 3404.25 + 12 * u - 30));
    }

    // Bars that fill their slot up to the top of the scale: under the legend (bed and night) the
    // total stands left of the bar's top, clear of every legend text and sample, and the page's
    // text reads it apart from the legend's words; elsewhere it keeps its place above the bar.
    void histogramTotalUnderLegend_data()
    {
        QTest::addColumn<QString>("font");
        QTest::addColumn<QStringList>("legend"); // low, normal, high
        QTest::newRow("Japanese") << QString() << QStringList{"低血糖", "正常", "高血糖"};
        QTest::newRow("English") << "Tahoma" << QStringList{"Hypo", "Normal", "Hyper"};
    }
    void histogramTotalUnderLegend()
    {
        QFETCH(QString, font);
        QFETCH(QStringList, legend);
        L_C_COMMON_GLUCOSE_LOW_1 = legend[0];
        L_C_COMMON_GLUCOSE_NORMAL_1 = legend[1];
        L_C_COMMON_GLUCOSE_HI_1 = legend[2];
        T_GluHiLo counts{};
        for (int k : {0, 6, 7})
            counts.Slots[k] = {0, 1, 7, 2};
        counts.MaxTotal = 10;
        T_DrawCanvas c;
        c.Width = 9000;
        c.Height = 4005;
        if (!font.isEmpty())
            c.FontName = font;
        S_Histogram_Draw(c, counts);
        const T_CanvasPicture p = c.Picture();
        QVector<QRectF> legendItems;
        for (int i = 0; i < p.ops.size(); ++i)
            if (p.ops[i].legend)
                legendItems << (p.ops[i].kind == T_CanvasPicture::Text ? p.textBox(i, true) : p.shapeBox(i));
        QCOMPARE(legendItems.size(), 6);
        QVector<QRectF> totals;
        QVector<QPointF> at;
        for (int i = 0; i < p.ops.size(); ++i)
            if (p.ops[i].kind == T_CanvasPicture::Text && p.texts[p.ops[i].item] == QStringLiteral(" 10") && p.ops[i].a > 900) {
                totals << p.textBox(i, true);
                at << QPointF(p.ops[i].a, p.ops[i].b);
            }
        QCOMPARE(totals.size(), 3);
        for (const QRectF &t : totals)
            for (const QRectF &l : legendItems)
                QVERIFY(!t.adjusted(-15, -15, 15, 15).intersects(l));
        const double top = 4005.0 / 20 * 3;
        QVERIFY(at[0].x() == counts.Slots[0].X - 60 && at[0].y() <= top - 150); // above the bar of slot 1
        for (int k : {1, 2}) {
            const double X = counts.Slots[k == 1 ? 6 : 7].X;
            QVERIFY(totals[k].right() <= X - 70 && totals[k].left() > X - 478); // left of its bar, in its column
            QVERIFY(totals[k].top() < top && totals[k].bottom() > top);        // beside the bar's top
        }

        T_ReportDoc doc;
        doc.StartDoc();
        doc.DrawPicture(p, 1200, 1800, 1200 + 9000 * 1.13, 1800 + 4005 * 1.13);
        doc.EndDoc();
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("histogram.pdf"));
        QString error;
        QVERIFY2(F_ReportPdf_Write(doc, pdf, &error), qPrintable(error));
        const QList<pdftext::Word> words = pdftext::words(pdf);
        for (const QString &l : legend)
            QVERIFY2(pdftext::find(words, l), qPrintable(l));
        for (const pdftext::Word &w : words)
            for (const QString &l : legend)
                QVERIFY2(!w.text.contains(l) || w.text == l, qPrintable(w.text));
        testkit::S_BuiltinTexts_Restore();
    }

    // Sample patient D: every value of each period counted once, and both records with the larger
    // maximum.
    void histogramOfSampleD()
    {
        auto *w = static_cast<Frm_SmbgGraphGluHG1 *>(G_MenuWindowHooks().smbgGraphGluHG1());
        QVERIFY(w && w->isVisible());
        const QString from[2] = {kFrom, QStringLiteral("20250106")}, to[2] = {kTo, QStringLiteral("20250119")};
        long maxima[2] = {};
        for (int i = 0; i < 2; ++i) {
            long perSlot[8] = {}, low = 0, high = 0;
            for (const auto &v : storedDays(from[i], to[i]))
                for (int k = 0; k < 8; ++k)
                    if (v[k] >= 0) {
                        ++perSlot[k];
                        const int pair = k >= 6 ? 1 : 0;
                        high += v[k] >= G_GluHighLimit[pair];
                        low += v[k] < G_GluHighLimit[pair] && v[k] <= G_GluLowLimit[pair];
                    }
            long gotLow = 0, gotHigh = 0;
            for (int k = 0; k < 8; ++k) {
                const T_GluHiLoSlot &s = w->m_typHiLoCount[i].Slots[k];
                QCOMPARE(s.Low + s.Normal + s.High, perSlot[k]);
                maxima[i] = std::max(maxima[i], perSlot[k]);
                gotLow += s.Low;
                gotHigh += s.High;
            }
            QCOMPARE(gotLow, low);
            QCOMPARE(gotHigh, high);
        }
        for (int i = 0; i < 2; ++i)
            QCOMPARE(w->m_typHiLoCount[i].MaxTotal, std::max(maxima[0], maxima[1]));
        QCOMPARE(w->Lbl_StrDay[1]->text(), QStringLiteral("2025/01/06"));
        QVERIFY(w->Lbl_TotalNnn[0]->isHidden());
        // Double click: the lower canvas keeps its bottom edge.
        w->S_Canvas_Toggle(1);
        QCOMPARE(w->F_Twips_Get(w->DrawGraph[1]), QRect(15, 3314, 11700, 5206));
        w->S_Canvas_Toggle(1);
        QCOMPARE(w->F_Twips_Get(w->DrawGraph[1]), QRect(15, 4515, 9000, 4005));
    }

    // A load that fails says so and leaves no half-drawn window behind.
    void histogramLoadFailure()
    {
        QVERIFY(RecordsDb::exec("ALTER TABLE DATA_MEAS RENAME TO DATA_MEAS_AWAY"));
        const int boxes = MsgBoxScript::shown().size();
        QVERIFY(!G_MenuWindowHooks().smbgGraphGluHG1());
        QVERIFY(!FormLoaded<Frm_SmbgGraphGluHG1>());
        QCOMPARE(MsgBoxScript::shown().size(), boxes + 1);
        QCOMPARE(MsgBoxScript::shown().last().icon(), int(vbCritical));
        QVERIFY(RecordsDb::exec("ALTER TABLE DATA_MEAS_AWAY RENAME TO DATA_MEAS"));
    }

    // Both pages on the preview: the pictures at their rectangles, whatever the canvas's size on
    // screen, the header with patient, period and print date; written as PDF with the texts where
    // they belong.
    // The printed page's graphs, the window's canvases placed on paper: every mean clear of the
    // values, the thick and limit lines and the grey column's edge (a thin joining line only
    // where nothing near its bar is free), in mg/dL and in mmol/L with a decimal comma.
    void printedMeansClear_data()
    {
        QTest::addColumn<QString>("unitFlag");
        QTest::addColumn<QString>("decimal");
        QTest::newRow("mg/dL") << "1" << ".";
        QTest::newRow("mmol/L, decimal comma") << "0" << ",";
    }
    void printedMeansClear()
    {
        QFETCH(QString, unitFlag);
        QFETCH(QString, decimal);
        G_UNIT_FLG = unitFlag;
        if (decimal == ",")
            S_LocaleFormat_Apply("dd.MM.yyyy", ".", ",");
        G_PRINTER_NAME = "P";
        auto *week = static_cast<Frm_SmbgGraphGluWeek *>(G_MenuWindowHooks().smbgGraphGluWeek());
        QVERIFY(week->Cmd_Print_Click());
        const T_ReportDoc &doc = FormOf<Frm_PrintPreview>().VSPrinter1;
        QCOMPARE(doc.PageCount(), 1);
        int means = 0, pictures = 0;
        for (const T_ReportItem &it : doc.Pages()[0].items) {
            if (it.kind != T_ReportItem::Picture)
                continue;
            ++pictures;
            const recording::T_MeanClashes found = recording::meanClashes(it.picture, false);
            means += found.means.size();
            QVERIFY2(found.clashes.isEmpty(), qPrintable(found.clashes.join("; ")));
            for (const auto &m : found.means)
                QVERIFY2(m.second.contains(decimal), qPrintable(m.second));
        }
        QCOMPARE(pictures, 8);
        QVERIFY(means >= 8);
        S_LocaleFormat_Apply("yyyy/MM/dd", "/", ".");
        G_UNIT_FLG = QStringLiteral("1");
    }

    void printedPages()
    {
        G_PRINTER_NAME = "P";
        auto *week = static_cast<Frm_SmbgGraphGluWeek *>(G_MenuWindowHooks().smbgGraphGluWeek());
        week->S_Canvas_Toggle(4);
        QVERIFY(week->Cmd_Print_Click());
        QCOMPARE(G_PrintCallerForm, QStringLiteral("Frm_SmbgGraphGluWeek"));
        QVERIFY(!week->isEnabled());
        const T_ReportDoc &doc = FormOf<Frm_PrintPreview>().VSPrinter1;
        QCOMPARE(doc.PageCount(), 1);
        QCOMPARE(pictureRects(doc.Pages()[0]),
                 QVector<QRectF>({{1200, 2100, 4800, 2505}, {6200, 2100, 4800, 2505}, {11200, 2100, 4800, 2505},
                                  {1200, 4965, 4800, 2505}, {6200, 4965, 4800, 2505}, {11200, 4965, 4800, 2505},
                                  {1200, 7830, 4800, 2505}, {11200, 7830, 4800, 2505}}));
        const QString header = doc.Pages()[0].header;
        QVERIFY(header.startsWith(QStringLiteral("曜日別グラフ\r\n\r\n患者ＩＤ：") + kPatient + "  "));
        QVERIFY(header.contains(QStringLiteral(" 様   表示期間：2025/01/20 ～ 2025/02/02||作成日：")));
        QTemporaryDir dir;
        const QString weekPdf = dir.filePath(QStringLiteral("week.pdf"));
        QVERIFY(FormOf<Frm_PrintPreview>().PS_MakePdf(weekPdf));
        FormUnload<Frm_PrintPreview>();
        QVERIFY(week->isEnabled());

        auto *hg = static_cast<Frm_SmbgGraphGluHG1 *>(G_MenuWindowHooks().smbgGraphGluHG1());
        hg->S_Canvas_Toggle(0);
        QVERIFY(hg->Cmd_Print_Click());
        QCOMPARE(G_PrintCallerForm, QStringLiteral("Frm_SmbgGraphGluHG1"));
        // The print loaded a fresh preview: its document, not the one before.
        QCOMPARE(pictureRects(FormOf<Frm_PrintPreview>().VSPrinter1.Pages()[0]),
                 QVector<QRectF>({QRectF(QPointF(1200, 1800), QPointF(11370, 6326)),
                                  QRectF(QPointF(1200, 6626), QPointF(11370, 11152))}));
        const QString hgPdf = dir.filePath(QStringLiteral("hg.pdf"));
        QVERIFY(FormOf<Frm_PrintPreview>().PS_MakePdf(hgPdf));
        // Period texts beside the pictures: x 12000 twips = 600 points.
        const QString bbox = run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), hgPdf, QStringLiteral("-")});
        QVERIFY(bbox.contains(QStringLiteral("xMin=\"600.")));
        QVERIFY(bbox.contains(QStringLiteral(">2025/01/06</word>")));
        if (qEnvironmentVariableIsSet("KELVANE_KEEP_PDF")) {
            QFile::copy(weekPdf, qEnvironmentVariable("KELVANE_KEEP_PDF") + QStringLiteral("/week.pdf"));
            QFile::copy(hgPdf, qEnvironmentVariable("KELVANE_KEEP_PDF") + QStringLiteral("/hg.pdf"));
        }
    }

    // Both windows close with the day table.
    void closeWithDayTable()
    {
        FormOf<Frm_SmbgGraphGluWeek>().show();
        FormOf<Frm_SmbgGraphGluHG1>().show();
        QVERIFY(F_PatientWindows_Unload(PW_DAYTABLE_CLOSE));
        QCoreApplication::processEvents();
        QVERIFY(!FormLoaded<Frm_SmbgGraphGluWeek>());
        QVERIFY(!FormLoaded<Frm_SmbgGraphGluHG1>());
    }
};
KELVANE_TEST(WeekdayHistogramTest);

#include "weekday_histogram_tests.moc"
