// What reaches the link while it is held up: bytes that arrive while a box stands, and a meter
// that goes away in the middle of an exchange.
#include "linkrig.h"

#include "uitexts/uitexts_gen.h"

using namespace metersim;

namespace {
int F_BoxCount(const QString &text)
{
    int n = 0;
    for (const ShownBox &b : MsgBoxScript::shown())
        n += b.text == text;
    return n;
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
        QCOMPARE(h.value.at(pausedReading % stored), QString::number(c.readings.at(pausedReading % stored).value));
        if (shortUnitAt >= 0)
            QCOMPARE(h.unit.at(shortUnitAt), QString());
        QCOMPARE(int(rig.form->m_intLinkMode), 0);
        QCOMPARE(int(G_MsgBoxOpen), 0);
    }
};
KELVANE_TEST(MeterLinkInterruptionTest);

#include "tst_interruptions.moc"
