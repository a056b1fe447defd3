/*
 * Connects the print routines and the printer choice to the window table, and registers by name
 * the windows a print has to find. A registered name stands for a lookup, not for a window, so
 * registering opens none of them.
 */
#include "app/windows_print.h"

#include "comparison/histogram.h"
#include "comparison/jikancompare.h"
#include "comparison/jikeicompare.h"
#include "comparison/weekday.h"
#include "daytable/smbgdatadisp.h"
#include "frame/windowtable.h"
#include "graphs/hinkaigraph.h"
#include "graphs/smbggraphall.h"
#include "otherdata/otherdata.h"
#include "otherdata/weightgraph.h"
#include "platform/forms.h"
#include "readings/hinkaidatadisp.h"
#include "reports/graphpages.h"
#include "reports/printer.h"
#include "reports/printpage.h"
#include "reports/tablereports.h"

namespace {
template <class W> void add(const char *name)
{
    // The lookup runs at each call, so a window opened or closed after registration is reported as
    // it then stands, and one not loaded gives nullptr.
    S_PrintWindow_Register(QString::fromLatin1(name), []() -> QWidget * {
        return FormLoaded<W>() ? &FormOf<W>() : nullptr;
    });
}
} // namespace

void S_PrintWindows_Register()
{
    G_MenuWindowHooks().printerSelect = []() -> QWidget * {
        // The old form is dropped first, so every choice starts from a newly loaded window and not
        // from what the last one left in it.
        FormUnload<Frm_PrinterSelect>();
        Frm_PrinterSelect &w = FormOf<Frm_PrinterSelect>();
        w.show();
        return &w;
    };
    S_GraphPages_Register();
    G_MenuWindowHooks().dayTablePrint = S_SmbgList_Print;
    G_MenuWindowHooks().hinkaiListPrint = S_HinkaiList_Print;
    // The windows that print or are held by a print; the comparison, weekday, weight, meal and
    // other-data windows join here as they come.
    add<Frm_SmbgDataDisp>("Frm_SmbgDataDisp");
    add<Frm_HinkaiDataDisp>("Frm_HinkaiDataDisp");
    add<Frm_HinkaiGraphGlu>("Frm_HinkaiGraphGlu");
    add<Frm_SmbgGraphGluAll>("Frm_SmbgGraphGluAll");
    add<Frm_SmbgGraphWeight>("Frm_SmbgGraphWeight");
    add<Frm_OtherData>("Frm_OtherData");
    add<Frm_SmbgGraphGluJK1>("Frm_SmbgGraphGluJK1");
    add<Frm_SmbgGraphGluJB1>("Frm_SmbgGraphGluJB1");
    add<Frm_SmbgGraphGluHG1>("Frm_SmbgGraphGluHG1");
    add<Frm_SmbgGraphGluWeek>("Frm_SmbgGraphGluWeek");
}
