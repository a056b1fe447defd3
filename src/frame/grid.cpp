#include "frame/grid.h"
#include "frame/units.h"
#include "platform/msgbox.h"
#include "platform/screen.h"
#include "uitexts/uitexts_gen.h"

#include <QApplication>
#include <QComboBox>
#include <QPainter>
#include <QCoreApplication>
#include <QHeaderView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QToolTip>
#include <algorithm>
#include <cmath>
#include <numeric>

namespace {
constexpr int kAlignRole = Qt::UserRole + 41; // the cell's alignment code; unset = the column's
constexpr int kRowDataRole = Qt::UserRole + 42; // the row's value, kept on its first cell

Qt::Alignment F_QtAlign_Get(int code, const QString &text)
{
    switch (code) {
    case flexAlignLeft:
        return Qt::AlignLeft | Qt::AlignVCenter;
    case flexAlignCenter:
        return Qt::AlignHCenter | Qt::AlignVCenter;
    case flexAlignRight:
        return Qt::AlignRight | Qt::AlignVCenter;
    default:
        return (F_IsNumeric(text) ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
    }
}
} // namespace

// Paints header cells in the button-face colours, applies the alignment codes and the names of
// translating lists, and edits through a line or a drop-down list whose choice goes back through
// the grid's validate and after-edit events.
class T_GridDelegate : public QStyledItemDelegate {
public:
    explicit T_GridDelegate(T_Grid *grid) : QStyledItemDelegate(grid), m_grid(grid) {}

    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        const int row = index.row(), col = index.column();
        const QString text = index.data(Qt::DisplayRole).toString();
        // A line break written CR LF shows as one break.
        option->text = m_grid->F_TextDisplay_Get(row, col).replace(QLatin1String("\r\n"), QLatin1String("\n"));
        const QVariant align = index.data(kAlignRole);
        const int code = align.isValid() ? align.toInt() : m_grid->m_colAligns.value(col, flexAlignGeneral);
        option->displayAlignment = F_QtAlign_Get(m_grid->F_IsFixed(row, col) && !align.isValid() ? flexAlignCenter : code, text);
        if (m_grid->F_IsFixed(row, col)) {
            if (!index.data(Qt::BackgroundRole).isValid())
                option->backgroundBrush = m_grid->palette().button();
            if (!index.data(Qt::ForegroundRole).isValid())
                option->palette.setColor(QPalette::Text, m_grid->palette().color(QPalette::ButtonText));
            option->state &= ~QStyle::State_Selected;
            option->state &= ~QStyle::State_HasFocus;
        }
    }

