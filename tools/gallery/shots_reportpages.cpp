// The report pages on the preview, as the print buttons make them for sample patient D: the day
// table, the meter readings, the SMBG overall page and the meter-data time-series page.
#include "gallery.h"

#include "app/windows.h"
#include "daytable/smbgdatadisp.h"
#include "frame/basedb.h"
#include "frame/globals.h"
#include "frame/slots.h"
#include "graphs/hinkaigraph.h"
#include "graphs/smbggraphall.h"
#include "platform/clock.h"
#include "platform/forms.h"
#include "readings/hinkaidatadisp.h"
#include "records/carriers.h"
#include "records/patient.h"
#include "records/worktable.h"
#include "reports/printer.h"
#include "reports/printpage.h"
#include "reports/printpreview.h"
#include "reports/printsystem.h"
#include "settings/master.h"

#include <QDir>

namespace {

Frm_SmbgDataDisp &sampleDayTable()
{
    S_ShotLocale_Set();
    S_WindowTable_Fill();
    S_SlotTable_Init();
    S_PrintSystem_Set(std::make_unique<T_PrintSystemStandIn>(QStringList{QStringLiteral("Office Laser")},
                                                             QStringLiteral("Office Laser"), QDir::tempPath()));
    G_PRINTER_NAME = QStringLiteral("Office Laser");
    G_PRINT_PREVIEW = QStringLiteral("1");
    const QDate last = F_SampleLastDay_Get();
    Clock_Set(QDateTime(last.addDays(1), QTime(10, 0)));
    return F_ShotDayTable_Open(QStringLiteral("999999999999999"), last);
}

Frm_HinkaiDataDisp &sampleReadings(Frm_SmbgDataDisp &)
{
    G_SmbgPeriodStart = F_SampleLastDay_Get().addDays(-27).toString(QStringLiteral("yyyyMMdd"));
    F_HinkaiDataDisp_Open();
    return FormOf<Frm_HinkaiDataDisp>();
}

QWidget *shown() { return FormLoaded<Frm_PrintPreview>() ? &FormOf<Frm_PrintPreview>() : nullptr; }

void closeAll()
{
    FormUnload<Frm_PrintPreview>();
    FormUnload<Frm_SmbgGraphGluAll>();
    FormUnload<Frm_HinkaiGraphGlu>();
    if (FormLoaded<Frm_HinkaiDataDisp>())
        FormUnload<Frm_HinkaiDataDisp>();
    if (FormLoaded<Frm_SmbgDataDisp>())
        FormOf<Frm_SmbgDataDisp>().F_Unload();
    S_PrintSystem_Set(nullptr);
    Clock_Reset();
    S_ShotLocale_Reset();
}

} // namespace

KELVANE_GALLERY_SHOT(reportDayTable, {"Frm_PrintPreview_daytable", [] {
                                          sampleDayTable().Cmd_Print->click();
                                          return shown();
                                      },
                                      closeAll});
KELVANE_GALLERY_SHOT(reportReadings, {"Frm_PrintPreview_readings", [] {
                                          sampleReadings(sampleDayTable()).Cmd_Print->click();
                                          return shown();
                                      },
                                      closeAll});
KELVANE_GALLERY_SHOT(reportSmbgAll, {"Frm_PrintPreview_smbg_all", [] {
                                         sampleDayTable().Cmd_SMBGGraphAll->click();
                                         FormOf<Frm_SmbgGraphGluAll>().Cmd_SmbgGraphPrint_01->click();
                                         return shown();
                                     },
                                     closeAll});
KELVANE_GALLERY_SHOT(reportHinkaiJikei, {"Frm_PrintPreview_meter_jikei", [] {
                                             sampleReadings(sampleDayTable()).Cmd_HinkaiGraph->click();
                                             FormOf<Frm_HinkaiGraphGlu>().Cmd_HinkaiGraphPrint_02->click();
                                             return shown();
                                         },
                                         closeAll});
