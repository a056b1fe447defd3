// What reaches the link while it is held up: bytes that arrive while a box stands, and a meter
// that goes away in the middle of an exchange.
#include "linkrig.h"

#include "uitexts/uitexts_gen.h"

#include <ctime>

using namespace metersim;

namespace {
double F_CpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

int F_BoxCount(const QString &text)
{
    int n = 0;
    for (const ShownBox &b : MsgBoxScript::shown())
        n += b.text == text;
    return n;
}

// A meter with three readings, patient enough to be answered: its download goes through and is
// handed off whole.
void S_Download_Check(LinkRig &rig)
{
    Config c;
    c.readings = F_Readings(3);
    c.replyTimeoutMs = LinkRig::kMeterPatienceMs;
    rig.startMeter(c);
    QVERIFY(rig.waitMeter());
    QCOMPARE(int(rig.outcome), int(Outcome::Done));
    QCOMPARE(G_MeterHandOffs().size(), 1);
    QCOMPARE(G_MeterHandOffs().first().value, QStringList({"45", "98", "151"}));
}
} // namespace

class MeterLinkInterruptionTest : public QObject {
    Q_OBJECT
private slots:
    void frameTailDuringBox_data()
    {
        QTest::addColumn<int>("readings");
        QTest::addColumn<int>("shortUnitAt"); // -1: none
        QTest::addColumn<int>("pausedReading");
        QTest::addColumn<QString>("box");
        QTest::addColumn<int>("stored");
        QTest::newRow("short unit") << 4 << 1 << 1 << "ERR= 5  ERL= 0" << 4;
        QTest::newRow("record overflow") << 1000 << -1 << 999 << "ERR= 9  ERL= 0" << 999;
    }
    void frameTailDuringBox()
    {
        QFETCH(int, readings);
        QFETCH(int, shortUnitAt);
        QFETCH(int, pausedReading);
        QFETCH(QString, box);
        QFETCH(int, stored);
        LinkRig rig(2000);
        Config c;
        c.readings = F_Readings(readings);
        if (shortUnitAt >= 0) {
            c.readings[shortUnitAt].unit = "L";
            c.readings[shortUnitAt].unitSuffix.clear();
        }
        c.replyTimeoutMs = 1500;
        // header, patient and order records come first; the tail of the reading's frame comes
        // when the box raised by its text already stands
        c.faults.pauseFrameAt = 3 + pausedReading;
        c.faults.pauseMs = 100;
        // the box stands until the meter is through, as it does while a user reads it
        MsgBoxScript::stand(8000, [&] { return rig.runDone.load(); });
        rig.startMeter(c);
        QVERIFY(rig.waitMeter(30000));
        QCOMPARE(int(rig.outcome), int(Outcome::Done));
        QCOMPARE(F_BoxCount(box), 1);
        QCOMPARE(G_MeterHandOffs().size(), 1);
        const MeterHandOff &h = G_MeterHandOffs().first();
        QCOMPARE(h.value.size(), stored);
        for (int i = 0; i < stored; ++i)
            QCOMPARE(h.value.at(i), QString::number(c.readings.at(i).value));
        if (shortUnitAt >= 0)
            QCOMPARE(h.unit.at(shortUnitAt), QString());
        QCOMPARE(int(rig.form->m_intLinkMode), 0);
        QCOMPARE(int(G_MsgBoxOpen), 0);
    }

    // The meter's next byte may make the port readable just before the clear at the end of an
    // exchange runs: the clear takes it, and the port's own read then finds nothing. That is no
    // lost device; a pseudo-terminal whose other side closes (its node removed) still is.
    void clearBeforePortRead_data()
    {
        QTest::addColumn<bool>("removed");
        QTest::newRow("byte before the clear") << false;
        QTest::newRow("device removed after the clear") << true;
    }
    void clearBeforePortRead()
    {
        QFETCH(bool, removed);
        LinkRig rig(15000, false);
        CommControl::s_reopenMs = 200;
        CommControl port;
        rig.comm = &port;
        int lost = 0;
        connect(&port, &CommControl::PortLost, this, [&] { ++lost; });
        port.CommPort = 1;
        QVERIFY(port.Open());

        QCOMPARE(::write(rig.pty.masterFd(), "\x05", 1), ssize_t(1));
        pollfd readable{rig.pty.slaveFd(), POLLIN, 0};
        QVERIFY(::poll(&readable, 1, LinkRig::kLinkWaitMs) == 1);
        bool cleared = false;
        QMetaObject::invokeMethod(&port, [&] { port.InBufferClear(); cleared = true; }, Qt::QueuedConnection);
        QTRY_VERIFY_WITH_TIMEOUT(cleared, LinkRig::kLinkWaitMs);
        QCOMPARE(port.BytesTaken(), qint64(1));

        if (removed) {
            rig.pty.hangUp();
            QTRY_VERIFY_WITH_TIMEOUT(!port.PortOpen(), LinkRig::kLinkWaitMs);
            QCOMPARE(lost, 1);
            return;
        }
        // the port goes on reading: the meter's next byte arrives
        QCOMPARE(::write(rig.pty.masterFd(), "\x05", 1), ssize_t(1));
        QTRY_VERIFY_WITH_TIMEOUT(port.BytesTaken() == 2, LinkRig::kLinkWaitMs);
        QVERIFY(port.PortOpen());
        QCOMPARE(lost, 0);
    }