    // Cell texts are clipped at the cell's edge, not shortened with an ellipsis, and keep a margin of
    // one pixel, so that narrow value columns show their numbers whole.
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        const QString text = opt.text;
        opt.text.clear();
        QStyle *style = opt.widget ? opt.widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, opt.widget);
        if (text.isEmpty())
            return;
        painter->save();
        painter->setClipRect(opt.rect);
        painter->setFont(opt.font);
        const bool selected = opt.state & QStyle::State_Selected;
        painter->setPen(opt.palette.color(QPalette::Normal, selected ? QPalette::HighlightedText : QPalette::Text));
        const QRect r = opt.rect.adjusted(2, 0, -2, 0);
        const int wrap = text.contains(QLatin1Char('\n')) || m_grid->wordWrap() ? Qt::TextWordWrap : 0;
        painter->drawText(r, int(opt.displayAlignment) | wrap, text);
        painter->restore();
    }

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &index) const override
    {
        const QString list = m_grid->m_comboList;
        if (list.isEmpty()) {
            auto *line = new QLineEdit(parent);
            line->setFrame(false);
            QObject::connect(line, &QLineEdit::textEdited, m_grid, [g = m_grid] {
                if (g->ChangeEdit)
                    g->ChangeEdit();
            });
            QObject::connect(line, &QLineEdit::textChanged, line, [line] { S_LineWidth_Fit(line); });
            return line;
        }
        auto *combo = new QComboBox(parent);
        combo->addItems(T_Grid::F_ListNames_Get(list));
        const QStringList values = T_Grid::F_ListValues_Get(list);
        const int at = values.indexOf(m_grid->F_Text_Get(index.row(), index.column()));
        combo->setCurrentIndex(at);
        // Choosing an item ends the edit and stores the choice.
        QObject::connect(combo, QOverload<int>::of(&QComboBox::activated), m_grid, [g = m_grid, combo, d = this] {
            if (g->ChangeEdit)
                g->ChangeEdit();
            emit const_cast<T_GridDelegate *>(d)->commitData(combo);
            emit const_cast<T_GridDelegate *>(d)->closeEditor(combo);
        });
        return combo;
    }

    // Enter and Tab end an edit only when its text is taken: a refused text stays in the open
    // cell as typed, and the user is told why. When the focus goes elsewhere (another control, a
    // message box) a refused text stays in its open cell too, untold until an action needs it.
    bool eventFilter(QObject *object, QEvent *event) override
    {
        auto *editor = qobject_cast<QLineEdit *>(object);
        if (editor && event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Enter || key == Qt::Key_Return || key == Qt::Key_Tab || key == Qt::Key_Backtab) {
                if (!m_grid->F_EditorText_Take(editor)) {
                    m_grid->S_Refusal_Tell(editor);
                    return true;
                }
                emit closeEditor(editor, key == Qt::Key_Tab       ? EditNextItem
                                         : key == Qt::Key_Backtab ? EditPreviousItem
                                                                  : SubmitModelCache);
                return true;
            }
        }
        if (editor && event->type() == QEvent::FocusOut) {
            QWidget *inside = QApplication::focusWidget();
            while (inside && inside != editor)
                inside = inside->parentWidget();
            if (!inside && !m_grid->F_EditorText_Take(editor))
                return false; // the editor keeps the text; the base would close it
        }
        return QStyledItemDelegate::eventFilter(object, event);
    }

    void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::updateEditorGeometry(editor, option, index);
        if (auto *line = qobject_cast<QLineEdit *>(editor)) {
            line->setProperty(kCellRect, line->geometry());
            S_LineWidth_Fit(line);
        }
    }

    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        if (auto *line = qobject_cast<QLineEdit *>(editor))
            line->setText(m_grid->F_Text_Get(index.row(), index.column()));
    }

    void setModelData(QWidget *editor, QAbstractItemModel *, const QModelIndex &index) const override
    {
        QString text;
        if (auto *line = qobject_cast<QLineEdit *>(editor)) {
            text = line->text();
        } else if (auto *combo = qobject_cast<QComboBox *>(editor)) {
            const QStringList values = T_Grid::F_ListValues_Get(m_grid->m_comboList);
            text = values.value(combo->currentIndex(), m_grid->F_Text_Get(index.row(), index.column()));
        }
        m_grid->S_EditDone(index.row(), index.column(), text);
    }

private:
    static constexpr const char *kCellRect = "gridCellRect";

    // A line editor is at least as wide as its text, so that a narrow cell never scrolls away the
    // start of what was typed ("1000" reading "000") nor cuts its last character: it grows from
    // the cell to the right, and to the left where the view ends, never past the view.
    static void S_LineWidth_Fit(QLineEdit *line)
    {
        const QRect cell = line->property(kCellRect).toRect();
        QWidget *view = line->parentWidget();
        if (!cell.isValid() || !view)
            return;
        const QMargins text = line->textMargins(), box = line->contentsMargins();
        // The line editor keeps 2 pixels on each side and one for the cursor after the text.
        const int needed = line->fontMetrics().horizontalAdvance(line->text()) + 2 * 2 + 1 + text.left() + text.right()
                           + box.left() + box.right();
        const int width = std::min(std::max(cell.width(), needed), std::max(cell.width(), view->width()));
        int x = cell.x();
        if (width > cell.width() && x + width > view->width())
            x = std::max(std::min(cell.x(), 0), view->width() - width);
        line->setGeometry(x, cell.y(), width, cell.height());
    }

    T_Grid *m_grid;
};

namespace {
// The header rows, kept in view over the top of the data while it scrolls: a second view of the same
// model showing only the fixed rows, with the grid's spans, widths and horizontal position.
class T_GridHeaderView : public QTableView {
public:
    explicit T_GridHeaderView(T_Grid *grid) : QTableView(grid->viewport()->parentWidget())
    {
        setModel(grid->model());
        // A delegate of its own: a shared one would hand this view the grid's editors too.
        setItemDelegate(new T_GridDelegate(grid));
        setSelectionModel(grid->selectionModel());
        horizontalHeader()->hide();
        verticalHeader()->hide();
        horizontalHeader()->setMinimumSectionSize(1);
        verticalHeader()->setMinimumSectionSize(1);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setFrameShape(QFrame::NoFrame);
        setFocusPolicy(Qt::NoFocus);
        setEditTriggers(NoEditTriggers);
        setWordWrap(true);
        setMouseTracking(true);
        setHorizontalScrollMode(ScrollPerPixel);
    }

