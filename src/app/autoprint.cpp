/*
 * Prints the chosen reports by opening windows through the day table's button handlers and calling
 * their print handlers in code. A snapshot of the windows not yet loaded is taken first, so that
 * cleanup closes just what the run opened and leaves the user's own windows alone. Each printout
 * passes through one wrapper that turns a refusal, a missing window or an ordinary exception into
 * a name on the missed list, and the remaining printouts still get their turn. The global print
 * flag and preview setting are changed for the run and put back after the windows are gone.
 */
#include "app/autoprint.h"
#include "platform/progend.h"

#include "comparison/histogram.h"
#include "comparison/jikancompare.h"
#include "comparison/jikeicompare.h"
#include "comparison/weekday.h"
#include "daytable/smbgdatadisp.h"
#include "frame/globals.h"
#include "frame/windowtable.h"
#include "graphs/hinkaigraph.h"
#include "graphs/smbggraphall.h"
#include "platform/errors.h"
#include "platform/forms.h"
#include "readings/hinkaidatadisp.h"
#include "reception/recvsave.h"
#include "reports/printer.h"
#include "reports/printpreview.h"
#include "settings/master.h"
#include "uitexts/uitexts_gen.h"

#include <QApplication>
#include <functional>

namespace {

// The windows the printing may open, in the order it closes what it opened.
struct T_Opened {
    // True means the window was not loaded when the run began, so the run may unload it. False
    // protects a window that was already open.
    bool graphAll = false, jk1 = false, jb1 = false, hg1 = false, week = false, hinkaiGraph = false,
         hinkaiTable = false, dayTable = false;
};

// Looks again whether the form is loaded, because a button may have opened nothing or an earlier
// step may have unloaded it already. This makes repeated calls for the same window harmless.
template <class W> void unloadIfOpened(bool opened)
{
    if (opened && FormLoaded<W>())
        FormUnload<W>();
}

// `n` is the printout number from 1 to 12 and is not checked here; callers must keep to that
// range.
QString printoutName(int n)
{
    const QString *names[12] = {
        &L_F_EDIT_MASTER_INF_CHK_MAIL_ATTACH_01, &L_F_EDIT_MASTER_INF_CHK_MAIL_ATTACH_02,
        &L_F_EDIT_MASTER_INF_CHK_MAIL_ATTACH_03, &L_F_EDIT_MASTER_INF_CHK_MAIL_ATTACH_04,
        &L_F_EDIT_MASTER_INF_CHK_MAIL_ATTACH_05, &L_F_EDIT_MASTER_INF_CHK_MAIL_ATTACH_06,
        &L_F_EDIT_MASTER_INF_CHK_MAIL_ATTACH_07, &L_F_EDIT_MASTER_INF_CHK_MAIL_ATTACH_08,
        &L_F_EDIT_MASTER_INF_CHK_MAIL_ATTACH_09, &L_F_EDIT_MASTER_INF_CHK_MAIL_ATTACH_10,
        &L_F_EDIT_MASTER_INF_CHK_MAIL_ATTACH_11, &L_F_EDIT_MASTER_INF_CHK_MAIL_ATTACH_12};
    return *names[n - 1];
}

// The loaded instance after a button of the day table or readings table opened it.
template <class W> W *loaded() { return FormLoaded<W>() ? &FormOf<W>() : nullptr; }

} // namespace

