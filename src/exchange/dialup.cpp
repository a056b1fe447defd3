#include "exchange/dialup.h"

#include "exchange/dialupwindow.h"
#include "exchange/networkcheck.h"
#include "frame/globals.h"
#include "platform/dialupservice.h"
#include "platform/forms.h"

void S_DialUp_Disconnect()
{
    if (G_Language != QLatin1String("Japanese"))
        return;
    if (G_DialUpFlg) {
        // The check window only carries the notice here: a check before hanging up would make the
        // user wait up to its whole time-out (at exit too) for nothing.
        Frm_NetworkCheck &notice = FormOf<Frm_NetworkCheck>();
        notice.Lbl_Message1->setText(QStringLiteral("ダイアルアップ切断処理中です。　しばらくお待ち下さい。"));
        notice.Lbl_Status->clear();
        notice.show();
        notice.repaint();
        T_DialUpService &service = F_DialUpService();
        if (service.F_Busy())
            service.S_Abort();
        else if (service.F_State() == DIALUP_CONNECTED)
            service.S_HangUp();
        G_NetConnectFlg = false;
        G_DialUpFlg = false;
    }
    FormUnload<Frm_DialUp>();
    FormUnload<Frm_NetworkCheck>();
}
