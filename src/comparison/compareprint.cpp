/*
 * Prints a comparison window as it stands: the patient and dates come from its labels, the
 * pictures from its canvases' last drawings and the figures from its statistics records. Each page
 * routine opens the document through one shared start, places both periods, and then closes the
 * document and the print protocol itself. F_ComparePage_Print picks the routine by page kind and
 * window class.
 */
#include "comparison/compareprint.h"

#include "comparison/jikancompare.h"
#include "comparison/jikeicompare.h"
#include "frame/globals.h"
#include "frame/language.h"
#include "reports/printblocks.h"
#include "reports/printer.h"
#include "reports/printpage.h"
#include "reports/reportdoc.h"
#include "uitexts/uitexts_gen.h"

#include <QCheckBox>
#include <QLabel>
#include <cmath>

namespace {

bool japanese() { return G_Language == QLatin1String("Japanese"); }

QString header(const QString &title, const T_CompareForm &w)
{
    return F_ReportHeader_Get(title, w.Lbl_PatientID->text(), w.Lbl_PatientNM->text(), QString(), QString(), false);
}

// The document comes back already started, so every caller has to finish with EndDoc and
// S_PrintPage_End. Device and header text are set before StartDoc.
T_ReportDoc &startPage(const QString &headerText)
{
    S_PrintPage_Setup(0);
    T_ReportDoc &d = F_PrintDoc();
    d.Device = G_PRINTER_NAME;
    d.HeaderText = headerText;
    d.StartDoc();
    d.TableBorderSetting = 1;
    d.Font.Size = G_FONT_SIZE_1;
    return d;
}

// Both canvases as pictures of one size (w x h twips) at `tops`, each with its statistics block.
void periods(T_ReportDoc &d, const T_CompareForm &win, double w, double h, const double tops[2],
             const int statsY[2])
{
    for (int i = 0; i < 2; ++i) {
        // The picture is placed by its corners, so the right and bottom edges are passed and not
        // the size.
        d.DrawPicture(win.DrawGraph[i]->canvas.Picture(), 1200, tops[i], 1200 + w, tops[i] + h);
        S_Statistics_Print(win.Lbl_Period[i]->text(), win.m_typGluStats[i], win.Lbl_StrDay[i]->text(),
                           win.Lbl_EndDay[i]->text(), 12000, statsY[i]);
    }
}

} // namespace

QString F_CompareSlotNote_Get(const Frm_SmbgGraphGluJK1 &window)
{
    QStringList ticked;
    for (const QCheckBox *c : window.Chk_TimeZone)
        if (c->isChecked())
            ticked << c->text();
    // With all slots ticked the page is unrestricted and the title needs no note. With two ticked,
    // A and B, the note reads " (A / B)" outside Japanese.
    if (ticked.size() == int(window.Chk_TimeZone.size()))
        return QString();
    return QStringLiteral(" (") + ticked.join(japanese() ? QStringLiteral("・") : QStringLiteral(" / ")) +
           QLatin1Char(')');
}

bool S_JikeiComparePage_Print(const Frm_SmbgGraphGluJK1 &window)
{
    T_ReportDoc &d = startPage(header(L_F_SMBG_GRAPH_GLU_JK1_FRM_CAPTION_1 + F_CompareSlotNote_Get(window), window));
    // Both pictures take the upper canvas's size, whatever scale the lower one was drawn at.
    const T_DrawCanvas &c = window.DrawGraph_Jikei[0]->canvas;
    // An extent of 9000 by 4000 prints as 10170 by 4520, which puts the lower picture's top at
    // 6620, 300 below the upper one's end.
    const double w = std::nearbyint(c.ScaleWidth * 113 / 100), h = std::nearbyint(c.ScaleHeight * 113 / 100);
    const double tops[2] = {1800, h + 2100};
    const int statsY[2] = {2500, 7350};
    periods(d, window, w, h, tops, statsY);
    d.EndDoc();
    return S_PrintPage_End();
}

bool S_JikanComparePage_Print(const Frm_SmbgGraphGluJB1 &window)
{
    T_ReportDoc &d = startPage(header(L_F_SMBG_GRAPH_GLU_JB1_FRM_CAPTION_1, window));
    // The drawing extent is the canvas's normal size at its last drawing, enlarged on screen or not.
    const T_DrawCanvas &c = window.DrawGraph_Jikan[0]->canvas;
    // Here 9000 by 4000 becomes 9900 by 4400, and the lower picture starts at 6200, 100 below the
    // upper one.
    const double w = std::nearbyint(c.ScaleWidth * 11 / 10), h = std::nearbyint(c.ScaleHeight * 11 / 10);
    const double tops[2] = {1700, h + 1800};
    const int statsY[2] = {2500, 7350};
    periods(d, window, w, h, tops, statsY);
    S_TimeZoneLegendRow_Print(1700, 10650, 1700, G_Language == QLatin1String("Polish") ? 7 : 8);
    d.EndDoc();
    return S_PrintPage_End();
}

// The cast gives null for a null window or one of another class, so a page kind that does not fit
// its window ends at false and nothing is started.
bool F_ComparePage_Print(T_GraphPage page, QWidget *window)
{
    if (page == T_GraphPage::CompareJikei)
        if (const auto *w = qobject_cast<const Frm_SmbgGraphGluJK1 *>(window))
            return S_JikeiComparePage_Print(*w);
    if (page == T_GraphPage::CompareJikan)
        if (const auto *w = qobject_cast<const Frm_SmbgGraphGluJB1 *>(window))
            return S_JikanComparePage_Print(*w);
    return false;
}
