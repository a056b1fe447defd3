// The received-data window: rows of a download, the unit refusal, editing, the save (by the
// button and unattended) with its failure table, and the CSV file.
#include "common/filelimit.h"
#include "common/otherpc.h"
#include "common/keys.h"
#include "common/recordsfixture.h"
#include "exchange/hl7fixture.h"
#include "frame/globals.h"
#include "frame/language.h"
#include "frame/windowtable.h"
#include "meterlink/linkglobals.h"
#include "meterlink/linkhooks.h"
#include "platform/apppath.h"
#include "platform/clock.h"
#include "platform/codepage.h"
#include "platform/filedialog.h"
#include "platform/forms.h"
#include "platform/screen.h"
#include "records/patient.h"
#include "records/zones.h"
#include "reception/datareceive2.h"
#include "reception/recvhandoff.h"
#include "reception/recvsave.h"
#include "uitexts/uitexts_gen.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTableWidget>
#include <QTest>
#include <optional>

namespace {

// One received record in the arrays.
void rcv(int i, const QString &dateTime, const QString &value, const QString &mark = QString(),
         const QString &hypo = QString(), const QString &mealAmount = QString())
{
    G_RcvDateTime[i] = dateTime;
    G_RcvValue[i] = value;
    G_RcvMark[i] = mark;
    G_RcvHypo[i] = hypo;
    G_RcvMealAmount[i] = mealAmount;
    G_RcvUnit[i] = QStringLiteral("mg/dL");
}

bool boxShown(const QString &text)
{
    for (const ShownBox &b : MsgBoxScript::shown())
        if (b.text == text)
            return true;
    return false;
}

int hinkaiRows() { return RecordsDb::count(QStringLiteral("DATA_HINKAI")); }

} // namespace

class RecvWindowTests : public QObject {
    Q_OBJECT
    RecordsDb db;
    QStringList timerMsgs;

    DataReceive2 *open()
    {
        S_RecvReview_Open();
        return FormLoaded<DataReceive2>() ? &FormOf<DataReceive2>() : nullptr;
    }
    // Five readings of 2024/03/05 and 06 with a meal-time event, a control result and a hypo.
    void fiveReadings()
    {
        rcv(0, "202403050900", "140");
        rcv(1, "202403051230", "65281", "MealTime");
        rcv(2, "202403051300", "180", "Control");
        rcv(3, "202403060130", "62", QString(), "○");
        rcv(4, "202413990000", "99"); // no date: left out
        rcv(5, "202403061800", "210", QString(), QString(), "80%");
    }

private slots:
    void init()
    {
        QVERIFY(db.open());
        QVERIFY(RecordsDb::patient("P1", "Hanako"));
        QVERIFY(RecordsDb::exec("INSERT INTO WA_SELECT_PATIENT_LOCAL (PATIENT_ID) VALUES ('P1')"));
        Clock_Set(QDateTime(QDate(2024, 3, 10), QTime(12, 0)));
        G_ZoneTime = {"06:00", "11:00", "16:00", "22:00", "01:00"};
        G_PATIENT_ID = "P1";
        S_CurrentPatient_Load("P1");
        G_LAST_METER_DATE.clear();
        G_LAST_METER_TIME.clear();
        G_AUTO_SAVE = "0";
        G_AUTO_DISP = "0";
        G_RETURN_PRINT_2 = "000000000000";
        G_OperationLock = false;
        G_HL7_OUTPUT_FLG = "0";
        G_RECEIVE_MODE = "0";
        G_MeterModel = "QM-6342";
        timerMsgs.clear();
        G_RecvTimerMsg_Hook() = [this](const QString &t) { timerMsgs << t; };
        G_AutoPrint_Hook() = nullptr;
        S_RcvArrays_Reset();
    }
    void cleanup()
    {
        FormUnload<DataReceive2>();
        G_RecvTimerMsg_Hook() = nullptr;
        G_AutoPrint_Hook() = nullptr;
        S_RcvArrays_Reset();
        Clock_Reset();
        G_PATIENT_ID.clear();
        db.close();
    }

