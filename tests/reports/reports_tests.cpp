// The report frame: documents through the stand-in printer and into PDF files, the preview
// window, the printer choice, the report blocks on the page and the windows a print holds.
#include "common/filelimit.h"
#include "common/pdftext.h"
#include "common/pixels.h"
#include "common/recordsfixture.h"
#include "common/testkit.h"
#include "frame/canvas.h"
#include "frame/globals.h"
#include "frame/language.h"
#include "graphs/analysisform.h"
#include "platform/clock.h"
#include "platform/filedialog.h"
#include "platform/forms.h"
#include "platform/msgbox.h"
#include "platform/screen.h"
#include "records/config.h"
#include "records/types.h"
#include "records/zones.h"
#include "reports/printblocks.h"
#include "reports/printer.h"
#include "reports/printpage.h"
#include "reports/printpreview.h"
#include "reports/printsystem.h"
#include "reports/rangecolor.h"
#include "reports/reportdoc.h"
#include "uitexts/uitexts_gen.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QToolButton>
#include <QXmlStreamReader>

namespace {

using namespace pdftext;

// An analysis window with nothing drawn: its statistics labels are what the block reads.
struct StatsForm : T_AnalysisForm {
    StatsForm() : T_AnalysisForm(true) {}
    void S_JikeiCanvas_Draw() override {}
    void S_JikanCanvas_Draw() override {}
    void S_Form_Close() override {}
};

// A window of the print table, by its name.
struct FakeWindow : QWidget {
    using QWidget::QWidget;
};

// The shipped text database in a program folder of its own, a language loaded from it as the
// program loads it; the built-in Japanese texts come back at the end.
struct ShippedLanguages {
    testkit::TempHome home{true};
    QString file = G_LanguageFile, texts = G_MessageDbPath;
    ShippedLanguages()
    {
        G_LanguageFile = home.file("Resource/Language.txt");
        G_MessageDbPath = home.file("Resource/MessageData_V.mdb");
    }
    ~ShippedLanguages()
    {
        load("Japanese");
        S_QtTranslation_Install(QString());
        G_LanguageFile = file;
        G_MessageDbPath = texts;
    }
    void load(const QString &language)
    {
        home.write("Resource/Language.txt", language.toUtf8() + "\r\n");
        S_Language_Load();
    }
};

} // namespace

class ReportsTests : public QObject {
    Q_OBJECT
    RecordsDb db;
    std::unique_ptr<QTemporaryDir> out;
    T_PrintSystemStandIn *printers = nullptr;

    void standIn(const QStringList &names, const QString &def)
    {
        auto s = std::make_unique<T_PrintSystemStandIn>(names, def, out->path());
        printers = s.get();
        S_PrintSystem_Set(std::move(s));
    }

    // A report the way a page routine makes one: header, a line of text per page.
    static bool page(short portrait, int pages)
    {
        S_PrintPage_Setup(portrait);
        T_ReportDoc &d = F_PrintDoc();
        d.HeaderText = QStringLiteral("SMBG 血糖値\r\n\r\nID 123456789012345  患者名：山田 太郎||印刷日：2026/12/17 木曜日");
        d.StartDoc();
        for (int i = 0; i < pages; ++i) {
            if (i)
                d.NewPage();
            d.CurrentX = 1500;
            d.CurrentY = 3000;
            d.Text(QStringLiteral("Page%1 高 食 HbA1c 7.2%").arg(i + 1));
        }
        d.EndDoc();
        return S_PrintPage_End();
    }

private slots:
    void init()
    {
        QVERIFY(db.open(true));
        out = std::make_unique<QTemporaryDir>();
        standIn({QStringLiteral("Office"), QStringLiteral("Ward's Laser"), QStringLiteral("受付プリンタ")},
                QStringLiteral("Office"));
        G_PRINTER_NAME = "Office";
        G_PRINT_PREVIEW = "1";
        G_PRINT_COUNT = "1";
        G_CLINIC_NAME = QStringLiteral("さくら内科クリニック");
        FileDialogScript::begin();
    }
    void cleanup()
    {
        FormUnload<Frm_PrintPreview>();
        FormUnload<Frm_PrinterSelect>();
        FileDialogScript::end();
        S_PrintSystem_Set(nullptr);
        db.close();
    }

