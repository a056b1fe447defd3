// Whose meter is this: the look-up by serial number and product code, the registration offered
// for an unknown meter, the first contact of a meter without a serial number; and the same paths
// end to end, with the simulator playing the meter over a pseudo-terminal.
#include "common/recordsfixture.h"
#include "app/linkseams.h"
#include "app/windows_patients.h"
#include "frame/windowtable.h"
#include "meterlink/linkrig.h"
#include "meterlink/metersetup.h"
#include "patients/editorfixture.h"
#include "patients/editpatient.h"
#include "patients/identify.h"
#include "records/patient.h"
#include "reception/recvhandoff.h"
#include "uitexts/uitexts_gen.h"

namespace {
// Two CR LF pairs join the parts of a message. The expected texts are compared whole, so this
// separator has to match the shown one exactly.
const QString kTwoLines = QStringLiteral("\r\n\r\n");

// Adds a patient named "Name " plus the id and then sets the meter columns, but only if the insert
// succeeded. The product is a QVariant so that a row can hold a database null as well as an empty
// text, two cases the look-up tests keep apart.
bool patientWithMeter(const QString &id, const QString &serial, const QVariant &product)
{
    return RecordsDb::patient(id, "Name " + id)
           && RecordsDb::exec("UPDATE INF_PATIENT SET METER_SERIAL = ?, PRODUCT_CD = ? WHERE PATIENT_ID = ?",
                              {serial, product, id});
}

// The patient editor in its registration mode, as the test plays it.
struct EditorProbe {
    QStringList calls;          // "serial|product" per opening
    QString registers;          // the patient it saves ("" = closed without one)
    // Starts as true so that a check for a closed notice also fails when the hook was never
    // called.
    bool noticeOpenAtCall = true;
    // Puts the probe in the place of the registration window. The hook captures this, so it must
    // be taken out of the table before the probe goes away.
    void install()
    {
        G_MenuWindowHooks().editPatientRegister = [this](const QString &serial, const QString &product) {
            calls << serial + "|" + product;
            noticeOpenAtCall = FormLoaded<DataReceive_Msgbox>();
            // Plays a save: the patient row gets the serial but no product code, and G_PATIENT_ID
            // names the new patient. With an empty id both stay as they were, as after closing the
            // editor unsaved.
            if (!registers.isEmpty()) {
                RecordsDb::patient(registers, "New");
                RecordsDb::exec("UPDATE INF_PATIENT SET METER_SERIAL = ? WHERE PATIENT_ID = ?", {serial, registers});
                G_PATIENT_ID = registers;
            }
            // The result is the same with and without a saved patient, so the caller can tell the
            // two apart only by what was stored and by G_PATIENT_ID.
            return true;
        };
    }
};

// The texts come in the order the boxes were shown, so comparing the list checks the number and
// order of messages too.
QStringList texts()
{
    QStringList out;
    for (const ShownBox &b : MsgBoxScript::shown())
        out << b.text;
    return out;
}

// An empty list also passes, so the tests compare the texts as well.
bool allExclamation()
{
    for (const ShownBox &b : MsgBoxScript::shown())
        if (b.icon() != vbExclamation || b.title != G_PRODUCT_TITLE)
            return false;
    return true;
}
} // namespace

// Calls the look-up and the unknown-meter procedure directly, with no link running. Both work
// through process-wide globals, so these are set before and put back after each test.
class PatientIdentifyTests : public QObject {
    Q_OBJECT
    RecordsDb db;
    EditorProbe editor;
    int setupOpened = 0;

private slots:
    // Qt Test runs this before each test function and again before each data row, so a patient
    // stored for one row cannot be found by the next.
    void init()
    {
        QVERIFY(db.open());
        G_OperationLock = false;
        G_PATIENT_ID.clear();
        G_MeterProductCode = "6342-";
        G_MeterSerialNo = "1234567";
        editor = EditorProbe();
        editor.install();
        setupOpened = 0;
        // Counts the openings and returns no window, so the set-up itself does not run here.
        G_MenuWindowHooks().meterSetup = [this]() -> QWidget * {
            ++setupOpened;
            return nullptr;
        };
    }
    // Some tests end with the lock set or the notice still open, and the hooks capture this
    // object. None of that may reach the next test.
    void cleanup()
    {
        G_MenuWindowHooks() = MenuWindowHooks();
        G_OperationLock = false;
        G_PATIENT_ID.clear();
        DataReceive_Msgbox::CloseIfOpen();
        db.close();
    }

