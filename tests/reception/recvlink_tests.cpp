// From the meter's last byte to stored readings: the simulator plays each model class over a
// pseudo-terminal, the program's link hands the download to the received-data window, which
// saves it by its button or unattended.
#include "common/recordsfixture.h"
#include "app/linkseams.h"
#include "frame/windowtable.h"
#include "meterlink/linkrig.h"
#include "meterlink/notices.h"
#include "platform/screen.h"
#include "records/patient.h"
#include "reception/datareceive2.h"
#include "reception/recvhandoff.h"
#include "uitexts/uitexts_gen.h"

// Runs whole downloads from a simulated meter through the program's link into a records database
// and checks what was stored, shown or refused. Each test makes a local Rig and must call its
// open() first, which prepares the database, the hooks and the flags; download() then plays one
// meter to its end. With G_AUTO_SAVE at 1 the readings are stored without the window, with 0 the
// window stays loaded and the test saves through it. The link's globals outlive a download, so a
// test that sends the same one twice clears m_dblReTime in between. The Rig's destructor puts
// shared state back.
class RecvLinkTests : public QObject {
    Q_OBJECT

    struct Rig {
        // Declared first, so the link rig is already built when open() installs the hooks.
        LinkRig link;
        RecordsDb db;
        bool open()
        {
            if (!db.open())
                return false;
            // The link rig starts with empty link hooks; without this the download would not reach
            // the reception.
            S_LinkSeams_Install();
            G_OperationLock = false;
            G_AUTO_SAVE = "0";
            G_AUTO_DISP = "0";
            // Twelve zeros choose no printout, so an unattended save prints nothing.
            G_RETURN_PRINT_2 = "000000000000";
            G_HL7_OUTPUT_FLG = "0";
            // No patient is chosen beforehand, so the owner has to be found by the meter's serial.
            G_PATIENT_ID.clear();
            // The stored serial is the product code followed by the meter's number, so a meter
            // calling as 1234567 with code 6342- belongs to P1.
            return RecordsDb::patient("P1", "Hanako")
                   && RecordsDb::exec("UPDATE INF_PATIENT SET METER_SERIAL = ? WHERE PATIENT_ID = 'P1'",
                                      {QStringLiteral("6342-1234567")});
        }
        // Runs even when a failed check leaves the test early. The window is unloaded while the
        // database is still open, and the database is closed last.
        ~Rig()
        {
            FormUnload<DataReceive2>();
            // Drops hooks a test has replaced, such as the patient editor in
            // unknownMeterRegistered.
            G_MenuWindowHooks() = MenuWindowHooks();
            G_RecvReview_Hook() = nullptr;
            G_AUTO_SAVE = "0";
            G_PATIENT_ID.clear();
            db.close();
        }
        // True only if the meter finished in time and its exchange ended well. That says nothing
        // of whether the program kept the readings: a refused unit still ends as Done.
        bool download(const QString &model, const QString &serial, const QList<metersim::Reading> &readings)
        {
            metersim::Config c;
            c.model = model;
            c.productCode = "6342-"; // the patient's meter serial names this product code
            c.serial = serial;
            c.readings = readings;
            c.replyTimeoutMs = LinkRig::kMeterPatienceMs;
            link.startMeter(c);
            return link.waitMeter() && link.outcome == metersim::Outcome::Done;
        }
    };

