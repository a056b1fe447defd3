#include "app/windows_comparison.h"
#include "comparison/jikancompare.h"
#include "comparison/jikeicompare.h"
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
} // namespace

void S_ComparisonWindows_Register()
{
    MenuWindowHooks &h = G_MenuWindowHooks();
    h.smbgGraphGluJK1 = [] { return reopened<Frm_SmbgGraphGluJK1>(); };
    h.smbgGraphGluJB1 = [] { return reopened<Frm_SmbgGraphGluJB1>(); };
}