    // Which stored serials belong to a meter.
    void lookup_data()
    {
        // Each row stores one patient and asks whether the meter is theirs. The cases vary a
        // stored serial with or without its model prefix, and a product code that is right, wrong,
        // empty or null.
        QTest::addColumn<QString>("serial");   // the meter's full serial
        QTest::addColumn<QString>("product");  // its product code
        QTest::addColumn<QString>("stored");   // METER_SERIAL of the one patient
        QTest::addColumn<QVariant>("storedCd"); // PRODUCT_CD
        QTest::addColumn<bool>("found");
        const QVariant null{QMetaType(QMetaType::QString)};
        // The stored serial lacks the "6342-" prefix and the code is empty, yet it counts as this
        // meter's. The next row expects the same for a null code.
        QTest::newRow("6342 short, empty code") << "6342-1234567" << "6342-" << "1234567" << QVariant("") << true;
        QTest::newRow("6342 short, null code") << "6342-1234567" << "6342-" << "1234567" << null << true;
        QTest::newRow("6342 full") << "6342-1234567" << "6342-" << "6342-1234567" << QVariant("6342-") << true;
        // A short serial is not enough once a code is stored: "6326-" beside 1234567 rules out the
        // 6342 meter.
        QTest::newRow("6342 short of another model") << "6342-1234567" << "6342-" << "1234567" << QVariant("6326-") << false;
        QTest::newRow("6331 short") << "6331-7654321" << "6331-" << "7654321" << null << true;
        // Unlike 6342 and 6331, this model needs its code stored beside a short serial. The next
        // row adds the code and expects a match.
        QTest::newRow("6326 short is no match") << "6326-1234567" << "6326-" << "1234567" << null << false;
        QTest::newRow("6326 short with its code") << "6326-1234567" << "6326-" << "1234567" << QVariant("6326-") << true;
        QTest::newRow("5227 short with its code") << "5227-1234567" << "5227-" << "1234567" << QVariant("5227-") << true;
        QTest::newRow("5227 short of another model") << "5227-1234567" << "5227-" << "1234567" << QVariant("5226-") << false;
        QTest::newRow("6326 full") << "6326-1234567" << "6326-" << "6326-1234567" << QVariant("6326-") << true;
        // Even the full serial does not match for this model while the code is null.
        QTest::newRow("6326 full, code missing") << "6326-1234567" << "6326-" << "6326-1234567" << null << false;
        // With no product code to compare, the stored "6326-" is ignored and the serial decides.
        QTest::newRow("no code: serial alone") << "1234567" << "" << "1234567" << QVariant("6326-") << true;
        // The quote would end a text literal early if the serial were pasted into the SQL
        // statement.
        QTest::newRow("quote in serial") << "63'2-1234567" << "63'2-" << "63'2-1234567" << QVariant("63'2-") << true;
    }
    void lookup()
    {
        QFETCH(QString, serial);
        QFETCH(QString, product);
        QFETCH(QString, stored);
        QFETCH(QVariant, storedCd);
        QFETCH(bool, found);
        QVERIFY(patientWithMeter("P1", stored, storedCd));
        // The result and G_PATIENT_ID must agree: P1 on a match, an empty id otherwise.
        QCOMPARE(F_PatientID_GetBySerial(serial, product), found);
        QCOMPARE(G_PATIENT_ID, found ? QStringLiteral("P1") : QString());
        if (found) {
            QVERIFY(MsgBoxScript::shown().isEmpty());
        } else {
            // nobody has it: the registration is offered, the editor closes without a patient
            QCOMPARE(editor.calls.size(), 1);
            // The probe saves nobody here, so the offer to register is followed by a second
            // message once the editor has closed.
            QCOMPARE(texts(), QStringList({L_C_MDL_MESSAGE_MESSAGE_17 + kTwoLines + L_C_MDL_MESSAGE_MESSAGE_18,
                                           L_C_MDL_MESSAGE_MESSAGE_19 + kTwoLines + L_C_MDL_MESSAGE_MESSAGE_20}));
            QVERIFY(allExclamation());
        }
    }

