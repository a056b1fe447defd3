// The meter set-up and memory-clear windows driving the link over a pseudo-terminal.
#include "linkrig.h"

#include "frame/locale_format.h"
#include "frame/windowtable.h"
#include "meterlink/dataclear.h"
#include "meterlink/metersetup.h"
#include "platform/screen.h"
#include "records/patient.h"
#include "settings/master.h"
#include "uitexts/uitexts_gen.h"

using namespace metersim;

namespace {
Config F_Meter(const QString &model, const QString &product)
{
    Config c;
    c.model = model;
    c.productCode = product;
    c.serial = "1111111";
    c.readings = F_Readings(2);
    c.replyTimeoutMs = 1500;
    c.settings.cLow = 0x2; // buzzer off, 24-hour clock
    c.settings.cHigh = 0x0;
    c.settings.g4 = 0x4;   // buzzer level 0, average kind 1
    return c;
}

struct SetupRig : LinkRig {
    SetupRig()
    {
        S_MeterSetupHooks_Install();
        G_UNIT_FLG = QStringLiteral("1");
        G_METER_SERIAL.clear();
    }
    ~SetupRig()
    {
        FormUnload<MeterSetup>();
        FormUnload<DataClearF>();
        G_MenuWindowHooks().editPatientRegister = nullptr;
        G_METER_SERIAL.clear();
    }
    // Plays one meter exchange (or more) and waits until the window shows what was read.
    bool read(MeterSetup &w, const Config &c)
    {
        startMeter(c);
        if (!waitMeter())
            return false;
        return QTest::qWaitFor([&] { return w.Cmd_Write->isEnabled(); }, 20000);
    }
};
} // namespace

