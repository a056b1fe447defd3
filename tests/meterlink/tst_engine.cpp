// The meter link on its own: a download over a pseudo-terminal with no communication window, and
// how its port hands the device what it writes.
#include "linkrig.h"

#include "meterlink/linkengine.h"
#include "uitexts/uitexts_gen.h"

using namespace metersim;

namespace {
// Keeps the last thing the link asked to show.
class RecordingView : public T_MeterLinkView {
public:
    void S_Status_Show(const QString &t) override { status = t; }
    void S_Serial_Show(const QString &t) override { serial = t; }
    void S_Count_Show(const QString &t) override { count = t; }
    void S_Port_Show(const QString &t) override { port = t; }
    void S_Caption_Show(const QString &t) override { caption = t; }
    void S_Bar_Show(double w, int, unsigned) override { barMax = qMax(barMax, w); }
    void SoundPlay(const QString &) override {}
    void S_Window_Show() override { ++shown; }
    void S_Window_Restore() override {}
    void S_Minimize() override { ++minimized; }
    void S_MainMenu_Enable() override {}
    void S_Notice_Show(bool noData) override { notices << noData; }
    void S_Notice_Close() override {}
    void S_TimedMessage_Show(const QString &) override {}
    QList<bool> notices;
    QString status, serial, count, port, caption;
    double barMax = 0;
    int shown = 0, minimized = 0;
};
} // namespace

class MeterLinkEngineTest : public QObject {
    Q_OBJECT
private slots:
    void downloadWithoutWindow_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("product");
        QTest::addRow("records") << "QM-5731" << "5731-";
        QTest::addRow("indexed") << "QM-6342" << "6342-";
    }
    void downloadWithoutWindow()
    {
        QFETCH(QString, model);
        QFETCH(QString, product);
        LinkRig rig(15000, false);
        RecordingView view;
        T_MeterLink link(&view);
        rig.comm = link.Comm;
        QVERIFY(link.PF_Port_Open(1));
        link.S_Link_Idle();
        QCOMPARE(view.port, QStringLiteral("COM = 1"));

        Config c;
        c.model = model;
        c.productCode = product;
        c.readings = F_Readings(25);
        c.replyTimeoutMs = LinkRig::kMeterPatienceMs;
        rig.startMeter(c);
        QVERIFY(rig.waitMeter());
        QCOMPARE(int(rig.outcome), int(Outcome::Done));

        QVERIFY(!FormLoaded<CommForm>());
        QCOMPARE(G_MeterHandOffs().size(), 1);
        const MeterHandOff &h = G_MeterHandOffs().first();
        QCOMPARE(h.model, model);
        QCOMPARE(h.serialNo, QStringLiteral("1234567"));
        QCOMPARE(h.value.size(), 25);
        for (int i = 0; i < 25; ++i) {
            QCOMPARE(h.value.at(i), QString::number(c.readings.at(i).value));
            QCOMPARE(h.dateTime.at(i), c.readings.at(i).dateTime);
        }
        QCOMPARE(int(link.m_intLinkMode), 0);
        QVERIFY(!link.Timer1->isActive());
        QCOMPARE(view.status, QStringLiteral("Reception OK"));
        QCOMPARE(view.count, QStringLiteral("25"));
        QCOMPARE(view.caption, L_F_COMM_FORM_FRM_CAPTION_1);
        QVERIFY(view.shown > 0);
        QVERIFY(view.minimized > 0);
        QVERIFY(view.barMax > 15);
        QCOMPARE(view.notices, QList<bool>{false});
        QVERIFY(!FormLoaded<DataReceive_Msgbox>());
    }

    // What the port is given leaves at once, not when the event loop next runs; a device that
    // takes nothing holds the port up only briefly, the rest leaves from the event loop, and
    // BytesSent counts only what has left.
    void outputLeavesAtOnce()
    {
        LinkRig rig(15000, false);
        CommControl port;
        port.CommPort = 1;
        QVERIFY(port.Open());
        QByteArray got;
        // reads the meter's side without running the program's event loop
        const auto readAll = [&] {
            char buf[65536];
            for (ssize_t r; (r = ::read(rig.pty.masterFd(), buf, sizeof buf)) > 0;)
                got.append(buf, int(r));
        };
        const auto readUntil = [&](qint64 n) {
            QDeadlineTimer limit(LinkRig::kLinkWaitMs);
            for (readAll(); got.size() < n && !limit.hasExpired(); readAll()) {
                pollfd p{rig.pty.masterFd(), POLLIN, 0};
                ::poll(&p, 1, 20);
            }
            return got.size() >= n;
        };
        port.Output("\x91");
        QVERIFY(readUntil(1));
        QCOMPARE(got, QByteArray("\x91"));
        QCOMPARE(port.BytesSent(), 1);

        CommControl::s_writeWaitMs = 50;
        const QByteArray big(256 << 10, 'x'); // far more than a pseudo-terminal holds
        port.Output(big);
        const qint64 sent = port.BytesSent();
        QVERIFY(sent > 1 && sent < 1 + big.size());
        QVERIFY(readUntil(sent));
        QCOMPARE(got.size(), sent);
        QVERIFY(QTest::qWaitFor([&] { return readAll(), got.size() == 1 + big.size(); }, LinkRig::kLinkWaitMs));
        QCOMPARE(port.BytesSent(), 1 + big.size());
    }
};
KELVANE_TEST(MeterLinkEngineTest);

#include "tst_engine.moc"
