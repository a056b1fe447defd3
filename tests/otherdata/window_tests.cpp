// The other-data window and the weight window driven as the user does: the empty patient, the
// settings checks, cell checks, values added and saved, the blinking save buttons and the close
// question, failed saves that keep the edits, the period a save replaces, the patient the window
// keeps, closing with the day table; the weight window's period, checks and print button.
#include "common/recordsfixture.h"
#include "common/keys.h"

#include "app/windows_patientclose.h"
#include "frame/canvaswidget.h"
#include "frame/grid.h"
#include "frame/patientwindows.h"
#include "otherdata/otherdata.h"
#include "otherdata/weightgraph.h"
#include "platform/clock.h"
#include "platform/dateinput.h"
#include "platform/forms.h"
#include "platform/screen.h"
#include "records/carriers.h"
#include "records/patient.h"
#include "reports/printer.h"
#include "uitexts/uitexts_gen.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTest>

namespace {

QStringList texts()
{
    QStringList out;
    for (const ShownBox &b : MsgBoxScript::shown())
        out << b.text;
    return out;
}

bool value(int index, const QString &patient, const QString &day, const QString &d01)
{
    return RecordsDb::exec("INSERT INTO " + F_OtherTable_Get(index) + " (PATIENT_ID, MEAS_DAY, D01, B01) VALUES (?, ?, ?, '')",
                           {patient, day, d01});
}

bool define(const QString &patient, int index, const QString &name)
{
    T_OtherSettings s;
    s.Name = name;
    s.Unit = "%";
    s.YMin = "0";
    s.YMax = "10";
    s.AveLine = s.TrdLine = true;
    T_OtherInfo t;
    return F_OtherInfo_Save(patient, index, s, t);
}

QStringList stored(int index)
{
    QStringList out;
    QSqlQuery q(G_Db);
    q.exec("SELECT PATIENT_ID, MEAS_DAY, D01 FROM " + F_OtherTable_Get(index) + " ORDER BY PATIENT_ID, MEAS_DAY, D01");
    while (q.next())
        out << q.value(0).toString() + "|" + q.value(1).toString() + "|" + q.value(2).toString();
    return out;
}

// A new row at the bottom of the item's grid with the texts as the cell edits leave them.
void addRow(Frm_OtherData &w, int i, const QString &date, const QString &v)
{
    w.Cmd_DataAdd_Click(i);
    T_Grid *g = w.VsFGrid01[i];
    const int r = g->rowCount() - 1;
    g->S_Text_Set(r, 0, date);
    g->S_Text_Set(r, 1, v);
}

} // namespace

class OtherWindowTests : public QObject
{
    Q_OBJECT
    RecordsDb db;

    Frm_OtherData &open()
    {
        Frm_OtherData &w = FormOf<Frm_OtherData>();
        w.show();
        return w;
    }

private slots:
    void init()
    {
        QVERIFY(db.open());
        for (const char *id : {"P1", "P2"}) // the values are stored only for registered patients
            QVERIFY(RecordsDb::patient(id));
        Clock_Set(QDateTime(QDate(2024, 5, 31), QTime(10, 0)));
        G_PATIENT_ID = "P1";
        G_PATIENT_NM = "Taro";
    }
    void cleanup()
    {
        MsgBoxScript::clear();
        if (FormLoaded<Frm_OtherData>()) {
            for (T_Grid *g : FormOf<Frm_OtherData>().VsFGrid01)
                if (QWidget *editor = g->indexWidget(g->currentIndex()))
                    QTest::keyClick(editor, Qt::Key_Escape); // a refused entry keeps the window open
            MsgBoxScript::answer(vbYes);
            FormClose<Frm_OtherData>();
        }
        FormUnload<Frm_SmbgGraphWeight>();
        QCoreApplication::processEvents();
        db.close();
        Clock_Reset();
        G_PRINTER_NAME.clear();
    }

