// Two patients, A and B, interleaved across the windows that show or write one patient's data: the
// day table and the windows that hang on it, the patient editor, the reception picker and the
// received-data review, with downloads from the meter simulator. After every sequence the other
// patient's rows are unchanged to the byte, and no edit went without a question.
#include "common/recordsfixture.h"
#include "app/linkseams.h"
#include "app/windows.h"
#include "daytable/daytable.h"
#include "daytable/smbgdatadisp.h"
#include "frame/patientwindows.h"
#include "frame/windowtable.h"
#include "graphs/smbggraphall.h"
#include "meterlink/linkrig.h"
#include "patients/editpatient.h"
#include "patients/selectpatient1.h"
#include "patients/patientgrid.h"
#include "patients/selectpatient2.h"
#include "platform/clock.h"
#include "readings/hinkaidatadisp.h"
#include "reception/datareceive2.h"
#include "reception/measstore.h"
#include "reception/recvhandoff.h"
#include "records/carriers.h"
#include "records/config.h"
#include "records/worktable.h"
#include "records/zones.h"
#include "records/patient.h"
#include "uitexts/uitexts_gen.h"

#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>

namespace {
const QString kA = QStringLiteral("PA"), kB = QStringLiteral("PB");
const QString kSerialA = QStringLiteral("1111111"), kSerialB = QStringLiteral("2222222");

// Everything the database holds of one patient (or only its readings and day rows), one line per row.
QString rowsOf(const QString &patient, bool dataOnly = false)
{
    QStringList out;
    for (const char *table : {"INF_PATIENT", "INF_CONFIG", "INF_TIMEZONE", "DATA_MEAS", "DATA_HINKAI"}) {
        if (dataOnly && !QByteArray(table).startsWith("DATA_"))
            continue;
        QSqlQuery q(G_Db);
        q.prepare(QStringLiteral("SELECT * FROM %1 WHERE PATIENT_ID = ? ORDER BY 1, 2, 3").arg(QLatin1String(table)));
        q.addBindValue(patient);
        q.exec();
        while (q.next()) {
            QStringList f{QLatin1String(table)};
            for (int i = 0; i < q.record().count(); ++i)
                f << (q.value(i).isNull() ? QStringLiteral("<null>") : q.value(i).toString());
            out << f.join(QLatin1Char('|'));
        }
    }
    return out.join(QLatin1Char('\n'));
}

bool shown(const QString &text)
{
    for (const ShownBox &b : MsgBoxScript::shown())
        if (b.text.contains(text))
            return true;
    return false;
}

// A reading stored as a reception stores it: into its day slot and into the readings table.
void stored(const QString &patient, const QString &day, const QString &time, int value)
{
    QString mark = QStringLiteral("0");
    const QString zone = time < QLatin1String("11:00") ? QStringLiteral("1") : QStringLiteral("3"); // default zones
    const QString shown = QDate::fromString(day, "yyyyMMdd").toString("yyyy/MM/dd");
    QVERIFY(S_SlotReading_Save(patient, shown, time, zone, QString(), QString::number(value), mark, QString()));
    QVERIFY(S_Reading_Save(patient, shown, time, QString(), QString(), QString::number(value), QString(), QString(),
                           QString(), QString(), QString(), zone));
}
} // namespace

class PatientIntegrityTests : public QObject {
    Q_OBJECT

