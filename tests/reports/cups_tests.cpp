// Printing on a real CUPS server of the test's own (common/cupsserver.h): the queues as the
// printer list shows them, a job the server takes arriving in colour with its copies, and a job
// the server refuses told as not printed, from the preview and from a direct print.
#include "common/cupsserver.h"
#include "common/pdftext.h"
#include "common/recordsfixture.h"
#include "common/testkit.h"
#include "platform/filedialog.h"
#include "platform/forms.h"
#include "platform/msgbox.h"
#include "reports/printer.h"
#include "reports/printpage.h"
#include "reports/printpreview.h"
#include "reports/printsystem.h"
#include "reports/reportdoc.h"
#include "settings/master.h"
#include "uitexts/uitexts_gen.h"

#include <QComboBox>
#include <QPushButton>
#include <QRegularExpression>

namespace {

// One landscape page with a red and a blue cell, as a high and a low reading print.
bool colourPage()
{
    S_PrintPage_Setup(0);
    T_ReportDoc &d = F_PrintDoc();
    d.HeaderText = QStringLiteral("血糖値||2026/12/17");
    d.StartDoc();
    d.CurrentY = 3000;
    d.StartTable();
    d.AddTableCells(QStringLiteral("^+3000|^+3000;"), {QStringLiteral("高"), QStringLiteral("低")},
                    {{QStringLiteral("320"), QStringLiteral("45")}});
    d.TableCell(T_TableSetting::RowHeight, 1, 1, 1, 2, 1200);
    d.TableCell(T_TableSetting::BackColor, 1, 1, 1, 1, 0x0000FF);
    d.TableCell(T_TableSetting::BackColor, 1, 2, 1, 2, 0xFF0000);
    d.EndTable();
    d.EndDoc();
    return S_PrintPage_End();
}

// The most saturated pixel of the page (0 on a grey page).
int saturation(const QImage &page)
{
    int most = 0;
    for (int y = 0; y < page.height(); y += 2)
        for (int x = 0; x < page.width(); x += 2)
            most = std::max(most, QColor(page.pixel(x, y)).hsvSaturation());
    return most;
}

struct HeldWindow : QWidget {};

} // namespace

class CupsTests : public QObject {
    Q_OBJECT
    RecordsDb db;
    CupsServer cups;

private slots:
    void initTestCase()
    {
        const QString why = cups.start();
        QVERIFY2(why.isEmpty(), qPrintable("The test's own CUPS server did not start: " + why));
    }
    void init()
    {
        QVERIFY(db.open(true));
        S_PrintSystem_Set(nullptr); // the real print system, on the test's server
        G_PRINT_COUNT = "1";
        G_PRINT_PREVIEW = "1";
        G_CLINIC_NAME = QStringLiteral("Personal");
        FileDialogScript::begin();
    }
    void cleanup()
    {
        FormUnload<Frm_PrintPreview>();
        FileDialogScript::end();
        S_PrintWindow_Register("Frm_SmbgDataDisp", {});
        db.close();
    }
    void cleanupTestCase() { cups.stop(); }

    // The server's queues in its order, the program's PDF printer after them; the default is the
    // server's, and none while the server names none.
    void printers()
    {
        QCOMPARE(G_PrintSystem().Printers(), QStringList({"Colour", "Plain", "Refuse"}));
        QCOMPARE(F_Printers_Get(), QStringList({"Colour", "Plain", "Refuse", F_PdfPrinter_Name()}));
        QCOMPARE(G_PrintSystem().DefaultPrinter(), QString());
        QVERIFY(cups.lpadmin({"-d", "Plain"}));
        QCOMPARE(G_PrintSystem().DefaultPrinter(), QStringLiteral("Plain"));
        RecordsDb::exec("DELETE FROM INF_PRINTER");
        S_Printer_Load();
        QCOMPARE(G_PRINTER_NAME, QStringLiteral("Plain"));
    }

