// The first-start unit choice.
#include "settingsfixture.h"
#include "platform/apppath.h"
#include "platform/forms.h"
#include "platform/progend.h"
#include "settings/unitsetting.h"
#include "uitexts/uitexts_gen.h"

#include <QSqlRecord>
#include <QTimer>
#include <QtTest>

namespace {
// Clicks the window's Save once its modal loop runs (or at once when it is already open).
void clickSaveSoon(int option)
{
    QTimer::singleShot(0, [option] {
        Frm_UnitSetting &w = FormOf<Frm_UnitSetting>();
        w.Opt_Unit[option]->setChecked(true);
        w.Cmd_Save->click();
    });
}
} // namespace

class UnitSettingTests : public QObject {
    Q_OBJECT
    SettingsHome fx;

private slots:
    void init() { fx.setUp("English"); }
    void cleanup()
    {
        FormUnload<Frm_UnitSetting>();
        fx.tearDown();
    }

    // The chosen unit with its limits is stored, the other unit's samples go, and only then is
    // the marker written. What another PC saved meanwhile in the other settings stays.
    void save_data()
    {
        QTest::addColumn<int>("option");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QStringList>("remaining");
        QTest::newRow("mg/dL") << 1 << "1|301|301|70|70" << QStringList{"999999999999909", "999999999999999"};
        QTest::newRow("mmol/L") << 0 << "0|168|168|38|38" << QStringList{"999999999999908", "999999999999998"};
    }
    void save()
    {
        QFETCH(int, option);
        QFETCH(QString, stored);
        QFETCH(QStringList, remaining);
        QVERIFY(!QFile::exists(F_UnitMarker_Path()));
        QVERIFY(fx.exec("UPDATE INF_MASTER SET PRINT_PREVIEW = '1', MAIL_ADDR = 'other@example.org'"));
        clickSaveSoon(option);
        S_UnitSetting_Show();
        QVERIFY(!FormLoaded<Frm_UnitSetting>());
        QCOMPARE(fx.row("SELECT PRINT_PREVIEW, MAIL_ADDR FROM INF_MASTER"), (QStringList{"1", "other@example.org"}));
        const QString unit = option == 1 ? "mg/dL" : "mmol/L";
        QCOMPARE(fx.boxTexts(), QStringList{"単位を " + unit + " に設定します。 よろしいですか？"});
        QCOMPARE(MsgBoxScript::shown()[0].style, int(vbYesNo | vbQuestion));
        QCOMPARE(fx.row("SELECT UNIT_FLG, NORMAL_MAX1, NORMAL_MAX2, NORMAL_MIN1, NORMAL_MIN2 FROM INF_MASTER").join('|'),
                 stored);
        QCOMPARE(fx.patients(), remaining);
        QCOMPARE(fx.home->read("Resource/Version110"), QByteArray("Version110\r\n"));
    }

    // No to the question keeps the window open and stores nothing; Yes then saves.
    void answerNo()
    {
        Frm_UnitSetting &w = FormOf<Frm_UnitSetting>();
        w.show();
        QVERIFY(w.Opt_Unit[0]->isChecked());
        MsgBoxScript::answer(vbNo);
        w.Cmd_Save->click();
        QVERIFY(w.isVisible());
        QCOMPARE(fx.row("SELECT UNIT_FLG FROM INF_MASTER"), QStringList{""});
        QCOMPARE(fx.patients().size(), 4);
        QVERIFY(!QFile::exists(F_UnitMarker_Path()));
        MsgBoxScript::answer(vbYes);
        w.Cmd_Save->click();
        QVERIFY(!w.isVisible());
        QCOMPARE(fx.row("SELECT UNIT_FLG FROM INF_MASTER"), QStringList{"0"});
    }