class MeterSetupWindowTest : public QObject {
    Q_OBJECT
private slots:
    // Read, change each kind of value, write; the read that follows shows the new values.
    void roundTrip_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("product");
        QTest::addColumn<int>("height");
        QTest::newRow("basic 5214") << "QM-5214" << "5214-" << 4565;
        QTest::newRow("5731") << "QM-5731" << "5731-" << 5315;
        QTest::newRow("6342") << "QM-6342" << "6342-" << 5315;
        QTest::newRow("6326") << "QM-6326" << "6326-" << 7765;
    }
    void roundTrip()
    {
        QFETCH(QString, model);
        QFETCH(QString, product);
        QFETCH(int, height);
        SetupRig rig;
        MeterSetup &w = FormOf<MeterSetup>();
        QCOMPARE(int(G_MeterRequest), 3);
        QVERIFY(!w.Cmd_Write->isEnabled());
        QVERIFY(rig.read(w, F_Meter(model, product)));
        QCOMPARE(w.height(), F_Twips(height));
        QCOMPARE(w.Txt_SerialNo->text(), QStringLiteral("1111111"));
        QCOMPARE(w.Txt_ProductCode->text(), product);
        QCOMPARE(w.Opt_TimeFormat.Selected(), 1);

        const bool levels = product != "5214-", ten = product == "6326-";
        w.ImDate1->setDate(QDate(2027, 1, 2));
        w.ImTime1->setTime(QTime(9, 30));
        w.Opt_TimeFormat.Opt(0)->click();
        w.Opt_DateFormat.Opt(1)->click();
        if (levels) // the user turns the buzzer on through its level row (the ON/OFF row is hidden)
            w.Opt_5731Buzzer.Opt(1)->click();
        else
            w.Opt_Buzzer.Opt(0)->click();
        if (ten) {
            w.Txt_HypoValue->setText("60");
            w.Opt_Alarm[1].Opt(1)->click();
            w.Cmb_Alarm_H[1]->setCurrentText("08");
            w.Cmb_Alarm_M[1]->setCurrentText("15");
            w.Cmb_MealClock->setCurrentText("30");
        }
        w.Txt_SerialNo->setText("2222222");
        w.Cmd_Write->click();
        QCOMPARE(int(G_MeterRequest), 1);
        QCOMPARE(w.Message(), L_F_METER_SETUP_MESSAGE_06);

        Config held = F_Meter(model, product);
        held.faults.sessions = 2; // the write, then the read it asks for
        held.faults.sessionGapMs = 300;
        w.Cmd_Write->setEnabled(false);
        QVERIFY(rig.read(w, held));
        const Config now = rig.meter->config();
        QCOMPARE(now.serial, QStringLiteral("2222222"));
        QCOMPARE(now.settings.date, QStringLiteral("270102"));
        QCOMPARE(now.settings.time, QStringLiteral("0930"));
        QCOMPARE(now.settings.cLow & 1, 1); // the buzzer flag the user set
        QCOMPARE(now.settings.cLow & 2, 0);
        QCOMPARE(now.settings.cHigh & 2, 2);
        if (levels)
            QCOMPARE(now.settings.g4 & 3, 1);
        if (ten) {
            QCOMPARE(now.settings.hypo, 60);
            QCOMPARE(now.settings.alarmHour[1], 8);
            QCOMPARE(now.settings.alarmMinute[1], 15);
            QCOMPARE(now.settings.mealTimerSec, 1800);
        }
        // the window shows what the meter now holds
        QCOMPARE(w.Txt_SerialNo->text(), QStringLiteral("2222222"));
        QCOMPARE(w.ImDate1->date(), QDate(2027, 1, 2));
        QCOMPARE(w.ImTime1->time(), QTime(9, 30));
        QCOMPARE(w.Opt_TimeFormat.Selected(), 0);
        QCOMPARE(w.Opt_DateFormat.Selected(), 1);
        if (levels)
            QCOMPARE(w.Opt_5731Buzzer.Selected(), 1);
        else
            QCOMPARE(w.Opt_Buzzer.Selected(), 0);
        if (ten) {
            QCOMPARE(w.Txt_HypoValue->text(), QStringLiteral("60"));
            QCOMPARE(w.Opt_Alarm[1].Selected(), 1);
            QCOMPARE(w.Cmb_Alarm_H[1]->currentText(), QStringLiteral("08"));
        }
        QCOMPARE(int(G_MeterRequest), 3);
    }

    // Serial registration: the editor gets the serial the meter holds, never one only typed.
    void serialHandOver_data()
    {
        QTest::addColumn<bool>("written");
        QTest::newRow("typed and written") << true;
        QTest::newRow("typed, never written") << false;
    }
    void serialHandOver()
    {
        QFETCH(bool, written);
        SetupRig rig;
        G_METER_SERIAL = QStringLiteral("0000000");
        QStringList handed;
        G_MenuWindowHooks().editPatientRegister = [&](const QString &serial, const QString &) {
            handed << serial;
            return true;
        };
        MeterSetup &w = FormOf<MeterSetup>();
        Config c = F_Meter("QM-6342", "6342-");
        c.serial = "0000000";
        QVERIFY(rig.read(w, c));
        QCOMPARE(w.Txt_SerialNo->text(), QStringLiteral("0000000"));
        w.Txt_SerialNo->setText("4444444");
        if (written) {
            w.Cmd_Write->click();
            c.faults.sessions = 2;
            c.faults.sessionGapMs = 300;
            w.Cmd_Write->setEnabled(false);
            QVERIFY(rig.read(w, c));
        }
        MsgBoxScript::clear();
        MsgBoxScript::answer(vbNo);
        w.close();
        QVERIFY(testkit::queuedRun());
        if (written) {
            QCOMPARE(handed, QStringList{"4444444"});
            QVERIFY(!FormLoaded<MeterSetup>());
        } else {
            QVERIFY(handed.isEmpty());
            QCOMPARE(MsgBoxScript::shown().last().text, L_F_METER_SETUP_MESSAGE_02);
            QVERIFY(FormLoaded<MeterSetup>()); // No keeps it open
        }
    }

    void writeChecks()
    {
        SetupRig rig;
        MeterSetup &w = FormOf<MeterSetup>();
        QVERIFY(rig.read(w, F_Meter("QM-6326", "6326-")));
        MsgBoxScript::clear();
        w.Txt_HypoValue->setText("9");
        w.Cmd_Write->click();
        QCOMPARE(MsgBoxScript::shown().last().text, QStringLiteral("低血糖値は、10～80 mg/dLの範囲で入力してください。"));
        QCOMPARE(int(G_MeterRequest), 3);
        w.Txt_SerialNo->clear();
        w.Cmd_Write->click();
        QCOMPARE(MsgBoxScript::shown().last().text, L_F_METER_SETUP_MESSAGE_05);
        w.Txt_SerialNo->setText("0000000");
        w.Cmd_Write->click();
        QCOMPARE(MsgBoxScript::shown().last().text, L_F_METER_SETUP_MESSAGE_03);
        w.Txt_SerialNo->setText("5555555");
        w.Txt_HypoValue->setText("80");
        w.Cmd_Write->click();
        QCOMPARE(int(G_MeterRequest), 1);
        w.Cmd_Write->click(); // again before the meter came
        QCOMPARE(MsgBoxScript::shown().last().text, L_F_METER_SETUP_MESSAGE_04);
        QCOMPARE(int(G_MeterRequest), 1);
    }

    // In mmol/L the hypo value is shown with the program's decimal separator and read back by the
    // same rule, whatever Qt's default locale says.
    void hypoValueWithCommaSeparator()
    {
        SetupRig rig;
        G_UNIT_FLG = QStringLiteral("0");
        const QString sep = G_DecimalSep;
        const QLocale locale;
        G_DecimalSep = QStringLiteral(",");
        QLocale::setDefault(QLocale::c());
        MeterSetup &w = FormOf<MeterSetup>();
        const bool read = rig.read(w, F_Meter("QM-6326", "6326-"));
        MsgBoxScript::clear();
        w.Txt_HypoValue->setText(QStringLiteral("3,9"));
        w.Cmd_Write->click();
        G_DecimalSep = sep;
        QLocale::setDefault(locale);
        G_UNIT_FLG = QStringLiteral("1");
        QVERIFY(read);
        for (const auto &box : MsgBoxScript::shown())
            QVERIFY2(!box.text.contains(L_C_COMMON_Hypo_Range_2), qPrintable(box.text));
        QCOMPARE(int(G_MeterRequest), 1);
        QCOMPARE(int(G_MeterHypoValue), 70); // 3.9 mmol/L x 18, rounded down
    }

    // A meter that falls silent in the middle of a write: the link resets within the time-out and
    // closes the window, leaving no request behind.
    void silentWrite()
    {
        SetupRig rig;
        CommForm::s_timeoutMs = 300;
        MeterSetup &w = FormOf<MeterSetup>();
        QVERIFY(rig.read(w, F_Meter("QM-6326", "6326-")));
        w.Txt_HypoValue->setText("60");
        w.Cmd_Write->click();
        QCOMPARE(int(G_MeterRequest), 1);
        Config c = F_Meter("QM-6326", "6326-");
        c.faults.silentAtReply = 12;
        c.replyTimeoutMs = 800;
        rig.startMeter(c);
        rig.waitMeter();
        QTRY_VERIFY_WITH_TIMEOUT(!FormLoaded<MeterSetup>(), 20000);
        QCOMPARE(int(G_MeterRequest), 0);
        QCOMPARE(int(rig.form->m_intWriteStep), 0);
        QCOMPARE(int(rig.form->m_intLinkMode), 0);
    }

    // The clear cannot be stopped once the meter has answered: the cancel says so.
    void clearCancel()
    {
        SetupRig rig;
        DataClearF &w = FormOf<DataClearF>();
        w.Cmd_Clear->click();
        QCOMPARE(int(G_MeterRequest), 2);
        QCOMPARE(w.Txt_Message1->toPlainText(), L_F_DATA_CLEAR_TXT_MESSAGE_3);
        rig.feed(QByteArray(1, 0x05));
        QCOMPARE(rig.pcSent(), QByteArray(1, 0x15));
        QVERIFY(DataClearF::F_Clear_Running());
        w.Cmd_Cancel->click();
        QCOMPARE(MsgBoxScript::shown().last().text, L_F_DATA_CLEAR_CLEAR_RUNNING);
        QVERIFY(testkit::queuedRun());
        QVERIFY(FormLoaded<DataClearF>());
        QCOMPARE(int(G_MeterRequest), 2);
        // once the link is idle again the cancel closes the window
        rig.form->S_Comm_ZeroReturn();
        QTRY_VERIFY(!FormLoaded<DataClearF>()); // the link's reset closes it
        QCOMPARE(int(G_MeterRequest), 0);
    }
};

KELVANE_TEST(MeterSetupWindowTest);

#include "tst_setupwin.moc"
