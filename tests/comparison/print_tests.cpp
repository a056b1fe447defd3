// The comparison pages on sample patient D: one landscape page with both pictures at their
// rectangles, the statistics blocks and the header where the page puts them, the slot note, the
// legend row, and the direct print that fails saying so.
#include "common/pdftext.h"
#include "common/recordsfixture.h"
#include "common/testkit.h"

#include "app/windows_print.h"
#include "comparison/compareprint.h"
#include "comparison/jikancompare.h"
#include "comparison/jikeicompare.h"
#include "frame/language.h"
#include "frame/locale_format.h"
#include "frame/slots.h"
#include "records/carriers.h"
#include "platform/clock.h"
#include "platform/forms.h"
#include "records/patient.h"
#include "reports/printer.h"
#include "reports/printpage.h"
#include "reports/printpreview.h"
#include "reports/printsystem.h"
#include "reports/reportdoc.h"
#include "uitexts/uitexts_gen.h"

#include <QCheckBox>
#include <QLabel>
#include <QtTest>

using namespace pdftext;

namespace {
const QString kPatient = QStringLiteral("999999999999999");

// The text of the line of words that starts near (x, y) in twips.
QString lineAt(const QList<Word> &ws, double x, double y)
{
    QStringList out;
    for (const Word &w : ws)
        if (w.x1 > x / 20 - 2 && qAbs(w.y1 - y / 20) < 8)
            out << w.text;
    return out.join(' ');
}

QList<QRectF> pictures(const T_ReportPage &p)
{
    QList<QRectF> out;
    for (const T_ReportItem &i : p.items)
        if (i.kind == T_ReportItem::Picture)
            out << i.rect;
    return out;
}
} // namespace

class ComparePrintTest : public QObject {
    Q_OBJECT
    RecordsDb db;
    std::unique_ptr<QTemporaryDir> out;
    T_PrintSystemStandIn *printers = nullptr;

    T_CompareForm &open(bool timeSeries)
    {
        if (timeSeries)
            return FormOf<Frm_SmbgGraphGluJK1>();
        return FormOf<Frm_SmbgGraphGluJB1>();
    }

private slots:
    void initTestCase() { S_PrintWindows_Register(); }
    void init()
    {
        QVERIFY(db.open(true));
        testkit::S_BuiltinTexts_Restore();
        S_SlotTable_Init();
        out = std::make_unique<QTemporaryDir>();
        auto s = std::make_unique<T_PrintSystemStandIn>(QStringList{"Office"}, "Office", out->path());
        printers = s.get();
        S_PrintSystem_Set(std::move(s));
        G_PRINTER_NAME = "Office";
        G_PRINT_PREVIEW = "1";
        G_PRINT_COUNT = "1";
        G_PERIOD_CHAR_1 = QStringLiteral("～");
        Clock_Set(QDateTime(QDate(2025, 2, 3), QTime(9, 0)));
        S_CurrentPatient_Load(kPatient);
        G_SmbgPeriodStart = "20250120";
        G_SmbgPeriodEnd = "20250202";
        G_GraphPagePrinter() = [](T_GraphPage p, QWidget *w) { return F_ComparePage_Print(p, w); };
    }
    void cleanup()
    {
        FormUnload<Frm_PrintPreview>();
        FormUnload<Frm_SmbgGraphGluJK1>();
        FormUnload<Frm_SmbgGraphGluJB1>();
        G_GraphPagePrinter() = nullptr;
        S_PrintSystem_Set(nullptr);
        Clock_Reset();
        db.close();
    }

