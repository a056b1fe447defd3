// The day table window: opening (one load, the period, the patient lock, the viewing log), the
// redisplay and its checks, reloading after a reception, the buttons to other windows, closing.
#include "daytable_fixture.h"

#include "app/windows_daytable.h"
#include "common/otherpc.h"

#include "daytable/daytable.h"
#include "daytable/smbgdatadisp.h"
#include "frame/windowtable.h"
#include "platform/forms.h"
#include "platform/progend.h"
#include "platform/screen.h"
#include "uitexts/uitexts_gen.h"

#include <QDir>
#include <QMouseEvent>
#include <QTableView>
#include <QTest>

namespace {
const std::array<std::optional<int>, 8> kDay{110, 150, 95, 180, std::nullopt, 140, 120, 60};

QStringList lockRows()
{
    QSqlQuery q(G_Db);
    q.exec("SELECT TERM_ID, PATIENT_ID FROM INF_LOCK_PATIENT ORDER BY TERM_ID");
    QStringList out;
    while (q.next())
        out << q.value(0).toString() + ":" + q.value(1).toString();
    return out;
}

QStringList shownTexts()
{
    QStringList out;
    for (const ShownBox &b : MsgBoxScript::shown())
        out << b.text;
    return out;
}
} // namespace

class DayTableWindowTests : public QObject
{
    Q_OBJECT
    DayTableDb db;
    MenuWindowHooks m_hooks;
    int m_hidden = 0, m_returned = 0, m_unloaded = 0;

    Frm_SmbgDataDisp &open()
    {
        Frm_SmbgDataDisp &w = FormOf<Frm_SmbgDataDisp>();
        w.Form_Load();
        w.show();
        return w;
    }

private slots:
    void init()
    {
        QVERIFY(db.open());
        m_hooks = G_MenuWindowHooks();
        m_hidden = m_returned = m_unloaded = 0;
        G_MenuWindowHooks().selectPatient2Hide = [this] { ++m_hidden; };
        G_MenuWindowHooks().selectPatient2Return = [this] { ++m_returned; };
        G_MenuWindowHooks().selectPatient2Unload = [this] { ++m_unloaded; };
        Clock_Set(QDateTime(QDate(2024, 2, 10), QTime(9, 0)));
        for (int i = 1; i <= 20; ++i)
            DayTableDb::day(QDate(2024, 1, i + 5), kDay, {"8", "6", "10", "12"}, "65", i == 3 ? "memo" : "");
        G_LastMeasDate = "20240125";
        G_LastDoctorDate = "20240101";
        QVERIFY(RecordsDb::exec("UPDATE INF_MASTER SET SMBG_GRID_MODE = '0'"));
    }
    void cleanup()
    {
        if (FormLoaded<Frm_SmbgDataDisp>()) {
            auto &w = FormOf<Frm_SmbgDataDisp>();
            w.G_ReDrawFlg = 0;
            w.F_Unload();
        }
        G_MenuWindowHooks() = m_hooks;
        G_Language = "Japanese";
        db.close();
    }