    // Straight to the printer: one job with the set copies, A4 in the page's orientation, the
    // header's parts where they belong and the clinic in the footer; "Personal" prints none.
    void directPrint_data()
    {
        QTest::addColumn<short>("portrait");
        QTest::addColumn<QString>("clinic");
        QTest::addColumn<QString>("size");
        QTest::newRow("landscape") << short(0) << QStringLiteral("さくら内科クリニック") << "842 x 595";
        QTest::newRow("portrait") << short(1) << QStringLiteral("Personal") << "595 x 842";
        QTest::newRow("portrait -1") << short(-1) << QStringLiteral("Personal ") << "595 x 842";
    }
    void directPrint()
    {
        QFETCH(short, portrait);
        QFETCH(QString, clinic);
        QFETCH(QString, size);
        G_PRINT_PREVIEW = "0";
        G_PRINT_COUNT = "3";
        G_CLINIC_NAME = clinic;
        QVERIFY(F_Print_Run("Frm_SmbgDataDisp", [portrait] { return page(portrait, 1); }));
        QVERIFY(!FormLoaded<Frm_PrintPreview>());
        QCOMPARE(printers->Jobs.size(), 1);
        const auto job = printers->Jobs.first();
        QCOMPARE(job.copies, 3);
        QCOMPARE(job.printer, QStringLiteral("Office"));
        QCOMPARE(job.docName, L_F_PRINT_PREVIEW_DOC_NAME);
        const QString info = run("pdfinfo", {job.file});
        QVERIFY2(info.contains(QRegularExpression("Page size:\\s+" + size)), qPrintable(info));
        const QList<Word> ws = words(job.file);
        const double pageW = portrait ? 595 : 842;
        const Word *date = find(ws, "木曜日");
        const Word *id = find(ws, "123456789012345");
        QVERIFY(date && id);
        QVERIFY(qAbs(date->x2 - (pageW - 36)) < 3); // right edge at the right margin
        QVERIFY(qAbs(find(ws, "ID")->x1 - 55) < 2); // left part at the left margin (1100 twips)
        QVERIFY(find(ws, "SMBG"));
        // Only the exact name "Personal" goes without a footer.
        QCOMPARE(find(ws, clinic.trimmed()) != nullptr, clinic != QLatin1String("Personal"));
    }

    // A printer that cannot take the job: the box says so and the print reports failure; the
    // caller's windows are given back.
    void directPrintFails()
    {
        FakeWindow day;
        S_PrintWindow_Register("Frm_SmbgDataDisp", [&] { return &day; });
        G_PRINT_PREVIEW = "0";
        printers->FailNext = true;
        QVERIFY(!F_Print_Run("Frm_SmbgDataDisp", [] { return page(0, 1); }));
        QVERIFY(day.isEnabled());
        QVERIFY(!FormLoaded<Frm_PrintPreview>());
        QCOMPARE(MsgBoxScript::shown().last().text, L_F_PRINT_PREVIEW_MESSAGE_PRINT_FAILED.arg("Office"));
        QVERIFY(printers->Jobs.isEmpty());
        S_PrintWindow_Register("Frm_SmbgDataDisp", {});
    }

    // A page shown whole, or two pages side by side, stands in the middle of the preview's width,
    // upright or lying, in a window wider or narrower than the page.
    void previewCentresPages_data()
    {
        QTest::addColumn<short>("portrait");
        QTest::addColumn<int>("zoom");
        QTest::addColumn<QSize>("window");
        for (short portrait : {short(1), short(0)})
            for (const QSize &size : {QSize(1400, 800), QSize(700, 900)}) {
                QTest::addRow("%s whole page %dx%d", portrait ? "portrait" : "landscape", size.width(), size.height())
                    << portrait << int(T_PreviewView::WholePage) << size;
                QTest::addRow("%s two pages %dx%d", portrait ? "portrait" : "landscape", size.width(), size.height())
                    << portrait << int(T_PreviewView::TwoPages) << size;
            }
    }
    void previewCentresPages()
    {
        QFETCH(short, portrait);
        QFETCH(int, zoom);
        QFETCH(QSize, window);
        QVERIFY(F_Print_Run("Frm_SmbgDataDisp", [portrait] { return page(portrait, 2); }));
        Frm_PrintPreview &w = FormOf<Frm_PrintPreview>();
        w.showNormal();
        w.resize(window);
        w.View->S_Zoom_Set(T_PreviewView::Zoom(zoom));
        QCoreApplication::processEvents();
        QRect pages;
        for (const QRect &r : w.View->layoutPages())
            pages |= r;
        const QRect shown(w.View->mapTo(w.Scroll->viewport(), pages.topLeft()), pages.size());
        const int middle = w.Scroll->viewport()->width() / 2;
        QVERIFY2(qAbs(shown.center().x() - middle) <= 1,
                 qPrintable(QStringLiteral("pages %1..%2, the middle of the view %3")
                                .arg(shown.left()).arg(shown.right()).arg(middle)));
        QVERIFY(shown.left() >= 0);
    }

