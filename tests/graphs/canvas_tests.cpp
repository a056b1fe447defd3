// The drawing canvas: recording in scale units, the one renderer on images, widgets and PDF pages,
// the marks drawn through it, and the text helper of every graph.
#include "common/pixels.h"
#include "common/testkit.h"
#include "frame/canvas.h"
#include "frame/canvaswidget.h"
#include "frame/locale_format.h"
#include "frame/marks.h"

#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// A canvas of w x h twips, scaled to itself, as the graph routines set it up.
T_DrawCanvas twipsCanvas(double w, double h)
{
    T_DrawCanvas c;
    c.Width = w;
    c.Height = h;
    c.ScaleWidth = w;
    c.ScaleHeight = h;
    return c;
}
const QColor kRed(255, 0, 0), kBlue(0, 0, 255), kGreen(0, 255, 0);
} // namespace

class MarksTest : public QObject {
    Q_OBJECT
    QString m_sep;
private slots:
    void init() { m_sep = G_DecimalSep; }
    void cleanup() { G_DecimalSep = m_sep; }

    // Size 30 around (x, y): a decimal point keeps the fractions, a comma or a blank rounds the
    // caller's own variables half to even before the point list is written.
    void square_data()
    {
        QTest::addColumn<QString>("sep");
        QTest::addColumn<double>("x");
        QTest::addColumn<double>("y");
        QTest::addColumn<double>("xAfter");
        QTest::addColumn<double>("yAfter");
        QTest::addColumn<QString>("points");
        QTest::newRow("point") << "." << 300.5 << 300.25 << 300.5 << 300.25
                               << "270.5 330.25,270.5 270.25,330.5 270.25,330.5 330.25";
        QTest::newRow("comma") << "," << 300.5 << 300.25 << 300.0 << 300.0 << "270 330,270 270,330 270,330 330";
        QTest::newRow("comma, half to even") << "," << 301.5 << 300.5 << 302.0 << 300.0 << "272 330,272 270,332 270,332 330";
        QTest::newRow("blank") << " " << 299.5 << 300.7 << 300.0 << 301.0 << "270 331,270 271,330 271,330 331";
    }
    void square()
    {
        QFETCH(QString, sep);
        QFETCH(double, x);
        QFETCH(double, y);
        QFETCH(double, xAfter);
        QFETCH(double, yAfter);
        QFETCH(QString, points);
        G_DecimalSep = sep;
        T_DrawCanvas c = twipsCanvas(600, 600);
        S_Mark_Square(c, x, y, 30, 0x0000FF); // red
        QCOMPARE(x, xAfter);
        QCOMPARE(y, yAfter);
        QCOMPARE(c.BrushColor, 0x0000FFu);
        QCOMPARE(c.PenColor, 0x0000FFu);
        QCOMPARE(F_PointList_Text(QPolygonF{{x - 30, y + 30}, {x - 30, y - 30}, {x + 30, y - 30}, {x + 30, y + 30}}),
                 QString(points).replace('.', sep == "." ? "." : sep));
        // The polygon is read back from its point list: its corners are the square's.
        const QPolygonF drawn = c.Recording().polygons.value(0);
        QCOMPARE(drawn.value(0), QPointF(x - 30, y + 30));
        QCOMPARE(drawn.value(2), QPointF(x + 30, y - 30));
        const QImage img = c.Picture().image(QSize(40, 40));
        QCOMPARE(img.pixelColor(20, 20), kRed);
        QCOMPARE(img.pixelColor(26, 20), QColor(Qt::white));
    }

    // Size 40 at (1000, 500): centre (1010, 500), radius 40; never rounded.
    void circle()
    {
        G_DecimalSep = ",";
        T_DrawCanvas c = twipsCanvas(2200, 1100);
        double x = 1000.4, y = 500;
        S_Mark_Circle(c, x, y, 40, 0xFF0000); // blue
        QCOMPARE(x, 1000.4);
        const QImage img = c.Picture().image(QSize(220, 110)); // 10 twips a pixel
        QCOMPARE(img.pixelColor(98, 50), kBlue);
        QCOMPARE(img.pixelColor(103, 50), kBlue);
        QCOMPARE(img.pixelColor(95, 50), QColor(Qt::white));
        QCOMPARE(img.pixelColor(107, 50), QColor(Qt::white));
    }

    void trianglePutsPenColourAndTextSizeBack()
    {
        G_DecimalSep = ".";
        T_DrawCanvas c = twipsCanvas(600, 600);
        c.PenColor = 0x00FF00;
        c.PenStyle = CanvasPenDot;
        c.TextSize = 145.6;
        double x = 300, y = 300;
        S_Mark_Triangle(c, x, y, 90, 0x0000FF);
        QCOMPARE(c.PenColor, 0x00FF00u);
        QCOMPARE(c.TextSize, 146.0);
        QCOMPARE(c.PenStyle, int(CanvasPenDot)); // left as it was
        QCOMPARE(c.BrushColor, 0x0000FFu);
        QCOMPARE(c.Recording().styles.value(0).PenColor, 0x0000FFu); // outlined in its own colour
        const QImage img = c.Picture().image(QSize(40, 40));
        QCOMPARE(img.pixelColor(20, 23), kRed);
        QCOMPARE(img.pixelColor(2, 2), QColor(Qt::white));
    }

