// Result records, header fields and the settings read, played byte by byte.
#include "linkrig.h"

#include "meterlink/meterkeys.h"
#include "uitexts/uitexts_gen.h"

using namespace metersim;

// Checks how the link takes in what a meter sends, from single frames up to a whole settings read.
// The first class mostly feeds hand-built frames to a LinkRig, then compares the bytes the PC
// answered, the global meter fields and the form's step, count and bar widths. Its last two tests
// call the password and settings-file functions directly. The second class runs a simulated meter
// with G_MeterRequest set to 3, the settings read, and checks which globals are filled and which
// are left alone. An opening 0x05 has to come before the header, and the header before any record.
class MeterLinkRecordTest : public QObject {
    Q_OBJECT
private slots:
    // Counting the leading R as field 1, the value is field 4, the unit field 5 up to the ^, the
    // status field 9 and the date-time field 12. The record texts differ mainly in which of these
    // are filled.
    void resultRecord_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QStringList>("expect"); // value, unit, mark, date-time
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("barGrows");
        QTest::newRow("plain") << QByteArray("R|1|^^^Glucose|120|mg/dL^P|||||||202401151230")
                               << QStringList{"120", "mg/dL", "", "202401151230"} << 1 << true;
        QTest::newRow("mmol, control") << QByteArray("R|12|^^^Glucose|6|mmol/L^W||||E|||202401151230")
                                       << QStringList{"6", "mmol/L", "Control", "202401151230"} << 1 << true;
        // The status field here is E\D with a blank on each side, so the mark must be found
        // despite the padding. E on its own gives Control instead.
        QTest::newRow("deleted") << QByteArray("R|2|^^^Glucose|88|mg/dL^P|||| E\\D |||202401151230")
                                 << QStringList{"88", "mg/dL", "Delete", "202401151230"} << 1 << true;
        // An average record is stored and counted like any other, but it must not move the
        // progress bar.
        QTest::newRow("average record") << QByteArray("R|3|^^^GlucoseA|140|mg/dL^P|||||||202401151230")
                                        << QStringList{"140", "mg/dL", "", "202401151230"} << 1 << false;
        // Two clean-ups in one row: "1 05" becomes "105", and 20240115123059 loses its seconds to
        // become 202401151230.
        QTest::newRow("blanks dropped, 14-digit time")
            << QByteArray("R|4|^^^Glucose|1 05|mg/dL^P|||||||20240115123059")
            << QStringList{"105", "mg/dL", "", "202401151230"} << 1 << true;
        QTest::newRow("field 8 hides the status") << QByteArray("R|5|^^^Glucose|99|mg/dL^P|||N|E|||202401151230")
                                                  << QStringList{"99", "mg/dL", "", "202401151230"} << 1 << true;
        // This text ends after field 8, so there is no date-time to take. Value and unit still
        // land in slot 0 and the bar still moves, but the record count stays at 0.
        QTest::newRow("too few fields: no date-time, index kept")
            << QByteArray("R|6|^^^Glucose|77|mg/dL^P|||") << QStringList{"77", "mg/dL", "", ""} << 0 << true;
    }
    void resultRecord()
    {
        QFETCH(QByteArray, text);
        QFETCH(QStringList, expect);
        QFETCH(int, count);
        QFETCH(bool, barGrows);
        LinkRig rig;
        Config c;
        rig.feed("\x05");
        rig.feed(F_Frame(1, F_HeaderText(c)));
        // One 0x06 answers the opening byte and one the header. pcSent hands over just the bytes
        // sent since its last call, which is why the record below is checked against a single
        // 0x06.
        QCOMPARE(rig.pcSent(), QByteArray("\x06\x06"));
        QCOMPARE(G_MeterModel, QStringLiteral("QM-5214"));
        QCOMPARE(G_MeterSerialField, QStringLiteral("5214-1234567"));
        QCOMPARE(G_MeterHeaderTime, c.headerTime);
        // Taken after the header and before the record, so the later comparison measures the
        // record's effect alone.
        const double bar = rig.form->BarWidth();
        rig.feed(F_Frame(2, text));
        QCOMPARE(rig.pcSent(), QByteArray(1, 0x06));
        // A fresh rig receives one record per row, so everything is expected in slot 0, even when
        // the count was not raised.
        const QStringList got = {G_RcvValue[0], G_RcvUnit[0], G_RcvMark[0], G_RcvDateTime[0]};
        QCOMPARE(got, expect);
        QCOMPARE(rig.form->m_intRecCount, count);
        QCOMPARE(rig.form->BarWidth() > bar, barGrows);
    }

    void headerVariants_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("serialField");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<int>("step");
        QTest::addColumn<int>("track");
        QTest::addColumn<QString>("serialNo");
        // Just the 5214 is answered with 0x06 and goes to step 100; the other models get 0x92 and
        // step 200. The track width is a separate choice: 4500 for the 6338 and 4320 for the rest.
        QTest::newRow("5214") << "QM-5214" << "5214-1234567" << QByteArray("\x06") << 100 << 4320 << "1234567";
        QTest::newRow("6338") << "QM-6338" << "6338-7654321" << QByteArray("\x92") << 200 << 4500 << "7654321";
        QTest::newRow("5731, short serial") << "QM-5731" << "5731-12" << QByteArray("\x92") << 200 << 4320 << "12";
        QTest::newRow("522x, no serial") << "QM-5226" << "5226" << QByteArray("\x92") << 200 << 4320 << "";
    }
    void headerVariants()
    {
        QFETCH(QString, model);
        QFETCH(QString, serialField);
        QFETCH(QByteArray, answer);
        QFETCH(int, step);
        QFETCH(int, track);
        QFETCH(QString, serialNo);
        LinkRig rig;
        Config c;
        c.model = model;
        // The first five characters are the product code with its dash, the rest the serial:
        // "5731-12" gives "5731-" and "12". For "5226", which is shorter than five, left returns
        // all of it and mid returns an empty serial.
        c.productCode = serialField.left(5);
        c.serial = serialField.mid(5);
        rig.feed("\x05");
        // Discards the answer to the opening byte, so that the comparison below sees the header's
        // answer only.
        rig.pcSent();
        // several frame-number digits are accepted
        QByteArray frame = F_Frame(1, F_HeaderText(c));
        frame.insert(1, "12");
        rig.feed(frame);
        QCOMPARE(rig.pcSent(), answer);
        QCOMPARE(int(rig.form->m_intRcvStep), step);
        QCOMPARE(rig.form->Bar2Width(), track);
        QCOMPARE(G_MeterSerialNo, serialNo);
        QCOMPARE(G_MeterProductCode, serialField.left(5).trimmed());
    }

    void frameEndVariants()
    {
        {
            LinkRig rig;
            Config c;
            c.model = "QM-6342";
            rig.feed("\x05");
            rig.pcSent();
            // a header ended by 0x0E 0x0E is acknowledged whatever the model
            QByteArray h = F_Frame(1, F_HeaderText(c));
            // Overwrites the last two bytes of the frame and keeps its length. The same model
            // reaches 0x92 and step 200 further down, so it is this ending that brings 0x06 and
            // step 100 here.
            h.replace(h.size() - 2, 2, "\x0e\x0e");
            rig.feed(h);
            QCOMPARE(rig.pcSent(), QByteArray(1, 0x06));
            QCOMPARE(int(rig.form->m_intRcvStep), 100);
            // an order record with its group, ended by ETB; a frame ended by CR LF goes by the model
            QByteArray o = F_Frame(2, "O|1|^^^^^^^^^Q|||");
            // Swaps the end-of-text byte 0x03 for 0x17 in place, so the rest of the frame stays as
            // it was built.
            o[o.indexOf('\x03')] = '\x17';
            rig.feed(o);
            QCOMPARE(rig.pcSent(), QByteArray("\x92"));
            QCOMPARE(int(rig.form->m_intRcvStep), 200);
        }
        {
            LinkRig rig;
            Config c;
            rig.feed("\x05");
            rig.feed(F_Frame(1, F_HeaderText(c)));
            QCOMPARE(rig.pcSent(), QByteArray("\x06\x06"));
            QByteArray bad = F_Frame(2, "P|1|||");
            // With its last two bytes spoiled the frame gets no answer at all, neither 0x06 nor
            // 0x92, and the link is left in step 112.
            bad.replace(bad.size() - 2, 2, "zz");
            rig.feed(bad);
            QCOMPARE(rig.pcSent(), QByteArray());
            QCOMPARE(int(rig.form->m_intRcvStep), 112);
        }
    }

    void passwordMixing()
    {
        const QByteArray key = F_MeterHeaderKey_Default();
        const QString a = F_MeterPassword_FromHeaderTime("202401151230", key);
        QCOMPARE(a.size(), 6);
        // The password is limited to sixteen letters, A to P, whatever the time and key were.
        for (QChar ch : a)
            QVERIFY(ch >= 'A' && ch <= 'P');
        // Only the first twelve digits count, so four more at the end change nothing. One
        // different minute or another key must change the result.
        QCOMPARE(F_MeterPassword_FromHeaderTime("2024011512300000", key), a);
        QVERIFY(F_MeterPassword_FromHeaderTime("202401151231", key) != a);
        QVERIFY(F_MeterPassword_FromHeaderTime("202401151230", "other key") != a);
        // A time with fewer than twelve digits, or with a blank among the twelve, gives an empty
        // string instead of a password built from partial input.
        QCOMPARE(F_MeterPassword_FromHeaderTime("2024011512", key), QString());
        QCOMPARE(F_MeterPassword_FromHeaderTime("20240115 230", key), QString());
    }

    void secretsAreSettings()
    {
        testkit::TempHome home(false);
        QCOMPARE(F_MeterAccessCode(), F_MeterAccessCode_Default());
        home.write("Resource/Kelvane.ini", "[MeterLink]\nAccessCode=1234\nHeaderKey=abc\n");
        QCOMPARE(F_MeterAccessCode(), QByteArray("1234"));
        QCOMPARE(F_MeterHeaderKey(), QByteArray("abc"));
        // The file is rewritten while the program runs and the next call already follows it, so
        // the code is not kept from the earlier read. A code containing a letter is rejected in
        // favour of the default.
        home.write("Resource/Kelvane.ini", "[MeterLink]\nAccessCode=12a4\n");
        QCOMPARE(F_MeterAccessCode(), F_MeterAccessCode_Default());
    }
};
KELVANE_TEST(MeterLinkRecordTest);

