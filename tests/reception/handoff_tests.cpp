// The patient step of the hand-off: by the meter's serial, or the patient chosen before the
// reception; and what becomes of the received readings without a patient or a review.
#include "common/recordsfixture.h"
#include "frame/windowtable.h"
#include "meterlink/linkglobals.h"
#include "meterlink/linkhooks.h"
#include "records/patient.h"
#include "reception/recvhandoff.h"
#include "uitexts/uitexts_gen.h"

class RecvHandOffTests : public QObject {
    Q_OBJECT
    RecordsDb db;
    int reviews = 0;

private slots:
    void init()
    {
        QVERIFY(db.open());
        QVERIFY(RecordsDb::patient("P1", "Hanako"));
        QVERIFY(RecordsDb::exec("UPDATE INF_PATIENT SET METER_SERIAL = '6342-1234567', PRODUCT_CD = '' WHERE PATIENT_ID = 'P1'"));
        G_MeterProductCode = "6342-";
        G_MeterSerialNo = "1234567";
        G_OperationLock = false;
        G_PATIENT_ID.clear();
        G_PATIENT_NM.clear();
        reviews = 0;
        G_RecvReview_Hook() = [this] { ++reviews; };
        G_RcvValue[0] = "120";
    }
    void cleanup()
    {
        G_RecvReview_Hook() = nullptr;
        G_RECEIVE_MODE = "0";
        G_OperationLock = false;
        G_PATIENT_ID.clear();
        S_RcvArrays_Reset();
        db.close();
    }

    void bySerial()
    {
        G_RECEIVE_MODE = "0";
        S_RecvData_Disp();
        QCOMPARE(reviews, 1);
        QCOMPARE(G_PATIENT_ID, QStringLiteral("P1"));
        QCOMPARE(G_PATIENT_NM, QStringLiteral("Hanako"));
        QCOMPARE(G_PRODUCT_CD, QStringLiteral("6342-")); // the meter's, in memory only
        QCOMPARE(RecordsDb::row("SELECT PRODUCT_CD FROM INF_PATIENT WHERE PATIENT_ID = 'P1'").value(0), QString());
        QCOMPARE(G_RcvValue[0], QStringLiteral("120")); // the review empties the arrays
    }

    void chosenBefore_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<bool>("locked");
        QTest::addColumn<QString>("message"); // "" = none, the review opens
        QTest::newRow("chosen") << "P1" << false << "";
        QTest::newRow("none chosen") << "" << false << L_C_MDL_MESSAGE_MESSAGE_09;
        QTest::newRow("none chosen, locked") << "" << true << L_C_MDL_MESSAGE_MESSAGE_10;
    }
    void chosenBefore()
    {
        QFETCH(QString, chosen);
        QFETCH(bool, locked);
        QFETCH(QString, message);
        G_RECEIVE_MODE = "1";
        G_PATIENT_ID = chosen;
        G_OperationLock = locked;
        S_RecvData_Disp();
        QCOMPARE(reviews, message.isEmpty() ? 1 : 0);
        QCOMPARE(MsgBoxScript::shown().size(), message.isEmpty() ? 0 : 1);
        if (!message.isEmpty()) {
            QCOMPARE(MsgBoxScript::shown().first().text, message);
            QCOMPARE(MsgBoxScript::shown().first().icon(), int(vbExclamation));
            QVERIFY(G_RcvValue[0].isEmpty());
        }
    }

    // Until the review exists, a found patient's download ends like one without a patient.
    void noReviewYet()
    {
        G_RecvReview_Hook() = nullptr;
        G_RECEIVE_MODE = "0";
        S_RecvData_Disp();
        QCOMPARE(G_PATIENT_ID, QStringLiteral("P1"));
        QVERIFY(G_RcvValue[0].isEmpty());
    }
};
KELVANE_TEST(RecvHandOffTests);

#include "handoff_tests.moc"
