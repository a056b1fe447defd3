// Meters that misbehave, repeated headers and the gate of the idle link.
#include "linkrig.h"

#include "platform/clock.h"
#include "uitexts/uitexts_gen.h"

using namespace metersim;

// Lets Faults travel inside a QVariant, which the faults column of brokenMeter needs in addColumn
// and QFETCH.
Q_DECLARE_METATYPE(metersim::Faults)

namespace {
// Builds a meter that behaves well; callers put their faults or a longer patience on top of the
// result.
Config F_Meter(const QString &model, int readings)
{
    Config c;
    c.model = model;
    // Skips the three characters of "QM-" and takes the next four: "QM-6342" gives "6342-".
    c.productCode = model.mid(3, 4) + "-";
    c.readings = F_Readings(readings);
    c.replyTimeoutMs = 1500;
    return c;
}
} // namespace

// The tests drive the link in two ways: a simulated meter is run with startMeter and waitMeter
// where a whole exchange counts, and single bytes go in through rig.feed where only the link's
// first reaction does. Much of what they check is global state (the G_ variables), so the value a
// test leaves behind matters.
class MeterLinkFaultTest : public QObject {
    Q_OBJECT
private slots:
    void brokenMeter_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<metersim::Faults>("faults");
        QTest::addColumn<bool>("passwordMessage");
        Faults f;
        f.nakAtReply = 7; // during the second reading
        QTest::newRow("indexed: NAK") << "QM-6342" << f << false;
        // newRow has copied f by now. Starting from a fresh Faults keeps the fault of the row
        // above out of this one.
        f = Faults();
        f.brokenReplyAt = 2; // the second reading's reply
        QTest::newRow("indexed: broken reply") << "QM-6338" << f << false;
        f = Faults();
        f.silentAtReply = 6;
        QTest::newRow("indexed: silence") << "QM-5227" << f << false;
        f = Faults();
        f.brokenFrameAt = 4; // the second result record
        QTest::newRow("records: broken frame") << "QM-5214" << f << false;
        f = Faults();
        f.truncFrameAt = 5;
        QTest::newRow("records: frame cut off") << "QM-5214" << f << false;
        f = Faults();
        f.silentAtReply = 3; // every record arrived; the settings dialogue breaks off
        QTest::newRow("records: silence in the dialogue") << "QM-5214" << f << false;
        f = Faults();
        f.wrongPassword = true;
        QTest::newRow("records: wrong password") << "QM-5214" << f << true;
    }
    void brokenMeter()
    {
        QFETCH(QString, model);
        QFETCH(metersim::Faults, faults);
        QFETCH(bool, passwordMessage);
        LinkRig rig(300);
        Config c = F_Meter(model, 4);
        c.faults = faults;
        rig.startMeter(c);
        QVERIFY(rig.waitMeter());
        // The meter's end does not mean that the form has finished with its side, so the mode is
        // polled while events run.
        QTRY_COMPARE(int(rig.form->m_intLinkMode), 0);
        QTRY_VERIFY(!rig.form->Timer1->isActive());

        QVERIFY(G_MeterHandOffs().isEmpty());
        // The meter had four readings, so slots 0 to 3 are the ones a partial download could have
        // filled.
        for (int i = 0; i < 4; ++i)
            QVERIFY2(G_RcvValue[i].isEmpty(), "a broken exchange leaves readings behind");
        QCOMPARE(int(G_MeterExchangeState), 0);
        QCOMPARE(int(G_MeterRequest), 0);
        QCOMPARE(rig.form->windowTitle(), L_F_COMM_FORM_FRM_CAPTION_1);
        QCOMPARE(rig.form->Label1->text(), QString());
        // Works both ways: the message must come up for the wrong password and must stay away for
        // the other faults.
        QCOMPARE(!Frm_TimerMsg::s_shown.isEmpty(), passwordMessage);
        if (passwordMessage) // the meter got nothing after its header
            QCOMPARE(rig.meter->received(), QByteArray(1, 0x06));

        // the next exchange starts afresh (past the 30 seconds in which a reset meter's header
        // counts as a repeat)
        Clock_Set(QDateTime::currentDateTime().addSecs(40));
        // No faults this time, and three readings instead of four: a value left over from the
        // broken exchange would show in the count below.
        rig.startMeter(F_Meter(model, 3));
        QVERIFY(rig.waitMeter());
        // The clock may go back only after the meter is through, as the header's age is judged
        // during the exchange.
        Clock_Reset();
        QTRY_COMPARE(G_MeterHandOffs().size(), 1);
        QCOMPARE(G_MeterHandOffs().first().value.size(), 3);
    }

    void repeatedHeader_data()
    {
        QTest::addColumn<int>("secondsLater");
        QTest::addColumn<int>("handOffs");
        // The rows lie on both sides of the 30 second limit: at 0 and 20 s the second header is
        // ignored and one hand-off remains, at 31 s it counts as a new call and makes two.
        QTest::newRow("at once") << 0 << 1;
        QTest::newRow("20 s") << 20 << 1;
        QTest::newRow("31 s") << 31 << 2;
    }
    void repeatedHeader()
    {
        QFETCH(int, secondsLater);
        QFETCH(int, handOffs);
        LinkRig rig;
        const QDateTime t0(QDate(2024, 3, 1), QTime(10, 0, 0));
        Clock_Set(t0);
        // Atomic because the hook below sets it while the waiting meter reads it through
        // sessionGate.
        std::atomic<bool> handedOff{false};
        G_MeterLinkHooks().recvDataDisp = [&] {
            G_MeterHandOffs().append(F_MeterHandOff_Take());
            rig.form->ProResetB();
            // the meter comes back after the exchange has ended
            QTimer::singleShot(0, [t0, secondsLater] { Clock_Set(t0.addSecs(secondsLater)); });
            // Set last: the gate may open only when the hand-off is stored, the form is reset and
            // the clock's jump is queued.
            handedOff = true;
        };
        Config c = F_Meter("QM-6342", 2);
        c.replyTimeoutMs = LinkRig::kMeterPatienceMs;
        c.faults.sessions = 2;
        // not before the end of the first exchange, whose clear would throw the repeat's ENQ away
        c.faults.sessionGate = [&handedOff] { return handedOff.load(); };
        rig.startMeter(c);
        // an unanswered repeat leaves the meter waiting: it is stopped once the window says so
        const bool ignored = handOffs == 1;
        QVERIFY(rig.waitMeter(LinkRig::kMeterWaitMs, [&] {
            return ignored && rig.form->Lbl_Report->text() == L_F_COMM_FORM_REPEAT_IGNORED;
        }));
        // An ignored repeat never completes, so the meter ends as Stopped there; Done needs both
        // sessions answered.
        QCOMPARE(rig.outcome, ignored ? Outcome::Stopped : Outcome::Done);
        QCOMPARE(G_MeterHandOffs().size(), handOffs);
        QCOMPARE(int(rig.form->m_intLinkMode), 0);
        QCOMPARE(int(G_MeterExchangeState), 0);
        // the window says that the repeat was not answered
        QCOMPARE(rig.form->Lbl_Report->text(), handOffs == 1 ? L_F_COMM_FORM_REPEAT_IGNORED : QString());
        QCOMPARE(rig.form->Lbl_Report->isVisibleTo(rig.form), handOffs == 1);
        Clock_Reset();
    }

    void idleGate()
    {
        LinkRig rig;
        // a byte other than ENQ is taken and not answered
        rig.feed("x");
        QCOMPARE(rig.pcSent(), QByteArray());
        QVERIFY(!rig.form->Timer1->isActive());

        // while a box of the meter flow is open the ENQ starts nothing and the readings stay
        G_RcvValue[0] = QStringLiteral("123");
        G_MsgBoxOpen = 1;
        rig.feed("\x05");
        QCOMPARE(rig.pcSent(), QByteArray());
        // The marker in slot 0 serves twice: it survives the ENQ that meets an open box and is
        // wiped by the ENQ accepted below.
        QCOMPARE(G_RcvValue[0], QStringLiteral("123"));
        QCOMPARE(int(rig.form->m_intLinkMode), 0);

        // the same ENQ afterwards is answered and starts a reception with empty arrays
        G_MsgBoxOpen = 0;
        rig.feed("\x05");
        QCOMPARE(rig.pcSent(), QByteArray(1, 0x06));
        QVERIFY(G_RcvValue[0].isEmpty());
        QCOMPARE(int(rig.form->m_intRcvStep), 100);
        QCOMPARE(rig.form->windowTitle(), L_F_COMM_FORM_FRM_CAPTION_2);
        // State 2 is the one that timer3Tick calls a running download.
        QCOMPARE(int(G_MeterExchangeState), 2);
    }

    void dispatch_data()
    {
        QTest::addColumn<int>("request");
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("step");
        // Write and clear share mode 20 and differ only in their first step, 495 or 595. Reading
        // the settings is a reception, so it runs in mode 10.
        QTest::newRow("write") << 1 << 20 << 495;
        QTest::newRow("clear") << 2 << 20 << 595;
        QTest::newRow("settings read") << 3 << 10 << 171;
    }
    void dispatch()
    {
        QFETCH(int, request);
        QFETCH(int, mode);
        QFETCH(int, step);
        LinkRig rig;
        // All four settings are filled in because a write with a blank one is refused, as
        // writeRefusedWithoutSettings shows.
        G_MeterDate = "240101";
        G_MeterTime = "1200";
        G_MeterSerialNo = "1234567";
        G_MeterProductCode = "6342-";
        // A leftover step, to tell the modes apart: mode 20 sets it back to 0, mode 10 leaves the
        // 318 alone.
        rig.form->m_intExtStep = 318;
        G_MeterRequest = short(request);
        rig.feed("\x05");
        // With a request pending the ENQ is answered by NAK (0x15), not by the ACK (0x06) that
        // starts a plain download in idleGate.
        QCOMPARE(rig.pcSent(), QByteArray(1, 0x15));
        QCOMPARE(int(rig.form->m_intLinkMode), mode);
        // Each mode counts in its own step variable, so the mode decides which one is compared.
        QCOMPARE(int(mode == 20 ? rig.form->m_intWriteStep : rig.form->m_intRcvStep), step);
        QCOMPARE(int(rig.form->m_intExtStep), mode == 20 ? 0 : 318);
        QVERIFY(rig.form->Timer1->isActive());
    }

    void writeRefusedWithoutSettings()
    {
        LinkRig rig;
        G_MeterDate = "240101";
        // Four blanks are as long as a real time such as "1200", so a check for an empty string
        // would not notice that the time is missing.
        G_MeterTime = "    ";
        G_MeterSerialNo = "1234567";
        G_MeterProductCode = "6342-";
        G_MeterRequest = 1;
        rig.feed("\x05");
        QCOMPARE(rig.pcSent(), QByteArray());
        // The refused request is dropped; the next ENQ does not try it again.
        QCOMPARE(int(G_MeterRequest), 0);
        QCOMPARE(int(rig.form->m_intLinkMode), 0);
        QCOMPARE(MsgBoxScript::shown().size(), 1);
        QCOMPARE(MsgBoxScript::shown().first().text, L_F_COMM_FORM_MESSAGE_01);
        QCOMPARE(MsgBoxScript::shown().first().icon(), int(vbExclamation));
        // If this stayed at 1, the gate seen in idleGate would swallow each later ENQ.
        QCOMPARE(int(G_MsgBoxOpen), 0);
    }

    void timer3Tick_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<QString>("serial");
        QTest::addColumn<int>("stateAfter");
        QTest::addColumn<QString>("action"); // box, show, close or nothing
        // A number part of zeros counts as no serial even behind a product code. The state then
        // stays at 1, whereas a finished download with a serial goes to 0.
        QTest::newRow("finished, no serial") << 1 << "6342-0000000" << 1 << "box";
        QTest::newRow("finished") << 1 << "1234567" << 0 << "show";
        QTest::newRow("download running") << 2 << "1234567" << 2 << "close";
        QTest::newRow("idle") << 0 << "0000000" << 0 << "";
    }
    void timer3Tick()
    {
        QFETCH(int, state);
        QFETCH(QString, serial);
        QFETCH(int, stateAfter);
        QFETCH(QString, action);
        LinkRig rig;
        // The hooks append, so a second call or a call of both would spoil the comparison with the
        // action.
        QString did;
        G_MeterLinkHooks().dataReceive2Show = [&] { did += QStringLiteral("show"); };
        G_MeterLinkHooks().dataReceive2Close = [&] { did += QStringLiteral("close"); };
        G_MeterSerialNo = serial;
        G_MeterExchangeState = short(state);
        // Started first, so that the inactive timer afterwards proves that the handler stopped it.
        rig.form->Timer3->start();
        rig.form->Timer3_Timer();
        QVERIFY(!rig.form->Timer3->isActive());
        QCOMPARE(int(G_MeterExchangeState), stateAfter);
        if (action == QLatin1String("box")) {
            QCOMPARE(MsgBoxScript::shown().size(), 1);
            QCOMPARE(MsgBoxScript::shown().first().text,
                     L_F_COMM_FORM_MESSAGE_06 + "\r\n\r\n" + L_F_COMM_FORM_MESSAGE_07);
            QCOMPARE(MsgBoxScript::shown().first().icon(), int(vbExclamation));
            QCOMPARE(int(G_MsgBoxOpen), 0);
        } else {
            QVERIFY(MsgBoxScript::shown().isEmpty());
            QCOMPARE(did, action);
        }
        // The state is global and two of the rows leave it at 1 or 2.
        G_MeterExchangeState = 0;
    }

    void closeBoxOnlyMinimizes()
    {
        LinkRig rig;
        // Shown at normal size first, so that being minimized can only come from the close.
        rig.form->showNormal();
        rig.form->close();
        // The form holds the port, so unloading it here would end the listening.
        QVERIFY(FormLoaded<CommForm>());
        QVERIFY(rig.form->isMinimized());
        // the link keeps working
        rig.feed("\x05");
        QCOMPARE(rig.pcSent(), QByteArray(1, 0x06));
    }

    void timeoutResets()
    {
        LinkRig rig(200);
        int closed = 0;
        G_MeterLinkHooks().closeMeterWindows = [&] { ++closed; };
        // Nothing follows this ENQ: the link has to find its way back to mode 0 without help from
        // a meter.
        rig.feed("\x05");
        QCOMPARE(rig.pcSent(), QByteArray(1, 0x06));
        // Filled in after the ENQ was answered, so that the timeout has to clear them and not the
        // start of the reception.
        rig.form->m_gcSerialNum = "5214-1234567";
        G_MeterStoredCount = 5;
        QTRY_COMPARE(int(rig.form->m_intLinkMode), 0);
        QCOMPARE(int(G_MeterRequest), 0);
        QCOMPARE(int(G_MeterStoredCount), 0);
        QCOMPARE(rig.form->m_gcSerialNum, QString());
        QCOMPARE(rig.form->windowTitle(), L_F_COMM_FORM_FRM_CAPTION_1);
        // Exactly one call: the timeout must not close the windows again on a later tick.
        QCOMPARE(closed, 1);
    }
};
KELVANE_TEST(MeterLinkFaultTest);

#include "tst_faults.moc"