    // P2 matches by full serial and code, P1 by short serial with an empty code, so two patients
    // claim one meter. The look-up must then choose nobody, clear the old id and offer no
    // registration. P2 is stored first but listed second, so the list does not follow the order of
    // insertion.
    void severalPatients()
    {
        QVERIFY(patientWithMeter("P2", "6342-1234567", "6342-"));
        QVERIFY(patientWithMeter("P1", "1234567", ""));
        G_PATIENT_ID = "OLD";
        QVERIFY(!F_PatientID_GetBySerial("6342-1234567", "6342-"));
        QCOMPARE(G_PATIENT_ID, QString());
        QCOMPARE(texts(), QStringList({L_C_MDL_MESSAGE_MESSAGE_15 + L_C_MDL_MESSAGE_MESSAGE_16 + kTwoLines
                                       + L_F_EDIT_PATIENT_INF_LBL_PATIENT_01 + ": P1, P2"}));
        QVERIFY(editor.calls.isEmpty());
    }

    // Under the operation lock an unknown meter gives one message with a different ending, no
    // editor, and a notice that stays open.
    void lockedAndBlank()
    {
        DataReceive_Msgbox::Open();
        G_OperationLock = true;
        QVERIFY(!F_PatientID_GetBySerial("6342-1234567", "6342-"));
        QCOMPARE(texts(), QStringList({L_C_MDL_MESSAGE_MESSAGE_17 + kTwoLines + L_C_MDL_MESSAGE_MESSAGE_20}));
        QVERIFY(editor.calls.isEmpty());
        QVERIFY(FormLoaded<DataReceive_Msgbox>());

        // The second half needs an empty message list to see only its own box. A blank serial is
        // refused before the patient is touched, so "KEPT" stays, whereas a look-up that finds
        // nobody clears the id.
        MsgBoxScript::clear();
        G_PATIENT_ID = "KEPT";
        QVERIFY(!F_PatientID_GetBySerial("   ", ""));
        QCOMPARE(texts(), QStringList({L_F_METER_SETUP_MESSAGE_03}));
        QCOMPARE(G_PATIENT_ID, QStringLiteral("KEPT"));
    }

    // The editor opens after the notice has closed, with the trimmed product code and serial.
    void registration()
    {
        DataReceive_Msgbox::Open();
        // The trailing blank must not reach the editor, which is expected to get "6342-7654321".
        G_MeterSerialNo = "7654321 ";
        editor.registers = "NEW1";
        QVERIFY(F_PatientID_GetBySerial("6342-7654321", "6342-"));
        QCOMPARE(G_PATIENT_ID, QStringLiteral("NEW1"));
        QCOMPARE(editor.calls, QStringList({"6342-7654321|6342-"}));
        QVERIFY(!editor.noticeOpenAtCall);
        // One message only: since a patient was saved, the one for an editor closed without a
        // patient must not follow.
        QCOMPARE(texts(), QStringList({L_C_MDL_MESSAGE_MESSAGE_17 + kTwoLines + L_C_MDL_MESSAGE_MESSAGE_18}));
    }

