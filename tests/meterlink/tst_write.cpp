// Writing a meter's settings and clearing its memory, over a pseudo-terminal.
#include "linkrig.h"

#include "meterlink/commwrite.h"
#include "meterlink/meterkeys.h"
#include "platform/clock.h"
#include "uitexts/uitexts_gen.h"

using namespace metersim;

namespace {
// Checks the settings write and the memory clear from the encoded fields up to whole exchanges
// with a simulated meter. A test fills the global settings, sets G_MeterRequest to 1 for a write
// or 2 for a clear, and starts the meter. It then compares the commands the meter received, the
// configuration it holds afterwards, the message shown and the state the link returns to. Where
// the read-back matters, a second exchange on the same rig fetches the values again. The globals
// are shared by all tests, so the request and the settings must be set before the meter starts.
Config F_Meter(const QString &model, const QString &product, int readings = 3)
{
    Config c;
    c.model = model;
    c.productCode = product;
    c.readings = F_Readings(readings);
    c.replyTimeoutMs = 1500;
    return c;
}

// What the set-up window leaves in the globals before a write: the values the read brought,
// then the user's changes.
void S_Globals_Prepare(const QString &typedProduct)
{
    // A caller may pass a code that differs from the connected meter's, which is how the write
    // test shows that the typed code does not select the settings sent.
    G_MeterProductCode = typedProduct;
    G_MeterBuzzerAnd24h[0] = 1;
    G_MeterBuzzerAnd24h[1] = 0;
    G_MeterUnitMmol = 0;
    G_MeterAverageOn = 1;
    G_MeterEventInput = 0;
    G_MeterDateFormatDM = 1;
    G_MeterCalibration = 2;
    // Year, month, day with two digits each: 17 December 2026. The time is hours and minutes.
    G_MeterDate = "261217";
    G_MeterTime = "0815";
    G_MeterSerialNo = "7654321";
    G_MeterBuzzerLevel = 2;
    G_MeterAverageKind = 3;
    G_MeterHypoOn = 1;
    G_MeterAlarmOn1 = 1;
    G_MeterAlarmOn2 = G_MeterAlarmOn3 = G_MeterAlarmOn4 = 0;
    G_MeterMealTimerOn = 1;
    G_MeterMealAmountOn = 0;
    G_MeterGFlags[0] = G_MeterGFlags[1] = 0;
    G_MeterHypoValue = 65;
    G_MeterMealTimerSec = 7200;
    G_MeterAlarmHour1 = "06";
    G_MeterAlarmMinute1 = "45";
    G_MeterAlarmHour2 = "12";
    G_MeterAlarmMinute2 = "00";
    G_MeterAlarmHour3 = "18";
    G_MeterAlarmMinute3 = "30";
    G_MeterAlarmHour4 = "21";
    G_MeterAlarmMinute4 = "55";
}

// Returns the command that follows each W|, in the order sent and with repeats kept, leaving out
// X|. The loop starts at 1 because it looks one entry back, so a list of none or one gives an
// empty result.
QList<QByteArray> F_Settings_Written(const QList<QByteArray> &cmds)
{
    QList<QByteArray> out;
    for (int i = 1; i < cmds.size(); ++i)
        if (cmds.at(i - 1) == "W|" && cmds.at(i) != "X|")
            out << cmds.at(i);
    return out;
}
} // namespace

