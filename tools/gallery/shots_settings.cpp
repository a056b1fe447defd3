// Shots of the clinic settings windows and the database-file windows of the maintenance menu.
#include "gallery.h"

#include "app/dbchange.h"
#include "app/dbreplica.h"
#include "frame/globals.h"
#include "platform/apppath.h"
#include "platform/forms.h"
#include "settings/editmasterinf.h"
#include "settings/master.h"
#include "settings/unitsetting.h"

namespace {
// A clinic that prints after every reception and mails its comments.
void sampleClinic(const QString &unit)
{
    // The settings editor is opened after these globals are filled. Closing a shot unloads only
    // the form and leaves the values standing, so a later shot that depends on one of them has to
    // set it itself.
    G_CLINIC_NAME = QStringLiteral("さくら内科クリニック");
    G_MASTER_MAIL_ADDR = QStringLiteral("info@sakura-clinic.example");
    G_KEIKOKU_KIKAN = QStringLiteral("2");
    G_KAISEKI_KIKAN = QStringLiteral("1");
    G_UNIT_FLG = unit;
    // Unit flag 1 means mg/dL here, and other values take the mmol/L branch.
    const bool mgdl = unit == QLatin1String("1");
    // The mmol/L limits are whole tenths without a decimal point, the mg/dL ones divided by 18:
    // 180 becomes 10.0 and is written 100, 200 becomes 11.1 and is written 111, 70 becomes 3.9 and
    // is written 39, 80 becomes 4.4 and is written 44. Both sets thus describe the same limits,
    // and a change to one needs the other changed too.
    G_NORMAL_MAX1 = mgdl ? QStringLiteral("180") : QStringLiteral("100");
    G_NORMAL_MAX2 = mgdl ? QStringLiteral("200") : QStringLiteral("111");
    G_NORMAL_MIN1 = mgdl ? QStringLiteral("70") : QStringLiteral("39");
    G_NORMAL_MIN2 = mgdl ? QStringLiteral("80") : QStringLiteral("44");
    G_START_LOCK = QStringLiteral("0");
    G_PRINT_PREVIEW = QStringLiteral("1");
    G_MAIL_SEND = QStringLiteral("1");
    G_RECEIVE_MODE = QStringLiteral("0");
    G_AUTO_SAVE = QStringLiteral("1");
    G_AUTO_DISP = QStringLiteral("1");
    G_JIKAN_GRAPH_LINE = QStringLiteral("0");
    G_HL7_OUTPUT_FLG = QStringLiteral("1");
    G_PRINT_COUNT = QStringLiteral("2");
    // Twelve one-character switches, told apart by position: here the first and the fourth are on.
    // The mail string below has the same length, with the first, second, fourth and eighth on.
    G_RETURN_PRINT_2 = QStringLiteral("100100000000");
    G_MAIL_ATTACH_2 = QStringLiteral("110100010000");
    G_HL7_SAVE_PATH = F_AppPath() + QStringLiteral("/Kelvane/SaveData/");
}

// The unit has to be chosen before the window opens, as it decides which set of limits the globals
// hold.
QWidget *editor(const QString &unit)
{
    sampleClinic(unit);
    return F_EditMasterInf_Open(0);
}
} // namespace

KELVANE_GALLERY_SHOT(editMasterMgdl, {"Frm_EditMasterInf", [] { return editor(QStringLiteral("1")); },
                                      [] { FormUnload<Frm_EditMasterInf>(); }});
KELVANE_GALLERY_SHOT(editMasterMmol, {"Frm_EditMasterInf_mmol", [] { return editor(QStringLiteral("0")); },
                                      [] { FormUnload<Frm_EditMasterInf>(); }});
KELVANE_GALLERY_SHOT(editMasterChanged, {"Frm_EditMasterInf_changed",
                                         [] {
                                             QWidget *w = editor(QStringLiteral("1"));
                                             // Fetches the form that the editor call has just
                                             // opened, to reach its fields.
                                             auto &f = FormOf<Frm_EditMasterInf>();
                                             // The text now differs from the stored clinic name,
                                             // which stays as it is because nothing is saved.
                                             f.Txt_ClinicName->setText(G_CLINIC_NAME + QStringLiteral(" 分院"));
                                             f.Opt_MailSend[0]->setChecked(true);
                                             f.Timer1_Timer(); // the Save button's red phase
                                             return w;
                                         },
                                         [] { FormUnload<Frm_EditMasterInf>(); }});
KELVANE_GALLERY_SHOT(unitSetting, {"Frm_UnitSetting",
                                   [] {
                                       auto &w = FormOf<Frm_UnitSetting>();
                                       w.show();
                                       return static_cast<QWidget *>(&w);
                                   },
                                   [] { FormUnload<Frm_UnitSetting>(); }});
KELVANE_GALLERY_SHOT(dbReplica, {"Frm_DBReplica",
                                 [] {
                                     auto &w = FormOf<Frm_DBReplica>();
                                     // Only the target name is filled in and no button is clicked,
                                     // so the shot makes no copy.
                                     w.Txt_DbNameTo->setText(F_AppPath() + QStringLiteral("/Backup/Pradix_copy.mdb"));
                                     w.show();
                                     return static_cast<QWidget *>(&w);
                                 },
                                 [] { FormUnload<Frm_DBReplica>(); }});
KELVANE_GALLERY_SHOT(dbChange, {"Frm_DBChange",
                                [] {
                                    auto &w = FormOf<Frm_DBChange>();
                                    // A fixed text rather than a path under the program folder, so
                                    // the picture shows a database on a shared drive.
                                    w.Txt_DbNameTo->setText(QStringLiteral("/mnt/clinic-share/Database/Pradix.mdb"));
                                    w.show();
                                    return static_cast<QWidget *>(&w);
                                },
                                [] { FormUnload<Frm_DBChange>(); }});
