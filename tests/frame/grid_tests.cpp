#include "common/testkit.h"
#include "common/keys.h"
#include "frame/grid.h"
#include "frame/locale_format.h"
#include "frame/stats.h"
#include "platform/msgbox.h"
#include "platform/screen.h"
#include "settings/master.h"
#include "uitexts/uitexts_gen.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QTableView>
#include <QTest>

class GridTests : public QObject
{
    Q_OBJECT

    // A grid of two header rows over `cols` columns with the given header texts, laid out and shown.
    static void headers(T_Grid &g, const QStringList &row0, const QStringList &row1)
    {
        g.S_Cols_Set(row0.size());
        g.S_FixedRows_Set(2);
        for (int c = 0; c < row0.size(); ++c) {
            g.S_Text_Set(0, c, row0[c]);
            g.S_Text_Set(1, c, row1[c]);
        }
        g.S_MergeRow_Set(0, true);
        g.S_MergeRow_Set(1, true);
        g.S_MergeCol_Set(0, true);
        g.S_MergeCol_Set(3, true);
        g.S_Merge_Apply();
    }

    static QTableView *headerView(T_Grid &g) { return g.findChild<QTableView *>(QStringLiteral("GridHeaderRows")); }

private slots:
    void init() { S_LocaleFormat_Apply("yyyy/MM/dd", "/", "."); }

    // Equal neighbours merge across a flagged row; a flagged column merges its equal header cells
    // down; data rows never merge; the header rows kept in view carry the same spans and widths.
    void headerMerges()
    {
        T_Grid g;
        headers(g, {"Date", "Morning", "Morning", "Bed", "X"}, {"Date", "Before", "After", "Bed", "X"});
        g.S_Rows_Set(4);
        g.S_Text_Set(2, 1, "5");
        g.S_Text_Set(2, 2, "5");
        g.S_Merge_Apply();
        QCOMPARE(g.rowSpan(0, 0), 2);
        QCOMPARE(g.columnSpan(0, 1), 2);
        QCOMPARE(g.rowSpan(0, 1), 1);
        QCOMPARE(g.columnSpan(1, 1), 1);
        QCOMPARE(g.rowSpan(0, 3), 2);
        QCOMPARE(g.rowSpan(0, 4), 1); // column 4 is not flagged
        QCOMPARE(g.columnSpan(2, 1), 1);
        g.S_ColWidth_Set(1, 600);
        g.S_ColWidth_Set(2, 375);
        g.resize(600, 300);
        g.show();
        QVERIFY(QTest::qWaitForWindowExposed(&g));
        QTableView *h = headerView(g);
        QVERIFY(h && h->isVisible());
        for (int c = 0; c < 5; ++c)
            QCOMPARE(h->columnWidth(c), g.columnWidth(c));
        QCOMPARE(h->columnSpan(0, 1), 2);
        QCOMPARE(h->height(), g.rowHeight(0) + g.rowHeight(1));
    }

    void widthsInTwips()
    {
        T_Grid g;
        g.S_Cols_Set(3);
        g.S_ColWidth_Set(0, 1500);
        g.S_ColWidth_Set(1, 0);
        QCOMPARE(g.columnWidth(0), F_Twips(1500));
        QCOMPARE(g.F_ColWidth_Get(0), 1500);
        QVERIFY(g.isColumnHidden(1));
        QCOMPARE(g.F_ColWidth_Get(1), 0);
        g.S_ColWidth_Set(1, 475);
        QVERIFY(!g.isColumnHidden(1));
        QCOMPARE(g.columnWidth(1), F_Twips(475));
    }