    void meterWithoutSerial_data()
    {
        QTest::addColumn<bool>("locked");
        QTest::newRow("unlocked") << false;
        QTest::newRow("operation lock") << true;
    }
    // The patient, serial and exchange state start with values that differ from the expected ones,
    // so a reset is visible. Unlocked, all three are reset, the notice closes and the set-up opens
    // once. Locked, the procedure shows its first message and leaves the patient and the notice
    // alone.
    void meterWithoutSerial()
    {
        QFETCH(bool, locked);
        G_OperationLock = locked;
        DataReceive_Msgbox::Open();
        G_PATIENT_ID = "P1";
        G_METER_SERIAL = "6342-1111111";
        G_MeterExchangeState = 1;
        S_UnknownMeter_Proc();
        if (locked) {
            QCOMPARE(texts(), QStringList({L_C_MDL_MESSAGE_MESSAGE_21}));
            QCOMPARE(G_PATIENT_ID, QStringLiteral("P1"));
            QCOMPARE(setupOpened, 0);
            QVERIFY(FormLoaded<DataReceive_Msgbox>());
        } else {
            QCOMPARE(texts(), QStringList({L_C_MDL_MESSAGE_MESSAGE_21, L_C_MDL_MESSAGE_MESSAGE_22}));
            QCOMPARE(G_PATIENT_ID, QString());
            QCOMPARE(G_METER_SERIAL, QStringLiteral("0000000"));
            QCOMPARE(int(G_MeterExchangeState), 0);
            QCOMPARE(setupOpened, 1);
            QVERIFY(!FormLoaded<DataReceive_Msgbox>());
        }
        QVERIFY(allExclamation());
    }
};
KELVANE_TEST(PatientIdentifyTests);

// A download from the simulator with the link's seams as the program installs them.
class PatientIdentifyLinkTests : public QObject {
    Q_OBJECT

    struct Rig {
        // Unlike the fixture above, the rig is a local of each test, so its destructor cleans up
        // even when a failed check returns early.
        LinkRig link;
        RecordsDb db;
        EditorProbe editor;
        QStringList reviews; // "patient:readings" per review opened
        int setupOpened = 0;
        bool open()
        {
            if (!db.open())
                return false;
            S_LinkSeams_Install();
            // Set after the seams, so that their installation cannot replace it. The hook stands
            // for the review window: it takes the hand-off, notes patient and reading count, such
            // as "KNOWN:5", and empties the receive arrays.
            G_RecvReview_Hook() = [this] {
                reviews << G_PATIENT_ID + ":" + QString::number(F_MeterHandOff_Take().value.size());
                S_RcvArrays_Reset();
            };
            editor.install();
            G_MenuWindowHooks().meterSetup = [this]() -> QWidget * {
                ++setupOpened;
                return nullptr;
            };
            G_OperationLock = false;
            G_PATIENT_ID.clear();
            G_METER_SERIAL.clear();
            // Each rig starts with this one patient, so a QM-6342 sending 1234567 is known and
            // other serials are not.
            return patientWithMeter("KNOWN", "6342-1234567", "6342-");
        }
        // The body of a destructor runs before the members are destroyed, so the hooks that
        // capture this are gone while the probe and the lists still exist.
        ~Rig()
        {
            G_RecvReview_Hook() = nullptr;
            G_MenuWindowHooks() = MenuWindowHooks();
            G_OperationLock = false;
            G_PATIENT_ID.clear();
            db.close();
        }
        // Plays one whole session. The product code comes from the model name: "QM-6342" without
        // its first three characters is "6342", and the hyphen makes it "6342-". The outcome is
        // read only after waitMeter has succeeded, and true means the meter finished its side.
        bool download(const QString &serial, int readings, const QString &model = "QM-6342")
        {
            metersim::Config c;
            c.model = model;
            c.productCode = model.mid(3) + "-";
            c.serial = serial;
            c.readings = F_Readings(readings);
            c.replyTimeoutMs = LinkRig::kMeterPatienceMs;
            link.startMeter(c);
            return link.waitMeter() && link.outcome == metersim::Outcome::Done;
        }
    };

private slots:
    // The meter sends 1234567 while the stored serial is "6342-1234567", so the link has to join
    // product code and serial before looking up. Afterwards the hand-off, the receive arrays and
    // the exchange state must all be clear for the next meter.
    void knownSerial()
    {
        Rig rig;
        QVERIFY(rig.open());
        QVERIFY(rig.download("1234567", 5));
        QCOMPARE(rig.reviews, QStringList({"KNOWN:5"}));
        QCOMPARE(G_PATIENT_NM, QStringLiteral("Name KNOWN")); // the patient's records were read
        QCOMPARE(G_PRODUCT_CD, QStringLiteral("6342-"));
        QVERIFY(G_MeterHandOffs().isEmpty());
        QCOMPARE(int(G_MeterExchangeState), 0);
        QVERIFY(G_RcvValue[0].isEmpty());
        QVERIFY(MsgBoxScript::shown().isEmpty());
    }

