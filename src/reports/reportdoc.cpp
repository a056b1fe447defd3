/*
 * Records a report as pages of positioned items in twips and replays them through a painter scaled
 * to its target. StartDoc opens the first page; texts, pictures and images then go onto the last
 * page at once, and are dropped while no document is open. A table is held aside instead: AddTable
 * or AddTableCells fills it, TableCell changes it, and EndTable turns it into cell items, starting
 * new pages as needed. Recording and replay build their fonts through the same function, so the
 * widths measured fit what is drawn.
 */
#include "reports/reportdoc.h"
#include "platform/screen.h"
#include "platform/designfonts.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPageSize>
#include <QPainter>
#include <QRegularExpression>
#include <QVariant>

namespace {

// &HBBGGRR, or a system colour (&H800000nn): window white, window text black, every other one the
// light grey of the button face that the tables' header rows use.
QColor bgr(unsigned c)
{
    // The top bit marks a system colour and the low byte its number: &H80000005 gives white,
    // &H8000000F the grey.
    if (c & 0x80000000u) {
        switch (c & 0xFF) {
        case 0x05: return Qt::white;
        case 0x08: return Qt::black;
        default: return QColor(0xF0, 0xF0, 0xF0);
        }
    }
    return F_VbColor(c);
}

QFont twipsFont(const T_ReportFont &f) { return F_ReportFont_Get(f); }

constexpr double kHeaderTop = 480;   // first header line, twips from the top edge
constexpr double kFooterGap = 240;   // footer line below the bottom margin's edge
constexpr double kCellPad = 40;      // text inset in a table cell

int alignOf(QChar c)
{
    if (c == QLatin1Char('^'))
        return Qt::AlignHCenter;
    if (c == QLatin1Char('>'))
        return Qt::AlignRight;
    return Qt::AlignLeft;
}

QStringList splitCells(QString row)
{
    // Left in place, the closing ";" would become part of the last cell's text.
    if (row.endsWith(QLatin1Char(';')))
        row.chop(1);
    return row.split(QLatin1Char('|'));
}

// Draws a header or footer text: up to three parts ("left|centre|right"), CR LF between lines.
void drawBand(QPainter &p, const QString &text, const T_ReportFont &font, double left, double right, double top,
              bool fromBottom)
{
    if (text.isEmpty())
        return;
    const QFont f = twipsFont(font);
    const QFontMetricsF fm(f);
    p.setFont(f);
    p.setPen(Qt::black);
    const QStringList parts = text.split(QLatin1Char('|'));
    // A fourth part and later ones are not drawn. A text without "|" is a left part alone, and
    // "||x" puts x at the right margin.
    for (int k = 0; k < parts.size() && k < 3; ++k) {
        const QStringList lines = parts.at(k).split(QStringLiteral("\r\n"));
        // For a footer, `top` is where the last line starts, so more lines grow upwards: with
        // three lines the first starts two line spacings above it.
        double y = fromBottom ? top - fm.lineSpacing() * (lines.size() - 1) : top;
        for (const QString &line : lines) {
            const double w = fm.horizontalAdvance(line);
            const double x = k == 0 ? left : k == 1 ? (left + right - w) / 2 : right - w;
            // Drawing at a point places the baseline there, so the ascent is added to keep y the
            // top of the line.
            p.drawText(QPointF(x, y + fm.ascent()), line);
            y += fm.lineSpacing();
        }
    }
}

} // namespace

QString F_ReportFontFamily_Get(const QString &name)
{
    // Reports print the design fonts with the same stand-ins as the screen.
    return F_CanvasFontFamily_Get(name);
}

QFont F_ReportFont_Get(const T_ReportFont &f)
{
    QFont q(F_ReportFontFamily_Get(f.Name));
    // 9 points become 180 pixels, one pixel standing for one twip. The lower bound of 1 is there
    // because Qt takes no pixel size of 0 or less.
    q.setPixelSize(qMax(1, qRound(f.Size * 20)));
    q.setBold(f.Bold);
    // Hinting may fit glyph widths to a device's pixel grid, and texts would then no longer fit
    // the widths measured while recording.
    q.setHintingPreference(QFont::PreferNoHinting);
    return q;
}

