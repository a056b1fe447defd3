#include "app/windows_patients.h"
#include "frame/windowtable.h"
#include "patients/editpatient.h"

void S_PatientWindowTable_Fill()
{
    MenuWindowHooks &h = G_MenuWindowHooks();
    // Mode 0 from the maintenance menu, mode 1 from the day table for its patient G_PATIENT_ID.
    h.editPatient = [](int dataDisp, bool *opened) { return F_EditPatient_Open(dataDisp, opened); };
    h.editPatientRegister = S_EditPatientRegister_Open;
}
