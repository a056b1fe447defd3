// Downloads from the simulated meters over a pseudo-terminal, for every model class.
#include "linkrig.h"

#include "frame/language.h"
#include "uitexts/uitexts_gen.h"

using namespace metersim;

namespace {
// Describes a simulated meter with generated readings. The serial keeps the default of Config, and
// a count of 0 leaves the list empty for a test that appends its own reading.
Config F_Meter(const QString &model, const QString &product, int readings)
{
    Config c;
    c.model = model;
    c.productCode = product;
    c.readings = F_Readings(readings);
    c.replyTimeoutMs = LinkRig::kMeterPatienceMs;
    return c;
}
} // namespace

// Each download here follows one course: create a LinkRig, start a simulated meter, wait for it,
// then inspect the hand-off, the window and the globals. The rig has to come before a test's own
// hooks and receive mode, because its constructor resets them. It must also outlive the checks on
// the window, which its destructor unloads.
class MeterLinkDownloadTest : public QObject {
    Q_OBJECT
private slots:
    void download_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("product");
        QTest::addColumn<int>("count");
        const QList<QPair<QString, QString>> models = {
            {"QM-5214", "5214-"}, {"QM-5227", "5227-"}, {"QM-5731", "5731-"},
            {"QM-6342", "6342-"}, {"QM-6326", "6326-"}};
        // 3 is a short transfer, and 999 is the most readings a hand-off carries, as
        // moreThan999Records checks.
        for (const auto &m : models)
            for (int n : {3, 999})
                QTest::addRow("%s %d", qPrintable(m.first), n) << m.first << m.second << n;
    }
    void download()
    {
        QFETCH(QString, model);
        QFETCH(QString, product);
        QFETCH(int, count);
        LinkRig rig;
        const Config c = F_Meter(model, product, count);
        rig.startMeter(c);
        QVERIFY(rig.waitMeter());
        // The meter's thread sets the outcome, so it is read only after waitMeter, which joins
        // that thread.
        QCOMPARE(int(rig.outcome), int(Outcome::Done));

        QCOMPARE(G_MeterHandOffs().size(), 1);
        const MeterHandOff &h = G_MeterHandOffs().first();
        QCOMPARE(h.model, model);
        QCOMPARE(h.productCode, product);
        QCOMPARE(h.serialNo, QStringLiteral("1234567"));
        QCOMPARE(h.value.size(), count);
        // The two model properties decide which fields are filled: a model that is not indexed
        // hands over units and no after-meal mark, an indexed one leaves the unit empty.
        const bool indexed = F_IsIndexedModel(model);
        const bool ext = F_IsExtendedModel(model);
        for (int i = 0; i < count; ++i) {
            const Reading &r = c.readings.at(i);
            QCOMPARE(h.value.at(i), QString::number(r.value));
            QCOMPARE(h.dateTime.at(i), r.dateTime);
            if (!indexed) {
                QCOMPARE(h.unit.at(i), r.unit);
                QCOMPARE(h.afterMeal.at(i), QString());
            } else {
                QCOMPARE(h.unit.at(i), QString());
                // F_Readings sets flagA to i % 2, so an indexed model that is not extended must
                // mark readings 1, 3, 5 and so on. An extended model must leave the mark empty
                // whatever flagA holds.
                QCOMPARE(h.afterMeal.at(i), (!ext && (r.flagA & 1)) ? G_AFTERMEAL_MARK_1 : QString());
            }
            QCOMPARE(h.mark.at(i), QString());
        }
        // the link is idle again and the hand-off took the readings away
        QCOMPARE(int(rig.form->m_intLinkMode), 0);
        QCOMPARE(int(G_MeterExchangeState), 0);
        QVERIFY(G_RcvValue[0].isEmpty());
        QCOMPARE(rig.form->Label3->text(), QString::number(count));
        QCOMPARE(rig.form->Label1->text(), QStringLiteral("Reception OK"));
        QCOMPARE(rig.form->windowTitle(), L_F_COMM_FORM_FRM_CAPTION_1);
        QVERIFY(FormLoaded<DataReceive_Msgbox>());
        QVERIFY(!rig.form->Timer1->isActive());

        // Only the long transfer gets as far as index 300, which the checks below look for. Index
        // 10 goes out as "0A|" or "00A|" depending on the width, while 300 is "12C|" in both,
        // since the width is only a minimum.
        if (indexed && count > 300) {
            // indexes go as upper-case hexadecimal, two digits for QM-522x and three for the others
            const QList<QByteArray> cmds = rig.meter->commands();
            const bool two = model.startsWith("QM-522");
            QVERIFY(cmds.contains(two ? QByteArray("0A|") : QByteArray("00A|")));
            QVERIFY(cmds.contains(QByteArray("12C|")));
            // The two families use different letters here, so the test also checks that the other
            // family's command was never sent. "W|" is checked both ways: it must appear for
            // QM-5731 and for no other indexed model.
            QVERIFY(cmds.contains(QByteArray(two ? "E|" : "N|")));
            QVERIFY(!cmds.contains(QByteArray(two ? "N|" : "E|")));
            QCOMPARE(cmds.contains(QByteArray("W|")), model == "QM-5731");
        }
    }

    // Each row plays a single reading. The flags and the nine expected texts are matched by
    // position, so their order must stay in step with the assignments and the got list in
    // indexedReading.
    void indexedReading_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("dateTime");
        QTest::addColumn<QList<int>>("flags"); // A, B, C, D, elapsed
        QTest::addColumn<QStringList>("expect"); // value, dateTime, mark, before, after, amount, exercise, hypo, elapsed
        const QString o = G_AFTERMEAL_MARK_1;
        // 0xFF01 is 65281. On QM-5731 that value must bring the MealTime mark, and on QM-6342 in
        // the next row it is an ordinary value without a mark; the number is handed over in both.
        QTest::newRow("5731 meal-time event") << "QM-5731" << 0xFF01 << "202401020304" << QList<int>{0, 0, 0, 0, 0}
                                              << QStringList{"65281", "202401020304", "MealTime", "", "", "", "", "", ""};
        QTest::newRow("6342 same value, no mark") << "QM-6342" << 0xFF01 << "202401020304" << QList<int>{0, 0, 0, 0, 0}
                                                  << QStringList{"65281", "202401020304", "", "", "", "", "", "", ""};
        // With flagB at 0xC, flagA chooses the mark: 1 gives QM60CONT here, and 2 gives TEMP in
        // the next row. The after-meal mark still appears beside QM60CONT.
        QTest::newRow("B=C control") << "QM-6342" << 120 << "202401020304" << QList<int>{1, 0xC, 0, 0, 0}
                                     << QStringList{"120", "202401020304", "QM60CONT", "", o, "", "", "", ""};
        QTest::newRow("B=C and A=2 temp") << "QM-5227" << 120 << "202401020304" << QList<int>{2, 0xC, 0, 0, 0}
                                          << QStringList{"120", "202401020304", "TEMP", "", "", "", "", "", ""};
        QTest::newRow("B=8 delete") << "QM-5227" << 99 << "202401020304" << QList<int>{0, 8, 0, 0, 0}
                                    << QStringList{"99", "202401020304", "Delete", "", "", "", "", "", ""};
        // This row and the next pin where the century changes: year 91 must come back as 1991 and
        // year 90 as 2090.
        QTest::newRow("year 91") << "QM-6342" << 80 << "199112312359" << QList<int>{0, 0, 0, 0, 0}
                                 << QStringList{"80", "199112312359", "", "", "", "", "", "", ""};
        QTest::newRow("year 90") << "QM-6342" << 80 << "209001010000" << QList<int>{0, 0, 0, 0, 0}
                                 << QStringList{"80", "209001010000", "", "", "", "", "", "", ""};
        // flagA is 1 here, yet no after-meal mark is expected, because this model is extended.
        // With flagD at 0xC, flagC chooses the amount: 0 gives "80%" and 1 gives "Full" in the
        // next row.
        QTest::newRow("ext D=C 80%") << "QM-6338" << 150 << "202401020304" << QList<int>{1, 0, 0, 0xC, 0}
                                     << QStringList{"150", "202401020304", "", "", "", "80%", "", "", ""};
        // The elapsed time is handed over in decimal, so 0x1E becomes "30". The rows with 0 expect
        // an empty text, not "0".
        QTest::newRow("ext D=C C=1 full") << "QM-6338" << 150 << "202401020304" << QList<int>{0, 0, 1, 0xC, 0x1E}
                                          << QStringList{"150", "202401020304", "", "", "", "Full", "", "", "30"};
        // flagC 6 and flagD 3 have two bits set each, and four fields come out marked. The row
        // checks them together and does not show which bit belongs to which field.
        QTest::newRow("ext before/after/exercise/hypo") << "QM-6326" << 55 << "202401020304" << QList<int>{0, 0, 6, 3, 0}
                                                        << QStringList{"55", "202401020304", "", o, o, "", o, o, ""};
    }
    void indexedReading()
    {
        QFETCH(QString, model);
        QFETCH(int, value);
        QFETCH(QString, dateTime);
        QFETCH(QList<int>, flags);
        QFETCH(QStringList, expect);
        LinkRig rig;
        // The product code comes from the model name, so "QM-6342" gives "6342-". The count of 0
        // makes the reading appended below the only one.
        Config c = F_Meter(model, model.mid(3, 4) + "-", 0);
        Reading r;
        r.value = value;
        r.dateTime = dateTime;
        r.flagA = flags[0];
        r.flagB = flags[1];
        r.flagC = flags[2];
        r.flagD = flags[3];
        r.elapsed = flags[4];
        c.readings << r;
        rig.startMeter(c);
        QVERIFY(rig.waitMeter());
        QCOMPARE(G_MeterHandOffs().size(), 1);
        const MeterHandOff &h = G_MeterHandOffs().first();
        // value(0) yields an empty text where a list has no entry, so a missing field shows up in
        // the comparison instead of stopping the program as at(0) could.
        const QStringList got = {h.value.value(0), h.dateTime.value(0), h.mark.value(0), h.beforeMeal.value(0),
                                 h.afterMeal.value(0), h.mealAmount.value(0), h.afterExercise.value(0),
                                 h.hypo.value(0), h.mealElapsed.value(0)};
        QCOMPARE(got, expect);
        // one reading: the bar gets the whole track
        QCOMPARE(rig.form->BarWidth(), double(rig.form->Bar2Width()));
    }

    void emptyMeter_data()
    {
        QTest::addColumn<QString>("receiveMode");
        QTest::addColumn<bool>("identified");
        QTest::newRow("by serial") << "0" << true;
        QTest::newRow("patient chosen first") << "1" << false;
    }
    void emptyMeter()
    {
        QFETCH(QString, receiveMode);
        QFETCH(bool, identified);
        LinkRig rig;
        // Has to follow the rig, whose constructor sets the mode back to "0".
        G_RECEIVE_MODE = receiveMode;
        QStringList asked;
        G_MeterLinkHooks().patientIdBySerial = [&](const QString &s, const QString &p) {
            asked << s << p;
            return false;
        };
        rig.startMeter(F_Meter("QM-6342", "6342-", 0));
        QVERIFY(rig.waitMeter());
        // Polls because the link may return to idle a little after the meter has finished.
        QTRY_COMPARE(int(rig.form->m_intLinkMode), 0);
        QVERIFY(G_MeterHandOffs().isEmpty());
        QVERIFY(FormLoaded<DataReceive_Msgbox>());
        QCOMPARE(FormOf<DataReceive_Msgbox>().Lbl_Message->text(), L_F_DATA_RECEIVE_MSG_Lbl_Message_2);
        // The hook appends two texts per call, so this also proves it ran exactly once, with the
        // product code prefixed to the serial. With the patient chosen first it must not run at
        // all.
        const QStringList want = identified ? QStringList{"6342-1234567", "6342-"} : QStringList();
        QCOMPARE(asked, want);
        QCOMPARE(rig.form->Label3->text(), QStringLiteral("0"));
    }

    void meterWithoutSerial()
    {
        LinkRig rig;
        int unknown = 0;
        G_MeterLinkHooks().unknownMeterProc = [&] { ++unknown; };
        Config c = F_Meter("QM-6342", "6342-", 2);
        // This serial has to lead to the unknown-meter hook instead of a hand-off.
        c.serial = "0000000";
        rig.startMeter(c);
        QVERIFY(rig.waitMeter());
        QTRY_COMPARE(unknown, 1);
        QCOMPARE(rig.form->m_lastSound, QStringLiteral("Sirial.wav"));
        // Index 1 is the second generated reading, 45 + 53 = 98, so the receive array counts from
        // 0 like the list.
        QVERIFY(G_MeterHandOffs().isEmpty());
        // the readings stay for the registration that follows
        QCOMPARE(G_RcvValue[1], QString::number(c.readings.at(1).value));
    }

    void languageFonts()
    {
        // Japanese keeps the design fonts; other languages change name and size, never the bold
        const QString lang = G_Language, name = G_FONT_NAME_1;
        const short size = G_FONT_SIZE_1;
        DataReceive_Msgbox::CloseIfOpen();
        QCOMPARE(DataReceive_Msgbox::Open().Lbl_Message->font().pointSizeF(), 15.75);
        // Closed before the language changes, so that the next Open builds the window with the new
        // font settings.
        DataReceive_Msgbox::CloseIfOpen();
        G_Language = QStringLiteral("English");
        G_FONT_NAME_1 = QStringLiteral("Tahoma");
        G_FONT_SIZE_1 = 10;
        {
            // The inner scope destroys the rig, and with it the window and the message box, before
            // the font globals are put back.
            LinkRig rig;
            // The sizes are relative to the setting of 10: two labels take it as it is, the
            // window's message gets 9 and the message box gets 12.
            const QList<QPair<QLabel *, double>> labels = {{rig.form->Lbl_Message, 9},
                                                           {rig.form->Label2, 10},
                                                           {rig.form->Label3, 10},
                                                           {DataReceive_Msgbox::Open().Lbl_Message, 12}};
            for (const auto &l : labels) {
                QCOMPARE(l.first->font().family(), QStringLiteral("Tahoma"));
                QCOMPARE(l.first->font().pointSizeF(), l.second);
                QVERIFY(l.first->font().bold());
            }
        }
        G_Language = lang;
        G_FONT_NAME_1 = name;
        G_FONT_SIZE_1 = size;
    }

    void moreThan999Records()
    {
        LinkRig rig;
        // Index 999 is the slot just past the 999 readings that are kept. The marker text would be
        // overwritten if the 1000th record were stored.
        G_RcvValue[999] = QStringLiteral("untouched");
        rig.startMeter(F_Meter("QM-5214", "5214-", 1001));
        // Twice the usual limit, as this is the longest transfer in the file.
        QVERIFY(rig.waitMeter(120000));
        QCOMPARE(G_MeterHandOffs().size(), 1);
        QCOMPARE(G_MeterHandOffs().first().value.size(), 999);
        QCOMPARE(G_RcvValue[999], QStringLiteral("untouched"));
        int overflowBoxes = 0;
        // Two records exceed the limit, but the box must appear only once. Each comparison adds 0
        // or 1 to the count.
        for (const ShownBox &b : MsgBoxScript::shown())
            overflowBoxes += b.text == QLatin1String("ERR= 9  ERL= 0");
        QCOMPARE(overflowBoxes, 1);
        // The counter shows the records received, including the two that were dropped.
        QCOMPARE(rig.form->Label3->text(), QStringLiteral("1001"));
        // The array is global and outlives the rig, so the marker is removed here to keep it out
        // of later tests.
        G_RcvValue[999].clear();
    }
};
KELVANE_TEST(MeterLinkDownloadTest);

#include "tst_download.moc"