    // It follows the grid's horizontal position only: the current cell of the shared selection is
    // usually a data row, which this view hides and must never scroll to.
    void scrollTo(const QModelIndex &, ScrollHint) override {}
};
} // namespace

T_Grid::T_Grid(QWidget *parent) : QTableWidget(parent)
{
    horizontalHeader()->hide();
    verticalHeader()->hide();
    verticalHeader()->setMinimumSectionSize(1);
    horizontalHeader()->setMinimumSectionSize(1);
    setItemDelegate(new T_GridDelegate(this));
    setSelectionMode(ContiguousSelection);
    setSelectionBehavior(SelectItems);
    setEditTriggers(DoubleClicked | EditKeyPressed | AnyKeyPressed);
    setWordWrap(true);
    setMouseTracking(true);
    setVerticalScrollMode(ScrollPerPixel);
    setHorizontalScrollMode(ScrollPerPixel);
    setSortingEnabled(false);
    verticalHeader()->setDefaultSectionSize(F_Twips(255));

    auto *header = new T_GridHeaderView(this);
    header->setObjectName(QStringLiteral("GridHeaderRows"));
    header->viewport()->installEventFilter(this);
    header->hide();
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, header->horizontalScrollBar(), &QScrollBar::setValue);
    connect(horizontalHeader(), &QHeaderView::sectionResized, header,
            [header](int col, int, int size) { header->setColumnWidth(col, size); });
    connect(verticalHeader(), &QHeaderView::sectionResized, this, [this, header](int row, int, int size) {
        if (row < m_fixedRows) {
            header->setRowHeight(row, size);
            S_Merge_Apply();
        }
    });
    // Rows added after the headers were laid out (a reload) stay out of the header rows' view.
    connect(model(), &QAbstractItemModel::rowsInserted, header, [this, header](const QModelIndex &, int first, int last) {
        for (int r = std::max(first, m_fixedRows); r <= last; ++r)
            header->setRowHidden(r, true);
    });
    connect(this, &QTableWidget::currentCellChanged, this, [this] {
        if (RowColChange)
            RowColChange();
    });
}

namespace {
T_GridHeaderView *F_HeaderView_Get(const T_Grid *grid)
{
    return grid->findChild<T_GridHeaderView *>(QStringLiteral("GridHeaderRows"));
}
} // namespace

void T_Grid::S_FixedRows_Set(int rows)
{
    m_fixedRows = rows;
    setProperty("FixedRows", rows);
    if (rowCount() < rows)
        setRowCount(rows);
    S_Merge_Apply();
}

void T_Grid::S_FixedCols_Set(int cols)
{
    m_fixedCols = cols;
    setProperty("FixedCols", cols);
}

void T_Grid::S_Rows_Set(int rows)
{
    const int before = rowCount();
    setRowCount(std::max(rows, 0));
    if (m_rowHeightMin > 0)
        for (int r = before; r < rows; ++r)
            setRowHeight(r, std::max(rowHeight(r), F_Twips(m_rowHeightMin)));
}

void T_Grid::S_Cols_Set(int cols)
{
    setColumnCount(cols);
    m_colAligns.resize(cols);
    m_colLists.resize(cols);
    m_colTwips.resize(cols);
    m_mergeCols.resize(cols);
    if (auto *h = F_HeaderView_Get(this))
        for (int c = 0; c < cols; ++c)
            h->setColumnWidth(c, columnWidth(c));
}

int T_Grid::F_Row_Add()
{
    S_Rows_Set(rowCount() + 1);
    return rowCount() - 1;
}

void T_Grid::S_ColWidth_Set(int col, int twips)
{
    if (col < 0 || col >= columnCount())
        return;
    m_colTwips[col] = twips;
    setColumnHidden(col, twips <= 0);
    if (auto *h = F_HeaderView_Get(this))
        h->setColumnHidden(col, twips <= 0);
    if (twips > 0)
        setColumnWidth(col, F_Twips(twips));
}

int T_Grid::F_ColWidth_Get(int col) const
{
    return col >= 0 && col < m_colTwips.size() ? m_colTwips[col] : 0;
}

void T_Grid::S_RowHeight_Set(int row, int twips)
{
    setRowHeight(row, F_Twips(std::max(twips, m_rowHeightMin)));
}

