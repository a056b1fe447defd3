// The report pages: the day table, the meter readings and the two analysis windows of sample
// patient D through the print buttons, read back from their PDFs; the day table's layouts and row
// heights; failures that leave nothing disabled.
#include "app/windows.h"
#include "frame/windowtable.h"
#include "common/pdftext.h"
#include "common/recordsfixture.h"
#include "common/testkit.h"
#include "daytable/smbgdatadisp.h"
#include "frame/basedb.h"
#include "frame/grid.h"
#include "frame/language.h"
#include "frame/locale_format.h"
#include "frame/slots.h"
#include "graphs/hinkaigraph.h"
#include "graphs/smbggraphall.h"
#include "platform/clock.h"
#include "platform/filedialog.h"
#include "platform/forms.h"
#include "readings/hinkaidata.h"
#include "readings/hinkaidatadisp.h"
#include "records/carriers.h"
#include "records/config.h"
#include "records/worktable.h"
#include "reports/printer.h"
#include "records/patient.h"
#include "reports/graphpages.h"
#include "reports/printblocks.h"
#include "reports/printpage.h"
#include "reports/printpreview.h"
#include "reports/printsystem.h"
#include "reports/reportdoc.h"
#include "reports/tablereports.h"
#include "settings/master.h"
#include "uitexts/uitexts_gen.h"

#include <QLabel>
#include <QTableWidget>

using namespace pdftext;

namespace {
const QString kPatient = QStringLiteral("999999999999999");

// Twips of the page to pixels of a page image at `dpi`.
QRect twipsRect(double x1, double y1, double x2, double y2, int dpi)
{
    const double k = dpi / 1440.0;
    return QRect(QPoint(int(x1 * k), int(y1 * k)), QPoint(int(x2 * k), int(y2 * k)));
}
int inked(const QImage &img, const QRect &r)
{
    int n = 0;
    const QRect a = r.intersected(img.rect());
    for (int y = a.top(); y <= a.bottom(); ++y)
        for (int x = a.left(); x <= a.right(); ++x)
            n += qGray(img.pixel(x, y)) < 200;
    return n;
}
// Pages of a day-table report: rows from 1800 twips down to 1000 above the page's bottom, the
// header row repeated on each page, the summary table 200 below the last day.
int dayTablePages(const T_Grid &g)
{
    const double bottom = 11900 - 1000, header = 345.6;
    int pages = 1;
    double y = 1800 + header;
    for (int r = 2; r < g.rowCount(); ++r) {
        const double h = F_Twips_Get(F_DayRowHeight_Get(g.F_Text_Get(r, 18), g.F_Text_Get(r, 19)));
        if (y + h > bottom) {
            ++pages;
            y = 1800 + header;
        }
        y += h;
    }
    return y + 200 + header + 201.6 > bottom ? pages + 1 : pages;
}
bool hasWordEnding(const QList<pdftext::Word> &ws, const QString &tail)
{
    for (const pdftext::Word &w : ws)
        if (w.text.endsWith(tail))
            return true;
    return false;
}
QString allText(const QString &pdf) { return run("pdftotext", {pdf, "-"}); }
// A name's first word: an ideographic space is a gap on the page, not a character of its text.
QString firstWord(const QString &t) { return t.split(QRegularExpression(QStringLiteral("[\\s\\x{3000}]"))).constFirst(); }
} // namespace

class ReportPagesTests : public QObject {
    Q_OBJECT
    RecordsDb db;
    std::unique_ptr<QTemporaryDir> out;

