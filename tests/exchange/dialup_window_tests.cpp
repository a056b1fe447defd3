// The dial-up window's states against a scripted service: entry choice, dial, failure, abort,
// hang-up and the status texts.
#include "common/testkit.h"
#include "fakedialup.h"

#include "exchange/dialupwindow.h"
#include "frame/globals.h"
#include "platform/forms.h"
#include "platform/msgbox.h"
#include "uitexts/uitexts_gen.h"

#include <QTest>

// Each test gets a fresh FakeDialUp from init() and plays the user on Frm_DialUp by calling its
// handlers or clicking its buttons. What the window did is then read from three places: the fake's
// calls list, the recorded message boxes and G_DialUpFlg. Whatever loading should see, such as the
// entries or an existing connection, must be set on the fake before open().
class DialUpWindowTests : public QObject {
    Q_OBJECT
    FakeDialUp *fake = nullptr;
    QStringList statusSeen;

    Frm_DialUp &open()
    {
        Frm_DialUp &w = FormOf<Frm_DialUp>();
        w.show();
        return w;
    }
    // Every text the status line showed while the dial ran (read after the window took each state).
    void watchStatus()
    {
        // Call this after open(): Qt runs directly connected slots in the order they were
        // connected, so a window slot connected at load has already set the label when this one
        // reads it.
        statusSeen.clear();
        connect(fake, &T_DialUpService::stateChanged, this, [this] {
            statusSeen << FormOf<Frm_DialUp>().Lbl_Status->text();
        });
    }
    // A failing QVERIFY here returns from this helper only. The test is marked as failed, but the
    // caller carries on with its next line.
    static void expectIdle(Frm_DialUp &w)
    {
        QVERIFY(!w.F_Dialling());
        QVERIFY(w.Cmd_Connect->isEnabled() && w.Ras1->isEnabled() && w.Txt_User->isEnabled() && w.Txt_Pass->isEnabled());
        QCOMPARE(w.Cmd_Close->text(), L_F_DIAL_UP_CMD_CLOSE_1_1);
        QVERIFY(w.Lbl_Status->text().isEmpty());
    }

private slots:
    void init()
    {
        G_Language = QStringLiteral("Japanese");
        G_DialUpFlg = false;
        MsgBoxScript::begin();
        // The service slot owns the fake and this pointer only borrows it, so it must not be used
        // after cleanup() has set the service to null.
        fake = S_FakeDialUp_Install();
        // "Bare" gets no stored credentials below, so the fake answers with an empty user and
        // password for it.
        fake->entries = {"Office", "Mobile", "Bare"};
        fake->stored["Office"] = {"clinic01", "pw-office"};
        fake->stored["Mobile"] = {"mob", "pw-mobile"};
    }
    void cleanup()
    {
        // The window goes first, while the service it works with is still installed.
        FormUnload<Frm_DialUp>();
        S_DialUpService_Set(nullptr);
        MsgBoxScript::end();
        // closeDuringDialAborts overwrites a global caption, which would otherwise leak into the
        // tests after it.
        testkit::S_BuiltinTexts_Restore();
        G_DialUpFlg = false;
    }

    void loadOffersEntriesWithStoredCredentials()
    {
        Frm_DialUp &w = open();
        QCOMPARE(w.windowTitle(), L_F_DIAL_UP_FRM_CAPTION_1);
        QCOMPARE(w.Ras1->count(), 3);
        QCOMPARE(w.Ras1->currentText(), QStringLiteral("Office"));
        QCOMPARE(w.Txt_User->text(), QStringLiteral("clinic01"));
        QCOMPARE(w.Txt_Pass->text(), QStringLiteral("pw-office"));
        QCOMPARE(w.Txt_Pass->echoMode(), QLineEdit::Password);
        expectIdle(w);

        // Another entry fills the boxes; one without stored credentials empties them. The window
        // is disabled while the system is asked, and enabled again afterwards.
        bool enabledDuringRead = true;
        // The flag starts as true, so the check below also fails if the hook never runs. The hook
        // refers to locals of this test and is therefore removed again as soon as it has served.
        fake->onRead = [&] { enabledDuringRead = w.isEnabled(); };
        w.Ras1->setCurrentIndex(1);
        w.Ras1_LostFocus();
        QVERIFY(!enabledDuringRead);
        QVERIFY(w.isEnabled());
        fake->onRead = nullptr;
        QCOMPARE(w.Txt_User->text(), QStringLiteral("mob"));
        QCOMPARE(w.Txt_Pass->text(), QStringLiteral("pw-mobile"));
        w.Ras1->setCurrentIndex(2);
        w.Ras1_LostFocus();
        QVERIFY(w.Txt_User->text().isEmpty() && w.Txt_Pass->text().isEmpty());

        QTest::mouseClick(w.Cmd_EntryEdit, Qt::LeftButton);
        QTest::mouseClick(w.Cmd_EntryAdd, Qt::LeftButton);
        // The fake does not record reads of credentials, so only the two button calls appear. The
        // edit goes to the entry selected last.
        QCOMPARE(fake->calls, QStringList({"edit:Bare", "add"}));
    }