double F_Twips_Get(const QVariant &value)
{
    const QString t = value.toString().trimmed();
    // "0.24in" gives 0.24 * 1440 = 345.6 twips. A text that is no number gives 0.
    if (t.endsWith(QLatin1String("in"), Qt::CaseInsensitive))
        return t.chopped(2).trimmed().toDouble() * 1440.0;
    return t.toDouble();
}

QSizeF T_ReportDoc::PageSize() const
{
    // A4 is 595 x 842 in whole points, and 20 twips make a point; landscape swaps the two sides.
    const QSizeF pt = QPageSize(QPageSize::A4).size(QPageSize::Point);
    const QSizeF tw(pt.width() * 20, pt.height() * 20);
    return Portrait ? tw : tw.transposed();
}

void T_ReportDoc::StartDoc()
{
    m_pages.clear();
    m_open = true;
    m_ended = false;
    // A table still waiting from before is dropped here, not laid out.
    m_table = Table();
    // Needs m_open set already, since NewPage does nothing without an open document.
    NewPage();
}

void T_ReportDoc::EndDoc()
{
    // Has to run before m_open is cleared: EndTable throws the rows away when the document is
    // closed.
    if (m_table.active)
        EndTable();
    m_open = false;
    m_ended = true;
}

bool T_ReportDoc::drawing() const { return m_open; }

// Needs at least one page. An open document has one, as StartDoc adds it, so callers check
// drawing() first.
T_ReportPage &T_ReportDoc::page() { return m_pages.last(); }

void T_ReportDoc::NewPage()
{
    if (!m_open)
        return;
    T_ReportPage p;
    // Each page keeps its own copy, so a header or footer text changed later shows from the next
    // new page on.
    p.header = HeaderText;
    p.footer = FooterText;
    p.headerFont = HeaderFont;
    p.footerFont = HeaderFont;
    m_pages.append(p);
    CurrentX = MarginLeft;
    CurrentY = MarginTop;
}

void T_ReportDoc::addItem(T_ReportItem item)
{
    if (drawing())
        page().items.append(std::move(item));
}

double T_ReportDoc::TextWidth(const QString &text) const
{
    return QFontMetricsF(twipsFont(Font)).horizontalAdvance(text);
}

double T_ReportDoc::LineHeight() const { return QFontMetricsF(twipsFont(Font)).lineSpacing(); }

void T_ReportDoc::Text(const QString &text)
{
    if (!drawing())
        return;
    const QStringList lines = text.split(QStringLiteral("\r\n"));
    for (int i = 0; i < lines.size(); ++i) {
        if (i > 0) {
            CurrentX = MarginLeft;
            CurrentY += LineHeight();
        }
        const QString &line = lines.at(i);
        // An empty line records nothing, but the position has already moved: "a\r\n\r\nb" puts b
        // two line heights below a.
        if (line.isEmpty())
            continue;
        T_ReportItem it;
        it.kind = T_ReportItem::Text;
        it.text = line;
        it.font = Font;
        it.foreColor = TextColor;
        const double w = TextWidth(line);
        it.rect = QRectF(CurrentX, CurrentY, w, LineHeight());
        addItem(it);
        // No line step follows the last line, so the next call runs on from here. Long lines are
        // not wrapped.
        CurrentX += w;
    }
}

void T_ReportDoc::DrawPicture(const T_CanvasPicture &picture, double x1, double y1, double x2, double y2)
{
    T_ReportItem it;
    it.kind = T_ReportItem::Picture;
    it.picture = picture;
    // The corners may come in any order; normalizing keeps width and height from being negative.
    it.rect = QRectF(QPointF(x1, y1), QPointF(x2, y2)).normalized();
    addItem(it);
}

void T_ReportDoc::DrawImage(const QImage &image, double x1, double y1, double x2, double y2)
{
    T_ReportItem it;
    it.kind = T_ReportItem::Image;
    it.image = image;
    it.rect = QRectF(QPointF(x1, y1), QPointF(x2, y2)).normalized();
    addItem(it);
}

void T_ReportDoc::StartTable()
{
    // Lays out a table that is still waiting, which the reset below would lose.
    if (m_table.active)
        EndTable();
    m_table = Table();
}

