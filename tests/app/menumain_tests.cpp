// The main menu: layout and texts per language, the operation lock and the password window,
// and the three menu rows.
#include "menufixture.h"
#include "frame/errlog.h"
#include "frame/progfolder.h"
#include "app/startup.h"
#include "platform/screen.h"
#include "records/patient.h"
#include "uitexts/uitexts_gen.h"

#include <QtTest>

namespace {
// Plays the user at the main menu and checks what the menu shows, which boxes come up and which
// windows open. The cases set the language, the texts and other globals first and then mostly
// fetch the menu through loadedMenu(), which applies the texts for the language in force at that
// moment. Clicks go to the real buttons; the boxes they raise are collected by MsgBoxScript, and
// the patient windows are replaced through G_MenuWindowHooks(). The lock state is shared through
// G_OperationLock, which both the menu and the password window affect.
Frm_MenuMain &loadedMenu()
{
    Frm_MenuMain &m = FormOf<Frm_MenuMain>();
    m.S_FormText_Apply();
    return m;
}

// Gives the widgets short names so that the data rows, which exist before any window does, can
// list them as text. A name missing here yields a null pointer from the constant map in
// lockLayout(), so new names in the rows have to be added here first.
QMap<QString, QWidget *> controls(Frm_MenuMain &m)
{
    return {{"DataDisp", m.Cmd_DataDisp_Local}, {"Receive", m.Cmd_DataReceive_Local}, {"Mainte", m.Cmd_MenuMainte},
            {"Orvio", m.Cmd_DataDisp_Orvio},    {"Lock", m.Cmd_Lock},                {"UnLock", m.Cmd_UnLock},
            {"Exit", m.Cmd_Exit},               {"Panel", m.Frame_DispLock},         {"PicMessage", m.Pic_Message},
            {"TxtList2", m.Txt_MenuList[2]},    {"TxtMainte", m.Txt_MenuMainte},     {"List2", m.Lbl_MenuList[2]},
            {"Notes", m.Lbl_QM5731_Mes1}};
}
} // namespace

// fx builds a new program folder and database for each data row. That is why cases may delete
// patients or even drop a table without putting them back.
class MenuMainTest : public QObject {
    Q_OBJECT
    MenuFixture fx;
private slots:
    void init() { fx.setUp(); }
    void cleanup() { fx.tearDown(); }