    struct Rig {
        LinkRig link;
        RecordsDb db;
        bool open()
        {
            if (!db.open())
                return false;
            S_WindowTable_Fill();
            S_LinkSeams_Install();
            Clock_Set(QDateTime(QDate(2024, 5, 10), QTime(10, 0)));
            G_OperationLock = false;
            G_AUTO_SAVE = "0";
            G_AUTO_DISP = "0";
            G_RECEIVE_MODE = "0";
            G_RETURN_PRINT_2 = "000000000000";
            G_HL7_OUTPUT_FLG = "0";
            G_KAISEKI_KIKAN = "1";
            G_SMBG_GRID_MODE = "0";
            G_TERM_ID = "PC-01";
            G_AutoPrintFlg = false;
            G_CmdLinePatientFlg = false;
            G_AutoDispPatientId.clear();
            G_PATIENT_ID.clear();
            for (const auto &[id, serial] : {std::pair{kA, kSerialA}, std::pair{kB, kSerialB}}) {
                if (!RecordsDb::patient(id, id == kA ? "Alice" : "Bruno", "カナ")
                    || !RecordsDb::exec("UPDATE INF_PATIENT SET METER_SERIAL = ?, PRODUCT_CD = '6342-' WHERE PATIENT_ID = ?",
                                        {QStringLiteral("6342-") + serial, id}))
                    return false;
                S_CurrentPatient_Load(id);
                S_Config_Save();
                S_TimeZone_Save();
                stored(id, "20240501", "07:10", id == kA ? 111 : 211);
                stored(id, "20240502", "07:20", id == kA ? 122 : 222);
                stored(id, "20240502", "19:30", id == kA ? 133 : 233);
            }
            G_PATIENT_ID.clear();
            return true;
        }
        ~Rig()
        {
            MsgBoxScript::setHook(nullptr);
            MsgBoxScript::stand(0);
            G_AUTO_SAVE = G_AUTO_DISP = "0";
            if (FormLoaded<DataReceive2>()) {
                FormOf<DataReceive2>().m_intSaveFlg = -1;
                S_DataReceive2_Close();
            }
            if (FormLoaded<Frm_HinkaiDataDisp>()) {
                FormOf<Frm_HinkaiDataDisp>().m_blnGridChanged = false;
                FormOf<Frm_HinkaiDataDisp>().m_blnZoneChanged = false;
            }
            if (FormLoaded<Frm_SmbgDataDisp>())
                FormOf<Frm_SmbgDataDisp>().G_ReDrawFlg = 0;
            FormUnload<Frm_SmbgGraphGluAll>();
            FormUnload<Frm_HinkaiDataDisp>();
            FormUnload<Frm_SmbgDataDisp>();
            FormUnload<Frm_EditPatientInf>();
            FormUnload<Frm_SelectPatient1>();
            FormUnload<Frm_SelectPatient2>();
            testkit::queuedRun();
            G_MenuWindowHooks() = MenuWindowHooks();
            G_RecvReview_Hook() = nullptr;
            G_AUTO_SAVE = G_AUTO_DISP = "0";
            G_RECEIVE_MODE = "0";
            G_AutoDispPatientId.clear();
            G_PATIENT_ID.clear();
            Clock_Reset();
            db.close();
        }
        // A meter of product 6342 with the given serial plays its readings, until it is through or
        // the program has ended the exchange (`over`).
        bool download(const QString &serial, int readings = 4, const std::function<bool()> &over = {})
        {
            metersim::Config c;
            c.model = "QM-6342";
            c.productCode = "6342-";
            c.serial = serial;
            c.readings = F_Readings(readings);
            for (metersim::Reading &r : c.readings)
                r.unit = "mg/dL";
            c.replyTimeoutMs = LinkRig::kMeterPatienceMs;
            link.startMeter(c);
            return link.waitMeter(LinkRig::kMeterWaitMs, over);
        }
        static Frm_SmbgDataDisp &dayTable(const QString &patient)
        {
            S_CurrentPatient_Load(patient);
            G_PATIENT_NM = patient;
            G_LastMeasDate = "20240502";
            G_MenuWindowHooks().dayTable();
            return FormOf<Frm_SmbgDataDisp>();
        }
    };

