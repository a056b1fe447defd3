// The gallery's measure of cut texts, on small windows whose controls are made too narrow on
// purpose: each kind of control it knows reports the cut text, and wide enough controls report
// nothing.
#include "common/testkit.h"
#include "frame/canvas.h"
#include "frame/grid.h"
#include "frame/marks.h"
#include "reports/reportdoc.h"
#include "../../tools/gallery/fitcheck.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QHeaderView>
#include <QStandardItemModel>
#include <QTreeView>
#include <QTableWidget>
#include <QtTest>

class FitCheckTest : public QObject {
    Q_OBJECT
private slots:
    void cutTextsFound_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("cut");
        QTest::newRow("too narrow") << 40 << true;
        QTest::newRow("wide enough") << 400 << false;
    }
    void cutTextsFound()
    {
        QFETCH(int, width);
        QFETCH(bool, cut);
        QWidget window;
        window.resize(900, 400);
        auto *label = new QLabel(QStringLiteral("Before breakfast"), &window);
        label->setGeometry(0, 0, width, 20);
        auto *button = new QPushButton(QStringLiteral("Export &CSV file"), &window);
        button->setGeometry(0, 30, width, 24);
        auto *check = new QCheckBox(QStringLiteral("Mean line"), &window);
        check->setGeometry(0, 60, width, 20);
        auto *id = new QLineEdit(QStringLiteral("999999999999999"), &window);
        id->setGeometry(0, 90, width, 22);
        auto *grid = new T_Grid(&window);
        grid->setGeometry(0, 120, 880, 200);
        grid->S_Cols_Set(2);
        grid->S_Rows_Set(2);
        grid->S_FixedRows_Set(1);
        grid->S_Text_Set(0, 1, QStringLiteral("Last reading"));
        grid->S_Text_Set(1, 0, QStringLiteral("999999999999998"));
        grid->S_Text_Set(1, 1, QStringLiteral("1234567"));
        grid->setColumnWidth(0, width);
        grid->setColumnWidth(1, width);
        // A plain table's row number: its cells keep wider margins than the system's grids.
        auto *table = new QTableWidget(1, 1, &window);
        table->setGeometry(0, 330, 300, 60);
        table->setItem(0, 0, new QTableWidgetItem(QStringLiteral("100")));
        table->setColumnWidth(0, QFontMetrics(table->font()).horizontalAdvance(QStringLiteral("100")) + (width == 40 ? 4 : 8));
        // A date box whose field is narrower than its date shows part of it.
        auto *date = new QDateEdit(QDate(2025, 6, 1), &window);
        date->setDisplayFormat(QStringLiteral("yyyy/MM/dd"));
        date->setCalendarPopup(true);
        date->setGeometry(320, 330, width == 40 ? 60 : 200, 24);
        // A caption that fits its label but runs under the value box placed over its end.
        auto *caption = new QLabel(QStringLiteral("Maximum"), &window);
        caption->setGeometry(300, 0, 200, 20);
        auto *value = new QLabel(QStringLiteral("318"), &window);
        value->setAutoFillBackground(true);
        value->setGeometry(width == 40 ? 310 : 600, 0, 60, 20);
        // A label that reaches past the picture it stands in.
        auto *picture = new QFrame(&window);
        picture->setGeometry(500, 30, width == 40 ? 60 : 300, 24);
        auto *period = new QLabel(QStringLiteral("06/01/2025-02/02/2025"), picture);
        period->setGeometry(0, 0, 200, 20);
        auto *hidden = new QLabel(QStringLiteral("A hidden label is not looked at"), &window);
        hidden->setGeometry(0, 380, 10, 20);
        hidden->hide();
        window.show();

        QStringList texts;
        for (const T_FitFault &f : F_TextFit_Check(&window)) {
            texts << f.text;
            QVERIFY2(f.need > f.have, qPrintable(f.text));
            QCOMPARE(f.control.contains(" under "), f.text == "Maximum");
        }
        texts.sort();
        const QStringList all{"06/01/2025-02/02/2025", "100", "1234567", "2025/06/01", "999999999999998", "999999999999999",
                              "Before breakfast", "Export CSV file", "Last reading", "Maximum", "Mean line"};
        QCOMPARE(texts, cut ? all : QStringList());
    }

    // A caption whose text meets the text of the label beside it, each fitting its own label.
    void labelsRunTogether_data() { cutTextsFound_data(); }
    void labelsRunTogether()
    {
        QFETCH(int, width);
        QFETCH(bool, cut);
        QWidget window;
        window.resize(600, 100);
        auto *caption = new QLabel(QStringLiteral("Previous period"), &window);
        caption->setGeometry(10, 10, 300, 20);
        auto *date = new QLabel(QStringLiteral("06/01/2025"), &window);
        const int end = 10 + QFontMetrics(caption->font()).horizontalAdvance(caption->text());
        date->setGeometry(cut ? end : end + width / 10, 10, 100, 20);
        date->setAutoFillBackground(false);
        window.show();
        const QList<T_FitFault> faults = F_TextFit_Check(&window);
        QCOMPARE(faults.size(), cut ? 1 : 0);
        if (cut)
            QVERIFY(faults[0].control.contains(" runs into "));
    }

    // A check box's caption that comes up to the next box reads as that box's; a list's column
    // narrower than its dates shows them cut. Room enough passes.
    void captionsAndColumns_data() { cutTextsFound_data(); }
    void captionsAndColumns()
    {
        QFETCH(int, width);
        QFETCH(bool, cut);
        QWidget window;
        window.resize(600, 300);
        auto *first = new QCheckBox(QStringLiteral("After breakfast"), &window);
        const QStyle *style = first->style();
        const int captionEnd = 10 + style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, first) +
                               style->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, first) +
                               QFontMetrics(first->font()).horizontalAdvance(first->text());
        first->setGeometry(10, 10, captionEnd - 10, 20);
        auto *next = new QCheckBox(QStringLiteral("Before lunch"), &window);
        next->setGeometry(captionEnd + (cut ? 1 : width / 20), 10, 150, 20);
        auto *model = new QStandardItemModel(1, 2, &window);
        model->setItem(0, 0, new QStandardItem(QStringLiteral("999999999999999_20250202.CSV")));
        model->setItem(0, 1, new QStandardItem(QStringLiteral("18/12/2026 16:45")));
        auto *list = new QTreeView(&window);
        list->setModel(model);
        list->header()->setStretchLastSection(false);
        list->setGeometry(10, 50, 580, 200);
        list->setColumnWidth(0, 300);
        list->setColumnWidth(1, cut ? 60 : 200);
        window.show();
        QStringList faults;
        for (const T_FitFault &f : F_TextFit_Check(&window))
            faults << f.control + " " + f.text;
        faults.sort();
        QCOMPARE(faults.size(), cut ? 2 : 0);
        if (cut) {
            QVERIFY2(faults[0].contains(" touches ") && faults[0].endsWith("After breakfast"), qPrintable(faults[0]));
            QVERIFY2(faults[1].contains("column 1") && faults[1].endsWith("18/12/2026 16:45"), qPrintable(faults[1]));
        }
    }

    // Canvas texts: one fault each for a text past the right edge, two texts run together, a legend
    // text under its sample, a legend text touching its sample, and a value's text that runs out of the plot; texts apart, inside,
    // a sample beside its text and a text beside the plot pass, and so does a mark of the plot (no
    // legend) drawn over a text.
    void canvasTexts_data()
    {
        QTest::addColumn<bool>("faulty");
        QTest::newRow("faulty") << true;
        QTest::newRow("sound") << false;
    }
    void canvasTexts()
    {
        QFETCH(bool, faulty);
        T_DrawCanvas c;
        c.ScaleWidth = 4000;
        c.ScaleHeight = 2000;
        c.TextSize = 160;
        const double w = c.TextWidth(QStringLiteral("108.5"));
        S_GraphText_Put(c, faulty ? 4000 - w / 2 : 4000 - w - 30, 100, QStringLiteral("108.5"), 0);
        S_GraphText_Put(c, 100, 500, QStringLiteral("12/26"), 0);
        S_GraphText_Put(c, 100 + c.TextWidth(QStringLiteral("12/26")) + (faulty ? 0 : 60), 500, QStringLiteral("12/28"), 0);
        {
            const T_LegendScope legend(c);
            S_GraphText_Put(c, 100, 900, QStringLiteral("Before meal"), 0);
            const double end = 100 + c.TextWidth(QStringLiteral("Before meal"));
            c.DrawCircle(faulty ? end - 40 : end + 100, 980, 55);
            // A sample right at its text's end reads as its last letter ("Night▲").
            S_GraphText_Put(c, 2000, 900, QStringLiteral("Night"), 0);
            const double night = 2000 + c.TextWidth(QStringLiteral("Night"));
            c.DrawCircle(night + (faulty ? 20 : 80) + 50, 980, 50);
        }
        S_GraphText_Put(c, 100, 1400, QStringLiteral("Mean"), 0);
        c.DrawCircle(150, 1480, 55); // a plotted value, not a legend sample
        // A value's text put in the plot ends in it; one beside the plot may stand right of it.
        c.MarkPlot(1000, 1200, 3000, 1900);
        const double mean = c.TextWidth(QStringLiteral("17.20"));
        S_GraphText_Put(c, faulty ? 3000 - mean / 2 : 3000 - mean, 1300, QStringLiteral("17.20"), 0);
        S_GraphText_Put(c, 3040, 1600, QStringLiteral("11.6"), 0);
        // A mean put beside the plot but moved back across its edge.
        const double across = c.TextWidth(QStringLiteral("245.0"));
        S_GraphText_Put(c, faulty ? 1000 - across / 2 : 1000 - across - 40, 1700, QStringLiteral("245.0"), 0);
        const QStringList faults = F_CanvasFit_Check(c.Picture());
        QVERIFY2(faults.size() == (faulty ? 6 : 0), qPrintable(faults.join('\n')));
        if (faulty) {
            QVERIFY(faults[0].startsWith("cut: \"108.5\""));
            QVERIFY(faults.filter("\"12/26\"").size() == 1 && faults.filter("\"12/28\"").size() == 1);
            QVERIFY(faults.filter("\"Before meal\"").constFirst().contains("legend sample"));
            QVERIFY(faults.filter("\"Night\"").constFirst().contains("touches a legend sample"));
            QVERIFY(faults.filter("\"17.20\"").constFirst().contains("starts in the plot"));
            QVERIFY(faults.filter("\"245.0\"").constFirst().contains("across the edge of the plot"));
        }
    }

    // A mean's value written over a plotted point, a marker, a thick or a limit line or across the
    // edge of a shaded column is found ("177.9" reading "•77.9"); beside them, wholly in the shaded
    // column, over a dotted grid line, a thin joining line or a night's shading strip, and a text
    // that is no mean over a point, pass.
    void meanOverPlot_data()
    {
        QTest::addColumn<QString>("shape");
        QTest::addColumn<QString>("found"); // the fault's words; empty: none
        QTest::newRow("point on its first digit") << "point" << "over a point";
        QTest::newRow("point beside it") << "point beside" << "";
        QTest::newRow("triangle under it") << "triangle" << "over a marker";
        QTest::newRow("selected day's thick line across it") << "selected" << "over a line";
        QTest::newRow("limit line through it") << "limit" << "over a line";
        QTest::newRow("thick selected line ending before it") << "join short" << "";
        QTest::newRow("thin line joining values across it") << "join" << "";
        QTest::newRow("dotted grid line") << "grid" << "";
        QTest::newRow("across a grey column's edge") << "area across" << "over the edge of an area";
        QTest::newRow("inside the grey column") << "area around" << "";
        QTest::newRow("over a night's shading strip") << "strip" << "";
        QTest::newRow("no mean over a point") << "plain" << "";
    }
    void meanOverPlot()
    {
        QFETCH(QString, shape);
        QFETCH(QString, found);
        T_DrawCanvas c;
        c.ScaleWidth = 4000;
        c.ScaleHeight = 2000;
        c.TextSize = 165;
        c.MarkPlot(400, 400, 3800, 1800);
        const QString text = QStringLiteral("177.9");
        const double x = 2000, y = 1000;
        const QRectF ink = c.TextInk(text).translated(x, y);
        c.BrushStyle = 0;
        c.BrushColor = 0xD0D0D0;
        if (shape == "area across")
            c.DrawPolygon(F_PointList_Text(QPolygonF(QRectF(ink.center().x(), 400, 800, 1400))));
        else if (shape == "strip")
            c.DrawPolygon(F_PointList_Text(QPolygonF(QRectF(ink.center().x(), 400, 69, 1400))));
        else if (shape == "area around")
            c.DrawPolygon(F_PointList_Text(QPolygonF(QRectF(ink.left() - 60, 400, ink.width() + 120, 1400))));
        c.BrushColor = 0xFF;
        if (shape == "point" || shape == "plain")
            c.DrawCircle(ink.left() + 20, ink.center().y(), 30);
        else if (shape == "point beside")
            c.DrawCircle(ink.left() - 70, ink.center().y(), 30);
        else if (shape == "triangle")
            c.DrawPolygon(F_PointList_Text(QPolygonF{{ink.right() - 40, ink.top() - 30}, {ink.right(), ink.top() + 40},
                                                     {ink.right() - 80, ink.top() + 40}}));
        else if (shape == "join")
            c.DrawLine(ink.left() - 300, ink.top() - 200, ink.right() + 300, ink.bottom() + 200);
        else if (shape == "selected") {
            c.PenWidth = 24;
            c.DrawLine(ink.left() - 300, ink.top() - 200, ink.right() + 300, ink.bottom() + 200);
            c.PenWidth = 1;
        } else if (shape == "limit") {
            c.PenStyle = CanvasPenDashDot;
            c.DrawLine(400, ink.center().y(), 3800, ink.center().y());
            c.PenStyle = CanvasPenSolid;
        }
        else if (shape == "join short") {
            c.PenWidth = 24;
            c.DrawLine(ink.left() - 600, ink.center().y(), ink.left() - 40, ink.center().y());
            c.PenWidth = 1;
        } else if (shape == "grid") {
            c.PenStyle = CanvasPenDot;
            c.DrawLine(400, ink.center().y(), 3800, ink.center().y());
            c.PenStyle = CanvasPenSolid;
        }
        c.Mean = shape != "plain";
        S_GraphText_Put(c, x, y, text, 0);
        c.Mean = false;
        const QStringList faults = F_CanvasFit_Check(c.Picture());
        if (found.isEmpty()) {
            QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
            return;
        }
        QVERIFY2(faults.size() == 1 && faults[0].startsWith("overlap: mean \"177.9\"") && faults[0].contains(found),
                 qPrintable(faults.join('\n')));
    }

    // Pages: a picture past the paper's bottom, a text over a picture, a cell too narrow for its
    // text, a row too low for its text, header parts that meet, and the texts inside a placed picture; a sound page has none.
    void pageTexts_data() { canvasTexts_data(); }
    void pageTexts()
    {
        QFETCH(bool, faulty);
        T_DrawCanvas c;
        c.ScaleWidth = 4000;
        c.ScaleHeight = 2000;
        S_GraphText_Put(c, faulty ? 3990 : 100, 100, QStringLiteral("161.0"), 0);
        c.DrawLine(0, 1000, 4000, 1000); // what the picture shows halfway down
        T_ReportDoc doc;
        doc.Portrait = true;
        doc.HeaderText = faulty ? QStringLiteral("Patient 999999999999999 of the clinic on the left side||Printed on 2025/06/01 by the clinic on the right")
                                : QStringLiteral("999999999999999||2025/06/01");
        doc.StartDoc();
        doc.DrawPicture(c.Picture(), 1440, 1440, 1440 + 4000, faulty ? 17000 : 3440);
        // On the line the picture draws; below the picture.
        doc.CurrentX = 1440;
        doc.CurrentY = faulty ? 1440 + (17000 - 1440) / 2.0 - 100 : 3600;
        doc.Text(QStringLiteral("Mean 150"));
        doc.CurrentY = 5000;
        doc.StartTable();
        doc.AddTable(faulty ? QStringLiteral("<+600;") : QStringLiteral("<+2400;"), QStringLiteral("Day"),
                     QStringLiteral("2025/06/02(Mon);"));
        doc.EndTable();
        // A row lower than its text's line: the text lies on the row's borders.
        doc.StartTable();
        doc.AddTable(QStringLiteral(">+1400;"), QStringLiteral("Value"), QStringLiteral("7.3;"));
        if (faulty)
            doc.TableCell(T_TableSetting::RowHeight, 1, 1, 1, 1, QStringLiteral("0.11in"));
        doc.EndTable();
        doc.EndDoc();
        const QStringList faults = F_PageFit_Check(doc);
        if (!faulty) {
            QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
            return;
        }
        const QString all = faults.join('\n');
        QVERIFY2(all.contains("picture 1") && all.contains("off the paper"), qPrintable(all));
        QVERIFY2(all.contains("\"Mean 150\"") && all.contains("over picture 1"), qPrintable(all));
        QVERIFY2(all.contains("cell \"2025/06/02(Mon)\""), qPrintable(all));
        QVERIFY2(all.contains("header"), qPrintable(all));
        QVERIFY2(all.contains("picture 1 cut: \"161.0\""), qPrintable(all));
        QVERIFY2(all.contains("cell \"7.3\"") && all.contains("touches its row's border"), qPrintable(all));
    }
};

KELVANE_TEST(FitCheckTest);
#include "fitcheck_tests.moc"
