// Report documents: a long table document written as PDF, a dense graph page turned to in the
// preview, and the printer lookup of the start-up.
#include "bench.h"

#include "frame/canvas.h"
#include "platform/forms.h"
#include "reports/printpreview.h"
#include "reports/printsystem.h"
#include "reports/reportdoc.h"

#include <QCoreApplication>
#include <QDir>
#include <QPrinterInfo>
#include <cmath>

namespace {

// Forty pages of a readings table: 30 rows of ten columns each.
void tableDoc(T_ReportDoc &d)
{
    d.Portrait = false;
    d.MarginTop = 1800;
    d.MarginBottom = 1000;
    d.MarginLeft = 1200;
    d.HeaderText = QStringLiteral("メータデータ表\r\n\r\nID 123456789012345  山田 太郎||2026/12/17");
    d.StartDoc();
    for (int page = 0; page < 40; ++page) {
        if (page)
            d.NewPage();
        QVector<QStringList> rows;
        for (int r = 0; r < 30; ++r)
            rows.append({QStringLiteral("2026/11/%1(月)").arg(r % 28 + 1, 2, 10, QLatin1Char('0')), QStringLiteral("07:3%1").arg(r % 10),
                         QStringLiteral("朝前"), QString::number(90 + r * 7), QString(), QStringLiteral("○"),
                         QStringLiteral("1:30"), QStringLiteral("100%"), QString(), QString()});
        d.StartTable();
        d.AddTableCells(QStringLiteral("^+1600|^+600|^+800|>+1300|^+1100|^+1100|^+1500|^+1100|^+1100|^+1660;"),
                        {"日付", "時刻", "TZ", "測定値", "HYPO", "食前", "食後経過", "食事量", "運動後", "DEL"}, rows,
                        0xE0E0E0);
        for (int r = 1; r <= 30; r += 3)
            d.TableCell(T_TableSetting::BackColor, r, 4, r, 4, 0xC0CEFE);
        d.EndTable();
    }
    d.EndDoc();
}

// A page of eight canvases with several thousand markers.
void graphDoc(T_ReportDoc &d)
{
    d.Portrait = false;
    d.StartDoc();
    for (int k = 0; k < 8; ++k) {
        T_DrawCanvas c;
        c.ScaleWidth = 5000;
        c.ScaleHeight = 3000;
        for (int i = 0; i < 600; ++i) {
            c.BrushColor = c.PenColor = (i % 3) ? 0xC00000 : 0x0000C0;
            const double x = 100 + i * 8, y = 1500 + std::sin(i / 9.0 + k) * 1100;
            c.DrawCircle(x, y, 30);
        }
        c.PenColor = 0;
        for (int g = 0; g < 6; ++g)
            c.DrawLine(100, 300 + g * 480, 4900, 300 + g * 480);
        const int col = k % 3, row = k / 3;
        d.DrawPicture(c.Picture(), 1100 + col * 5000, 1900 + row * 3100, 1100 + col * 5000 + 4800,
                      1900 + row * 3100 + 2900);
    }
    d.NewPage();
    d.EndDoc();
}

} // namespace

KELVANE_BENCH(report_pdf_pages, "a 40-page table document written as PDF (target: 50 pages a second or more)")
{
    T_ReportDoc d;
    tableDoc(d);
    const QString path = QDir(Bench::scratchDir()).filePath("t.pdf");
    double best = 1e9;
    for (int i = 0; i < 3; ++i) {
        QElapsedTimer t;
        t.start();
        QString error;
        if (!F_ReportPdf_Write(d, path, &error))
            return false;
        best = qMin(best, t.nsecsElapsed() / 1e6);
    }
    Bench::report(QStringLiteral("40 pages to PDF"), best);
    Bench::report(QStringLiteral("one page (20 ms is 50 pages a second)"), best / 40);
    return 40.0 / (best / 1000.0) >= 50;
}

KELVANE_BENCH(report_preview_flip, "preview: turning to a dense graph page (eight canvases, 4,800 markers) until painted")
{
    Frm_PrintPreview &w = FormOf<Frm_PrintPreview>();
    graphDoc(w.VSPrinter1);
    w.resize(1600, 1000);
    w.show();
    w.S_Document_Show();
    QCoreApplication::processEvents();
    double worst = 0;
    for (int i = 0; i < 4; ++i) {
        w.S_Page_Turn(i % 2 ? -1 : 1);
        QElapsedTimer t;
        t.start();
        w.View->repaint();
        worst = qMax(worst, t.nsecsElapsed() / 1e6);
    }
    // The first turn to each page draws it; later turns show it again.
    FormUnload<Frm_PrintPreview>();
    Bench::report(QStringLiteral("page turn until painted, slowest"), worst);
    return worst < 100;
}

KELVANE_BENCH(report_printer_lookup, "printer list and default printer as read at start-up (target: under 50 ms)")
{
    QElapsedTimer t;
    t.start();
    const QStringList names = G_PrintSystem().Printers();
    const QString def = G_PrintSystem().DefaultPrinter();
    const double ms = t.nsecsElapsed() / 1e6;
    Bench::report(QStringLiteral("%1 printers, default \"%2\"").arg(names.size()).arg(def), ms);
    return ms < 50;
}
