#include "app/windows_comparison.h"
#include "comparison/histogram.h"
#include "comparison/jikancompare.h"
#include "comparison/jikeicompare.h"
#include "comparison/weekday.h"
#include "frame/windowtable.h"
#include "platform/forms.h"

namespace {
// Every opening runs the window's load again on the day table's period at that moment.
template <class W> QWidget *reopened()
{
    FormUnload<W>();
    W &w = FormOf<W>();
    w.show();
    return &w;
}
// The same for a window whose load can fail: it has said why, and is unloaded unshown.
template <class W> QWidget *reopenedIfLoaded()
{
    FormUnload<W>();
    W &w = FormOf<W>();
    if (!w.F_Loaded()) {
        FormUnload<W>();
        return nullptr;
    }
    w.show();
    return &w;
}
} // namespace

void S_ComparisonWindows_Register()
{
    MenuWindowHooks &h = G_MenuWindowHooks();
    h.smbgGraphGluJK1 = [] { return reopened<Frm_SmbgGraphGluJK1>(); };
    h.smbgGraphGluJB1 = [] { return reopened<Frm_SmbgGraphGluJB1>(); };
    h.smbgGraphGluHG1 = [] { return reopenedIfLoaded<Frm_SmbgGraphGluHG1>(); };
    h.smbgGraphGluWeek = [] { return reopenedIfLoaded<Frm_SmbgGraphGluWeek>(); };
}