    // Colours, bold, alignment and font size of a block; an invalid colour gives the default back.
    void cellProperties()
    {
        T_Grid g;
        g.S_Cols_Set(4);
        g.S_FixedRows_Set(2);
        g.S_Rows_Set(5);
        g.S_CellBackColor_Set(2, 1, QColor(255, 0, 0), 3, 2);
        QCOMPARE(g.F_CellBackColor_Get(3, 2), QColor(255, 0, 0));
        QVERIFY(!g.F_CellBackColor_Get(4, 2).isValid());
        g.S_CellBackColor_Set(2, 1, QColor());
        QVERIFY(!g.F_CellBackColor_Get(2, 1).isValid());
        g.S_CellAlign_Set(2, 0, flexAlignRight, 4, 0);
        QCOMPARE(g.F_CellAlign_Get(4, 0), int(flexAlignRight));
        QCOMPARE(g.F_CellAlign_Get(4, 1), int(flexAlignGeneral));
        g.S_CellFontSize_Set(1, 3, 7);
        QCOMPARE(g.F_CellFontSize_Get(1, 3), 7.0);
        g.S_CellBold_Set(2, 2, true);
        QVERIFY(g.item(2, 2)->font().bold());
        QCOMPARE(g.F_DefaultBackColor_Get(0, 0), g.palette().color(QPalette::Button));
        g.S_RowData_Set(3, "20240105");
        QCOMPARE(g.F_RowData_Get(3).toString(), QString("20240105"));
        QCOMPARE(g.F_Row_Add(), 5);
        QCOMPARE(g.rowCount(), 6);
        g.S_Rows_Set(2); // back to the header rows
        QCOMPARE(g.rowCount(), 2);
    }

    void aggregates()
    {
        T_Grid g;
        g.S_Cols_Set(3);
        g.S_FixedRows_Set(1);
        g.S_Rows_Set(4);
        g.S_Text_Set(0, 1, "999"); // header: not data, but a block may take it in
        g.S_Text_Set(1, 1, "100");
        g.S_Text_Set(2, 1, " 120");
        g.S_Text_Set(3, 1, "x");
        g.S_Text_Set(1, 2, "");
        QCOMPARE(g.F_Aggregate_Get(flexSTAverage, 1, 1, 3, 2), 110.0);
        QCOMPARE(g.F_Aggregate_Get(flexSTMax, 1, 1, 3, 2), 120.0);
        QCOMPARE(g.F_Aggregate_Get(flexSTMin, 1, 1, 3, 2), 100.0);
        QCOMPARE(g.F_Aggregate_Get(flexSTCount, 1, 1, 3, 2), 2.0);
        QVERIFY(qAbs(g.F_Aggregate_Get(flexSTStd, 1, 1, 3, 2) - 14.1421356) < 1e-6);
        QCOMPARE(g.F_Aggregate_Get(flexSTStd, 1, 1, 1, 1), 0.0); // one value
        QCOMPARE(g.F_Aggregate_Get(flexSTMax, 1, 2, 3, 2), 0.0); // no number
        // The helper of the summary blocks starts below the header rows.
        G_UNIT_FLG = "1";
        QCOMPARE(F_GridStdDev_Get(&g, 1, 1), QString(" 14.1"));
    }