    Frm_SmbgDataDisp &dayTable()
    {
        Frm_SmbgDataDisp &w = FormOf<Frm_SmbgDataDisp>();
        w.Form_Load();
        w.show();
        return w;
    }
    // The document on the preview as a PDF.
    QString pdf(const QString &name)
    {
        const QString path = out->filePath(name + ".pdf");
        if (!FormLoaded<Frm_PrintPreview>() || !FormOf<Frm_PrintPreview>().PS_MakePdf(path))
            return QString();
        return path;
    }

private slots:
    void init()
    {
        QVERIFY(db.open(true));
        out = std::make_unique<QTemporaryDir>();
        S_PrintSystem_Set(std::make_unique<T_PrintSystemStandIn>(QStringList{"Office"}, "Office", out->path()));
        S_WindowTable_Fill();
        S_SlotTable_Init();
        G_PRINTER_NAME = "Office";
        G_PRINT_PREVIEW = "1";
        G_PRINT_COUNT = "1";
        G_PERIOD_CHAR_1 = QStringLiteral("～");
        G_TERM_ID = QStringLiteral("PC-01");
        G_SMBG_GRID_MODE = "0";
        G_KAISEKI_KIKAN = "1";
        G_AutoPrintFlg = true; // no patient list to hide
        S_CurrentPatient_Load(kPatient);
        G_LastMeasDate = F_SampleLastDay_Get().toString("yyyyMMdd");
        G_LastDoctorDate = G_LastMeasDate;
    }
    void cleanup()
    {
        FormUnload<Frm_PrintPreview>();
        FormUnload<Frm_SmbgGraphGluAll>();
        FormUnload<Frm_HinkaiGraphGlu>();
        if (FormLoaded<Frm_HinkaiDataDisp>()) {
            FormOf<Frm_HinkaiDataDisp>().m_blnGridChanged = false;
            FormUnload<Frm_HinkaiDataDisp>();
        }
        if (FormLoaded<Frm_SmbgDataDisp>()) {
            FormOf<Frm_SmbgDataDisp>().G_ReDrawFlg = 0;
            FormOf<Frm_SmbgDataDisp>().F_Unload();
        }
        G_AutoPrintFlg = false;
        G_Language = "Japanese";
        S_PrintSystem_Set(nullptr);
        db.close();
    }

