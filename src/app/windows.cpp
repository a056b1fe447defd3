/*
 * Fills the shared table of functions through which menus and other subsystems open windows.
 * S_WindowTable_Fill sets the entries for the windows named here, then calls the register
 * functions of the other window groups for theirs. An entry runs only when its window is asked
 * for, so setting one opens nothing.
 */
#include "app/windows.h"

#include "app/dbchange.h"
#include "app/dbreplica.h"
#include "app/windows_comparison.h"
#include "app/windows_daytable.h"
#include "app/windows_legacy.h"
#include "app/windows_otherdata.h"
#include "app/windows_exchange.h"
#include "app/windows_patientclose.h"
#include "app/windows_patientlist.h"
#include "app/windows_patients.h"
#include "app/windows_print.h"
#include "frame/windowtable.h"
#include "graphs/hinkaigraph.h"
#include "graphs/smbggraphall.h"
#include "meterlink/metersetup.h"
#include "import/csvgludata.h"
#include "import/csvpatient.h"
#include "platform/forms.h"
#include "readings/hinkaidatadisp.h"
#include "settings/editmasterinf.h"

namespace {
// Shows the window without unloading it first, so one that is already loaded keeps its state;
// reshown drops it and starts afresh.
template <class W> QWidget *shown()
{
    W &w = FormOf<W>();
    w.show();
    return &w;
}
// Every opening runs the window's load again on the data held at that moment.
template <class W> QWidget *reshown()
{
    FormUnload<W>();
    return shown<W>();
}
} // namespace

void S_WindowTable_Fill()
{
    // A reference, so the assignments land in the shared table and not in a copy.
    MenuWindowHooks &h = G_MenuWindowHooks();
    h.editMaster = [](int dataDisp, bool *opened) { return F_EditMasterInf_Open(dataDisp, opened); };
    h.dbChange = [] { return shown<Frm_DBChange>(); };
    h.dbReplica = [] { return shown<Frm_DBReplica>(); };
    h.smbgGraphAll = [] { return reshown<Frm_SmbgGraphGluAll>(); };
    h.hinkaiGraph = [] { return reshown<Frm_HinkaiGraphGlu>(); };
    h.hinkaiTable = [] { return F_HinkaiDataDisp_Open(); };
    h.hinkaiGraphUnload = [] { FormUnload<Frm_HinkaiGraphGlu>(); };
    h.meterSetup = F_MeterSetup_Show;
    h.meterClear = F_DataClear_Show;
    h.csvPatient = [] { return shown<Frm_CsvPatient>(); };
    h.csvGluData = []() -> QWidget * {
        // exec blocks until the dialog is closed; it is then unloaded, which leaves no window to
        // return, hence the null pointer.
        FormOf<Frm_CsvGluData>().exec();
        FormUnload<Frm_CsvGluData>();
        return nullptr;
    };
    // The CSV buttons of the day table (flag 1) and the readings table (flag 2); the reader reports
    // its own summary.
    h.csvGluDataLoad = [](const QString &file, const QString &patientId, int flag) {
        return Frm_CsvGluData::PF_InputCsvFile_DataLoad(file, patientId, short(flag));
    };
    S_LegacyWindows_Register();
    S_PatientWindowTable_Fill();
    S_PatientListWindows_Register();
    S_DayTableWindows_Register();
    S_OtherDataWindows_Register();
    S_ComparisonWindows_Register();
    S_ExchangeWindows_Register();
    S_PatientWindowClasses_Register();
    S_PrintWindows_Register();
}