void T_ReportDoc::AddTable(const QString &format, const QString &header, const QString &body, unsigned headerShade,
                           unsigned bodyShade)
{
    QVector<QStringList> rows;
    QString b = body;
    // Without this, the closing ";" would add an empty row: "a|b;c|d;" has to give two rows, not
    // three.
    if (b.endsWith(QLatin1Char(';')))
        b.chop(1);
    // Splitting an empty text gives one empty entry, so without this test a table with no body
    // would get a blank row.
    if (!b.isEmpty())
        for (const QString &r : b.split(QLatin1Char(';')))
            rows.append(r.split(QLatin1Char('|')));
    AddTableCells(format, splitCells(header), rows, headerShade, bodyShade);
}

void T_ReportDoc::AddTableCells(const QString &format, const QStringList &header, const QVector<QStringList> &body,
                                unsigned headerShade, unsigned bodyShade)
{
    // Built apart and assigned at the end, replacing any table still waiting without laying it
    // out.
    Table t;
    t.active = true;
    static const QRegularExpression digits(QStringLiteral("\\d+"));
    // "^+1200|<+900;" gives a centred column of 1200 twips and a left one of 900. The first sign
    // found decides the alignment; a column without digits has width 0.
    for (const QString &d : splitCells(format)) {
        Table::Column c{Qt::AlignLeft, 0};
        for (QChar ch : d)
            if (ch == QLatin1Char('^') || ch == QLatin1Char('>') || ch == QLatin1Char('<')) {
                c.align = alignOf(ch);
                break;
            }
        const QRegularExpressionMatch m = digits.match(d);
        if (m.hasMatch())
            c.width = m.captured().toDouble();
        t.columns.append(c);
    }
    const int n = t.columns.size();
    // Short rows are filled with empty cells and long ones cut, so every row has n cells and
    // matches the setting lists built below.
    auto fit = [n](QStringList r) {
        while (r.size() < n)
            r.append(QString());
        return r.mid(0, n);
    };
    t.rows.append(fit(header));
    for (const QStringList &r : body)
        t.rows.append(fit(r));
    // One text line plus padding, in the font set at this moment. Longer texts do not raise a row;
    // that takes a RowHeight setting.
    const double line = LineHeight() + 2 * kCellPad;
    for (int r = 0; r < t.rows.size(); ++r) {
        t.heights.append(line);
        t.back.append(QVector<unsigned>(n, r == 0 ? headerShade : bodyShade));
        // A white shade counts as not set: the cell is left unpainted and what lies under it stays
        // visible.
        t.backSet.append(QVector<bool>(n, (r == 0 ? headerShade : bodyShade) != 0xFFFFFF));
        t.fore.append(QVector<int>(n, -1));
        t.bold.append(QVector<bool>(n, false));
    }
    m_table = t;
}

void T_ReportDoc::TableCell(T_TableSetting setting, int row1, int col1, int row2, int col2, const QVariant &value)
{
    Table &t = m_table;
    if (!t.active)
        return;
    // Ranges are cut to the table, so rows 1 to 999 reach every body row of a shorter one. Columns
    // count from 1 but are stored from 0, hence c - 1 below.
    for (int r = qMax(0, row1); r <= row2 && r < t.rows.size(); ++r) {
        // A height belongs to the whole row, so the column range is ignored.
        if (setting == T_TableSetting::RowHeight) {
            t.heights[r] = F_Twips_Get(value);
            continue;
        }
        for (int c = qMax(1, col1); c <= col2 && c <= t.columns.size(); ++c) {
            switch (setting) {
            case T_TableSetting::BackColor:
                t.back[r][c - 1] = value.toUInt();
                // Unlike a white shade in AddTable, white set here is painted.
                t.backSet[r][c - 1] = true;
                break;
            case T_TableSetting::ForeColor:
                t.fore[r][c - 1] = int(value.toUInt());
                break;
            case T_TableSetting::FontBold:
                t.bold[r][c - 1] = value.toBool();
                break;
            default:
                break;
            }
        }
    }
}