    // The columns of each display mode, their widths and the cells whose colours are copied.
    void layouts_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<bool>("japanese");
        QTest::addColumn<bool>("memo");
        QTest::addColumn<int>("columns");
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("slot");
        QTest::addColumn<QString>("last");
        QTest::addColumn<QString>("colours"); // grid>table of the copies beyond the plain run
        QTest::addColumn<int>("plainRun");    // grid columns 0.. copied to 1..
        QTest::newRow("0 memo") << "0" << true << true << 20 << 14960 << ">+420" << "<+3100" << "" << 20;
        QTest::newRow("0 memo hidden") << "0" << true << false << 19 << 14800 << ">+540" << "<+3140" << "" << 18;
        QTest::newRow("0 English") << "0" << false << true << 19 << 14800 << ">+540" << "<+3140" << "" << 18;
        QTest::newRow("1") << "1" << true << true << 19 << 14960 << ">+420" << "<+6200" << "" << 18;
        QTest::newRow("2") << "2" << true << false << 11 << 14960 << ">+420" << "<+9800" << "" << 9;
        QTest::newRow("2 English") << "2" << false << false << 11 << 14620 << ">+650" << "<+7600" << "10>10" << 9;
        QTest::newRow("3") << "3" << true << true << 12 << 15160 << ">+420" << "<+5000" << "10>11" << 9;
        QTest::newRow("unknown") << "7" << true << true << 0 << 0 << "" << "" << "" << 0;
    }
    void layouts()
    {
        QFETCH(QString, mode);
        QFETCH(bool, japanese);
        QFETCH(bool, memo);
        QFETCH(int, columns);
        QFETCH(int, width);
        QFETCH(QString, slot);
        QFETCH(QString, last);
        QFETCH(QString, colours);
        QFETCH(int, plainRun);
        const T_DayTableLayout l = F_DayTableLayout_Get(mode, japanese, memo);
        QCOMPARE(l.descriptors.size(), columns);
        int total = 0;
        for (const QString &d : l.descriptors)
            total += d.mid(2).toInt();
        QCOMPARE(total, width);
        QCOMPARE(l.descriptors.value(1), slot);
        QCOMPARE(l.descriptors.value(columns - 1), last);
        QStringList extra;
        int run = 0;
        for (const auto &[g, t] : l.colours)
            if (g == run && t == run + 1)
                ++run;
            else
                extra << QString("%1>%2").arg(g).arg(t);
        QCOMPARE(run, plainRun);
        QCOMPARE(extra.join(','), colours);
        // The weight is centred in display mode "1" only.
        if (columns)
            QCOMPARE(l.descriptors.at(l.gridColumns.indexOf(17)).left(1), mode == "1" ? QString("^") : QString(">"));
    }

    void rowHeights_data()
    {
        QTest::addColumn<QString>("memo");
        QTest::addColumn<QString>("comment");
        QTest::addColumn<QString>("height");
        QTest::newRow("44") << QString(44, 'a') << "" << "0.14in";
        QTest::newRow("45") << "" << QString(45, 'a') << "0.24in";
        QTest::newRow("88") << QString(88, 'a') << "x" << "0.24in";
        QTest::newRow("89") << "x" << QString(89, 'a') << "0.34in";
        QTest::newRow("440") << QString(440, 'a') << "" << "1.04in";
        QTest::newRow("441") << QString(441, 'a') << "" << "1.14in";
        QTest::newRow("23 double-byte") << QString(23, QChar(0x3042)) << "" << "0.24in";
        QTest::newRow("40000 bytes") << "" << QString(20000, QChar(0x3042)) << "1.14in";
    }
    void rowHeights()
    {
        QFETCH(QString, memo);
        QFETCH(QString, comment);
        QFETCH(QString, height);
        QCOMPARE(F_DayRowHeight_Get(memo, comment), height);
    }

    // Sample patient D's day table through its print button: the header whole, every day of the
    // period, the summary table and the legend after it; a comment holding the table separators
    // stays one cell; long comments make the rows and the page count grow as their heights say.
    void dayTableReport()
    {
        Clock_Set(QDateTime(QDate(2026, 12, 17), QTime(10, 0)));
        Frm_SmbgDataDisp &w = dayTable();
        T_Grid &g = *w.VsFGrid01;
        const int days = g.rowCount() - 2;
        QVERIFY(days >= 28);
        g.S_Text_Set(3, 19, QStringLiteral("a|b;c 要|注意"));
        w.Cmd_Print_Click();
        QVERIFY(FormLoaded<Frm_PrintPreview>());
        QVERIFY(!w.isEnabled());
        QCOMPARE(G_PrintCallerForm, QString("Frm_SmbgDataDisp"));
        const QString file = pdf("daytable");
        QVERIFY(!file.isEmpty());
        const QString text = allText(file);
        QVERIFY(text.contains(kPatient));
        QVERIFY(text.contains(firstWord(w.Lbl_PatientNM->text())));
        QVERIFY(text.contains("2026/12/17"));
        for (int r = 2; r < g.rowCount(); ++r)
            QVERIFY2(text.contains(g.F_Text_Get(r, 0)), qPrintable(g.F_Text_Get(r, 0)));
        QVERIFY(text.contains("a|b;c"));
        QVERIFY(text.contains("期間集計"));
        QVERIFY(hasWordEnding(words(file, 1), kPatient));
        QCOMPARE(pdftext::pages(file), dayTablePages(g));
        QVERIFY(find(words(file, pdftext::pages(file)), "期間集計"));
        // The table is disabled while the page is made: its cells still print the colours the
        // enabled window shows, white where a cell has no colour of its own (the comments).
        const T_ReportDoc &doc = FormOf<Frm_PrintPreview>().VSPrinter1;
        double right = 0;
        for (const T_ReportItem &it : doc.Pages().first().items)
            if (it.kind == T_ReportItem::Cell)
                right = std::max(right, it.rect.right());
        QList<unsigned> printed;
        for (const T_ReportItem &it : doc.Pages().first().items)
            if (it.kind == T_ReportItem::Cell && it.rect.top() > 1800 && qFuzzyCompare(it.rect.right(), right)
                && printed.size() < days)
                printed << (it.filled ? it.backColor : 0xFFFFFFu);
        QVERIFY(printed.size() > 20);
        for (int k = 0; k < printed.size(); ++k) {
            const QColor own = g.F_CellBackColor_Get(k + 2, 19);
            const unsigned want = own.isValid() ? unsigned(own.red() | own.green() << 8 | own.blue() << 16) : 0xFFFFFFu;
            QCOMPARE(printed.at(k), want);
        }
        QVERIFY(printed.contains(0xFFFFFFu));
        FormUnload<Frm_PrintPreview>();
        QVERIFY(w.isEnabled());

        // Rows of 1.14 inch: the landscape page holds (11900 - 1800 - 1000 - 345.6) / 1641.6 = 5 of them.
        for (int r = 2; r < g.rowCount(); ++r)
            g.S_Text_Set(r, 18, QString(445, 'c'));
        w.Cmd_Print_Click();
        const QString tall = pdf("tall");
        QCOMPARE(pdftext::pages(tall), (days + 4) / 5 + (days % 5 == 0));
        QCOMPARE(pdftext::pages(tall), dayTablePages(g));
        QVERIFY(!find(words(tall, 1), "期間集計"));
        QVERIFY(find(words(tall, pdftext::pages(tall)), "期間集計"));
        FormUnload<Frm_PrintPreview>();
        Clock_Reset();
    }

    // In mmol/L the summary prints the values with their decimals, as the window shows them.
    void dayTableMmol()
    {
        G_UNIT_FLG = "0";
        S_CurrentPatient_Load(QStringLiteral("999999999999908"));
        Frm_SmbgDataDisp &w = dayTable();
        w.Cmd_Print_Click();
        const QString text = allText(pdf("mmol"));
        const QString mean = w.VsFGrid02->F_Text_Get(5, 1).trimmed();
        QVERIFY2(mean.contains('.') && text.contains(mean), qPrintable(mean));
        QVERIFY(text.contains(w.VsFGrid02->F_Text_Get(5, 9).section(QChar(0xFF1A), 1).trimmed()));
        G_UNIT_FLG = "1";
    }

    // Each display mode prints its own columns: the widths of the header cells on the page.
    void dayTableModes_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("columns");
        QTest::newRow("0") << "0" << "Japanese" << 20;
        QTest::newRow("1") << "1" << "Japanese" << 19;
        QTest::newRow("2") << "2" << "Japanese" << 11;
        QTest::newRow("2 English") << "2" << "English" << 11;
        QTest::newRow("3") << "3" << "Japanese" << 12;
        QTest::newRow("unknown mode") << "9" << "Japanese" << 20;
    }
    void dayTableModes()
    {
        QFETCH(QString, mode);
        QFETCH(QString, language);
        QFETCH(int, columns);
        G_SMBG_GRID_MODE = mode;
        Frm_SmbgDataDisp &w = dayTable();
        G_Language = language;
        w.Cmd_Print_Click();
        const T_ReportDoc &doc = FormOf<Frm_PrintPreview>().VSPrinter1;
        const T_DayTableLayout l = F_DayTableLayout_Get(mode == "9" ? "0" : mode, language == "Japanese",
                                                        w.VsFGrid01->F_ColWidth_Get(18) != 0);
        QCOMPARE(l.descriptors.size(), columns);
        // The first row of cells on the page is the header row of the day table.
        QVector<double> widths;
        const double top = doc.Pages().first().items.first().rect.top();
        for (const T_ReportItem &it : doc.Pages().first().items)
            if (it.kind == T_ReportItem::Cell && qFuzzyCompare(it.rect.top(), top))
                widths << it.rect.width();
        QCOMPARE(widths.size(), columns);
        for (int k = 0; k < columns; ++k)
            QCOMPARE(widths.at(k), l.descriptors.at(k).mid(2).toDouble());
        // Header row 0.24 inch, day rows 0.14 inch.
        const T_ReportItem &first = doc.Pages().first().items.first();
        QCOMPARE(first.rect.height(), 345.6);
        QCOMPARE(first.rect.top(), 1800.0);
    }

    // Sample patient D's readings: 30 rows a page, each page with its own header row at the same
    // height, the statistics table on the last page alone at 9000 twips.
    void readingsReport()
    {
        dayTable();
        QWidget *win = F_HinkaiDataDisp_Open();
        QVERIFY(win);
        Frm_HinkaiDataDisp &r = FormOf<Frm_HinkaiDataDisp>();
        QCOMPARE(G_HinkaiDataCount, 148L);
        QCOMPARE(r.VsFGrid01->rowCount(), 148);
        r.Cmd_Print_Click();
        QVERIFY(!r.isEnabled() && !FormOf<Frm_SmbgDataDisp>().isEnabled());
        const QString file = pdf("readings");
        QCOMPARE(pdftext::pages(file), 5);
        double headerTop = -1;
        for (int p = 1; p <= 5; ++p) {
            const QList<Word> ws = words(file, p);
            const Word *date = find(ws, L_F_SMBG_DATA_DISP_D_COL1_01_1);
            QVERIFY(date);
            if (headerTop < 0)
                headerTop = date->y1;
            QCOMPARE(date->y1, headerTop);
            const Word *stats = find(ws, L_F_SMBG_DATA_DISP_D_COL2_01_1);
            QCOMPARE(bool(stats), p == 5);
            if (stats)
                QVERIFY(stats->y1 > 9000 / 20.0 && stats->y1 < 9400 / 20.0);
        }
        // Every reading once, in the grid's order: the first on page 1, the 31st on page 2, the last
        // on page 5.
        auto onPage = [&](int row, int page) {
            const QString time = r.VsFGrid01->item(row, 1)->text();
            const QString day = r.VsFGrid01->item(row, 0)->text();
            const QString t = run("pdftotext", {"-layout", "-f", QString::number(page), "-l", QString::number(page), file, "-"})
                                  ;
            for (const QString &line : t.split('\n'))
                if (line.contains(day.section(' ', 0, 0)) && line.contains(time))
                    return true;
            return false;
        };
        QVERIFY(onPage(0, 1));
        QVERIFY(!onPage(30, 1));
        QVERIFY(onPage(30, 2));
        QVERIFY(onPage(147, 5));
        QVERIFY(allText(file).contains(firstWord(r.VsFGrid02->item(0, 1)->text())));
        FormUnload<Frm_PrintPreview>();
        QVERIFY(r.isEnabled() && FormOf<Frm_SmbgDataDisp>().isEnabled());
    }

    // The analysis pages of sample patient D, each in its orientation, with pictures where the
    // page places them and the circle charts or the histogram as the patient's choice says.
    void analysisPages_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("type");
        QTest::addColumn<bool>("portrait");
        QTest::addColumn<QRect>("graph");   // a picture's rectangle, twips
        QTest::addColumn<QPoint>("caption"); // where the current period's caption goes (circles), twips
        QTest::newRow("smbg all circles") << int(T_GraphPage::SmbgAll) << "1" << true << QRect(1000, 10500, 9900, 4405) << QPoint(8800, 5200);
        QTest::newRow("smbg all histogram") << int(T_GraphPage::SmbgAll) << "0" << true << QRect(4500, 1900, 5340, 4005) << QPoint();
        QTest::newRow("smbg jikei circles") << int(T_GraphPage::SmbgJikei) << "1" << false << QRect(1000, 5000, 13500, 6007) << QPoint(11800, 4800);
        QTest::newRow("smbg jikei histogram") << int(T_GraphPage::SmbgJikei) << "" << false << QRect(1000, 5500, 11700, 5206) << QPoint();
        QTest::newRow("smbg jikan") << int(T_GraphPage::SmbgJikan) << "1" << false << QRect(1000, 2100, 14400, 6408) << QPoint();
        QTest::newRow("meter all histogram") << int(T_GraphPage::HinkaiAll) << "0" << true << QRect(5000, 2000, 4806, 3604) << QPoint();
        QTest::newRow("meter all empty choice") << int(T_GraphPage::HinkaiAll) << "" << true << QRect(1000, 11000, 9900, 4405) << QPoint(8800, 5200);
        QTest::newRow("meter jikei") << int(T_GraphPage::HinkaiJikei) << "1" << false << QRect(2000, 5500, 12600, 5607) << QPoint(11800, 4800);
        QTest::newRow("meter jikan") << int(T_GraphPage::HinkaiJikan) << "0" << false << QRect(2000, 5500, 13500, 6007) << QPoint();
    }
    void analysisPages()
    {
        QFETCH(int, page);
        QFETCH(QString, type);
        QFETCH(bool, portrait);
        QFETCH(QRect, graph);
        QFETCH(QPoint, caption);
        const auto p = T_GraphPage(page);
        const bool meter = p >= T_GraphPage::HinkaiAll;
        Frm_SmbgDataDisp &day = dayTable();
        T_AnalysisForm *w = nullptr;
        if (meter) {
            G_SmbgPeriodStart = F_SampleLastDay_Get().addDays(-27).toString("yyyyMMdd");
            QVERIFY(F_HinkaiDataDisp_Open());
            FormOf<Frm_HinkaiDataDisp>().Cmd_HinkaiGraph_Click();
            QVERIFY(FormLoaded<Frm_HinkaiGraphGlu>());
            w = &FormOf<Frm_HinkaiGraphGlu>();
            G_GRAPH_TYPE_HINKAI = type;
        } else {
            day.Cmd_SMBGGraphAll_Click();
            QVERIFY(FormLoaded<Frm_SmbgGraphGluAll>());
            w = &FormOf<Frm_SmbgGraphGluAll>();
            G_GRAPH_TYPE_SMBG = type;
        }
        w->Cmd_Print[(page % 3)]->click();
        QVERIFY(FormLoaded<Frm_PrintPreview>());
        QVERIFY(!w->isEnabled() && !day.isEnabled());
        if (meter)
            QVERIFY(!FormOf<Frm_HinkaiDataDisp>().isEnabled());
        QCOMPARE(G_PrintCallerForm, meter ? QString("Frm_HinkaiGraphglu") : QString("Frm_SmbgGraphGluAll"));
        const QString file = pdf(QTest::currentDataTag());
        QCOMPARE(pdftext::pages(file), 1);
        const QImage img = pageImage(file, 60);
        QCOMPARE(img.width() < img.height(), portrait);
        // The picture is drawn inside its rectangle and nothing of it spills far beyond.
        const QRect in = twipsRect(graph.left() + 200, graph.top() + 200, graph.right() - 200, graph.bottom() - 200, 60);
        QVERIFY2(inked(img, in) > in.width() * in.height() / 100, qPrintable(QString::number(inked(img, in))));
        const QList<Word> ws = words(file);
        const QString now = w->Lbl_Nowkikan->text().section(QChar(0xFF5E), 0, 0).section('~', 0, 0);
        bool captionFound = false;
        for (const Word &x : ws)
            if (x.text.startsWith(now.left(8)) && qAbs(x.x1 - caption.x() / 20.0) < 3 && qAbs(x.y1 - caption.y() / 20.0) < 8)
                captionFound = true;
        QCOMPARE(captionFound, !caption.isNull());
        QVERIFY(hasWordEnding(ws, kPatient));
        // Every text, the graphs' included, extracts as the characters written (no radicals in
        // place of 血 or 食), so a search for them finds them.
        const QString text = allText(file);
        for (const QString &t : {QStringLiteral("血糖値"), QStringLiteral("食前")})
            QVERIFY2(text.contains(t), qPrintable(t + " in:\n" + text));
        for (QChar c : text)
            QVERIFY2(c.unicode() < 0x2F00 || c.unicode() > 0x2FDF, qPrintable(QString("radical U+%1").arg(c.unicode(), 4, 16)));
        FormUnload<Frm_PrintPreview>();
        QVERIFY(w->isEnabled() && day.isEnabled());
        if (meter)
            QVERIFY(FormOf<Frm_HinkaiDataDisp>().isEnabled());
        // The button prints again.
        w->Cmd_Print[(page % 3)]->click();
        QVERIFY(FormLoaded<Frm_PrintPreview>());
    }

    // A PC without a queue, the PDF printer chosen: the day table, the readings report and the
    // three analysis pages print directly into the files the save dialog names, each whole, and
    // every window comes back.
    void pdfPrinterWithoutQueues()
    {
        S_PrintSystem_Set(std::make_unique<T_PrintSystemStandIn>(QStringList{}, QString(), out->path()));
        G_PRINTER_NAME = F_PdfPrinter_Name();
        G_PRINT_PREVIEW = "0";
        FileDialogScript::begin();
        Frm_SmbgDataDisp &day = dayTable();
        G_AutoPrintFlg = false; // a person prints here: the PDF printer may ask
        auto printed = [&](const QString &name, const std::function<void()> &press) {
            const QString file = out->filePath(name + ".pdf");
            FileDialogScript::answer(file);
            press();
            return QFileInfo::exists(file) && pdftext::pages(file) >= 1 && allText(file).contains(kPatient);
        };
        QVERIFY(printed("daytable", [&] { day.Cmd_Print_Click(); }));
        QVERIFY(F_HinkaiDataDisp_Open());
        Frm_HinkaiDataDisp &r = FormOf<Frm_HinkaiDataDisp>();
        QVERIFY(printed("readings", [&] { r.Cmd_Print_Click(); }));
        day.Cmd_SMBGGraphAll_Click();
        QVERIFY(FormLoaded<Frm_SmbgGraphGluAll>());
        Frm_SmbgGraphGluAll &all = FormOf<Frm_SmbgGraphGluAll>();
        for (int k = 0; k < 3; ++k)
            QVERIFY2(printed(QStringLiteral("analysis%1").arg(k), [&] { all.Cmd_Print[k]->click(); }), qPrintable(QString::number(k)));
        QCOMPARE(FileDialogScript::asked().size(), 5);
        QVERIFY(!FormLoaded<Frm_PrintPreview>());
        QVERIFY(day.isEnabled() && r.isEnabled() && all.isEnabled());
        FileDialogScript::end();
        G_AutoPrintFlg = true;
    }

    // A page that cannot be made (the by-time-of-day page reads the day table's summary, and the
    // day table is gone) in direct-print mode: the error is told, nothing stays loaded or disabled.
    void failingPageLeavesNothing()
    {
        dayTable();
        QVERIFY(FormOf<Frm_SmbgDataDisp>().F_Unload());
        QWidget *a = G_MenuWindowHooks().smbgGraphAll();
        QVERIFY(a && FormLoaded<Frm_SmbgGraphGluAll>());
        Frm_SmbgGraphGluAll &w = FormOf<Frm_SmbgGraphGluAll>();
        G_PRINT_PREVIEW = "0";
        MsgBoxScript::clear();
        QVERIFY(!w.Cmd_SmbgGraphPrint_03_Click());
        QVERIFY(!FormLoaded<Frm_PrintPreview>());
        QVERIFY(w.isEnabled());
        QCOMPARE(MsgBoxScript::shown().size(), 1);
        QCOMPARE(MsgBoxScript::shown().last().icon(), int(vbCritical));
        // The other pages of the window still print.
        QVERIFY(w.Cmd_SmbgGraphPrint_01_Click());
        QVERIFY(w.isEnabled());
    }

    // A "|" in the patient's name cannot add a part to the page header.
    void headerKeepsItsParts()
    {
        const QString h = F_ReportHeader_Get("T", "1|2", "A|B", "2026/01/01", "2026/01/31", false);
        QCOMPARE(h.count('|'), 2);
        QVERIFY(h.startsWith("T\r\n\r\n"));
        QVERIFY(h.contains(QString("1") + QChar(0xFF5C) + "2"));
        // Without a period the header names none.
        const QString plain = F_ReportHeader_Get("T", "1", "A", QString(), QString(), false);
        QVERIFY(!plain.contains(L_F_SMBG_DATA_DISP_D_LBL_PERIOD_1) && !plain.contains(G_PERIOD_CHAR_1));
        QCOMPARE(plain.count('|'), 2);
    }

    // The header's captions with the shipped texts of each language: English puts a blank after
    // its colons ("Patient ID:200001", "Created:Friday" ran together); Japanese keeps its
    // full-width colons with nothing after them.
    void headerSpacing_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QStringList>("parts");
        QTest::newRow("Japanese") << "Japanese"
                                  << QStringList{"T\r\n\r\n患者ＩＤ：200001  患者名：山田 太郎   表示期間：01/12/2026 ～ 18/12/2026",
                                                 "||作成日：2026/12/18 金曜日"};
        QTest::newRow("English") << "English"
                                 << QStringList{"T\r\n\r\nPatient ID: 200001  Name: 山田 太郎   Period: 01/12/2026 - 18/12/2026",
                                                "||Created: Friday 18/12/2026"};
    }
    void headerSpacing()
    {
        QFETCH(QString, language);
        QFETCH(QStringList, parts);
        testkit::TempHome home(true);
        home.write("Resource/Language.txt", language.toUtf8() + "\r\n");
        G_LanguageFile = home.file("Resource/Language.txt");
        G_MessageDbPath = home.file("Resource/MessageData_V.mdb");
        S_Language_Load();
        S_LocaleFormat_Set(QLocale("en_GB"));
        Clock_Set(QDateTime(QDate(2026, 12, 18), QTime(10, 0)));
        const QString header = F_ReportHeader_Get("T", "200001", "山田 太郎", "01/12/2026", "18/12/2026", false);
        Clock_Reset();
        QFile::remove(G_LanguageFile);
        S_Language_Load();
        S_UserLocale_Set(QLocale::system());
        S_LocaleFormat_Apply("yyyy/MM/dd", "/", ".");
        QCOMPARE(header, parts.join(QString()));
    }
};

KELVANE_TEST(ReportPagesTests);
#include "pages_tests.moc"