    static int rowOf(Frm_HinkaiDataDisp &w, const QString &time)
    {
        for (int r = 0; r < w.VsFGrid01->rowCount(); ++r)
            if (w.VsFGrid01->item(r, 1)->text().endsWith(time))
                return r;
        return -1;
    }
    static int dayRow(Frm_SmbgDataDisp &w, const QString &day)
    {
        for (int r = w.VsFGrid01->F_FixedRows_Get(); r < w.VsFGrid01->rowCount(); ++r)
            if (w.F_RowDay_Get(r) == day)
                return r;
        return -1;
    }

private slots:
    // Closing the day table closes the readings table and the analysis windows that hang on it; a
    // readings table whose changes the user keeps keeps the day table open with it.
    void dayTableTakesItsWindowsWithIt()
    {
        Rig rig;
        QVERIFY(rig.open());
        const QString b = rowsOf(kB);
        Frm_SmbgDataDisp &day = Rig::dayTable(kA);
        day.Cmd_HinkaiData_Click();
        day.Cmd_SMBGGraphAll_Click();
        QVERIFY(FormLoaded<Frm_HinkaiDataDisp>() && FormLoaded<Frm_SmbgGraphGluAll>());
        Frm_HinkaiDataDisp &readings = FormOf<Frm_HinkaiDataDisp>();
        readings.VsFGrid01_Click(rowOf(readings, "07:10"), 10); // delete A's reading, not saved

        MsgBoxScript::clear();
        MsgBoxScript::answer(vbNo); // keep the readings table's change
        QVERIFY(!day.F_Unload());
        QVERIFY(shown(L_F_SMBG_DATA_DISP_D_MESSAGE_01));
        QVERIFY(FormLoaded<Frm_SmbgDataDisp>() && FormLoaded<Frm_HinkaiDataDisp>());
        QVERIFY(readings.m_blnGridChanged);
        QCOMPARE(G_PATIENT_ID, kA);

        MsgBoxScript::answer(vbYes);
        QVERIFY(FormOf<Frm_SmbgDataDisp>().F_Unload());
        QVERIFY(testkit::queuedRun());
        QVERIFY(!FormLoaded<Frm_HinkaiDataDisp>());
        QVERIFY(!FormLoaded<Frm_SmbgGraphGluAll>());
        Rig::dayTable(kB);
        QCOMPARE(rowsOf(kB), b);
        QCOMPARE(RecordsDb::row("SELECT COUNT(*) FROM DATA_HINKAI WHERE PATIENT_ID = 'PA' AND MEAS_TIME = '0710'").value(0),
                 QStringLiteral("1"));
    }

    // A window left on a patient that is no longer current writes nothing, and says so.
    void staleWindowsRefuseTheirSaves()
    {
        Rig rig;
        QVERIFY(rig.open());
        Frm_SmbgDataDisp &day = Rig::dayTable(kA);
        day.Cmd_HinkaiData_Click();
        Frm_HinkaiDataDisp &readings = FormOf<Frm_HinkaiDataDisp>();
        readings.VsFGrid01_Click(rowOf(readings, "07:10"), 10);
        day.S_CellText_Edited(dayRow(day, "20240501"), DAYCOL_MEMO, "memo of A");
        const QString a = rowsOf(kA);
        S_CurrentPatient_Load(kB); // however another patient became current meanwhile
        const QString b = rowsOf(kB);

        MsgBoxScript::clear();
        readings.Cmd_Save_Normal->click();
        day.Cmd_Save_Click();
        QCOMPARE(MsgBoxScript::shown().size(), 2);
        QVERIFY(shown(L_C_MDL_MESSAGE_MESSAGE_OTHER_PATIENT));
        QCOMPARE(rowsOf(kA), a);
        QCOMPARE(rowsOf(kB), b);
        QVERIFY(readings.m_blnGridChanged); // the edits stay on screen
        QCOMPARE(day.G_ReDrawFlg, short(-1));

        // the received-data review refuses in the same way
        S_CurrentPatient_Load(kA);
        QVERIFY(rig.download(kSerialA));
        QVERIFY(FormLoaded<DataReceive2>());
        S_CurrentPatient_Load(kB);
        MsgBoxScript::clear();
        FormOf<DataReceive2>().Cmd_Save_Click();
        QVERIFY(shown(L_C_MDL_MESSAGE_MESSAGE_OTHER_PATIENT));
        QCOMPARE(rowsOf(kB), b);
        QCOMPARE(rowsOf(kA), a);
    }

