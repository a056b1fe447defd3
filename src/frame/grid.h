#pragma once
// The grid every table window uses: rows and columns from 0, the first FixedRows rows (and
// FixedCols columns) drawn as header cells in the button-face colours, header cells of equal text
// merged where the row's or column's merge flag allows, widths in twips (0 hides a column), cell
// colours, fonts and alignments, drop-down lists for editing, the edit events and the aggregates
// (average, maximum, minimum, sample standard deviation) of a block of numeric cell texts.
#include <QColor>
#include <QStringList>
#include <QTableWidget>
#include <QVector>
#include <functional>

class QTableWidgetItem;

// Alignment codes of the cell property: all vertically centred.
enum T_GridAlign { flexAlignGeneral = 0, flexAlignLeft = 1, flexAlignCenter = 4, flexAlignRight = 7 };
// Aggregate codes of F_Aggregate_Get.
enum T_GridAggregate { flexSTSum = 2, flexSTCount = 4, flexSTAverage = 5, flexSTMax = 6, flexSTMin = 7, flexSTStd = 8 };

class T_Grid : public QTableWidget {
    Q_OBJECT
public:
    explicit T_Grid(QWidget *parent = nullptr);

    // Header rows and columns; kept as the properties "FixedRows" and "FixedCols" too.
    void S_FixedRows_Set(int rows);
    int F_FixedRows_Get() const { return m_fixedRows; }
    void S_FixedCols_Set(int cols);
    int F_FixedCols_Get() const { return m_fixedCols; }
    // Rows including the header rows: setting it to FixedRows empties the table.
    void S_Rows_Set(int rows);
    void S_Cols_Set(int cols);
    // One empty row at the end; its index.
    int F_Row_Add();

    // Column width in twips; 0 hides the column.
    void S_ColWidth_Set(int col, int twips);
    int F_ColWidth_Get(int col) const;
    void S_RowHeight_Set(int row, int twips);
    // Minimum height of the rows in twips (applied to every row, present and added).
    void S_RowHeightMin_Set(int twips);
    // Fits the widths of columns first to last to their contents.
    void S_AutoSize(int firstCol, int lastCol);

    // A value kept with a row (the day of a day row, a record key), not shown.
    void S_RowData_Set(int row, const QVariant &value);
    QVariant F_RowData_Get(int row) const;
    // Cell text by row and column; a missing cell reads as "". Header texts merge once
    // S_Merge_Apply runs.
    QString F_Text_Get(int row, int col) const;
    void S_Text_Set(int row, int col, const QString &text);
    // The text shown: for a column whose list translates ("#value;name" items) the item's name.
    QString F_TextDisplay_Get(int row, int col) const;
    bool F_Checked_Get(int row, int col) const;
    void S_Checked_Set(int row, int col, bool checked);

    // Cell properties of the block row1,col1 to row2,col2 (one cell when row2/col2 are -1).
    // An invalid colour restores the default.
    void S_CellBackColor_Set(int row1, int col1, const QColor &color, int row2 = -1, int col2 = -1);
    QColor F_CellBackColor_Get(int row, int col) const; // invalid: the default
    void S_CellForeColor_Set(int row1, int col1, const QColor &color, int row2 = -1, int col2 = -1);
    void S_CellBold_Set(int row1, int col1, bool bold, int row2 = -1, int col2 = -1);
    void S_CellAlign_Set(int row1, int col1, int align, int row2 = -1, int col2 = -1);
    int F_CellAlign_Get(int row, int col) const;
    void S_CellFontSize_Set(int row1, int col1, double points, int row2 = -1, int col2 = -1);
    double F_CellFontSize_Get(int row, int col) const;
    // Alignment of a whole column's data cells as the general rule sees them (flexAlignGeneral:
    // numbers right, other texts left).
    void S_ColAlign_Set(int col, int align);

    // Merging of header cells: equal neighbours merge across columns in a row whose flag is on, and
    // across rows in a column whose flag is on. Data cells never merge. S_Merge_Apply runs after the
    // header texts change.
    void S_MergeRow_Set(int row, bool on);
    void S_MergeCol_Set(int col, bool on);
    void S_Merge_Apply();

    // Selection: one cell, or a block.
    void S_Select(int row1, int col1, int row2 = -1, int col2 = -1);
    // The selected block (row1 <= row2, col1 <= col2); -1 when nothing is selected.
    void F_Selection_Get(int &row1, int &col1, int &row2, int &col2) const;
    // Sorts the rows of the selection by the selected columns (numbers by value, else as texts).
    void S_SelectionSort(bool ascending);
    int F_Row_Get() const { return currentRow(); }
    int F_Col_Get() const { return currentColumn(); }
    int F_MouseRow_Get() const { return m_mouseRow; }
    int F_MouseCol_Get() const { return m_mouseCol; }
    int F_TopRow_Get() const;
    // Pixels of the top data row scrolled under the header rows.
    int F_TopRowHidden_Get() const;
    // Scrolls `row` to the top of the data, `hidden` pixels of it under the header rows.
    void S_TopRow_Set(int row, int hidden = 0);
    int F_BottomRow_Get() const;