void T_Grid::S_RowHeightMin_Set(int twips)
{
    m_rowHeightMin = twips;
    verticalHeader()->setDefaultSectionSize(std::max(verticalHeader()->defaultSectionSize(), F_Twips(twips)));
    for (int r = 0; r < rowCount(); ++r)
        if (rowHeight(r) < F_Twips(twips))
            setRowHeight(r, F_Twips(twips));
}

void T_Grid::S_AutoSize(int firstCol, int lastCol)
{
    for (int c = firstCol; c <= lastCol && c < columnCount(); ++c) {
        resizeColumnToContents(c);
        m_colTwips[c] = columnWidth(c) * 1440 / std::max(1, logicalDpiX());
    }
}

QTableWidgetItem *T_Grid::F_Item_Get(int row, int col)
{
    QTableWidgetItem *it = item(row, col);
    if (!it) {
        it = new QTableWidgetItem;
        if (F_IsFixed(row, col))
            it->setFlags(Qt::ItemIsEnabled);
        setItem(row, col, it);
    }
    return it;
}

QString T_Grid::F_Text_Get(int row, int col) const
{
    const QTableWidgetItem *it = item(row, col);
    return it ? it->text() : QString();
}

void T_Grid::S_Text_Set(int row, int col, const QString &text)
{
    if (row < 0 || col < 0 || row >= rowCount() || col >= columnCount())
        return;
    F_Item_Get(row, col)->setText(text);
}

void T_Grid::S_RowData_Set(int row, const QVariant &value)
{
    if (row >= 0 && row < rowCount() && columnCount() > 0)
        F_Item_Get(row, 0)->setData(kRowDataRole, value);
}

QVariant T_Grid::F_RowData_Get(int row) const
{
    const QTableWidgetItem *it = item(row, 0);
    return it ? it->data(kRowDataRole) : QVariant();
}

QString T_Grid::F_TextDisplay_Get(int row, int col) const
{
    const QString text = F_Text_Get(row, col);
    const QString list = m_colLists.value(col);
    if (list.isEmpty() || !list.startsWith(QLatin1Char('#')))
        return text;
    const int at = F_ListValues_Get(list).indexOf(text);
    return at < 0 ? text : F_ListNames_Get(list).value(at);
}

bool T_Grid::F_Checked_Get(int row, int col) const
{
    const QTableWidgetItem *it = item(row, col);
    return it && it->checkState() == Qt::Checked;
}

