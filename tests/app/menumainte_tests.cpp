// The maintenance menu: layout per language, the guards of its buttons, hiding while a window
// it opened is open, and the compaction it runs itself.
#include "menufixture.h"
#include "common/otherpc.h"
#include "frame/compact.h"
#include "platform/progend.h"
#include "platform/screen.h"
#include "uitexts/uitexts_gen.h"

#include <QDir>
#include <optional>
#include <QtTest>

// Drives the maintenance menu by real mouse clicks and checks where its controls sit, which clicks
// its guards stop, and how it hides and returns around the windows it opens. QtTest pairs a slot
// with its _data slot and runs it once per row, with init and cleanup around each run. Tests set
// language, globals and hooks first, then go through openMenu, then read the outcome from the
// scripted message boxes, the forms' visibility and the database. The compaction tests work on the
// live connection G_Db, so they also check that it is still usable afterwards.
class MenuMainteTest : public QObject {
    Q_OBJECT
    MenuFixture fx;

    // Shows the main menu before the maintenance menu, so that a test can tell that opening the
    // second hides the first. The returned reference ends with the form: after a close() the form
    // is unloaded once events run.
    Frm_MenuMainte &openMenu()
    {
        Frm_MenuMain &m = FormOf<Frm_MenuMain>();
        m.S_FormText_Apply();
        m.show();
        Frm_MenuMainte &w = FormOf<Frm_MenuMainte>();
        w.show();
        return w;
    }

private slots:
    void init() { fx.setUp(); }
    void cleanup() { fx.tearDown(); }