    // The columns the hand-off writes: zones, storage days, marks, the meal-time event, the hypo
    // emphasis, a control result with its label, the record without a date left out, time order.
    void rowsOfADownload()
    {
        fiveReadings();
        DataReceive2 *w = open();
        QVERIFY(w);
        const T_RecvRows &rows = w->rows();
        QCOMPARE(rows.size(), 5);
        QCOMPARE(rows[0].Time, QStringLiteral("09:00"));
        QCOMPARE(rows[0].Zone, QStringLiteral("1"));
        QCOMPARE(rows[1].Mark, L_C_COMMON_MEAL_TIME_1);
        QCOMPARE(rows[1].Glucose, QString());
        QCOMPARE(rows[1].MealTimeFlag, QStringLiteral("0"));
        QCOMPARE(rows[2].Mark, L_C_COMMON_Control_1);
        QCOMPARE(rows[3].Zone, QStringLiteral("5"));              // 01:30: late night of the day before
        QCOMPARE(rows[3].SaveDate, QStringLiteral("2024/03/05"));
        QVERIFY(rows[3].HypoMarked);
        QCOMPARE(rows[4].MealAmount, QStringLiteral("80%"));
        for (int i = 0; i < rows.size(); ++i)
            QCOMPARE(rows[i].No, i + 1);
        // statistics of the ordinary readings only (140, 62, 210)
        QCOMPARE(w->Lbl_Count->text(), QStringLiteral("3"));
        QCOMPARE(w->Lbl_Max->text(), QStringLiteral("210"));
        QCOMPARE(w->Lbl_Min->text(), QStringLiteral("62"));
        QCOMPARE(w->vfa_Data->item(3, 3)->foreground().color(), QColor(0, 0, 255));
        QVERIFY(w->vfa_Data->item(3, 3)->font().bold());
        QCOMPARE(w->vfa_Data->item(1, 0)->background().color(), F_VbColor(kRecvMealTime));
        QCOMPARE(w->vfa_Data->item(3, 8)->text(), L_F_SMBG_DATA_DISP_D_COL1_08_1);
        QCOMPARE(w->Lbl_PNM->text(), QStringLiteral("Hanako 様"));
    }