void T_Grid::S_Checked_Set(int row, int col, bool checked)
{
    F_Item_Get(row, col)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

void T_Grid::S_Block_Each(int row1, int col1, int row2, int col2, const std::function<void(QTableWidgetItem *)> &f)
{
    if (row2 < 0)
        row2 = row1;
    if (col2 < 0)
        col2 = col1;
    for (int r = std::max(0, std::min(row1, row2)); r <= std::max(row1, row2) && r < rowCount(); ++r)
        for (int c = std::max(0, std::min(col1, col2)); c <= std::max(col1, col2) && c < columnCount(); ++c)
            f(F_Item_Get(r, c));
}

void T_Grid::S_CellBackColor_Set(int row1, int col1, const QColor &color, int row2, int col2)
{
    S_Block_Each(row1, col1, row2, col2, [&](QTableWidgetItem *it) {
        it->setData(Qt::BackgroundRole, color.isValid() ? QVariant(QBrush(color)) : QVariant());
    });
}

QColor T_Grid::F_CellBackColor_Get(int row, int col) const
{
    const QTableWidgetItem *it = item(row, col);
    const QVariant v = it ? it->data(Qt::BackgroundRole) : QVariant();
    return v.isValid() ? v.value<QBrush>().color() : QColor();
}

QColor T_Grid::F_DefaultBackColor_Get(int row, int col) const
{
    // The enabled colours: a print disables the window while it reads the grid, and the report
    // shows what the window shows.
    return palette().color(QPalette::Active, F_IsFixed(row, col) ? QPalette::Button : QPalette::Base);
}

void T_Grid::S_CellForeColor_Set(int row1, int col1, const QColor &color, int row2, int col2)
{
    S_Block_Each(row1, col1, row2, col2, [&](QTableWidgetItem *it) {
        it->setData(Qt::ForegroundRole, color.isValid() ? QVariant(QBrush(color)) : QVariant());
    });
}

void T_Grid::S_CellBold_Set(int row1, int col1, bool bold, int row2, int col2)
{
    S_Block_Each(row1, col1, row2, col2, [&](QTableWidgetItem *it) {
        QFont f = it->data(Qt::FontRole).isValid() ? it->font() : font();
        f.setBold(bold);
        it->setFont(f);
    });
}

void T_Grid::S_CellAlign_Set(int row1, int col1, int align, int row2, int col2)
{
    S_Block_Each(row1, col1, row2, col2, [&](QTableWidgetItem *it) { it->setData(kAlignRole, align); });
}

int T_Grid::F_CellAlign_Get(int row, int col) const
{
    const QTableWidgetItem *it = item(row, col);
    const QVariant v = it ? it->data(kAlignRole) : QVariant();
    return v.isValid() ? v.toInt() : m_colAligns.value(col, flexAlignGeneral);
}

void T_Grid::S_CellFontSize_Set(int row1, int col1, double points, int row2, int col2)
{
    S_Block_Each(row1, col1, row2, col2, [&](QTableWidgetItem *it) {
        QFont f = it->data(Qt::FontRole).isValid() ? it->font() : font();
        f.setPointSizeF(points);
        it->setFont(f);
    });
}

double T_Grid::F_CellFontSize_Get(int row, int col) const
{
    const QTableWidgetItem *it = item(row, col);
    return it && it->data(Qt::FontRole).isValid() ? it->font().pointSizeF() : font().pointSizeF();
}

void T_Grid::S_ColAlign_Set(int col, int align)
{
    if (col >= 0 && col < m_colAligns.size())
        m_colAligns[col] = align;
}

void T_Grid::S_MergeRow_Set(int row, bool on)
{
    if (m_mergeRows.size() <= row)
        m_mergeRows.resize(row + 1);
    m_mergeRows[row] = on;
}

void T_Grid::S_MergeCol_Set(int col, bool on)
{
    if (m_mergeCols.size() <= col)
        m_mergeCols.resize(col + 1);
    m_mergeCols[col] = on;
}

void T_Grid::S_Merge_Apply()
{
    auto *header = F_HeaderView_Get(this);
    clearSpans();
    if (header)
        header->clearSpans();
    const int rows = std::min(m_fixedRows, rowCount());
    const int cols = columnCount();
    // Header cells first merge down their column, then equal neighbours of the same height merge
    // across the row, so that each merged block stays a rectangle.
    QVector<int> down(rows * cols, 1); // rows spanned from this cell; 0 = covered
    for (int c = 0; c < cols; ++c) {
        if (!m_mergeCols.value(c))
            continue;
        for (int r = 0; r < rows;) {
            int n = 1;
            while (r + n < rows && F_Text_Get(r + n, c) == F_Text_Get(r, c))
                ++n;
            down[r * cols + c] = n;
            for (int k = 1; k < n; ++k)
                down[(r + k) * cols + c] = 0;
            r += n;
        }
    }
    auto span = [&](int r, int c, int rs, int cs) {
        if (rs > 1 || cs > 1) {
            setSpan(r, c, rs, cs);
            if (header)
                header->setSpan(r, c, rs, cs);
        }
    };
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols;) {
            const int h = down[r * cols + c];
            if (h == 0) {
                ++c;
                continue;
            }
            int n = 1;
            if (m_mergeRows.value(r))
                while (c + n < cols && down[r * cols + c + n] == h && F_Text_Get(r, c + n) == F_Text_Get(r, c))
                    ++n;
            span(r, c, h, n);
            c += n;
        }
    }
    if (header) {
        int height = 0;
        for (int r = 0; r < rows; ++r) {
            header->setRowHidden(r, false);
            header->setRowHeight(r, rowHeight(r));
            height += rowHeight(r);
        }
        for (int r = rows; r < header->model()->rowCount(); ++r)
            header->setRowHidden(r, true);
        for (int c = 0; c < cols; ++c) {
            header->setColumnWidth(c, columnWidth(c));
            header->setColumnHidden(c, isColumnHidden(c));
        }
        header->setGeometry(viewport()->geometry().x(), viewport()->geometry().y(), viewport()->width(), height);
        header->setVisible(rows > 0);
        header->horizontalScrollBar()->setValue(horizontalScrollBar()->value());
    }
}

void T_Grid::S_Select(int row1, int col1, int row2, int col2)
{
    if (row2 < 0)
        row2 = row1;
    if (col2 < 0)
        col2 = col1;
    clearSelection();
    if (row1 < 0 || col1 < 0 || row1 >= rowCount() || col1 >= columnCount())
        return;
    setCurrentCell(row1, col1, QItemSelectionModel::NoUpdate);
    if (row1 < m_fixedRows && row2 < m_fixedRows)
        return; // a header cell: nothing shows as selected
    setRangeSelected(QTableWidgetSelectionRange(std::min(row1, row2), std::min(col1, col2), std::max(row1, row2),
                                                std::max(col1, col2)),
                     true);
}

