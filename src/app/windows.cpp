#include "app/windows.h"

#include "app/dbchange.h"
#include "app/dbreplica.h"
#include "app/windows_patientlist.h"
#include "app/windows_patients.h"
#include "frame/windowtable.h"
#include "import/csvgludata.h"
#include "import/csvpatient.h"
#include "platform/forms.h"
#include "settings/editmasterinf.h"

namespace {
template <class W> QWidget *shown()
{
    W &w = FormOf<W>();
    w.show();
    return &w;
}
} // namespace

void S_WindowTable_Fill()
{
    MenuWindowHooks &h = G_MenuWindowHooks();
    h.editMaster = [](int dataDisp) { return F_EditMasterInf_Open(dataDisp); };
    h.dbChange = [] { return shown<Frm_DBChange>(); };
    h.dbReplica = [] { return shown<Frm_DBReplica>(); };
    h.csvPatient = [] { return shown<Frm_CsvPatient>(); };
    h.csvGluData = []() -> QWidget * {
        FormOf<Frm_CsvGluData>().exec();
        FormUnload<Frm_CsvGluData>();
        return nullptr;
    };
    S_PatientWindowTable_Fill();
    S_PatientListWindows_Register();
}