    void histogramBar()
    {
        G_DecimalSep = ",";
        T_DrawCanvas c = twipsCanvas(600, 600);
        double x1 = 60.5, x2 = 150.5, y1 = 450.2, y2 = 85.7;
        S_Mark_Rect(c, x1, x2, y1, y2, 0x00FF00);
        QCOMPARE(QList<double>({x1, x2, y1, y2}), QList<double>({60, 150, 450, 86}));
        const QImage img = c.Picture().image(QSize(40, 40));
        QCOMPARE(img.pixelColor(7, 20), kGreen);
        QCOMPARE(img.pixelColor(15, 20), QColor(Qt::white));
    }
};

class CanvasTest : public QObject {
    Q_OBJECT
    QString m_sep;
private slots:
    void init() { m_sep = G_DecimalSep; }
    void cleanup() { G_DecimalSep = m_sep; }

    void graphTextPutMovesByTheOffset()
    {
        T_DrawCanvas c = twipsCanvas(3000, 1000);
        S_GraphText_Put(c, 500, 200, QStringLiteral("12"), 0);
        S_GraphText_Put(c, 500, 300, QStringLiteral("34"), 150);
        const auto &ops = c.Recording().ops;
        QCOMPARE(ops.size(), 2);
        QCOMPARE(QPointF(ops[0].a, ops[0].b), QPointF(500, 200));
        QCOMPARE(QPointF(ops[1].a, ops[1].b), QPointF(350, 300));
        QCOMPARE(c.Recording().texts, QVector<QString>({"12", "34"}));
        QCOMPARE(QPointF(c.TextX, c.TextY), QPointF(350, 300));
    }

    // Widths are in scale units and grow with the size; the text is drawn in black whatever the pen,
    // at its top-left corner, and the same text takes the same share of any device.
    void textInScaleUnits()
    {
        T_DrawCanvas c = twipsCanvas(3000, 1000);
        c.TextSize = 160;
        const double w160 = c.TextWidth(QStringLiteral("血糖値"));
        c.TextSize = 320;
        const double w320 = c.TextWidth(QStringLiteral("血糖値"));
        QVERIFY(w160 > 300 && w160 < 600); // three full-width glyphs of about one em
        QVERIFY(qAbs(w320 - 2 * w160) < 4);
        c.TextSize = 300;
        c.PenColor = 0xFF0000;
        c.TextX = 600;
        c.TextY = 300;
        c.Text(QStringLiteral("血糖値"));
        const double width = c.TextWidth(QStringLiteral("血糖値"));
        for (int scale : {1, 3}) {
            const QImage img = c.Picture().image(QSize(300 * scale, 100 * scale)); // 10 twips a pixel
            auto dark = [](const QColor &p) { return p.red() < 100 && p.green() < 100 && p.blue() < 100; };
            // Ink inside the text's box, none left of it or above it.
            QVERIFY(pixels::where(img, QRect(60 * scale, 30 * scale, int(width / 10) * scale, 30 * scale), dark) > 20 * scale);
            QCOMPARE(pixels::where(img, QRect(0, 0, 58 * scale, 100 * scale), dark), 0);
            QCOMPARE(pixels::where(img, QRect(0, 0, 300 * scale, 28 * scale), dark), 0);
            QCOMPARE(pixels::where(img, QRect(int(width / 10 + 62) * scale, 0, 300 * scale, 100 * scale), dark), 0);
        }
    }

    // The point list is read in the locale's number text.
    void polygonPointList()
    {
        G_DecimalSep = ",";
        T_DrawCanvas c = twipsCanvas(600, 600);
        c.DrawPolygon(QStringLiteral("10 20,30 40,50 60"));
        G_DecimalSep = ".";
        c.DrawPolygon(QStringLiteral("10.5 20.25,30 40"));
        QCOMPARE(c.Recording().polygons.value(0), QPolygonF({{10, 20}, {30, 40}, {50, 60}}));
        QCOMPARE(c.Recording().polygons.value(1), QPolygonF(QList<QPointF>{{10.5, 20.25}, {30, 40}}));
    }

    void clearEmptiesTheDrawingButKeepsTheState()
    {
        T_DrawCanvas c = twipsCanvas(600, 600);
        c.PenColor = 0xFF;
        c.DrawLine(0, 0, 600, 600);
        c.Clear();
        QVERIFY(c.Recording().isEmpty());
        QCOMPARE(c.PenColor, 0xFFu);
    }