    // A patient without other data: ten tabs without captions and empty grids; only the add
    // button answers, with its message.
    void emptyPatient()
    {
        Frm_OtherData &w = open();
        QCOMPARE(w.SSTab_OtherData->count(), 10);
        for (int i = 0; i < 10; ++i) {
            QCOMPARE(w.SSTab_OtherData->tabText(i), QString());
            QCOMPARE(w.VsFGrid01[i]->rowCount(), 2);
            QVERIFY(!w.F_DataChange_Get(i) && !w.F_InfoChange_Get(i));
        }
        QCOMPARE(w.Lbl_PatientNM->text(), QString("Taro 様"));
        w.Cmd_Requery_Click(0);
        w.Cmd_DataDel_Click(0);
        w.Cmd_Save_Click(0);
        w.Cmd_Initialize_Click(0);
        QVERIFY(!w.Cmd_Print_Click(0));
        QVERIFY(MsgBoxScript::shown().isEmpty());
        w.Cmd_DataAdd_Click(0);
        QCOMPARE(texts(), QStringList{L_F_OTHER_DATA_MESSAGE_04});
        QCOMPARE(MsgBoxScript::shown().first().icon(), int(vbExclamation));
        QCOMPARE(w.VsFGrid01[0]->rowCount(), 2);
    }

    // The settings checks in their order with the box they point at.
    void settingsChecks_data()
    {
        QTest::addColumn<QStringList>("in");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("box");
        QTest::newRow("no name") << QStringList{"", "%", "0", "10"} << L_F_OTHER_DATA_MESSAGE_07 << 0;
        QTest::newRow("no unit") << QStringList{"Hb", "", "0", "10"} << L_F_OTHER_DATA_MESSAGE_08 << 1;
        QTest::newRow("no min") << QStringList{"Hb", "%", "", "10"} << L_F_OTHER_DATA_MESSAGE_09 << 2;
        QTest::newRow("no max") << QStringList{"Hb", "%", "0", ""} << L_F_OTHER_DATA_MESSAGE_10 << 3;
        QTest::newRow("letters as min") << QStringList{"Hb", "%", "ab", "x"} << L_F_OTHER_DATA_MESSAGE_11 << 2;
        QTest::newRow("letters as max") << QStringList{"Hb", "%", "1", "x"} << L_F_OTHER_DATA_MESSAGE_11 << 3;
        QTest::newRow("max equal to min") << QStringList{"Hb", "%", "5", "5"} << L_F_OTHER_DATA_MESSAGE_11 << 3;
        QTest::newRow("blank name counts") << QStringList{" ", "%", "0", "10"} << QString() << -1;
    }
    void settingsChecks()
    {
        QFETCH(QStringList, in);
        QFETCH(QString, message);
        QFETCH(int, box);
        T_OtherSettings s;
        s.Name = in[0], s.Unit = in[1], s.YMin = in[2], s.YMax = in[3];
        int focus = -2;
        QCOMPARE(F_OtherSettings_Check(s, focus), message);
        QCOMPARE(focus, box);
    }

    // What an edited cell takes or refuses.
    void cellChecks_data()
    {
        QTest::addColumn<int>("col");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("out");
        QTest::addColumn<bool>("future");
        QTest::newRow("date with weekday") << 0 << "2024/05/03(金)" << true << "2024/05/03" << false;
        QTest::newRow("1900/01/01") << 0 << "1900/01/01" << true << "1900/01/01" << false;
        QTest::newRow("today") << 0 << "2024/05/31" << true << "2024/05/31" << false;
        QTest::newRow("1899/12/31") << 0 << "1899/12/31" << false << "" << false;
        QTest::newRow("tomorrow") << 0 << "2024/06/01" << false << "" << true;
        QTest::newRow("no date") << 0 << "soon" << false << "" << false;
        QTest::newRow("empty date") << 0 << "" << true << "" << false;
        QTest::newRow("value as typed") << 1 << "6.50" << true << "6.50" << false;
        QTest::newRow("value with letters") << 1 << "6a" << false << "" << false;
        QTest::newRow("value too long") << 1 << "123456789012345678901" << false << "" << false;
        QTest::newRow("remark of 60") << 2 << QString(60, 'r') << true << QString(50, 'r') << false;
    }
    void cellChecks()
    {
        QFETCH(int, col);
        QFETCH(QString, typed);
        QFETCH(bool, accepted);
        QFETCH(QString, out);
        QFETCH(bool, future);
        QString got;
        bool fut = false;
        QCOMPARE(F_OtherCell_Check(col, typed, got, &fut), accepted);
        QCOMPARE(fut, future);
        if (accepted)
            QCOMPARE(got, out);
    }