    void noEntryRefusesToDial()
    {
        fake->entries.clear();
        Frm_DialUp &w = open();
        QVERIFY(w.Txt_User->text().isEmpty() && w.Txt_Pass->text().isEmpty());
        // With a user name typed in, an empty name cannot be the reason for the refusal; only the
        // missing entry is left.
        w.Txt_User->setText("someone");
        w.Cmd_Connect_Click();
        QCOMPARE(MsgBoxScript::shown().size(), 1);
        QCOMPARE(MsgBoxScript::shown().at(0).text, L_F_DIAL_UP_MESSAGE_01);
        QCOMPARE(MsgBoxScript::shown().at(0).icon(), int(vbExclamation));
        QVERIFY(fake->calls.isEmpty());
        QVERIFY(!G_DialUpFlg);
        expectIdle(w);
        QVERIFY(FormLoaded<Frm_DialUp>());
    }

    void dialConnectsAndHides()
    {
        // Seven states must give seven status readings. State 8 leaves the text of state 1
        // standing, which is why that text is expected twice in a row.
        fake->script = {0, 1, 8, 5, 10, 18, DIALUP_CONNECTED};
        Frm_DialUp &w = open();
        w.Txt_User->setText("typed");
        w.Txt_Pass->setText("typed-pw");
        watchStatus();
        // The fake reports each state from a timer, yet the results can be checked right after
        // this call: it comes back only when the dial has ended.
        w.Cmd_Connect_Click();
        // The changed user name is stored before the dial starts. closeDuringDialAborts leaves the
        // name alone and sees no "user:" call.
        QCOMPARE(fake->calls, QStringList({"user:Office:typed", "dial:Office:typed:typed-pw"}));
        QVERIFY(MsgBoxScript::shown().isEmpty());
        QVERIFY(G_DialUpFlg);
        QVERIFY(!w.isVisible());
        QCOMPARE(w.windowTitle(), QStringLiteral("Office") + L_F_DIAL_UP_FRM_CAPTION_3);
        QCOMPARE(w.Lbl_Status->text(), L_F_DIAL_UP_LBL_STATUS_1_13);
        // Hidden with its controls still locked and the close button still breaking off.
        QVERIFY(w.F_Dialling() && !w.Cmd_Connect->isEnabled());
        QCOMPARE(w.Cmd_Close->text(), L_F_DIAL_UP_CMD_CLOSE_1_2);
        QTRY_COMPARE(statusSeen,
                     QStringList({L_F_DIAL_UP_LBL_STATUS_1_02, L_F_DIAL_UP_LBL_STATUS_1_03,
                                  L_F_DIAL_UP_LBL_STATUS_1_03, // state 8 has no text of its own
                                  L_F_DIAL_UP_LBL_STATUS_1_07, L_F_DIAL_UP_LBL_STATUS_1_10,
                                  L_F_DIAL_UP_LBL_STATUS_1_12, L_F_DIAL_UP_LBL_STATUS_1_13}));
    }

    // A typed user name that the system refuses to store is told, and nothing is dialled: the dial
    // would go out under the stored name.
    void refusedUserNameIsToldAndNotDialled()
    {
        fake->storeRefused = true;
        Frm_DialUp &w = open();
        w.Txt_User->setText("typed");
        w.Cmd_Connect_Click();
        // The fake records the attempt before it refuses, so the store call is listed while no
        // "dial:" follows it.
        QCOMPARE(fake->calls, QStringList({"user:Office:typed"}));
        QCOMPARE(MsgBoxScript::shown().size(), 1);
        QCOMPARE(MsgBoxScript::shown().at(0).text, L_F_DIAL_UP_MESSAGE_USER_NOT_STORED);
        QVERIFY(!G_DialUpFlg);
        QVERIFY(w.isVisible() && w.isEnabled());
        expectIdle(w);
    }

    void connectionAlreadyUpCountsWithoutDialling()
    {
        // Connected but not busy: the click takes over the existing connection, without even
        // storing the user name.
        fake->state = DIALUP_CONNECTED;
        Frm_DialUp &w = open();
        w.Cmd_Connect_Click();
        QVERIFY(fake->calls.isEmpty());
        QVERIFY(G_DialUpFlg);
        QVERIFY(!w.isVisible());
    }

