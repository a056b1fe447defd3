// The day-table report of one year, from the print button to the document standing in the
// preview: about nine pages, and a patient with five years of history costs what one with a year
// costs (the report copies the window's grid and reads no history).
#include "bench.h"
#include "app/windows.h"
#include "daytable/smbgdatadisp.h"
#include "frame/db.h"
#include "frame/globals.h"
#include "platform/forms.h"
#include "records/patient.h"
#include "records/worktable.h"
#include "reports/printer.h"
#include "reports/printpreview.h"
#include "reports/printsystem.h"
#include "reports/reportdoc.h"
#include "settings/master.h"

#include <QApplication>

namespace {

// Five reports of the year up to the last day; a failed run when one did not stand on the preview
// with its nine pages.
Bench::Figure reportMs(const QString &file, int historyDays)
{
    if (!Bench::dayTableDb(file, 1, historyDays))
        return Bench::Figure({-1});
    S_CurrentPatient_Load(QStringLiteral("P000000"));
    G_LastMeasDate = Bench::kLastDay.toString(QStringLiteral("yyyyMMdd"));
    Frm_SmbgDataDisp &w = FormOf<Frm_SmbgDataDisp>();
    w.Form_Load();
    w.show();
    w.ImDate_SDate->S_Date_Set(Bench::kLastDay.addYears(-1).addDays(1));
    w.ImDate_EDate->S_Date_Set(Bench::kLastDay);
    w.Cmd_Requery_Click();
    Bench::Figure f({-1});
    if (w.VsFGrid01->rowCount() == 2 + 366)
        f = Bench::repeat([&w] {
            QElapsedTimer t;
            t.start();
            w.Cmd_Print_Click();
            QApplication::processEvents();
            const double ms = t.nsecsElapsed() / 1e6;
            const bool whole = FormLoaded<Frm_PrintPreview>() && FormOf<Frm_PrintPreview>().VSPrinter1.PageCount() == 9;
            FormUnload<Frm_PrintPreview>();
            return whole ? ms : -1;
        });
    w.F_Unload();
    S_SharedDb_Close();
    return f;
}

} // namespace

KELVANE_BENCH(daytable_report, "one-year day-table report to the preview: five years of history vs one year")
{
    Bench::clinicSettings();
    S_WindowTable_Fill();
    S_PrintSystem_Set(std::make_unique<T_PrintSystemStandIn>(QStringList{QStringLiteral("Bench")},
                                                             QStringLiteral("Bench"), Bench::scratchDir()));
    G_PRINTER_NAME = QStringLiteral("Bench");
    G_PRINT_PREVIEW = QStringLiteral("1");
    G_TERM_ID = QStringLiteral("BENCH");
    G_KAISEKI_KIKAN = QStringLiteral("6");
    G_SMBG_GRID_MODE = QStringLiteral("0");
    G_AutoPrintFlg = true; // no patient list to hide or show
    reportMs(QStringLiteral("warm.mdb"), 366); // fonts and file caches
    const Bench::Figure yearMs = reportMs(QStringLiteral("year.mdb"), 366);
    const Bench::Figure fiveMs = reportMs(QStringLiteral("five.mdb"), 1826);
    G_AutoPrintFlg = false;
    S_PrintSystem_Set(nullptr);
    bool ok = Bench::below(QStringLiteral("one year, patient with one year"), yearMs, 300);
    ok = Bench::below(QStringLiteral("one year, patient with five years"), fiveMs, 300) && ok;
    return Bench::atMost(QStringLiteral("five years against one year"), Bench::percent(fiveMs, yearMs), 120) && ok;
}