    // A long download: the number column shows its row numbers whole (100 to 250) in the design
    // font of Japanese and in the font a language's texts give, a larger one too; a short one is
    // never narrower than the design.
    void rowNumbersWhole_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("readings");
        QTest::newRow("Japanese") << "Japanese" << 0 << 250;
        QTest::newRow("English") << "English" << 8 << 250;
        QTest::newRow("English 12 pt") << "English" << 12 << 250;
        QTest::newRow("short download") << "Japanese" << 0 << 5;
    }
    void rowNumbersWhole()
    {
        QFETCH(QString, language);
        QFETCH(int, size);
        QFETCH(int, readings);
        const testkit::LanguageFont languageFont(language, "Tahoma", size);
        for (int i = 0; i < readings; ++i)
            rcv(i, QDateTime(QDate(2024, 1, 1), QTime(7, 0)).addSecs(i * 3 * 3600).toString("yyyyMMddHHmm"), "120");
        DataReceive2 *w = open();
        QVERIFY(w);
        QCOMPARE(w->rows().size(), readings);
        QTableWidget *g = w->vfa_Data;
        const int width = g->columnWidth(0);
        QVERIFY(width >= F_Twips(390));
        // What the table itself measures for its numbers (its cells' margins and grid line).
        g->resizeColumnToContents(0);
        QVERIFY2(g->columnWidth(0) <= width, qPrintable(QStringLiteral("%1 > %2").arg(g->columnWidth(0)).arg(width)));
    }

    // The tick rule against the last meter reception of 2024/03/05 09:00.
    void tickRule()
    {
        G_LAST_METER_DATE = "20240305";
        G_LAST_METER_TIME = "0900";
        rcv(0, "202403050900", "100");
        rcv(1, "202403050901", "101");
        rcv(2, "202403042300", "102");
        DataReceive2 *w = open();
        QVERIFY(w);
        QMap<QString, bool> ticked;
        for (const T_RecvRow &r : w->rows())
            ticked[r.Time] = r.Save;
        QCOMPARE(ticked.value("09:00"), false);
        QCOMPARE(ticked.value("09:01"), true);
        QCOMPARE(ticked.value("23:00"), false);
    }

    void unitRule_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QString>("clinicUnit");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("shown"); // empty: refused
        QTest::newRow("QM-5214 mmol/L into mg/dL") << "QM-5214" << "mmol/L" << "1" << "6.7" << "";
        QTest::newRow("QM-5214 mg/dL into mmol/L") << "QM-5214" << "mg/dL" << "0" << "120" << "";
        QTest::newRow("QM-5214 mmol/L") << "QM-5214" << "mmol/L" << "0" << "6.75" << "  6.8";
        QTest::newRow("QM-5214 no unit, mmol/L") << "QM-5214" << "" << "0" << "120" << "  6.7";
        QTest::newRow("QM-6342 into mmol/L") << "QM-6342" << "mg/dL" << "0" << "302" << " 16.8";
        QTest::newRow("QM-6342 mg/dL") << "QM-6342" << "mg/dL" << "1" << "120" << "120";
    }
    void unitRule()
    {
        QFETCH(QString, model);
        QFETCH(QString, unit);
        QFETCH(QString, clinicUnit);
        QFETCH(QString, value);
        QFETCH(QString, shown);
        G_MeterModel = model;
        G_UNIT_FLG = clinicUnit;
        rcv(0, "202403050900", value);
        G_RcvUnit[0] = unit;
        G_AUTO_SAVE = "1";
        DataReceive2 *w = open();
        if (shown.isEmpty()) {
            QVERIFY(!w);
            QVERIFY(boxShown(L_C_MDL_MESSAGE_MESSAGE_24));
            QVERIFY(G_RcvValue[0].isEmpty());
            QCOMPARE(hinkaiRows(), 0);
            return;
        }
        // saved unattended at once: the stored value is the shown one in the stored unit
        QVERIFY(!w);
        const QString stored = clinicUnit == "0" ? QString::number(qRound(shown.trimmed().toDouble() * 10)) : shown;
        QCOMPARE(RecordsDb::row("SELECT GLUCOSE FROM DATA_HINKAI").value(0), stored);
    }

    // The button: every ticked row into both tables, the last meter date, the list row; the same
    // download again adds nothing.
    void saveByButton()
    {
        fiveReadings();
        DataReceive2 *w = open();
        QVERIFY(w);
        QTest::mouseClick(w->Cmd_Save, Qt::LeftButton);
        QVERIFY(!FormLoaded<DataReceive2>());
        QVERIFY(boxShown(L_F_DATA_RECEIVE_2_MESSAGE_05 + " " + L_F_DATA_RECEIVE_2_MESSAGE_04));
        QCOMPARE(hinkaiRows(), 5);
        QCOMPARE(RecordsDb::row("SELECT MARK FROM DATA_HINKAI WHERE GLUCOSE = 180").value(0), QStringLiteral("1"));
        QCOMPARE(RecordsDb::row("SELECT GLUCOSE FROM DATA_HINKAI WHERE MARK = '4'").value(0), QStringLiteral("-1"));
        // the control result fills no day slot; 140 breakfast, 62 late night of the 5th, 210 supper of the 6th
        QCOMPARE(RecordsDb::row("SELECT GLUCOSE_01, GLUCOSE_03, GLUCOSE_08 FROM DATA_MEAS WHERE MEAS_DAY = '20240305'"),
                 QStringList({"140", "<null>", "62"}));
        QCOMPARE(RecordsDb::row("SELECT GLUCOSE_05 FROM DATA_MEAS WHERE MEAS_DAY = '20240306'").value(0),
                 QStringLiteral("210"));
        QCOMPARE(RecordsDb::row("SELECT MEAL_AMOUNT FROM DATA_HINKAI WHERE GLUCOSE = 210").value(0),
                 QStringLiteral("80%"));
        QCOMPARE(RecordsDb::row("SELECT LAST_METER_DATE, LAST_METER_TIME FROM INF_PATIENT WHERE PATIENT_ID = 'P1'"),
                 QStringList({"20240306", "1800"}));
        QCOMPARE(RecordsDb::row("SELECT LAST_MEAS_DATE FROM WA_SELECT_PATIENT_LOCAL WHERE PATIENT_ID = 'P1'").value(0),
                 QStringLiteral("20240306"));
        // the close gave the patient up; the next reception reads it again
        QVERIFY(G_PATIENT_ID.isEmpty());

        G_PATIENT_ID = "P1";
        S_CurrentPatient_Load("P1");
        fiveReadings();
        w = open();
        QVERIFY(w);
        for (const T_RecvRow &r : w->rows())
            QVERIFY(!r.Save);
        for (int i = 0; i < w->rows().size(); ++i)
            w->S_Tick_Set(i, true); // even ticked by hand, a reading is stored once
        w->Cmd_Save_Click();
        QCOMPARE(hinkaiRows(), 5);
    }

    // A future storage date or a failing statement stores nothing; the window stays open, unsaved.
    void failureTable_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::newRow("future date") << "future";
        QTest::newRow("date before 1999") << "old";
        QTest::newRow("database failure half-way") << "db";
    }
    void failureTable()
    {
        QFETCH(QString, fault);
        fiveReadings();
        DataReceive2 *w = open();
        QVERIFY(w);
        QString expected;
        if (fault == "future") {
            QVERIFY(w->S_Cell_Commit(4, 1, "2024/03/11"));
            expected = L_F_DATA_RECEIVE_2_MESSAGE_08;
        } else if (fault == "old") {
            QVERIFY(w->S_Cell_Commit(4, 1, "1998/12/31"));
            expected = L_F_DATA_RECEIVE_2_MESSAGE_11;
        } else {
            QVERIFY(RecordsDb::exec("CREATE TRIGGER boom BEFORE INSERT ON DATA_HINKAI WHEN NEW.GLUCOSE = 210 "
                                    "BEGIN SELECT RAISE(ABORT, 'disk trouble'); END"));
            expected = L_F_DATA_RECEIVE_2_MESSAGE_NOT_SAVED;
        }
        w->Cmd_Save_Click();
        QVERIFY(FormLoaded<DataReceive2>());
        QCOMPARE(w->m_intSaveFlg, short(0));
        bool found = false;
        for (const ShownBox &b : MsgBoxScript::shown())
            found = found || b.text.startsWith(expected);
        QVERIFY(found);
        if (fault == "db")
            QVERIFY(criticalShown());
        QCOMPARE(hinkaiRows(), 0);
        QCOMPARE(RecordsDb::count("DATA_MEAS"), 0);
        QCOMPARE(RecordsDb::row("SELECT LAST_METER_DATE FROM INF_PATIENT").value(0), QStringLiteral("<null>"));
        QVERIFY(G_LAST_METER_DATE.isEmpty());
        const unsigned before = w->SaveColor();
        w->Timer1_Timer();
        QVERIFY(w->SaveColor() != before); // still blinking
        QVERIFY(w->Timer1->isActive());
    }

    // The patient list's row fails after the readings are committed: the save counts as done (the
    // done message, the window closed), and the failure goes to the error log only; nothing says
    // that the data was not saved.
    void listRowFailsAfterCommit()
    {
        std::optional<testkit::TempHome> home(std::in_place, false);
        F_AppPath_Reset();
        QVERIFY(RecordsDb::exec("CREATE TRIGGER boom BEFORE UPDATE ON WA_SELECT_PATIENT_LOCAL "
                                "BEGIN SELECT RAISE(ABORT, 'disk trouble'); END"));
        rcv(0, "202403050900", "140");
        DataReceive2 *w = open();
        QVERIFY(w);
        w->Cmd_Save_Click();
        const QStringList logs = QDir(home->file("ErrorLogBox")).entryList({"Erlog*.log"}, QDir::Files);
        const QString log = logs.size() == 1 ? F_SysDecode(home->read("ErrorLogBox/" + logs[0])) : QString();
        home.reset();
        F_AppPath_Reset();
        QVERIFY(!FormLoaded<DataReceive2>());
        QCOMPARE(MsgBoxScript::shown().size(), 1);
        QCOMPARE(MsgBoxScript::shown()[0].text, L_F_DATA_RECEIVE_2_MESSAGE_05 + " " + L_F_DATA_RECEIVE_2_MESSAGE_04);
        QCOMPARE(hinkaiRows(), 1);
        QCOMPARE(RecordsDb::row("SELECT LAST_METER_DATE FROM INF_PATIENT").value(0), QStringLiteral("20240305"));
        QVERIFY2(log.contains("DataReceive2") && log.contains("disk trouble"), qPrintable(log));
    }

    // Nothing ticked: saved as far as closing goes, until a row is ticked again.
    void emptySaveThenTick()
    {
        G_LAST_METER_DATE = "20991231";
        G_LAST_METER_TIME = "0000";
        fiveReadings();
        DataReceive2 *w = open();
        QVERIFY(w);
        w->Cmd_Save_Click();
        QVERIFY(boxShown(L_F_DATA_RECEIVE_2_MESSAGE_03 + " " + L_F_DATA_RECEIVE_2_MESSAGE_04));
        QCOMPARE(w->m_intSaveFlg, short(-1));
        w->vfa_Data->item(0, 14)->setCheckState(Qt::Checked);
        QCOMPARE(w->m_intSaveFlg, short(0));
        MsgBoxScript::clear();
        MsgBoxScript::answer(vbNo);
        QVERIFY(!w->close());
        QVERIFY(boxShown(L_F_DATA_RECEIVE_2_MESSAGE_01 + " " + L_F_DATA_RECEIVE_2_MESSAGE_02));
        QCOMPARE(MsgBoxScript::shown().last().style & vbDefaultButton2, int(vbDefaultButton2));
        QVERIFY(FormLoaded<DataReceive2>());
        QCOMPARE(w->rows().size(), 5);
    }

    // Unattended: stored at once, the readings the window could not show named, an automatic
    // printout that did not run said.
    void unattendedSave()
    {
        fiveReadings();
        G_RETURN_PRINT_2 = "100000000000";
        QVERIFY(!open());
        QCOMPARE(hinkaiRows(), 5);
        QCOMPARE(timerMsgs.size(), 2);
        QVERIFY(timerMsgs[0].startsWith(L_F_DATA_RECEIVE_2_MESSAGE_NOT_STORED));
        QVERIFY(timerMsgs[0].contains("202413990000 99"));
        QCOMPARE(timerMsgs[1], L_F_DATA_RECEIVE_2_MESSAGE_NOT_PRINTED);
        QVERIFY(G_RcvValue[0].isEmpty());

        // with the printing in place nothing is said about it
        timerMsgs.clear();
        G_PATIENT_ID = "P1";
        int printed = 0;
        G_AutoPrint_Hook() = [&printed] { return ++printed > 0; };
        rcv(0, "202403070900", "111");
        QVERIFY(!open());
        QCOMPARE(printed, 1);
        QVERIFY(timerMsgs.isEmpty());
    }

    // Automatic display: after the save the patient list opens the saved patient's day table; no
    // done message.
    void autoDisplayAfterSave()
    {
        G_AUTO_DISP = "1";
        QString listFor, currentThen;
        G_MenuWindowHooks().selectPatient2 = [&]() -> QWidget * {
            listFor = G_AutoDispPatientId;
            currentThen = G_PATIENT_ID;
            return nullptr;
        };
        rcv(0, "202403050900", "140");
        DataReceive2 *w = open();
        QVERIFY(w);
        w->Cmd_Save_Click();
        G_MenuWindowHooks() = MenuWindowHooks();
        QVERIFY(!FormLoaded<DataReceive2>());
        QCOMPARE(listFor, QStringLiteral("P1"));
        QVERIFY(currentThen.isEmpty());
        QVERIFY(MsgBoxScript::shown().isEmpty());
        QCOMPARE(hinkaiRows(), 1);
    }

    // Date, zone, after-meal and tick edits, then the refresh re-judges the rows.
    void editing()
    {
        rcv(0, "202403050900", "140");
        rcv(1, "202403051300", "150");
        rcv(2, "202403061000", "160");
        DataReceive2 *w = open();
        QVERIFY(w);
        // zone of the 09:00 reading to supper: the day before, fixed form, zone-changed mark
        QVERIFY(w->S_Cell_Commit(0, 8, "3"));
        QCOMPARE(w->rows()[0].SaveDate, QStringLiteral("2024/03/04"));
        QCOMPARE(w->rows()[0].Mark, L_C_COMMON_CHANGE_TIMEZONE_1);
        QCOMPARE(w->vfa_Data->item(0, 8)->text(), L_C_COMMON_TZ_NAME_3);
        QVERIFY(w->S_Cell_Commit(0, 8, "2"));
        QCOMPARE(w->rows()[0].SaveDate, QStringLiteral("2024/03/05"));
        QVERIFY(w->S_Cell_Commit(0, 8, "3"));
        QVERIFY(w->S_Cell_Commit(0, 8, "1")); // back to the computed zone: mark gone, day kept
        QCOMPARE(w->rows()[0].Mark, QString());
        QCOMPARE(w->rows()[0].SaveDate, QStringLiteral("2024/03/04"));
        // a double-click on the time puts the computed zone back
        QVERIFY(w->S_Cell_Commit(1, 8, "4"));
        emit w->vfa_Data->cellDoubleClicked(1, 2);
        QCOMPARE(w->rows()[1].Zone, QStringLiteral("2"));
        QCOMPARE(w->rows()[1].Mark, QString());
        // after-meal mark by a click; a date that is none keeps the editor open
        emit w->vfa_Data->cellClicked(1, 10);
        QCOMPARE(w->rows()[1].AfterMeal, G_AFTERMEAL_MARK_2);
        QVERIFY(!w->S_Cell_Commit(2, 1, "2024/02/30"));
        // the 6th's reading moved to the 4th: the refresh puts it first
        QVERIFY(w->S_Cell_Commit(2, 1, "2024/03/04"));
        QCOMPARE(w->rows()[2].SaveDate, QStringLiteral("2024/03/04"));
        w->Cmd_DTCheck_Click();
        QCOMPARE(w->rows()[0].Glucose, QStringLiteral("160"));
        QCOMPARE(w->rows()[0].No, 1);
        QCOMPARE(w->Lbl_Count->text(), QStringLiteral("3"));
        QCOMPARE(w->Lbl_Ave->text(), QStringLiteral("150.00"));
        // ticks over a selected range of the tick column
        w->vfa_Data->setRangeSelected(QTableWidgetSelectionRange(0, 14, 2, 14), true);
        w->S_Tick_Set(0, false);
        for (const T_RecvRow &r : w->rows())
            QVERIFY(!r.Save);
        // free texts are cut to what the tables hold
        QVERIFY(w->S_Cell_Commit(1, 12, "a meal amount too long"));
        QCOMPARE(w->rows()[1].MealAmount, QStringLiteral("a meal amo"));
        QVERIFY(w->S_Cell_Commit(1, 9, "○○○"));
        QCOMPARE(w->rows()[1].BeforeMeal, QStringLiteral("○○"));
        // the meal-time and control rows keep their zone
        T_RecvRow control;
        control.Mark = L_C_COMMON_Control_1;
        QVERIFY(!F_RecvCell_Editable(control, 8));
        QVERIFY(F_RecvCell_Editable(control, 12));
    }

    // The same edits through the grid's own editors: a date that is none keeps the editor open,
    // the zone list stores the number, the meal amount's editor takes 10 characters.
    void gridEditors()
    {
        rcv(0, "202403050900", "140");
        DataReceive2 *w = open();
        QVERIFY(w);
        QTableWidget *g = w->vfa_Data;
        const auto editorOf = [g](int column) -> QWidget * {
            g->setCurrentCell(0, column);
            g->editItem(g->item(0, column));
            return g->indexWidget(g->currentIndex());
        };
        auto *date = qobject_cast<QLineEdit *>(editorOf(1));
        QVERIFY(date);
        date->setText("2024/02/30");
        QTest::keyClick(date, Qt::Key_Return);
        QCoreApplication::processEvents();
        QCOMPARE(g->indexWidget(g->currentIndex()), static_cast<QWidget *>(date)); // still open
        QCOMPARE(w->rows()[0].MeasDate, QStringLiteral("2024/03/05"));
        date->setText("2024/03/04");
        QTest::keyClick(date, Qt::Key_Return);
        QCoreApplication::processEvents(); // the grid commits once the key has been handled
        QCOMPARE(w->rows()[0].MeasDate, QStringLiteral("2024/03/04"));
        QCOMPARE(w->rows()[0].SaveDate, QStringLiteral("2024/03/04"));

        auto *zone = qobject_cast<QComboBox *>(editorOf(8));
        QVERIFY(zone);
        zone->setCurrentIndex(1);
        g->setCurrentCell(0, 0); // leaving the cell commits
        QCOMPARE(w->rows()[0].Zone, QStringLiteral("2"));
        QCOMPARE(w->rows()[0].Mark, L_C_COMMON_CHANGE_TIMEZONE_1);

        auto *meal = qobject_cast<QLineEdit *>(editorOf(12));
        QVERIFY(meal);
        QCOMPARE(meal->maxLength(), 10);
        QVERIFY(!editorOf(3)); // the value is never edited
    }

    // The grid as a CSV file, byte for byte in the code page, a comma quoted. A file that fails
    // part way (the disk fills up) leaves the earlier file whole and no temporary file, and is
    // reported instead of the written message.
    void csvFile()
    {
        rcv(0, "202403050900", "140", QString(), QString(), "Full, rice");
        rcv(1, "202403052300", "98");
        DataReceive2 *w = open();
        QVERIFY(w);
        QTemporaryDir dir;
        const QString path = dir.filePath("recv.csv");
        FileDialogScript::begin();
        FileDialogScript::answer(path);
        w->Cmd_CsvFileSave_Click();
        FileDialogScript::end();
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QString expected = QStringLiteral(
            "患者ＩＤ,P1,患者名,Hanako 様\r\n"
            "No,測定日,時刻,血糖値,HYPO,マーク,格納日付,タイムゾーン,食前,食後,経過時間,食事量,運動後\r\n"
            "1,2024/03/05,09:00,140,,,2024/03/05,朝食,,,,\"Full, rice\",\r\n"
            "2,2024/03/05,23:00,98,,,2024/03/05,寝前,,,,,\r\n"
            "\r\n");
        QCOMPARE(f.readAll(), F_SysEncode(expected));
        f.close();
        QVERIFY(boxShown(L_F_DATA_RECEIVE_2_MESSAGE_07));
        QVERIFY(!boxShown(L_C_MDL_MESSAGE_EXPORT_LOSS_1 + "\r\n\r\nP1 Hanako 様"));

        // A name the code page cannot carry is written as substitutes: the user is told whose.
        w->Lbl_PNM->setText(QString::fromUtf8("Łucja 様"));
        FileDialogScript::begin();
        FileDialogScript::answer(dir.filePath("recv2.csv"));
        w->Cmd_CsvFileSave_Click();
        FileDialogScript::end();
        QVERIFY(boxShown(L_C_MDL_MESSAGE_EXPORT_LOSS_1 + "\r\n\r\nP1 " + QString::fromUtf8("Łucja 様")));
        QVERIFY(QFile::remove(dir.filePath("recv2.csv")));

        MsgBoxScript::clear();
        FileDialogScript::begin();
        FileDialogScript::answer(path);
        QVERIFY(testkit::earlierFileKeptOnDiskFull(path, [&] { w->Cmd_CsvFileSave_Click(); }));
        FileDialogScript::end();
        QVERIFY(criticalShown());
        QVERIFY(!boxShown(L_F_DATA_RECEIVE_2_MESSAGE_07));
    }

    // Keys typed into a selected cell all arrive in it, the first one too, and the save stores them.
    void typedKeysArriveWhole()
    {
        rcv(0, "202403050900", "140");
        DataReceive2 *w = open();
        QVERIFY(w);
        w->show();
        QTableWidget *g = w->vfa_Data;
        g->setCurrentCell(0, 12);
        testkit::typeKeys(g, "80%");
        g->setCurrentCell(0, 1);
        testkit::typeKeys(g, "2024/03/04");
        QCOMPARE(w->rows()[0].MealAmount, QStringLiteral("80%"));
        QCOMPARE(w->rows()[0].MeasDate, QStringLiteral("2024/03/04"));
        w->Cmd_Save_Click();
        QCOMPARE(RecordsDb::row("SELECT MEAS_DAY, MEAL_AMOUNT FROM DATA_HINKAI"), QStringList({"20240304", "80%"}));
    }
};
KELVANE_TEST(RecvWindowTests);