void T_Grid::F_Selection_Get(int &row1, int &col1, int &row2, int &col2) const
{
    const QList<QTableWidgetSelectionRange> ranges = selectedRanges();
    if (ranges.isEmpty()) {
        row1 = row2 = currentRow();
        col1 = col2 = currentColumn();
        return;
    }
    row1 = ranges.first().topRow();
    col1 = ranges.first().leftColumn();
    row2 = ranges.first().bottomRow();
    col2 = ranges.first().rightColumn();
}

void T_Grid::S_SelectionSort(bool ascending)
{
    int r1, c1, r2, c2;
    F_Selection_Get(r1, c1, r2, c2);
    if (r1 < m_fixedRows)
        r1 = m_fixedRows;
    if (r1 < 0 || r2 <= r1 || c1 < 0)
        return;
    QVector<QVector<QTableWidgetItem *>> rows;
    for (int r = r1; r <= r2; ++r) {
        QVector<QTableWidgetItem *> items;
        for (int c = 0; c < columnCount(); ++c)
            items << takeItem(r, c);
        rows << items;
    }
    auto key = [&](const QVector<QTableWidgetItem *> &row, int c) { return row[c] ? row[c]->text() : QString(); };
    std::stable_sort(rows.begin(), rows.end(), [&](const auto &a, const auto &b) {
        for (int c = c1; c <= c2; ++c) {
            const QString x = key(a, c), y = key(b, c);
            if (x == y)
                continue;
            const bool nx = F_IsNumeric(x), ny = F_IsNumeric(y);
            const bool less = nx && ny ? F_Num_Get(x) < F_Num_Get(y) : x < y;
            return ascending ? less : !less && x != y;
        }
        return false;
    });
    for (int i = 0; i < rows.size(); ++i)
        for (int c = 0; c < columnCount(); ++c)
            if (rows[i][c])
                setItem(r1 + i, c, rows[i][c]);
}

int T_Grid::F_TopRow_Get() const
{
    // The first data row not hidden under the header rows.
    const int headerHeight = F_HeaderView_Get(this) && F_HeaderView_Get(this)->isVisible() ? F_HeaderView_Get(this)->height() : 0;
    const int r = rowAt(headerHeight + 1);
    return r < 0 ? m_fixedRows : std::max(r, m_fixedRows);
}

int T_Grid::F_RowScroll_Get(int row) const
{
    int y = 0;
    for (int r = m_fixedRows; r < row; ++r)
        y += isRowHidden(r) ? 0 : rowHeight(r);
    return y;
}

int T_Grid::F_TopRowHidden_Get() const
{
    return std::max(0, verticalScrollBar()->value() - F_RowScroll_Get(F_TopRow_Get()));
}

void T_Grid::S_TopRow_Set(int row, int hidden)
{
    if (row < m_fixedRows || row >= rowCount())
        return;
    // Rows just loaded may not have widened the scroll range yet.
    updateGeometries();
    verticalScrollBar()->setValue(F_RowScroll_Get(row) + hidden);
}

int T_Grid::F_BottomRow_Get() const
{
    const int r = rowAt(viewport()->height() - 1);
    return r < 0 ? rowCount() - 1 : r;
}

void T_Grid::S_Editable_Set(bool on)
{
    m_editable = on;
}

void T_Grid::S_ColComboList_Set(int col, const QString &list)
{
    if (col >= 0 && col < m_colLists.size())
        m_colLists[col] = list;
}

QString T_Grid::F_ColComboList_Get(int col) const
{
    return m_colLists.value(col);
}

void T_Grid::S_Edit_Start()
{
    const QModelIndex index = currentIndex();
    if (index.isValid())
        edit(index, AllEditTriggers, nullptr);
}

bool T_Grid::F_Edit_Commit()
{
    if (state() != EditingState)
        return true;
    QWidget *editor = indexWidget(currentIndex());
    if (!editor)
        return true;
    if (!F_EditorText_Take(editor)) {
        S_Refusal_Tell(editor);
        return false;
    }
    closeEditor(editor, QAbstractItemDelegate::NoHint);
    return true;
}

bool T_Grid::F_EditorText_Take(QWidget *editor)
{
    m_editRefused = false;
    commitData(editor);
    return !m_editRefused;
}