    // For the QM-5214 the third reading becomes the control result, so that model needs n to be at
    // least 3.
    static QList<metersim::Reading> readings(const QString &model, int n)
    {
        QList<metersim::Reading> list = F_Readings(n);
        for (metersim::Reading &r : list)
            r.unit = "mg/dL";
        if (model == "QM-5214")
            list[2].status = "E"; // a control-solution result
        return list;
    }

private slots:
    // Unattended saving is played for one indexed model and for the record frames; the extended
    // frames go through the window only.
    void eachModelClass_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<bool>("unattended");
        QTest::newRow("record frames, QM-5214") << "QM-5214" << false;
        QTest::newRow("indexed, QM-6342") << "QM-6342" << false;
        QTest::newRow("indexed extended, QM-6326") << "QM-6326" << false;
        QTest::newRow("indexed, QM-6342, AUTO_SAVE") << "QM-6342" << true;
        QTest::newRow("record frames, QM-5214, AUTO_SAVE") << "QM-5214" << true;
    }
    void eachModelClass()
    {
        QFETCH(QString, model);
        QFETCH(bool, unattended);
        Rig rig;
        QVERIFY(rig.open());
        G_AUTO_SAVE = unattended ? "1" : "0";
        const QList<metersim::Reading> list = readings(model, 12);
        QVERIFY(rig.download(model, "1234567", list));
        if (!unattended) {
            QVERIFY(FormLoaded<DataReceive2>());
            DataReceive2 &w = FormOf<DataReceive2>();
            // Nobody chose P1; the serial led to it.
            QCOMPARE(w.Lbl_PID->text(), QStringLiteral("P1"));
            QCOMPARE(w.rows().size(), list.size());
            int ordinary = 0;
            for (int i = 0; i < w.rows().size(); ++i) {
                const T_RecvRow &r = w.rows()[i];
                QCOMPARE(r.No, i + 1);
                // Nothing is stored yet, so each reading is new and starts ticked.
                QVERIFY(r.Save);
                QVERIFY(r.Zone.toInt() >= 1 && r.Zone.toInt() <= 5);
                // Display dates may put the day first, so they are turned into yyyyMMdd before the
                // texts are compared.
                if (i > 0) // time order
                    QVERIFY(F_DispDate_Get(w.rows()[i - 1].MeasDate).toString("yyyyMMdd") + w.rows()[i - 1].Time
                            <= F_DispDate_Get(r.MeasDate).toString("yyyyMMdd") + r.Time);
                ordinary += r.Mark.isEmpty() ? 1 : 0;
                // The grid must show the very colour the judgement gave the row.
                QCOMPARE(w.vfa_Data->item(i, 0)->background().color(), F_VbColor(r.BackColor));
            }
            // The count label leaves out marked rows: 11 of 12 for the QM-5214, whose control
            // result has a mark.
            QCOMPARE(w.Lbl_Count->text(), QString::number(ordinary));
            if (model == "QM-5214")
                QCOMPARE(ordinary, list.size() - 1);
            QTest::mouseClick(w.Cmd_Save, Qt::LeftButton);
        }
        // From here both ways must have the same result: the window is gone and all the readings
        // are stored.
        QVERIFY(!FormLoaded<DataReceive2>());
        // The control result is stored too, told apart by its MARK.
        QCOMPARE(RecordsDb::count("DATA_HINKAI"), list.size());
        QVERIFY(RecordsDb::count("DATA_MEAS") > 0);
        if (model == "QM-5214")
            QCOMPARE(RecordsDb::row("SELECT COUNT(*) FROM DATA_HINKAI WHERE MARK = '1'").value(0), QStringLiteral("1"));
        // The times are digits of fixed width, year first, so the greatest text is the latest
        // time, wherever it stands in the list.
        QString newest;
        for (const metersim::Reading &r : list)
            newest = qMax(newest, r.dateTime);
        // The save moves the patient's last reception to the newest reading, the limit below which
        // automatic saving later leaves readings out.
        QCOMPARE(RecordsDb::row("SELECT LAST_METER_DATE || LAST_METER_TIME FROM INF_PATIENT WHERE PATIENT_ID = 'P1'")
                     .value(0),
                 newest);
        // The receive arrays must be empty after the save, or the next download would find old
        // values in them.
        QVERIFY(G_RcvValue[0].isEmpty());

        // The same download again: nothing ticked, nothing added.
        MsgBoxScript::clear();
        m_dblReTime = 0; // not a repeat of the header just read
        QVERIFY(rig.download(model, "1234567", list));
        if (!unattended) {
            QVERIFY(FormLoaded<DataReceive2>());
            // All the readings are already stored, so the window still lists them but ticks none.
            for (const T_RecvRow &r : FormOf<DataReceive2>().rows())
                QVERIFY(!r.Save);
            // Saving with nothing ticked only shows a message and leaves the window open, so the
            // test closes it itself.
            FormOf<DataReceive2>().Cmd_Save_Click();
            QCOMPARE(MsgBoxScript::shown().last().text,
                     L_F_DATA_RECEIVE_2_MESSAGE_03 + " " + L_F_DATA_RECEIVE_2_MESSAGE_04);
            FormOf<DataReceive2>().close();
        }
        // Keeps the event loop running until the window is gone, since closing need not take
        // effect at once.
        QTRY_VERIFY(!FormLoaded<DataReceive2>());
        QCOMPARE(RecordsDb::count("DATA_HINKAI"), list.size());
    }

    // An unknown meter: the editor registers the patient, whose readings they then are.
    void unknownMeterRegistered()
    {
        Rig rig;
        QVERIFY(rig.open());
        // Stands in for the editor: it must leave the new patient in G_PATIENT_ID and return true
        // for the reception to go on with that patient.
        G_MenuWindowHooks().editPatientRegister = [](const QString &serial, const QString &) {
            RecordsDb::patient("NEW", "Taro");
            RecordsDb::exec("UPDATE INF_PATIENT SET METER_SERIAL = ? WHERE PATIENT_ID = 'NEW'", {serial});
            G_PATIENT_ID = "NEW";
            return true;
        };
        G_AUTO_SAVE = "1";
        QVERIFY(rig.download("QM-6342", "7654321", readings("QM-6342", 4)));
        QCOMPARE(RecordsDb::row("SELECT COUNT(*) FROM DATA_HINKAI WHERE PATIENT_ID = 'NEW'").value(0),
                 QStringLiteral("4"));
        // P1 has another serial and must get none of these readings.
        QCOMPARE(RecordsDb::row("SELECT COUNT(*) FROM DATA_HINKAI WHERE PATIENT_ID = 'P1'").value(0),
                 QStringLiteral("0"));
    }

    // Automatic saving keeps only readings newer than the patient's last reception; the
    // communication window says how many it left out.
    void olderReadingsReported_data()
    {
        QTest::addColumn<QString>("lastDay");
        QTest::addColumn<int>("stored");
        // The limit is the last minute of 2099, later than the readings, so all 4 are left out.
        QTest::newRow("all older") << "20991231" << 0;
        // An empty day leaves P1 without a last reception, and so without a limit.
        QTest::newRow("none older") << "" << 4;
    }
    void olderReadingsReported()
    {
        QFETCH(QString, lastDay);
        QFETCH(int, stored);
        Rig rig;
        QVERIFY(rig.open());
        if (!lastDay.isEmpty())
            QVERIFY(RecordsDb::exec("UPDATE INF_PATIENT SET LAST_METER_DATE = ?, LAST_METER_TIME = '2359' "
                                    "WHERE PATIENT_ID = 'P1'", {lastDay}));
        G_AUTO_SAVE = "1";
        QVERIFY(rig.download("QM-6342", "1234567", readings("QM-6342", 4)));
        // Waits for the count, as the save may end after the meter has.
        QTRY_COMPARE(RecordsDb::count("DATA_HINKAI"), stored);
        const QString report = rig.link.form->Lbl_Report->text();
        if (stored == 0) {
            QCOMPARE(report, L_F_COMM_FORM_SKIPPED_OLDER_1 + " 4 " + L_F_COMM_FORM_SKIPPED_OLDER_2);
            // Asks whether the label would show if its window did, so the window itself need not
            // be on screen.
            QVERIFY(rig.link.form->Lbl_Report->isVisibleTo(rig.link.form));
        } else {
            QCOMPARE(report, QString());
        }
    }

    // With automatic saving, the notice of a download with nothing new stands for its real time.
    // Another patient's meter that calls while it stands is answered, and its readings stored.
    void meterCallsWhileTheNoticeStands()
    {
        Rig rig;
        QVERIFY(rig.open());
        QVERIFY(RecordsDb::patient("P2", "Jiro"));
        QVERIFY(RecordsDb::exec("UPDATE INF_PATIENT SET METER_SERIAL = '6342-2222222' WHERE PATIENT_ID = 'P2'"));
        G_AUTO_SAVE = "1";
        const QList<metersim::Reading> list = readings("QM-6342", 4);
        // Stores the first meter's readings, so that sending them again brings nothing new and
        // raises the notice.
        QVERIFY(rig.download("QM-6342", "1234567", list));
        QCOMPARE(RecordsDb::count("DATA_HINKAI"), list.size());

        // Long enough for the second meter to play its whole exchange while the notice stands.
        Frm_TimerMsg::s_closeMs = 5000;
        // The notice can be a standing one or the form's shared instance, so both are looked at.
        const auto noticeUp = [] {
            if (Frm_TimerMsg *n = Frm_TimerMsg::Standing())
                return n->isVisible();
            return FormLoaded<Frm_TimerMsg>() && FormOf<Frm_TimerMsg>().isVisible();
        };
        metersim::Config other;
        other.model = "QM-6342";
        other.productCode = "6342-";
        other.serial = "2222222";
        other.readings = readings("QM-6342", 3);
        other.replyTimeoutMs = LinkRig::kMeterPatienceMs;
        bool called = false;
        QTimer watch; // the other meter calls as soon as the notice shows
        watch.setInterval(5);
        QObject::connect(&watch, &QTimer::timeout, [&] {
            // The second meter calls once only, with the notice on screen, and not before the
            // first has finished, as stopping that one earlier would cut its exchange short.
            if (called || !noticeUp() || !rig.link.runDone) // the first meter has finished its exchange
                return;
            called = true;
            // The rig plays one meter at a time, so the first is stopped before the second starts.
            rig.link.stopMeter();
            rig.link.startMeter(other);
        });
        watch.start();
        m_dblReTime = 0; // not a repeat of the header just read
        QVERIFY(rig.download("QM-6342", "1234567", list)); // nothing new: the notice
        QCOMPARE(Frm_TimerMsg::s_shown.value(0), L_F_DATA_RECEIVE_2_MESSAGE_03 + " " + L_F_DATA_RECEIVE_2_MESSAGE_04);
        // The notice may appear only after download() has returned, so the call is waited for
        // here.
        QTRY_VERIFY_WITH_TIMEOUT(called, LinkRig::kLinkWaitMs);
        // Now waits for the second meter, whose outcome is the one checked next.
        QVERIFY(rig.link.waitMeter());
        QCOMPARE(rig.link.outcome, metersim::Outcome::Done);
        QCOMPARE(RecordsDb::row("SELECT COUNT(*) FROM DATA_HINKAI WHERE PATIENT_ID = 'P2'").value(0),
                 QStringLiteral("3"));
        // 4 readings from the first download and 3 from P2; the repeated ones added nothing.
        QCOMPARE(RecordsDb::count("DATA_HINKAI"), list.size() + 3);
        QTRY_VERIFY_WITH_TIMEOUT(!noticeUp(), 3 * Frm_TimerMsg::s_closeMs); // it still closes itself
    }

    // A QM-5214 set to a unit (through the simulator's unit option): into a clinic of the other
    // unit refused, nothing stored; into one of its own unit taken, each value as the meter showed
    // it (45, 98 and 151 mg/dL show as 2.5, 5.4 and 8.4 mmol/L, stored in tenths).
    void meterUnit_data()
    {
        QTest::addColumn<QString>("meterUnit");
        // 0 is a clinic in mmol/L, 1 one in mg/dL.
        QTest::addColumn<QString>("clinicUnitFlg");
        QTest::addColumn<QString>("stored"); // empty: refused
        QTest::newRow("mmol/L meter, mg/dL clinic") << "mmol/L" << "1" << "";
        QTest::newRow("mg/dL meter, mmol/L clinic") << "mg/dL" << "0" << "";
        // Tenths are stored as whole numbers: 2.5 becomes 25, 5.4 becomes 54 and 8.4 becomes 84.
        QTest::newRow("mmol/L meter, mmol/L clinic") << "mmol/L" << "0" << "25 54 84";
        QTest::newRow("mg/dL meter, mg/dL clinic") << "mg/dL" << "1" << "45 98 151";
    }
    void meterUnit()
    {
        QFETCH(QString, meterUnit);
        QFETCH(QString, clinicUnitFlg);
        QFETCH(QString, stored);
        Rig rig;
        QVERIFY(rig.open());
        G_UNIT_FLG = clinicUnitFlg;
        G_AUTO_SAVE = "1";
        QList<metersim::Reading> list = readings("QM-5214", 3);
        // A unit name the simulator does not know is refused, not taken for the nearest one.
        QVERIFY(!metersim::F_Unit_Set(list, "mmol"));
        QVERIFY(metersim::F_Unit_Set(list, meterUnit));
        // The meter ends well in the refused cases too: the refusal is the program's, once the
        // readings have arrived.
        QVERIFY(rig.download("QM-5214", "1234567", list));
        QVERIFY(!FormLoaded<DataReceive2>());
        // The list of boxes is tested for being empty first, since last() needs at least one
        // entry.
        const bool refused = !MsgBoxScript::shown().isEmpty()
                             && MsgBoxScript::shown().last().text == L_C_MDL_MESSAGE_MESSAGE_24;
        QCOMPARE(refused, stored.isEmpty());
        // Without rows group_concat gives NULL, which COALESCE turns into the empty text expected
        // of a refusal. The inner query sorts by time so that the values join in a fixed order.
        QCOMPARE(RecordsDb::row("SELECT COALESCE(group_concat(GLUCOSE, ' '), '') FROM "
                                "(SELECT GLUCOSE FROM DATA_HINKAI ORDER BY MEAS_DAY, MEAS_TIME)"),
                 QStringList{stored});
        // A refused download must empty the arrays just as a stored one does.
        QVERIFY(G_RcvValue[0].isEmpty());
    }
};
KELVANE_TEST(RecvLinkTests);

#include "recvlink_tests.moc"
