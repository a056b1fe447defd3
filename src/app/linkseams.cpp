#include "app/linkseams.h"

#include "meterlink/linkhooks.h"
#include "patients/identify.h"
#include "reception/recvhandoff.h"

void S_LinkSeams_Install()
{
    MeterLinkHooks &h = G_MeterLinkHooks();
    h.recvDataDisp = S_RecvData_Disp;
    h.patientIdBySerial = F_PatientID_GetBySerial;
    h.unknownMeterProc = S_UnknownMeter_Proc;
}