void T_Grid::S_Refusal_Tell(QWidget *editor)
{
    const int row = currentRow(), col = currentColumn();
    // The entry: the row's first cell (its day) and the column's header texts, once each.
    QStringList heads;
    for (int r = 0; r < m_fixedRows; ++r) {
        const QString h = F_TextDisplay_Get(r, col).remove(QLatin1Char('\r')).remove(QLatin1Char('\n')).trimmed();
        if (!h.isEmpty() && !heads.contains(h))
            heads << h;
    }
    const QString day = col > 0 ? F_TextDisplay_Get(row, 0).trimmed() : QString();
    const QStringList entry = (day.isEmpty() ? QStringList() : QStringList{day}) + heads;
    QString text = L_C_MDL_MESSAGE_ENTRY_REFUSED_1 + QLatin1Char('\n')
                   + L_C_MDL_MESSAGE_ENTRY_REFUSED_ITEM.arg(entry.join(QLatin1Char(' ')), m_refusedText);
    if (!m_refusalAllowed.isEmpty())
        text += QLatin1Char('\n') + m_refusalAllowed;
    text += QStringLiteral("\n\n") + L_C_MDL_MESSAGE_ENTRY_REFUSED_2;
    F_MsgBox(text, vbExclamation);
    if (editor) {
        // Closing the box may leave no window active (a click on its button does on some
        // desktops): the grid's window takes the focus back onto the refused cell, so that the
        // next key (Esc, a correction) reaches it.
        editor->window()->activateWindow();
        editor->setFocus();
        if (auto *line = qobject_cast<QLineEdit *>(editor))
            line->selectAll();
    }
}

bool T_Grid::edit(const QModelIndex &index, EditTrigger trigger, QEvent *event)
{
    if (state() == EditingState)
        return QTableWidget::edit(index, trigger, event);
    if (!(trigger == AllEditTriggers || (editTriggers() & trigger)))
        return false;
    if (!m_editable || !index.isValid() || F_IsFixed(index.row(), index.column()))
        return false;
    m_editKey = trigger == AnyKeyPressed && event && event->type() == QEvent::KeyPress
                    ? static_cast<QKeyEvent *>(event)->text()
                    : QString();
    bool cancel = false;
    if (StartEdit)
        StartEdit(index.row(), index.column(), cancel);
    m_comboList = m_colLists.value(index.column());
    if (!cancel && BeforeEdit)
        BeforeEdit(index.row(), index.column(), cancel);
    if (cancel)
        return false;
    // The trigger that started the edit goes on to the view: only a key press it knows as such is
    // handed to the new editor, so the key that opened the cell is its first character.
    return QTableWidget::edit(index, trigger, event);
}

void T_Grid::S_EditDone(int row, int col, const QString &text)
{
    m_editText = text;
    m_refusalAllowed.clear();
    bool cancel = false;
    if (ValidateEdit)
        ValidateEdit(row, col, cancel);
    if (cancel) {
        m_editRefused = true;
        m_refusedText = text;
        return;
    }
    // An edit that leaves the text as it was changes nothing, so it marks nothing for saving.
    if (m_editText == F_Text_Get(row, col))
        return;
    F_Item_Get(row, col)->setText(m_editText);
    if (AfterEdit)
        AfterEdit(row, col);
}

void T_Grid::mouseMoveEvent(QMouseEvent *e)
{
    m_mouseRow = rowAt(e->position().toPoint().y());
    m_mouseCol = columnAt(e->position().toPoint().x());
    QTableWidget::mouseMoveEvent(e);
    if (MouseMove)
        MouseMove(e->buttons(), e->modifiers(), e->position().toPoint().x(), e->position().toPoint().y());
}

void T_Grid::mousePressEvent(QMouseEvent *e)
{
    // A click on another cell ends the edit first; a refused text keeps its cell.
    if (state() == EditingState && indexAt(e->position().toPoint()) != currentIndex() && !F_Edit_Commit())
        return;
    QTableWidget::mousePressEvent(e);
    if (Click)
        Click();
}

void T_Grid::mouseDoubleClickEvent(QMouseEvent *e)
{
    QTableWidget::mouseDoubleClickEvent(e);
    if (DblClick)
        DblClick();
}

void T_Grid::keyPressEvent(QKeyEvent *e)
{
    // Of the keys that the cell's editor leaves to the grid, only those the view moves the current
    // cell on end the edit first (a refused text keeps its cell). Shift, Ctrl, Alt, Caps Lock or a
    // function key leave the editor as it is: Shift before a capital must not store the text.
    if (state() == EditingState) {
        switch (e->key()) {
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Home:
        case Qt::Key_End:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
            if (!F_Edit_Commit())
                return;
            break;
        default:
            break;
        }
    }
    QTableWidget::keyPressEvent(e);
}

