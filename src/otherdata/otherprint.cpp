// The printouts of the other-data window (an item's value tables and graph) and of the weight
// graph window (the graph on one page).
#include "otherdata/otherdata.h"
#include "platform/progend.h"
#include "otherdata/weightgraph.h"
#include "frame/canvaswidget.h"
#include "frame/grid.h"
#include "frame/globals.h"
#include "frame/language.h"
#include "frame/locale_format.h"
#include "platform/errors.h"
#include "platform/screen.h"
#include "reports/printblocks.h"
#include "reports/printer.h"
#include "reports/printpage.h"
#include "reports/reportdoc.h"
#include "uitexts/uitexts_gen.h"

#include <QLabel>
#include <cmath>

namespace {

// Value rows in one table, the heading row not counted. 100 values print as tables of 44, 44 and
// 12 rows.
const int kRowsPerTable = 44;

// A stored "yyyymmdd" day in the date boxes' format; a text that is no day is a failure of the
// report.
QString periodDay(const QString &stored)
{
    const QDate d = QDate::fromString(stored, QStringLiteral("yyyyMMdd"));
    // This throws while the header is being put together, before StartDoc; S_OtherData_Print
    // catches it, shows the box and gives false.
    if (!d.isValid())
        throw RunTimeError(13, QStringLiteral("Type mismatch"));
    return F_Date_Format(d, L_S_DATE_FORMAT_IMPUTMAN_01);
}

} // namespace

// Prints what the tab shows at the moment: the grid's cell texts, edits not yet saved included,
// and the graph's canvas. The period in the header is the one last shown, not what the date boxes
// may hold by now.
bool Frm_OtherData::S_OtherData_Print(int i)
{
    try {
        S_PrintPage_Setup(0);
        T_ReportDoc &d = F_PrintDoc();
        d.Device = G_PRINTER_NAME;
        // Emptied first because periodDay can throw while the new text is built; the document then
        // keeps no header of an earlier printout.
        d.HeaderText.clear();
        const T_OtherInfo &item = m_typOtherInfo[i];
        d.HeaderText = F_ReportHeader_Get(item.OtherName + QLatin1Char(' ') + L_C_COMMON_HEADER_NAME_1 +
                                              QLatin1Char('/') + L_C_COMMON_HEADER_NAME_2,
                                          Lbl_PatientID->text(), Lbl_PatientNM->text(), periodDay(m_strSDate[i]),
                                          periodDay(m_strEDate[i]), false);
        d.StartDoc();
        d.TableBorderSetting = 1;
        d.Font.Size = F_TableRowFont_Size();

        const bool japanese = G_Language == QLatin1String("Japanese");
        // The languages differ in the mark of the date column alone; the widths are the same and
        // add up to 5100.
        const QString format = japanese ? QStringLiteral("^+1600|>+1400|<+2100;") : QStringLiteral("<+1600|>+1400|<+2100;");
        const QStringList head{L_F_OTHER_DATA_COL_01_1, L_F_OTHER_DATA_COL_02_1,
                               (japanese ? QString(10, QLatin1Char(' ')) : QString()) + L_F_OTHER_DATA_COL_03_1};
        const unsigned shade = F_VbColor_Get(VsFGrid01[i]->palette().button().color());
        // Cell lists, so that a remark holding "|" or ";" stays one cell.
        auto table = [&](const QVector<QStringList> &rows, bool last) {
            d.StartTable();
            d.AddTableCells(format, head, rows, shade);
            // Row 0 is the heading. A full table gives it the 0.14in of the value rows; the last
            // table starts this range at row 1 and sets its heading to 0.24in separately.
            d.TableCell(T_TableSetting::RowHeight, last ? 1 : 0, 1, rows.size(), 3, QStringLiteral("0.14in"));
            if (last)
                d.TableCell(T_TableSetting::RowHeight, 0, 1, 0, 3, QStringLiteral("0.24in"));
            d.EndTable();
        };
        const T_Grid *g = VsFGrid01[i];
        const int first = g->F_FixedRows_Get(), count = g->rowCount() - first;
        QVector<QStringList> block;
        for (int n = 0; n < count; ++n) {
            const int r = first + n;
            block << QStringList{g->F_TextDisplay_Get(r, 0), g->F_TextDisplay_Get(r, 1), g->F_TextDisplay_Get(r, 2)};
            if (block.size() == kRowsPerTable) {
                table(block, false);
                block.clear();
                // Only when values are left: with exactly 44 the page stays, and the graph goes
                // beside that table instead of onto an empty page. No short table follows then, so
                // the full one is also the final one.
                if (n + 1 < count)
                    d.NewPage();
            }
        }
        if (!block.isEmpty())
            table(block, true);

        const T_DrawCanvas &c = DrawGraph_Jikei[i]->canvas;
        // The graph goes on the page of the last table, to the right of its columns (6500 against
        // a table width of 5100), enlarged by a tenth.
        d.DrawPicture(c.Picture(), 6500, 5900, 6500 + c.Width * 1.1, 5900 + c.Height * 1.1);
        d.EndDoc();
        return S_PrintPage_End();
    } catch (const ProgramEnd &) {
        throw; // ending the program is no failure
    } catch (...) {
        // What was drawn stays on the preview; the box tells why the report stopped.
        S_HandledError_Report(QStringLiteral("Frm_OtherData.S_OtherData_Print"));
        return false;
    }
}

// Has no catch of its own, so a failure inside the report reaches the caller. The two period texts
// of the header stay empty.
bool Frm_SmbgGraphWeight::S_WeightGraph_Print()
{
    S_PrintPage_Setup(0);
    T_ReportDoc &d = F_PrintDoc();
    d.Device = G_PRINTER_NAME;
    d.HeaderText = F_ReportHeader_Get(L_F_SMBG_GRAPH_WEIGHT_FRM_CAPTION_1, Lbl_PatientID->text(), Lbl_PatientNM->text(),
                                      QString(), QString(), false);
    d.StartDoc();
    d.TableBorderSetting = 1;
    d.Font.Size = G_FONT_SIZE_1;
    const T_DrawCanvas &c = DrawGraph_Weight->canvas;
    // Enlarges to 115 percent and rounds to whole units; in the default rounding mode a half goes
    // to the even neighbour, so 30 gives 34.5 and then 34.
    const double w = std::nearbyint(c.ScaleWidth * 115 / 100), h = std::nearbyint(c.ScaleHeight * 115 / 100);
    d.DrawPicture(c.Picture(), 1200, 2800, 1200 + w, 2800 + h);
    d.EndDoc();
    return S_PrintPage_End();
}