    // The edit events in their order: the start check and the before-edit handler may cancel;
    // the before-edit handler's list makes a drop-down; the validate handler sees the typed text,
    // may replace or refuse it; the after-edit handler finds it in the cell.
    void editEvents()
    {
        T_Grid g;
        g.S_Cols_Set(3);
        g.S_FixedRows_Set(2);
        g.S_Rows_Set(4);
        g.resize(400, 200);
        g.show();
        QVERIFY(QTest::qWaitForWindowExposed(&g));
        QStringList log;
        bool refuseStart = false, refuseText = false;
        g.StartEdit = [&](int r, int c, bool &cancel) { log << QString("start %1,%2").arg(r).arg(c); cancel = refuseStart; };
        g.BeforeEdit = [&](int, int c, bool &) {
            log << "before";
            if (c == 2)
                g.S_ComboList_Set(" |多|普|少");
        };
        g.ValidateEdit = [&](int, int, bool &cancel) {
            log << "validate " + g.F_EditText_Get();
            if (refuseText)
                cancel = true;
            else
                g.S_EditText_Set(g.F_EditText_Get().trimmed());
        };
        g.AfterEdit = [&](int r, int c) { log << "after " + g.F_Text_Get(r, c); };

        g.S_Editable_Set(false);
        g.setCurrentCell(2, 1);
        g.S_Edit_Start();
        QVERIFY(log.isEmpty()); // editing is off

        g.S_Editable_Set(true);
        g.setCurrentCell(0, 1);
        g.S_Edit_Start();
        QVERIFY(log.isEmpty()); // header cells are never edited

        refuseStart = true;
        g.setCurrentCell(2, 1);
        g.S_Edit_Start();
        QCOMPARE(log, QStringList{"start 2,1"});
        QVERIFY(!g.findChild<QLineEdit *>());

        refuseStart = false;
        log.clear();
        g.S_Edit_Start();
        auto *line = g.findChild<QLineEdit *>();
        QVERIFY(line);
        line->setText(" 123 ");
        QTest::keyClick(line, Qt::Key_Return);
        QCoreApplication::processEvents(); // the delegate commits once the key is done
        QCOMPARE(log, (QStringList{"start 2,1", "before", "validate  123 ", "after 123"}));
        QCOMPARE(g.F_Text_Get(2, 1), QString("123"));

        refuseText = true;
        log.clear();
        g.S_Edit_Start();
        line = g.findChild<QLineEdit *>();
        QVERIFY(line);
        line->setText("bad");
        QTest::keyClick(line, Qt::Key_Return);
        QCoreApplication::processEvents(); // the delegate commits once the key is done
        QCOMPARE(g.F_Text_Get(2, 1), QString("123")); // refused: not stored
        QVERIFY(!log.join(',').contains("after"));

        refuseText = false;
        log.clear();
        g.setCurrentCell(3, 2);
        g.S_Edit_Start();
        auto *combo = g.findChild<QComboBox *>();
        QVERIFY(combo);
        QCOMPARE(combo->count(), 4);
        QCOMPARE(combo->itemText(0), QString(" "));
        combo->setCurrentIndex(2);
        emit combo->activated(2); // choosing an item ends the edit
        QCOMPARE(g.F_Text_Get(3, 2), QString("普"));
        QCOMPARE(log.last(), QString("after 普"));
    }