    // Editing: off by default; header cells are never edited.
    void S_Editable_Set(bool on);
    bool F_Editable_Get() const { return m_editable; }
    // A column's fixed drop-down list ("a|b|c"; "#1;name|#2;other" items keep the number in the cell
    // and show the name); empty: free text.
    void S_ColComboList_Set(int col, const QString &list);
    QString F_ColComboList_Get(int col) const;
    // The list of the cell being edited; set by the before-edit handler, cleared at each edit start.
    void S_ComboList_Set(const QString &list) { m_comboList = list; }
    QString F_ComboList_Get() const { return m_comboList; }
    // The text being validated; the validate-edit handler may replace it.
    QString F_EditText_Get() const { return m_editText; }
    void S_EditText_Set(const QString &text) { m_editText = text; }
    // A validate-edit handler that refuses the text says here what the cell takes, in one sentence
    // ("Enter a number from 0 to 999."); the grid tells it with the refused entry.
    void S_EditRefusal_Set(const QString &allowed) { m_refusalAllowed = allowed; }
    // The text of the key that started the edit in progress (the first character typed into the
    // cell); "" when a double click, F2 or the program started it. For the edit-start and
    // before-edit handlers of a cell that is edited elsewhere, so that no typed key is lost.
    QString F_EditKey_Get() const { return m_editKey; }
    // Starts editing the current cell (as a key press or a double click does).
    void S_Edit_Start();
    // Ends an edit in progress as leaving the cell does: its text goes through the validate and
    // after-edit events. False when the validation refused it: the user is told which entry is
    // refused and what the cell takes, and the cell stays in edit mode with the text as typed and
    // the focus, until it is corrected, cleared or cancelled (Esc brings the stored text back).
    // True when no edit was open. Windows call it before they read, rebuild, save or leave the
    // grid, so that a typed text is never dropped unseen nor taken as stored.
    // Enter, Tab, the arrow keys and a click on another cell end an edit the same way.
    bool F_Edit_Commit();

    // The tool tip shown over the grid (set by the window, e.g. from its mouse-move handler).
    void S_ToolTipText_Set(const QString &text) { m_toolTip = text; }
    QString F_ToolTipText_Get() const { return m_toolTip; }

    // Aggregate of the numeric cell texts of a block; 0 when it holds no number (the standard
    // deviation also for a single one).
    double F_Aggregate_Get(int code, int row1, int col1, int row2, int col2) const;

    // Events, in the order the grid raises them. A handler that sets cancel stops the edit.
    std::function<void(int row, int col, bool &cancel)> StartEdit;     // edit-start check
    std::function<void(int row, int col, bool &cancel)> BeforeEdit;    // sets the drop-down list
    std::function<void(int row, int col, bool &cancel)> ValidateEdit;  // may refuse or replace the text
    std::function<void(int row, int col)> AfterEdit;                    // the new text is in the cell; not
                                                                        // raised when the text stayed the same
    std::function<void()> ChangeEdit;                                   // while a cell is edited
    std::function<void()> Click;
    std::function<void()> DblClick;
    std::function<void(Qt::MouseButtons button, Qt::KeyboardModifiers shift, int x, int y)> MouseMove;
    std::function<void()> RowColChange; // the current cell changed

    // Items of a "|" list: the shown names, and the stored values ("#value;" prefix, else the name).
    static QStringList F_ListNames_Get(const QString &list);
    static QStringList F_ListValues_Get(const QString &list);

    // The default back colour of data cells and header cells.
    QColor F_DefaultBackColor_Get(int row, int col) const;

protected:
    bool edit(const QModelIndex &index, EditTrigger trigger, QEvent *event) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    bool viewportEvent(QEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;
    void scrollTo(const QModelIndex &index, ScrollHint hint = EnsureVisible) override;

private:
    friend class T_GridDelegate;
    QTableWidgetItem *F_Item_Get(int row, int col);
    void S_Block_Each(int row1, int col1, int row2, int col2, const std::function<void(QTableWidgetItem *)> &f);
    void S_FixedLook_Apply(int row, int col, QTableWidgetItem *item) const;
    void S_EditDone(int row, int col, const QString &text);
    // Hands the editor's text to the validation; false when it was refused (the editor stays).
    bool F_EditorText_Take(QWidget *editor);
    // Tells which entry was refused and what its cell takes, and puts the focus back on it.
    void S_Refusal_Tell(QWidget *editor);
    bool F_IsFixed(int row, int col) const { return row < m_fixedRows || col < m_fixedCols; }
    // The scroll position that puts `row` at the top of the data.
    int F_RowScroll_Get(int row) const;

    int m_fixedRows = 0;
    int m_fixedCols = 0;
    int m_rowHeightMin = 0;
    bool m_editable = false;
    int m_mouseRow = -1;
    int m_mouseCol = -1;
    QVector<bool> m_mergeRows;
    QVector<bool> m_mergeCols;
    QVector<QString> m_colLists;
    QVector<int> m_colAligns;
    QVector<int> m_colTwips;
    QString m_comboList;
    QString m_editText;
    bool m_editRefused = false; // the last ended edit was refused by the validation
    QString m_refusedText;      // the text it refused, as typed
    QString m_refusalAllowed;   // what the refusing handler said the cell takes
    QString m_editKey;
    QString m_toolTip;
};

// The numbers among the cell texts of a block, row by row; texts that are not numbers are passed over.
QVector<double> F_GridNumbers_Get(const QTableWidget *grid, int row1, int col1, int row2, int col2);
// The sample standard deviation (divisor n - 1) of the values; 0 for fewer than two.
double F_SampleStdDev_Get(const QVector<double> &values);
