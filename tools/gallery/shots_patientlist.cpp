// The two patient lists on the shipped sample patients: the reception picker with a patient
// picked, and the patient list with its marks and statistics.
#include "gallery.h"

#include "frame/globals.h"
#include "patients/selectpatient1.h"
#include "patients/selectpatient2.h"
#include "platform/forms.h"

// Registers two shots, each a pair of lambdas: one prepares and shows a patient list window and
// hands it back as a plain QWidget, the other unloads it. Both set the port number to 0 before
// they first ask for the form, so that value is in place by the time the window exists.
KELVANE_GALLERY_SHOT(selectPatient1, {"Frm_SelectPatient1",
                                      [] {
                                          G_CommPort = 0;
                                          Frm_SelectPatient1 &w = FormOf<Frm_SelectPatient1>();
                                          w.Txt_PatientID->setText(QStringLiteral("9999999999999"));
                                          // The ID text and the picked row are both set before
                                          // show, so the window appears already in its picked
                                          // state.
                                          w.vfa_PatientList1->S_Row_Select(3);
                                          w.show();
                                          return static_cast<QWidget *>(&w);
                                      },
                                      [] { FormUnload<Frm_SelectPatient1>(); }});

KELVANE_GALLERY_SHOT(selectPatient2, {"Frm_SelectPatient2",
                                      [] {
                                          G_CommPort = 0;
                                          Frm_SelectPatient2 &w = FormOf<Frm_SelectPatient2>();
                                          w.show();
                                          return static_cast<QWidget *>(&w);
                                      },
                                      [] { FormUnload<Frm_SelectPatient2>(); }});
