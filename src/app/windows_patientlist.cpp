/*
 * Puts entries into the shared window table through which the two patient windows, the main menu's
 * data reception and the communication window are reached. The entries that show a patient window
 * fetch the form with FormOf and return it. Those that hide, refresh or close one ask FormLoaded
 * first, so that a call for a window that is not open does nothing.
 */
#include "app/windows_patientlist.h"

#include "app/menumain.h"
#include "frame/windowtable.h"
#include "meterlink/commform.h"
#include "patients/selectpatient1.h"
#include "patients/selectpatient2.h"
#include "platform/forms.h"

void S_PatientListWindows_Register()
{
    MenuWindowHooks &h = G_MenuWindowHooks();
    h.selectPatient1 = []() -> QWidget * {
        Frm_SelectPatient1 &w = FormOf<Frm_SelectPatient1>();
        w.show();
        w.activateWindow();
        return &w;
    };
    h.selectPatient1Hide = [] {
        if (FormLoaded<Frm_SelectPatient1>())
            FormOf<Frm_SelectPatient1>().hide();
    };
    h.selectPatient1Unload = [] {
        if (FormLoaded<Frm_SelectPatient1>())
            FormOf<Frm_SelectPatient1>().close();
    };
    h.selectPatient2 = []() -> QWidget * {
        Frm_SelectPatient2 &w = FormOf<Frm_SelectPatient2>();
        w.show();
        w.activateWindow();
        return &w;
    };
    h.selectPatient2Loaded = []() -> QWidget * {
        return FormLoaded<Frm_SelectPatient2>() ? &FormOf<Frm_SelectPatient2>() : nullptr;
    };
    h.selectPatient2Refresh = [] {
        if (!FormLoaded<Frm_SelectPatient2>())
            return;
        Frm_SelectPatient2 &w = FormOf<Frm_SelectPatient2>();
        w.show();
        w.PS_VfaGrid2_DataSet02_Disp();
    };
    // The day table hides the list while it is open and gives it back at its close.
    h.selectPatient2Hide = [] {
        if (FormLoaded<Frm_SelectPatient2>())
            FormOf<Frm_SelectPatient2>().hide();
    };
    // Refreshing already shows a hidden list before it fills the grid again, so one entry serves
    // both. The value is copied here, so selectPatient2Refresh has to be assigned above this line.
    h.selectPatient2Return = h.selectPatient2Refresh;
    h.selectPatient2Unload = [] {
        if (FormLoaded<Frm_SelectPatient2>())
            FormOf<Frm_SelectPatient2>().close();
    };
    // Runs the main menu's own click handler, so a reception started from elsewhere takes the same
    // path as one started there.
    h.dataReceive = [] {
        if (FormLoaded<Frm_MenuMain>())
            FormOf<Frm_MenuMain>().Cmd_DataReceive_Local_Click();
    };
    h.commReception = S_CommForm_ReceptionShow;
    h.commMinimize = S_CommForm_Minimize;
    h.commPort = S_CommPort_Set;
}
