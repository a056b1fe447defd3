/*
 * Joins a finished download to its patient and then to the review of its readings. S_RecvData_Disp
 * runs the search, which leaves what it found in g_found, and calls the hook only when there is
 * both a patient and a hook. F_RecvPatient_Take then hands that snapshot out once and clears it,
 * so it belongs to the latest search alone.
 */
#include "reception/recvhandoff.h"

#include "frame/globals.h"
#include "frame/patientwindows.h"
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

namespace {
T_RecvPatient g_found;
}

bool F_RecvPatient_Find()
{
    g_found = T_RecvPatient();
    if (G_RECEIVE_MODE == QLatin1String("0")) {
        if (!F_PatientID_GetBySerial(G_MeterProductCode + G_MeterSerialNo.trimmed(), G_MeterProductCode))
            return false;
        S_CurrentPatient_Load(G_PATIENT_ID);
        // Taken before G_PRODUCT_CD is filled below, so the snapshot's productCd stays as empty as
        // the row's. The save compares the two and would refuse the patient otherwise.
        g_found = F_RecvPatient_Current();
        // kept in memory until the patient record is next written (the reception's save stores it
        // with the last meter date)
        if (G_PRODUCT_CD.isEmpty()) {
            G_PRODUCT_CD = G_MeterProductCode;
            g_found.productCdTaken = G_MeterProductCode;
        }
        return true;
    }
    if (!G_PATIENT_ID.isEmpty()) {
        // the patient the picker read
        g_found = F_RecvPatient_Current();
        return true;
    }
    F_MsgBox(G_OperationLock ? L_C_MDL_MESSAGE_MESSAGE_10 : L_C_MDL_MESSAGE_MESSAGE_09, vbOKOnly | vbExclamation);
    return false;
}

T_RecvPatient F_RecvPatient_Take()
{
    T_RecvPatient found = g_found;
    g_found = T_RecvPatient();
    if (found.id.isEmpty() || found.id != G_PATIENT_ID)
        return F_RecvPatient_Current();
    return found;
}

void S_RecvData_Disp()
{
    if (F_RecvPatient_Find() && G_RecvReview_Hook()) {
        G_RecvReview_Hook()();
        return;
    }
    S_RcvArrays_Reset();
}

bool F_ReceptionWindows_Close()
{
    if (!F_PatientWindows_Any(PW_RECEPTION))
        return true;
    const QString patient = G_PATIENT_ID, product = G_PRODUCT_CD;
    const bool closed = F_PatientWindows_Unload(PW_RECEPTION);
    if (!patient.isEmpty() && G_PATIENT_ID != patient) {
        S_CurrentPatient_Load(patient);
        // A product code taken from the meter may exist only in memory, and loading the record
        // again would lose it.
        if (G_PRODUCT_CD.isEmpty())
            G_PRODUCT_CD = product;
    }
    return closed;
}
