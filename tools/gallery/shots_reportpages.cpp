// The report pages on the preview, as the print buttons make them for sample patient D: the day
// table, the meter readings, the SMBG overall page and the meter-data pages; the graph pages also
// for the gallery's other clinics.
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
#include "records/dbquery.h"
#include "records/patient.h"
#include "records/worktable.h"
#include "reports/printer.h"
#include "reports/printpage.h"
#include "reports/printpreview.h"
#include "reports/printsystem.h"
#include "settings/master.h"

#include <QDir>

namespace {

// Produces the report pages by clicking the same buttons a user would. Each shot starts from the
// day table opened here; the readings table, the graph windows and the print buttons are then
// reached from it, and the finished page is picked up from the preview window. Locale, clinic
// data, printers and clock are shared program state, so they are set before the window opens, and
// closeAll puts back the locale, clock and print system after each shot. Shots made with the
// clinic macro pass their clinic down to this function.
Frm_SmbgDataDisp &sampleDayTable(T_ShotClinic clinic = T_ShotClinic::Shipped)
{
    S_ShotLocale_Set();
    // Both ends count, so 27 days back from the last day gives a period of 28 days.
    const T_ShotData d = F_ShotClinic_Set(clinic, F_SampleLastDay_Get().addDays(-27), F_SampleLastDay_Get());
    S_WindowTable_Fill();
    S_SlotTable_Init();
    S_PrintSystem_Set(std::make_unique<T_PrintSystemStandIn>(QStringList{QStringLiteral("Office Laser")},
                                                             QStringLiteral("Office Laser"), QDir::tempPath()));
    G_PRINTER_NAME = QStringLiteral("Office Laser");
    // Sends the printout to the preview window, which is where shown() looks for it.
    G_PRINT_PREVIEW = QStringLiteral("1");
    // The program's today becomes the day after the last reading, whatever the real date is.
    Clock_Set(QDateTime(d.last.addDays(1), QTime(10, 0)));
    return F_ShotDayTable_Open(d.patientId, d.last);
}

// The unnamed parameter is there for order alone: a caller has to open the day table to get one,
// so the clinic, clock and printers are already set up when the readings table opens.
Frm_HinkaiDataDisp &sampleReadings(Frm_SmbgDataDisp &)
{
    // Only the start of the period is set here, 28 days counted with the last measured day:
    // 20241228 would give 20241201.
    G_SmbgPeriodStart = F_StoredDay_Get(G_LastMeasDate).addDays(-27).toString(QStringLiteral("yyyyMMdd"));
    F_HinkaiDataDisp_Open();
    return FormOf<Frm_HinkaiDataDisp>();
}

// FormOf would make a preview that no print had filled, so the form is asked for only once it is
// loaded; otherwise the shot gets null.
QWidget *shown() { return FormLoaded<Frm_PrintPreview>() ? &FormOf<Frm_PrintPreview>() : nullptr; }

// The meter-data analysis window of the clinic, opened from the readings table.
Frm_HinkaiGraphGlu &meterAnalysis(T_ShotClinic clinic)
{
    sampleReadings(sampleDayTable(clinic)).Cmd_HinkaiGraph->click();
    return FormOf<Frm_HinkaiGraphGlu>();
}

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
KELVANE_GALLERY_CLINIC_SHOT(reportSmbgAll, "Frm_PrintPreview_smbg_all",
                            [](T_ShotClinic c) {
                                sampleDayTable(c).Cmd_SMBGGraphAll->click();
                                // The first click opens the graph window, so its form can be
                                // fetched here for the second click.
                                FormOf<Frm_SmbgGraphGluAll>().Cmd_SmbgGraphPrint_01->click();
                                return shown();
                            },
                            closeAll);
KELVANE_GALLERY_CLINIC_SHOT(reportHinkaiJikei, "Frm_PrintPreview_meter_jikei",
                            [](T_ShotClinic c) {
                                meterAnalysis(c).Cmd_HinkaiGraphPrint_02->click();
                                return shown();
                            },
                            closeAll);
KELVANE_GALLERY_CLINIC_SHOT(reportHinkaiAll, "Frm_PrintPreview_meter_all",
                            [](T_ShotClinic c) {
                                meterAnalysis(c).Cmd_HinkaiGraphPrint_01->click();
                                return shown();
                            },
                            closeAll);

// The analysis windows of the gallery's other clinics, opened from the day table and the readings
// table as a clinic opens them (sample patient D's are in shots_graphs.cpp).
KELVANE_GALLERY_CLINIC_SHOT(smbgGraphGluAllClinic, "Frm_SmbgGraphGluAll",
                            [](T_ShotClinic c) {
                                sampleDayTable(c).Cmd_SMBGGraphAll->click();
                                // The list in braces limits this shot to the two other clinics.
                                return static_cast<QWidget *>(&FormOf<Frm_SmbgGraphGluAll>());
                            },
                            closeAll, {T_ShotClinic::Mmol, T_ShotClinic::Meter60});
KELVANE_GALLERY_CLINIC_SHOT(hinkaiGraphGluClinic, "Frm_HinkaiGraphGlu",
                            [](T_ShotClinic c) { return static_cast<QWidget *>(&meterAnalysis(c)); },
                            closeAll, {T_ShotClinic::Mmol, T_ShotClinic::Meter60});
