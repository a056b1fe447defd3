// Windows that read what they show when they open, opened while another PC writes its changes
// into the file (reads wait then too) past this PC's busy wait: one box says that the database is
// in use, and no window opens with values it did not read.
#include "common/otherpc.h"
#include "common/recordsfixture.h"
#include "app/windows.h"
#include "daytable/smbgdatadisp.h"
#include "frame/windowtable.h"
#include "otherdata/otherdata.h"
#include "patients/editpatient.h"
#include "platform/forms.h"
#include "readings/hinkaidatadisp.h"
#include "records/carriers.h"
#include "records/patient.h"
#include "records/worktable.h"
#include "settings/editmasterinf.h"
#include "uitexts/uitexts_gen.h"

#include <QDir>
#include <QTest>
#include <QTimer>

class OpenUnderLockTests : public QObject {
    Q_OBJECT
    RecordsDb db;
    MenuWindowHooks m_hooks;

    // Any window opened by the opening (the day table that it was made from does not count).
    static bool anyLoaded(bool dayTableOpener)
    {
        return (!dayTableOpener && FormLoaded<Frm_SmbgDataDisp>()) || FormLoaded<Frm_HinkaiDataDisp>()
               || FormLoaded<Frm_OtherData>() || FormLoaded<Frm_EditMasterInf>() || FormLoaded<Frm_EditPatientInf>();
    }

private slots:
    void init()
    {
        QVERIFY(db.open(true));
        m_hooks = G_MenuWindowHooks();
        S_WindowTable_Fill();
        G_MenuWindowHooks().selectPatient2Hide = nullptr;
        G_TERM_ID = QStringLiteral("PC-01");
        G_KAISEKI_KIKAN = QStringLiteral("1");
        G_SMBG_GRID_MODE = QStringLiteral("0");
        QVERIFY(RecordsDb::patient(QStringLiteral("P1"), QStringLiteral("Name")));
        QVERIFY(RecordsDb::meas(QStringLiteral("P1"), QStringLiteral("20240105"), {120, 140}));
        S_CurrentPatient_Load(QStringLiteral("P1"));
        G_LastMeasDate = G_SmbgPeriodEnd = QStringLiteral("20240105");
        G_SmbgPeriodStart = QStringLiteral("20231206");
    }
    void cleanup()
    {
        FormUnload<Frm_HinkaiDataDisp>();
        FormUnload<Frm_OtherData>();
        FormUnload<Frm_EditMasterInf>();
        FormUnload<Frm_EditPatientInf>();
        FormUnload<Frm_SmbgDataDisp>();
        G_MenuWindowHooks() = m_hooks;
        db.close();
    }

