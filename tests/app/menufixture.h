#pragma once
// A program folder with the shipped database open as the shared connection, scripted boxes, and
// the built-in Japanese texts restored afterwards.
#include "common/testkit.h"
#include "frame/db.h"
#include "frame/globals.h"
#include "frame/language.h"
#include "frame/locale_format.h"
#include "app/menumain.h"
#include "app/menumainte.h"
#include "app/password.h"
#include "frame/progress.h"
#include "meterlink/commform.h"
#include "meterlink/commsetup.h"
#include "platform/forms.h"
#include "platform/msgbox.h"
#include "settings/master.h"

#include <QSqlQuery>
#include <memory>

struct MenuFixture {
    std::unique_ptr<testkit::TempHome> home;

    void setUp()
    {
        home = std::make_unique<testkit::TempHome>(true);
        G_DbPath = home->file("Database/Pradix.mdb");
        G_DbTempPath = G_DbPath.left(G_DbPath.size() - 3) + "$$$";
        G_PortFile = home->file("Resource/Qmcomm.mas");
        QVERIFY(F_SharedDb_Open());
        MsgBoxScript::begin();
        G_Language = "Japanese";
        G_CLINIC_NAME = "Clinic";
        G_PASSWORD.clear();
        G_CommPort = 0;
        G_CommPortOpen = 0;
        G_RECEIVE_MODE = "1";
        G_UNIT_FLG = "1";
        G_OperationLock = false;
        G_MenuWindowHooks() = MenuWindowHooks();
    }

    void tearDown()
    {
        FormUnload<Frm_Password>();
        FormUnload<Frm_MenuMainte>();
        FormUnload<CommSetup>();
        FormUnload<CommForm>();
        FormUnload<Frm_ProgressBar>();
        FormUnload<Frm_MenuMain>();
        G_MenuWindowHooks() = MenuWindowHooks();
        Frm_Password::s_timeoutMs = 30000;
        S_SharedDb_Close();
        MsgBoxScript::end();
        // Back to the built-in texts for the next case.
        G_LanguageFile = home->file("Resource/no-language-file.txt");
        S_Language_Load();
        home.reset();
    }

    // Another language as if it had been loaded: name, font and the texts given.
    static void language(const QString &name)
    {
        G_Language = name;
        G_FONT_NAME_1 = "DejaVu Sans";
        G_FONT_SIZE_1 = 9;
    }

    static int count(const QString &table)
    {
        QSqlQuery q(G_Db);
        if (!q.exec("SELECT COUNT(*) FROM " + table) || !q.next())
            return -1;
        return q.value(0).toInt();
    }
};
