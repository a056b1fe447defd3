/*
 * Shows patients in a table whose header has two rows, the sort mark above the title. Callers
 * count rows with the fixed ones included, so T_PatientGrid subtracts kFixedRows before it asks
 * QTableWidget and adds it to the rows it returns. A header click runs S_Column_Sort, which lets
 * GridItem compare the cells and then emits afterSort; the marks change only through
 * S_SortMark_Set. The functions at the end format stored days, supply the list fonts and tell a
 * real window activation from the return after a modal box.
 */
#include "patients/patientgrid.h"

#include "frame/locale_format.h"
#include "frame/units.h"
#include "platform/screen.h"
#include "records/dbquery.h"
#include "uitexts/uitexts_gen.h"

#include <QApplication>
#include <QHelpEvent>
#include <QPainter>
#include <QStyle>
#include <QToolTip>
#include <algorithm>

namespace {

// Sorts by its key when it has one, numbers as numbers, other texts as texts.
class GridItem : public QTableWidgetItem {
public:
    using QTableWidgetItem::QTableWidgetItem;
    bool operator<(const QTableWidgetItem &other) const override
    {
        const QVariant a = data(Qt::UserRole), b = other.data(Qt::UserRole);
        // One key is enough to switch to comparing keys: a cell without one then counts as an
        // empty text and comes before every non-empty key.
        if (a.isValid() || b.isValid())
            return a.toString() < b.toString();
        const QString x = text(), y = other.text();
        bool okX = false, okY = false;
        const double nx = F_NumText_Parse(x, G_DecimalSep, &okX);
        const double ny = F_NumText_Parse(y, G_DecimalSep, &okY);
        if (okX && okY)
            return nx < ny;
        // Ascending, the cells 10, 9 and an empty one become 9, 10, empty; a descending sort turns
        // this round and puts the empty one first.
        if (okX != okY)
            return okX; // numbers before texts and empty cells
        return x < y;
    }
};

} // namespace

T_TwoRowHeader::T_TwoRowHeader(QWidget *parent) : QHeaderView(Qt::Horizontal, parent)
{
    setSectionsClickable(true);
    setHighlightSections(false);
    setSortIndicatorShown(false);
}

QSize T_TwoRowHeader::sizeHint() const
{
    QSize s = QHeaderView::sizeHint();
    // Two text lines with 4 pixels of room each: a font height of 16 gives 2 * (16 + 4) = 40.
    s.setHeight(2 * (fontMetrics().height() + 4));
    return s;
}

void T_TwoRowHeader::paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const
{
    painter->save();
    const QColor face = palette().color(QPalette::Button);
    painter->fillRect(rect, face);
    painter->setPen(palette().color(QPalette::Mid));
    const int half = rect.top() + rect.height() / 2;
    painter->drawLine(rect.left(), half, rect.right(), half);
    painter->drawLine(rect.right(), rect.top(), rect.right(), rect.bottom());
    painter->drawLine(rect.left(), rect.bottom(), rect.right(), rect.bottom());
    painter->setPen(palette().color(QPalette::ButtonText));
    // The mark's box stops short of the border line: in a section from 0 to 99 it covers 2 to 96,
    // and the line is drawn at 99.
    const QRect top(rect.left() + 2, rect.top(), rect.width() - 5, half - rect.top());
    const QRect bottom(rect.left() + 1, half, rect.width() - 3, rect.bottom() - half);
    painter->drawText(top, Qt::AlignRight | Qt::AlignVCenter, sortMarks.value(logicalIndex));
    painter->drawText(bottom, Qt::AlignHCenter | Qt::AlignVCenter, titles.value(logicalIndex));
    painter->restore();
}

bool T_TwoRowHeader::viewportEvent(QEvent *e)
{
    if (e->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(e);
        // Right of the last section the index is -1, so tipOf has to accept that value; an empty
        // answer hides a tip still showing.
        const QString tip = tipOf ? tipOf(logicalIndexAt(help->pos())) : QString();
        if (tip.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), tip, this);
        return true;
    }
    return QHeaderView::viewportEvent(e);
}