    // A refused text never leaves its cell unseen: Enter, a click on another cell, a header cell
    // or a key that moves, and an action's commit each tell which entry is refused and what the
    // cell takes, and the cell stays open on the text as typed with the focus. The focus going to
    // another control keeps it open untold. Esc brings the stored text back; a corrected text is
    // taken. The key that opened an edit is known to the before-edit handler.
    void refusedEntryStaysAndIsTold()
    {
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        auto *g = new T_Grid;
        auto *other = new QPushButton("other");
        layout->addWidget(g);
        layout->addWidget(other);
        headers(*g, {"Date", "Morning", "Morning"}, {"Date", "Before", "After"});
        g->S_Rows_Set(5);
        g->S_Text_Set(2, 0, "01/10");
        g->S_Text_Set(2, 1, "110");
        g->S_Editable_Set(true);
        QStringList keys;
        g->BeforeEdit = [&](int, int, bool &) { keys << g->F_EditKey_Get(); };
        g->ValidateEdit = [&](int, int, bool &cancel) {
            if (g->F_EditText_Get().toInt() > 99) {
                g->S_EditRefusal_Set("Up to 99.");
                cancel = true;
            }
        };
        window.resize(500, 300);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        MsgBoxScript::clear();
        const QString told = L_C_MDL_MESSAGE_ENTRY_REFUSED_1 + "\n" +
                             L_C_MDL_MESSAGE_ENTRY_REFUSED_ITEM.arg("01/10 Morning Before", "150") + "\nUp to 99.\n\n" +
                             L_C_MDL_MESSAGE_ENTRY_REFUSED_2;
        auto editor = [&] { return qobject_cast<QLineEdit *>(g->indexWidget(g->currentIndex())); };
        auto stillOpen = [&](const char *step) {
            QVERIFY2(editor() && editor()->text() == "150", step);
            QCOMPARE(g->currentRow(), 2);
            QCOMPARE(g->currentColumn(), 1);
            QCOMPARE(g->F_Text_Get(2, 1), QString("110"));
            QCOMPARE(MsgBoxScript::shown().size(), 1);
            QCOMPARE(MsgBoxScript::shown().last().text, told);
            QCOMPARE(MsgBoxScript::shown().last().icon(), int(vbExclamation));
            QVERIFY2(editor()->hasFocus(), step);
            MsgBoxScript::clear();
        };

        g->setCurrentCell(2, 1);
        testkit::typeKeys(g, "150");
        QCOMPARE(keys, QStringList{"1"});
        stillOpen("Enter");
        QTest::keyClick(editor(), Qt::Key_Tab);
        stillOpen("Tab");
        QTest::keyClick(editor(), Qt::Key_Down);
        stillOpen("Down");
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(g->model()->index(4, 2)).center());
        stillOpen("a click on another row");
        QTableView *h = headerView(*g);
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, h->visualRect(h->model()->index(0, 2)).center());
        stillOpen("a click on a header cell");
        QVERIFY(!g->F_Edit_Commit());
        stillOpen("an action");

        other->setFocus();
        QVERIFY(editor() && editor()->text() == "150");
        QVERIFY(MsgBoxScript::shown().isEmpty());
        QVERIFY(!g->F_Edit_Commit());
        stillOpen("an action after the focus left");

        QTest::keyClick(editor(), Qt::Key_Escape);
        QVERIFY(!editor());
        QCOMPARE(g->F_Text_Get(2, 1), QString("110"));
        QVERIFY(g->F_Edit_Commit());
        QVERIFY(MsgBoxScript::shown().isEmpty());

        g->S_Edit_Start(); // not a key: none
        QCOMPARE(keys.last(), QString());
        editor()->setText("150");
        QVERIFY(!g->F_Edit_Commit());
        MsgBoxScript::clear();
        editor()->setText("15");
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(g->model()->index(4, 2)).center());
        QVERIFY(!editor());
        QCOMPARE(g->F_Text_Get(2, 1), QString("15"));
        QCOMPARE(g->currentRow(), 4);
        QVERIFY(MsgBoxScript::shown().isEmpty());
    }

    // A list of "#value;name" items keeps the value in the cell and shows the name.
    void translatedList()
    {
        T_Grid g;
        g.S_Cols_Set(2);
        g.S_Rows_Set(2);
        g.S_ColComboList_Set(1, "#0;None|#4;Meal|#2;Deleted");
        g.S_Text_Set(1, 1, "4");
        QCOMPARE(g.F_Text_Get(1, 1), QString("4"));
        QCOMPARE(g.F_TextDisplay_Get(1, 1), QString("Meal"));
        QCOMPARE(T_Grid::F_ListValues_Get("#0;None|x"), (QStringList{"0", "x"}));
    }

    void sortSelection()
    {
        T_Grid g;
        g.S_Cols_Set(2);
        g.S_FixedRows_Set(1);
        g.S_Rows_Set(5);
        const QStringList a{"b", "a", "c", "a"}, b{"10", "9", "1", "2"};
        for (int i = 0; i < 4; ++i) {
            g.S_Text_Set(1 + i, 0, a[i]);
            g.S_Text_Set(1 + i, 1, b[i]);
        }
        g.S_Select(1, 0, 4, 1);
        g.S_SelectionSort(true);
        QStringList got;
        for (int r = 1; r < 5; ++r)
            got << g.F_Text_Get(r, 0) + g.F_Text_Get(r, 1);
        QCOMPARE(got, (QStringList{"a2", "a9", "b10", "c1"})); // numbers by value
    }
};

KELVANE_TEST(GridTests);
#include "grid_tests.moc"
