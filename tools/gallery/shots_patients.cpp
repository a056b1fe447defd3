// Window gallery: the patient editor with a sample patient, and registering the owner of a new meter.
#include "gallery.h"
#include "patients/editpatient.h"
#include "platform/forms.h"

KELVANE_GALLERY_SHOT(editPatient, {"Frm_EditPatientInf",
    [] {
        Frm_EditPatientInf &f = F_EditPatient_Prepare(0);
        if (f.Cmb_PatientID->count() > 0)
            f.S_ListIndex_Set(f.Cmb_PatientID, 0);
        f.show();
        return static_cast<QWidget *>(&f);
    },
    [] { FormUnload<Frm_EditPatientInf>(); }});

KELVANE_GALLERY_SHOT(editPatientRegister, {"Frm_EditPatientInf_register",
    [] {
        Frm_EditPatientInf &f = F_EditPatient_Prepare(2, QString(), QStringLiteral("6342-1234567"), QStringLiteral("6342-"));
        f.Chk_TZType->click();
        f.Cmb_PatientID->setEditText(QStringLiteral("A0123"));
        f.m_intEditFlg = -1;
        f.Timer1_Timer(); // caught while the save button blinks red
        f.show();
        return static_cast<QWidget *>(&f);
    },
    [] { FormUnload<Frm_EditPatientInf>(); }});