    // A value still being typed in a cell is not lost: the close box asks about it (No keeps the
    // window with the value taken), and the header rows' view never gets the grid's editor.
    void typedCellIsNotLost()
    {
        QTest::failOnWarning(QRegularExpression("does not belong to this view"));
        QVERIFY(define("P1", 0, "Hb"));
        QVERIFY(value(0, "P1", "20240106", "1"));
        Frm_OtherData &w = open();
        T_Grid *g = w.VsFGrid01[0];
        g->setCurrentCell(2, 1);
        g->S_Edit_Start();
        auto *editor = qobject_cast<QLineEdit *>(g->indexWidget(g->currentIndex()));
        QVERIFY(editor);
        editor->setText("2.5");
        MsgBoxScript::answer(vbNo);
        QVERIFY(!w.close());
        QCOMPARE(texts(), QStringList{L_F_SMBG_DATA_DISP_D_MESSAGE_01});
        QCOMPARE(g->F_Text_Get(2, 1), QString("2.5"));
        QVERIFY(w.F_DataChange_Get(0));
        MsgBoxScript::clear();
        w.Cmd_Save_Click(0);
        QCOMPARE(stored(0), QStringList{"P1|20240106|2.5"});
    }

    // A key that moves to no cell (a modifier alone, Caps Lock, a function key) leaves the cell's
    // editor open as it is: a remark "ab", the key and Shift+C make "abC"; a value not yet allowed
    // is not told while it is typed, only when the edit ends.
    void keyThatMovesNowhereKeepsTheEdit_data() { testkit::nowhereKeyRows({"remark ab", 2, "ab"}, {"value 6a", 1, "6a"}); }
    void keyThatMovesNowhereKeepsTheEdit()
    {
        QFETCH(int, key);
        QFETCH(int, col);
        QFETCH(QString, typed);
        QFETCH(bool, refused);
        QVERIFY(define("P1", 0, "Hb"));
        QVERIFY(value(0, "P1", "20240106", "1"));
        Frm_OtherData &w = open();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        T_Grid *g = w.VsFGrid01[0];
        const QString stored = g->F_Text_Get(2, col);
        g->setCurrentCell(2, col);
        QWidget *focus = testkit::typeAroundKey(g, typed, Qt::Key(key));
        auto *editor = qobject_cast<QLineEdit *>(g->indexWidget(g->currentIndex()));
        QVERIFY(editor);
        QCOMPARE(editor->text(), typed + "C");
        QCOMPARE(focus, editor);
        QVERIFY(MsgBoxScript::shown().isEmpty());
        QTest::keyClick(editor, Qt::Key_Return);
        QCOMPARE(MsgBoxScript::shown().size(), refused ? 1 : 0);
        QCOMPARE(g->F_Text_Get(2, col), refused ? stored : typed + "C");
        QCOMPARE(w.F_DataChange_Get(0), !refused);
    }

    // A refused entry never looks stored: typed into a cell and left open, it stops the save
    // button, the close and a click on another row with a box that names the entry and says what
    // the cell takes (a date in the future is named as such first); nothing is saved, the window
    // stays and the editor keeps the text. Esc brings the stored text back; a corrected entry saves.
    void refusedEntryIsTold_data()
    {
        QTest::addColumn<int>("col");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("rule");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("corrected");
        QTest::addColumn<QString>("saved");
        const QString dates = L_C_MDL_MESSAGE_ENTRY_DATE_RANGE.arg("1900/01/01", "yyyy/mm/dd");
        const struct {
            const char *name;
            int col;
            QString typed, rule, corrected, saved;
        } cases[] = {
            {"value abc", 1, "abc", L_C_MDL_MESSAGE_ENTRY_NUMBER_LENGTH.arg(20), "2.5", "P1|20240106|2.5"},
            {"no such date", 0, "2024/02/30", dates, "2024/01/07", "P1|20240107|1"},
            {"tomorrow", 0, "2024/06/01", L_F_SMBG_DATA_DISP_D_MESSAGE_04 + "\n" + dates, "2024/05/31", "P1|20240531|1"},
        };
        for (const auto &c : cases)
            for (const char *action : {"save", "close", "click on another row"})
                QTest::newRow(qPrintable(QString("%1, %2").arg(c.name, action)))
                    << c.col << c.typed << c.rule << action << c.corrected << c.saved;
    }
    void refusedEntryIsTold()
    {
        QFETCH(int, col);
        QFETCH(QString, typed);
        QFETCH(QString, rule);
        QFETCH(QString, action);
        QFETCH(QString, corrected);
        QFETCH(QString, saved);
        QVERIFY(define("P1", 0, "Hb"));
        QVERIFY(value(0, "P1", "20240106", "1"));
        QVERIFY(value(0, "P1", "20240108", "2"));
        Frm_OtherData &w = open();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        T_Grid *g = w.VsFGrid01[0];
        const QString day = g->F_Text_Get(2, 0).trimmed(), shown = g->F_Text_Get(2, col);
        g->setCurrentCell(2, col);
        testkit::typeKeys(g, typed, false);
        if (action == "save")
            QTest::mouseClick(w.Cmd_Save[0], Qt::LeftButton);
        else if (action == "close")
            QTest::mouseClick(w.Cmd_Close, Qt::LeftButton);
        else
            QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(g->model()->index(3, 2)).center());
        QVERIFY(testkit::queuedRun());

