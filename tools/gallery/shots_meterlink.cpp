// The meter link's windows: the port set-up and the communication window during a reception.
#include "gallery.h"

#include "frame/globals.h"
#include "meterlink/commform.h"
#include "meterlink/commsetup.h"
#include "meterlink/dataclear.h"
#include "meterlink/linkglobals.h"
#include "meterlink/metersetup.h"
#include "records/patient.h"
#include "platform/forms.h"
#include "uitexts/uitexts_gen.h"

// Three devices present: a built-in port, a modem and the meter's cable (on COM3, chosen).
KELVANE_GALLERY_SHOT(commSetup, {"CommSetup",
                                 [] {
                                     // Replaces the source of the port list before the window is
                                     // asked for, so the picture shows these three devices and not
                                     // those of the machine it runs on.
                                     S_SerialPortSource_Set([] {
                                         auto dev = [](const char *path, const char *about, const char *maker,
                                                       bool cable) {
                                             SerialPortEntry e;
                                             e.location = QString::fromLatin1(path);
                                             e.description = QString::fromLatin1(about);
                                             e.manufacturer = QString::fromLatin1(maker);
                                             // Only the entry flagged as the cable carries ids,
                                             // and they are the constants for the meter's cable.
                                             // The other two have hasIds false and zeros, so their
                                             // ids are not to be relied on.
                                             e.hasIds = cable;
                                             e.vendorId = cable ? kMeterCableVendorId : 0;
                                             e.productId = cable ? kMeterCableProductId : 0;
                                             return e;
                                         };
                                         // Order matters: the cable stands third, which goes with
                                         // the COM3 chosen below.
                                         return QList<SerialPortEntry>{
                                             dev("/dev/ttyS0", "", "", false),
                                             dev("/dev/ttyACM0", "USB Modem", "Example Corp.", false),
                                             dev("/dev/ttyUSB0", "USB-Serial Controller", "Prolific", true)};
                                     });
                                     // Removes KELVANE_COM1 to KELVANE_COM16 from this process's
                                     // environment, so that settings on the machine cannot change
                                     // the picture. They are not put back afterwards.
                                     for (int n = 1; n <= 16; ++n)
                                         qunsetenv(qPrintable(QStringLiteral("KELVANE_COM%1").arg(n)));
                                     // Set before the window is asked for, so that the choice is
                                     // already there when it loads.
                                     G_CommPortOpen = 3; // COM3 chosen
                                     CommSetup &w = FormOf<CommSetup>();
                                     w.show();
                                     return static_cast<QWidget *>(&w);
                                 },
                                 [] {
                                     // The window is unloaded while the sample source is still
                                     // installed; only then are the source and the chosen port put
                                     // back.
                                     FormUnload<CommSetup>();
                                     // An empty function takes the sample list out again.
                                     S_SerialPortSource_Set({});
                                     G_CommPortOpen = 0;
                                 }});

// Half-way through a download: status, the meter's serial number, the readings so far, the port.
KELVANE_GALLERY_SHOT(commForm, {"CommForm",
                                [] {
                                    G_CommPort = 0; // no port is opened
                                    CommForm &c = FormOf<CommForm>();
                                    // Stopped so that it cannot fire and change the window while
                                    // the picture is being staged.
                                    c.Timer3->stop();
                                    c.setWindowTitle(L_F_COMM_FORM_FRM_CAPTION_2);
                                    c.Label1->setText(QStringLiteral("Connection"));
                                    c.Label2->setText(QStringLiteral("57310012345"));
                                    c.Label3->setText(QStringLiteral("56"));
                                    c.Label4->setText(QStringLiteral("COM = 3"));
                                    // The bar is set directly, as no reception runs that would
                                    // move it.
                                    c.S_BarWidth_Set(2400);
                                    c.S_BarColor_Set(0xFFFF00);
                                    // Takes off any minimised or maximised state, so the window is
                                    // shown at its normal size.
                                    c.setWindowState(Qt::WindowNoState);
                                    c.show();
                                    return static_cast<QWidget *>(&c);
                                },
                                [] { FormUnload<CommForm>(); }});

// After a download that a hang-up broke off: the report row under the bar.
KELVANE_GALLERY_SHOT(commFormReport, {"CommFormReport",
                                      [] {
                                          G_CommPort = 0; // no port is opened
                                          CommForm &c = FormOf<CommForm>();
                                          // Stopped before the texts are filled in, so a tick
                                          // cannot disturb them.
                                          c.Timer3->stop();
                                          c.Label2->setText(QStringLiteral("57310012345"));
                                          c.Label3->setText(QStringLiteral("0"));
                                          c.Label4->setText(QStringLiteral("COM = 3"));
                                          // A width of zero leaves the bar empty, in keeping with
                                          // the count of 0 readings above.
                                          c.S_BarWidth_Set(0);
                                          c.S_Report_Show(L_F_COMM_FORM_DOWNLOAD_BROKEN);
                                          c.setWindowState(Qt::WindowNoState);
                                          c.show();
                                          return static_cast<QWidget *>(&c);
                                      },
                                      [] { FormUnload<CommForm>(); }});

