#include "app/windows_patientclose.h"

#include "app/dbchange.h"
#include "app/dbreplica.h"
#include "app/menumainte.h"
#include "app/password.h"
#include "comparison/histogram.h"
#include "comparison/jikancompare.h"
#include "comparison/jikeicompare.h"
#include "comparison/weekday.h"
#include "daytable/smbgdatadisp.h"
#include "daytable/tooltiptext.h"
#include "exchange/commentmail.h"
#include "exchange/dialupwindow.h"
#include "exchange/networkcheck.h"
#include "frame/patientwindows.h"
#include "graphs/hinkaigraph.h"
#include "graphs/smbggraphall.h"
#include "import/csvpatient.h"
#include "otherdata/otherdata.h"
#include "otherdata/weightgraph.h"
#include "patients/editpatient.h"
#include "patients/selectpatient2.h"
#include "platform/forms.h"
#include "readings/hinkaidatadisp.h"
#include "reports/printpreview.h"
#include "settings/editmasterinf.h"

namespace {
template <class W> void add(const char *name, unsigned moments, int order)
{
    T_PatientWindowClass c;
    c.name = name;
    c.moments = moments;
    c.order = order;
    c.loaded = [] { return FormLoaded<W>(); };
    c.unload = [] { return FormClose<W>(); };
    S_PatientWindowClass_Register(c);
}
} // namespace

void S_PatientWindowClasses_Register()
{
    // The windows that hang on the day table, in the order its closing takes them. The comparison
    // and weekday graphs and the comment mail join here as they come. The other data also goes
    // before a reception, as the received-data window's opening closes it; a report goes first.
    add<Frm_PrintPreview>("Frm_PrintPreview", PW_DAYTABLE_CLOSE | PW_RECEPTION, 5);
    add<Frm_OtherData>("Frm_OtherData", PW_DAYTABLE_CLOSE | PW_RECEPTION, 10);
    add<Frm_SmbgGraphWeight>("Frm_SmbgGraphWeight", PW_DAYTABLE_CLOSE, 15);
    add<Frm_HinkaiGraphGlu>("Frm_HinkaiGraphGlu", PW_DAYTABLE_CLOSE, 20);
    add<Frm_HinkaiDataDisp>("Frm_HinkaiDataDisp", PW_DAYTABLE_CLOSE | PW_RECEPTION, 30);
    add<Frm_SmbgGraphGluAll>("Frm_SmbgGraphGluAll", PW_DAYTABLE_CLOSE, 40);
    add<Frm_SmbgGraphGluJK1>("Frm_SmbgGraphGluJK1", PW_DAYTABLE_CLOSE, 41);
    add<Frm_SmbgGraphGluJB1>("Frm_SmbgGraphGluJB1", PW_DAYTABLE_CLOSE, 42);
    add<Frm_SmbgGraphGluHG1>("Frm_SmbgGraphGluHG1", PW_DAYTABLE_CLOSE, 43);
    add<Frm_SmbgGraphGluWeek>("Frm_SmbgGraphGluWeek", PW_DAYTABLE_CLOSE, 44);
    add<Frm_CommentMail>("Frm_CommentMail", PW_DAYTABLE_CLOSE, 80);
    add<Frm_ToolTipText>("Frm_ToolTipText", PW_DAYTABLE_CLOSE, 90);
    // The windows that a reception closes before its patient becomes current, in the order the
    // received-data window's opening closes them.
    add<Frm_DBChange>("Frm_DBChange", PW_RECEPTION, 1);
    add<Frm_DBReplica>("Frm_DBReplica", PW_RECEPTION, 2);
    add<Frm_EditMasterInf>("Frm_EditMasterInf", PW_RECEPTION, 3);
    add<Frm_EditPatientInf>("Frm_EditPatientInf", PW_RECEPTION, 4);
    add<Frm_Password>("Frm_Password", PW_RECEPTION, 5);
    add<Frm_SelectPatient2>("Frm_SelectPatient2", PW_RECEPTION, 6);
    add<Frm_CsvPatient>("Frm_CsvPatient", PW_RECEPTION, 7);
    add<Frm_NetworkCheck>("Frm_NetworkCheck", PW_RECEPTION, 8);
    add<Frm_DialUp>("Frm_DialUp", PW_RECEPTION, 9);
    add<Frm_SmbgDataDisp>("Frm_SmbgDataDisp", PW_RECEPTION, 31);
    add<Frm_MenuMainte>("Frm_MenuMainte", PW_RECEPTION, 50);
}