// The save writes the HL7 result file of the ticked rows when the clinic asks for it.
class RecvHl7Tests : public QObject {
    Q_OBJECT
    Hl7Fixture f;

private slots:
    void init()
    {
        QVERIFY(f.init());
        QVERIFY(RecordsDb::patient("P0001", "山田 太郎"));
        G_LAST_METER_DATE.clear();
        G_LAST_METER_TIME.clear();
        G_AUTO_SAVE = "1";
        G_RETURN_PRINT_2 = "000000000000";
        G_OperationLock = false;
        G_MeterModel = "QM-6342";
        G_UNIT_FLG = "1";
        S_RcvArrays_Reset();
    }
    void cleanup()
    {
        FormUnload<DataReceive2>();
        G_AUTO_SAVE = "0";
        G_HL7_OUTPUT_FLG = "0";
        S_RcvArrays_Reset();
        f.cleanup();
    }

    void fileOfTheSave()
    {
        rcv(0, "202401040730", "140");
        rcv(1, "202401041830", "175");
        S_RecvReview_Open();
        QVERIFY(!FormLoaded<DataReceive2>());
        QCOMPARE(hinkaiRows(), 2);
        QString error;
        const QList<Hl7Message> messages = f.onlyFile(&error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QCOMPARE(messages.size(), 1);
        QStringList values;
        for (const Hl7Segment &s : messages.first())
            if (s.name() == "OBX" && s.field(3).contains("GLU", Qt::CaseInsensitive))
                values << s.field(5);
        QVERIFY2(values.join(' ').contains("140") && values.join(' ').contains("175"), qPrintable(values.join(' ')));
        QCOMPARE(messages.first().at(1).field(3).section('^', 0, 0), QStringLiteral("P0001"));
    }

    // Another PC corrects the patient's name while the readings are reviewed: the file and the
    // patient list's row name the patient as the file holds them at the save.
    void nameCorrectedElsewhereDuringTheReview()
    {
        QVERIFY(RecordsDb::exec("INSERT INTO WA_SELECT_PATIENT_LOCAL (PATIENT_ID, PATIENT_NM) VALUES ('P0001', '山田 太郎')"));
        S_CurrentPatient_Load("P0001");
        G_AUTO_SAVE = "0";
        G_AUTO_DISP = "1";
        rcv(0, "202401040730", "140");
        S_RecvReview_Open();
        QVERIFY(FormLoaded<DataReceive2>());
        QVERIFY(otherpc::run("exec", "UPDATE INF_PATIENT SET PATIENT_NM = '山田 花子', NAME_KANA = 'ﾔﾏﾀﾞ ﾊﾅｺ' "
                                     "WHERE PATIENT_ID = 'P0001'"));
        FormOf<DataReceive2>().Cmd_Save_Click();
        QVERIFY(!FormLoaded<DataReceive2>());
        QCOMPARE(hinkaiRows(), 1);
        QString error;
        const QList<Hl7Message> messages = f.onlyFile(&error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        const QString names = messages.value(0).value(1).field(5);
        QVERIFY2(names.contains("花子") && !names.contains("太郎"), qPrintable(names));
        QCOMPARE(RecordsDb::row("SELECT PATIENT_NM FROM WA_SELECT_PATIENT_LOCAL WHERE PATIENT_ID = 'P0001'"),
                 QStringList{"山田 花子"});
    }

    // A patient identified by the meter's serial whose row held no product code: the save stores
    // the readings and the meter's code, then the HL7 file cannot be written; the window stays,
    // unsaved. Save again writes the file, with no box about the registration and no reading
    // stored twice.
    void saveAgainAfterTheFileFailed()
    {
        QVERIFY(RecordsDb::exec("UPDATE INF_PATIENT SET METER_SERIAL = '6342-1234567', PRODUCT_CD = NULL "
                                "WHERE PATIENT_ID = 'P0001'"));
        G_PATIENT_ID.clear();
        G_AUTO_SAVE = "0";
        G_AUTO_DISP = "1";
        G_RECEIVE_MODE = "0";
        G_MeterProductCode = "6342-";
        G_MeterSerialNo = "1234567";
        rcv(0, "202401040730", "140");
        rcv(1, "202401041830", "175");
        G_RecvReview_Hook() = [] { S_RecvReview_Open(); };
        S_RecvData_Disp();
        G_RecvReview_Hook() = nullptr;
        QVERIFY(FormLoaded<DataReceive2>());
        DataReceive2 &w = FormOf<DataReceive2>();

        const QString blocked = f.outDir + "/20240105123456-P0001.txt";
        QVERIFY(QDir().mkpath(blocked));
        w.Cmd_Save_Click();
        QVERIFY(FormLoaded<DataReceive2>());
        QCOMPARE(w.m_intSaveFlg, short(0));
        QCOMPARE(hinkaiRows(), 2);
        QCOMPARE(RecordsDb::row("SELECT PRODUCT_CD, LAST_METER_DATE FROM INF_PATIENT WHERE PATIENT_ID = 'P0001'"),
                 QStringList({"6342-", "20240104"}));
        QVERIFY(!boxShown(L_F_DATA_RECEIVE_2_MESSAGE_PATIENT_CHANGED));

        QVERIFY(QDir().rmdir(blocked));
        MsgBoxScript::clear();
        const QString readings = "SELECT COUNT(*), GROUP_CONCAT(MEAS_DAY || MEAS_TIME || '/' || SEQ || '/' || GLUCOSE, ' ') "
                                 "FROM DATA_HINKAI";
        const QStringList before = RecordsDb::row(readings);
        const QStringList dayRow = RecordsDb::row("SELECT * FROM DATA_MEAS");
        w.Cmd_Save_Click();
        QVERIFY(MsgBoxScript::shown().isEmpty());
        QVERIFY(!FormLoaded<DataReceive2>());
        QCOMPARE(RecordsDb::row(readings), before);
        QCOMPARE(RecordsDb::row("SELECT * FROM DATA_MEAS"), dayRow);
        QString error;
        QCOMPARE(f.onlyFile(&error).size(), 1);
        QVERIFY2(error.isEmpty(), qPrintable(error));
    }
};
KELVANE_TEST(RecvHl7Tests);

#include "recvwin_tests.moc"