    // An analysis window stores its graph choices at its closing under its own patient only.
    void analysisWindowStoresUnderItsPatientOnly()
    {
        Rig rig;
        QVERIFY(rig.open());
        Frm_SmbgDataDisp &day = Rig::dayTable(kA);
        day.Cmd_SMBGGraphAll_Click();
        Frm_SmbgGraphGluAll &graphs = FormOf<Frm_SmbgGraphGluAll>();
        graphs.Cmb_StartTZ->setCurrentIndex(3);
        graphs.Opt_GraphType[1]->setChecked(true);
        const QString a = rowsOf(kA);
        S_CurrentPatient_Load(kB); // however B became current meanwhile
        const QString b = rowsOf(kB);
        FormUnload<Frm_SmbgGraphGluAll>();
        QCOMPARE(rowsOf(kB), b);
        QCOMPARE(rowsOf(kA), a);

        // (an empty start slot reads as the fourth: choosing another one is a change to store)
        S_CurrentPatient_Load(kA);
        day.Cmd_SMBGGraphAll_Click();
        FormOf<Frm_SmbgGraphGluAll>().Cmb_StartTZ->setCurrentIndex(1);
        FormUnload<Frm_SmbgGraphGluAll>();
        QCOMPARE(RecordsDb::row("SELECT START_TZ FROM INF_PATIENT WHERE PATIENT_ID = 'PA'").value(0), QStringLiteral("2"));
    }

    // Opening the readings table again asks about the open one's changes; kept, it stays.
    void readingsTableReopenedAsksFirst()
    {
        Rig rig;
        QVERIFY(rig.open());
        Frm_SmbgDataDisp &day = Rig::dayTable(kA);
        day.Cmd_HinkaiData_Click();
        Frm_HinkaiDataDisp *first = &FormOf<Frm_HinkaiDataDisp>();
        first->VsFGrid01_Click(rowOf(*first, "07:10"), 10);

        MsgBoxScript::clear();
        MsgBoxScript::answer(vbNo);
        day.Cmd_HinkaiData_Click();
        QVERIFY(shown(L_F_SMBG_DATA_DISP_D_MESSAGE_01));
        QCOMPARE(&FormOf<Frm_HinkaiDataDisp>(), first);
        QVERIFY(first->m_blnGridChanged);
        QCOMPARE(first->VsFGrid01->item(rowOf(*first, "07:10"), 10)->text(), L_C_COMMON_Delete_2);

        MsgBoxScript::answer(vbYes);
        day.Cmd_HinkaiData_Click();
        QVERIFY(testkit::queuedRun());
        QVERIFY(!FormOf<Frm_HinkaiDataDisp>().m_blnGridChanged);
    }

    // Choosing B in the patient list while A's day table holds unsaved edits: kept, A stays current
    // and nothing of B opens; given up, A's day table and its readings table go before B's opens.
    void listChoiceWaitsForTheDayTable()
    {
        Rig rig;
        QVERIFY(rig.open());
        Frm_SelectPatient2 &list = *static_cast<Frm_SelectPatient2 *>(G_MenuWindowHooks().selectPatient2());
        auto choose = [&list](const QString &id) {
            for (int r = T_PatientGrid::kFixedRows; r < list.vfa_PatientList2->Rows(); ++r)
                if (list.vfa_PatientList2->TextMatrix(r, 1) == id) {
                    list.vfa_PatientList2->S_Row_Select(r);
                    list.Cmd_Select_Click();
                    return true;
                }
            return false;
        };
        QVERIFY(choose(kA));
        QVERIFY(FormLoaded<Frm_SmbgDataDisp>());
        Frm_SmbgDataDisp &day = FormOf<Frm_SmbgDataDisp>();
        day.Cmd_HinkaiData_Click();
        day.S_CellText_Edited(dayRow(day, "20240501"), DAYCOL_MEMO, "memo of A");
        const QString a = rowsOf(kA), b = rowsOf(kB, true);

        MsgBoxScript::clear();
        MsgBoxScript::answer(vbNo); // keep the day table's edits
        QVERIFY(choose(kB));
        QCOMPARE(G_PATIENT_ID, kA);
        QCOMPARE(&FormOf<Frm_SmbgDataDisp>(), &day);
        QCOMPARE(day.Lbl_PatientID->text(), kA);
        QVERIFY(FormLoaded<Frm_HinkaiDataDisp>());

        MsgBoxScript::answer(vbYes);
        QVERIFY(choose(kB));
        QVERIFY(testkit::queuedRun());
        QCOMPARE(G_PATIENT_ID, kB);
        QCOMPARE(FormOf<Frm_SmbgDataDisp>().Lbl_PatientID->text(), kB);
        QVERIFY(!FormLoaded<Frm_HinkaiDataDisp>());
        QCOMPARE(rowsOf(kA), a);
        QCOMPARE(rowsOf(kB, true), b); // opening B's table logs the viewing; its data stays as it was
    }