    // Closing asks to end the program: No keeps the window, Yes ends without a marker, so that
    // the next start asks again.
    void closeEnds()
    {
        QTimer::singleShot(0, [] {
            Frm_UnitSetting &w = FormOf<Frm_UnitSetting>();
            MsgBoxScript::answer(vbNo);
            w.close();
            QVERIFY(w.isVisible());
            MsgBoxScript::answer(vbYes);
            w.close();
        });
        bool ended = false;
        try {
            S_UnitSetting_Show();
        } catch (const ProgramEnd &) {
            ended = true;
        }
        QVERIFY(ended);
        QCOMPARE(fx.boxTexts(), (QStringList{L_F_MENU_MAIN_D_MESSAGE_02, L_F_MENU_MAIN_D_MESSAGE_02}));
        QVERIFY(!QFile::exists(F_UnitMarker_Path()));
        QCOMPARE(fx.row("SELECT UNIT_FLG FROM INF_MASTER"), QStringList{""});
    }

    // A save that fails shows the error and closes; no patient is deleted and no marker written,
    // so the question comes again.
    void saveFailure()
    {
        QVERIFY(fx.exec("DROP TABLE INF_MASTER"));
        clickSaveSoon(1);
        S_UnitSetting_Show();
        QCOMPARE(MsgBoxScript::shown().last().icon(), int(vbCritical));
        QCOMPARE(fx.patients().size(), 4);
        QVERIFY(!QFile::exists(F_UnitMarker_Path()));
    }

    // A first start that works in mg/dL without asking: the mmol/L samples go, the unit is
    // stored, the clinic's limits stay and the marker is written; a failed store changes nothing.
    void fixedUnit_data()
    {
        QTest::addColumn<bool>("storeFails");
        QTest::newRow("stored") << false;
        QTest::newRow("store fails") << true;
    }
    void fixedUnit()
    {
        QFETCH(bool, storeFails);
        QVERIFY(fx.exec("UPDATE INF_MASTER SET NORMAL_MAX1 = '250', NORMAL_MIN1 = '80'"));
        if (storeFails)
            QVERIFY(fx.exec("CREATE TRIGGER no_unit BEFORE UPDATE ON INF_MASTER BEGIN SELECT RAISE(ABORT, 'locked'); END"));
        QCOMPARE(F_UnitFixed_Apply(), !storeFails);
        QCOMPARE(fx.row("SELECT NORMAL_MAX1, NORMAL_MIN1 FROM INF_MASTER"), (QStringList{"250", "80"}));
        if (storeFails) {
            QCOMPARE(MsgBoxScript::shown().last().icon(), int(vbCritical));
            QCOMPARE(fx.patients().size(), 4);
            QVERIFY(!QFile::exists(F_UnitMarker_Path()));
            return;
        }
        QVERIFY(MsgBoxScript::shown().isEmpty());
        QCOMPARE(fx.row("SELECT UNIT_FLG FROM INF_MASTER"), QStringList{"1"});
        QCOMPARE(fx.patients(), (QStringList{"999999999999909", "999999999999999"}));
        QCOMPARE(fx.home->read("Resource/Version110"), QByteArray("Version110\r\n"));
    }

    // Enter on a unit only moves to Save.
    void enterOnOption()
    {
        Frm_UnitSetting &w = FormOf<Frm_UnitSetting>();
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.activateWindow();
        w.Opt_Unit[1]->setFocus();
        QTest::keyClick(w.Opt_Unit[1], Qt::Key_Return);
        QVERIFY(w.Cmd_Save->hasFocus());
        QVERIFY(MsgBoxScript::shown().isEmpty());
    }

    void polishLabel()
    {
        G_Language = "Polish";
        Frm_UnitSetting &w = FormOf<Frm_UnitSetting>();
        QCOMPARE(w.windowTitle(), L_F_EDIT_MASTER_INF_LBL_UNIT_1);
        QVERIFY(w.Lbl_Unit->isHidden());
        QVERIFY(!w.Txt_Unit->isHidden());
        QCOMPARE(w.Txt_Unit->text(), L_F_METER_SETUP_LBL_UNIT_1);
        QCOMPARE(w.Txt_Unit->y(), w.Lbl_Unit->y());
        QCOMPARE(w.Txt_Unit->font().family(), QString("DejaVu Sans"));
    }
};
KELVANE_TEST(UnitSettingTests);
#include "unitsetting_tests.moc"