    // Tops are in twips, and rows are 870 apart. Japanese has the import row, which pushes the
    // lower rows down by one: the database row is at 4305 + 870 = 5175 there, and at 4305 in
    // English and Polish.
    void layout_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("dbTop");
        QTest::addColumn<int>("meterTop");
        QTest::addColumn<int>("printerTop");
        QTest::addColumn<bool>("importRow");
        QTest::newRow("Japanese") << "Japanese" << 5175 << 6045 << 6915 << true;
        QTest::newRow("English") << "English" << 4305 << 5175 << 6045 << false;
        QTest::newRow("Polish") << "Polish" << 4305 << 5175 << 6045 << false;
    }
    void layout()
    {
        QFETCH(QString, language);
        QFETCH(int, dbTop);
        QFETCH(int, meterTop);
        QFETCH(int, printerTop);
        QFETCH(bool, importRow);
        MenuFixture::language(language);
        // Set after the language, so all three rows run with the same value and the title
        // difference checked below comes from the language alone.
        G_UNIT_FLG = "0";
        Frm_MenuMainte &w = openMenu();
        // The first row stays put in every language. 3435 + 870 = 4305 is the next row, which the
        // database buttons take when there is no import row.
        QCOMPARE(w.Cmd_EditPatient->y(), F_Twips(3435));
        for (QWidget *b : {w.Cmd_DBChange, w.Cmd_DBReplica, w.Cmd_DBCompact})
            QCOMPARE(b->y(), F_Twips(dbTop));
        for (QWidget *b : {w.Cmd_MeterSetUp, w.Cmd_MeterClear, w.Cmd_PortSet})
            QCOMPARE(b->y(), F_Twips(meterTop));
        QCOMPARE(w.Cmd_PrinterSelect->y(), F_Twips(printerTop));
        // Captions and bars go with their buttons' rows.
        QCOMPARE(w.Lbl_MenuList[4]->y(), F_Twips(printerTop + 30));
        QCOMPARE(w.Lbl_MenuList[2]->y(), F_Twips(dbTop + 30));
        QCOMPARE(w.Lbl_Bar1[0]->y(), F_Twips(3390));
        // A bar lies 45 twips above its buttons and a caption 30 below their top: with dbTop 5175
        // the bar is at 5130 and the caption at 5205. The fixed first bar fits too, 3435 - 45 =
        // 3390.
        QCOMPARE(w.Lbl_Bar1[2]->y(), F_Twips(dbTop - 45));
        QCOMPARE(w.Lbl_Bar1[3]->y(), F_Twips(meterTop - 45));
        QCOMPARE(w.Lbl_Bar1[4]->y(), F_Twips(printerTop - 45));
        QCOMPARE(w.Lbl_Bar1[4]->width(), F_Twips(4530));
        // The casts give the list one element type; labels and a button together would leave it
        // undeducible.
        for (QWidget *x : {static_cast<QWidget *>(w.Lbl_MenuList[1]), static_cast<QWidget *>(w.Lbl_Bar1[1]),
                           static_cast<QWidget *>(w.Cmd_OldDataConv)})
            QCOMPARE(x->isVisible(), importRow);
        // The web-service receptions have no window: never a blank button; the previous
        // database's import is usable only once its window is in the table (none here).
        QVERIFY(!w.Cmd_DataReceive_Orvio->isVisible());
        QVERIFY(!w.Cmd_DataReceive_All->isVisible());
        QVERIFY(!w.Cmd_OldDataConv->isEnabled());
        QVERIFY(!w.Label1->isVisible());
        QCOMPARE(w.Lbl_Title_01->text().endsWith("  (mmol/L)"), !importRow);
        QCOMPARE(w.Lbl_Title_03->text(), QString(" ") + L_F_MENU_MAINTE_D_Lbl_Title_03);
        QCOMPARE(w.Lbl_Title_02->text(), QString(" ") + L_F_MENU_MAIN_D_Lbl_Title_02);
        // In Polish the captions move into text boxes: the button keeps its place but has an empty
        // text, and the box over it carries the words.
        const bool polish = language == "Polish";
        QCOMPARE(w.Txt_PortSet->isVisible(), polish);
        QCOMPARE(w.Txt_Title_03->isVisible(), polish);
        QCOMPARE(w.Lbl_Title_03->isVisible(), !polish);
        QCOMPARE(w.Cmd_PortSet->text(), polish ? QString() : L_F_MENU_MAINTE_D_CMD_PORT_SET_1);
        if (polish) {
            QCOMPARE(w.Txt_PortSet->text(), L_F_MENU_MAINTE_D_CMD_PORT_SET_1);
            QVERIFY(w.Cmd_PortSet->geometry().intersects(w.Txt_PortSet->geometry()));
            QCOMPARE(w.Txt_Title_03->text(), QString(" ") + L_F_MENU_MAINTE_D_Lbl_Title_03);
        }
        if (language == "Japanese") {
            QCOMPARE(w.Cmd_OldDataConv->text(), QString("旧データベース取り込み"));
            QCOMPARE(w.Lbl_MenuList[0]->font().pointSize(), 10);
        } else {
            QCOMPARE(w.Cmd_Close->font().family(), QString("DejaVu Sans"));
            QCOMPARE(w.Lbl_MenuList[0]->font().pointSize(), 9);
            QVERIFY(w.Lbl_MenuList[0]->font().bold());
        }
        // openMenu showed the main menu, so this proves that opening the maintenance menu hid it.
        QVERIFY(!FormOf<Frm_MenuMain>().isVisible());
    }

    // An empty box means that no message may appear. Rows that open with no clinic, port 0 and no
    // printer show that the button has no such guard; the refused rows leave just the guarded
    // value missing, except that the printer row also has port 0, which the row after it shows to
    // be harmless.
    void guards_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("clinic");
        QTest::addColumn<int>("port");
        QTest::addColumn<bool>("printer");
        QTest::addColumn<QString>("box");
        QTest::addColumn<bool>("opens");
        const QString noClinic = L_C_MDL_MESSAGE_MESSAGE_14, noPort = L_F_MENU_MAINTE_D_MESSAGE_01,
                      noPrinter = L_C_MDL_MESSAGE_MESSAGE_12;
        QTest::newRow("patient editor, no clinic") << "EditPatient" << "" << 1 << true << noClinic << false;
        QTest::newRow("patient editor") << "EditPatient" << "C" << 1 << true << "" << true;
        QTest::newRow("patient import, no clinic") << "ImportPatient" << "" << 1 << true << noClinic << false;
        QTest::newRow("patient import") << "ImportPatient" << "C" << 1 << true << "" << true;
        QTest::newRow("settings editor, no clinic") << "EditMaster" << "" << 0 << false << "" << true;
        QTest::newRow("meter set-up, no port") << "MeterSetUp" << "C" << 0 << true << noPort << false;
        QTest::newRow("meter set-up") << "MeterSetUp" << "C" << 2 << true << "" << true;
        QTest::newRow("meter clear, no port") << "MeterClear" << "C" << 0 << true << noPort << false;
        QTest::newRow("meter clear") << "MeterClear" << "C" << 2 << true << "" << true;
        QTest::newRow("printer, none installed") << "PrinterSelect" << "C" << 0 << false << noPrinter << false;
        QTest::newRow("printer") << "PrinterSelect" << "C" << 0 << true << "" << true;
        QTest::newRow("relocation") << "DBChange" << "" << 0 << false << "" << true;
        QTest::newRow("copy") << "DBReplica" << "" << 0 << false << "" << true;
        QTest::newRow("previous database") << "OldDataConv" << "" << 0 << false << "" << true;
    }
    // Each button's guard, and the menu hidden while the window it opened is open.
    void guards()
    {
        QFETCH(QString, button);
        QFETCH(QString, clinic);
        QFETCH(int, port);
        QFETCH(bool, printer);
        QFETCH(QString, box);
        QFETCH(bool, opens);
        G_CLINIC_NAME = clinic;
        G_CommPort = port;
        // Static, so that the hook lambdas can use them without a capture and they still exist if
        // a hook runs after this function returns. They are initialised once, hence the separate
        // assignments for each row.
        static bool installed;
        installed = printer;
        static QPointer<QWidget> child;
        static int dataDisp;
        // -1 means that the hook was not called. The menu must pass 0 to both editors, so a
        // refused click leaves -1.
        dataDisp = -1;
        auto open = [] {
            child = new QWidget;
            child->show();
            return child.data();
        };
        // The hooks are in place before the menu opens. Without oldDataConv its button is
        // disabled, as layout checks, and a click on it would do nothing.
        MenuWindowHooks &h = G_MenuWindowHooks();
        h.printerInstalled = [] { return installed; };
        h.editPatient = [open](int d, bool *) { dataDisp = d; return open(); };
        h.editMaster = [open](int d, bool *) { dataDisp = d; return open(); };
        h.csvPatient = h.meterSetup = h.meterClear = h.printerSelect = h.dbChange = h.dbReplica = h.oldDataConv = open;

        Frm_MenuMainte &w = openMenu();
        const QMap<QString, QPushButton *> buttons{
            {"EditPatient", w.Cmd_EditPatient}, {"ImportPatient", w.Cmd_ImportPatient}, {"EditMaster", w.Cmd_EditMaster},
            {"MeterSetUp", w.Cmd_MeterSetUp},   {"MeterClear", w.Cmd_MeterClear},       {"PrinterSelect", w.Cmd_PrinterSelect},
            {"DBChange", w.Cmd_DBChange},       {"DBReplica", w.Cmd_DBReplica},         {"OldDataConv", w.Cmd_OldDataConv}};
        QPushButton *b = buttons.value(button);
        // value() gives null for a name that is not in the map, so a misspelt row stops here
        // instead of clicking a null widget.
        QVERIFY(b);
        QTest::mouseClick(b, Qt::LeftButton);

        QCOMPARE(MsgBoxScript::shown().size(), box.isEmpty() ? 0 : 1);
        if (!box.isEmpty())
            QCOMPARE(MsgBoxScript::shown()[0].text, box);
        QCOMPARE(!child.isNull(), opens);
        if (button == "EditPatient" || button == "EditMaster")
            QCOMPARE(dataDisp, opens ? 0 : -1);
        // Visibility is the exact opposite of opening: a refused click must leave the menu on
        // screen, an accepted one must hide it.
        QCOMPARE(w.isVisible(), !opens);
        if (opens) {
            // The window is destroyed without a close() call, and the menu must be back at once,
            // before any event loop turn. The QPointer turns null by itself, which leaves it empty
            // for the next row.
            delete child.data();
            QVERIFY(w.isVisible());
        }
        QVERIFY(FormLoaded<Frm_MenuMainte>());
    }

    void portSetup_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("button") << "Japanese";
        QTest::newRow("Polish text box") << "Polish";
    }
    void portSetup()
    {
        QFETCH(QString, language);
        MenuFixture::language(language);
        Frm_MenuMainte &w = openMenu();
        // mouseClick sends the event straight to the widget it is given, whatever lies on top, so
        // the Polish row has to name the text box that covers the button.
        if (language == "Polish")
            QTest::mouseClick(w.Txt_PortSet, Qt::LeftButton);
        else
            QTest::mouseClick(w.Cmd_PortSet, Qt::LeftButton);
        QVERIFY(FormLoaded<CommSetup>());
        QVERIFY(!w.isVisible());
        // The click returned with the set-up window still open, so the test closes it itself and
        // expects the menu back immediately.
        FormOf<CommSetup>().close();
        QVERIFY(w.isVisible());
    }

    void closeShowsMainMenu()
    {
        Frm_MenuMainte &w = openMenu();
        QVERIFY(!FormOf<Frm_MenuMain>().isVisible());
        w.close();
        QVERIFY(FormOf<Frm_MenuMain>().isVisible());
        // The main menu is back directly after close(), but the form may be unloaded later;
        // QTRY_VERIFY runs the event loop while it waits. w must not be used from here on.
        QTRY_VERIFY(!FormLoaded<Frm_MenuMainte>());
    }

    void compactionAnsweredNo()
    {
        Frm_MenuMainte &w = openMenu();
        // A second handle to the same connection, kept to compare names: answering No must leave
        // the connection as it was, not reopen it under another name.
        const QSqlDatabase before = G_Db;
        // The answer is set before the click because the box comes up and is answered inside it.
        MsgBoxScript::answer(vbNo);
        QTest::mouseClick(w.Cmd_DBCompact, Qt::LeftButton);
        QCOMPARE(MsgBoxScript::shown().size(), 1);
        QCOMPARE(MsgBoxScript::shown()[0].text, L_F_MENU_MAINTE_D_MESSAGE_11);
        QCOMPARE(MsgBoxScript::shown()[0].style, int(vbYesNo | vbQuestion));
        QVERIFY(G_Db.isOpen());
        QCOMPARE(G_Db.connectionName(), before.connectionName());
        QCOMPARE(MenuFixture::count("DATA_HINKAI"), 596);
    }

    void compactionFromMenu_data()
    {
        QTest::addColumn<bool>("fail");
        QTest::newRow("compacted") << false;
        QTest::newRow("failed") << true;
    }
    // Either way the rows are all there and every later query works on the reopened connection.
    void compactionFromMenu()
    {
        QFETCH(bool, fail);
        const int meas = MenuFixture::count("DATA_MEAS");
        // Removes all readings of the patient with the lowest id, so the compaction runs on a file
        // that has just lost rows. The count below is taken after this, since it is what must
        // survive.
        QVERIFY(QSqlQuery(G_Db).exec("DELETE FROM DATA_HINKAI WHERE PATIENT_ID IN "
                                     "(SELECT PATIENT_ID FROM INF_PATIENT ORDER BY PATIENT_ID LIMIT 1)"));
        const int hinkai = MenuFixture::count("DATA_HINKAI");
        // Another PC in the middle of a save: the compaction gives up after a short wait and says
        // why, and when to try again.
        std::optional<otherpc::Lock> other;
        // The optional lets the lock outlive this block and leaves the successful row without one.
        if (fail) {
            other.emplace(G_DbPath);
            QVERIFY(other->holding);
        }
        Frm_MenuMainte &w = openMenu();
        MsgBoxScript::answer(vbYes);
        QTest::mouseClick(w.Cmd_DBCompact, Qt::LeftButton);
        // Box 0 is the question, box 1 the result. On failure the result joins two texts, that it
        // failed and that the file is in use.
        QCOMPARE(MsgBoxScript::shown().size(), 2);
        QCOMPARE(MsgBoxScript::shown()[1].text,
                 fail ? L_F_MENU_MAINTE_D_MESSAGE_13 + "\r\n\r\n" + L_C_MDL_MESSAGE_MESSAGE_DB_FILE_IN_USE
                      : L_F_MENU_MAINTE_D_MESSAGE_12);
        QCOMPARE(MsgBoxScript::shown()[1].icon(), fail ? int(vbExclamation) : int(vbInformation));
        // Released before the INSERT below, which the other PC's lock would otherwise hold up.
        if (other)
            QVERIFY(other->release());
        QVERIFY(G_Db.isOpen());
        QCOMPARE(MenuFixture::count("DATA_MEAS"), meas);
        QCOMPARE(MenuFixture::count("DATA_HINKAI"), hinkai);
        // A write as well as reads, to show that the connection is fully usable after either
        // outcome. The count of 1 relies on the table being empty before.
        QVERIFY(QSqlQuery(G_Db).exec("INSERT INTO INF_LOCK_PATIENT (PATIENT_ID, TERM_ID) VALUES ('1', 'PC')"));
        QCOMPARE(MenuFixture::count("INF_LOCK_PATIENT"), 1);
        // The temporary file must be gone after a failure too, not just after a success.
        QVERIFY(!QFileInfo(G_DbTempPath).exists());
    }
};
KELVANE_TEST(MenuMainteTest);
#include "menumainte_tests.moc"