    void page_data()
    {
        QTest::addColumn<bool>("timeSeries");
        QTest::addColumn<QString>("language");
        QTest::addColumn<bool>("enlarged");
        QTest::addColumn<QRectF>("upper");
        QTest::addColumn<QRectF>("lower");
        QTest::addColumn<double>("legendSize"); // 0: no legend row
        const QRectF jk0(1200, 1800, 10170, 4526), jk1(1200, 6626, 10170, 4526);
        const QRectF jb0(1200, 1700, 9900, 4406), jb1(1200, 6206, 9900, 4406);
        QTest::newRow("time series") << true << "Japanese" << false << jk0 << jk1 << 0.0;
        QTest::newRow("time series, both enlarged") << true << "Japanese" << true << jk0 << jk1 << 0.0;
        QTest::newRow("by time of day") << false << "Japanese" << false << jb0 << jb1 << 8.0;
        QTest::newRow("by time of day, lower enlarged") << false << "Japanese" << true << jb0 << jb1 << 8.0;
        QTest::newRow("by time of day, Polish") << false << "Polish" << false << jb0 << jb1 << 7.0;
    }
    // One landscape page: the pictures at their rectangles (inked there), the two statistics
    // blocks beside them with the window's figures, the header's patient at the left and the
    // creation date ending at the right margin; the by-time-of-day page's zone row at its foot.
    void page()
    {
        QFETCH(bool, timeSeries);
        QFETCH(QString, language);
        QFETCH(bool, enlarged);
        QFETCH(QRectF, upper);
        QFETCH(QRectF, lower);
        QFETCH(double, legendSize);
        G_Language = language;
        T_CompareForm &w = open(timeSeries);
        if (enlarged) {
            w.S_Canvas_Toggle(1);
            if (timeSeries)
                w.S_Canvas_Toggle(0);
        }
        QVERIFY(w.Cmd_Print_Click());
        QCOMPARE(G_PrintCallerForm, timeSeries ? QStringLiteral("Frm_SmbgGraphGluJK1") : QStringLiteral("Frm_SmbgGraphGluJB1"));
        const T_ReportDoc &doc = FormOf<Frm_PrintPreview>().VSPrinter1;
        QVERIFY(doc.IsDocEnded());
        QCOMPARE(doc.PageCount(), 1);
        QVERIFY(!doc.Portrait);
        QCOMPARE(pictures(doc.Pages()[0]), (QList<QRectF>{upper, lower}));
        QList<double> legend;
        for (const T_ReportItem &i : doc.Pages()[0].items)
            if (i.kind == T_ReportItem::Text && qAbs(i.rect.top() - 10650) < 1)
                legend << i.font.Size;
        QCOMPARE(legend.isEmpty(), legendSize == 0);
        for (double s : legend)
            QCOMPARE(s, legendSize);

        const QString pdf = out->filePath("page.pdf");
        QVERIFY(FormOf<Frm_PrintPreview>().PS_MakePdf(pdf));
        QVERIFY(run("pdfinfo", {pdf}).contains("842 x 595"));
        const QList<Word> ws = words(pdf);
        const QString title = timeSeries ? L_F_SMBG_GRAPH_GLU_JK1_FRM_CAPTION_1 : L_F_SMBG_GRAPH_GLU_JB1_FRM_CAPTION_1;
        const Word *t = find(ws, title.split(' ').first());
        QVERIFY(t);
        QVERIFY(qAbs(t->x1 - 55) < 2);
        const Word *id = find(ws, L_F_OTHER_DATA_HEADER_01 + kPatient);
        QVERIFY(id && id->x1 == t->x1 && id->y1 > t->y1 + 20); // an empty line between title and patient
        const Word *date = find(ws, F_Date_Format(QDate(2025, 2, 3), "aaaa"));
        QVERIFY(date && qAbs(date->x2 - (842 - 36)) < 3 && qAbs(date->y1 - t->y1) < 3);
        QVERIFY(find(ws, L_F_OTHER_DATA_HEADER_04 + "2025/02/03"));
        for (int i = 0; i < 2; ++i) {
            const int y = i ? 7350 : 2500;
            const QString first = lineAt(ws, 12000, y), count = lineAt(ws, 12000, y + 1800);
            QVERIFY2(first.startsWith(w.Lbl_Period[i]->text()) && first.endsWith(w.Lbl_EndDay[i]->text()), qPrintable(first));
            QCOMPARE(count, L_C_COMMON_VAL_NNN_1 + " : " + QString::number(w.m_typGluStats[i].Count));
            QVERIFY(w.m_typGluStats[i].Count > 10);
        }
        if (legendSize)
            QVERIFY(!lineAt(ws, 1700, 10650).isEmpty());

        const QImage img = pageImage(pdf, 72);
        QVERIFY(!img.isNull());
        for (const QRectF &r : {upper, lower}) {
            QVERIFY(inked(img, 72, r.left(), r.top(), r.right(), r.bottom()) > 0.02);
            // Nothing spills left of the picture.
            QCOMPARE(inked(img, 72, r.left() - 200, r.top() + 200, r.left() - 20, r.bottom() - 200), 0.0);
        }
    }