    // A readings save that the day table is not reloaded after: the day table's next save writes
    // the cells the user changed and leaves the slot of the deleted reading empty.
    void dayTableSaveWritesOnlyChangedCells()
    {
        Rig rig;
        QVERIFY(rig.open());
        Frm_SmbgDataDisp &day = Rig::dayTable(kA);
        const int row = dayRow(day, "20240501");
        day.S_CellText_Edited(row, DAYCOL_INSULIN1, "4");
        day.Cmd_HinkaiData_Click();
        Frm_HinkaiDataDisp &readings = FormOf<Frm_HinkaiDataDisp>();
        readings.VsFGrid01_Click(rowOf(readings, "07:10"), 10);
        MsgBoxScript::clear();
        MsgBoxScript::answer(vbNo); // no reload of the day table: its edit stays
        readings.Cmd_Save_Normal->click();
        QCOMPARE(RecordsDb::row("SELECT GLUCOSE_01 FROM DATA_MEAS WHERE PATIENT_ID = 'PA' AND MEAS_DAY = '20240501'")
                     .value(0),
                 QStringLiteral("<null>"));
        QCOMPARE(day.VsFGrid01->F_Text_Get(row, DAYCOL_GLU1), QStringLiteral("111")); // stale on screen

        const QString b = rowsOf(kB);
        day.Cmd_Save_Click();
        const QStringList saved = RecordsDb::row(
            "SELECT GLUCOSE_01, INSULIN_01 FROM DATA_MEAS WHERE PATIENT_ID = 'PA' AND MEAS_DAY = '20240501'");
        QCOMPARE(saved, (QStringList{"<null>", "4"}));
        QCOMPARE(rowsOf(kB), b);
    }

    // The patient editor open on B with unsaved input when A's meter arrives: the editor asks;
    // kept, the download is not taken; given up, the reception runs for A and B stays as it was.
    void receptionClosesTheEditorFirst()
    {
        Rig rig;
        QVERIFY(rig.open());
        const QString a = rowsOf(kA), b = rowsOf(kB);
        G_MenuWindowHooks().editPatient(0, nullptr);
        Frm_EditPatientInf &editor = FormOf<Frm_EditPatientInf>();
        editor.S_ListIndex_Set(editor.Cmb_PatientID, editor.Cmb_PatientID->findText(kB));
        QCOMPARE(G_PATIENT_ID, kB);
        editor.Opt_Seibetsu[1]->setChecked(true); // unsaved input
        QCOMPARE(editor.m_intEditFlg, short(-1));

        MsgBoxScript::clear();
        MsgBoxScript::answer(vbNo);
        rig.download(kSerialA, 4, [] { return shown(L_C_MDL_MESSAGE_MESSAGE_RECEIVE_REFUSED); });
        QVERIFY(shown(L_C_MDL_MESSAGE_MESSAGE_RECEIVE_REFUSED));
        QVERIFY(!FormLoaded<DataReceive2>());
        QVERIFY(FormLoaded<Frm_EditPatientInf>());
        QCOMPARE(G_PATIENT_ID, kB);
        QCOMPARE(rowsOf(kA), a);
        QCOMPARE(rowsOf(kB), b);

        MsgBoxScript::clear();
        MsgBoxScript::answer(vbYes); // give up the input
        QVERIFY(rig.download(kSerialA));
        QVERIFY(testkit::queuedRun());
        QVERIFY(!FormLoaded<Frm_EditPatientInf>());
        QVERIFY(FormLoaded<DataReceive2>());
        QCOMPARE(FormOf<DataReceive2>().Lbl_PID->text(), kA);
        FormOf<DataReceive2>().Cmd_Save_Click();
        QVERIFY(!FormLoaded<DataReceive2>());
        QCOMPARE(rowsOf(kB), b);
        QVERIFY(rowsOf(kA) != a);
    }