T_PatientGrid::T_PatientGrid(int cols, QWidget *parent) : QTableWidget(0, cols, parent)
{
    header = new T_TwoRowHeader(this);
    setHorizontalHeader(header);
    // Each column needs its entry from the start, because S_Title_Set writes by index and expects
    // a column within the grid.
    for (int c = 0; c < cols; ++c)
        header->titles << QString();
    header->sortMarks = header->titles;
    verticalHeader()->hide();
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setWordWrap(false);
    // A text too wide for its cell ends in "…": cut off, a name read as another ("(mg/dL" was
    // all that showed of one).
    setTextElideMode(Qt::ElideRight);
    setItemPrototype(new GridItem);
    connect(header, &QHeaderView::sectionClicked, this, [this](int col) {
        // Only a repeated click on a column sorted ascending gives descending; another column
        // starts ascending again.
        const Qt::SortOrder order =
            (col == m_sortCol && m_order == Qt::AscendingOrder) ? Qt::DescendingOrder : Qt::AscendingOrder;
        S_Column_Sort(col, order);
    });
}

int T_PatientGrid::Row() const
{
    // The current cell can outlast a cleared selection, so both are asked. A row that has no cell
    // items yet also counts as not selected and gives 0.
    const int r = currentRow();
    return r >= 0 && !selectedItems().isEmpty() ? r + kFixedRows : 0;
}

void T_PatientGrid::S_Row_Select(int row)
{
    if (row < kFixedRows || row >= Rows()) {
        S_NoRow_Select();
        return;
    }
    setCurrentCell(row - kFixedRows, 0);
    selectRow(row - kFixedRows);
}

void T_PatientGrid::S_NoRow_Select()
{
    clearSelection();
    setCurrentItem(nullptr);
}

void T_PatientGrid::S_Patients_Clear() { setRowCount(0); }

int T_PatientGrid::F_Row_Add()
{
    const int r = rowCount();
    insertRow(r);
    return r + kFixedRows;
}

QString T_PatientGrid::TextMatrix(int row, int col) const
{
    const QTableWidgetItem *it = item(row - kFixedRows, col);
    return it ? it->text() : QString();
}

void T_PatientGrid::S_Text_Set(int row, int col, const QString &text, Qt::Alignment align)
{
    QTableWidgetItem *it = item(row - kFixedRows, col);
    if (!it) {
        // Aligned before it joins the grid: one change for the view instead of two.
        it = new GridItem(text);
        it->setTextAlignment(align | Qt::AlignVCenter);
        setItem(row - kFixedRows, col, it);
        return;
    }
    it->setText(text);
    it->setTextAlignment(align | Qt::AlignVCenter);
}

void T_PatientGrid::S_SortKey_Set(int row, int col, const QString &key)
{
    // The key goes onto an existing cell, so S_Text_Set or S_RowColor_Set must come first; without
    // a cell nothing is stored. Keys compare as texts: "10" sorts before "9" unless the caller
    // pads it to "09".
    if (QTableWidgetItem *it = item(row - kFixedRows, col))
        it->setData(Qt::UserRole, key);
}

void T_PatientGrid::S_RowColor_Set(int row, const QColor &color)
{
    for (int c = 0; c < columnCount(); ++c) {
        QTableWidgetItem *it = item(row - kFixedRows, c);
        // Cells without an item get an empty one, so that the colour covers the whole row.
        if (!it) {
            it = new GridItem(QString());
            setItem(row - kFixedRows, c, it);
        }
        it->setBackground(color);
    }
}

void T_PatientGrid::S_Title_Set(int col, const QString &text)
{
    header->titles[col] = text;
    header->viewport()->update();
}