    void unknownSerial_data()
    {
        QTest::addColumn<QString>("registers");
        QTest::newRow("editor closed") << "";
        QTest::newRow("patient registered") << "NEW1";
    }
    void unknownSerial()
    {
        QFETCH(QString, registers);
        Rig rig;
        QVERIFY(rig.open());
        // The editor hook runs during the download, so its answer has to be set beforehand.
        rig.editor.registers = registers;
        QVERIFY(rig.download("7654321", 3));
        QCOMPARE(rig.editor.calls, QStringList({"6342-7654321|6342-"}));
        QVERIFY(!rig.editor.noticeOpenAtCall);
        // With a patient saved, the three readings go on to the review under the new id. With the
        // editor closed, no review opens and the readings are dropped.
        QCOMPARE(rig.reviews, registers.isEmpty() ? QStringList() : QStringList({"NEW1:3"}));
        QCOMPARE(texts().size(), registers.isEmpty() ? 2 : 1);
        QVERIFY(G_RcvValue[0].isEmpty()); // dropped, or taken by the review
        QVERIFY(G_MeterHandOffs().isEmpty());
        QCOMPARE(int(G_MeterExchangeState), 0);
        QCOMPARE(int(rig.link.form->m_intLinkMode), 0);
    }

    // A serial stored without its product code is shown as a QM-6331's; corrected in the editor to
    // the meter's real one, it is stored with that meter's code, and the meter is known at once.
    void correctedSerialIdentifiesTheMeter()
    {
        Rig rig;
        QVERIFY(rig.open());
        QVERIFY(patientWithMeter("P31", "6331-7654321", "6331-"));
        Frm_EditPatientInf &f = F_EditPatient_Prepare(0);
        f.show();
        f.S_ListIndex_Set(f.Cmb_PatientID, f.Cmb_PatientID->findText("P31"));
        QCOMPARE(f.Txt_Serial->text(), QStringLiteral("6331-7654321"));
        f.Txt_NameKana->setText(QStringLiteral("カナ"));
        // Only the serial is typed. The code stored with it must change from "6331-" to "5214-",
        // following the new prefix.
        f.Txt_Serial->setText(QStringLiteral("5214-7654321"));
        f.Cmd_Save_Click();
        FormUnload<Frm_EditPatientInf>();
        QCOMPARE(texts(), QStringList({L_F_EDIT_PATIENT_INF_MESSAGE_14}));
        QCOMPARE(RecordsDb::row("SELECT METER_SERIAL, PRODUCT_CD FROM INF_PATIENT WHERE PATIENT_ID = 'P31'"),
                 QStringList({"5214-7654321", "5214-"}));
        MsgBoxScript::clear();
        // The QM-5214 sends 7654321 with the code "5214-", which now leads to P31, so no
        // registration is offered.
        QVERIFY(rig.download("7654321", 3, "QM-5214"));
        QVERIFY(rig.editor.calls.isEmpty());
        QCOMPARE(rig.reviews, QStringList({"P31:3"}));
    }