    // Opening loads the period once, shows the patient, logs the viewing and takes the lock;
    // closing stores the display mode, releases the lock, empties the lists and goes back to the
    // patient list.
    void openAndClose()
    {
        Frm_SmbgDataDisp &w = open();
        QCOMPARE(w.F_FillCount_Get(), 1);
        QCOMPARE(G_SmbgPeriodStart, QString("20231226"));
        QCOMPARE(G_SmbgPeriodEnd, QString("20240125"));
        QCOMPARE(w.ImDate_SDate->F_Date_Get(), QDate(2023, 12, 26));
        QCOMPARE(w.ImDate_EDate->F_Date_Get(), QDate(2024, 1, 25));
        QCOMPARE(w.Cmb_Kaiseki->currentIndex(), 1);
        QCOMPARE(w.Cmb_Kaiseki->count(), 7);
        QCOMPARE(w.VsFGrid01->rowCount(), 2 + 31);
        QCOMPARE(w.Lbl_PatientNM->text(), QString("山田太郎 様"));
        QCOMPARE(w.Lbl_PatientID->text(), DayTableDb::kPatient);
        QVERIFY(w.Txt_PatientNM->isHidden());
        QCOMPARE(w.windowTitle(), L_F_SMBG_DATA_DISP_D_FRM_CAPTION_1);
        QCOMPARE(w.height(), F_Twips(10230));
        QVERIFY(w.Timer1->isActive());
        QCOMPARE(lockRows(), QStringList{"PC-01:" + DayTableDb::kPatient});
        QCOMPARE(RecordsDb::row("SELECT ETSURAN_DAY FROM INF_ETSURANLOG WHERE PATIENT_ID = ?", {DayTableDb::kPatient}),
                 QStringList{"20240125"});
        QCOMPARE(m_hidden, 1);
        QCOMPARE(G_GluRowCount, 20L * 7);
        QCOMPARE(w.F_RowDay_Get(2 + 10), QString("20240105"));
        QVERIFY(shownTexts().isEmpty());

        w.Cmd_DispChange_Click();
        QCOMPARE(G_SMBG_GRID_MODE, QString("1"));
        QCOMPARE(w.VsFGrid01->F_ColWidth_Get(DAYCOL_MEMO), 0);
        w.Cmd_Close_Click();
        QTRY_VERIFY(!FormLoaded<Frm_SmbgDataDisp>());
        QCOMPARE(RecordsDb::row("SELECT SMBG_GRID_MODE FROM INF_MASTER"), QStringList{"1"});
        QVERIFY(lockRows().isEmpty());
        QCOMPARE(G_GluRowCount, 0L);
        QCOMPARE(G_GluDayCount, 0L);
        QVERIFY(G_GluRows.isEmpty());
        QCOMPARE(G_LastDoctorDate, QString("20240125"));
        QCOMPARE(m_returned, 1);
        QCOMPARE(m_unloaded, 0);

        // The next opening starts in the stored mode.
        G_SMBG_GRID_MODE = RecordsDb::row("SELECT SMBG_GRID_MODE FROM INF_MASTER").value(0);
        Frm_SmbgDataDisp &again = open();
        QCOMPARE(again.VsFGrid01->F_ColWidth_Get(9), 660);
        QCOMPARE(again.VsFGrid01->F_ColWidth_Get(DAYCOL_MEMO), 0);
    }

    // Writes that fail while the table closes (the file read-only for this PC, another PC holding
    // it): each failure is told with the file it concerns, the later steps still run, and the
    // patient list comes back, so the program never stays without a window.
    void closeWithFailingWrites()
    {
        Frm_SmbgDataDisp &w = open();
        G_SMBG_GRID_MODE = "2";
        MsgBoxScript::clear();
        QVERIFY(RecordsDb::exec("PRAGMA query_only = 1"));
        w.Cmd_Close_Click();
        QTRY_VERIFY(!FormLoaded<Frm_SmbgDataDisp>());
        QVERIFY(RecordsDb::exec("PRAGMA query_only = 0"));
        QCOMPARE(m_returned, 1);
        const QString refused = "8:attempt to write a readonly database ("
                                + QDir::toNativeSeparators(G_Db.databaseName()) + ")";
        // the display mode, the lock, the patient list's row
        QCOMPARE(shownTexts(), QStringList(3, refused));
        QCOMPARE(lockRows().size(), 1);
        QCOMPARE(RecordsDb::row("SELECT SMBG_GRID_MODE FROM INF_MASTER"), QStringList{"0"});
        QCOMPARE(G_GluRowCount, 0L);
    }