    // Each opening of a window that reads what it shows, with the window or caller it is made
    // from: the modal editors of the day table and of a meter's registration are closed as soon as
    // they are shown.
    void openUnderExclusiveLock_data()
    {
        QTest::addColumn<QString>("window");
        QTest::newRow("day table") << "day";
        QTest::newRow("readings table") << "readings";
        QTest::newRow("other data") << "other";
        QTest::newRow("clinic settings, maintenance menu") << "settings";
        QTest::newRow("clinic settings, day table") << "settings from day";
        QTest::newRow("patient editor, maintenance menu") << "patient";
        QTest::newRow("patient editor, day table") << "patient from day";
        QTest::newRow("patient editor, meter registration") << "patient register";
    }
    void openUnderExclusiveLock()
    {
        QFETCH(QString, window);
        const MenuWindowHooks &h = G_MenuWindowHooks();
        const bool fromDay = window.endsWith(QLatin1String("from day"));
        Frm_SmbgDataDisp *day = nullptr;
        if (fromDay) {
            QVERIFY(h.dayTable());
            day = &FormOf<Frm_SmbgDataDisp>();
        }
        bool modalShown = false;
        QTimer closer;
        closer.setInterval(10);
        QObject::connect(&closer, &QTimer::timeout, [&] {
            if (FormLoaded<Frm_EditPatientInf>() && FormOf<Frm_EditPatientInf>().isVisible()
                && FormOf<Frm_EditPatientInf>().isModal()) {
                modalShown = true;
                FormOf<Frm_EditPatientInf>().Cmd_Close_Click();
            } else if (FormLoaded<Frm_EditMasterInf>() && FormOf<Frm_EditMasterInf>().isVisible()
                       && FormOf<Frm_EditMasterInf>().isModal()) {
                modalShown = true;
                FormOf<Frm_EditMasterInf>().close();
            }
        });
        closer.start();
        const auto open = [&]() -> bool {
            modalShown = false;
            if (window == "day")
                return h.dayTable();
            if (window == "readings")
                return h.hinkaiTable();
            if (window == "other")
                return h.otherData();
            if (window == "settings")
                return h.editMaster(0, nullptr);
            if (window == "patient")
                return h.editPatient(0, nullptr);
            if (window == "settings from day")
                day->Cmd_EditMaster_Click();
            else if (window == "patient from day")
                day->Cmd_EditPatient_Click();
            else if (window == "patient register")
                h.editPatientRegister(QStringLiteral("6342-7654321"), QStringLiteral("6342-"));
            return modalShown;
        };
        const QString patientRow = QStringLiteral("SELECT * FROM INF_PATIENT WHERE PATIENT_ID = 'P1'");
        const QStringList storedBefore = RecordsDb::row(patientRow);
        const QString path = G_Db.databaseName();
        QVERIFY(RecordsDb::reopenWaiting(300));
        bool opened = true;
        {
            otherpc::Lock other(path, QStringLiteral("EXCLUSIVE"));
            QVERIFY(other.holding);
            MsgBoxScript::clear();
            opened = open();
            QVERIFY(other.release());
        }
        QStringList texts;
        for (const ShownBox &b : MsgBoxScript::shown())
            texts << b.text;
        QCOMPARE(texts, QStringList{L_C_MDL_MESSAGE_MESSAGE_DB_IN_USE_READ + "\r\n\r\n" + QDir::toNativeSeparators(path)});
        QVERIFY(!opened);
        QVERIFY(!anyLoaded(fromDay));
        QCOMPARE(RecordsDb::row(patientRow), storedBefore);
        if (fromDay) {
            // The day table keeps its patient's records as it read them.
            QVERIFY(FormLoaded<Frm_SmbgDataDisp>());
            QCOMPARE(G_PATIENT_ID, QStringLiteral("P1"));
            QCOMPARE(G_PATIENT_NM, QStringLiteral("Name"));
        }

        // Once the other PC is done, the same opening shows the window.
        MsgBoxScript::clear();
        QVERIFY(open());
        QVERIFY(MsgBoxScript::shown().isEmpty());
        QCOMPARE(RecordsDb::row(patientRow), storedBefore);
    }

    // A patient chosen in the patient editor's own list while the file cannot be read: the editor
    // shows no patient rather than one with empty fields that its save would write over theirs.
    void patientChosenUnderExclusiveLock()
    {
        QWidget *w = G_MenuWindowHooks().editPatient(0, nullptr);
        QVERIFY(w);
        Frm_EditPatientInf &f = FormOf<Frm_EditPatientInf>();
        const int idx = f.Cmb_PatientID->findText(QStringLiteral("P1"));
        QVERIFY(idx >= 0);
        const QString path = G_Db.databaseName();
        QVERIFY(RecordsDb::reopenWaiting(300));
        {
            otherpc::Lock other(path, QStringLiteral("EXCLUSIVE"));
            QVERIFY(other.holding);
            MsgBoxScript::clear();
            f.S_ListIndex_Set(f.Cmb_PatientID, idx);
            QVERIFY(other.release());
        }
        QCOMPARE(MsgBoxScript::shown().size(), 1);
        QCOMPARE(f.Cmb_PatientID->currentText(), QString());
        QCOMPARE(f.Cmb_PatientNM->currentText(), QString());
        QCOMPARE(G_PATIENT_ID, QString());

        MsgBoxScript::clear();
        f.S_ListIndex_Set(f.Cmb_PatientID, idx);
        QVERIFY(MsgBoxScript::shown().isEmpty());
        QCOMPARE(f.Cmb_PatientNM->currentText(), QStringLiteral("Name"));
        QCOMPARE(G_PATIENT_ID, QStringLiteral("P1"));
    }
};

KELVANE_TEST(OpenUnderLockTests);
#include "openlock_tests.moc"