    // A meter without a serial number gets one in the meter set-up, whose closing registers its
    // patient in the editor; the meter's next download is that patient's, and a meter of another
    // model with the same number is nobody's.
    void setUpRegistrationIdentifiesTheMeter_data()
    {
        // The other model is a code under which the same number must not be found.
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("otherModel");
        QTest::newRow("QM-5214") << "QM-5214" << "6326-";
        QTest::newRow("QM-5227") << "QM-5227" << "6326-";
        QTest::newRow("QM-5731") << "QM-5731" << "5227-";
        QTest::newRow("QM-6326") << "QM-6326" << "6338-";
        QTest::newRow("QM-6338") << "QM-6338" << "6326-";
        QTest::newRow("QM-6351") << "QM-6351" << "6342-";
        QTest::newRow("QM-6342") << "QM-6342" << "6331-";
        QTest::newRow("QM-6331") << "QM-6331" << "6342-";
    }
    void setUpRegistrationIdentifiesTheMeter()
    {
        QFETCH(QString, model);
        QFETCH(QString, otherModel);
        const QString code = model.mid(3) + "-";
        Rig rig;
        QVERIFY(rig.open());
        G_UNIT_FLG = "1";
        // Replaces the probe's hook from rig.open, because this test needs the editor to store a
        // real patient.
        S_PatientWindowTable_Fill(); // the real editor registers
        G_MenuWindowHooks().meterSetup = F_MeterSetup_Show;
        metersim::Config c;
        c.model = model;
        c.productCode = code;
        c.serial = "0000000";
        c.readings = F_Readings(2);
        c.replyTimeoutMs = LinkRig::kMeterPatienceMs;
        // Plays a session from a given configuration, because this test changes the serial and the
        // faults between sessions, which rig.download would set afresh.
        const auto play = [&](const metersim::Config &meter) {
            rig.link.startMeter(meter);
            return rig.link.waitMeter() && rig.link.outcome == metersim::Outcome::Done;
        };
        QVERIFY(play(c));
        QVERIFY(FormLoaded<MeterSetup>());
        MeterSetup &w = FormOf<MeterSetup>();
        QVERIFY(play(c)); // the set-up reads the meter's settings
        QTRY_VERIFY_WITH_TIMEOUT(w.Cmd_Write->isEnabled(), LinkRig::kLinkWaitMs);
        w.Txt_SerialNo->setText("7654321");
        w.Cmd_Write->click();
        // Disabled by hand so that the wait below ends only when the program enables the button
        // again after the write and the read, not on the state left from before.
        w.Cmd_Write->setEnabled(false);
        c.faults.sessions = 2; // the write, then the read it asks for
        c.faults.sessionGapMs = 300;
        QVERIFY(play(c));
        QTRY_VERIFY_WITH_TIMEOUT(w.Cmd_Write->isEnabled(), LinkRig::kLinkWaitMs);
        // Taken back from the meter after the write, so the later download sends the new serial
        // instead of 0000000.
        c = rig.link.meter->config();
        QCOMPARE(c.serial, QStringLiteral("7654321"));

        // A modal editor holds up the code after w.close, so the typing must come from a timer
        // that fires inside the editor's own event loop. It looks every 10 ms until the window is
        // visible.
        QTimer typing; // the editor opens modal when the set-up closes
        typing.setInterval(10);
        QObject::connect(&typing, &QTimer::timeout, [&] {
            if (!FormLoaded<Frm_EditPatientInf>() || !FormOf<Frm_EditPatientInf>().isVisible())
                return;
            // Stopped first, so that events handled during the typing and saving cannot start this
            // a second time.
            typing.stop();
            Frm_EditPatientInf &f = FormOf<Frm_EditPatientInf>();
            // typeNew would write "0" into an enabled serial box. The 7654321 expected in the
            // database shows that the number from the set-up was kept.
            EditorFixture::typeNew(f, "SETUP", "Set Up");
            QTest::mouseClick(f.Cmd_Save, Qt::LeftButton);
        });
        typing.start();
        w.close();
        QVERIFY(testkit::queuedRun());
        QVERIFY(!FormLoaded<MeterSetup>());
        QCOMPARE(G_PATIENT_ID, QStringLiteral("SETUP"));
        QCOMPARE(RecordsDb::row("SELECT METER_SERIAL, PRODUCT_CD FROM INF_PATIENT WHERE PATIENT_ID = 'SETUP'"),
                 QStringList({"7654321", code}));

        MsgBoxScript::clear();
        G_PATIENT_ID.clear();
        rig.editor.install(); // a registration offered again would only be counted
        // The configuration still asks for two sessions with a gap, but this download is a single
        // plain one.
        c.faults = metersim::Faults();
        c.readings = F_Readings(3);
        QVERIFY(play(c));
        QCOMPARE(rig.editor.calls, QStringList());
        QCOMPARE(rig.reviews, QStringList({"SETUP:3"}));
        QCOMPARE(texts(), QStringList());

        // For the QM-5214 row this looks up "6326-7654321". The stored 7654321 carries the code
        // "5214-", so it must not match and the id is cleared.
        G_OperationLock = true; // nobody's: only the message, no editor
        QVERIFY(!F_PatientID_GetBySerial(otherModel + "7654321", otherModel));
        QCOMPARE(G_PATIENT_ID, QString());
    }