bool T_Grid::viewportEvent(QEvent *e)
{
    if (e->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(e);
        if (m_toolTip.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), m_toolTip, viewport());
        return true;
    }
    if (e->type() == QEvent::Resize)
        S_Merge_Apply();
    return QTableWidget::viewportEvent(e);
}

bool T_Grid::eventFilter(QObject *watched, QEvent *e)
{
    // The header rows' own view passes its pointer on, so that the window knows the header cell
    // under the mouse, and shows the grid's tool tip.
    auto *header = F_HeaderView_Get(this);
    if (header && watched == header->viewport()) {
        if (e->type() == QEvent::MouseMove) {
            auto *m = static_cast<QMouseEvent *>(e);
            const QPoint p = m->position().toPoint();
            m_mouseRow = header->rowAt(p.y());
            m_mouseCol = header->columnAt(p.x());
            if (MouseMove)
                MouseMove(m->buttons(), m->modifiers(), p.x(), p.y());
        } else if (e->type() == QEvent::MouseButtonPress) {
            // A header cell clicked moves the current cell too: an edit ends first.
            if (state() == EditingState && !F_Edit_Commit())
                return true;
        } else if (e->type() == QEvent::ToolTip) {
            return viewportEvent(e);
        } else if (e->type() == QEvent::Wheel) {
            QCoreApplication::sendEvent(viewport(), e);
            return true;
        }
    }
    return QTableWidget::eventFilter(watched, e);
}

void T_Grid::scrollTo(const QModelIndex &index, ScrollHint hint)
{
    QTableWidget::scrollTo(index, hint);
    // Keep the cell out from under the header rows.
    auto *header = F_HeaderView_Get(this);
    if (!header || !header->isVisible() || !index.isValid() || index.row() < m_fixedRows)
        return;
    const int top = visualRect(index).top();
    if (top < header->height())
        verticalScrollBar()->setValue(verticalScrollBar()->value() - (header->height() - top));
}

double T_Grid::F_Aggregate_Get(int code, int row1, int col1, int row2, int col2) const
{
    const QVector<double> v = F_GridNumbers_Get(this, row1, col1, row2, col2);
    if (v.isEmpty())
        return 0;
    switch (code) {
    case flexSTSum:
        return std::accumulate(v.begin(), v.end(), 0.0);
    case flexSTCount:
        return v.size();
    case flexSTAverage:
        return std::accumulate(v.begin(), v.end(), 0.0) / v.size();
    case flexSTMax:
        return *std::max_element(v.begin(), v.end());
    case flexSTMin:
        return *std::min_element(v.begin(), v.end());
    case flexSTStd:
        return F_SampleStdDev_Get(v);
    default:
        return 0;
    }
}

QStringList T_Grid::F_ListNames_Get(const QString &list)
{
    QStringList names;
    for (const QString &item : list.split(QLatin1Char('|'))) {
        const int semi = item.indexOf(QLatin1Char(';'));
        names << (item.startsWith(QLatin1Char('#')) && semi > 0 ? item.mid(semi + 1) : item);
    }
    return names;
}

QStringList T_Grid::F_ListValues_Get(const QString &list)
{
    QStringList values;
    for (const QString &item : list.split(QLatin1Char('|'))) {
        const int semi = item.indexOf(QLatin1Char(';'));
        values << (item.startsWith(QLatin1Char('#')) && semi > 0 ? item.mid(1, semi - 1) : item);
    }
    return values;
}

QVector<double> F_GridNumbers_Get(const QTableWidget *grid, int row1, int col1, int row2, int col2)
{
    QVector<double> values;
    for (int r = std::max(0, row1); r <= row2 && r < grid->rowCount(); ++r) {
        for (int c = std::max(0, col1); c <= col2 && c < grid->columnCount(); ++c) {
            const QTableWidgetItem *it = grid->item(r, c);
            if (it && F_IsNumeric(it->text()))
                values << F_Num_Get(it->text());
        }
    }
    return values;
}

double F_SampleStdDev_Get(const QVector<double> &values)
{
    const long n = values.size();
    if (n < 2)
        return 0;
    double s1 = 0, s2 = 0;
    for (double v : values) {
        s1 += v;
        s2 += v * v;
    }
    return std::sqrt(std::max(0.0, (n * s2 - s1 * s1) / (double(n) * (n - 1))));
}