        const QString entry = col == 0 ? L_F_OTHER_DATA_COL_01_1 : day + " " + L_F_OTHER_DATA_COL_02_1;
        QCOMPARE(texts(), QStringList{L_C_MDL_MESSAGE_ENTRY_REFUSED_1 + "\n" + L_C_MDL_MESSAGE_ENTRY_REFUSED_ITEM.arg(entry, typed)
                                      + "\n" + rule + "\n\n" + L_C_MDL_MESSAGE_ENTRY_REFUSED_2});
        QVERIFY(FormLoaded<Frm_OtherData>() && w.isVisible());
        QCOMPARE(stored(0), (QStringList{"P1|20240106|1", "P1|20240108|2"}));
        QCOMPARE(g->currentRow(), 2);
        auto *editor = qobject_cast<QLineEdit *>(g->indexWidget(g->currentIndex()));
        QVERIFY(editor);
        QCOMPARE(editor->text(), typed);
        QVERIFY(editor->hasFocus());
        QVERIFY(!w.F_DataChange_Get(0));

        QTest::keyClick(editor, Qt::Key_Escape);
        QVERIFY(!g->indexWidget(g->currentIndex()));
        QCOMPARE(g->F_Text_Get(2, col), shown);

        MsgBoxScript::clear();
        g->setCurrentCell(2, col);
        testkit::typeKeys(g, corrected, false);
        QTest::mouseClick(w.Cmd_Save[0], Qt::LeftButton);
        QCOMPARE(texts(), QStringList{L_F_SMBG_DATA_DISP_D_MESSAGE_06});
        QStringList expected{saved, "P1|20240108|2"};
        expected.sort();
        QCOMPARE(stored(0), expected);
    }

    // An added row whose date is still empty keeps its value: the save stops with the date
    // message on that row and stores nothing. Once dated it saves; a stored row whose date is
    // emptied still has its value removed.
    void valueWithoutDateRefused()
    {
        QVERIFY(define("P1", 0, "Hb"));
        QVERIFY(value(0, "P1", "20240106", "1"));
        QVERIFY(value(0, "P1", "20240108", "2"));
        Frm_OtherData &w = open();
        T_Grid *g = w.VsFGrid01[0];
        w.Cmd_DataAdd_Click(0);
        const int added = g->rowCount() - 1;
        g->setCurrentCell(added, 1);
        testkit::typeKeys(g, "7.2");
        QCOMPARE(g->F_Text_Get(added, 0), QString());
        QCOMPARE(g->F_Text_Get(added, 1), QString("7.2"));
        QVERIFY(MsgBoxScript::shown().isEmpty());

        w.Cmd_Save_Click(0);
        QCOMPARE(texts(), QStringList{L_F_SMBG_DATA_DISP_D_MESSAGE_03});
        QCOMPARE(g->currentRow(), added);
        QCOMPARE(g->currentColumn(), 0);
        QCOMPARE(g->rowCount(), added + 1);
        QCOMPARE(g->F_Text_Get(added, 1), QString("7.2"));
        QVERIFY(w.F_DataChange_Get(0));
        QCOMPARE(stored(0), (QStringList{"P1|20240106|1", "P1|20240108|2"}));

        testkit::typeKeys(g, "2024/05/30");
        g->setCurrentCell(2, 0);
        g->S_Edit_Start();
        auto *editor = qobject_cast<QLineEdit *>(g->indexWidget(g->currentIndex()));
        QVERIFY(editor);
        editor->clear();
        QTest::keyClick(editor, Qt::Key_Return);
        QCOMPARE(g->F_Text_Get(2, 0), QString());
        MsgBoxScript::clear();
        w.Cmd_Save_Click(0);
        QCOMPARE(texts(), QStringList{L_F_SMBG_DATA_DISP_D_MESSAGE_06});
        QCOMPARE(stored(0), (QStringList{"P1|20240108|2", "P1|20240530|7.2"}));
    }

    // Defining an item, adding and saving values: the tab's caption, the grid's colours and count,
    // the blinking save button, the saved message and the rows stored.
    void defineAddSave()
    {
        QVERIFY(value(0, "P1", "20240106", "1.5"));
        QVERIFY(value(0, "P1", "20240108", "2"));
        const QLocale user = F_UserLocale();
        S_UserLocale_Set(QLocale(QLocale::Japanese, QLocale::Japan)); // weekdays as 土, 日
        auto restore = qScopeGuard([user] { S_UserLocale_Set(user); });
        Frm_OtherData &w = open();
        QCOMPARE(w.VsFGrid01[0]->rowCount(), 2); // not defined: its values are not read
        w.Txt_OtherName[0]->setText("Hb");
        w.Txt_OtherScale[0]->setText("%");
        w.Txt_Other_Y_Min[0]->setText("0");
        w.Txt_Other_Y_Max[0]->setText("10");
        QVERIFY(w.F_InfoChange_Get(0));
        w.Timer2_Timer();
        QCOMPARE(w.F_InfoSaveColor_Get(0), unsigned(OtherChanged));
        w.Cmd_InfoSave_Click(0);
        QCOMPARE(texts(), QStringList{L_F_OTHER_DATA_MESSAGE_12});
        QCOMPARE(MsgBoxScript::shown().first().icon(), int(vbInformation));
        QCOMPARE(w.SSTab_OtherData->tabText(0), QString("Hb"));
        QVERIFY(!w.F_InfoChange_Get(0));
        QCOMPARE(w.F_InfoSaveColor_Get(0), unsigned(OtherButton));
        QVERIFY(!w.DrawGraph_Jikei[0]->canvas.Recording().isEmpty());

        MsgBoxScript::clear();
        addRow(w, 0, "2024/05/30", "3,5");
        QVERIFY(w.F_DataChange_Get(0));
        QCOMPARE(w.F_SaveColor_Get(0), unsigned(OtherChanged));
        w.Timer1_Timer();
        QCOMPARE(w.F_SaveColor_Get(0), unsigned(OtherButton));
        w.Timer1_Timer();
        QCOMPARE(w.F_SaveColor_Get(0), unsigned(OtherChanged));
        w.Cmd_Save_Click(0);
        QCOMPARE(texts(), QStringList{L_F_SMBG_DATA_DISP_D_MESSAGE_06});
        QVERIFY(!w.F_DataChange_Get(0));
        QCOMPARE(w.F_SaveColor_Get(0), unsigned(OtherButton));
        // The value with letters is skipped; the rows the grid held come back from the database.
        QCOMPARE(stored(0), (QStringList{"P1|20240106|1.5", "P1|20240108|2"}));
        T_Grid *g = w.VsFGrid01[0];
        QCOMPARE(g->rowCount(), 4);
        QCOMPARE(g->F_Text_Get(2, 0), F_Date_Format(QDate(2024, 1, 6), L_S_DATE_FORMAT_OTHER_DATA_TABLE_01));
        QCOMPARE(g->F_CellBackColor_Get(2, 0), F_VbColor(OtherSaturday));
        QCOMPARE(g->F_CellBackColor_Get(3, 0), F_VbColor(OtherWeekday));
        QCOMPARE(g->F_CellBackColor_Get(3, 2), F_VbColor(OtherWeekday));
        QCOMPARE(w.Lbl_Nnn2[0]->text(), QString("2"));
        QCOMPARE(w.ImDate_SDate[0]->F_Date_Get(), QDate(2024, 1, 6));
        QCOMPARE(w.ImDate_EDate[0]->F_Date_Get(), QDate(2024, 1, 8));
    }

    // Unsaved changes on two tabs: switching tabs keeps both marks, closing asks once; No keeps the
    // window with its changes, and so does the day table's closing; Yes lets it go.
    void closeQuestion()
    {
        QVERIFY(define("P1", 0, "Hb"));
        S_PatientWindowClasses_Register();
        Frm_OtherData &w = open();
        addRow(w, 0, "2024/05/01", "1");
        w.SSTab_OtherData->setCurrentIndex(1);
        w.Txt_OtherName[1]->setText("Ch");
        QVERIFY(w.F_DataChange_Get(0) && w.F_InfoChange_Get(1));
        MsgBoxScript::answer(vbNo);
        QVERIFY(!w.close());
        QCOMPARE(texts(), QStringList{L_F_SMBG_DATA_DISP_D_MESSAGE_01});
        QCOMPARE(MsgBoxScript::shown().first().style, int(vbYesNo | vbQuestion | vbDefaultButton2));
        MsgBoxScript::answer(vbNo);
        QVERIFY(!F_PatientWindows_Unload(PW_DAYTABLE_CLOSE));
        QVERIFY(FormLoaded<Frm_OtherData>());
        QVERIFY(w.F_DataChange_Get(0) && w.F_InfoChange_Get(1));
        QCOMPARE(w.VsFGrid01[0]->rowCount(), 3);
        MsgBoxScript::answer(vbYes);
        QVERIFY(F_PatientWindows_Unload(PW_DAYTABLE_CLOSE));
        QCoreApplication::processEvents();
        QVERIFY(!FormLoaded<Frm_OtherData>());
        QCOMPARE(stored(0), QStringList());
    }

    // A value save or a settings save whose store step fails says nothing of success, keeps the
    // edits and their marks, and leaves the database as it was.
    void failedSaveKeepsEdits()
    {
        QVERIFY(define("P1", 0, "Hb"));
        QVERIFY(value(0, "P1", "20240106", "1"));
        QVERIFY(RecordsDb::exec("CREATE TRIGGER boom BEFORE INSERT ON DATA_OTHER01 WHEN NEW.D01 = '99' "
                                "BEGIN SELECT RAISE(ABORT, 'injected'); END"));
        QVERIFY(RecordsDb::exec("CREATE TRIGGER noUpdate BEFORE UPDATE ON INF_DATA_OTHER "
                                "BEGIN SELECT RAISE(ABORT, 'injected'); END"));
        Frm_OtherData &w = open();
        addRow(w, 0, "2024/05/01", "99");
        w.Cmd_Save_Click(0);
        QVERIFY(criticalShown());
        QVERIFY(!texts().contains(L_F_SMBG_DATA_DISP_D_MESSAGE_06));
        QVERIFY(w.F_DataChange_Get(0));
        QCOMPARE(w.VsFGrid01[0]->rowCount(), 4);
        QCOMPARE(w.VsFGrid01[0]->F_Text_Get(3, 1), QString("99"));
        QCOMPARE(stored(0), QStringList{"P1|20240106|1"});

        MsgBoxScript::clear();
        w.Txt_OtherName[0]->setText("New");
        w.Cmd_InfoSave_Click(0);
        QVERIFY(criticalShown());
        QVERIFY(!texts().contains(L_F_OTHER_DATA_MESSAGE_12));
        QVERIFY(w.F_InfoChange_Get(0));
        QCOMPARE(w.F_Item_Get(0).OtherName, QString("Hb"));
        QCOMPARE(w.SSTab_OtherData->tabText(0), QString("Hb"));
        QCOMPARE(w.Txt_OtherName[0]->text(), QString("New"));
    }

    // After a redisplay of a period without values the boxes show the last twelve months; a save
    // then replaces only the period that was read, not the values of those months.
    void saveReplacesPeriodRead()
    {
        QVERIFY(define("P1", 0, "Hb"));
        QVERIFY(value(0, "P1", "20230701", "1"));
        QVERIFY(value(0, "P1", "20240301", "2"));
        Frm_OtherData &w = open();
        w.ImDate_SDate[0]->S_Date_Set(QDate(2022, 1, 1));
        w.ImDate_EDate[0]->S_Date_Set(QDate(2022, 12, 31));
        w.Cmd_Requery_Click(0);
        QCOMPARE(w.VsFGrid01[0]->rowCount(), 2);
        QCOMPARE(w.ImDate_SDate[0]->F_Date_Get(), QDate(2023, 5, 31));
        addRow(w, 0, "2022/06/01", "5");
        w.Cmd_Save_Click(0);
        QCOMPARE(stored(0), (QStringList{"P1|20220601|5", "P1|20230701|1", "P1|20240301|2"}));
        // A save after the whole item was read replaces the whole item.
        w.Cmd_DataAdd_Click(0);
        w.VsFGrid01[0]->setCurrentCell(2, 0);
        MsgBoxScript::answer(vbYes);
        w.Cmd_DataDel_Click(0);
        w.Cmd_Save_Click(0);
        QCOMPARE(stored(0), (QStringList{"P1|20230701|1", "P1|20240301|2"}));
    }

    // Rows and limits written on a PC whose decimal separator is the comma, opened and saved on a
    // point PC: the value and limits show as numbers, and the save keeps every row, also one that
    // no PC reads as a number.
    void mixedSeparatorRoundTrip()
    {
        QVERIFY(RecordsDb::exec("INSERT INTO INF_DATA_OTHER (PATIENT_ID, OTHER_NO, OTHER_NAME, OTHER_Y_SCALE, "
                                "OTHER_Y_MIN, OTHER_Y_MAX, OTHER_AVELINE, OTHER_TRDLINE) "
                                "VALUES ('P1', 0, 'Hb', '%', '4,5', '10', '0', '0')"));
        QVERIFY(value(0, "P1", "20240105", "12,5"));
        QVERIFY(value(0, "P1", "20240106", "n/a"));
        Frm_OtherData &w = open();
        QCOMPARE(w.Txt_Other_Y_Min[0]->text(), QString("4.5"));
        QCOMPARE(w.VsFGrid01[0]->rowCount(), 3);
        QCOMPARE(w.VsFGrid01[0]->F_Text_Get(2, 1), QString("12.5"));
        addRow(w, 0, "2024/05/01", "3");
        w.Cmd_Save_Click(0);
        QCOMPARE(texts(), QStringList{L_F_SMBG_DATA_DISP_D_MESSAGE_06});
        QCOMPARE(stored(0), (QStringList{"P1|20240105|12.5", "P1|20240106|n/a", "P1|20240501|3"}));
    }

    // The window writes only under the patient it was opened for, whoever is current meanwhile.
    void keepsItsPatient()
    {
        QVERIFY(define("P1", 0, "Hb"));
        QVERIFY(define("P2", 0, "Hb"));
        QVERIFY(value(0, "P2", "20240101", "7"));
        Frm_OtherData &w = open();
        G_PATIENT_ID = "P2";
        addRow(w, 0, "2024/05/01", "1");
        w.Cmd_Save_Click(0);
        w.Txt_OtherName[1]->setText("Ch");
        w.Txt_OtherScale[1]->setText("%");
        w.Txt_Other_Y_Min[1]->setText("0");
        w.Txt_Other_Y_Max[1]->setText("1");
        w.Cmd_InfoSave_Click(1);
        QCOMPARE(stored(0), (QStringList{"P1|20240501|1", "P2|20240101|7"}));
        QCOMPARE(RecordsDb::row("SELECT PATIENT_ID FROM INF_DATA_OTHER WHERE OTHER_NO = 1"), QStringList{"P1"});
        QCOMPARE(w.F_PatientId_Get(), QString("P1"));
    }

    // The initialise asks with the item's number and name; No keeps it, Yes empties the tab and
    // leaves its settings save blinking.
    void initialise()
    {
        QVERIFY(define("P1", 2, "A1c"));
        QVERIFY(value(2, "P1", "20240101", "6"));
        Frm_OtherData &w = open();
        QCOMPARE(F_OtherInitialize_Question(2, "A1c"),
                 QString("項目番号[3]の全てを初期化します。( A1c )\r\n\r\nこの操作を行うと、データは全て削除され元には戻せません。 よろしいですか？"));
        {
            const testkit::LanguageFont english(QStringLiteral("English"));
            L_F_OTHER_DATA_MESSAGE_13 = QStringLiteral("Item number");
            L_F_OTHER_DATA_MESSAGE_14 = QStringLiteral("will be reset completely.");
            L_F_OTHER_DATA_MESSAGE_15 = QStringLiteral("This deletes all the data, and it cannot be restored.");
            L_F_OTHER_DATA_MESSAGE_16 = QStringLiteral("Is this correct?");
            const QString question = F_OtherInitialize_Question(2, "A1c");
            testkit::S_BuiltinTexts_Restore();
            QCOMPARE(question, QString("Item number [3] will be reset completely. (A1c)\r\n\r\n"
                                       "This deletes all the data, and it cannot be restored. Is this correct?"));
        }
        MsgBoxScript::answer(vbNo);
        w.Cmd_Initialize_Click(2);
        QCOMPARE(texts(), QStringList{F_OtherInitialize_Question(2, "A1c")});
        QCOMPARE(stored(2).size(), 1);
        MsgBoxScript::answer(vbYes);
        w.Cmd_Initialize_Click(2);
        QCOMPARE(stored(2), QStringList());
        QCOMPARE(w.SSTab_OtherData->tabText(2), QString());
        QCOMPARE(w.VsFGrid01[2]->rowCount(), 2);
        QVERIFY(w.DrawGraph_Jikei[2]->canvas.Recording().isEmpty());
        QVERIFY(w.F_InfoChange_Get(2));
        QCOMPARE(w.ImDate_SDate[2]->F_Date_Get(), QDate(2024, 1, 1)); // the period stays
    }

    // The canvas: a double click enlarges it keeping its bottom-right corner, a second one gives
    // back the normal size; the pointer over a point shows its day and value.
    void canvasMouse()
    {
        QVERIFY(define("P1", 0, "Hb"));
        QVERIFY(value(0, "P1", "20240105", "4"));
        QVERIFY(value(0, "P1", "20240106", "5"));
        Frm_OtherData &w = open();
        T_DrawGraph *c = w.DrawGraph_Jikei[0];
        const T_OtherInfo &t = w.F_Item_Get(0);
        w.DrawGraph_Jikei_MouseMove(0, t.Values[2].X + 30, t.Values[2].Y - 30);
        QCOMPARE(c->toolTip(), QString("2024/01/06 5"));
        w.DrawGraph_Jikei_MouseMove(0, 10, 10);
        QCOMPARE(c->toolTip(), QString());
        const QRect normal = c->geometry();
        w.DrawGraph_Jikei_DblClick(0);
        QCOMPARE(c->canvas.Width, 11520.0);
        QCOMPARE(c->geometry().bottomRight(), normal.bottomRight());
        w.DrawGraph_Jikei_DblClick(0);
        QCOMPARE(c->geometry(), normal);
    }

    // The weight window: its period from the day table's period end, its own patient's weights,
    // the refused period, and the print button's checks.
    void weightWindow()
    {
        for (const auto &[id, day, kg] : QList<std::tuple<QString, QString, double>>{
                 {"P1", "20240301", 60}, {"P1", "20240401", 62}, {"P2", "20240301", 90}})
            QVERIFY(RecordsDb::exec("INSERT INTO DATA_MEAS (PATIENT_ID, MEAS_DAY, WEIGHT) VALUES (?, ?, ?)", {id, day, kg}));
        G_SmbgPeriodEnd = "20240531";
        Frm_SmbgGraphWeight &w = FormOf<Frm_SmbgGraphWeight>();
        QCOMPARE(w.ImDate_SDate->F_Date_Get(), QDate(2024, 2, 29));
        QCOMPARE(w.F_Weights_Get().size(), 2);
        QCOMPARE(w.F_Drawn_Get().Layout.XCount, 31);
        G_PATIENT_ID = "P2";
        w.ImDate_SDate->S_Date_Set(QDate(2024, 4, 1));
        w.ImDate_EDate->S_Date_Set(QDate(2024, 3, 1));
        w.Cmd_Requery_Click();
        QCOMPARE(texts(), QStringList{L_F_SMBG_DATA_DISP_D_MESSAGE_03});
        QCOMPARE(w.F_First_Get(), QDate(2024, 2, 29));
        w.ImDate_SDate->S_Date_Set(QDate(2024, 3, 1));
        w.ImDate_EDate->S_Date_Set(QDate(2024, 3, 1));
        w.Cmd_Requery_Click();
        QCOMPARE(w.F_Weights_Get().size(), 1);
        QCOMPARE(w.F_Weights_Get()[0].Weight, 60.0f); // still its own patient
        QCOMPARE(w.F_Drawn_Get().Layout.XCount, 1);

        MsgBoxScript::clear();
        G_PRINTER_NAME.clear();
        QVERIFY(!w.Cmd_Print_Click());
        QCOMPARE(texts(), QStringList{L_C_COMMON_ERR_NO_PRINTER_1});
        G_PRINTER_NAME = "Printer"; // the page itself: print_tests.cpp
        w.ImDate_SDate->S_Date_Set(QDate(2023, 1, 1));
        w.ImDate_EDate->S_Date_Set(QDate(2023, 1, 31));
        w.Cmd_Requery_Click();
        MsgBoxScript::clear();
        QVERIFY(!w.Cmd_Print_Click());
        QCOMPARE(texts(), QStringList{L_C_COMMON_ERR_NO_DATA_1});
    }
};

KELVANE_TEST(OtherWindowTests);
#include "window_tests.moc"