class MeterSettingsReadTest : public QObject {
    Q_OBJECT
private slots:
    void settingsRead_data()
    {
        QTest::addColumn<QString>("product");
        QTest::addColumn<int>("g4");
        // An expected -1 means the meter does not send that field and the value set before the
        // read must survive.
        QTest::addColumn<QList<int>>("expect"); // buzzer level, average kind, hypo on, alarms 1-4, gflags 0-1
        QTest::addColumn<QString>("lastCommand");
        QTest::addColumn<int>("cHigh");
        QTest::addColumn<QList<int>>("cExpect"); // event input, day before month, calibration
        QTest::addColumn<QString>("productStored");
        // The three product rows stop at different commands: the 5214 after P|, the 5731 after G|,
        // and the 6338 goes on to the fourth alarm. In cHigh, bit 0 is event input and bit 1 day
        // before month. Bit 2 turns calibration on and bit 3 then picks 2 over 1, so 0xC gives 2,
        // 4 gives 1 and 8 alone gives 0.
        QTest::newRow("6338 extended") << "6338-" << 1 << QList<int>{1, 4, 1, 0, 1, 0, 1, 0, 1} << "_ALM4|" << 0xC
                                       << QList<int>{0, 0, 2} << "6338-";
        // g4 holds the buzzer level in its low two bits and the average kind above them: 0xD is 3
        // x 4 + 1, so kind 3 and level 1.
        QTest::newRow("5731 short flags") << "5731-" << 0xD << QList<int>{1, 3, -1, -1, -1, -1, -1, -1, -1} << "G|" << 4
                                          << QList<int>{0, 0, 1} << "5731-";
        QTest::newRow("5214 basic") << "5214-" << 1 << QList<int>{-1, -1, -1, -1, -1, -1, -1, -1, -1} << "P|" << 3
                                    << QList<int>{1, 1, 0} << "5214-";
        // A blank product code is stored as 6351-, and the label on the form shows that
        // replacement too.
        QTest::newRow("blank product, 7-digit serial") << "     " << 0xD << QList<int>{1, 3, -1, -1, -1, -1, -1, -1, -1}
                                                       << "G|" << 8 << QList<int>{0, 0, 0} << "6351-";
    }
    void settingsRead()
    {
        QFETCH(QString, product);
        QFETCH(int, g4);
        QFETCH(QList<int>, expect);
        QFETCH(QString, lastCommand);
        QFETCH(int, cHigh);
        QFETCH(QList<int>, cExpect);
        QFETCH(QString, productStored);
        LinkRig rig;
        int prepared = 0, timerMs = 0;
        G_MeterLinkHooks().settingsReadEnd = [&] { ++prepared; };
        G_MeterLinkHooks().meterSetupTimerStart = [&](int ms) { timerMs = ms; };
        // values that a field the meter does not send must keep
        G_MeterBuzzerLevel = G_MeterAverageKind = G_MeterHypoOn = -1;
        G_MeterAlarmOn1 = G_MeterAlarmOn2 = G_MeterAlarmOn3 = G_MeterAlarmOn4 = -1;
        G_MeterGFlags[0] = G_MeterGFlags[1] = -1;
        G_MeterRequest = 3;
        Config c;
        c.productCode = product;
        // a meter without a serial number: a settings read still goes to the set-up window
        c.serial = "0000000";
        c.readings = F_Readings(7);
        c.settings.cHigh = cHigh;
        // 0xC sets the two upper bits, mmol/L and average on, and leaves the two lower ones,
        // buzzer and 24-hour clock, off.
        c.settings.cLow = 0xC;
        c.settings.g3 = 2;
        c.settings.g4 = g4;
        // 0xA is binary 1010, one bit per alarm from the lowest up: alarms 2 and 4 on, 1 and 3
        // off.
        c.settings.g5 = 0xA;
        c.settings.g6 = 8;
        c.settings.hypo = 70;
        c.settings.alarmHour[0] = 7;
        c.settings.alarmMinute[0] = 30;
        c.settings.alarmHour[3] = 23;
        c.settings.alarmMinute[3] = 55;
        rig.startMeter(c);
        QVERIFY(rig.waitMeter());
        QCOMPARE(int(rig.outcome), int(Outcome::Done));

        QCOMPARE(rig.meter->commands().last(), lastCommand.toLatin1());
        QCOMPARE((QList<int>{G_MeterEventInput, G_MeterDateFormatDM, G_MeterCalibration}), cExpect);
        QCOMPARE(G_MeterBuzzerAnd24h[0], short(0));
        QCOMPARE(G_MeterBuzzerAnd24h[1], short(0));
        QCOMPARE(G_MeterUnitMmol, short(1));
        QCOMPARE(G_MeterAverageOn, short(1));
        QCOMPARE(G_MeterDate, c.settings.date);
        QCOMPARE(G_MeterTime, c.settings.time);
        QCOMPARE(int(G_MeterStoredCount), 7);
        QCOMPARE(G_MeterSerialNo, c.serial);
        QCOMPARE(G_MeterProductCode, productStored);
        QCOMPARE(rig.form->Label2->text(), productStored + c.serial);
        const QList<int> got = {G_MeterBuzzerLevel, G_MeterAverageKind, G_MeterHypoOn,    G_MeterAlarmOn1, G_MeterAlarmOn2,
                                G_MeterAlarmOn3,    G_MeterAlarmOn4,    G_MeterGFlags[0], G_MeterGFlags[1]};
        QCOMPARE(got, expect);
        // Only this row reads the extended settings, so only here do the hypo value and alarm
        // times come from the meter. Hours arrive without a leading zero, 7 and not 07.
        if (product == "6338-") {
            QCOMPARE(int(G_MeterHypoValue), 70);
            QCOMPARE(G_MeterAlarmHour1, QStringLiteral("7"));
            QCOMPARE(G_MeterAlarmMinute1, QStringLiteral("30"));
            QCOMPARE(G_MeterAlarmHour4, QStringLiteral("23"));
            QCOMPARE(G_MeterAlarmMinute4, QStringLiteral("55"));
            QVERIFY(rig.meter->commands().contains(F_MeterAccessCode() + "|"));
            QCOMPARE(int(rig.form->m_intExtStep), 318);
        }
        // the set-up window gets the settings; no download is handed on
        QCOMPARE(prepared, 1);
        QCOMPARE(timerMs, 300);
        // A finished read leaves the request at 3 and the exchange state at 1, whereas the
        // time-out test below expects both to be 0.
        QCOMPARE(int(G_MeterExchangeState), 1);
        QCOMPARE(int(G_MeterRequest), 3);
        QVERIFY(G_MeterHandOffs().isEmpty());
        QVERIFY(rig.form->m_lastSound.isEmpty());
        QCOMPARE(MsgBoxScript::shown().last().text, L_F_COMM_FORM_MESSAGE_02);
        QCOMPARE(MsgBoxScript::shown().last().icon(), int(vbInformation));
        QCOMPARE(int(rig.form->m_intLinkMode), 0);
    }

    void wrongAccessCodeTimesOut()
    {
        LinkRig rig(300);
        G_MeterRequest = 3;
        Config c;
        c.productCode = "6326-";
        c.accessCode = "0000";
        c.replyTimeoutMs = 1000;
        rig.startMeter(c);
        // The result is not checked, because this exchange is not meant to finish. The polling
        // comparison below waits for the link to go idle by itself.
        rig.waitMeter();
        QTRY_COMPARE(int(rig.form->m_intLinkMode), 0);
        QCOMPARE(int(G_MeterRequest), 0);
        QCOMPARE(int(G_MeterExchangeState), 0);
        // The access code is the last command the meter saw: without its acceptance no extended
        // setting is asked for.
        QCOMPARE(rig.meter->commands().last(), F_MeterAccessCode() + "|");
    }
};
KELVANE_TEST(MeterSettingsReadTest);

#include "tst_records.moc"