    // A meter that reports no stored readings still names its patient.
    void emptyMeterIdentifies()
    {
        Rig rig;
        QVERIFY(rig.open());
        // No readings means no review, but the serial is still looked up and sets the patient.
        QVERIFY(rig.download("1234567", 0));
        QCOMPARE(G_PATIENT_ID, QStringLiteral("KNOWN"));
        QVERIFY(rig.reviews.isEmpty());
        QCOMPARE(int(G_MeterExchangeState), 0);
    }

    void meterWithoutSerial_data()
    {
        QTest::addColumn<bool>("locked");
        QTest::addColumn<int>("readings");
        for (int readings : {2, 0}) {
            QTest::addRow("unlocked, %d readings", readings) << false << readings;
            QTest::addRow("operation lock, %d readings", readings) << true << readings;
        }
    }
    // The all-zero serial marks a meter without a number, so neither the review nor the
    // registration may open. Unlocked, the set-up opens after two messages. Locked, there is one
    // message and G_METER_SERIAL keeps the empty value from rig.open.
    void meterWithoutSerial()
    {
        QFETCH(bool, locked);
        QFETCH(int, readings);
        Rig rig;
        QVERIFY(rig.open());
        G_OperationLock = locked;
        QVERIFY(rig.download("0000000", readings));
        QCOMPARE(rig.link.form->m_lastSound, QStringLiteral("Sirial.wav"));
        QCOMPARE(rig.setupOpened, locked ? 0 : 1);
        QCOMPARE(texts().size(), locked ? 1 : 2);
        QVERIFY(rig.reviews.isEmpty());
        QVERIFY(rig.editor.calls.isEmpty());
        QCOMPARE(G_METER_SERIAL, locked ? QString() : QStringLiteral("0000000"));
        // the exchange is over on both paths, so the next meter is taken
        QCOMPARE(int(G_MeterExchangeState), 0);
        QCOMPARE(int(rig.link.form->m_intLinkMode), 0);
    }

    // Without the seams (a link on its own) only the last download is kept.
    void downloadsDoNotPileUp()
    {
        LinkRig link;
        // Two different serials show which download survives: nobody takes the hand-offs here, and
        // the one left must be the second.
        for (const QString &serial : {"1111111", "2222222"}) {
            metersim::Config c;
            c.model = "QM-6342";
            c.productCode = "6342-";
            c.serial = serial;
            c.readings = F_Readings(2);
            c.replyTimeoutMs = LinkRig::kMeterPatienceMs;
            link.startMeter(c);
            QVERIFY(link.waitMeter());
        }
        QCOMPARE(G_MeterHandOffs().size(), 1);
        QCOMPARE(G_MeterHandOffs().first().serialNo, QStringLiteral("2222222"));
        QCOMPARE(int(G_MeterExchangeState), 0);
    }
};
KELVANE_TEST(PatientIdentifyLinkTests);

#include "identify_tests.moc"
