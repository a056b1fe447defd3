// Editing the day grid and saving it: the cell checks by unit and locale, the marks, the stored
// values and times, and a save that fails part-way.
#include "daytable_fixture.h"

#include "common/keys.h"
#include "common/otherpc.h"

#include "daytable/dayedit.h"
#include "daytable/daytable.h"
#include "daytable/smbgdatadisp.h"
#include "daytable/tooltiptext.h"
#include "settings/master.h"
#include "frame/windowtable.h"
#include "platform/forms.h"
#include "platform/msgbox.h"
#include "platform/screen.h"
#include "uitexts/uitexts_gen.h"

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QMessageBox>
#include <QScopeGuard>
#include <QScrollBar>
#include <QTableView>
#include <QTest>
#include <QTimer>

namespace {
// Types `text` into a cell as the user does and ends the edit with Enter.
void type(T_Grid *g, int row, int col, const QString &text)
{
    g->setCurrentCell(row, col);
    g->S_Edit_Start();
    const auto lines = g->viewport()->findChildren<QLineEdit *>();
    QVERIFY2(!lines.isEmpty(), "no editor");
    QLineEdit *line = lines.last();
    line->setText(text);
    QTest::keyClick(line, Qt::Key_Return);
    QCoreApplication::processEvents();
}

QString dump()
{
    QSqlQuery q(G_Db);
    q.exec("SELECT * FROM DATA_MEAS ORDER BY PATIENT_ID, MEAS_DAY");
    QStringList out;
    while (q.next()) {
        QStringList r;
        for (int i = 0; i < q.record().count(); ++i)
            r << (q.value(i).isNull() ? "<null>" : q.value(i).toString());
        out << r.join('|');
    }
    return out.join('\n');
}

QStringList meas(const QString &day, const QString &columns)
{
    return RecordsDb::row("SELECT " + columns + " FROM DATA_MEAS WHERE PATIENT_ID = ? AND MEAS_DAY = ?",
                          {DayTableDb::kPatient, day});
}

bool marked(T_Grid *g, int row) { return g->F_CellBackColor_Get(row, DAYCOL_DATE) == F_VbColor(kDayEdited); }
} // namespace

class DayTableEditTests : public QObject
{
    Q_OBJECT
    DayTableDb db;
    MenuWindowHooks m_hooks;

    Frm_SmbgDataDisp &open()
    {
        Frm_SmbgDataDisp &w = FormOf<Frm_SmbgDataDisp>();
        w.Form_Load();
        w.show();
        return w;
    }
    // Row of a day of January 2024 in the opened table (period 2023-12-26 to 2024-01-25).
    static int row(int january) { return 2 + 6 + january - 1; }

private slots:
    void init()
    {
        QVERIFY(db.open());
        m_hooks = G_MenuWindowHooks();
        G_MenuWindowHooks().selectPatient2Hide = [] {};
        G_MenuWindowHooks().selectPatient2Return = [] {};
        Clock_Set(QDateTime(QDate(2024, 2, 10), QTime(9, 0)));
        T_DayRow r;
        r.PatientId = DayTableDb::kPatient;
        r.MeasDay = "20240110";
        r.Glucose = {"110", "150", "95", "180", "", "140", "120", "60"};
        r.GluTime = {"0730", "0915", "1200", "1400", "", "1900", "2200", "0300"};
        r.Insulin = {"8", "6", "10", "12"};
        r.Weight = "65";
        S_DayRow_Save(r);
        r.MeasDay = "20240125";
        S_DayRow_Save(r);
        G_LastMeasDate = "20240125";
        G_UNIT_FLG = "1";
        MsgBoxScript::clear();
    }
    void cleanup()
    {
        if (FormLoaded<Frm_SmbgDataDisp>()) {
            auto &w = FormOf<Frm_SmbgDataDisp>();
            if (QWidget *editor = w.VsFGrid01->indexWidget(w.VsFGrid01->currentIndex()))
                QTest::keyClick(editor, Qt::Key_Escape); // a refused entry keeps the table open
            w.G_ReDrawFlg = 0;
            w.F_Unload();
        }
        G_MenuWindowHooks() = m_hooks;
        G_Language = "Japanese";
        G_UNIT_FLG = "1";
        db.close();
    }