class MeterWriteTest : public QObject {
    Q_OBJECT
private slots:
    void dataFields()
    {
        S_Globals_Prepare("6326-");
        G_MeterBuzzerAnd24h[0] = G_MeterBuzzerAnd24h[1] = 1;
        G_MeterUnitMmol = G_MeterAverageOn = G_MeterEventInput = G_MeterDateFormatDM = G_MeterCalibration = 0;
        // The second digit adds buzzer 1 and 24-hour clock 2 to make 3; the first digit is 0
        // because event input, date order and calibration are all off.
        QCOMPARE(F_WriteC_Data(), QByteArray("03|"));
        G_MeterBuzzerAnd24h[0] = G_MeterBuzzerAnd24h[1] = 0;
        G_MeterCalibration = 2;
        // Calibration 2 sets both upper bits of the first digit, 8 + 4 = C.
        QCOMPARE(F_WriteC_Data(), QByteArray("C0|"));

        G_MeterHypoOn = 1;
        G_MeterAverageKind = 2;
        G_MeterBuzzerLevel = 2;
        G_MeterAlarmOn1 = G_MeterAlarmOn3 = 1;
        G_MeterAlarmOn2 = G_MeterAlarmOn4 = 0;
        G_MeterMealTimerOn = 1;
        G_MeterMealAmountOn = G_MeterGFlags[0] = G_MeterGFlags[1] = 0;
        // First byte: hypo on 20, average kind 2 times 4 is 08, buzzer level 2, together 2A hex.
        // Second byte: alarms 1 and 3 are bits 0 and 2 of the first digit, giving 5, and the meal
        // timer is bit 0 of the last.
        QCOMPARE(F_WriteG_Data(true), QByteArray("2A51|"));
        G_MeterAverageKind = 4;
        // Kind 4 times 4 is 10 hex, which carries into the first digit: 20 + 10 + 2 = 32. The
        // average kind therefore spans both digits.
        QCOMPARE(F_WriteG_Data(true), QByteArray("3251|"));
        G_MeterAverageKind = 1;
        G_MeterBuzzerLevel = 3;
        // The short form is one byte holding kind and level only, 1 x 4 + 3 = 7. Hypo is still on
        // here, yet its 20 is left out.
        QCOMPARE(F_WriteG_Data(false), QByteArray("07|"));

        G_MeterHypoValue = 70;
        // The value is four hex digits, 70 = 0046, and the field is filled up with F to sixteen
        // digits.
        QCOMPARE(F_WriteHyp_Data(), QByteArray("0046FFFFFFFFFFFF|"));
        G_MeterHypoValue = 10;
        QCOMPARE(F_WriteHyp_Data(), QByteArray("000AFFFFFFFFFFFF|"));
        G_MeterMealTimerSec = 120 * 60;
        // 120 minutes are 7200 seconds, 1C20 in hex; the timer is sent in seconds, not minutes. In
        // the next case 9900 seconds become 26AC.
        QCOMPARE(F_WriteAmt_Data(), QByteArray("00011C20FFFFFFFF|"));
        G_MeterMealTimerSec = 165 * 60;
        QCOMPARE(F_WriteAmt_Data(), QByteArray("000126ACFFFFFFFF|"));
        G_MeterAlarmOn1 = 1;
        G_MeterAlarmHour1 = "07";
        G_MeterAlarmMinute1 = "30";
        // On flag, hour and minute take four hex digits each: 0001, 0007, and 001E for 30.
        QCOMPARE(F_WriteAlm_Data(1), QByteArray("00010007001EFFFF|"));
        G_MeterAlarmOn2 = 0;
        G_MeterAlarmHour2 = "23";
        G_MeterAlarmMinute2 = "55";
        // An alarm that is off still sends its time, 23 as 0017 and 55 as 0037, so only the flag
        // differs.
        QCOMPARE(F_WriteAlm_Data(2), QByteArray("000000170037FFFF|"));
    }

