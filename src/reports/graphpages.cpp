/*
 * Prints the analysis windows' graph pages by copying the pictures and label texts that the open
 * window holds, so the paper shows what the user sees. S_GraphPages_Register installs
 * F_GraphPage_Dispatch, which sends comparison pages to their own routine and hands the others,
 * once the window's type is checked, to F_AnalysisPage_Print. From there one routine per data kind
 * sets up the page, fills the shared document of F_PrintDoc between StartDoc and EndDoc, and
 * returns the result of S_PrintPage_End. All places are fixed page coordinates, so moving one
 * block means checking its neighbours.
 */
#include "reports/graphpages.h"

#include "daytable/smbgdatadisp.h"
#include "frame/globals.h"
#include "frame/language.h"
#include "graphs/analysisform.h"
#include "platform/errors.h"
#include "platform/forms.h"
#include "records/config.h"
#include "reports/printblocks.h"
#include "reports/printer.h"
#include "reports/printpage.h"
#include "reports/reportdoc.h"
#include "uitexts/uitexts_gen.h"

#include <QLabel>
#include <QPixmap>
#include <cmath>

namespace {

struct Place {
    double x, y;
};

// Where the graph block of a page goes: the histogram alone, or the two circle charts with their
// period captions and the arrow between them.
struct GraphBlock {
    Place histogram;
    // Applies to the histogram only; the circle charts are drawn at factor 1.
    double histogramFactor;
    Place circle0, circle1, previous, current, arrow;
};

// A canvas as a picture with its top-left corner at `at`: sized by the control as the window shows
// it, or by its drawing extent (the size it was drawn at), times `factor`; `whole` rounds the size
// to whole twips, halves to even.
void canvasAt(T_ReportDoc &doc, const T_DrawGraph *graph, Place at, double factor, bool extent, bool whole = false)
{
    const T_DrawCanvas &c = graph->canvas;
    // With `extent` the size follows the drawing and not the control on screen: a drawing 8000
    // wide at factor 1.5 takes 12000 on the page.
    double w = (extent ? c.ScaleWidth : c.Width) * factor;
    double h = (extent ? c.ScaleHeight : c.Height) * factor;
    if (whole) {
        w = std::nearbyint(w);
        h = std::nearbyint(h);
    }
    doc.DrawPicture(c.Picture(), at.x, at.y, at.x + w, at.y + h);
}

// Prints either the histogram or the circle pair, never both. The captions between the charts are
// the window's own period labels, so they match the periods the charts were drawn for.
void graphBlock(T_ReportDoc &doc, const T_AnalysisForm &w, bool circles, const GraphBlock &p)
{
    if (!circles) {
        canvasAt(doc, w.DrawGraph_Histogram, p.histogram, p.histogramFactor, false);
        return;
    }
    canvasAt(doc, w.DrawGraph_Circle[0], p.circle0, 1, false);
    canvasAt(doc, w.DrawGraph_Circle[1], p.circle1, 1, false);
    doc.Font.Size = 6;
    S_TextAt_Print(doc, p.previous.x, p.previous.y, w.Lbl_Zenkikan->text());
    S_TextAt_Print(doc, p.current.x, p.current.y, w.Lbl_Nowkikan->text());
    // Back to the 10 points that both page routines set before calling; a caller working in
    // another size would have to set it again afterwards.
    doc.Font.Size = 10;
    // The arrow is forced into a square of 500 by 500, whatever the size of its pixmap.
    doc.DrawImage(w.Pict_Yajirushi->pixmap().toImage(), p.arrow.x, p.arrow.y, p.arrow.x + 500, p.arrow.y + 500);
}

// Prints one of the three pages of the day table's values. The by-time-of-day page is built
// differently from the others: one large graph, the summary table and the legend, with no
// statistics lines and no histogram or circle block.
bool smbgPage(T_GraphPage page, const T_AnalysisForm &w)
{
    const bool all = page == T_GraphPage::SmbgAll;
    const bool jikan = page == T_GraphPage::SmbgJikan;
    // 1 selects the portrait overall page, 0 the landscape pages. The same flag puts the period on
    // its own header line, as the narrower page has less room beside the patient's name.
    S_PrintPage_Setup(all ? 1 : 0);
    T_ReportDoc &doc = F_PrintDoc();
    const QString title = all ? L_C_COMMON_HEADER_NAME_4 : jikan ? L_C_COMMON_HEADER_NAME_3 : L_C_COMMON_HEADER_NAME_2;
    doc.HeaderText = F_ReportHeader_Get(title, w.Lbl_PatientID->text(), w.Lbl_PatientNM->text(),
                                        w.Lbl_StrDay->text(), w.Lbl_EndDay->text(), all);
    doc.StartDoc();
    // Borders are switched on just for the page that prints the summary table.
    doc.TableBorderSetting = jikan ? 1 : 0;
    const double legendSize = G_Language == QLatin1String("Polish") ? 7 : 8;
    if (jikan) {
        canvasAt(doc, w.DrawGraph_Jikan, {1000, 2100}, 1.6, true, true);
        // The summary grid is the day table's, which opened this window.
        if (!FormLoaded<Frm_SmbgDataDisp>())
            throw RunTimeError(91, QStringLiteral("The day table is not open."));
        doc.Font.Size = 7;
        // The table starts at the current position, so its top and left edge are set here and not
        // passed to S_SummaryTable_Print.
        doc.CurrentY = 9200;
        doc.MarginLeft = 1200;
        S_SummaryTable_Print(*FormOf<Frm_SmbgDataDisp>().VsFGrid02, true);
        // Stands above the table although it is printed after it: the legend sets its own
        // position, 8400 against the table's top at 9200.
        S_TimeZoneLegend_Print(6600, 8400, legendSize);
    } else {
        doc.Font.Size = 10;
        // Here only "1" gives the circle charts and any other value the histogram, the reverse of
        // the fallback in hinkaiPage.
        const bool circles = G_GRAPH_TYPE_SMBG == QLatin1String("1");
        if (all) {
            S_LabelStatistics_Print(w, 1500, 2800);
            // The places depend on each other: the second circle is 3800 right of the first (4500
            // to 8300), and each caption is 500 right of and 3150 below its circle's corner (4500,
            // 2050 to 5000, 5200). Shift them together.
            graphBlock(doc, w, circles, {{4500, 1900}, 1, {4500, 2050}, {8300, 2050}, {5000, 5200}, {8800, 5200}, {7350, 3050}});
            canvasAt(doc, w.DrawGraph_Jikei, {1000, 5700}, 1.1, true);
            canvasAt(doc, w.DrawGraph_Jikan, {1000, 10500}, 1.1, true);
            S_TimeZoneLegend_Print(1800, 15200, legendSize);
        } else {
            S_LabelStatistics_Print(w, 3000, 2500);
            graphBlock(doc, w, circles, {{9800, 1800}, 1, {7500, 1800}, {11300, 1800}, {8000, 4800}, {11800, 4800}, {10350, 2800}});
            // Next to the circle charts the time series has more room.
            if (circles)
                canvasAt(doc, w.DrawGraph_Jikei, {1000, 5000}, 1.5, true);
            else
                canvasAt(doc, w.DrawGraph_Jikei, {1000, 5500}, 1.3, true);
        }
    }
    doc.EndDoc();
    return S_PrintPage_End();
}

// Prints one of the three pages of the meter readings. All three carry the statistics and the
// histogram or circle block; unlike smbgPage, none has a time zone legend or a summary table.
bool hinkaiPage(T_GraphPage page, const T_AnalysisForm &w)
{
    const bool all = page == T_GraphPage::HinkaiAll;
    const bool jikan = page == T_GraphPage::HinkaiJikan;
    S_PrintPage_Setup(all ? 1 : 0);
    T_ReportDoc &doc = F_PrintDoc();
    doc.Device = G_PRINTER_NAME;
    const QString title = L_F_HINKAI_DATA_DISP_MESSAGE_01 + QLatin1Char(' ') +
                          (all ? L_C_COMMON_HEADER_NAME_4 : jikan ? L_C_COMMON_HEADER_NAME_3 : L_C_COMMON_HEADER_NAME_2);
    doc.HeaderText = F_ReportHeader_Get(title, w.Lbl_PatientID->text(), w.Lbl_PatientNM->text(),
                                        w.Lbl_StrDay->text(), w.Lbl_EndDay->text(), all);
    doc.StartDoc();
    doc.TableBorderSetting = 0;
    doc.Font.Size = 10;
    // Only "0" is the histogram: an empty or unknown choice shows the circle charts.
    const bool circles = G_GRAPH_TYPE_HINKAI != QLatin1String("0");
    if (all) {
        S_LabelStatistics_Print(w, 1500, 2700);
        // The histogram is reduced to 0.9 on this page only; the circle charts keep the places
        // they have on the overall page of smbgPage.
        graphBlock(doc, w, circles, {{5000, 2000}, 0.9, {4500, 2050}, {8300, 2050}, {5000, 5200}, {8800, 5200}, {7350, 3050}});
        canvasAt(doc, w.DrawGraph_Jikei, {1000, 5800}, 1.1, true);
        canvasAt(doc, w.DrawGraph_Jikan, {1000, 11000}, 1.1, true);
    } else {
        // The by-time-of-day page sets the statistics 200 lower (2700 against 2500), and the arrow
        // below moves by the same 200 (3000 against 2800); the circles and captions stay.
        S_LabelStatistics_Print(w, 3000, jikan ? 2700 : 2500);
        graphBlock(doc, w, circles,
                   {{7500, 1700}, 1, {7500, 1800}, {11300, 1800}, {8000, 4800}, {11800, 4800}, {10350, jikan ? 3000.0 : 2800.0}});
        if (jikan)
            canvasAt(doc, w.DrawGraph_Jikan, {2000, 5500}, 1.5, true);
        else
            canvasAt(doc, w.DrawGraph_Jikei, {2000, 5500}, 1.4, true);
    }
    doc.EndDoc();
    return S_PrintPage_End();
}

} // namespace

