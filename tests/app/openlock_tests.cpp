// Windows that read what they show when they open, opened while another PC writes its changes
// into the file (reads wait then too) past this PC's busy wait: one box says that the database is
// in use, and no window opens with values it did not read.
#include "common/otherpc.h"
#include "common/recordsfixture.h"
#include "app/windows.h"
#include "daytable/smbgdatadisp.h"
#include "frame/windowtable.h"
#include "otherdata/otherdata.h"
#include "platform/forms.h"
#include "readings/hinkaidatadisp.h"
#include "records/carriers.h"
#include "records/patient.h"
#include "records/worktable.h"
#include "settings/editmasterinf.h"
#include "uitexts/uitexts_gen.h"

#include <QDir>
#include <QTest>

class OpenUnderLockTests : public QObject {
    Q_OBJECT
    RecordsDb db;
    MenuWindowHooks m_hooks;

    static bool anyLoaded()
    {
        return FormLoaded<Frm_SmbgDataDisp>() || FormLoaded<Frm_HinkaiDataDisp>() || FormLoaded<Frm_OtherData>() ||
               FormLoaded<Frm_EditMasterInf>();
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
        FormUnload<Frm_SmbgDataDisp>();
        G_MenuWindowHooks() = m_hooks;
        db.close();
    }

    void openUnderExclusiveLock_data()
    {
        QTest::addColumn<QString>("window");
        QTest::newRow("day table") << "day";
        QTest::newRow("readings table") << "readings";
        QTest::newRow("other data") << "other";
        QTest::newRow("clinic settings") << "settings";
    }
    void openUnderExclusiveLock()
    {
        QFETCH(QString, window);
        const MenuWindowHooks &h = G_MenuWindowHooks();
        const auto open = [&]() -> QWidget * {
            if (window == "day")
                return h.dayTable();
            if (window == "readings")
                return h.hinkaiTable();
            if (window == "other")
                return h.otherData();
            return h.editMaster(0);
        };
        const QString path = G_Db.databaseName();
        QVERIFY(RecordsDb::reopenWaiting(300));
        QWidget *w = nullptr;
        {
            otherpc::Lock other(path, QStringLiteral("EXCLUSIVE"));
            QVERIFY(other.holding);
            MsgBoxScript::clear();
            w = open();
            QVERIFY(other.release());
        }
        QStringList texts;
        for (const ShownBox &b : MsgBoxScript::shown())
            texts << b.text;
        QCOMPARE(texts, QStringList{L_C_MDL_MESSAGE_MESSAGE_DB_IN_USE_READ + "\r\n\r\n" + QDir::toNativeSeparators(path)});
        QVERIFY(!w);
        QVERIFY(!anyLoaded());

        // Once the other PC is done, the same opening shows the window.
        MsgBoxScript::clear();
        QVERIFY(open());
        QVERIFY(MsgBoxScript::shown().isEmpty());
    }
};

KELVANE_TEST(OpenUnderLockTests);
#include "openlock_tests.moc"