    // Each typed text is checked, normalised and stored as the stored unit; a refused text stays
    // out of the cell. A typed value loses its meter time, a reloaded one keeps it.
    void validationTable_data()
    {
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QString>("decimal");
        QTest::addColumn<int>("col");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown"); // "" with refused: the cell keeps its text
        QTest::addColumn<bool>("refused");
        QTest::addColumn<QString>("stored");
        QTest::newRow("mg/dL 999") << "1" << "." << 1 << "999" << "999" << false << "999";
        QTest::newRow("mg/dL 1000") << "1" << "." << 1 << "1000" << "" << true << "110";
        QTest::newRow("mg/dL -1") << "1" << "." << 1 << "-1" << "" << true << "110";
        QTest::newRow("mg/dL 12a") << "1" << "." << 1 << "12a" << "" << true << "110";
        QTest::newRow("mg/dL 120.6 rounds up") << "1" << "." << 1 << "120.6" << "121" << false << "121";
        QTest::newRow("mg/dL blanks empty the slot") << "1" << "." << 1 << "   " << "   " << false << "<null>";
        QTest::newRow("mmol/L 5.55") << "0" << "." << 1 << "5.55" << "  5.6" << false << "56";
        QTest::newRow("mmol/L 99.9") << "0" << "." << 1 << "99.9" << " 99.9" << false << "999";
        QTest::newRow("mmol/L 100") << "0" << "." << 1 << "100" << "" << true << "110";
        QTest::newRow("mmol/L comma 5,55") << "0" << "," << 1 << "5,55" << "  5,6" << false << "56";
        QTest::newRow("weight point") << "1" << "." << 17 << "62.35" << " 62.4" << false << "62.4";
        QTest::newRow("weight comma") << "1" << "," << 17 << "62,35" << " 62,4" << false << "62.4";
        QTest::newRow("weight 1000") << "1" << "." << 17 << "1000" << "" << true << "65";
        QTest::newRow("weight word") << "1" << "." << 17 << "heavy" << "" << true << "65";
        QTest::newRow("insulin 12 chars") << "1" << "." << 9 << "abcdefghijkl" << "abcdefgh" << false << "abcdefgh";
    }
    void validationTable()
    {
        QFETCH(QString, unit);
        QFETCH(QString, decimal);
        QFETCH(int, col);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(bool, refused);
        QFETCH(QString, stored);
        S_LocaleFormat_Apply("yyyy/MM/dd", "/", decimal);
        G_UNIT_FLG = unit;
        Frm_SmbgDataDisp &w = open();
        T_Grid *g = w.VsFGrid01;
        const int r = row(10);
        const QString before = g->F_Text_Get(r, col);
        type(g, r, col, typed);
        QCOMPARE(g->F_Text_Get(r, col), refused ? before : shown);
        QCOMPARE(marked(g, r), !refused);
        QCOMPARE(w.G_ReDrawFlg, short(refused ? 0 : -1));
        w.Cmd_Save_Click();
        const QString column = col == 17 ? "WEIGHT" : col == 9 ? "INSULIN_01" : "GLUCOSE_01";
        QString value = meas("20240110", column).value(0);
        if (col == 17)
            value = QString::number(value.toDouble());
        QCOMPARE(value, stored);
        if (col == 1) // typed slot loses its time, the slot only reloaded keeps it
            QCOMPARE(meas("20240110", "GLUTIME_01, GLUTIME_02"),
                     (QStringList{refused ? "0730" : "<null>", "0915"}));
        QVERIFY(!marked(g, r));
        QCOMPARE(w.G_ReDrawFlg, short(0));
        S_LocaleFormat_Apply("yyyy/MM/dd", "/", ".");
    }

    // A refused entry never looks stored. Typed into a cell and left open, it stops the save
    // button, the close and a move to another row: the box names the day, the column and the
    // text, and says what the cell takes in the clinic's unit; nothing is saved or reported saved,
    // the window stays, and the cell's editor keeps the text with the focus. Esc brings the stored
    // value back; a corrected entry saves.
    void refusedEntryIsTold_data()
    {
        QTest::addColumn<QString>("unit");
        QTest::addColumn<int>("col");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("heads");
        QTest::addColumn<QString>("rule");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("corrected");
        QTest::addColumn<QString>("stored");
        const QString bef = L_F_SMBG_DATA_DISP_D_COL1_02_1 + " " + L_F_SMBG_DATA_DISP_D_COL1_05_1;
        const QString aft = L_F_SMBG_DATA_DISP_D_COL1_02_1 + " " + L_F_SMBG_DATA_DISP_D_COL1_06_1;
        const QString mmol = L_C_MDL_MESSAGE_ENTRY_NUMBER_RANGE.arg("0", "99.9 mmol/L");
        const QString mgdl = L_C_MDL_MESSAGE_ENTRY_NUMBER_RANGE.arg("0", "999 mg/dL");
        const struct {
            const char *name, *unit;
            int col;
            QString typed, heads, rule, corrected, stored;
        } cases[] = {
            {"mmol/L 150", "0", 1, "150", bef, mmol, "15.0", "150"},
            {"mg/dL 1000", "1", 1, "1000", bef, mgdl, "100", "100"},
            {"abc", "1", 2, "abc", aft, mgdl, "", "<null>"},
            {"NR6", "0", 2, "NR6", aft, mmol, "6.1", "61"},
            {"weight 1000", "1", 17, "1000", L_F_SMBG_DATA_DISP_D_COL1_12_1, L_C_MDL_MESSAGE_ENTRY_NUMBER_RANGE.arg("0", "999"),
             "100", "100"},
        };
        for (const auto &c : cases)
            for (const char *action : {"save", "close", "down key", "click on another row"})
                QTest::newRow(qPrintable(QString("%1, %2").arg(c.name, action)))
                    << c.unit << c.col << c.typed << c.heads << c.rule << action << c.corrected << c.stored;
    }
    void refusedEntryIsTold()
    {
        QFETCH(QString, unit);
        QFETCH(int, col);
        QFETCH(QString, typed);
        QFETCH(QString, heads);
        QFETCH(QString, rule);
        QFETCH(QString, action);
        QFETCH(QString, corrected);
        QFETCH(QString, stored);
        G_UNIT_FLG = unit;
        Frm_SmbgDataDisp &w = open();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        T_Grid *g = w.VsFGrid01;
        const int r = row(10);
        const QString shown = g->F_Text_Get(r, col), before = dump();
        g->setCurrentCell(r, col);
        testkit::typeKeys(g, typed, false); // straight on to the next step, as a person may
        if (action == "save")
            QTest::mouseClick(w.Cmd_Save, Qt::LeftButton);
        else if (action == "close")
            QTest::mouseClick(w.Cmd_Close, Qt::LeftButton);
        else if (action == "down key")
            QTest::keyClick(testkit::focusOf(g), Qt::Key_Down);
        else
            QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(g->model()->index(r + 2, col)).center());
        QVERIFY(testkit::queuedRun());

