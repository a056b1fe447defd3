#pragma once
// The grid of the two patient lists: two fixed title rows over the patients (row 0 the sort mark,
// right-aligned; row 1 the column titles, centred) drawn by the header, so that they stay in place
// while the patients scroll. The rows are numbered as the windows count them: 0 and 1 the title
// rows, patients from 2 on. A click on a column title sorts by that column (ascending, then
// descending); date columns sort by the stored day, numbers as numbers.
#include <QHeaderView>
#include <QStringList>
#include <QTableWidget>
#include <functional>

class T_TwoRowHeader : public QHeaderView {
    Q_OBJECT
public:
    explicit T_TwoRowHeader(QWidget *parent);
    QStringList titles;    // row 1
    QStringList sortMarks; // row 0
    // The tool tip over a column's title rows (empty: none).
    std::function<QString(int col)> tipOf;
    QSize sizeHint() const override;

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override;
    bool viewportEvent(QEvent *e) override;
};

class T_PatientGrid : public QTableWidget {
    Q_OBJECT
public:
    T_PatientGrid(int cols, QWidget *parent);

    T_TwoRowHeader *header;
    // Row counting of the windows: title rows 0 and 1, patients from 2.
    static constexpr int kFixedRows = 2;
    int Rows() const { return rowCount() + kFixedRows; }
    // The current row: a patient row (2 on), or 0 when no patient row is current.
    int Row() const;
    // Makes a patient row current, selected over every column.
    void S_Row_Select(int row);
    // No patient row current or selected (the selection back on the title rows).
    void S_NoRow_Select();
    // Cut back to the title rows.
    void S_Patients_Clear();
    // Appends an empty patient row and returns its number.
    int F_Row_Add();
    // Cell text of a patient row; an empty text when the cell was never set.
    QString TextMatrix(int row, int col) const;
    void S_Text_Set(int row, int col, const QString &text, Qt::Alignment align);
    // A cell that sorts by `key` instead of its text (dates sort by the stored day).
    void S_SortKey_Set(int row, int col, const QString &key);
    void S_RowColor_Set(int row, const QColor &color);
    void S_Title_Set(int col, const QString &text);
    QString F_Title_Get(int col) const;
    QString F_SortMark_Get(int col) const;
    // Row 0 emptied, `mark` over `col`.
    void S_SortMark_Set(int col, const QString &mark);
    // Sorts as a click on the column's title does.
    void S_Column_Sort(int col, Qt::SortOrder order);
    // Minimum row height in twips (0: the font decides).
    void S_RowHeight_Set(int twips);
    // What column `col` needs to show its longest text and its title whole, in pixels.
    int F_ColumnNeed_Get(int col) const;
    // Widens column `col` towards what it needs, taking the room from column `donor` as far as
    // that keeps the donor's own texts whole; a text still too wide ends in "…".
    void S_ColumnFit(int col, int donor);

signals:
    // The user (or S_Column_Sort) sorted the list by `col`.
    void afterSort(int col);

private:
    int m_sortCol = -1;
    Qt::SortOrder m_order = Qt::AscendingOrder;
};

// A stored day "yyyymmdd" in the date format of the inputs; empty when it forms no date.
QString F_DayCell_Text(const QString &storedDay);
// The design fonts of the lists: the window's labels and buttons, and the grid.
QFont F_ListFont_Get();
QFont F_ListGridFont_Get();
// Whether an event of a list window is an activation that runs its Form_Activate: a message box of
// our own that closes gives the window its activation back, and that is no new activation (it
// would ask the same question again). `byBox` is the window's memory of its last deactivation.
bool F_FormActivation(QEvent *e, bool &byBox);
