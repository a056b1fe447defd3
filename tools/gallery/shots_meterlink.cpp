// The meter link's windows: the port set-up and the communication window during a reception.
#include "gallery.h"

#include "frame/globals.h"
#include "meterlink/commform.h"
#include "meterlink/commsetup.h"
#include "platform/forms.h"
#include "uitexts/uitexts_gen.h"

KELVANE_GALLERY_SHOT(commSetup, {"CommSetup",
                                 [] {
                                     G_CommPortOpen = 3; // COM3 chosen
                                     CommSetup &w = FormOf<CommSetup>();
                                     w.show();
                                     return static_cast<QWidget *>(&w);
                                 },
                                 [] {
                                     FormUnload<CommSetup>();
                                     G_CommPortOpen = 0;
                                 }});

// Half-way through a download: status, the meter's serial number, the readings so far, the port.
KELVANE_GALLERY_SHOT(commForm, {"CommForm",
                                [] {
                                    G_CommPort = 0; // no port is opened
                                    CommForm &c = FormOf<CommForm>();
                                    c.Timer3->stop();
                                    c.setWindowTitle(L_F_COMM_FORM_FRM_CAPTION_2);
                                    c.Label1->setText(QStringLiteral("Connection"));
                                    c.Label2->setText(QStringLiteral("57310012345"));
                                    c.Label3->setText(QStringLiteral("56"));
                                    c.Label4->setText(QStringLiteral("COM = 3"));
                                    c.S_BarWidth_Set(2400);
                                    c.S_BarColor_Set(0xFFFF00);
                                    c.setWindowState(Qt::WindowNoState);
                                    c.show();
                                    return static_cast<QWidget *>(&c);
                                },
                                [] { FormUnload<CommForm>(); }});