    // An editor that stays open while another patient's records were made current refuses to save.
    void editorRefusesAfterAnotherPatientWasLoaded()
    {
        Rig rig;
        QVERIFY(rig.open());
        G_MenuWindowHooks().editPatient(0, nullptr);
        Frm_EditPatientInf &editor = FormOf<Frm_EditPatientInf>();
        editor.S_ListIndex_Set(editor.Cmb_PatientID, editor.Cmb_PatientID->findText(kB));
        editor.Opt_Seibetsu[1]->setChecked(true);
        S_CurrentPatient_Load(kA);
        G_PATIENT_ID = kB; // even with B's id back in place
        const QString a = rowsOf(kA), b = rowsOf(kB);
        MsgBoxScript::clear();
        editor.Cmd_Save_Click();
        QVERIFY(shown(L_C_MDL_MESSAGE_MESSAGE_OTHER_PATIENT));
        QCOMPARE(rowsOf(kA), a);
        QCOMPARE(rowsOf(kB), b);
    }

    // A meter arriving while the editor's "saved" box stands: nothing is destroyed under the box,
    // and the download is not taken.
    void meterDuringTheEditorsBoxIsRefused()
    {
        Rig rig;
        QVERIFY(rig.open());
        G_MenuWindowHooks().editPatient(0, nullptr);
        Frm_EditPatientInf &editor = FormOf<Frm_EditPatientInf>();
        editor.Cmb_PatientID->setEditText("PN");
        editor.Cmb_PatientNM->setEditText("New");
        editor.Txt_NameKana->setText("カナ");
        editor.Txt_Serial->setText("0");
        static Rig *s_rig = nullptr;
        static bool s_started = false;
        s_rig = &rig;
        s_started = false;
        MsgBoxScript::setHook([](const ShownBox &box) {
            if (s_started && box.text.contains(L_C_MDL_MESSAGE_MESSAGE_RECEIVE_REFUSED))
                s_rig->link.stop = true; // refused: the meter need not wait for its time-out
            if (s_started || box.text != L_F_EDIT_PATIENT_INF_MESSAGE_14)
                return;
            s_started = true;
            metersim::Config c;
            c.model = "QM-6342";
            c.productCode = "6342-";
            c.serial = "9999999"; // nobody's meter: it would open the editor to register
            c.readings = F_Readings(3);
            c.replyTimeoutMs = LinkRig::kMeterPatienceMs;
            s_rig->link.startMeter(c);
        });
        MsgBoxScript::stand(LinkRig::kMeterWaitMs, [] { return s_started && s_rig->link.runDone.load(); });
        MsgBoxScript::clear();
        editor.Cmd_Save_Click();
        MsgBoxScript::stand(0);
        MsgBoxScript::setHook(nullptr);
        rig.link.stopMeter();
        QVERIFY(s_started);
        QVERIFY(shown(L_C_MDL_MESSAGE_MESSAGE_RECEIVE_REFUSED));
        QVERIFY(FormLoaded<Frm_EditPatientInf>());
        QCOMPARE(&FormOf<Frm_EditPatientInf>(), &editor);
        QCOMPARE(RecordsDb::row("SELECT COUNT(*) FROM INF_PATIENT WHERE METER_SERIAL LIKE '%9999999'").value(0),
                 QStringLiteral("0"));
        QCOMPARE(RecordsDb::row("SELECT PATIENT_NM FROM INF_PATIENT WHERE PATIENT_ID = 'PN'").value(0), QStringLiteral("New"));
    }