    // A slot box clicked (or the scale switched) while a canvas is enlarged redraws at the normal
    // size and enlarges again: the page places the normal drawings, whole on the paper, as after
    // any other redraw.
    void redrawOnEnlarged_data()
    {
        QTest::addColumn<bool>("slotBox");
        QTest::newRow("slot box") << true;
        QTest::newRow("scale switch") << false;
    }
    void redrawOnEnlarged()
    {
        QFETCH(bool, slotBox);
        auto &w = FormOf<Frm_SmbgGraphGluJK1>();
        w.S_Canvas_Toggle(0);
        if (slotBox)
            w.Chk_TimeZone[7]->click();
        else
            emit w.DrawGraph[0]->MouseDown(2, 2, 100, 100); // Ctrl + right click
        QCOMPARE(w.DrawGraph[0]->canvas.Picture().scale, QRectF(0, 0, 9000, 4005));
        QCOMPARE(w.F_Twips_Get(w.DrawGraph[0]).size(), QSize(11700, 5206)); // still enlarged
        QVERIFY(w.Cmd_Print_Click());
        const T_ReportDoc &doc = FormOf<Frm_PrintPreview>().VSPrinter1;
        const QRectF paper(QPointF(0, 0), doc.PageSize());
        const QList<QRectF> placed = pictures(doc.Pages()[0]);
        QCOMPARE(placed, (QList<QRectF>{QRectF(1200, 1800, 10170, 4526), QRectF(1200, 6626, 10170, 4526)}));
        for (const QRectF &r : placed)
            QVERIFY(paper.contains(r));
    }

    void slotNote_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QList<int>>("untick");
        QTest::addColumn<QString>("note");
        QTest::newRow("all slots") << "Japanese" << QList<int>{} << "";
        QTest::newRow("no breakfast") << "Japanese" << QList<int>{0, 1}
                                      << " (昼食前・昼食後・夕食前・夕食後・寝前・深夜)";
        QTest::newRow("English, two slots")
            << "English" << QList<int>{0, 1, 2, 3, 4, 5} << " (寝前 / 深夜)";
    }
    // The title line names the ticked slots unless all are ticked; other languages join with " / ".
    void slotNote()
    {
        QFETCH(QString, language);
        QFETCH(QList<int>, untick);
        QFETCH(QString, note);
        G_Language = language;
        auto &w = FormOf<Frm_SmbgGraphGluJK1>();
        for (int i : untick)
            w.Chk_TimeZone[i]->click();
        QVERIFY(w.Cmd_Print_Click());
        const QString header = FormOf<Frm_PrintPreview>().VSPrinter1.Pages()[0].header;
        QCOMPARE(header.section("\r\n", 0, 0), L_F_SMBG_GRAPH_GLU_JK1_FRM_CAPTION_1 + note);
        const QString name = G_PATIENT_NM + (language == "Japanese" ? QStringLiteral(" 様") : QString());
        QCOMPARE(header.section("\r\n", 2).section("||", 0, 0),
                 L_F_OTHER_DATA_HEADER_01 + kPatient + "  " + L_F_SMBG_DATA_DISP_D_LBL_PATIENT_02 + name + "   ");
    }

    // Straight to the printer: one job; a printer that refuses it says so and both windows come
    // back.
    void directPrint()
    {
        G_PRINT_PREVIEW = "0";
        auto &w = FormOf<Frm_SmbgGraphGluJB1>();
        QVERIFY(w.Cmd_Print_Click());
        QCOMPARE(printers->Jobs.size(), 1);
        QCOMPARE(printers->Jobs[0].pages, 1);
        QVERIFY(w.isEnabled());
        printers->FailNext = true;
        QVERIFY(!w.Cmd_Print_Click());
        QCOMPARE(MsgBoxScript::shown().last().text, L_F_PRINT_PREVIEW_MESSAGE_PRINT_FAILED.arg("Office"));
        QCOMPARE(printers->Jobs.size(), 1);
        QVERIFY(w.isEnabled());
        QVERIFY(!FormLoaded<Frm_PrintPreview>());
    }
};

KELVANE_TEST(ComparePrintTest);
#include "print_tests.moc"