    // Polish shows the row text and the maintenance text in text boxes instead of the label, and
    // when locked it has a picture in place of the notes. The maintenance button itself stays
    // visible under its text box.
    void lockLayout_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<bool>("locked");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QStringList>("hidden");
        // These five go with the lock state and not with the language: they are expected as shown
        // in the unlocked rows and as hidden in the locked ones.
        const QStringList unlockedCommon{"DataDisp", "Receive", "Mainte", "Lock", "Exit"};
        // The web service's button has no window to open: hidden in every layout.
        QTest::newRow("Japanese unlocked") << "Japanese" << false << (unlockedCommon + QStringList{"List2"})
                                           << QStringList{"Orvio", "UnLock", "Panel", "PicMessage", "TxtList2", "TxtMainte"};
        QTest::newRow("Japanese locked") << "Japanese" << true << QStringList{"UnLock", "Panel", "Notes"}
                                         << (unlockedCommon + QStringList{"Orvio", "PicMessage", "TxtList2", "TxtMainte"});
        QTest::newRow("English unlocked") << "English" << false << (unlockedCommon + QStringList{"List2"})
                                          << QStringList{"Orvio", "UnLock", "Panel", "PicMessage", "TxtList2", "TxtMainte"};
        QTest::newRow("Polish unlocked") << "Polish" << false << (unlockedCommon + QStringList{"TxtList2", "TxtMainte"})
                                         << QStringList{"Orvio", "UnLock", "Panel", "PicMessage", "List2", "Notes"};
        QTest::newRow("Polish locked") << "Polish" << true << QStringList{"UnLock", "Panel", "PicMessage"}
                                       << (unlockedCommon + QStringList{"Orvio", "TxtList2", "TxtMainte", "Notes"});
    }
    // Locking and unlocking again must give back exactly the language's unlocked layout.
    void lockLayout()
    {
        QFETCH(QString, language);
        QFETCH(bool, locked);
        QFETCH(QStringList, shown);
        QFETCH(QStringList, hidden);
        MenuFixture::language(language);
        Frm_MenuMain &m = loadedMenu();
        // Each row locks and unlocks first, even the unlocked ones, so that the unlocked layout is
        // the one restored after a lock and not merely the one from loading. The locked rows then
        // lock a second time.
        m.S_Menu_Lock();
        m.Menu_UnLock();
        if (locked)
            m.S_Menu_Lock();
        QCOMPARE(G_OperationLock, locked);
        const auto c = controls(m);
        // The menu is not shown on the screen here, so isVisible() would be false for all its
        // controls. isVisibleTo() tells whether a control would appear if the menu were shown.
        for (const QString &n : shown)
            QVERIFY2(c[n]->isVisibleTo(&m), qPrintable(n + " should be visible"));
        for (const QString &n : hidden)
            QVERIFY2(!c[n]->isVisibleTo(&m), qPrintable(n + " should be hidden"));
    }

    void japaneseTexts()
    {
        Frm_MenuMain &m = loadedMenu();
        QCOMPARE(m.windowTitle(), QString("メインメニュー"));
        QCOMPARE(m.Lbl_Title_02->text(), QString(" 糖尿病データ管理システム"));
        // The message and its note share one label: the note follows after a line break and three
        // blanks.
        QCOMPARE(m.Lbl_Message[1]->text(), QString("①ケーブルをメータに接続して下さい。\r\n   ※QM-5731はこの時点で電源が入ります。"));
        QCOMPARE(m.Lbl_Message[2]->text(), QString("②メータに付いているボタンを押して下さい。\r\n   ※QM-5731は必要ありません。"));
        QCOMPARE(m.Frm_DispMesLock_Caption->text(), QString(" データ転送 "));
        QCOMPARE(m.Cmd_Exit->text(), QString(" 終 了"));
        QCOMPARE(m.Cmd_UnLock->text(), QString("操作ロック解除"));
        // Japanese uses 10 points here, while the other languages take the size from
        // G_FONT_SIZE_1, which the fixture sets to 9.
        QCOMPARE(m.Lbl_MenuList[0]->font().pointSize(), 10);
        QVERIFY(!m.Pic_Dummy1->isVisibleTo(&m));
        // The coloured bars lie along the top of their rows.
        const int barTop[3] = {3390, 4260, 5130};
        // The positions are given in twips and go through F_Twips() to be compared in pixels. The
        // rows are 870 twips apart: 3390, 4260 and 5130.
        for (int i = 0; i < 3; ++i)
            QCOMPARE(m.Lbl_Bar1[i]->y(), F_Twips(barTop[i]));
        QCOMPARE(m.Lbl_Bar1[0]->width(), F_Twips(7320));
    }

    // Korean stands for the languages whose headings are not slanted; they are still bold like the
    // rest.
    void otherLanguageTexts_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<bool>("italic");
        QTest::newRow("English") << "English" << true;
        QTest::newRow("Polish") << "Polish" << true;
        QTest::newRow("Korean") << "Korean" << false;
    }
    void otherLanguageTexts()
    {
        QFETCH(QString, language);
        QFETCH(bool, italic);
        MenuFixture::language(language);
        // The texts have to be changed before loadedMenu(), because that call copies them into the
        // controls.
        L_F_MENU_MAIN_D_LBL_MENU_LIST_2 = "Maintenance";
        L_F_MENU_MAIN_D_CMD_MENU_MAINTE_1 = "Maintenance menu";
        L_F_MENU_MAIN_D_Lbl_Message_5 = "";
        Frm_MenuMain &m = loadedMenu();
        m.Menu_UnLock();
        QCOMPARE(m.Lbl_MenuList[2]->text(), QString("Maintenance"));
        QCOMPARE(m.Cmd_MenuMainte->text(), QString("Maintenance menu"));
        // An empty note keeps its line break and indent.
        QCOMPARE(m.Lbl_Message[1]->text(), L_F_MENU_MAIN_D_LBL_MESSAGE_1 + "\r\n   ");
        QCOMPARE(m.Cmd_Exit->font().family(), QString("DejaVu Sans"));
        QCOMPARE(m.Cmd_Exit->font().pointSize(), 9);
        // The title keeps its own size of 16 points and takes only the font family and style from
        // the language, while the row label and the button follow the 9 points.
        QCOMPARE(m.Lbl_Title_02->font().pointSize(), 16);
        QCOMPARE(m.Lbl_MenuList[0]->font().pointSize(), 9);
        QVERIFY(m.Lbl_MenuList[0]->font().bold());
        QCOMPARE(m.Lbl_MenuList[0]->font().italic(), italic);
        QCOMPARE(m.Lbl_Title_02->font().italic(), italic);
        QVERIFY(m.Pic_Dummy1->isVisibleTo(&m));
        // The Polish text boxes have to lie where the label and the button are. geometry() is
        // relative to the parent, so the last check holds only while the text box and the button
        // share the same parent.
        if (language == "Polish") {
            QCOMPARE(m.Txt_MenuList[2]->text(), QString("Maintenance"));
            QCOMPARE(m.Txt_MenuList[2]->pos(), m.Lbl_MenuList[2]->pos());
            QCOMPARE(m.Txt_MenuMainte->text(), QString("Maintenance menu"));
            QVERIFY(m.Cmd_MenuMainte->geometry().contains(m.Txt_MenuMainte->geometry().center()));
        }
    }

    void lockButtonNeedsClinicName()
    {
        Frm_MenuMain &m = loadedMenu();
        m.Menu_UnLock();
        // The name is cleared after the menu is loaded, so the click handler has to look at the
        // current value and not at one kept from loading.
        G_CLINIC_NAME.clear();
        QTest::mouseClick(m.Cmd_Lock, Qt::LeftButton);
        QVERIFY(!G_OperationLock);
        QCOMPARE(MsgBoxScript::shown().size(), 1);
        QCOMPARE(MsgBoxScript::shown()[0].text, L_C_MDL_MESSAGE_MESSAGE_14);

        G_CLINIC_NAME = "Clinic";
        QTest::mouseClick(m.Cmd_Lock, Qt::LeftButton);
        QVERIFY(G_OperationLock);
        QVERIFY(!FormLoaded<Frm_Password>()); // locking asks for nothing
        // Still the one box from the refused attempt, so the successful lock raised none.
        QCOMPARE(MsgBoxScript::shown().size(), 1);
    }

    // Passwords are compared with regard to case: "Secret" does not open "secret". An empty entry
    // unlocks only if nothing is stored, and a password stored in plain form is still accepted.
    void unlockWithPassword_data()
    {
        QTest::addColumn<QString>("stored"); // "hash:x" = the hashed form of x
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("unlocks");
        QTest::newRow("right password") << "hash:secret" << "secret" << true;
        QTest::newRow("wrong password") << "hash:secret" << "Secret" << false;
        QTest::newRow("empty entry, password set") << "hash:secret" << "" << false;
        QTest::newRow("empty stored, empty entry") << "" << "" << true;
        QTest::newRow("older plain password") << "abc" << "abc" << true;
    }
    void unlockWithPassword()
    {
        QFETCH(QString, stored);
        QFETCH(QString, typed);
        QFETCH(bool, unlocks);
        // mid(5) cuts off the five characters of "hash:", so "hash:secret" stores the hash of
        // "secret", while "abc" is stored as it stands.
        G_PASSWORD = stored.startsWith("hash:") ? F_PasswordHash_Get(stored.mid(5)) : stored;
        Frm_MenuMain &m = loadedMenu();
        m.S_Menu_Lock();
        QTest::mouseClick(m.Cmd_UnLock, Qt::LeftButton);
        QVERIFY(FormLoaded<Frm_Password>());
        // The menu is disabled while the password window is open, so nothing in it can be used
        // before an answer is given.
        QVERIFY(!m.isEnabled());
        Frm_Password &pw = FormOf<Frm_Password>();
        QCOMPARE(pw.Txt_Pass->echoMode(), QLineEdit::Password);
        // 30000 ms is the value tearDown() puts back, because another case shortens the shared
        // time-out.
        QCOMPARE(pw.Timer1->interval(), 30000);
        QVERIFY(pw.Timer1->isActive());

        // Starts as true so that the check for a wrong password also fails if no box appeared and
        // the hook did not run.
        bool timerRanDuringBox = true;
        static bool *flag;
        flag = &timerRanDuringBox;
        // The box is answered inside the click, so only a hook can look at the timer while it is
        // up. The lambda captures nothing and reaches the local flag through the static pointer,
        // which is set anew for each row.
        MsgBoxScript::setHook([](const ShownBox &) { *flag = FormOf<Frm_Password>().Timer1->isActive(); });
        QTest::keyClicks(pw.Txt_Pass, typed);
        QTest::mouseClick(pw.Cmd_OK, Qt::LeftButton);
        // Removed at once, because the pointer leads to a local variable that ends with this row.
        MsgBoxScript::setHook(nullptr);

        QCOMPARE(G_OperationLock, !unlocks);
        // Once unlocked, the password window is unloaded, so pw must not be used in this branch.
        if (unlocks) {
            QVERIFY(!FormLoaded<Frm_Password>());
            QVERIFY(m.isEnabled());
            QVERIFY(MsgBoxScript::shown().isEmpty());
            QVERIFY(!m.Frame_DispLock->isVisibleTo(&m));
            QVERIFY(m.Cmd_DataDisp_Local->isVisibleTo(&m));
            // Unlocking shows the hidden buttons again, but this one has to stay hidden.
            QVERIFY(!m.Cmd_DataDisp_Orvio->isVisibleTo(&m));
        } else {
            QVERIFY(FormLoaded<Frm_Password>());
            QVERIFY(!m.isEnabled());
            QCOMPARE(MsgBoxScript::shown().size(), 1);
            QCOMPARE(MsgBoxScript::shown()[0].text, QString("パスワードが違います。"));
            QCOMPARE(MsgBoxScript::shown()[0].icon(), int(vbExclamation));
            // The waiting time must not run while the user reads the box, or the window could time
            // out behind it.
            QVERIFY(!timerRanDuringBox);
            // A fresh full wait after the box, with the entry kept.
            QVERIFY(pw.Timer1->isActive());
            // One of the 30 seconds is left for the steps between the restart of the timer and
            // this check.
            QVERIFY(pw.Timer1->remainingTime() > 29000);
            QCOMPARE(pw.Txt_Pass->text(), typed);
        }
    }

    // The time-out row does nothing to the window and simply waits for the timer.
    void passwordWindowEnds_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("cancel") << "cancel";
        QTest::newRow("escape") << "escape";
        QTest::newRow("time-out") << "timeout";
        QTest::newRow("close box") << "close";
    }
    // Every way out of the password window keeps the lock and gives the menu back.
    void passwordWindowEnds()
    {
        QFETCH(QString, how);
        G_PASSWORD = F_PasswordHash_Get("secret");
        // Has to be set before the window opens. 50 ms keeps the time-out row short, and
        // tearDown() sets the normal time again.
        Frm_Password::s_timeoutMs = 50;
        Frm_MenuMain &m = loadedMenu();
        m.S_Menu_Lock();
        m.Cmd_UnLock_Click();
        Frm_Password &pw = FormOf<Frm_Password>();
        // The right password is typed in every row, so the lock remains because OK was not pressed
        // and not because the entry was wrong.
        QTest::keyClicks(pw.Txt_Pass, "secret");
        if (how == "cancel")
            QTest::mouseClick(pw.Cmd_Cancel, Qt::LeftButton);
        else if (how == "escape")
            QTest::keyClick(pw.Txt_Pass, Qt::Key_Escape);
        else if (how == "close")
            pw.close();
        // Keeps the event loop running until the window is gone, which the timer needs to fire at
        // all. The long limit matters only on failure.
        QTRY_VERIFY_WITH_TIMEOUT(!FormLoaded<Frm_Password>(), 20000);
        QVERIFY(G_OperationLock);
        QVERIFY(m.isEnabled());
        // The way to try again has to be there after each of these endings.
        QVERIFY(m.Cmd_UnLock->isVisibleTo(&m));
    }

    // The first Enter only moves to OK; the second presses it.
    void enterTwiceUnlocks()
    {
        G_PASSWORD = F_PasswordHash_Get("secret");
        Frm_MenuMain &m = loadedMenu();
        m.S_Menu_Lock();
        m.Cmd_UnLock_Click();
        Frm_Password &pw = FormOf<Frm_Password>();
        QTest::keyClicks(pw.Txt_Pass, "secret");
        // Return in the entry field must neither check the password nor clear it: the window, the
        // lock and the text are the same afterwards.
        QTest::keyClick(pw.Txt_Pass, Qt::Key_Return);
        QVERIFY(FormLoaded<Frm_Password>());
        QVERIFY(G_OperationLock);
        QCOMPARE(pw.Txt_Pass->text(), QString("secret"));
        // The key is sent to the OK button by name, so the case does not depend on the window
        // being active on the screen.
        QTest::keyClick(pw.Cmd_OK, Qt::Key_Return);
        QVERIFY(!G_OperationLock);
        QVERIFY(!FormLoaded<Frm_Password>());
    }

    // Polish swaps the label for a text box at the same height, and Japanese hides the text boxes.
    // The window is opened directly here, without the menu.
    void passwordWindowPolish()
    {
        MenuFixture::language("Polish");
        L_F_PASSWORD_LBL_MESSAGE_1 = "Podaj hasło";
        Frm_Password &pw = FormOf<Frm_Password>();
        QVERIFY(!pw.Lbl_Message1->isVisibleTo(&pw));
        QVERIFY(pw.Txt_Message1->isVisibleTo(&pw));
        QCOMPARE(pw.Txt_Message1->text(), QString("Podaj hasło"));
        QCOMPARE(pw.Txt_Message1->y(), pw.Lbl_Message1->y());
        QCOMPARE(pw.Txt_Pass->font().family(), QString("DejaVu Sans"));
        QCOMPARE(pw.Txt_Pass->maxLength(), 10);
        // FormOf() gives back a window that is already loaded, so this one has to go before the
        // Japanese one can be built. pw must not be used after this line.
        FormUnload<Frm_Password>();
        MenuFixture::language("Japanese");
        Frm_Password &jp = FormOf<Frm_Password>();
        QVERIFY(!jp.Txt_Message1->isVisibleTo(&jp));
        QVERIFY(!jp.Txt_Password->isVisibleTo(&jp));
        QCOMPARE(jp.windowTitle(), QString("パスワード入力"));
    }

    // The checks run in order: clinic name, port, then patients. The last one applies in mode "1",
    // where a patient is chosen first; mode "0" goes straight to the communication window. Only
    // the missing clinic name uses the information icon, the other two use the exclamation mark.
    void receptionButton_data()
    {
        QTest::addColumn<QString>("clinic");
        QTest::addColumn<int>("port");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<bool>("patients");
        QTest::addColumn<QString>("box");    // text of the one box, empty for none
        QTest::addColumn<int>("icon");
        QTest::addColumn<QString>("result"); // "none", "picker", "comm"
        QTest::newRow("no clinic name") << "" << 3 << "1" << true << L_C_MDL_MESSAGE_MESSAGE_14 << int(vbInformation) << "none";
        QTest::newRow("no port") << "Clinic" << 0 << "1" << true << L_F_MENU_MAIN_D_MESSAGE_03 << int(vbExclamation) << "none";
        QTest::newRow("choose patient, none") << "Clinic" << 3 << "1" << false << L_F_MENU_MAIN_D_MESSAGE_04 << int(vbExclamation) << "none";
        QTest::newRow("choose patient") << "Clinic" << 3 << "1" << true << "" << 0 << "picker";
        QTest::newRow("by serial number") << "Clinic" << 3 << "0" << true << "" << 0 << "comm";
    }
    void receptionButton()
    {
        QFETCH(QString, clinic);
        QFETCH(int, port);
        QFETCH(QString, mode);
        QFETCH(bool, patients);
        QFETCH(QString, box);
        QFETCH(int, icon);
        QFETCH(QString, result);
        Frm_MenuMain &m = loadedMenu();
        m.Menu_UnLock();
        // The communication window exists already (it was loaded at start-up).
        CommForm &c = FormOf<CommForm>();
        // Leaves an old count and a minimized window, so that opening it again has to reset the
        // label to "0" and bring the window back up.
        c.Label3->setText("12");
        c.show();
        c.setWindowState(Qt::WindowMinimized);
        G_CLINIC_NAME = clinic;
        G_CommPort = port;
        G_RECEIVE_MODE = mode;
        // Old values that the click has to replace. The display mode changes even if the click is
        // then refused; the patient is checked only in the rows that go on.
        G_PATIENT_ID = "OLD";
        G_DispMode = "other";
        if (!patients)
            QVERIFY(QSqlQuery(G_Db).exec("DELETE FROM INF_PATIENT"));
        int pickerShown = 0;
        static int *counter;
        counter = &pickerShown;
        // Counts the calls and returns no window, so the menu has to cope with a null result and
        // stay enabled. The lambda captures nothing and therefore counts through the static
        // pointer.
        G_MenuWindowHooks().selectPatient1 = [] { ++*counter; return static_cast<QWidget *>(nullptr); };

        m.show(); // the user clicks in the menu
        m.activateWindow();
        // The menu has to be the active window before the click, so that the later check really
        // sees the communication window come in front of it.
        QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget *>(&m));
        QTest::mouseClick(m.Cmd_DataReceive_Local, Qt::LeftButton);

        QCOMPARE(G_DispMode, QString("Local_Disp"));
        QCOMPARE(MsgBoxScript::shown().size(), box.isEmpty() ? 0 : 1);
        if (!box.isEmpty()) {
            QCOMPARE(MsgBoxScript::shown()[0].text, box);
            QCOMPARE(MsgBoxScript::shown()[0].icon(), icon);
        }
        QCOMPARE(pickerShown, result == "picker" ? 1 : 0);
        // Only the communication window disables the menu. After a refusal or the patient choice
        // it can be used at once.
        QCOMPARE(m.isEnabled(), result != "comm");
        if (result == "comm") {
            QCOMPARE(c.Label3->text(), QString("0"));
            QVERIFY(!(c.windowState() & Qt::WindowMinimized));
            // in front of the menu, which is disabled behind it
            QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget *>(&c));
        }
        if (result != "none")
            QVERIFY(G_PATIENT_ID.isEmpty());
    }

    // A plain widget takes the place of the patient list. The menu writes the title on the window
    // the hook returns, so the title tells whether it was opened.
    void dataViewButton()
    {
        Frm_MenuMain &m = loadedMenu();
        m.Menu_UnLock();
        QWidget list;
        static QWidget *shown;
        shown = &list;
        G_MenuWindowHooks().selectPatient2 = [] { return shown; };
        QTest::mouseClick(m.Cmd_DataDisp_Local, Qt::LeftButton);
        QCOMPARE(list.windowTitle(), QString("データ参照　患者選択"));
        QVERIFY(MsgBoxScript::shown().isEmpty());

        // A title of its own makes a second opening visible: it would be overwritten.
        list.setWindowTitle("untouched");
        QVERIFY(QSqlQuery(G_Db).exec("DELETE FROM INF_PATIENT"));
        m.Cmd_DataDisp_Local_Click();
        QCOMPARE(list.windowTitle(), QString("untouched"));
        QCOMPARE(MsgBoxScript::shown().size(), 1);
        QCOMPARE(MsgBoxScript::shown()[0].text, L_F_MENU_MAIN_D_MESSAGE_04);
        // The same text comes with the exclamation icon when it is raised by the receive button;
        // here it is only information.
        QCOMPARE(MsgBoxScript::shown()[0].icon(), int(vbInformation));

        // A failed count shows the error and opens nothing.
        MsgBoxScript::clear();
        // Without the table the count fails instead of giving 0, so the critical box has to appear
        // and not the one about missing patients.
        QVERIFY(QSqlQuery(G_Db).exec("DROP TABLE INF_PATIENT"));
        m.Cmd_DataDisp_Local_Click();
        QCOMPARE(list.windowTitle(), QString("untouched"));
        QCOMPARE(MsgBoxScript::shown().size(), 1);
        QCOMPARE(MsgBoxScript::shown()[0].icon(), int(vbCritical));
    }

    void startupLock_data()
    {
        QTest::addColumn<QString>("startLock");
        QTest::addColumn<QString>("clinic");
        QTest::addColumn<bool>("locked");
        QTest::newRow("lock, no clinic name") << "1" << "" << true;
        QTest::newRow("lock") << "1" << "Clinic" << true;
        QTest::newRow("no lock") << "0" << "Clinic" << false;
    }
    // Start-up locks by the setting alone; the clinic-name warning still comes.
    void startupLock()
    {
        QFETCH(QString, startLock);
        QFETCH(QString, clinic);
        QFETCH(bool, locked);
        // The settings are written to the database and not to the globals, because start-up reads
        // them from there.
        QSqlQuery q(G_Db);
        QVERIFY(q.prepare("UPDATE INF_MASTER SET START_LOCK = ?, CLINIC_NAME = ?"));
        q.addBindValue(startLock);
        q.addBindValue(clinic);
        QVERIFY(q.exec());
        // Lets go of the connection before it is closed; a query that still holds it would keep it
        // in use.
        q = QSqlQuery();
        S_SharedDb_Close();
        // The menu is taken without loadedMenu(), since Form_Load() has to do the whole start-up
        // itself, beginning with a closed database.
        Frm_MenuMain &m = FormOf<Frm_MenuMain>();
        m.Form_Load(QString());
        S_Instance_Unlock();
        QCOMPARE(G_OperationLock, locked);
        QCOMPARE(m.Cmd_UnLock->isVisibleTo(&m), locked);
        QCOMPARE(m.Frame_DispLock->isVisibleTo(&m), locked);
        QCOMPARE(m.Cmd_DataDisp_Local->isVisibleTo(&m), !locked);
        // (The shipped pointer file is empty, so the first-start box of the database comes too.)
        int clinicBoxes = 0;
        // Counts by text because other boxes may come at start-up. Each match adds 1, so a warning
        // shown twice would fail as well.
        for (const ShownBox &b : MsgBoxScript::shown())
            clinicBoxes += b.text == L_C_MDL_MESSAGE_MESSAGE_14;
        QCOMPARE(clinicBoxes, clinic.isEmpty() ? 1 : 0);
    }

    // In Polish the text box covers the button, so a user's click lands on it and has to do the
    // same as the button.
    void maintenanceRow_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<bool>("byTextBox");
        QTest::newRow("button") << "Japanese" << false;
        QTest::newRow("Polish text box") << "Polish" << true;
    }
    void maintenanceRow()
    {
        QFETCH(QString, language);
        QFETCH(bool, byTextBox);
        MenuFixture::language(language);
        G_CLINIC_NAME.clear(); // no clinic-name check here
        Frm_MenuMain &m = loadedMenu();
        m.Menu_UnLock();
        // The menu is really shown here, because the case checks with isVisible() that it
        // disappears and comes back.
        m.show();
        if (byTextBox)
            QTest::mouseClick(m.Txt_MenuMainte, Qt::LeftButton);
        else
            QTest::mouseClick(m.Cmd_MenuMainte, Qt::LeftButton);
        QVERIFY(FormLoaded<Frm_MenuMainte>());
        QVERIFY(MsgBoxScript::shown().isEmpty());
        QVERIFY(!m.isVisible());
        // Closing the maintenance menu has to unload it and show the main menu again, or the user
        // would be left without a window.
        QTest::mouseClick(FormOf<Frm_MenuMainte>().Cmd_Close, Qt::LeftButton);
        QVERIFY(!FormLoaded<Frm_MenuMainte>());
        QVERIFY(m.isVisible());
    }
};
KELVANE_TEST(MenuMainTest);
#include "menumain_tests.moc"