    // A meter that calls while the port is closed (the patient list and the day table are open)
    // gives up. Its call must not be answered when listening starts: the link would begin an
    // exchange with a meter that has gone, and the meter's next call would find it busy.
    void callWhileNotListening()
    {
        LinkRig rig;
        S_CommPort_Set(false); // as the patient list does while it is open
        QVERIFY(!rig.form->Comm->PortOpen());
        Config gone;
        gone.readings = F_Readings(2);
        gone.replyTimeoutMs = 200; // the meter's patience runs out before anyone listens
        rig.startMeter(gone);
        QTRY_VERIFY_WITH_TIMEOUT(rig.runDone.load(), LinkRig::kLinkWaitMs);
        rig.stopMeter();
        QCOMPARE(int(rig.outcome), int(Outcome::NoAnswer));

        S_CommPort_Set(true); // the list closes, the main menu comes back
        QVERIFY(rig.form->Comm->PortOpen());
        QTRY_VERIFY_WITH_TIMEOUT(rig.form->Comm->BytesTaken() == 1, LinkRig::kLinkWaitMs);
        testkit::queuedRun();
        QCOMPARE(rig.pcSent(), QByteArray()); // the call that went unheard gets no answer
        QCOMPARE(int(rig.form->m_intLinkMode), 0);
        QCOMPARE(int(G_MeterExchangeState), 0);

        S_Download_Check(rig);
    }

    // A meter that calls while the last download is still being handed off (its save, its
    // printouts) is not answered; once the hand-off is over the window says to send again, and
    // the next call is answered as usual.
    void callDuringHandOff()
    {
        LinkRig rig;
        QByteArray answer;
        QString reportDuring = QStringLiteral("?");
        G_MeterLinkHooks().recvDataDisp = [&] {
            rig.stopMeter();
            rig.pcSent();
            rig.feed("\x05");
            answer = rig.pcSent();
            reportDuring = rig.form->Lbl_Report->text();
        };
        Config c;
        c.readings = F_Readings(3);
        c.replyTimeoutMs = LinkRig::kMeterPatienceMs;
        rig.startMeter(c);
        QVERIFY(rig.waitMeter());
        QCOMPARE(answer, QByteArray());
        QCOMPARE(reportDuring, QString());
        QCOMPARE(rig.form->Lbl_Report->text(), L_F_COMM_FORM_CALL_MISSED);
        QVERIFY(rig.form->Lbl_Report->isVisibleTo(rig.form));
        QVERIFY(!(rig.form->windowState() & Qt::WindowMinimized));
        QCOMPARE(int(G_MeterExchangeState), 0);

        G_MeterLinkHooks().recvDataDisp = nullptr;
        m_dblReTime = 0; // the same meter, not a repeat of the header just read
        S_Download_Check(rig);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(rig.form->Lbl_Report->text(), QString());
    }

    void meterHangsUp()
    {
        LinkRig rig;
        CommControl::s_reopenMs = 200;
        // a download has begun when the meter goes away
        rig.feed("\x05");
        QCOMPARE(rig.pcSent(), QByteArray(1, 0x06));
        QCOMPARE(int(G_MeterExchangeState), 2);
        G_RcvValue[0] = QStringLiteral("half");
        rig.form->Label3->setText(QStringLiteral("78"));
        rig.form->S_BarWidth_Set(2400);
        rig.pty.hangUp();
        // the freed pseudo-terminal's number is soon taken by others: the device's name now leads
        // nowhere, as a pulled USB cable's does
        qputenv("KELVANE_COM1", rig.home.file("gone/ttyUSB0").toLocal8Bit());
        QTRY_VERIFY_WITH_TIMEOUT(!rig.form->Comm->PortOpen(), 20000); // the program has seen it
        QCOMPARE(int(rig.form->m_intLinkMode), 0);
        QCOMPARE(int(G_MeterExchangeState), 0);
        QVERIFY(G_RcvValue[0].isEmpty());
        QVERIFY(!rig.form->Timer1->isActive());
        // the window no longer shows readings as received: it says that the download broke off
        QCOMPARE(rig.form->Label3->text(), QStringLiteral("0"));
        QCOMPARE(rig.form->BarWidth(), 0.0);
        QCOMPARE(rig.form->Lbl_Report->text(), L_F_COMM_FORM_DOWNLOAD_BROKEN);
        QVERIFY(rig.form->Lbl_Report->isVisibleTo(rig.form));
        QVERIFY(!(rig.form->windowState() & Qt::WindowMinimized));

        // while the device is away the program waits without spinning (a spin takes the whole 2 s;
        // under the sanitizers every reopen's allocations cost a good deal more)
#if defined(__SANITIZE_ADDRESS__)
        const double budget = 1.0;
#else
        const double budget = 0.5;
#endif
        const double cpu0 = F_CpuSeconds();
        QTest::qWait(2000);
        const double cpu = F_CpuSeconds() - cpu0;
        QVERIFY2(cpu < budget, qPrintable(QStringLiteral("%1 s of CPU in 2 s").arg(cpu)));
        QVERIFY(!rig.form->Comm->PortOpen());

        // the meter comes back and is read
        rig.pty.replug();
        qputenv("KELVANE_COM1", rig.pty.slavePath().toLocal8Bit());
        QTRY_VERIFY(rig.form->Comm->PortOpen());
        S_Download_Check(rig);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(rig.form->Lbl_Report->text(), QString());
    }
};
KELVANE_TEST(MeterLinkInterruptionTest);

#include "tst_interruptions.moc"