bool F_AnalysisPage_Print(T_GraphPage page, const T_AnalysisForm &window)
{
    switch (page) {
    case T_GraphPage::SmbgAll:
    case T_GraphPage::SmbgJikei:
    case T_GraphPage::SmbgJikan:
        return smbgPage(page, window);
    case T_GraphPage::HinkaiAll:
    case T_GraphPage::HinkaiJikei:
    case T_GraphPage::HinkaiJikan:
        return hinkaiPage(page, window);
    // Comparison pages end here when this is called directly: nothing is printed and the result is
    // false.
    default:
        return false;
    }
}

// Comparison pages are routed before the cast, so their window need not be a T_AnalysisForm. For
// the others a null window or one of another class makes the cast yield null, which raises error
// 91 before any document is started.
bool F_GraphPage_Dispatch(T_GraphPage page, QWidget *window)
{
    switch (page) {
    case T_GraphPage::CompareJikei:
    case T_GraphPage::CompareJikan:
        return F_ComparePage_Print(page, window);
    default:
        break;
    }
    const auto *analysis = qobject_cast<const T_AnalysisForm *>(window);
    if (!analysis)
        throw RunTimeError(91, QStringLiteral("The analysis window is not open."));
    return F_AnalysisPage_Print(page, *analysis);
}

// The graph windows reach these pages only through this hook, so it has to be set before the first
// print request.
void S_GraphPages_Register() { G_GraphPagePrinter() = F_GraphPage_Dispatch; }
