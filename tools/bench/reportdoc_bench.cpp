// The report document itself, without the data behind it: a long table written to a PDF file, and
// the preview turning pages of a dense table (every page drawn afresh, as on the first turn).
#include "bench.h"
#include "frame/globals.h"
#include "platform/forms.h"
#include "reports/printer.h"
#include "reports/printpreview.h"
#include "reports/printsystem.h"
#include "reports/reportdoc.h"

#include <QApplication>
#include <QFileInfo>
#include <memory>

namespace {

// A table of `rows` rows of twelve columns, small type: a readings list as the clinic prints it.
void tableDoc(T_ReportDoc &doc, int rows)
{
    // The caller may pass the same document again, as the timed build does; its check for 40 pages
    // holds only if each build starts the document anew instead of adding to it.
    doc.Portrait = true;
    doc.Font = T_ReportFont{QStringLiteral("ＭＳ ゴシック"), 8, false};
    doc.DocName = QStringLiteral("bench");
    doc.StartDoc();
    doc.Text(QStringLiteral("血糖値一覧 / Readings\r\n"));
    QString format;
    const int widths[12] = {500, 1100, 700, 700, 800, 700, 900, 700, 900, 800, 900, 1300};
    // Each column adds its alignment, width and a bar, so the string begins "<+500|>+1100|". The
    // first and the last two columns take "<", the nine between them ">".
    for (int c = 0; c < 12; ++c)
        format += QStringLiteral("%1+%2|").arg(c == 0 || c >= 10 ? QStringLiteral("<") : QStringLiteral(">")).arg(widths[c]);
    // Drops the bar after the twelfth column, which would otherwise announce one column more than
    // the header and body rows hold; the semicolon then closes the format.
    format.chop(1);
    format += QLatin1Char(';');
    const QStringList header{"No", "測定日", "時刻", "血糖値", "区分", "マーク", "食前後", "低血糖", "経過", "食事量",
                             "運動", "メモ"};
    QVector<QStringList> body;
    body.reserve(rows);
    // Six readings a day, three hours apart from 06. Row r = 7 falls on 2024/01/02 at 09:49 with
    // the value 70 + 259 % 250 = 79. The remainders of 9, 17, 5 and 3 leave some cells empty, so
    // the text is uneven, as in a real list.
    for (int r = 0; r < rows; ++r)
        body << QStringList{QString::number(r + 1),
                            QDate(2024, 1, 1).addDays(r / 6).toString(QStringLiteral("yyyy/MM/dd")),
                            QStringLiteral("%1:%2").arg(6 + r % 6 * 3, 2, 10, QLatin1Char('0')).arg(r * 7 % 60, 2, 10, QLatin1Char('0')),
                            QString::number(70 + r * 37 % 250),
                            QStringLiteral("朝食前"),
                            r % 9 ? QString() : QStringLiteral("コントロール"),
                            r % 2 ? QStringLiteral("食後") : QStringLiteral("食前"),
                            r % 17 ? QString() : QStringLiteral("○"),
                            QString::number(r % 120),
                            QStringLiteral("普通"),
                            r % 5 ? QString() : QStringLiteral("運動後"),
                            r % 3 ? QString() : QStringLiteral("メモ %1").arg(r)};
    doc.StartTable();
    doc.AddTableCells(format, header, body, 0xE0E0E0);
    // Colours the value column, the fourth, of rows 1, 5, 9 and so on. Each is a call of its own,
    // so the number of cell settings grows with the table.
    for (int r = 1; r <= rows; r += 4)
        doc.TableCell(T_TableSetting::BackColor, r, 4, r, 4, 0xC0C0FF);
    doc.EndTable();
    doc.EndDoc();
}

// The fewest rows that fill `pages` pages.
int rowsFor(int pages)
{
    // Each probe lays out a whole new document, so the row count follows the fonts and page size
    // in force and need not be kept by hand.
    const auto pagesOf = [](int rows) {
        T_ReportDoc doc;
        tableDoc(doc, rows);
        return doc.PageCount();
    };
    // Halves the range, which works because more rows never make fewer pages. The upper bound
    // takes a page to hold at most 100 rows: 40 pages search 1 to 4000. The bound itself is not
    // probed, so with denser pages it would come back although it fills too few.
    int low = 1, high = 100 * pages;
    while (low < high) {
        const int mid = (low + high) / 2;
        if (pagesOf(mid) >= pages)
            high = mid;
        else
            low = mid + 1;
    }
    return low;
}

} // namespace