    // A second meter while the user keeps a review with corrections: the review and its
    // corrections stay; the second download is not taken.
    void secondDownloadKeepsTheKeptReview()
    {
        Rig rig;
        QVERIFY(rig.open());
        QVERIFY(rig.download(kSerialA));
        QVERIFY(FormLoaded<DataReceive2>());
        DataReceive2 *review = &FormOf<DataReceive2>();
        review->S_Tick_Set(0, false); // the user's correction
        const T_RecvRows before = review->rows();
        const QString a = rowsOf(kA), b = rowsOf(kB);

        MsgBoxScript::clear();
        MsgBoxScript::answer(vbNo); // keep the review
        rig.download(kSerialB, 4, [] { return shown(L_C_MDL_MESSAGE_MESSAGE_RECEIVE_REFUSED); });
        QVERIFY(shown(L_F_DATA_RECEIVE_2_MESSAGE_01));
        QVERIFY(shown(L_C_MDL_MESSAGE_MESSAGE_RECEIVE_REFUSED));
        QVERIFY(FormLoaded<DataReceive2>());
        QCOMPARE(&FormOf<DataReceive2>(), review);
        QCOMPARE(review->rows().size(), before.size());
        QVERIFY(!review->rows()[0].Save);
        QCOMPARE(review->Lbl_PID->text(), kA);
        QCOMPARE(G_PATIENT_ID, kA);
        QCOMPARE(rowsOf(kB), b);

        review->Cmd_Save_Click();
        QVERIFY(!FormLoaded<DataReceive2>());
        QCOMPARE(rowsOf(kB), b);
        QCOMPARE(RecordsDb::row("SELECT COUNT(*) FROM DATA_HINKAI WHERE PATIENT_ID = 'PA'").value(0).toInt(),
                 3 + int(before.size()) - 1);
    }

    // A patient chosen before the reception: the picker hides while the review is open and goes
    // when the review hands over to the automatic display of that patient.
    void pickerHidesDuringTheReviewAndGoesWithAutoDisplay()
    {
        Rig rig;
        QVERIFY(rig.open());
        G_RECEIVE_MODE = "1";
        G_AUTO_DISP = "1";
        Frm_SelectPatient1 &picker = FormOf<Frm_SelectPatient1>();
        picker.show();
        S_CurrentPatient_Load(kA); // the picker's choice
        QVERIFY(rig.download(kSerialB)); // whatever the meter, the chosen patient's reception
        QVERIFY(FormLoaded<DataReceive2>());
        QCOMPARE(FormOf<DataReceive2>().Lbl_PID->text(), kA);
        QVERIFY(!picker.isVisible());
        QVERIFY(F_ReceptionRunning()); // no other patient can be chosen meanwhile

        const QString b = rowsOf(kB);
        G_MenuWindowHooks().selectPatient2 = [] { return nullptr; }; // the list is not under test
        FormOf<DataReceive2>().Cmd_Save_Click();
        QVERIFY(testkit::queuedRun());
        QVERIFY(!FormLoaded<DataReceive2>());
        QVERIFY(!FormLoaded<Frm_SelectPatient1>());
        QCOMPARE(G_AutoDispPatientId, kA);
        QCOMPARE(rowsOf(kB), b);
    }

    // A new analysis period chosen in the settings from the day table reaches its period and rows.
    void settingsPeriodReachesTheDayTable()
    {
        Rig rig;
        QVERIFY(rig.open());
        Frm_SmbgDataDisp &day = Rig::dayTable(kA);
        QCOMPARE(G_SmbgPeriodStart, QStringLiteral("20240403")); // one month
        G_MenuWindowHooks().editMaster = [](int, bool *opened) -> QWidget * {
            G_KAISEKI_KIKAN = "0"; // two weeks
            *opened = true;
            return nullptr;
        };
        day.Cmd_EditMaster_Click();
        QCOMPARE(day.Cmb_Kaiseki->currentIndex(), 0);
        QCOMPARE(G_SmbgPeriodStart, QStringLiteral("20240419"));
        QCOMPARE(day.VsFGrid01->rowCount() - day.VsFGrid01->F_FixedRows_Get(), 14);
    }
};

KELVANE_TEST(PatientIntegrityTests);

#include "patientintegrity_tests.moc"
