/*
 * Fills the function hooks through which the meter link, the menu windows and the reception call
 * services they do not reach directly. It has to run before a meter exchange relies on those
 * hooks.
 */
#include "app/linkseams.h"
#include "app/autoprint.h"

#include "frame/windowtable.h"
#include "meterlink/linkhooks.h"
#include "meterlink/metersetup.h"
#include "meterlink/notices.h"
#include "patients/identify.h"
#include "reception/datareceive2.h"
#include "reception/recvhandoff.h"
#include "platform/forms.h"

void S_LinkSeams_Install()
{
    S_MeterSetupHooks_Install();
    MeterLinkHooks &h = G_MeterLinkHooks();
    h.recvDataDisp = S_RecvData_Disp;
    h.patientIdBySerial = F_PatientID_GetBySerial;
    h.unknownMeterProc = S_UnknownMeter_Proc;
    h.dataReceive2Close = S_DataReceive2_Close;
    // An open DataReceive2 window ends the test at once with false, so no reception window is
    // closed in that case.
    h.receptionPrepare = [] { return !FormLoaded<DataReceive2>() && F_ReceptionWindows_Close(); };
    G_MenuWindowHooks().receptionReviewOpen = [] { return FormLoaded<DataReceive2>(); };
    h.dataReceive2Show = [] {
        if (FormLoaded<DataReceive2>())
            FormOf<DataReceive2>().show();
    };
    G_RecvReview_Hook() = S_RecvReview_Open;
    // The reception's notices hold neither the hand-off nor the link: a meter that calls while
    // one stands is answered.
    G_RecvTimerMsg_Hook() = Frm_TimerMsg::Show;
    S_AutoPrint_Install();
}
