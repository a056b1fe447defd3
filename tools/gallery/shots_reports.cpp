// Shots of the print preview with a report page, and of the printer choice.
#include "gallery.h"

#include "frame/canvas.h"
#include "frame/globals.h"
#include "frame/language.h"
#include "platform/forms.h"
#include "records/config.h"
#include "records/zones.h"
#include "reports/printblocks.h"
#include "reports/printer.h"
#include "reports/printpage.h"
#include "reports/printpreview.h"
#include "reports/printsystem.h"
#include "reports/rangecolor.h"
#include "reports/reportdoc.h"
#include "settings/master.h"
#include "uitexts/uitexts_gen.h"

#include <QDir>
#include <cmath>

namespace {

void samplePrinters()
{
    S_PrintSystem_Set(std::make_unique<T_PrintSystemStandIn>(
        QStringList{QStringLiteral("Office Laser"), QStringLiteral("受付プリンタ")}, QStringLiteral("Office Laser"),
        QDir::tempPath()));
    G_PRINTER_NAME = QStringLiteral("Office Laser");
}

// A page as the report pages make one: the header, a graph, a table with range colours and the
// time-zone legend.
QWidget *preview()
{
    samplePrinters();
    G_PRINT_PREVIEW = QStringLiteral("1");
    G_CLINIC_NAME = QStringLiteral("さくら内科クリニック");
    // The page setup comes before the document is fetched and filled, and S_PrintPage_End closes
    // what it began.
    S_PrintPage_Setup(0);
    T_ReportDoc &d = F_PrintDoc();
    d.HeaderText = L_F_SMBG_DATA_DISP_D_FRM_CAPTION_1 + QStringLiteral("\r\n\r\n") + L_F_SMBG_DATA_DISP_D_LBL_PATIENT_01
                   + QStringLiteral("123456789012345  ") + L_F_SMBG_DATA_DISP_D_LBL_PATIENT_02
                   + QStringLiteral("山田 太郎||2026/12/17");
    d.StartDoc();
    T_DrawCanvas c;
    c.ScaleWidth = 9000;
    c.ScaleHeight = 4005;
    c.PenColor = 0x808080;
    // Five grid lines from y = 600 to 3400, 700 apart.
    for (int k = 0; k <= 4; ++k)
        c.DrawLine(900, 600 + k * 700, 8600, 600 + k * 700);
    c.PenColor = 0xC00000;
    c.PenWidth = 30;
    double lastX = 0, lastY = 0;
    // Sixty points make 59 segments, as the first point only sets the start. x runs from 900 to
    // 8452 and y stays within 1100 to 2900, so the curve keeps inside the grid.
    for (int i = 0; i < 60; ++i) {
        const double x = 900 + i * 128, y = 2000 + std::sin(i / 4.0) * 900;
        if (i)
            c.DrawLine(lastX, lastY, x, y);
        lastX = x;
        lastY = y;
    }
    S_GraphText_Put(c, 950, 150, QStringLiteral("mg/dL"), 0);
    // Width and height are scaled by the same 1.13, which keeps the proportions. The picture ends
    // at about y = 6426, so the table started at 6700 clears it.
    d.DrawPicture(c.Picture(), 1100, 1900, 1100 + 9000 * 1.13, 1900 + 4005 * 1.13);
    d.Font.Size = 8;
    d.CurrentY = 6700;
    d.StartTable();
    // Bars part the columns and semicolons the rows. The last column sums up the four before it:
    // highest 310, lowest 62, and average 539 / 4 = 134.75, shown as 135.
    d.AddTable(QStringLiteral("^+1200|>+650|>+650|>+650|>+650|<+3000;"),
               QStringLiteral(" |朝前 |朝後 |昼前 |昼後 |") + L_F_SMBG_DATA_DISP_D_COL2_01_1 + QStringLiteral(";"),
               QStringLiteral("最大|310|190|140|250|310;最小|62|88|95|101|62;平均|121|140|118|160|135;"), 0xE0E0E0);
    // Set before the colours are asked for: 310 lies above the high limit of 301 and 62 below the
    // low limit of 70, so the table shows both kinds of out-of-range cell.
    G_GluHighLimit = {301, 301};
    G_GluLowLimit = {70, 70};
    // Row 1, column 2 is the 310 and row 2, column 2 the 62; a changed table text needs these
    // positions and values changed with it.
    d.TableCell(T_TableSetting::BackColor, 1, 2, 1, 2, F_RangeColor_Get(310, 1));
    d.TableCell(T_TableSetting::BackColor, 2, 2, 2, 2, F_RangeColor_Get(62, 1));
    d.EndTable();
    G_ZoneTime = {QStringLiteral("05:00"), QStringLiteral("10:00"), QStringLiteral("15:00"), QStringLiteral("20:00"),
                  QStringLiteral("00:00")};
    // Placed 200 units below the end of the table, so it moves along when rows are added.
    S_TimeZoneLegend_Print(6800, int(d.CurrentY) + 200, 6);
    d.EndDoc();
    S_PrintPage_End();
    return &FormOf<Frm_PrintPreview>();
}

QWidget *printerSelect()
{
    samplePrinters();
    Frm_PrinterSelect &w = FormOf<Frm_PrinterSelect>();
    w.show();
    return &w;
}

// A PC without any queue: the printer choice offers the program's PDF printer alone.
QWidget *printerSelectPdfOnly()
{
    S_PrintSystem_Set(std::make_unique<T_PrintSystemStandIn>(QStringList{}, QString(), QDir::tempPath()));
    // Drops the name an earlier shot may have left, which would not be among the queues here.
    G_PRINTER_NAME.clear();
    Frm_PrinterSelect &w = FormOf<Frm_PrinterSelect>();
    w.show();
    return &w;
}

} // namespace

KELVANE_GALLERY_SHOT(printPreview, {"Frm_PrintPreview", preview, [] {
                                        FormUnload<Frm_PrintPreview>();
                                        S_PrintSystem_Set(nullptr);
                                    }});
KELVANE_GALLERY_SHOT(printerSelect, {"Frm_PrinterSelect", printerSelect, [] {
                                         FormUnload<Frm_PrinterSelect>();
                                         S_PrintSystem_Set(nullptr);
                                     }});
KELVANE_GALLERY_SHOT(printerSelectPdfOnly, {"Frm_PrinterSelect_pdfonly", printerSelectPdfOnly, [] {
                                                FormUnload<Frm_PrinterSelect>();
                                                S_PrintSystem_Set(nullptr);
                                            }});