void T_ReportDoc::EndTable()
{
    Table t = m_table;
    m_table = Table();
    if (!t.active || !drawing())
        return;
    const double bottom = PageSize().height() - MarginBottom;
    double y = CurrentY;
    auto putRow = [&](int r) {
        double x = MarginLeft;
        for (int c = 0; c < t.columns.size(); ++c) {
            T_ReportItem it;
            it.kind = T_ReportItem::Cell;
            it.rect = QRectF(x, y, t.columns[c].width, t.heights[r]);
            it.text = t.rows[r][c];
            it.font = Font;
            it.font.Bold = t.bold[r][c];
            it.foreColor = t.fore[r][c] < 0 ? TextColor : unsigned(t.fore[r][c]);
            it.backColor = t.back[r][c];
            it.filled = t.backSet[r][c];
            // Header cells are centred whatever sign their column has.
            it.align = (r == 0 ? int(Qt::AlignHCenter) : t.columns[c].align) | Qt::AlignVCenter;
            addItem(it);
            x += t.columns[c].width;
        }
        y += t.heights[r];
    };
    putRow(0);
    for (int r = 1; r < t.rows.size(); ++r) {
        // A row that would cross the bottom margin moves to a new page. The second test holds it
        // back while only the header stands at the top; otherwise a row taller than the page would
        // leave a page with nothing but a header. With default margins in landscape, bottom is
        // 11900 - 1440 = 10460, so rows of 300 twips fit 29 under a header at the top.
        if (y + t.heights[r] > bottom && y > MarginTop + t.heights[0] + 1) {
            NewPage();
            // NewPage moves CurrentY but not this local y.
            y = MarginTop;
            putRow(0);
        }
        putRow(r);
    }
    CurrentX = MarginLeft;
    CurrentY = y;
}

void T_ReportDoc::RenderPage(QPainter &painter, int index, const QRectF &target) const
{
    if (index < 0 || index >= m_pages.size() || target.isEmpty())
        return;
    const QSizeF size = PageSize();
    const T_ReportPage &pg = m_pages.at(index);
    painter.save();
    painter.translate(target.topLeft());
    // From here on coordinates are twips: a portrait page 11900 wide on a target of 1190 pixels is
    // scaled by 0.1. Width and height scale separately, so a target of another shape stretches the
    // page.
    painter.scale(target.width() / size.width(), target.height() / size.height());
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.fillRect(QRectF(QPointF(0, 0), size), Qt::white);

    // Margins and orientation are read from the document now, not from the page: changing them
    // after recording moves these bands but not the items.
    drawBand(painter, pg.header, pg.headerFont, MarginLeft, size.width() - MarginRight, kHeaderTop, false);
    drawBand(painter, pg.footer, pg.footerFont, MarginLeft, size.width() - MarginRight,
             size.height() - MarginBottom + kFooterGap, true);

    // A thin grid line of 1/150 inch whatever the device.
    QPen grid(Qt::black);
    // 1440 / 150 = 9.6 twips, scaled together with the page.
    grid.setWidthF(9.6);
    for (const T_ReportItem &it : pg.items) {
        switch (it.kind) {
        case T_ReportItem::Text: {
            const QFont f = twipsFont(it.font);
            painter.setFont(f);
            painter.setPen(bgr(it.foreColor));
            painter.drawText(QPointF(it.rect.left(), it.rect.top() + QFontMetricsF(f).ascent()), it.text);
            break;
        }
        case T_ReportItem::Picture:
            it.picture.render(painter, it.rect);
            break;
        case T_ReportItem::Image:
            painter.drawImage(it.rect, it.image);
            break;
        case T_ReportItem::Cell: {
            // Filled before the border is drawn, or the fill would cover the inner half of the
            // line. A neighbour's fill covers part of the shared edge too, but its own border
            // draws that edge again.
            if (it.filled)
                painter.fillRect(it.rect, bgr(it.backColor));
            painter.setPen(grid);
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(it.rect);
            if (!it.text.isEmpty()) {
                painter.setFont(twipsFont(it.font));
                painter.setPen(bgr(it.foreColor));
                painter.drawText(it.rect.adjusted(kCellPad, 0, -kCellPad, 0), it.align | Qt::TextWordWrap, it.text);
            }
            break;
        }
        }
    }
    painter.restore();
}