    // Each model class: the write sends its settings in order, the meter keeps them, and the
    // settings read that the end requests brings them back.
    void writeAndReadBack_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("product");
        QTest::addColumn<int>("mealSec");
        QTest::addColumn<QList<QByteArray>>("settings");
        QTest::newRow("basic 5214") << "QM-5214" << "5214-" << 7200 << QList<QByteArray>{"C|", "D|", "T|", "S|"};
        QTest::newRow("G record 5731") << "QM-5731" << "5731-" << 7200
                                       << QList<QByteArray>{"C|", "G|", "D|", "T|", "S|"};
        QTest::newRow("G record 6342") << "QM-6342" << "6342-" << 7200
                                       << QList<QByteArray>{"C|", "G|", "D|", "T|", "S|"};
        // The six Z| are the hypo value, the meal timer and the four alarms. The next row's meal
        // time of -1 drops one of them, leaving five. In every row the serial goes last, after
        // date and time.
        QTest::newRow("access code 6326") << "QM-6326" << "6326-" << 7200
                                          << QList<QByteArray>{"C|", "G|", "Z|", "Z|", "Z|", "Z|", "Z|", "Z|", "D|", "T|", "S|"};
        QTest::newRow("6338 without meal timer") << "QM-6338" << "6338-" << -1
                                                 << QList<QByteArray>{"C|", "G|", "Z|", "Z|", "Z|", "Z|", "Z|", "D|", "T|", "S|"};
    }
    void writeAndReadBack()
    {
        QFETCH(QString, model);
        QFETCH(QString, product);
        QFETCH(int, mealSec);
        QFETCH(QList<QByteArray>, settings);
        LinkRig rig;
        int receives = 0;
        // Does what the set-up window does once a write has ended: it asks for a settings read.
        // Without it the second exchange below would not be one.
        G_MeterLinkHooks().meterSetupReceive = [&] {
            ++receives;
            G_MeterRequest = 3;
        };
        // the code typed in the window does not decide the model class: the meter's own does
        S_Globals_Prepare("5214-");
        // Has to follow S_Globals_Prepare, which sets 7200 itself and would overwrite the row's
        // value.
        G_MeterMealTimerSec = mealSec;
        G_MeterRequest = 1;
        rig.startMeter(F_Meter(model, product));
        QVERIFY(rig.waitMeter());
        // On failure the message shows every byte the meter received, percent-encoded so that
        // control bytes stay readable.
        QVERIFY2(rig.outcome == Outcome::Done, rig.meter->received().toPercentEncoding().constData());
        QCOMPARE(F_Settings_Written(rig.meter->commands()), settings);
        // The PC ends the write by sending 0x18, the ASCII cancel character.
        QCOMPARE(rig.meter->received().right(1), QByteArray("\x18"));
        // The hook may run after the meter has already finished, so the count is polled and not
        // compared at once.
        QTRY_COMPARE(receives, 1);
        QCOMPARE(int(G_MeterRequest), 3);
        QCOMPARE(int(rig.form->m_intLinkMode), 0);
        QVERIFY(!rig.form->Timer1->isActive());
        QCOMPARE(MsgBoxScript::shown().size(), 1);
        QCOMPARE(MsgBoxScript::shown().at(0).text, L_F_COMM_FORM_MESSAGE_03 + L_F_COMM_FORM_MESSAGE_02 + "\r\n\r\n"
                                                      + L_F_METER_SETUP_MESSAGE_10);

        const Config held = rig.meter->config();
        QCOMPARE(held.serial, QStringLiteral("7654321"));
        QCOMPARE(held.settings.date, QStringLiteral("261217"));
        QCOMPARE(held.settings.time, QStringLiteral("0815"));
        // Calibration 2 gives C and day before month adds 2, which makes E. In the low digit
        // average on is 8 and buzzer on 1, which makes 9.
        QCOMPARE(held.settings.cHigh, 0xE);
        QCOMPARE(held.settings.cLow, 0x9);
        const bool ten = product.startsWith("6326") || product.startsWith("6338");
        if (ten) {
            QCOMPARE(held.settings.hypo, 65);
            QCOMPARE(held.settings.alarmHour[0], 6);
            QCOMPARE(held.settings.alarmMinute[3], 55);
            // With -1 no meal timer is sent, so the meter keeps its own 0.
            QCOMPARE(held.settings.mealTimerSec, mealSec == -1 ? 0 : 7200);
        }

        // the read that follows shows what the meter now holds
        G_MeterDate.clear();
        // The globals still hold what was written. They are emptied so that the comparisons below
        // can be met only by values from the second read.
        G_MeterTime.clear();
        G_MeterSerialNo.clear();
        G_MeterCalibration = 0;
        G_MeterBuzzerLevel = G_MeterAverageKind = 0;
        G_MeterHypoValue = 0;
        G_MeterAlarmHour1.clear();
        // Starts a second meter from the configuration the first one ended with, so the read sees
        // what was really stored.
        rig.startMeter(held);
        QVERIFY(rig.waitMeter());
        QTRY_COMPARE(int(rig.form->m_intLinkMode), 0);
        QCOMPARE(G_MeterSerialNo, QStringLiteral("7654321"));
        QCOMPARE(G_MeterDate, QStringLiteral("261217"));
        QCOMPARE(G_MeterTime, QStringLiteral("0815"));
        QCOMPARE(int(G_MeterCalibration), 2);
        QCOMPARE(int(G_MeterDateFormatDM), 1);
        // The 5214 has no G record, so its buzzer level and average kind stay at the 0 set above.
        if (product != "5214-") {
            QCOMPARE(int(G_MeterBuzzerLevel), 2);
            QCOMPARE(int(G_MeterAverageKind), 3);
        }
        if (ten) {
            QCOMPARE(int(G_MeterHypoValue), 65);
            QCOMPARE(G_MeterAlarmHour1, QStringLiteral("6"));
            QCOMPARE(G_MeterAlarmMinute1, QStringLiteral("45"));
        }
    }

    // A refused date or time says which setting the meter refused and writes nothing after it.
    void refusedSetting_data()
    {
        QTest::addColumn<QByteArray>("setting");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QList<QByteArray>>("settings");
        // The refused setting is still in the expected list, as its last entry: the meter received
        // it, and nothing may follow.
        QTest::newRow("date") << QByteArray("D|") << L_F_COMM_FORM_WRITE_REFUSED_DATE << QList<QByteArray>{"C|", "G|", "D|"};
        QTest::newRow("time") << QByteArray("T|") << L_F_COMM_FORM_WRITE_REFUSED_TIME
                              << QList<QByteArray>{"C|", "G|", "D|", "T|"};
        QTest::newRow("flags") << QByteArray("G|") << L_F_COMM_FORM_WRITE_REFUSED_SETTINGS << QList<QByteArray>{"C|", "G|"};
    }
    void refusedSetting()
    {
        QFETCH(QByteArray, setting);
        QFETCH(QString, message);
        QFETCH(QList<QByteArray>, settings);
        LinkRig rig;
        int receives = 0;
        G_MeterLinkHooks().meterSetupReceive = [&] { ++receives; };
        S_Globals_Prepare("6342-");
        G_MeterRequest = 1;
        Config c = F_Meter("QM-6342", "6342-");
        c.faults.refuseSetting = setting;
        rig.startMeter(c);
        QVERIFY(rig.waitMeter());
        QCOMPARE(F_Settings_Written(rig.meter->commands()), settings);
        // The hook runs after a refusal too, so the window is told about the end of a write
        // whether or not it succeeded.
        QTRY_COMPARE(receives, 1);
        QCOMPARE(MsgBoxScript::shown().size(), 1);
        const ShownBox box = MsgBoxScript::shown().at(0);
        QVERIFY2(box.text.startsWith(message), qPrintable(box.text));
        // A refusal must not carry the text that announces a completed write, and the box shows a
        // warning icon.
        QVERIFY(!box.text.contains(L_F_COMM_FORM_MESSAGE_03));
        QCOMPARE(box.icon(), int(vbExclamation));
        // The serial is sent after date and time, so a refusal at any of the three settings leaves
        // the meter's old one in place.
        QCOMPARE(rig.meter->config().serial, QStringLiteral("1234567"));
        // The refusal mark is back at 0 by the time the message is out, so it cannot colour the
        // next write.
        QCOMPARE(int(rig.form->m_intWriteRefused), 0);
    }

    // A meter that falls silent after a refusal, or in the middle of a write, resets the link
    // within the time-out: no step left, no request, the set-up window closed.
    void silentMeter_data()
    {
        QTest::addColumn<QByteArray>("refuse");
        QTest::addColumn<int>("silentAt");
        // The rows reach the silence in two ways: the first after the meter refuses the date, the
        // others at a given reply number, early at 2 or well into the write at 14.
        QTest::newRow("after a refused date") << QByteArray("D|") << -1;
        QTest::newRow("in the extended settings") << QByteArray() << 14;
        QTest::newRow("in the product-code turn") << QByteArray() << 2;
    }
    void silentMeter()
    {
        QFETCH(QByteArray, refuse);
        QFETCH(int, silentAt);
        LinkRig rig(300);
        int closed = 0;
        G_MeterLinkHooks().closeMeterWindows = [&] { ++closed; };
        S_Globals_Prepare("6338-");
        G_MeterRequest = 1;
        Config c = F_Meter("QM-6338", "6338-");
        c.faults.refuseSetting = refuse;
        // This is set for every row but matters only where the meter refuses something.
        c.faults.silentAfterNak = true;
        c.faults.silentAtReply = silentAt;
        c.replyTimeoutMs = 800;
        rig.startMeter(c);
        rig.waitMeter();
        // Waits up to 20 seconds for the windows to be closed, which tells that the link has
        // reset. The state checks after it rely on that having happened.
        QTRY_COMPARE_WITH_TIMEOUT(closed, 1, 20000);
        QCOMPARE(int(rig.form->m_intLinkMode), 0);
        QCOMPARE(int(rig.form->m_intWriteStep), 0);
        QCOMPARE(int(G_MeterRequest), 0);
        QVERIFY(!rig.form->Timer1->isActive());
        QCOMPARE(rig.form->windowTitle(), L_F_COMM_FORM_FRM_CAPTION_1);
        // A silent meter ends the write without a message box, unlike a refusal.
        QVERIFY(MsgBoxScript::shown().isEmpty());
    }

    void writeRefusedWithoutSettings()
    {
        LinkRig rig;
        S_Globals_Prepare("6342-");
        // Blanks alone count as no serial number. The link then leaves the meter's opening byte
        // unanswered, shows one message and drops the request, so nothing gets written.
        G_MeterSerialNo = "   ";
        G_MeterRequest = 1;
        rig.feed(QByteArray(1, 0x05));
        QCOMPARE(rig.pcSent(), QByteArray());
        QCOMPARE(MsgBoxScript::shown().size(), 1);
        QCOMPARE(MsgBoxScript::shown().at(0).text, L_F_COMM_FORM_MESSAGE_01);
        QCOMPARE(int(G_MeterRequest), 0);
    }

    // The clear erases the meter's readings: a download afterwards brings none. A refused clear
    // says so and leaves them.
    void memoryClear_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<bool>("refused");
        QTest::newRow("records 5214") << "QM-5214" << false;
        QTest::newRow("indexed 6342") << "QM-6342" << false;
        QTest::newRow("refused") << "QM-6342" << true;
    }
    void memoryClear()
    {
        QFETCH(QString, model);
        QFETCH(bool, refused);
        LinkRig rig;
        G_MeterRequest = 2;
        // Builds the product code from the model name: "QM-5214" gives the four characters from
        // position 3, "5214", plus the dash.
        Config c = F_Meter(model, model.mid(3, 4) + "-", 5);
        if (refused)
            c.faults.refuseSetting = "M|";
        rig.startMeter(c);
        QVERIFY(rig.waitMeter());
        QCOMPARE(int(rig.outcome), int(Outcome::Done));
        // The command sequence is the same whether the meter accepts or refuses, since M| is the
        // last one sent. The message and the remaining readings tell the two apart.
        QCOMPARE(rig.meter->commands(), (QList<QByteArray>{"R|", "P|", "W|", "M|"}));
        QTRY_COMPARE(int(rig.form->m_intLinkMode), 0);
        // Unlike a write, a clear asks for no read afterwards: the request is 0, which makes the
        // next exchange an ordinary download.
        QCOMPARE(int(G_MeterRequest), 0);
        QVERIFY(!rig.form->Timer1->isActive());
        QCOMPARE(MsgBoxScript::shown().size(), 1);
        QCOMPARE(MsgBoxScript::shown().at(0).text,
                 (refused ? L_F_COMM_FORM_CLEAR_REFUSED : L_F_COMM_FORM_MESSAGE_04) + L_F_COMM_FORM_MESSAGE_02);
        QCOMPARE(rig.meter->config().readings.size(), refused ? 5 : 0);

        // a download afterwards
        Clock_Set(QDateTime::currentDateTime().addSecs(40));
        MsgBoxScript::clear();
        // Restarts from the first meter's final configuration, so the download finds exactly what
        // the clear left behind.
        rig.startMeter(rig.meter->config());
        QVERIFY(rig.waitMeter());
        QTRY_COMPARE(int(rig.form->m_intLinkMode), 0);
        // After a refusal all five readings arrive in one hand-off. After a clear there is no
        // hand-off at all, not an empty one, and the stored count is 0.
        if (refused) {
            QTRY_COMPARE(G_MeterHandOffs().size(), 1);
            QCOMPARE(G_MeterHandOffs().at(0).value.size(), 5);
        } else {
            QVERIFY(G_MeterHandOffs().isEmpty());
            QCOMPARE(int(G_MeterStoredCount), 0);
        }
        Clock_Set(QDateTime());
    }
};

KELVANE_TEST(MeterWriteTest);

#include "tst_write.moc"