KELVANE_BENCH(report_table_pdf, "40-page table document written to a PDF file, pages a second")
{
    G_Language = QStringLiteral("Japanese");
    const int rows = rowsFor(40);
    T_ReportDoc doc;
    const Bench::Figure build = Bench::repeat([&] {
        QElapsedTimer t;
        t.start();
        tableDoc(doc, rows);
        return t.nsecsElapsed() / 1e6;
    });
    // The document of the last timed build stays in doc and is the one written below.
    const int pages = doc.PageCount();
    const QString path = Bench::scratchDir() + QStringLiteral("/table.pdf");
    const Bench::Figure write = Bench::repeat(
        [&] {
            QElapsedTimer t;
            t.start();
            QString error;
            const bool ok = F_ReportPdf_Write(doc, path, &error);
            const double ms = t.nsecsElapsed() / 1e6;
            // A write that fails or leaves an empty file counts as a failed run, not as a fast
            // one.
            return ok && QFileInfo(path).size() > 0 ? ms : -1;
        },
        1); // fonts
    Bench::report(QStringLiteral("document of %1 rows, %2 pages built").arg(rows).arg(pages), build);
    Bench::report(QStringLiteral("%1 pages written to PDF").arg(pages), write);
    // The rate is judged before the page count, so the figure is reported even when the document
    // does not have its 40 pages.
    return Bench::atLeast(QStringLiteral("PDF pages a second"), Bench::perSecond(pages, write), 50,
                          Bench::Unit::PagesPerSecond)
           && pages == 40;
}

KELVANE_BENCH(preview_page_turn, "dense table page turned in the preview, drawn afresh and painted")
{
    G_Language = QStringLiteral("Japanese");
    S_PrintSystem_Set(std::make_unique<T_PrintSystemStandIn>(QStringList{QStringLiteral("Bench")},
                                                             QStringLiteral("Bench"), Bench::scratchDir()));
    G_PRINTER_NAME = QStringLiteral("Bench");
    Frm_PrintPreview &w = FormOf<Frm_PrintPreview>();
    // Built straight into the preview's own document, before the window is sized and shown.
    tableDoc(w.VSPrinter1, rowsFor(12));
    w.resize(1024, 768);
    w.S_Document_Show();
    w.show();
    // Lets the showing and the first painting finish here, so that they do not fall into the first
    // timed turn.
    QApplication::processEvents();
    const int pages = w.VSPrinter1.PageCount();
    // Each turn goes to a page not drawn before at this size: the page cache does not help.
    int next = 1;
    const Bench::Figure turn = Bench::repeat(
        [&] {
            // Twelve pages allow eleven turns, with next going from 1 to 11; after that there is
            // no new page to draw and the run fails.
            if (next >= pages)
                return -1.0;
            QElapsedTimer t;
            t.start();
            w.S_Page_Turn(1);
            // Paints at once, inside the timed stretch; update() would only ask for a later paint.
            w.View->repaint();
            const double ms = t.nsecsElapsed() / 1e6;
            // The view must stand on the expected page. next advances even when it does not, so
            // one lost turn also fails the turns after it.
            return w.View->F_Page_Get() == next++ ? ms : -1.0;
        },
        1, 10);
    FormUnload<Frm_PrintPreview>();
    S_PrintSystem_Set(nullptr);
    return Bench::below(QStringLiteral("page turn, %1 pages of dense table").arg(pages), turn, 100);
}
