#include "reception/recvhandoff.h"

#include "frame/globals.h"
#include "meterlink/linkglobals.h"
#include "meterlink/linkhooks.h"
#include "patients/identify.h"
#include "platform/msgbox.h"
#include "records/patient.h"
#include "settings/master.h"
#include "uitexts/uitexts_gen.h"

std::function<void()> &G_RecvReview_Hook()
{
    static std::function<void()> hook;
    return hook;
}

bool F_RecvPatient_Find()
{
    if (G_RECEIVE_MODE == QLatin1String("0")) {
        if (!F_PatientID_GetBySerial(G_MeterProductCode + G_MeterSerialNo.trimmed(), G_MeterProductCode))
            return false;
        S_CurrentPatient_Load(G_PATIENT_ID);
        // kept in memory until the patient record is next written
        if (G_PRODUCT_CD.isEmpty())
            G_PRODUCT_CD = G_MeterProductCode;
        return true;
    }
    if (!G_PATIENT_ID.isEmpty())
        return true;
    F_MsgBox(G_OperationLock ? L_C_MDL_MESSAGE_MESSAGE_10 : L_C_MDL_MESSAGE_MESSAGE_09, vbOKOnly | vbExclamation);
    return false;
}

void S_RecvData_Disp()
{
    if (F_RecvPatient_Find() && G_RecvReview_Hook()) {
        G_RecvReview_Hook()();
        return;
    }
    S_RcvArrays_Reset();
}
