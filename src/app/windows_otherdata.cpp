#include "app/windows_otherdata.h"
#include "frame/windowtable.h"
#include "otherdata/otherdata.h"
#include "otherdata/weightgraph.h"
#include "platform/forms.h"

void S_OtherDataWindows_Register()
{
    // An open other-data window goes through its own closing, which asks about unsaved changes;
    // kept, it stays with its changes and comes to the front.
    G_MenuWindowHooks().otherData = []() -> QWidget * {
        if (!FormClose<Frm_OtherData>()) {
            Frm_OtherData &open = FormOf<Frm_OtherData>();
            open.show();
            open.raise();
            open.activateWindow();
            return &open;
        }
        // A window whose load could not read the file (its box shown) opens nothing.
        Frm_OtherData &w = FormOf<Frm_OtherData>();
        if (!w.F_Opened()) {
            FormUnload<Frm_OtherData>();
            return nullptr;
        }
        w.show();
        return &w;
    };
    // Every opening starts again from the day table's period end.
    G_MenuWindowHooks().smbgGraphWeight = []() -> QWidget * {
        FormUnload<Frm_SmbgGraphWeight>();
        Frm_SmbgGraphWeight &w = FormOf<Frm_SmbgGraphWeight>();
        w.show();
        return &w;
    };
}
