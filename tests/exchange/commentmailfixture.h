#pragma once
// The day table's database with comment mail on, the window table filled and a mail client that
// records what it is handed: what every comment mail test stands on.
#include "daytable/daytable_fixture.h"

#include "app/windows.h"
#include "daytable/smbgdatadisp.h"
#include "exchange/commentmail.h"
#include "frame/windowtable.h"
#include "platform/clock.h"
#include "platform/forms.h"
#include "platform/mailclient.h"
#include "platform/msgbox.h"

struct RecordingMail : T_MailClient {
    QList<T_Mail> handed;
    int failNumber = 0; // not 0: the hand-over fails with this number
    bool F_Mail_Hand(const T_Mail &mail, int &errNumber, QString &errText) override
    {
        handed << mail;
        if (!failNumber)
            return true;
        errNumber = failNumber;
        // What a failing client may say: the whole link, comment included.
        errText = QStringLiteral("3:grep: /usr/share/applications//: Is a directory\n") + F_MailTo_Uri(mail);
        return false;
    }
};

struct CommentMailFixture {
    DayTableDb db;
    MenuWindowHooks hooks;
    RecordingMail *mail = nullptr;

    bool open(const QDateTime &now)
    {
        if (!db.open())
            return false;
        hooks = G_MenuWindowHooks();
        S_WindowTable_Fill();
        G_MenuWindowHooks().selectPatient2Hide = [] {};
        G_MenuWindowHooks().selectPatient2Return = [] {};
        Clock_Set(now);
        G_MAIL_SEND = QStringLiteral("1");
        G_OperationLock = false;
        G_CLINIC_NAME = QStringLiteral("Kelvane Clinic");
        auto client = std::make_unique<RecordingMail>();
        mail = client.get();
        S_MailClient_Set(std::move(client));
        MsgBoxScript::clear();
        return true;
    }
    void close()
    {
        FormUnload<Frm_CommentMail>();
        if (FormLoaded<Frm_SmbgDataDisp>()) {
            auto &w = FormOf<Frm_SmbgDataDisp>();
            w.G_ReDrawFlg = 0;
            w.F_Unload();
        }
        S_MailClient_Set(nullptr);
        G_MenuWindowHooks() = hooks;
        G_MAIL_SEND = QStringLiteral("0");
        db.close();
    }
};