        QCOMPARE(MsgBoxScript::shown().size(), 1);
        QCOMPARE(MsgBoxScript::shown().first().text,
                 L_C_MDL_MESSAGE_ENTRY_REFUSED_1 + "\n" + L_C_MDL_MESSAGE_ENTRY_REFUSED_ITEM.arg(g->F_Text_Get(r, 0).trimmed() + " " + heads, typed)
                     + "\n" + rule + "\n\n" + L_C_MDL_MESSAGE_ENTRY_REFUSED_2);
        QCOMPARE(MsgBoxScript::shown().first().icon(), int(vbExclamation));
        QVERIFY(FormLoaded<Frm_SmbgDataDisp>() && w.isVisible());
        QCOMPARE(dump(), before);
        QCOMPARE(g->currentRow(), r);
        QCOMPARE(g->currentColumn(), col);
        auto *editor = qobject_cast<QLineEdit *>(g->indexWidget(g->currentIndex()));
        QVERIFY(editor);
        QCOMPARE(editor->text(), typed);
        QVERIFY(editor->hasFocus());
        QCOMPARE(g->F_Text_Get(r, col), shown);
        QVERIFY(!marked(g, r));

        QTest::keyClick(editor, Qt::Key_Escape);
        QVERIFY(!g->indexWidget(g->currentIndex()));
        QCOMPARE(g->F_Text_Get(r, col), shown);
        MsgBoxScript::clear();
        w.Cmd_Save_Click();
        QVERIFY(MsgBoxScript::shown().isEmpty());
        QCOMPARE(dump(), before);