    void pieSector()
    {
        T_DrawCanvas c = twipsCanvas(400, 400);
        c.BrushColor = c.PenColor = 0xFF0000;
        c.DrawCircle(200, 200, 150, 0.0f, float(M_PI / 2)); // the upper right quarter
        const QImage img = c.Picture().image(QSize(40, 40));
        QCOMPARE(img.pixelColor(25, 15), kBlue);
        QCOMPARE(img.pixelColor(15, 25), QColor(Qt::white));
        // An end below the start still runs counter-clockwise: from six o'clock round past three
        // o'clock to twelve, the right half only.
        c.Clear();
        c.DrawCircle(200, 200, 150, float(3 * M_PI / 2), float(M_PI / 2));
        const QImage half = c.Picture().image(QSize(40, 40));
        QCOMPARE(half.pixelColor(28, 20), kBlue);
        QCOMPARE(half.pixelColor(12, 20), QColor(Qt::white));
    }

    // The control shows its drawing over its whole area: at its own size and enlarged, the same
    // point of the drawing lies under the same share of the widget, and mouse positions come back
    // in scale units.
    void widgetNormalAndEnlarged()
    {
        T_DrawGraph w;
        w.S_Twips_Place(0, 0, 9000, 4500);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QCOMPARE(w.canvas.Width, 9000.0);
        T_DrawCanvas &c = w.canvas;
        c.ScaleWidth = c.Width;
        c.ScaleHeight = c.Height;
        double x = 3000, y = 1500;
        S_Mark_Square(c, x, y, 150, 0x0000FF);
        const QPointF at(3000.0 / 9000, 1500.0 / 4500);
        QSignalSpy down(&w, &T_DrawGraph::MouseDown);
        for (const QSize &size : {w.size(), w.size() * 2}) {
            w.resize(size);
            const QImage img = w.grab().toImage();
            const QPoint p(int(at.x() * img.width()), int(at.y() * img.height()));
            QVERIFY2(pixels::near(img.pixelColor(p), kRed, 10), qPrintable(QString::number(size.width())));
            QCOMPARE(img.pixelColor(p + QPoint(img.width() / 10, 0)), QColor(Qt::white));
            QTest::mouseClick(&w, Qt::LeftButton, Qt::ControlModifier, QPoint(size.width() / 3, size.height() / 3));
            QCOMPARE(down.size(), 1);
            QCOMPARE(down.at(0).at(0).toInt(), 1);
            QCOMPARE(down.at(0).at(1).toInt(), 2);
            QVERIFY(qAbs(down.at(0).at(2).toDouble() - 3000) < 9000.0 / size.width());
            QVERIFY(qAbs(down.at(0).at(3).toDouble() - 1500) < 4500.0 / size.height());
            down.clear();
        }
        // Enlarged, the control reports its new size for the next drawing.
        QVERIFY(w.canvas.Width > 17000);
        // The shift state adds Shift 1 and Ctrl 2: Ctrl + Shift is not Ctrl alone.
        QTest::mouseClick(&w, Qt::RightButton, Qt::ControlModifier | Qt::ShiftModifier, QPoint(5, 5));
        QCOMPARE(down.at(0).at(0).toInt(), 2);
        QCOMPARE(down.at(0).at(1).toInt(), 3);
    }

    // On a PDF page the drawing keeps its layout: rasterised, the mark sits where it does on screen.
    void pdfPage()
    {
        const QString pdftoppm = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
        if (pdftoppm.isEmpty())
            QSKIP("pdftoppm (poppler-utils) is not installed");
        T_DrawCanvas c = twipsCanvas(9000, 4500);
        double x = 3000, y = 1500;
        S_Mark_Circle(c, x, y, 150, 0xFF0000);
        c.PenColor = 0x6000FF;
        c.PenStyle = CanvasPenSolid;
        c.DrawLine(0, 3000, 9000, 3000);
        c.TextSize = 300;
        S_GraphText_Put(c, 6000, 600, QStringLiteral("血糖値"), 0);
        QTemporaryDir dir;
        const QString pdf = dir.filePath("page.pdf");
        {
            QPdfWriter writer(pdf);
            writer.setResolution(1200);
            writer.setPageSize(QPageSize(QPageSize::A4));
            writer.setPageMargins(QMarginsF(0, 0, 0, 0));
            QPainter p(&writer);
            // 9000 x 4500 twips at one inch from the top-left corner: 7500 x 3750 device pixels.
            c.Picture().render(p, QRectF(1200, 1200, 7500, 3750));
        }
        QCOMPARE(QProcess::execute(pdftoppm, {"-r", "96", "-png", "-singlefile", pdf, dir.filePath("page")}), 0);
        const QImage img(dir.filePath("page.png"));
        QVERIFY(!img.isNull());
        // 96 DPI: the drawing starts at (96, 96) and is 600 x 300 pixels.
        QVERIFY(pixels::near(img.pixelColor(96 + 201, 96 + 100), kBlue, 30));
        QVERIFY(pixels::near(img.pixelColor(96 + 100, 96 + 200), QColor(255, 0, 96), 60));
        QCOMPARE(img.pixelColor(96 + 100, 96 + 150), QColor(Qt::white));
        auto dark = [](const QColor &p) { return p.red() < 100 && p.green() < 100 && p.blue() < 100; };
        QVERIFY(pixels::where(img, QRect(96 + 400, 96 + 40, 80, 30), dark) > 30);
    }
};

KELVANE_TEST(MarksTest);
KELVANE_TEST(CanvasTest);
#include "canvas_tests.moc"