QString T_PatientGrid::F_Title_Get(int col) const { return header->titles.value(col); }
QString T_PatientGrid::F_SortMark_Get(int col) const { return header->sortMarks.value(col); }

void T_PatientGrid::S_SortMark_Set(int col, const QString &mark)
{
    // Clearing all marks first keeps at most one column marked; a column outside the grid, such as
    // -1, leaves none.
    for (QString &m : header->sortMarks)
        m.clear();
    if (col >= 0 && col < header->sortMarks.size())
        header->sortMarks[col] = mark;
    header->viewport()->update();
}

void T_PatientGrid::S_Column_Sort(int col, Qt::SortOrder order)
{
    // The next header click compares with these values, so a sort started from code also decides
    // which order that click gives.
    m_sortCol = col;
    m_order = order;
    sortItems(col, order);
    // The rows have moved by now, so a row number taken before the sort may stand for another
    // patient.
    emit afterSort(col);
}

void T_PatientGrid::S_RowHeight_Set(int twips)
{
    if (twips > 0)
        verticalHeader()->setMinimumSectionSize(F_Twips(twips));
    // A row is at least one text line plus 4 pixels high: with a font height of 16, a request for
    // 12 pixels becomes 20.
    verticalHeader()->setDefaultSectionSize(qMax(F_Twips(twips), fontMetrics().height() + 4));
}

int T_PatientGrid::F_ColumnNeed_Get(int col) const
{
    // The item view's text margin a side and the grid line, as the cells draw their texts.
    const int margins = 2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1) + 1;
    const QFontMetrics fm(font());
    // The title sets the least width, also for a grid without rows. With a style margin of 2, a
    // cell text 50 pixels wide needs 50 + 2 * (2 + 1) + 1 = 57. The loop uses the table's own row
    // numbers, without kFixedRows.
    int need = header->fontMetrics().horizontalAdvance(header->titles.value(col)) + 4;
    for (int r = 0; r < rowCount(); ++r)
        if (const QTableWidgetItem *it = item(r, col))
            need = std::max(need, fm.horizontalAdvance(it->text()) + margins);
    return need;
}

void T_PatientGrid::S_ColumnFit(int col, int donor)
{
    const int missing = F_ColumnNeed_Get(col) - columnWidth(col);
    if (missing <= 0)
        return;
    // The donor gives only what its own texts leave over, and the sum of both widths stays the
    // same. If col needs 120 and has 100 while the donor has 90 and needs 75, 15 pixels move and
    // the widths become 115 and 75.
    const int spare = std::max(0, columnWidth(donor) - F_ColumnNeed_Get(donor));
    const int moved = std::min(missing, spare);
    setColumnWidth(donor, columnWidth(donor) - moved);
    setColumnWidth(col, columnWidth(col) + moved);
}

QString F_DayCell_Text(const QString &storedDay)
{
    const QDate d = F_StoredDay_Get(storedDay);
    return d.isValid() ? F_Date_Format(d, L_S_DATE_FORMAT_IMPUTMAN_01) : QString();
}

QFont F_ListFont_Get()
{
    QFont f(QStringLiteral("ＭＳ Ｐゴシック"));
    // The size is set separately because the QFont constructor takes whole points only.
    f.setPointSizeF(9.75);
    return f;
}
QFont F_ListGridFont_Get() { return QFont(QStringLiteral("ＭＳ ゴシック"), 9); }

// The caller keeps byBox between events, since it is set on deactivation and read on the next
// activation. A modal box opening sets it, so the activation after the box closes gives false and
// resets it. When no modal widget is active at deactivation, as on a switch to another program,
// the return gives true.
bool F_FormActivation(QEvent *e, bool &byBox)
{
    if (e->type() == QEvent::WindowDeactivate)
        byBox = QApplication::activeModalWidget() != nullptr;
    if (e->type() != QEvent::WindowActivate)
        return false;
    if (byBox) {
        byBox = false;
        return false;
    }
    return true;
}