        g->setCurrentCell(r, col);
        g->S_Edit_Start();
        editor = qobject_cast<QLineEdit *>(g->indexWidget(g->currentIndex()));
        QVERIFY(editor);
        editor->setText(typed);
        QTest::keyClick(editor, Qt::Key_Return);
        QCOMPARE(MsgBoxScript::shown().size(), 1); // Enter tells it too
        MsgBoxScript::clear();
        editor->setText(corrected);
        QTest::mouseClick(w.Cmd_Save, Qt::LeftButton);
        QCOMPARE(MsgBoxScript::shown().size(), 1);
        QCOMPARE(MsgBoxScript::shown().first().text, L_F_SMBG_DATA_DISP_D_MESSAGE_06);
        const QString column = col == DAYCOL_WEIGHT ? "WEIGHT" : QString("GLUCOSE_0%1").arg(col);
        QString value = meas("20240110", column).value(0);
        if (col == DAYCOL_WEIGHT)
            value = QString::number(value.toDouble());
        QCOMPARE(value, stored);
    }

    // A key typed into a memo or comment cell opens its editor with that key typed: the keys
    // that follow go on after it, and the whole text is saved.
    void memoKeysArriveWhole()
    {
        Frm_SmbgDataDisp &w = open();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        T_Grid *g = w.VsFGrid01;
        G_MAIL_SEND = "0"; // the comment cell opens the same editor
        for (const int col : {int(DAYCOL_MEMO), int(DAYCOL_COMMENT)}) {
            g->setCurrentCell(row(12), col);
            g->setFocus();
            QTest::keyClick(g, 'k');
            QTimer::singleShot(0, [] {
                Frm_ToolTipText &e = FormOf<Frm_ToolTipText>();
                QTest::keyClicks(testkit::focusOf(&e), "usuri");
                e.close();
            });
            QVERIFY(testkit::queuedRun());
            QCOMPARE(meas("20240112", col == DAYCOL_MEMO ? "MEMO_01" : "COMMENT_01"), QStringList{"kusuri"});
            QCOMPARE(g->F_Text_Get(row(12), col), QString("kusuri"));
        }
    }

    // A day without a row gets one; texts keep their quotes, a blank meal choice stays a blank,
    // emptying every slot of a stored day keeps the row with no values and no times. The saved
    // message comes once; the latest measurement day only follows days with a value.
    void insertUpdateAndMessage()
    {
        Frm_SmbgDataDisp &w = open();
        T_Grid *g = w.VsFGrid01;
        type(g, row(3), 9, "4");
        w.S_CellText_Edited(row(3), DAYCOL_MEMO, "Tom's memo"); // as its editor gives it back
        for (int k = 1; k <= 8; ++k)
            type(g, row(10), k, "");
        for (int k = 1; k <= 8; ++k)
            if (!g->F_Text_Get(row(10), k).isEmpty())
                type(g, row(10), k, " ");
        g->setCurrentCell(row(10), 13);
        g->S_Edit_Start();
        auto *combo = g->viewport()->findChildren<QComboBox *>().value(0);
        QVERIFY(combo);
        combo->setCurrentIndex(0);
        emit combo->activated(0);
        QCoreApplication::processEvents();
        QCOMPARE(g->F_Text_Get(row(10), 13), QString(" "));
        const QStringList combos = T_Grid::F_ListNames_Get(g->F_ComboList_Get());
        w.Cmd_Save_Click();
        QCOMPARE(meas("20240103", "GLUCOSE_01, GLUCOSE_08, INSULIN_01, MEMO_01"),
                 (QStringList{"<null>", "<null>", "4", "Tom's memo"}));
        QCOMPARE(meas("20240110", "GLUCOSE_01, GLUTIME_01, GLUCOSE_08, GLUTIME_08, MEAL_01_1, INSULIN_01"),
                 (QStringList{"<null>", "<null>", "<null>", "<null>", " ", "8"}));
        QCOMPARE(G_LastMeasDate, QString("20240125"));
        QCOMPARE(MsgBoxScript::shown().size(), 1);
        QCOMPARE(MsgBoxScript::shown().last().text, L_F_SMBG_DATA_DISP_D_MESSAGE_06);
        QCOMPARE(MsgBoxScript::shown().last().style, int(vbInformation));
        Q_UNUSED(combos);
    }

    // Keys typed into a selected cell all arrive in it, the first one too, and are stored.
    void typedKeysArriveWhole_data()
    {
        QTest::addColumn<int>("col");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("column");
        QTest::newRow("two digits over a value") << 1 << "57" << "GLUCOSE_01";
        QTest::newRow("one digit into an empty slot") << 5 << "8" << "GLUCOSE_05";
        QTest::newRow("insulin") << 9 << "R4" << "INSULIN_01";
        QTest::newRow("weight") << 17 << "62.5" << "WEIGHT";
    }
    void typedKeysArriveWhole()
    {
        QFETCH(int, col);
        QFETCH(QString, keys);
        QFETCH(QString, column);
        Frm_SmbgDataDisp &w = open();
        T_Grid *g = w.VsFGrid01;
        g->setCurrentCell(row(10), col);
        testkit::typeKeys(g, keys);
        QCOMPARE(g->F_Text_Get(row(10), col).trimmed(), keys);
        w.Cmd_Save_Click();
        QCOMPARE(meas("20240110", column).value(0), keys);
        QCOMPARE(MsgBoxScript::shown().size(), 1);
        QCOMPARE(MsgBoxScript::shown().last().text, L_F_SMBG_DATA_DISP_D_MESSAGE_06);
    }

    // A key that moves to no cell (a modifier alone, Caps Lock, a function key) leaves the cell's
    // editor open as it is: "ab", the key and Shift+C make "abC"; a value not yet allowed is not
    // told while it is typed, only when the edit ends.
    void keyThatMovesNowhereKeepsTheEdit_data() { testkit::nowhereKeyRows({"insulin ab", 9, "ab"}, {"glucose 1000", 1, "1000"}); }
    void keyThatMovesNowhereKeepsTheEdit()
    {
        QFETCH(int, key);
        QFETCH(int, col);
        QFETCH(QString, typed);
        QFETCH(bool, refused);
        Frm_SmbgDataDisp &w = open();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        T_Grid *g = w.VsFGrid01;
        const QString stored = g->F_Text_Get(row(10), col);
        g->setCurrentCell(row(10), col);
        QWidget *focus = testkit::typeAroundKey(g, typed, Qt::Key(key));
        auto *editor = qobject_cast<QLineEdit *>(g->indexWidget(g->currentIndex()));
        QVERIFY(editor);
        QCOMPARE(editor->text(), typed + "C");
        QCOMPARE(focus, editor);
        QVERIFY(MsgBoxScript::shown().isEmpty());
        QCOMPARE(g->F_Text_Get(row(10), col), stored);
        QTest::keyClick(editor, Qt::Key_Return);
        QCOMPARE(MsgBoxScript::shown().size(), refused ? 1 : 0);
        QCOMPARE(g->F_Text_Get(row(10), col), refused ? stored : typed + "C");
    }

    // Another analysis period chosen while a refused entry is open in a cell, or while edits the
    // user keeps stop the reload, changes nothing: the list, the setting, the period and its date
    // boxes stay with the rows the grid shows, which the graphs and printouts take. A choice that
    // loads applies.
    void periodChoiceTheGridRefuses()
    {
        Frm_SmbgDataDisp &w = open();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        T_Grid *g = w.VsFGrid01;
        auto unchanged = [&](const char *step) {
            QVERIFY2(w.Cmb_Kaiseki->currentIndex() == 1, step);
            QVERIFY2(G_KAISEKI_KIKAN == "1", step);
            QVERIFY2(G_SmbgPeriodStart == "20231226" && G_SmbgPeriodEnd == "20240125", step);
            QVERIFY2(w.ImDate_SDate->F_Date_Get() == QDate(2023, 12, 26), step);
            QVERIFY2(w.ImDate_EDate->F_Date_Get() == QDate(2024, 1, 25), step);
            QVERIFY2(g->rowCount() == 2 + 31 && w.F_FillCount_Get() == 1, step);
        };
        g->setCurrentCell(row(10), 1);
        testkit::typeKeys(g, "1000", false);
        w.Cmb_Kaiseki->setCurrentIndex(0);
        QCOMPARE(MsgBoxScript::shown().size(), 1);
        QVERIFY(MsgBoxScript::shown()[0].text.startsWith(L_C_MDL_MESSAGE_ENTRY_REFUSED_1));
        unchanged("a refused entry");
        auto *editor = qobject_cast<QLineEdit *>(g->indexWidget(g->currentIndex()));
        QVERIFY(editor);
        QCOMPARE(editor->text(), QString("1000"));

        editor->setText("200");
        QTest::keyClick(editor, Qt::Key_Return);
        QCOMPARE(w.G_ReDrawFlg, short(-1));
        MsgBoxScript::clear();
        MsgBoxScript::answer(vbNo);
        w.Cmb_Kaiseki->setCurrentIndex(2);
        QCOMPARE(MsgBoxScript::shown().size(), 1);
        QCOMPARE(MsgBoxScript::shown()[0].text, L_F_SMBG_DATA_DISP_D_MESSAGE_02);
        unchanged("edits kept");
        QCOMPARE(g->F_Text_Get(row(10), 1), QString("200"));

        MsgBoxScript::answer(vbYes);
        w.Cmb_Kaiseki->setCurrentIndex(0);
        QCOMPARE(G_KAISEKI_KIKAN, QString("0"));
        QCOMPARE(G_SmbgPeriodStart, QString("20240112"));
        QCOMPARE(w.ImDate_SDate->F_Date_Get(), QDate(2024, 1, 12));
        QCOMPARE(g->rowCount(), 2 + 14);
    }

    // A save asked for without its message (as the comment mail's and the memo editor's are) that
    // a refused entry stops leaves the table's next save telling that the data are saved.
    void silentSaveStoppedThenSaveTells()
    {
        Frm_SmbgDataDisp &w = open();
        T_Grid *g = w.VsFGrid01;
        g->setCurrentCell(row(10), 1);
        testkit::typeKeys(g, "1000", false);
        w.G_SaveMesOutFlg = 0;
        w.Cmd_Save_Click();
        QCOMPARE(MsgBoxScript::shown().size(), 1);
        QVERIFY(MsgBoxScript::shown()[0].text.startsWith(L_C_MDL_MESSAGE_ENTRY_REFUSED_1));
        auto *editor = qobject_cast<QLineEdit *>(g->indexWidget(g->currentIndex()));
        QVERIFY(editor);
        editor->setText("200");
        MsgBoxScript::clear();
        w.Cmd_Save_Click();
        QCOMPARE(meas("20240110", "GLUCOSE_01"), QStringList{"200"});
        QCOMPARE(MsgBoxScript::shown().size(), 1);
        QCOMPARE(MsgBoxScript::shown()[0].text, L_F_SMBG_DATA_DISP_D_MESSAGE_06);
    }

    // The editor of a narrow cell shows the whole text typed, its first character and its last:
    // it is as wide as the text, from the cell's place, inside the table.
    void narrowCellEditorShowsWholeText_data()
    {
        QTest::addColumn<int>("col");
        QTest::addColumn<QString>("decimal");
        QTest::addColumn<QString>("typed");
        QTest::newRow("glucose 1000") << 1 << "." << "1000";
        QTest::newRow("weight 157,70") << int(DAYCOL_WEIGHT) << "," << "157,70";
        QTest::newRow("glucose that fits") << 1 << "." << "9";
    }
    void narrowCellEditorShowsWholeText()
    {
        QFETCH(int, col);
        QFETCH(QString, decimal);
        QFETCH(QString, typed);
        S_LocaleFormat_Apply("yyyy/MM/dd", "/", decimal);
        auto locale = qScopeGuard([] { S_LocaleFormat_Apply("yyyy/MM/dd", "/", "."); });
        Frm_SmbgDataDisp &w = open();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        T_Grid *g = w.VsFGrid01;
        g->setCurrentCell(row(10), col);
        testkit::typeKeys(g, typed, false);
        auto *editor = qobject_cast<QLineEdit *>(g->indexWidget(g->currentIndex()));
        QVERIFY(editor);
        QCOMPARE(editor->text(), typed);
        // A line editor scrolls its text unless it holds the text, its margins of 2 pixels and
        // the cursor.
        const int needed = editor->fontMetrics().horizontalAdvance(typed) + 4 + 1;
        QVERIFY2(editor->width() >= needed, qPrintable(QString("%1 < %2").arg(editor->width()).arg(needed)));
        const QRect cell = g->visualRect(g->currentIndex());
        QVERIFY(cell.contains(editor->geometry().topLeft()));
        QVERIFY(cell.width() < needed || editor->width() <= cell.width()); // a text that fits: the cell's size
        QVERIFY(g->viewport()->rect().contains(editor->geometry()));
        QTest::keyClick(editor, Qt::Key_Escape);
    }

    // After the refusal box that a click on Save raised, closed with a click on its button, the
    // focus is back on the refused cell: Esc then brings the stored value back.
    void focusBackOnRefusedCellAfterBox()
    {
        Frm_SmbgDataDisp &w = open();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.activateWindow();
        QTRY_VERIFY(w.isActiveWindow());
        T_Grid *g = w.VsFGrid01;
        g->setCurrentCell(row(10), 1);
        testkit::typeKeys(g, "1000", false);
        // The box as the user sees it, closed with the mouse.
        MsgBoxScript::end();
        auto scripted = qScopeGuard([] { MsgBoxScript::begin(); });
        int boxes = 0;
        QTimer closer;
        closer.setInterval(5);
        QObject::connect(&closer, &QTimer::timeout, [&] {
            for (QWidget *top : QApplication::topLevelWidgets())
                if (auto *box = qobject_cast<QMessageBox *>(top); box && box->isVisible() && !box->buttons().isEmpty()) {
                    ++boxes;
                    QTest::mouseClick(box->buttons().first(), Qt::LeftButton);
                }
        });
        closer.start();
        QTest::mouseClick(w.Cmd_Save, Qt::LeftButton);
        closer.stop();
        QCOMPARE(boxes, 1);
        auto *editor = qobject_cast<QLineEdit *>(g->indexWidget(g->currentIndex()));
        QVERIFY(editor);
        QCOMPARE(editor->text(), QString("1000"));
        QTRY_VERIFY(editor->hasFocus());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QVERIFY(!g->indexWidget(g->currentIndex()));
        QCOMPARE(g->F_Text_Get(row(10), 1), QString("110"));
    }

    // A save and a reload keep the current cell and the rows in view on their days: a click at the
    // same place afterwards lands on the same day.
    void placeKeptAfterSaveAndReload_data()
    {
        QTest::addColumn<bool>("save");
        QTest::newRow("save") << true;
        QTest::newRow("reload") << false;
    }
    void placeKeptAfterSaveAndReload()
    {
        QFETCH(bool, save);
        Frm_SmbgDataDisp &w = open();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        T_Grid *g = w.VsFGrid01;
        w.ImDate_SDate->S_Date_Set(QDate(2023, 10, 1)); // rows enough to scroll
        w.Cmd_Requery_Click();
        QScrollBar *bar = g->verticalScrollBar();
        QTRY_VERIFY(bar->maximum() > 200);
        bar->setValue(bar->maximum() / 2 + 3); // the top row partly under the headings
        const int scrolled = bar->value();
        const QPoint at(g->visualRect(g->model()->index(2, 2)).center().x(), g->viewport()->height() / 2);
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, at);
        const QString day = w.F_RowDay_Get(g->currentRow());
        QVERIFY(!day.isEmpty());
        if (save) {
            testkit::typeKeys(g, "201");
            w.Cmd_Save_Click();
            QCOMPARE(meas(day, "GLUCOSE_02"), QStringList{"201"});
        } else {
            w.Cmd_Requery_Click();
        }
        QCOMPARE(w.F_FillCount_Get(), 3);
        QCOMPARE(w.F_RowDay_Get(g->currentRow()), day);
        QCOMPARE(g->currentColumn(), 2);
        QCOMPARE(bar->value(), scrolled);
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, at);
        QCOMPARE(w.F_RowDay_Get(g->currentRow()), day);
    }

    // Edits that leave cells as they were mark nothing: the save writes nothing, keeps the meter
    // time of a value typed again as it stood, and does not report data saved.
    void unchangedEditsSaveNothing()
    {
        Frm_SmbgDataDisp &w = open();
        T_Grid *g = w.VsFGrid01;
        const QString before = dump();
        g->setCurrentCell(row(10), 1);
        testkit::typeKeys(g, "110");
        g->setCurrentCell(row(3), 5); // a day without a row
        g->S_Edit_Start();
        QTest::keyClick(testkit::focusOf(g), Qt::Key_Return);
        QCoreApplication::processEvents();
        QVERIFY(!marked(g, row(10)));
        QVERIFY(!marked(g, row(3)));
        QCOMPARE(w.G_ReDrawFlg, short(0));
        w.Cmd_Save_Click();
        QCOMPARE(dump(), before);
        QVERIFY(MsgBoxScript::shown().isEmpty());
    }

    // After a save has loaded the rows again, a click on a day leaves the column headings in
    // place over the table: the header rows never scroll to a data row.
    void headingsStayAfterSave()
    {
        Frm_SmbgDataDisp &w = open();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        T_Grid *g = w.VsFGrid01;
        auto *headings = g->findChild<QTableView *>(QStringLiteral("GridHeaderRows"));
        QVERIFY(headings && headings->isVisible());
        type(g, row(10), 1, "200");
        w.Cmd_Save_Click();
        const QRect cell = g->visualRect(g->model()->index(row(5), 1));
        QVERIFY(g->viewport()->rect().contains(cell.center()));
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, cell.center());
        QCOMPARE(g->currentRow(), row(5));
        QCOMPARE(headings->rowAt(1), 0);
        QCOMPARE(headings->rowAt(headings->height() - 2), 1);
        QCOMPARE(g->F_Text_Get(headings->rowAt(1), DAYCOL_GLU1), g->F_Text_Get(0, DAYCOL_GLU1));
    }

    // Nothing edited: nothing written, no message, the table shown again.
    void saveWithoutEdits()
    {
        Frm_SmbgDataDisp &w = open();
        const QString before = dump();
        const int fills = w.F_FillCount_Get();
        w.Cmd_Save_Click();
        QCOMPARE(dump(), before);
        QVERIFY(MsgBoxScript::shown().isEmpty());
        QCOMPARE(w.F_FillCount_Get(), fills + 1);
    }

    // A failure on the second edited day writes nothing at all; the grid keeps both edits and
    // their marks, the button keeps blinking, and the error is shown.
    void failedSaveWritesNothing()
    {
        Frm_SmbgDataDisp &w = open();
        T_Grid *g = w.VsFGrid01;
        type(g, row(10), 1, "200");
        type(g, row(25), 2, "210");
        QVERIFY(RecordsDb::exec("CREATE TRIGGER fail_save BEFORE UPDATE ON DATA_MEAS WHEN NEW.MEAS_DAY = '20240125' "
                                "BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
        const QString before = dump();
        const int fills = w.F_FillCount_Get();
        w.Cmd_Save_Click();
        QCOMPARE(dump(), before);
        QCOMPARE(g->F_Text_Get(row(10), 1), QString("200"));
        QCOMPARE(g->F_Text_Get(row(25), 2), QString("210"));
        QVERIFY(marked(g, row(10)) && marked(g, row(25)));
        QCOMPARE(w.G_ReDrawFlg, short(-1));
        QCOMPARE(w.F_FillCount_Get(), fills);
        QCOMPARE(MsgBoxScript::shown().size(), 1);
        QCOMPARE(MsgBoxScript::shown().last().style & vbCritical, int(vbCritical));
        QVERIFY(MsgBoxScript::shown().last().text.contains("disk full"));

        // Once the cause is gone the same edits save, typed slots without their times.
        QVERIFY(RecordsDb::exec("DROP TRIGGER fail_save"));
        w.Cmd_Save_Click();
        QCOMPARE(meas("20240110", "GLUCOSE_01, GLUTIME_01"), (QStringList{"200", "<null>"}));
        QCOMPARE(meas("20240125", "GLUCOSE_02, GLUTIME_02, GLUTIME_01"), (QStringList{"210", "<null>", "0730"}));
        QVERIFY(!marked(g, row(10)));
    }

    // Another PC holds the write lock past this PC's wait: the save says in plain words that the
    // database is in use and nothing was saved, names the file, writes nothing, and the grid keeps
    // the edits and their marks; saved again once the other PC is done, they are stored.
    void saveUnderAnotherPcsLock()
    {
        const QString path = G_Db.databaseName();
        QVERIFY(RecordsDb::reopenWaiting(300));
        Frm_SmbgDataDisp &w = open();
        T_Grid *g = w.VsFGrid01;
        type(g, row(10), 1, "200");
        const QString before = dump();
        MsgBoxScript::clear();
        {
            QSqlDatabase otherPc;
            QVERIFY(F_Db_Open(path, "otherPC", &otherPc));
            QSqlQuery q(otherPc);
            QVERIFY(q.exec("BEGIN IMMEDIATE"));
            w.Cmd_Save_Click();
            q.exec("ROLLBACK");
        }
        S_Db_Close("otherPC");
        QCOMPARE(dump(), before);
        QCOMPARE(MsgBoxScript::shown().size(), 1);
        QCOMPARE(MsgBoxScript::shown()[0].text, L_C_MDL_MESSAGE_MESSAGE_DB_IN_USE + "\r\n\r\n" + QDir::toNativeSeparators(path));
        QCOMPARE(MsgBoxScript::shown()[0].style, int(vbOKOnly | vbExclamation));
        QCOMPARE(g->F_Text_Get(row(10), 1), QString("200"));
        QVERIFY(marked(g, row(10)));
        QCOMPARE(w.G_ReDrawFlg, short(-1));

        MsgBoxScript::clear();
        w.Cmd_Save_Click();
        QCOMPARE(meas("20240110", "GLUCOSE_01"), QStringList{"200"});
        QCOMPARE(MsgBoxScript::shown().size(), 1);
        QCOMPARE(MsgBoxScript::shown()[0].text, L_F_SMBG_DATA_DISP_D_MESSAGE_06);
    }

    // The date, memo and comment columns are never edited in the cell; the meal and exercise
    // columns offer the blank item and the three amounts; the button blinks while edits wait.
    // Another PC deletes the patient while this PC has its day table open: the save stores nothing
    // (a patient registered later under the ID would inherit it) and says why, not "saved"; the
    // edits stay in the grid.
    void saveAfterAnotherPcDeletedThePatient()
    {
        Frm_SmbgDataDisp &w = open();
        QVERIFY(otherpc::run("delete", DayTableDb::kPatient));
        type(w.VsFGrid01, row(3), 1, "120");
        w.Cmd_Save_Click();
        QCOMPARE(MsgBoxScript::shown().size(), 1);
        QCOMPARE(MsgBoxScript::shown()[0].text, L_C_MDL_MESSAGE_MESSAGE_PATIENT_DELETED);
        QCOMPARE(RecordsDb::row("SELECT COUNT(*) FROM DATA_MEAS WHERE PATIENT_ID = ?", {DayTableDb::kPatient}),
                 QStringList{"0"});
        QVERIFY(marked(w.VsFGrid01, row(3)));
    }

    void editableColumnsAndBlink()
    {
        Frm_SmbgDataDisp &w = open();
        T_Grid *g = w.VsFGrid01;
        for (int col : {0, 18, 19}) {
            bool editor = false;
            QTimer closer;
            closer.setInterval(1);
            QObject::connect(&closer, &QTimer::timeout, [&] {
                if (FormLoaded<Frm_ToolTipText>() && FormOf<Frm_ToolTipText>().isVisible()) {
                    editor = true;
                    FormOf<Frm_ToolTipText>().close();
                }
            });
            closer.start();
            g->setCurrentCell(row(10), col);
            g->S_Edit_Start();
            QVERIFY(g->viewport()->findChildren<QLineEdit *>().isEmpty());
            QVERIFY(testkit::queuedRun()); // the editor opens from a queued call
            QTRY_COMPARE_WITH_TIMEOUT(editor, col != 0, 20000);
        }
        QVERIFY(F_DayCell_Editable(*g, 16));
        QCOMPARE(g->F_ComboList_Get(), QString(" |多|普|少"));
        G_Language = "English";
        G_METER_SERIAL = "632612345678";
        F_DayCell_Editable(*g, 14);
        QCOMPARE(g->F_ComboList_Get(), " |" + L_C_COMMON_Meal_Amount_1 + "|" + L_C_COMMON_Meal_Amount_2 + "|" + L_C_COMMON_Meal_Amount_3);
        F_DayCell_Editable(*g, 16);
        QCOMPARE(g->F_ComboList_Get(), QString(" |多|普|少"));
        G_METER_SERIAL.clear();
        G_Language = "Japanese";

        type(g, row(10), 12, "x");
        const QColor first = w.Cmd_Save->property("BackColor").value<QColor>();
        QCOMPARE(first, F_VbColor(0x8080FF));
        w.Timer1_Timer();
        QCOMPARE(w.Cmd_Save->property("BackColor").value<QColor>(), F_VbColor(0xFFC0C0));
        w.Timer1_Timer();
        QCOMPARE(w.Cmd_Save->property("BackColor").value<QColor>(), F_VbColor(0x8080FF));
    }

    // A comment typed over three lines: one line in the day row, queued with its line breaks for
    // the comment mail, saved silently at the editor's closing. An unchanged text does nothing.
    void commentEditor()
    {
        Frm_SmbgDataDisp &w = open();
        T_Grid *g = w.VsFGrid01;
        QTimer::singleShot(0, [] {
            Frm_ToolTipText &e = FormOf<Frm_ToolTipText>();
            QCOMPARE(e.windowTitle(), L_F_SMBG_DATA_DISP_D_COL1_14_1);
            QCOMPARE(e.P_CommentFlg, QString("Comment"));
            e.Txt_ToolTipText->setPlainText("line1\nline2\nline3");
            e.close();
        });
        w.S_CellEditor_Open(row(10), DAYCOL_COMMENT);
        QCOMPARE(meas("20240110", "COMMENT_01"), QStringList{"line1line2line3"});
        QCOMPARE(RecordsDb::row("SELECT COMMENT_01 FROM WA_COMMENT_SEND WHERE PATIENT_ID = ? AND MEAS_DAY = ?",
                                {DayTableDb::kPatient, "20240110"}),
                 QStringList{"line1\r\nline2\r\nline3"});
        QCOMPARE(g->F_Text_Get(row(10), DAYCOL_COMMENT), QString("line1line2line3"));
        QVERIFY(MsgBoxScript::shown().isEmpty());
        QCOMPARE(w.G_SaveMesOutFlg, short(-1));
        QCOMPARE(w.G_ReDrawFlg, short(0));

        // Unchanged memo: no mark, no save, nothing queued.
        const QString before = dump();
        const int fills = w.F_FillCount_Get();
        QTimer::singleShot(0, [] {
            Frm_ToolTipText &e = FormOf<Frm_ToolTipText>();
            QCOMPARE(e.P_CommentFlg, QString());
            e.close();
        });
        w.S_CellEditor_Open(row(12), DAYCOL_MEMO);
        QCOMPARE(dump(), before);
        QCOMPARE(w.F_FillCount_Get(), fills);
        QVERIFY(!marked(g, row(12)));

        // A memo saves with the other unsaved edits of the table, and queues nothing.
        type(g, row(25), 1, "77");
        QTimer::singleShot(0, [] {
            Frm_ToolTipText &e = FormOf<Frm_ToolTipText>();
            e.Txt_ToolTipText->setPlainText(QString(250, 'm'));
            QCOMPARE(e.Txt_ToolTipText->toPlainText().size(), kToolTipTextMax);
            e.close();
        });
        w.S_CellEditor_Open(row(12), DAYCOL_MEMO);
        QCOMPARE(meas("20240112", "MEMO_01"), QStringList{QString(200, 'm')});
        QCOMPARE(meas("20240125", "GLUCOSE_01"), QStringList{"77"});
        QCOMPARE(RecordsDb::count("WA_COMMENT_SEND"), 1);
    }

    // With comment mail on, the comment cell goes to the mail window, unless the menu is locked.
    void commentMailOrEditor()
    {
        Frm_SmbgDataDisp &w = open();
        int mails = 0;
        G_MenuWindowHooks().commentMail = [&](int r, const QString &day, const QString &,
                                              const QString &) -> QWidget * {
            ++mails;
            [&] { QCOMPARE(r, row(10)); QCOMPARE(day, QString("20240110")); }();
            return nullptr;
        };
        G_MAIL_SEND = "1";
        G_OperationLock = false;
        w.S_CellEditor_Open(row(10), DAYCOL_COMMENT);
        QCOMPARE(mails, 1);
        G_OperationLock = true;
        bool editor = false;
        QTimer::singleShot(0, [&] { editor = true; FormOf<Frm_ToolTipText>().close(); });
        w.S_CellEditor_Open(row(10), DAYCOL_COMMENT);
        QVERIFY(editor);
        QCOMPARE(mails, 1);
        G_OperationLock = false;
        G_MAIL_SEND = "0";
    }

    // The cell tip of a glucose value names its meter time; a typed value has none after saving.
    void gluTimeTip()
    {
        Frm_SmbgDataDisp &w = open();
        QCOMPARE(F_GluTime_Get("20240110", 1), QString("07:30  ") + L_F_SMBG_DATA_DISP_D_MESSAGE_07);
        QCOMPARE(F_GluTime_Get("20240111", 1), QString());
        type(w.VsFGrid01, row(10), 1, "90");
        w.Cmd_Save_Click();
        QCOMPARE(F_GluTime_Get("20240110", 1), QString());
        QCOMPARE(F_GluTime_Get("20240110", 2), QString("09:15  ") + L_F_SMBG_DATA_DISP_D_MESSAGE_07);
    }
};

KELVANE_TEST(DayTableEditTests);
#include "edit_tests.moc"