// After an unattended save that left older readings out, while a meter called during the
// hand-off: both lines, the row grown to hold them.
KELVANE_GALLERY_SHOT(commFormReportLines, {"CommFormReportLines",
                                           [] {
                                               G_CommPort = 0; // no port is opened
                                               CommForm &c = FormOf<CommForm>();
                                               c.Timer3->stop();
                                               c.Label2->setText(QStringLiteral("6342-0012345"));
                                               c.Label3->setText(QStringLiteral("12"));
                                               c.Label4->setText(QStringLiteral("COM = 3"));
                                               // The number sits between two halves of a translated
                                               // sentence, with its spaces supplied here. It
                                               // repeats the 12 in Label3 and has to be changed
                                               // together with it.
                                               c.S_Report_Show(L_F_COMM_FORM_SKIPPED_OLDER_1 + QStringLiteral(" 12 ")
                                                               + L_F_COMM_FORM_SKIPPED_OLDER_2);
                                               // Adds a second line below the one just shown, so it
                                               // has to follow S_Report_Show.
                                               c.S_Report_Add(L_F_COMM_FORM_CALL_MISSED);
                                               c.setWindowState(Qt::WindowNoState);
                                               c.show();
                                               return static_cast<QWidget *>(&c);
                                           },
                                           [] { FormUnload<CommForm>(); }});

namespace {
// The set-up window after a settings read of a meter with the given product code.
QWidget *F_MeterSetupShot(const QString &product)
{
    // Fills the globals with values such as a settings read would leave, then lets the window take
    // them up through its own methods. The order counts: globals first, then the window, then the
    // product code once more, then the options and the tick. The caller gets a borrowed pointer,
    // and S_MeterSetupShot_End does the unloading.
    G_CommPort = 0; // no port is opened
    G_MeterProductCode = product;
    G_MeterSerialNo = QStringLiteral("0012345");
    G_MeterDate = QStringLiteral("261217");
    G_MeterTime = QStringLiteral("0815");
    G_MeterBuzzerAnd24h[0] = 1;
    G_MeterBuzzerAnd24h[1] = 1;
    G_MeterBuzzerLevel = 2;
    G_MeterAverageOn = 1;
    G_MeterAverageKind = 2;
    G_MeterHypoOn = 1;
    G_MeterHypoValue = 70;
    G_MeterMealTimerOn = 1;
    G_MeterAlarmOn1 = 1;
    // Hours and minutes are texts without a leading zero, unlike G_MeterTime above, which is four
    // digits run together.
    G_MeterAlarmHour1 = QStringLiteral("7");
    G_MeterAlarmMinute1 = QStringLiteral("30");
    // Alarms 2 to 4 get a time of 12 and 0, but only alarm 1 is switched on here.
    G_MeterAlarmHour2 = G_MeterAlarmHour3 = G_MeterAlarmHour4 = QStringLiteral("12");
    G_MeterAlarmMinute2 = G_MeterAlarmMinute3 = G_MeterAlarmMinute4 = QStringLiteral("0");
    MeterSetup &w = FormOf<MeterSetup>();
    G_MeterProductCode = product; // the window empties it when it loads
    // Has to come after the product code is put back, or it would run with the code emptied by the
    // load.
    w.S_ReadOptions_Select();
    G_MeterExchangeState = 1;
    // Runs the window's tick handler at once with the exchange state at 1, so its result is in the
    // picture without waiting for the event loop.
    w.Timer1_Timer();
    // Stopped after the tick run by hand, so that it is also still if that tick started it.
    w.Timer3->stop();
    w.show();
    return &w;
}
// Shared by the set-up shots, including the waiting one. The meter values written by
// F_MeterSetupShot stay in their globals, and the next call writes them afresh.
void S_MeterSetupShot_End()
{
    G_METER_SERIAL.clear();
    FormUnload<MeterSetup>();
    // Unloaded as well, although the set-up shots never ask for this window themselves, so that
    // none is left over for a later shot.
    FormUnload<CommForm>();
    // Cleared last, once both windows are gone, so that no request is left pending for the next
    // shot.
    G_MeterRequest = 0;
}
} // namespace

// The four shots from here on differ only in the product code, whose trailing hyphen is part of
// the value. Comparing them shows what the window changes from one meter to another.
KELVANE_GALLERY_SHOT(meterSetupBasic, {"MeterSetup_basic", [] { return F_MeterSetupShot(QStringLiteral("5214-")); },
                                       S_MeterSetupShot_End});
KELVANE_GALLERY_SHOT(meterSetup5731, {"MeterSetup_5731", [] { return F_MeterSetupShot(QStringLiteral("5731-")); },
                                      S_MeterSetupShot_End});
KELVANE_GALLERY_SHOT(meterSetup6342, {"MeterSetup_6342", [] { return F_MeterSetupShot(QStringLiteral("6342-")); },
                                      S_MeterSetupShot_End});
KELVANE_GALLERY_SHOT(meterSetup6326, {"MeterSetup_6326", [] { return F_MeterSetupShot(QStringLiteral("6326-")); },
                                      S_MeterSetupShot_End});
// Waiting for the meter: nothing read yet.
KELVANE_GALLERY_SHOT(meterSetupWaiting, {"MeterSetup_waiting",
                                         [] {
                                             G_CommPort = 0;
                                             MeterSetup &w = FormOf<MeterSetup>();
                                             // Stopped straight after the window is obtained, so
                                             // the waiting state holds until the picture is taken.
                                             w.Timer3->stop();
                                             w.show();
                                             return static_cast<QWidget *>(&w);
                                         },
                                         S_MeterSetupShot_End});
KELVANE_GALLERY_SHOT(dataClear, {"DataClearF",
                                 [] {
                                     // Set to 0 before the window is asked for, as in the other
                                     // meter shots, so that it finds no port chosen.
                                     G_CommPort = 0;
                                     DataClearF &w = FormOf<DataClearF>();
                                     w.show();
                                     return static_cast<QWidget *>(&w);
                                 },
                                 [] {
                                     FormUnload<DataClearF>();
                                     // Follows the same order as S_MeterSetupShot_End: the shot's
                                     // own window, then the communication window, then the
                                     // request.
                                     FormUnload<CommForm>();
                                     G_MeterRequest = 0;
                                 }});
