// The comment mail, and the connection windows: the dial-up window idle and dialling, the connection check at work and
// its hang-up notice. The dial-up entries come from a stand-in service with two entries.
#include "gallery.h"

#include "exchange/commentmail.h"
#include "exchange/dialupwindow.h"
#include "exchange/networkcheck.h"
#include "platform/dialupservice.h"
#include "platform/forms.h"
#include "records/patient.h"
#include "settings/master.h"
#include "uitexts/uitexts_gen.h"

namespace {

// Stages gallery pictures of the dial-up window, the connection check and the comment mail, with
// states set by hand instead of reached by a running connection. The dial-up shots install this
// service, which answers with fixed entries, user and password, ignores requests to dial or hang
// up, and reports an idle line throughout. dialUpOpen puts it in place before it asks for the
// window, and dialUpClose unloads the window before taking it out again. The other shots fill a
// window's fields directly, show it and hand it back, with a closing function that unloads it.
class SampleDialUp : public T_DialUpService {
public:
    QStringList F_Entries() override { return {QStringLiteral("Clinic PPPoE"), QStringLiteral("Mobile")}; }
    QString F_EntryUser(const QString &) override { return QStringLiteral("clinic01"); }
    QString F_EntryPassword(const QString &) override { return QStringLiteral("password"); }
    // Reports success but keeps nothing, so the user name read back stays clinic01 whatever was
    // passed in.
    bool F_EntryUser_Store(const QString &, const QString &) override { return true; }
    void S_EntryEdit(const QString &) override {}
    void S_EntryAdd() override {}
    void S_Dial_Start(const QString &, const QString &, const QString &) override {}
    bool F_Busy() override { return false; }
    // Stays at disconnected even in the dialling shot, whose look therefore has to be painted on
    // by dialUpOpen.
    int F_State() override { return DIALUP_DISCONNECTED; }
    void S_Abort() override {}
    void S_HangUp() override {}
};

QWidget *dialUpOpen(bool dialling)
{
    // Installed before the window is asked for, so that entries it reads while opening come from
    // the sample and not from the machine.
    S_DialUpService_Set(std::make_unique<SampleDialUp>());
    Frm_DialUp &w = FormOf<Frm_DialUp>();
    if (dialling) {
        // As a dial shows itself while the service reports authentication.
        for (QWidget *c : std::initializer_list<QWidget *>{w.Ras1, w.Cmd_Connect, w.Cmd_EntryEdit, w.Cmd_EntryAdd,
                                                           w.Txt_User, w.Txt_Pass})
            c->setEnabled(false);
        w.Cmd_Close->setText(L_F_DIAL_UP_CMD_CLOSE_1_2);
        // The caption starts with whichever entry is current in the list, so it can only be built
        // once the window holds the sample entries.
        w.setWindowTitle(w.Ras1->currentText() + L_F_DIAL_UP_FRM_CAPTION_2);
        w.Lbl_Status->setText(F_DialUpStatus_Text(DIALUP_AUTHENTICATE));
    }
    w.show();
    return &w;
}

void dialUpClose()
{
    // The window goes first, while the service it was opened with is still installed.
    FormUnload<Frm_DialUp>();
    S_DialUpService_Set(nullptr);
}

} // namespace

KELVANE_GALLERY_SHOT(dialUp, {"Frm_DialUp", [] { return dialUpOpen(false); }, dialUpClose});
KELVANE_GALLERY_SHOT(dialUpDialling, {"Frm_DialUp_dialling", [] { return dialUpOpen(true); }, dialUpClose});

KELVANE_GALLERY_SHOT(networkCheck, {"Frm_NetworkCheck",
                                    [] {
                                        Frm_NetworkCheck &w = FormOf<Frm_NetworkCheck>();
                                        w.Lbl_Status->setText(F_NetworkCheckStatus_Text(7));
                                        w.show();
                                        return static_cast<QWidget *>(&w);
                                    },
                                    [] { FormUnload<Frm_NetworkCheck>(); }});

KELVANE_GALLERY_SHOT(networkCheckHangUp,
                     {"Frm_NetworkCheck_hangup",
                      [] {
                          Frm_NetworkCheck &w = FormOf<Frm_NetworkCheck>();
                          // A fixed Japanese text, so this picture shows the same notice whichever
                          // language is loaded.
                          w.Lbl_Message1->setText(QStringLiteral("ダイアルアップ切断処理中です。　しばらくお待ち下さい。"));
                          w.show();
                          return static_cast<QWidget *>(&w);
                      },
                      [] { FormUnload<Frm_NetworkCheck>(); }});

// The comment mail of a sample patient with four attachment kinds ticked and a comment typed.
KELVANE_GALLERY_SHOT(commentMail,
                     {"Frm_CommentMail",
                      [] {
                          S_CurrentPatient_Load(QStringLiteral("999999999999909"));
                          G_MAIL_ADDR = QStringLiteral("patient@example.org");
                          G_MAIL_ATTACH_2 = QStringLiteral("111100000001");
                          Frm_CommentMail &w = FormOf<Frm_CommentMail>();
                          w.P_Date = QStringLiteral("20240110");
                          w.Txt_Comment->setPlainText(QStringLiteral("朝食前の値が高めです。夕食後の散歩を続けて下さい。"));
                          // Called by hand after the patient, the address, the date and the
                          // comment are set, so the loading steps run with them in place.
                          w.Form_Load();
                          w.show();
                          return static_cast<QWidget *>(&w);
                      },
                      [] {
                          // Unloaded without its closing steps: the gallery writes no comment.
                          FormUnload<Frm_CommentMail>();
                          // Emptied so that the example address does not carry over into a later
                          // shot.
                          G_MAIL_ADDR.clear();
                      }});