    // A direct print on the colour queue: the server takes one job, the pages it receives are in
    // colour (the red and blue cells keep their hue) on A4, with the copies asked for.
    void colourJob()
    {
        G_PRINTER_NAME = "Colour";
        G_PRINT_PREVIEW = "0";
        G_PRINT_COUNT = "2";
        const int before = cups.completed().size();
        QVERIFY(F_Print_Run("Frm_SmbgDataDisp", colourPage));
        QVERIFY(cups.waitIdle());
        QCOMPARE(cups.completed().size(), before + 1);
        const QString received = cups.output("Colour");
        QVERIFY2(QFileInfo(received).size() > 0, qPrintable(cups.errorLog()));
        const QImage page = pdftext::pageImage(received, 30);
        QVERIFY(!page.isNull());
        QVERIFY2(saturation(page) > 150, qPrintable(QString::number(saturation(page))));
        // A4 (the queue may turn the landscape page onto portrait paper), never shrunk to Letter.
        const QString info = pdftext::run("pdfinfo", {received});
        QVERIFY2(info.contains(QRegularExpression("Page size:\\s+(842 x 595|595 x 842)")), qPrintable(info));
        // The copies went with the job: this queue's filter makes them, one page each.
        QCOMPARE(pdftext::pages(received), 2);
    }

    // A queue that rejects jobs: the preview's Print and a direct print both show the
    // print-failed box with the server's reason; the direct print counts as not printed and the
    // windows it held come back; the server has no job.
    void refusedJob()
    {
        const int before = cups.completed().size();
        G_PRINTER_NAME = "Plain";
        QVERIFY(F_Print_Run("Frm_SmbgDataDisp", colourPage));
        Frm_PrintPreview &w = FormOf<Frm_PrintPreview>();
        w.Cbo_Printer->setCurrentIndex(w.Cbo_Printer->findText("Refuse"));
        const int boxes = MsgBoxScript::shown().size();
        w.Cmd_Print->click();
        QCOMPARE(MsgBoxScript::shown().size(), boxes + 1);
        const QString text = MsgBoxScript::shown().last().text;
        QVERIFY2(text.startsWith(L_F_PRINT_PREVIEW_MESSAGE_PRINT_FAILED.arg("Refuse")), qPrintable(text));
        QVERIFY2(text.contains("\r\n") && text.section("\r\n", 1).trimmed().size() > 0, qPrintable(text));
        QCOMPARE(MsgBoxScript::shown().last().icon(), int(vbCritical));
        FormUnload<Frm_PrintPreview>();

        HeldWindow day;
        S_PrintWindow_Register("Frm_SmbgDataDisp", [&] { return &day; });
        G_PRINTER_NAME = "Refuse";
        G_PRINT_PREVIEW = "0";
        QVERIFY(!F_Print_Run("Frm_SmbgDataDisp", colourPage));
        QCOMPARE(MsgBoxScript::shown().size(), boxes + 2);
        QVERIFY(MsgBoxScript::shown().last().text.startsWith(L_F_PRINT_PREVIEW_MESSAGE_PRINT_FAILED.arg("Refuse")));
        QVERIFY(day.isEnabled());
        QVERIFY(!FormLoaded<Frm_PrintPreview>());
        QVERIFY(cups.waitIdle());
        QCOMPARE(cups.completed().size(), before);
        QVERIFY(cups.errorLog().contains("not-accepting-jobs"));

        // A queue gone from the server since it was chosen: refused the same way.
        G_PRINTER_NAME = "Gone";
        QVERIFY(!F_Print_Run("Frm_SmbgDataDisp", colourPage));
        QVERIFY(MsgBoxScript::shown().last().text.startsWith(L_F_PRINT_PREVIEW_MESSAGE_PRINT_FAILED.arg("Gone")));
    }
};
KELVANE_TEST(CupsTests);

#include "cups_tests.moc"