bool S_AutoPrint_Exec(QStringList *notPrinted)
{
    // Printout numbers start at 1 and string positions at 0. With the flags "0100", want(2) reads
    // position 1 and is true, while want(5) reads past the end, gets an empty string and is false.
    auto want = [](int n) { return G_RETURN_PRINT_2.mid(n - 1, 1) == QLatin1String("1"); };
    auto anyOf = [&](int a, int b) {
        for (int n = a; n <= b; ++n)
            if (want(n))
                return true;
        return false;
    };
    QStringList missed;
    bool failed = false;
    // With nothing chosen the run counts as a success. It returns before any global is changed,
    // and `notPrinted` is left as it was.
    if (!anyOf(1, 12))
        return true;

    // Kept and given back on every way out, a failed page included.
    const QString keptPreview = G_PRINT_PREVIEW;
    G_AutoPrintFlg = true;
    G_PRINT_PREVIEW = QStringLiteral("0");
    T_Opened opened;
    // The snapshot must be taken before the first button is pressed; later, a window opened by
    // this run could not be told from one the user had open.
    opened.graphAll = !FormLoaded<Frm_SmbgGraphGluAll>();
    opened.jk1 = !FormLoaded<Frm_SmbgGraphGluJK1>();
    opened.jb1 = !FormLoaded<Frm_SmbgGraphGluJB1>();
    opened.hg1 = !FormLoaded<Frm_SmbgGraphGluHG1>();
    opened.week = !FormLoaded<Frm_SmbgGraphGluWeek>();
    opened.hinkaiGraph = !FormLoaded<Frm_HinkaiGraphGlu>();
    opened.hinkaiTable = !FormLoaded<Frm_HinkaiDataDisp>();
    opened.dayTable = !FormLoaded<Frm_SmbgDataDisp>();

    // One printout: its button pressed when it is wanted; a refusal, a failure or a window that
    // did not open names it among the missed.
    auto print = [&](int n, const std::function<bool()> &press) {
        if (!want(n))
            return;
        bool ok = false;
        try {
            // An empty function counts as not printed, just like a button that returns false.
            ok = press && press();
        } catch (const ProgramEnd &) {
            throw; // ending the program is no failure
        } catch (...) {
            S_HandledError_Report(QStringLiteral("S_AutoPrint_Exec"));
        }
        if (!ok)
            missed << printoutName(n);
    };

    if (G_PRINTER_NAME.isEmpty() || F_PdfPrinter_Is(G_PRINTER_NAME)) {
        // Nothing can go out (the PDF printer would have to ask for file names): no window is
        // opened for it and no button asked one by one.
        for (int n = 1; n <= 12; ++n)
            if (want(n))
                missed << printoutName(n);
    } else {
        try {
            const QString suffix = QLatin1Char(' ') + L_F_EDIT_MASTER_INF_LBL_AUTO_PRINT_1;
            Frm_SmbgDataDisp *day = nullptr;
            // The hook may be unset, or may return a window of another type, which the cast turns
            // into null. `day` then stays null and every wanted printout ends up among the missed,
            // as all the other windows are reached through the day table.
            if (G_MenuWindowHooks().dayTable)
                day = qobject_cast<Frm_SmbgDataDisp *>(G_MenuWindowHooks().dayTable());
            if (day)
                day->setWindowTitle(day->windowTitle() + suffix);
            auto viaDay = [&](void (Frm_SmbgDataDisp::*open)()) {
                if (day)
                    (day->*open)();
            };

            Frm_SmbgGraphGluAll *all = nullptr;
            if (anyOf(1, 3)) {
                viaDay(&Frm_SmbgDataDisp::Cmd_SMBGGraphAll_Click);
                // The handler's success is judged by whether the form is loaded afterwards. If it
                // is not, `all` stays null and printouts 1 to 3 are reported as missed.
                if ((all = loaded<Frm_SmbgGraphGluAll>()))
                    all->setWindowTitle(all->windowTitle() + suffix);
            }
            print(1, [&] { return all && all->Cmd_SmbgGraphPrint_01_Click(); });
            print(2, [&] { return all && all->Cmd_SmbgGraphPrint_02_Click(); });
            print(3, [&] { return all && all->Cmd_SmbgGraphPrint_03_Click(); });
            print(4, [&] { return day && day->Cmd_Print_Click(); });
            // Printouts 1 to 3 share one graph window, so it is closed after the group and not
            // inside each press.
            if (anyOf(1, 3))
                unloadIfOpened<Frm_SmbgGraphGluAll>(opened.graphAll);

            print(5, [&] {
                viaDay(&Frm_SmbgDataDisp::Cmd_SmbgGraphGluJK1_Click);
                auto *w = loaded<Frm_SmbgGraphGluJK1>();
                const bool ok = w && w->Cmd_Print_Click();
                // The result is taken before the unload, since `w` must not be used after it. If
                // the print handler throws, this line is skipped and the final cleanup unloads the
                // window. Printouts 6 to 8 follow the same pattern.
                unloadIfOpened<Frm_SmbgGraphGluJK1>(opened.jk1);
                return ok;
            });
            print(6, [&] {
                viaDay(&Frm_SmbgDataDisp::Cmd_SmbgGraphGluJB1_Click);
                auto *w = loaded<Frm_SmbgGraphGluJB1>();
                const bool ok = w && w->Cmd_Print_Click();
                unloadIfOpened<Frm_SmbgGraphGluJB1>(opened.jb1);
                return ok;
            });
            print(7, [&] {
                viaDay(&Frm_SmbgDataDisp::Cmd_SMBGGraphGluHG1_Click);
                auto *w = loaded<Frm_SmbgGraphGluHG1>();
                const bool ok = w && w->Cmd_Print_Click();
                unloadIfOpened<Frm_SmbgGraphGluHG1>(opened.hg1);
                return ok;
            });
            print(8, [&] {
                viaDay(&Frm_SmbgDataDisp::Cmd_SMBGGraphGluWeek_Click);
                auto *w = loaded<Frm_SmbgGraphGluWeek>();
                const bool ok = w && w->Cmd_Print_Click();
                unloadIfOpened<Frm_SmbgGraphGluWeek>(opened.week);
                return ok;
            });

            Frm_HinkaiDataDisp *readings = nullptr;
            // The readings table is needed for the whole range 9 to 12: printout 12 prints it
            // directly, and 9 to 11 print the graph window that is opened from it. It therefore
            // stays open until the final cleanup.
            if (anyOf(9, 12)) {
                viaDay(&Frm_SmbgDataDisp::Cmd_HinkaiData_Click);
                readings = loaded<Frm_HinkaiDataDisp>();
            }
            Frm_HinkaiGraphGlu *meter = nullptr;
            if (anyOf(9, 11) && readings) {
                readings->Cmd_HinkaiGraph_Click();
                meter = loaded<Frm_HinkaiGraphGlu>();
            }
            print(9, [&] { return meter && meter->Cmd_HinkaiGraphPrint_01_Click(); });
            print(10, [&] { return meter && meter->Cmd_HinkaiGraphPrint_02_Click(); });
            print(11, [&] { return meter && meter->Cmd_HinkaiGraphPrint_03_Click(); });
            if (anyOf(9, 11))
                unloadIfOpened<Frm_HinkaiGraphGlu>(opened.hinkaiGraph);
            print(12, [&] { return readings && readings->Cmd_Print_Click(); });
        } catch (const ProgramEnd &) {
            throw; // ending the program is no failure
        } catch (...) {
            S_HandledError_Report(QStringLiteral("S_AutoPrint_Exec"));
            // An exception caught here came from outside a single printout, for example while a
            // window was opening. `missed` may then be empty, so this flag keeps the result from
            // being true.
            failed = true;
        }
    }

    // Every way out: a preview still standing goes (its print's windows come back), then every
    // window this run opened, the day table last, then the settings.
    if (FormLoaded<Frm_PrintPreview>())
        FormUnload<Frm_PrintPreview>();
    unloadIfOpened<Frm_SmbgGraphGluAll>(opened.graphAll);
    unloadIfOpened<Frm_SmbgGraphGluJK1>(opened.jk1);
    unloadIfOpened<Frm_SmbgGraphGluJB1>(opened.jb1);
    unloadIfOpened<Frm_SmbgGraphGluHG1>(opened.hg1);
    unloadIfOpened<Frm_SmbgGraphGluWeek>(opened.week);
    unloadIfOpened<Frm_HinkaiGraphGlu>(opened.hinkaiGraph);
    unloadIfOpened<Frm_HinkaiDataDisp>(opened.hinkaiTable);
    // The menu's own unload is tried first. The direct unload follows when it returns false, and
    // the call below covers an unset hook or a table that is still loaded.
    if (opened.dayTable && FormLoaded<Frm_SmbgDataDisp>() && G_MenuWindowHooks().dayTableUnload &&
        !G_MenuWindowHooks().dayTableUnload())
        FormUnload<Frm_SmbgDataDisp>();
    unloadIfOpened<Frm_SmbgDataDisp>(opened.dayTable);
    G_PRINT_PREVIEW = keptPreview;
    G_AutoPrintFlg = false;
    if (notPrinted)
        *notPrinted = missed;
    return missed.isEmpty() && !failed;
}

void S_AutoPrint_Install()
{
    // The hook takes no list from its caller, so the names of missed printouts go to the shared
    // list that G_AutoPrint_NotPrinted() returns.
    G_AutoPrint_Hook() = [] { return S_AutoPrint_Exec(&G_AutoPrint_NotPrinted()); };
}
