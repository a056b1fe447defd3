#include "app/windows_daytable.h"
#include "daytable/smbgdatadisp.h"
#include "frame/windowtable.h"
#include "platform/forms.h"

void S_DayTableWindows_Register()
{
    // Every opening runs a fresh load: a day table still open is closed first (which may ask about
    // unsaved edits and stay open). A load that said why it could not open leaves no window.
    G_MenuWindowHooks().dayTable = []() -> QWidget * {
        if (FormLoaded<Frm_SmbgDataDisp>() && !FormOf<Frm_SmbgDataDisp>().F_Unload())
            return &FormOf<Frm_SmbgDataDisp>();
        Frm_SmbgDataDisp &w = FormOf<Frm_SmbgDataDisp>();
        if (!w.Form_Load()) {
            FormUnload<Frm_SmbgDataDisp>();
            return nullptr;
        }
        w.show();
        return &w;
    };
    G_MenuWindowHooks().dayTableUnload = [] {
        return !FormLoaded<Frm_SmbgDataDisp>() || FormOf<Frm_SmbgDataDisp>().F_Unload();
    };
    // The readings table's save shows the day table again from the database when it is open.
    G_MenuWindowHooks().dayTableRequery = [] {
        if (FormLoaded<Frm_SmbgDataDisp>())
            FormOf<Frm_SmbgDataDisp>().Cmd_Requery_Click();
    };
}