    // The save button blinks while edits are unsaved; the header cells under the pointer give the
    // column's full name as the grid's tool tip.
    void blinkAndHeaderTips()
    {
        Frm_SmbgDataDisp &w = open();
        const QColor face = w.Cmd_Save->property("BackColor").value<QColor>();
        w.Timer1_Timer();
        QCOMPARE(w.Cmd_Save->property("BackColor").value<QColor>(), face); // nothing to save
        w.G_ReDrawFlg = -1;
        w.Timer1_Timer();
        QCOMPARE(w.Cmd_Save->property("BackColor").value<QColor>(), QColor(0xFF, 0x80, 0x80));
        w.Timer1_Timer();
        QCOMPARE(w.Cmd_Save->property("BackColor").value<QColor>(), QColor(0xC0, 0xC0, 0xFF));
        w.G_ReDrawFlg = 0;

        auto *header = w.VsFGrid01->findChild<QTableView *>("GridHeaderRows");
        QVERIFY(header);
        auto tipAt = [&](int row, int col) {
            const QPoint p = header->visualRect(header->model()->index(row, col)).center();
            QMouseEvent move(QEvent::MouseMove, p, header->viewport()->mapToGlobal(p), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
            QCoreApplication::sendEvent(header->viewport(), &move);
            return w.VsFGrid01->F_ToolTipText_Get();
        };
        QCOMPARE(tipAt(1, 1), L_POPUP_SMBG_DATA_DISP_D_POPUP_02);
        QCOMPARE(tipAt(1, 12), L_POPUP_SMBG_DATA_DISP_D_POPUP_13);
        QCOMPARE(tipAt(0, 16), L_POPUP_SMBG_DATA_DISP_D_POPUP_17);
        QCOMPARE(tipAt(0, 17), QString());
    }

    // Unsaved edits: No keeps the window, its lock and the stored mode; Yes drops them and closes.
    void closeWithUnsavedEdits()
    {
        Frm_SmbgDataDisp &w = open();
        w.G_ReDrawFlg = -1;
        G_SMBG_GRID_MODE = "2";
        MsgBoxScript::answer(vbNo);
        w.Cmd_Close_Click();
        QCoreApplication::processEvents();
        QVERIFY(FormLoaded<Frm_SmbgDataDisp>());
        QCOMPARE(MsgBoxScript::shown().last().text, L_F_SMBG_DATA_DISP_D_MESSAGE_01);
        QCOMPARE(MsgBoxScript::shown().last().style, vbYesNo | vbQuestion | vbDefaultButton2);
        QCOMPARE(lockRows().size(), 1);
        QCOMPARE(RecordsDb::row("SELECT SMBG_GRID_MODE FROM INF_MASTER"), QStringList{"0"});
        MsgBoxScript::answer(vbYes);
        w.Cmd_Close_Click();
        QTRY_VERIFY(!FormLoaded<Frm_SmbgDataDisp>());
        QVERIFY(lockRows().isEmpty());
        QCOMPARE(RecordsDb::row("SELECT SMBG_GRID_MODE FROM INF_MASTER"), QStringList{"2"});
    }

    // A reception adds readings; the redisplay shows them with their colours and statistics.
    void reloadAfterReception()
    {
        Frm_SmbgDataDisp &w = open();
        const int row = 2 + int(QDate(2023, 12, 26).daysTo(QDate(2024, 1, 2))); // a day without a row
        QCOMPARE(w.VsFGrid01->F_Text_Get(row, 1), QString());
        QString mark = "0";
        S_SlotReading_Save(DayTableDb::kPatient, "2024/01/02", "07:30", "1", "", "250", mark, "");
        S_SlotReading_Save(DayTableDb::kPatient, "2024/01/06", "23:00", "4", "", "55", mark, "");
        w.Cmd_Requery_Click();
        QCOMPARE(w.F_FillCount_Get(), 2);
        QCOMPARE(w.VsFGrid01->F_Text_Get(row, 1), QString("250"));
        QCOMPARE(w.VsFGrid01->F_CellBackColor_Get(row, 1), F_VbColor(0xC0CEFE));
        const int sixth = row + 4;
        QCOMPARE(w.VsFGrid01->F_Text_Get(sixth, 7), QString("55"));
        QCOMPARE(w.VsFGrid01->F_CellBackColor_Get(sixth, 7), F_VbColor(0xF9E1C6));
        QCOMPARE(G_GluRowCount, 20L * 7 + 1);
        QCOMPARE(w.VsFGrid02->F_Text_Get(2, 1), QString("250"));
        QVERIFY(!criticalShown());
    }

    // The redisplay's checks: a start after the end puts the shown period back; an end after today
    // is refused and set to today; unsaved edits are asked about.
    void requeryChecks()
    {
        Frm_SmbgDataDisp &w = open();
        w.ImDate_SDate->S_Date_Set(QDate(2024, 1, 20));
        w.ImDate_EDate->S_Date_Set(QDate(2024, 1, 10));
        w.Cmd_Requery_Click();
        QCOMPARE(shownTexts(), QStringList{L_F_SMBG_DATA_DISP_D_MESSAGE_03});
        QCOMPARE(w.ImDate_SDate->F_Date_Get(), QDate(2023, 12, 26));
        QCOMPARE(w.ImDate_EDate->F_Date_Get(), QDate(2024, 1, 25));
        MsgBoxScript::clear();
        w.ImDate_EDate->S_Date_Set(QDate(2024, 3, 1));
        w.Cmd_Requery_Click();
        QCOMPARE(shownTexts(), QStringList{L_F_SMBG_DATA_DISP_D_MESSAGE_04});
        QCOMPARE(w.ImDate_EDate->F_Date_Get(), QDate(2024, 2, 10));
        QCOMPARE(w.F_FillCount_Get(), 1);
        MsgBoxScript::clear();
        w.G_ReDrawFlg = -1;
        MsgBoxScript::answer(vbNo);
        w.Cmd_Requery_Click();
        QCOMPARE(shownTexts(), QStringList{L_F_SMBG_DATA_DISP_D_MESSAGE_02});
        QCOMPARE(w.F_FillCount_Get(), 1);
        QCOMPARE(w.G_ReDrawFlg, short(-1));
        MsgBoxScript::answer(vbYes);
        w.Cmd_Requery_Click();
        QCOMPARE(w.F_FillCount_Get(), 2);
        QCOMPARE(w.G_ReDrawFlg, short(0));
        QCOMPARE(G_SmbgPeriodEnd, QString("20240210"));
        // Choosing another analysis period loads at once.
        w.Cmb_Kaiseki->setCurrentIndex(0);
        QCOMPARE(G_KAISEKI_KIKAN, QString("0"));
        QCOMPARE(G_SmbgPeriodStart, QString("20240112"));
        QCOMPARE(w.VsFGrid01->rowCount(), 2 + 14);
    }

    // A latest measurement day after today: the period check's message once, and the period still
    // ends on that day.
    void latestDayInTheFuture()
    {
        G_LastMeasDate = "20240301";
        Frm_SmbgDataDisp &w = open();
        QCOMPARE(shownTexts(), QStringList{L_F_SMBG_DATA_DISP_D_MESSAGE_04});
        QCOMPARE(G_SmbgPeriodEnd, QString("20240301"));
        QCOMPARE(w.ImDate_EDate->F_Date_Get(), QDate(2024, 3, 1));
        QCOMPARE(w.F_FillCount_Get(), 1);
    }

    // No measurement: fifteen days up to today, and later redisplays only say there is no data.
    void patientWithoutMeasurements()
    {
        G_LastMeasDate.clear();
        G_KAISEKI_KIKAN = "0";
        Frm_SmbgDataDisp &w = open();
        QCOMPARE(w.VsFGrid01->rowCount(), 2 + 15);
        QCOMPARE(G_SmbgPeriodStart, QString("20240127"));
        QVERIFY(shownTexts().isEmpty());
        w.Cmd_Requery_Click();
        QCOMPARE(shownTexts(), QStringList{L_C_COMMON_ERR_NO_DATA_1});
        QCOMPARE(w.F_FillCount_Get(), 1);
        // The graph buttons refuse without values; the readings table opens all the same.
        int opened = 0;
        G_MenuWindowHooks().smbgGraphAll = [&]() -> QWidget * { ++opened; return nullptr; };
        G_MenuWindowHooks().hinkaiTable = [&]() -> QWidget * { ++opened; return nullptr; };
        MsgBoxScript::clear();
        w.Cmd_SMBGGraphAll_Click();
        QCOMPARE(shownTexts(), QStringList{L_C_COMMON_ERR_NO_DATA_1});
        QCOMPARE(opened, 0);
        w.Cmd_HinkaiData_Click();
        QCOMPARE(opened, 1);
    }

    // Another PC saving holds the write lock past the wait while the table opens: its days read,
    // the viewing log and the lock wait. One box says that the database is in use, nothing about
    // saving; nothing opens, nothing is written, and the patient list stays. Once the other PC is
    // done the table opens with its lock. (Reads that wait too: tests/app, opening under a lock.)
    void openUnderAnotherPcsLock()
    {
        S_DayTableWindows_Register();
        const QString path = G_Db.databaseName();
        QVERIFY(RecordsDb::reopenWaiting(300));
        QWidget *opened = nullptr;
        {
            otherpc::Lock other(path);
            QVERIFY(other.holding);
            MsgBoxScript::clear();
            opened = G_MenuWindowHooks().dayTable();
            QVERIFY(other.release());
        }
        QCOMPARE(shownTexts(), QStringList{L_C_MDL_MESSAGE_MESSAGE_DB_IN_USE_READ + "\r\n\r\n" + QDir::toNativeSeparators(path)});
        QVERIFY(!opened);
        QVERIFY(!FormLoaded<Frm_SmbgDataDisp>());
        QCOMPARE(m_hidden, 0);
        QVERIFY(lockRows().isEmpty());
        QCOMPARE(RecordsDb::count("INF_ETSURANLOG"), 0);
        QCOMPARE(G_GluRowCount, 0L);

        MsgBoxScript::clear();
        QVERIFY(G_MenuWindowHooks().dayTable());
        QVERIFY(FormLoaded<Frm_SmbgDataDisp>());
        QVERIFY(shownTexts().isEmpty());
        QCOMPARE(lockRows(), QStringList{"PC-01:" + DayTableDb::kPatient});
        QCOMPARE(m_hidden, 1);
    }

    // An analysis period outside 0 to 6 fails the opening before the lock is taken.
    void badAnalysisPeriod()
    {
        G_KAISEKI_KIKAN = "9";
        Frm_SmbgDataDisp &w = open();
        QVERIFY(criticalShown());
        QCOMPARE(w.F_FillCount_Get(), 0);
        QVERIFY(lockRows().isEmpty());
        QVERIFY(!w.Timer1->isActive());
    }

    // English: the name alone, the taller window and summary, the memo hidden in mode 0, the date
    // column left-aligned and the weight column yellow.
    void englishLayout()
    {
        G_Language = "English";
        G_UNIT_FLG = "0";
        Frm_SmbgDataDisp &w = open();
        QCOMPARE(w.Lbl_PatientNM->text(), QString("山田太郎"));
        QCOMPARE(w.Txt_PatientNM->text(), QString("山田太郎"));
        QVERIFY(w.Txt_PatientNM->isHidden());
        QCOMPARE(w.height(), F_Twips(10815));
        QCOMPARE(w.VsFGrid02->height(), F_Twips(1985));
        QCOMPARE(w.VsFGrid01->F_ColWidth_Get(DAYCOL_MEMO), 0);
        QCOMPARE(w.VsFGrid01->F_ColWidth_Get(1), 475);
        QCOMPARE(w.VsFGrid01->F_CellAlign_Get(12, 0), int(flexAlignLeft));
        QCOMPARE(w.VsFGrid01->F_CellBackColor_Get(12, DAYCOL_WEIGHT), F_VbColor(0xC0FFFF));
        QCOMPARE(w.VsFGrid01->F_Text_Get(13, 1), QString(" 11.0")); // 6 January, stored 110 in tenths
        w.Cmd_DispChange_Click();
        QCOMPARE(G_SMBG_GRID_MODE, QString("2"));
        w.Cmd_DispChange_Click();
        QCOMPARE(G_SMBG_GRID_MODE, QString("0"));
    }

    // Started for one patient from the command line: closing stores the mode, releases the lock
    // and ends the program.
    void commandLinePatient()
    {
        G_CmdLinePatientFlg = true;
        Frm_SmbgDataDisp &w = open();
        QCOMPARE(m_hidden, 0);
        G_SMBG_GRID_MODE = "3";
        short cancel = 0;
        bool ended = false;
        try {
            w.Form_Unload(cancel);
        } catch (const ProgramEnd &) {
            ended = true;
        }
        G_CmdLinePatientFlg = false;
        QVERIFY(ended);
        QVERIFY(lockRows().isEmpty());
        QCOMPARE(RecordsDb::row("SELECT SMBG_GRID_MODE FROM INF_MASTER"), QStringList{"3"});
        QCOMPARE(m_returned, 0);
        FormUnload<Frm_SmbgDataDisp>();
    }

    // After an automatic display the patient list is unloaded; during automatic printing it is
    // neither hidden nor shown.
    void patientListAfterAutomaticRuns()
    {
        G_AutoDispPatientId = DayTableDb::kPatient;
        open().F_Unload();
        QCOMPARE(m_unloaded, 1);
        QCOMPARE(m_returned, 0);
        G_AutoDispPatientId.clear();
        G_AutoPrintFlg = true;
        open().F_Unload();
        G_AutoPrintFlg = false;
        QCOMPARE(m_hidden, 1); // only the first opening hid it
        QCOMPARE(m_returned, 0);
        QCOMPARE(m_unloaded, 1);
    }
};

KELVANE_TEST(DayTableWindowTests);
#include "window_tests.moc"