    void failedDialWarnsAndReturnsToIdle()
    {
        // The default script still reports DIALUP_CONNECTED as its last state before the dial ends
        // with false. The flag must follow that end, not the state seen on the way.
        fake->end = FakeDialUp::Fail;
        Frm_DialUp &w = open();
        w.Cmd_Connect_Click();
        QCOMPARE(MsgBoxScript::shown().size(), 1);
        QCOMPARE(MsgBoxScript::shown().at(0).text, L_F_DIAL_UP_MESSAGE_02);
        QVERIFY(!G_DialUpFlg);
        QVERIFY(w.isVisible());
        expectIdle(w);
        QCOMPARE(w.windowTitle(), QStringLiteral("Office") + L_F_DIAL_UP_FRM_CAPTION_2);
    }

    void closeDuringDialAborts_data()
    {
        QTest::addColumn<bool>("sameCaptions");
        QTest::newRow("own texts") << false;
        // A language that gives both roles of the close button one text must still abort.
        QTest::newRow("one text for both") << true;
    }
    void closeDuringDialAborts()
    {
        QFETCH(bool, sameCaptions);
        if (sameCaptions)
            L_F_DIAL_UP_CMD_CLOSE_1_2 = L_F_DIAL_UP_CMD_CLOSE_1_1;
        // The default script is normally used up within the 50 ms, which leaves the state at
        // connected but the dial still busy. Closing must then abort, not hang up.
        fake->end = FakeDialUp::Hang;
        Frm_DialUp &w = open();
        // The click has to be queued first, because Cmd_Connect_Click does not return until the
        // dial is over.
        QTimer::singleShot(50, &w, [&w] { QTest::mouseClick(w.Cmd_Close, Qt::LeftButton); });
        w.Cmd_Connect_Click();
        QCOMPARE(fake->calls.size(), 2);
        QCOMPARE(fake->calls.at(1), QStringLiteral("abort"));
        QVERIFY(!fake->busy);
        QVERIFY(!G_DialUpFlg);
        // Gives an unload that was only queued the chance to happen, so that the next check means
        // something.
        QCoreApplication::processEvents();
        QVERIFY(FormLoaded<Frm_DialUp>());
        expectIdle(w);
    }

    void closeWhileConnectedHangsUp()
    {
        // The dial has reported the connection but not yet returned.
        fake->script = {0, DIALUP_CONNECTED};
        fake->end = FakeDialUp::Hang;
        Frm_DialUp &w = open();
        QTimer::singleShot(50, &w, [this, &w] {
            // Connected and no longer busy is what makes the close button hang up here instead of
            // aborting.
            fake->busy = false;
            w.Cmd_Close_Click();
            // Unlike S_Abort, the fake's S_HangUp does not report an end, so the test does it to
            // let Cmd_Connect_Click return.
            emit fake->dialFinished(false, QString());
        });
        w.Cmd_Connect_Click();
        QVERIFY(fake->calls.contains("hangup"));
        QVERIFY(!fake->calls.contains("abort"));
        QVERIFY(FormLoaded<Frm_DialUp>());
    }

    void closeWhenIdleUnloads()
    {
        Frm_DialUp &w = open();
        QTest::mouseClick(w.Cmd_Close, Qt::LeftButton);
        // Waits, since the window may unload only after its own click handler has returned.
        QTRY_VERIFY(!FormLoaded<Frm_DialUp>());
        QVERIFY(fake->calls.isEmpty());
    }

    void statusTexts_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<QString>("text");
        QTest::newRow("0") << 0 << L_F_DIAL_UP_LBL_STATUS_1_02;
        QTest::newRow("7") << 7 << L_F_DIAL_UP_LBL_STATUS_1_09;
        QTest::newRow("14") << 14 << L_F_DIAL_UP_LBL_STATUS_1_11;
        QTest::newRow("18") << 18 << L_F_DIAL_UP_LBL_STATUS_1_12;
        QTest::newRow("8192") << 8192 << L_F_DIAL_UP_LBL_STATUS_1_13;
        for (int s : {8, 9, 11, 13, 15, 17, 8193, -1})
            QTest::newRow(qPrintable(QString::number(s))) << s << QString();
    }
    void statusTexts()
    {
        QFETCH(int, state);
        QFETCH(QString, text);
        // Qt treats a null and an empty string as equal, so QCOMPARE on the texts alone would not
        // notice an empty text where null is expected.
        QCOMPARE(F_DialUpStatus_Text(state).isNull(), text.isNull());
        QCOMPARE(F_DialUpStatus_Text(state), text);
    }
};

KELVANE_TEST(DialUpWindowTests);
#include "dialup_window_tests.moc"
