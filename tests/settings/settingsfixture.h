/*
 * Gives settings tests a complete environment through one object: setUp builds the folder, opens
 * the database and loads the settings for a language, tearDown undoes it in the needed order, and
 * the static helpers look at the database and the shown boxes without the code under test.
 */
#pragma once
// A program folder with the shipped database (its sample patients included) open as the shared
// connection, the settings loaded from it, and scripted boxes and dialogs.
#include "common/testkit.h"
#include "frame/db.h"
#include "frame/globals.h"
#include "frame/language.h"
#include "frame/locale_format.h"
#include "platform/filedialog.h"
#include "platform/msgbox.h"
#include "settings/master.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <memory>

struct SettingsHome {
    std::unique_ptr<testkit::TempHome> home;

    void setUp(const QString &language = QStringLiteral("Japanese"))
    {
        home = std::make_unique<testkit::TempHome>(true);
        G_DbPath = home->file("Database/Pradix.mdb");
        QVERIFY(F_SharedDb_Open());
        MsgBoxScript::begin();
        FileDialogScript::begin();
        G_Language = language;
        G_FONT_NAME_1 = "DejaVu Sans";
        G_FONT_SIZE_1 = 9;
        S_LocaleFormat_Apply("yyyy/MM/dd", "/", ".");
        // The language is set before the load, which picks default unit and limits by it, and the
        // globals are cleared because a load can leave earlier values standing where the table has
        // none.
        S_MasterGlobals_Clear();
        S_Master_Load();
    }
    void tearDown()
    {
        // The connection goes before the folder that holds its database file.
        S_SharedDb_Close();
        FileDialogScript::end();
        MsgBoxScript::end();
        G_Language = "Japanese";
        home.reset();
    }

    // The first row of a query as texts.
    static QStringList row(const QString &sql)
    {
        // The list stays empty when the query fails or finds no row; a Null column becomes an
        // empty text.
        QSqlQuery q(G_Db);
        QStringList out;
        if (q.exec(sql) && q.next())
            for (int i = 0; i < q.record().count(); ++i)
                out << q.value(i).toString();
        return out;
    }
    static bool exec(const QString &sql) { return QSqlQuery(G_Db).exec(sql); }
    static QStringList patients()
    {
        QSqlQuery q(G_Db);
        QStringList ids;
        q.exec("SELECT PATIENT_ID FROM INF_PATIENT ORDER BY PATIENT_ID");
        while (q.next())
            ids << q.value(0).toString();
        return ids;
    }
    static QStringList boxTexts()
    {
        QStringList t;
        for (const ShownBox &b : MsgBoxScript::shown())
            t << b.text;
        return t;
    }
};