    // The preview: pages, zoom menu, printing on the printer chosen there, and PDF files; a PDF
    // that cannot be written says so and leaves no file, and the program folder gets none.
    void preview()
    {
        testkit::TempHome home;
        const QStringList before = QDir(home.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        QVERIFY(F_Print_Run("Frm_SmbgDataDisp", [] { return page(0, 2); }));
        Frm_PrintPreview &w = FormOf<Frm_PrintPreview>();
        QVERIFY(w.isVisible());
        QCOMPARE(w.VSPrinter1.PageCount(), 2);
        QCOMPARE(w.Lbl_Page->text(), QStringLiteral("1 / 2"));
        QVERIFY(!w.Cmd_PagePrev->isEnabled());
        w.Cmd_PageNext->click();
        QCOMPARE(w.Lbl_Page->text(), QStringLiteral("2 / 2"));
        QVERIFY(!w.Cmd_PageNext->isEnabled());

        const QList<QAction *> zoom = w.Cmd_Zoom->menu()->actions();
        QCOMPARE(zoom.size(), 4);
        QCOMPARE(zoom.at(1)->text(), QStringLiteral("ページ幅(&W)"));
        zoom.at(3)->trigger();
        QCOMPARE(w.View->F_Zoom_Get(), T_PreviewView::Thumbnails);
        QCOMPARE(w.Cmd_Zoom->text(), QStringLiteral("サムネイル(N) ▾"));
        zoom.at(2)->trigger();
        QCOMPARE(w.View->F_Zoom_Get(), T_PreviewView::TwoPages);

        // A thumbnail clicked opens its page whole, and the zoom button says so.
        zoom.at(3)->trigger();
        w.resize(1200, 900);
        const QVector<QRect> thumbs = w.View->layoutPages();
        QCOMPARE(thumbs.size(), 2);
        QTest::mouseClick(w.View, Qt::LeftButton, {}, thumbs.at(1).center());
        QCOMPARE(w.View->F_Zoom_Get(), T_PreviewView::WholePage);
        QCOMPARE(w.Cmd_Zoom->text(), QStringLiteral("ページ全体(P) ▾"));
        QCOMPARE(w.Lbl_Page->text(), QStringLiteral("2 / 2"));

        // Another printer for this print only.
        QCOMPARE(w.Cbo_Printer->count(), 4);
        QCOMPARE(w.Cbo_Printer->currentText(), QStringLiteral("Office"));
        w.Cbo_Printer->setCurrentIndex(2);
        w.Cmd_Print->click();
        QCOMPARE(printers->Jobs.size(), 1);
        QCOMPARE(printers->Jobs.first().printer, QStringLiteral("受付プリンタ"));
        QCOMPARE(printers->Jobs.first().pages, 2);
        QCOMPARE(G_PRINTER_NAME, QStringLiteral("Office"));

        // PDF to a chosen file, under exactly the name given.
        const QString pdf = out->filePath("report");
        FileDialogScript::answer(pdf);
        w.Cmd_MakePdf->click();
        QVERIFY(QFile::exists(pdf));
        QVERIFY(run("pdfinfo", {pdf}).contains(QRegularExpression("Pages:\\s+2")));
        QVERIFY(FileDialogScript::asked().last().filter.startsWith(L_C_COMMON_FILE_TYPE_PDF + QStringLiteral(" (*.pdf")));

        // A folder that cannot be written (a file stands where it should be), and a disk that
        // fills up: a clear message, no file and no half file.
        QFile blocker(out->filePath("ro"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        const int boxes = MsgBoxScript::shown().size();
        FileDialogScript::answer(out->filePath("ro/x.pdf"));
        w.Cmd_MakePdf->click();
        QCOMPARE(MsgBoxScript::shown().size(), boxes + 1);
        QVERIFY(MsgBoxScript::shown().last().text.startsWith(L_F_PRINT_PREVIEW_MESSAGE_PDF_FAILED.section("\r\n", 0, 0)));
        QCOMPARE(MsgBoxScript::shown().last().icon(), int(vbCritical));
        QString why;
        QVERIFY(!w.PS_MakePdf(out->filePath("ro/y.pdf"), &why));
        QVERIFY(!why.isEmpty());
        QDir(out->path()).mkdir("full");
        bool failed = false;
        QVERIFY(testkit::earlierFileKeptOnDiskFull(out->filePath("full/r.pdf"),
                                                   [&] { failed = !w.PS_MakePdf(out->filePath("full/r.pdf")); }));
        QVERIFY(failed);

        // No printer chosen: the preview's own message, nothing printed.
        G_PRINTER_NAME.clear();
        w.Cmd_Print->click();
        QCOMPARE(MsgBoxScript::shown().last().text, L_F_PRINT_PREVIEW_MESSAGE_01);
        QCOMPARE(printers->Jobs.size(), 1);
        QCOMPARE(QDir(home.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
    }

    // The printer choice: the list, the default, the save and what it survives.
    void printerChoice()
    {
        // No queue at all: nothing chosen, no box at start-up; the list holds the PDF printer.
        standIn({}, QString());
        S_Printer_Load();
        QVERIFY(G_PRINTER_NAME.isEmpty());
        QVERIFY(MsgBoxScript::shown().isEmpty());
        Frm_PrinterSelect &empty = FormOf<Frm_PrinterSelect>();
        QVERIFY(MsgBoxScript::shown().isEmpty());
        QCOMPARE(empty.Cbo_Printer->count(), 1);
        QCOMPARE(empty.Cbo_Printer->currentText(), F_PdfPrinter_Name());
        FormUnload<Frm_PrinterSelect>();

        const QStringList names = {"Office", "Ward's Laser", "受付プリンタ Ünïcode"};
        for (const QString &name : names.mid(1)) {
            standIn(names, "Office");
            S_Printer_Load();
            QCOMPARE(G_PRINTER_NAME, QStringLiteral("Office")); // nothing stored yet: the default
            Frm_PrinterSelect &w = FormOf<Frm_PrinterSelect>();
            QCOMPARE(w.Cbo_Printer->count(), 4);
            QVERIFY(!w.m_blnChanged);
            w.Cbo_Printer->setCurrentIndex(names.indexOf(name));
            emit w.Cbo_Printer->activated(names.indexOf(name));
            QVERIFY(w.m_blnChanged);
            w.Cmd_Save->click();
            QCoreApplication::processEvents();
            QVERIFY(!FormLoaded<Frm_PrinterSelect>());
            QCOMPARE(MsgBoxScript::shown().last().text, L_C_MDL_MESSAGE_MESSAGE_13);
            G_PRINTER_NAME.clear();
            S_Printer_Load();
            QCOMPARE(G_PRINTER_NAME, name);
            // Once removed from the machine: one box, no printer.
            standIn({"Office"}, "Office");
            S_Printer_Load();
            QVERIFY(G_PRINTER_NAME.isEmpty());
            QCOMPARE(MsgBoxScript::shown().last().text, L_C_MDL_MESSAGE_MESSAGE_12);
            RecordsDb::exec("DELETE FROM INF_PRINTER");
        }

        // A failed save says so, keeps the old printer and the window.
        standIn(names, "Office");
        G_PRINTER_NAME = "Office";
        Frm_PrinterSelect &w = FormOf<Frm_PrinterSelect>();
        w.Cbo_Printer->setCurrentIndex(1);
        emit w.Cbo_Printer->activated(1);
        QVERIFY(RecordsDb::exec("CREATE TRIGGER refuse BEFORE INSERT ON INF_PRINTER BEGIN SELECT RAISE(ABORT, 'locked'); END"));
        w.Cmd_Save->click();
        QCoreApplication::processEvents();
        QVERIFY(FormLoaded<Frm_PrinterSelect>());
        QCOMPARE(G_PRINTER_NAME, QStringLiteral("Office"));
        QVERIFY(w.m_blnChanged);
        QCOMPARE(MsgBoxScript::shown().last().icon(), int(vbCritical));
        // Closing with the choice unsaved asks; No keeps the window.
        MsgBoxScript::answer(vbNo);
        w.Cmd_Close->click();
        QCoreApplication::processEvents();
        QVERIFY(FormLoaded<Frm_PrinterSelect>());
        QCOMPARE(MsgBoxScript::shown().last().text, L_F_SMBG_DATA_DISP_D_MESSAGE_01);
    }

    // A PC without a queue, the PDF printer chosen: start-up leaves it to the user; once saved,
    // reports preview as with a printer, and Print there and a direct print ask for the file
    // (cancelled: not printed, windows back); the automatic printing is never asked.
    void pdfPrinter()
    {
        standIn({}, QString());
        S_Printer_Load();
        QVERIFY(G_PRINTER_NAME.isEmpty());
        Frm_PrinterSelect &choose = FormOf<Frm_PrinterSelect>();
        emit choose.Cbo_Printer->activated(0);
        choose.Cmd_Save->click();
        QCoreApplication::processEvents();
        G_PRINTER_NAME.clear();
        S_Printer_Load();
        QCOMPARE(G_PRINTER_NAME, F_PdfPrinter_Name());
        QCOMPARE(MsgBoxScript::shown().last().text, L_C_MDL_MESSAGE_MESSAGE_13);

        QVERIFY(F_Print_Run("Frm_SmbgDataDisp", [] { return page(0, 2); }));
        Frm_PrintPreview &w = FormOf<Frm_PrintPreview>();
        QVERIFY(w.isVisible());
        QCOMPARE(w.Cbo_Printer->currentText(), F_PdfPrinter_Name());
        const QString printed = out->filePath("printed.pdf");
        FileDialogScript::answer(printed);
        w.Cmd_Print->click();
        QCOMPARE(pages(printed), 2);
        QCOMPARE(FileDialogScript::asked().last().kind, QStringLiteral("save"));
        const int boxes = MsgBoxScript::shown().size();
        w.Cmd_Print->click(); // the dialog cancelled
        QCOMPARE(MsgBoxScript::shown().size(), boxes);
        FormUnload<Frm_PrintPreview>();

        FakeWindow day;
        S_PrintWindow_Register("Frm_SmbgDataDisp", [&] { return &day; });
        G_PRINT_PREVIEW = "0";
        const QString direct = out->filePath("direct.pdf");
        FileDialogScript::answer(direct);
        QVERIFY(F_Print_Run("Frm_SmbgDataDisp", [] { return page(1, 1); }));
        QVERIFY(run("pdfinfo", {direct}).contains(QRegularExpression("Page size:\\s+595 x 842")));
        QVERIFY(!F_Print_Run("Frm_SmbgDataDisp", [] { return page(1, 1); })); // cancelled
        QVERIFY(day.isEnabled());
        QVERIFY(!FormLoaded<Frm_PrintPreview>());
        const int asked = FileDialogScript::asked().size();
        G_AutoPrintFlg = true;
        QVERIFY(!F_Print_Run("Frm_SmbgDataDisp", [] { return page(1, 1); }));
        G_AutoPrintFlg = false;
        QCOMPARE(FileDialogScript::asked().size(), asked);
        QCOMPARE(MsgBoxScript::shown().size(), boxes);
        QVERIFY(printers->Jobs.isEmpty());
        S_PrintWindow_Register("Frm_SmbgDataDisp", {});
    }

    // The PDF printer chosen under one language stays chosen under the other: no "gone" box, the
    // PDF printer in the list and the preview's, and a report still goes to a PDF file. It is
    // stored under the chooser's language's name, as databases already hold it.
    void pdfPrinterAcrossLanguages_data()
    {
        QTest::addColumn<QString>("chosenIn");
        QTest::addColumn<QString>("startedIn");
        QTest::newRow("Japanese, then English") << "Japanese" << "English";
        QTest::newRow("English, then Japanese") << "English" << "Japanese";
    }
    void pdfPrinterAcrossLanguages()
    {
        QFETCH(QString, chosenIn);
        QFETCH(QString, startedIn);
        ShippedLanguages languages;
        standIn({"Office"}, "Office");
        languages.load(chosenIn);
        const QString chosenName = F_PdfPrinter_Name();
        S_Printer_Load();
        Frm_PrinterSelect &w = FormOf<Frm_PrinterSelect>();
        const int pdf = w.Cbo_Printer->findText(chosenName);
        QCOMPARE(pdf, 1);
        w.Cbo_Printer->setCurrentIndex(pdf);
        emit w.Cbo_Printer->activated(pdf);
        w.Cmd_Save->click();
        QTRY_VERIFY(!FormLoaded<Frm_PrinterSelect>());
        QCOMPARE(RecordsDb::row("SELECT PRINTER_NAME FROM INF_PRINTER"), QStringList{chosenName});

        languages.load(startedIn);
        QVERIFY(F_PdfPrinter_Name() != chosenName);
        const int boxes = MsgBoxScript::shown().size();
        G_PRINTER_NAME.clear();
        S_Printer_Load();
        QCOMPARE(MsgBoxScript::shown().size(), boxes);
        QCOMPARE(G_PRINTER_NAME, F_PdfPrinter_Name());
        QCOMPARE(FormOf<Frm_PrinterSelect>().Cbo_Printer->currentText(), F_PdfPrinter_Name());
        FormUnload<Frm_PrinterSelect>();

        QVERIFY(F_Print_Run("Frm_SmbgDataDisp", [] { return page(0, 2); }));
        Frm_PrintPreview &preview = FormOf<Frm_PrintPreview>();
        QCOMPARE(preview.Cbo_Printer->currentText(), F_PdfPrinter_Name());
        const QString file = out->filePath("report.pdf");
        FileDialogScript::answer(file);
        preview.Cmd_Print->click();
        QCOMPARE(pages(file), 2);
        QCOMPARE(MsgBoxScript::shown().size(), boxes);
        QVERIFY(printers->Jobs.isEmpty());
    }

    // What a stored name means among the queues of this PC: a queue of that name is the queue; a
    // name the PDF printer has in either language is the PDF printer, unless a queue here bears
    // its name in this language (then it is gone, never silently that queue).
    void storedPrinter_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QStringList>("queues");
        QTest::addColumn<QString>("means");
        const QString ja = QStringLiteral("PDFファイルに保存"), en = QStringLiteral("Save as PDF file");
        QTest::newRow("Japanese name, English") << "English" << ja << QStringList{"Office"} << en;
        QTest::newRow("English name, English") << "English" << en << QStringList{"Office"} << en;
        QTest::newRow("English name, Japanese") << "Japanese" << en << QStringList{"Office"} << ja;
        QTest::newRow("queue of the Japanese name, English") << "English" << ja << QStringList{"Office", ja} << ja;
        QTest::newRow("queue of the Japanese name, Japanese") << "Japanese" << ja << QStringList{ja} << ja;
        QTest::newRow("English name, Japanese queue of the name") << "Japanese" << en << QStringList{"Office", ja} << "";
        QTest::newRow("a queue") << "English" << "Office" << QStringList{"Office"} << "Office";
        QTest::newRow("a queue gone") << "English" << "Ward" << QStringList{"Office"} << "";
    }
    void storedPrinter()
    {
        QFETCH(QString, language);
        QFETCH(QString, stored);
        QFETCH(QStringList, queues);
        QFETCH(QString, means);
        ShippedLanguages languages;
        languages.load(language);
        QCOMPARE(F_StoredPrinter_Get(stored, queues), means);
    }

    // A changed choice blinks Save between its two colours, which its face shows; an unchanged
    // one leaves it alone.
    void saveBlinks()
    {
        Frm_PrinterSelect &w = FormOf<Frm_PrinterSelect>();
        const QColor plain = F_VbColor(0xFFC0C0), blink = F_VbColor(0x8080FF);
        auto face = [&] { return w.Cmd_Save->grab().toImage().pixelColor(w.Cmd_Save->width() / 2, 3); };
        auto near = [](const QColor &a, const QColor &b) {
            return qAbs(a.red() - b.red()) + qAbs(a.green() - b.green()) + qAbs(a.blue() - b.blue()) < 40;
        };
        QVERIFY2(near(face(), plain), qPrintable(face().name()));
        w.Timer1_Timer();
        QCOMPARE(w.Cmd_Save->palette().color(QPalette::Button), plain);
        emit w.Cbo_Printer->activated(1);
        w.Timer1_Timer();
        QCOMPARE(w.Cmd_Save->palette().color(QPalette::Button), blink);
        QVERIFY2(near(face(), blink), qPrintable(face().name()));
        w.Timer1_Timer();
        QCOMPARE(w.Cmd_Save->palette().color(QPalette::Button), plain);
    }

    // Every caller's windows are held while its report stands and given back exactly once when
    // the preview goes, also when a second print starts while the first preview stands.
    void reenableTable_data()
    {
        QTest::addColumn<QString>("caller");
        QTest::addColumn<QStringList>("held");
        const QString day = "Frm_SmbgDataDisp";
        QTest::newRow("readings") << "Frm_HinkaiDataDisp" << QStringList{"Frm_HinkaiDataDisp", day};
        QTest::newRow("meter graph") << "Frm_HinkaiGraphglu" << QStringList{"Frm_HinkaiDataDisp", "Frm_HinkaiGraphGlu", day};
        QTest::newRow("meal graph") << "Frm_SyokujiGraphGlu" << QStringList{"Frm_HinkaiDataDisp", "Frm_SyokujiGraphGlu", day};
        for (const char *n : {"Frm_SmbgGraphGluAll", "Frm_SmbgGraphGluJB1", "Frm_SmbgGraphGluJK1", "Frm_SmbgGraphGluHG1",
                              "Frm_SmbgGraphGluWeek", "Frm_SmbgGraphWeight"})
            QTest::newRow(n) << n << QStringList{n, day};
        QTest::newRow("day table") << day << QStringList{day};
        QTest::newRow("unknown") << "Frm_Other" << QStringList{day};
    }
    void reenableTable()
    {
        QFETCH(QString, caller);
        QFETCH(QStringList, held);
        const QStringList all = {"Frm_SmbgDataDisp", "Frm_HinkaiDataDisp", "Frm_HinkaiGraphGlu", "Frm_SyokujiGraphGlu",
                                 "Frm_SmbgGraphGluAll", "Frm_SmbgGraphGluJB1", "Frm_SmbgGraphGluJK1",
                                 "Frm_SmbgGraphGluHG1", "Frm_SmbgGraphGluWeek", "Frm_SmbgGraphWeight"};
        std::map<QString, std::unique_ptr<FakeWindow>> ws;
        for (const QString &n : all) {
            ws[n] = std::make_unique<FakeWindow>();
            FakeWindow *p = ws[n].get();
            S_PrintWindow_Register(n, [p] { return p; });
        }
        auto disabled = [&] {
            QStringList d;
            for (const QString &n : all)
                if (!ws[n]->isEnabled())
                    d << n;
            return d;
        };
        QVERIFY(F_Print_Run(caller, [] { return page(0, 1); }));
        QCOMPARE(G_PrintCallerForm, caller);
        QStringList want = held;
        std::sort(want.begin(), want.end(), [&](const QString &a, const QString &b) { return all.indexOf(a) < all.indexOf(b); });
        QCOMPARE(disabled(), want);
        // A second print while the preview stands: the first caller's windows come back, the
        // second's are held until its preview goes.
        QVERIFY(F_Print_Run("Frm_SmbgGraphGluWeek", [] { return page(0, 1); }));
        QCOMPARE(disabled(), (QStringList{"Frm_SmbgDataDisp", "Frm_SmbgGraphGluWeek"}));
        FormOf<Frm_PrintPreview>().Cmd_Close->click();
        QCoreApplication::processEvents();
        QVERIFY(!FormLoaded<Frm_PrintPreview>());
        QVERIFY(disabled().isEmpty());
        // A window disabled by something else before the print stays so.
        ws["Frm_SmbgDataDisp"]->setEnabled(false);
        QVERIFY(F_Print_Run(caller, [] { return false; }) == false);
        QCOMPARE(disabled(), QStringList{"Frm_SmbgDataDisp"});
        for (const QString &n : all)
            S_PrintWindow_Register(n, {});
    }

    // The four blocks where the page puts them, and the range colours on the page.
    void blocks()
    {
        G_Language = "Japanese";
        G_TZ_TYPE = "1";
        G_ZoneTime = {"05:00", "10:00", "15:00", "20:00", "00:00"};
        G_ZoneAfterTime = {"07:00", "12:00", "17:00"};
        G_UNIT_FLG = "0";
        StatsForm form;
        form.Lbl_TotalMax->setText("301");
        form.Lbl_TotalNnn->setText("");
        T_GluStatistics st;
        st.Max = 168;
        st.Min = 40;
        st.Median = "123.5";
        st.Mean = "120";
        st.SD = "15";
        st.Count = 0;
        S_PrintPage_Setup(0);
        T_ReportDoc &d = F_PrintDoc();
        d.StartDoc();
        d.Font.Size = 9;
        S_LabelStatistics_Print(form, 7000, 2000);
        S_Statistics_Print(QStringLiteral("今回"), st, "2026/11/01", "2026/11/30", 1200, 2000);
        S_TimeZoneLegendRow_Print(1200, 5000, 1700, 7);
        QCOMPARE(d.Font.Size, 9.0);
        S_TimeZoneLegend_Print(1200, 6000, 6);
        QCOMPARE(d.Font.Size, 9.0);
        // Range colours as the table cells carry them, and a canvas picture.
        G_GluHighLimit = {301, 250};
        G_GluLowLimit = {70, 60};
        d.StartTable();
        d.AddTable("^+1000|^+1000|^+1000;", "H|L|N;", "400|70|150;");
        d.TableCell(T_TableSetting::BackColor, 1, 1, 1, 1, F_RangeColor_Get("400", 1));
        d.TableCell(T_TableSetting::BackColor, 1, 2, 1, 2, F_RangeColor_Get(70, 1));
        d.TableCell(T_TableSetting::BackColor, 1, 3, 1, 3, F_RangeColor_Get("", 7));
        d.TableCell(T_TableSetting::RowHeight, 1, 1, 1, 3, "0.5in");
        d.CurrentY = 8000;
        d.EndTable();
        T_DrawCanvas c;
        c.ScaleWidth = 1000;
        c.ScaleHeight = 1000;
        c.BrushColor = 0x0000FF;
        c.PenColor = 0x0000FF;
        c.DrawPolygon("0 0,1000 0,1000 1000,0 1000");
        d.DrawPicture(c.Picture(), 12000, 2000, 14000, 4000);
        d.EndDoc();
        const QString pdf = out->filePath("blocks.pdf");
        QVERIFY(FormOf<Frm_PrintPreview>().PS_MakePdf(pdf));

        const QList<Word> ws = words(pdf);
        if (qEnvironmentVariableIsSet("KELVANE_TEST_WORDS"))
            QFile::copy(pdf, "/tmp/report-blocks.pdf");
        if (qEnvironmentVariableIsSet("KELVANE_TEST_WORDS"))
            for (const Word &w : ws)
                qDebug() << w.text << w.x1 * 20 << w.y1 * 20;
        auto near = [&](const Word *w, double xTw, double yTw) {
            return w && qAbs(w->x1 - xTw / 20) < 2 && w->y1 >= yTw / 20 - 1 && w->y1 < yTw / 20 + 12;
        };
        auto at = [&](const QString &t, double xTw, double yTw) { return near(find(ws, t), xTw, yTw); };
        auto startsAt = [&](const QString &t, double xTw, double yTw) {
            for (const Word &w : ws)
                if (w.text.startsWith(t) && near(&w, xTw, yTw))
                    return true;
            return false;
        };
        QVERIFY(at("今回", 1200, 2000));
        QVERIFY(at("最大値", 7000, 2000));
        QVERIFY(find(ws, "：301"));
        QVERIFY(at("件数：", 7000, 3500));
        // mmol/L: 16.8 with one decimal, the median 12.35 with two.
        QVERIFY(find(ws, "16.8"));
        QVERIFY(find(ws, "12.35"));
        QVERIFY(find(ws, "0")); // count 0 printed
        QVERIFY(startsAt("朝食(前)：05:00", 1200, 5000));
        QVERIFY(startsAt("深夜：00:00", 1200 + 7 * 1700, 5000));
        // Two lines with an empty one between.
        const Word *bef = find(ws, L_C_COMMON_Bef_Bfast_1);
        const Word *aft = find(ws, L_C_COMMON_Aft_Bfast_1);
        QVERIFY(bef && aft);
        QVERIFY(aft->y1 - bef->y1 > 2 * 6 * 0.95 && aft->y1 - bef->y1 < 3 * 6 * 1.2);

        const QImage img = pageImage(pdf, 72);
        QVERIFY(!img.isNull());
        auto colourAt = [&](double xTw, double yTw) { return img.pixelColor(int(xTw / 20), int(yTw / 20)); };
        const double rowMid = 8000 + 200 + 360; // under the header row, in the tall row
        QVERIFY(pixels::near(colourAt(1100 + 200, rowMid), QColor(254, 206, 192), 4));
        QVERIFY(pixels::near(colourAt(2100 + 200, rowMid), QColor(198, 225, 249), 4));
        QVERIFY(pixels::near(colourAt(3100 + 200, rowMid), Qt::white, 4));
        QVERIFY(pixels::near(colourAt(13000, 3000), QColor(255, 0, 0), 8)); // the picture, &H0000FF is red
        QVERIFY(pixels::near(colourAt(11800, 3000), Qt::white, 4));
    }

    // Texts come out of the PDF as they were printed: IDs, names, dates, numbers and kanji.
    void textsExtract()
    {
        G_PRINT_PREVIEW = "1";
        QVERIFY(F_Print_Run("Frm_SmbgDataDisp", [] { return page(0, 1); }));
        const QString pdf = out->filePath("t.pdf");
        QVERIFY(FormOf<Frm_PrintPreview>().PS_MakePdf(pdf));
        if (qEnvironmentVariableIsSet("KELVANE_TEST_WORDS"))
            QFile::copy(pdf, "/tmp/report-text.pdf");
        const QString text = run("pdftotext", {pdf, "-"});
        for (const char *t : {"123456789012345", "山田", "太郎", "2026/12/17", "Page1", "HbA1c", "7.2%", "血糖値", "高", "食"})
            QVERIFY2(text.contains(QString::fromUtf8(t)), t);
    }

    // The period sign "～" reads back as written, in document texts and canvas texts, though its
    // glyph also draws the wave dash; a range of several glyphs keeps its start.
    void periodSignExtracts()
    {
        T_ReportDoc d;
        d.StartDoc();
        d.Font.Name = QStringLiteral("ＭＳ ゴシック");
        d.Font.Size = 10;
        d.CurrentX = 1200;
        d.CurrentY = 2000;
        d.Text(QStringLiteral("期間：2026/11/01～2026/11/30"));
        T_DrawCanvas c;
        c.ScaleWidth = 4000;
        c.ScaleHeight = 1000;
        c.FontName = QStringLiteral("ＭＳ Ｐゴシック");
        c.TextSize = 200;
        c.TextX = 100;
        c.TextY = 100;
        c.Text(QStringLiteral("05:00～10:00"));
        d.DrawPicture(c.Picture(), 1200, 4000, 5200, 5000);
        d.EndDoc();
        const QString pdf = out->filePath("tilde.pdf");
        QString why;
        QVERIFY2(F_ReportPdf_Write(d, pdf, &why), qPrintable(why));
        const QString text = run("pdftotext", {pdf, "-"});
        QVERIFY2(text.contains(QStringLiteral("2026/11/01～2026/11/30")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("05:00～10:00")), qPrintable(text));
        QVERIFY(!text.contains(QChar(0x301C)));

        QByteArray map("begincmap\n2 beginbfrange\n<0001> <0001> <301C>\n<0002> <0004> <301C>\n"
                       "<0005> <0006> [<0041> <301C> ]\nendbfrange\n1 beginbfchar\n<0007> <301C>\nendbfchar\nendcmap\n");
        const qsizetype size = map.size();
        S_PdfTildeMap_Fix(&map);
        QCOMPARE(map.size(), size);
        QCOMPARE(map, QByteArray("begincmap\n2 beginbfrange\n<0001> <0001> <FF5E>\n<0002> <0004> <301C>\n"
                                 "<0005> <0006> [<0041> <FF5E> ]\nendbfrange\n1 beginbfchar\n<0007> <FF5E>\nendbfchar\nendcmap\n"));
    }

    // Canvas lines keep their width on paper whatever the resolution, and under a rotation.
    void canvasPenScale_data()
    {
        QTest::addColumn<int>("dpi");
        QTest::addColumn<int>("rotation");
        for (int dpi : {300, 600, 1200})
            QTest::newRow(qPrintable(QString::number(dpi))) << dpi << 0;
        QTest::newRow("300 rotated") << 300 << 90;
    }
    void canvasPenScale()
    {
        QFETCH(int, dpi);
        QFETCH(int, rotation);
        T_DrawCanvas c;
        c.ScaleWidth = 1440;
        c.ScaleHeight = 1440;
        c.PenWidth = 60; // 60 twips of the canvas
        c.DrawLine(0, 720, 1440, 720);
        // An inch square on a page mapped in twips, as the report pages draw.
        const int px = dpi;
        QImage img(px, px, QImage::Format_RGB32);
        img.fill(Qt::white);
        {
            QPainter p(&img);
            p.setWindow(0, 0, 1440, 1440);
            p.setViewport(0, 0, px, px);
            if (rotation) { // about the page's middle, in page units
                p.translate(720, 720);
                p.rotate(rotation);
                p.translate(-720, -720);
            }
            c.Picture().render(p, QRectF(0, 0, 1440, 1440));
        }
        // Across the line at the middle: 60 twips at this resolution.
        const int mid = px / 2;
        int ink = 0;
        for (int i = 0; i < px; ++i) {
            const QColor col = rotation ? img.pixelColor(i, mid / 2) : img.pixelColor(mid / 2, i);
            ink += col.lightness() < 128;
        }
        const double want = 60.0 / 1440 * dpi;
        QVERIFY2(qAbs(ink - want) <= qMax(2.0, want * 0.15), qPrintable(QString("%1 px, want %2").arg(ink).arg(want)));
    }

    // The tables' header rows are shaded in the light button face, not in a near-black colour
    // read from the system colour's number.
    void headerShade()
    {
        T_ReportDoc doc;
        doc.StartDoc();
        doc.CurrentY = 2000;
        doc.StartTable();
        doc.AddTableCells("^+3000;", {QString()}, {{QString()}}, 0x8000000F);
        doc.TableCell(T_TableSetting::RowHeight, 0, 1, 1, 1, 1440);
        doc.EndTable();
        doc.EndDoc();
        QImage img(doc.PageSize().toSize() / 20, QImage::Format_RGB32);
        QPainter p(&img);
        doc.RenderPage(p, 0, QRectF(img.rect()));
        p.end();
        const QColor c = img.pixelColor(int((doc.MarginLeft + 1500) / 20), int(2720 / 20));
        QVERIFY2(c.lightness() > 200, qPrintable(c.name()));
    }
};

KELVANE_TEST(ReportsTests);
#include "reports_tests.moc"
