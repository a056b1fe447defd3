#include "fitcheck.h"

#include "frame/canvas.h"
#include "frame/canvaswidget.h"
#include "frame/grid.h"
#include "reports/reportdoc.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QFontInfo>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPainterPath>
#include <QTextLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStyle>
#include <QTableWidget>
#include <QTextDocument>
#include <QTreeView>

namespace {

const QRegularExpression kPatientId(QStringLiteral("(?<!\\d)\\d{15}(?!\\d)"));
// A date with its weekday, as the tables show the days: cut, the weekday is lost.
const QRegularExpression kDayDate(QStringLiteral("\\d{1,4}[/.-]\\d{1,2}.*\\(.+\\)"));
// A number in a cell (a row number, a value): cut, it reads as another number or as "…".
const QRegularExpression kNumber(QStringLiteral("^\\s*[-+]?\\d+([.,]\\d+)?\\s*$"));

QString where(const QWidget *w, const QWidget *window)
{
    const QPoint p = w->mapTo(window, QPoint(0, 0));
    return QStringLiteral("%1 at %2,%3").arg(QLatin1String(w->metaObject()->className())).arg(p.x()).arg(p.y());
}

// A button's caption as drawn: "&&" is one "&", a single "&" marks the access key.
QString shownCaption(QString text)
{
    text.replace(QLatin1String("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QChar(1), QLatin1Char('&'));
    return text;
}

int widest(const QFontMetrics &fm, const QString &text)
{
    int w = 0;
    for (const QString &line : text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n"))))
        w = std::max(w, fm.horizontalAdvance(line));
    return w;
}

int lines(const QString &text) { return int(text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n"))).size()); }

void checkText(QList<T_FitFault> &out, const QWidget *w, const QWidget *window, const QFont &font, const QString &text,
               int roomW, int roomH, bool wrap)
{
    if (text.trimmed().isEmpty() || roomW <= 0)
        return;
    const QFontMetrics fm(font);
    const QString drawn = QStringLiteral("%1 %2pt%3").arg(QFontInfo(font).family()).arg(font.pointSizeF()).arg(font.bold() ? " bold" : "");
    if (wrap) {
        // Wrapped: every word must fit a line, and all lines the height.
        const QRect r = fm.boundingRect(QRect(0, 0, roomW, 100000), Qt::TextWordWrap, text);
        if (r.width() > roomW)
            out.append({where(w, window), text, drawn, r.width(), roomW});
        else if (r.height() > roomH + 2)
            out.append({where(w, window), text, drawn, r.height(), roomH});
        return;
    }
    const int need = widest(fm, text);
    if (need > roomW)
        out.append({where(w, window), text, drawn, need, roomW});
    else if (lines(text) > 1 && lines(text) * fm.lineSpacing() > roomH + 2)
        out.append({where(w, window), text, drawn, lines(text) * fm.lineSpacing(), roomH});
}

// A sibling stacked above that paints its whole area: what lies under it is not seen.
bool opaque(const QWidget *w)
{
    return w->autoFillBackground() || qobject_cast<const QLineEdit *>(w) || qobject_cast<const QComboBox *>(w) ||
           qobject_cast<const QPushButton *>(w) || qobject_cast<const QAbstractScrollArea *>(w);
}

QRect labelRoom(const QLabel *l)
{
    return l->contentsRect().adjusted(l->margin(), l->margin(), -l->margin(), -l->margin());
}

// Where a label's (widest) text line starts inside the label, and its width.
std::pair<int, int> textSpan(const QLabel *l)
{
    const QRect room = labelRoom(l);
    const int indent = l->indent() > 0 ? l->indent() : 0;
    const int need = widest(QFontMetrics(l->font()), l->text());
    const Qt::Alignment a = QStyle::visualAlignment(l->layoutDirection(), l->alignment());
    int left = room.left() + indent;
    if (a & Qt::AlignRight)
        left = room.right() + 1 - need;
    else if (a & Qt::AlignHCenter)
        left = room.left() + (room.width() - need) / 2;
    return {left, need};
}

// Where a one-line label's text shows, in its parent's coordinates; empty for pictures, rich or
// wrapped texts.
QRect shownText(const QLabel *l)
{
    if (!l->pixmap().isNull() || l->wordWrap() || l->text().trimmed().isEmpty() || lines(l->text()) > 1 ||
        l->textFormat() == Qt::RichText || (l->textFormat() == Qt::AutoText && Qt::mightBeRichText(l->text())))
        return {};
    const QRect room = labelRoom(l);
    const auto [left, need] = textSpan(l);
    const Qt::Alignment a = QStyle::visualAlignment(l->layoutDirection(), l->alignment());
    const int h = QFontMetrics(l->font()).height();
    int top = room.top() + (room.height() - h) / 2;
    if (a & Qt::AlignTop)
        top = room.top();
    else if (a & Qt::AlignBottom)
        top = room.bottom() + 1 - h;
    return QRect(left, top, need, h).translated(l->pos());
}

void checkLabel(QList<T_FitFault> &out, const QLabel *l, const QWidget *window)
{
    if (!l->pixmap().isNull() || l->textFormat() == Qt::RichText ||
        (l->textFormat() == Qt::AutoText && Qt::mightBeRichText(l->text())))
        return;
    const QRect room = labelRoom(l);
    const int indent = l->indent() > 0 ? l->indent() : 0;
    const int before = out.size();
    // A label with a buddy draws "&" as the underline of its access key.
    checkText(out, l, window, l->font(), l->buddy() ? shownCaption(l->text()) : l->text(), room.width() - indent,
              room.height(), l->wordWrap());
    if (out.size() > before || l->wordWrap() || l->text().trimmed().isEmpty() || !l->parentWidget())
        return;
    // A one-line text that fits its label can still be hidden under a control placed over it.
    const auto [left, need] = textSpan(l);
    const QRect text = QRect(left, room.top(), need, room.height()).translated(l->pos());
    // The label may reach past its frame or picture, which cuts what lies outside.
    const QRect inside = l->parentWidget()->rect();
    if (text.left() < inside.left() || text.right() > inside.right()) {
        out.append({where(l, window) + " past its frame", l->text(), QString(), need,
                    std::min(inside.right(), text.right()) - std::max(inside.left(), text.left()) + 1});
        return;
    }
    const QObjectList &siblings = l->parentWidget()->children();
    for (int i = siblings.indexOf(const_cast<QLabel *>(l)) + 1; i < siblings.size(); ++i) {
        const auto *s = qobject_cast<const QWidget *>(siblings[i]);
        // One that covers the whole label hides it on purpose (the locked menu's cover).
        if (s && s->isVisibleTo(window) && !s->isWindow() && opaque(s) && s->geometry().intersects(text) &&
            !s->geometry().contains(l->geometry())) {
            out.append({where(l, window) + " under " + where(s, window), l->text(), QString(), need,
                        std::max(0, s->geometry().left() - text.left())});
            return;
        }
    }
    // Two texts side by side that meet read as one: a grown label's text must not reach into the
    // text of the label beside it.
    const QRect mine = shownText(l);
    for (QObject *o : siblings) {
        const auto *s = qobject_cast<const QLabel *>(o);
        if (!s || s == l || !s->isVisibleTo(window) || mine.isEmpty())
            continue;
        const QRect theirs = shownText(s);
        if (!theirs.isEmpty() && theirs.left() >= mine.left() && mine.adjusted(0, 0, 1, 0).intersects(theirs)) {
            out.append({where(l, window) + " runs into " + where(s, window), l->text() + " | " + s->text(), QString(), need,
                        std::max(0, theirs.left() - mine.left())});
            return;
        }
    }
}

void checkButton(QList<T_FitFault> &out, const QAbstractButton *b, const QWidget *window)
{
    const QString text = shownCaption(b->text());
    const QStyle *s = b->style();
    int pad = 0;
    if (qobject_cast<const QCheckBox *>(b))
        pad = s->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, b) + s->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, b);
    else if (qobject_cast<const QRadioButton *>(b))
        pad = s->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, b) +
              s->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, nullptr, b);
    else if (qobject_cast<const QPushButton *>(b))
        pad = 2 * s->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, b) + 2;
    else
        return;
    if (!b->icon().isNull())
        pad += b->iconSize().width() + 4;
    const int before = out.size();
    checkText(out, b, window, b->font(), text, b->width() - pad, b->height(), false);
    if (out.size() > before || qobject_cast<const QPushButton *>(b) || !b->parentWidget() || text.trimmed().isEmpty())
        return;
    // A check box's or option button's caption reads as the next control's when it comes closer
    // to it than to its own box: it keeps at least the style's room between box and caption.
    const int spacing = qobject_cast<const QCheckBox *>(b) ? s->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, b)
                                                           : s->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, nullptr, b);
    const int captionEnd = b->x() + pad + widest(QFontMetrics(b->font()), text);
    for (QObject *o : b->parentWidget()->children()) {
        const auto *n = qobject_cast<const QWidget *>(o);
        if (!n || n == b || n->isWindow() || !n->isVisibleTo(window) || n->x() < b->x() + pad ||
            n->geometry().contains(b->geometry()) || n->y() >= b->geometry().bottom() || n->geometry().bottom() <= b->y())
            continue;
        if (n->x() < captionEnd + spacing) {
            out.append({where(b, window) + " touches " + where(n, window), text, QString(), captionEnd + spacing - b->x(),
                        n->x() - b->x()});
            return;
        }
    }
}

// A list's columns (the file dialogs' detail view): every column as wide as the texts it shows.
void checkColumns(QList<T_FitFault> &out, const QTreeView *view, const QWidget *window)
{
    const QHeaderView *h = view->header();
    if (!view->model() || h->isHidden())
        return;
    for (int c = 0; c < h->count(); ++c) {
        if (h->isSectionHidden(c) || h->sectionSize(c) <= 0)
            continue;
        const int need = static_cast<const QAbstractItemView *>(view)->sizeHintForColumn(c);
        if (need <= h->sectionSize(c))
            continue;
        // The widest text of the column names the fault.
        QString text;
        const QModelIndex root = view->rootIndex();
        const QFontMetrics fm(view->font());
        for (int r = 0; r < view->model()->rowCount(root); ++r) {
            const QString t = view->model()->index(r, c, root).data().toString();
            if (fm.horizontalAdvance(t) > fm.horizontalAdvance(text))
                text = t;
        }
        out.append({where(view, window) + QStringLiteral(" column %1").arg(c), text, QString(), need, h->sectionSize(c)});
    }
}

void checkGrid(QList<T_FitFault> &out, const QTableWidget *g, const QWidget *window, int fixedRows, int fixedCols)
{
    const QHeaderView *h = g->horizontalHeader();
    if (h->isVisible()) {
        const int margin = 2 * g->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, h);
        for (int c = 0; c < g->columnCount(); ++c) {
            const QTableWidgetItem *item = g->horizontalHeaderItem(c);
            // The header wraps a caption that has the height for it.
            if (item && !h->isSectionHidden(c) && h->sectionSize(c) > 0)
                checkText(out, g, window, h->font(), item->text(), h->sectionSize(c) - margin, h->height(),
                          QFontMetrics(h->font()).lineSpacing() * 2 <= h->height());
        }
    }
    // The system's grids keep 2 px a side; a plain table's cells keep the style's text margin a side,
    // and its grid line takes a pixel of every column.
    const bool own = qobject_cast<const T_Grid *>(g) != nullptr;
    const int pad = own ? 2 : g->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, g) + 1;
    const int line = !own && g->showGrid() ? 1 : 0;
    for (int r = 0; r < g->rowCount(); ++r) {
        if (g->isRowHidden(r))
            continue;
        for (int c = 0; c < g->columnCount(); ++c) {
            if (g->isColumnHidden(c) || g->columnWidth(c) <= 0)
                continue;
            const QTableWidgetItem *item = g->item(r, c);
            if (!item)
                continue;
            const QString text = item->text();
            const bool header = r < fixedRows || c < fixedCols;
            if (!header && !kPatientId.match(text).hasMatch() && !kDayDate.match(text).hasMatch() &&
                !kNumber.match(text).hasMatch())
                continue;
            // A merged header spans its neighbours; the covered cells draw nothing.
            const int rs = g->rowSpan(r, c), cs = g->columnSpan(r, c);
            int width = 0, height = 0;
            for (int k = c; k < c + cs; ++k)
                width += g->isColumnHidden(k) ? 0 : g->columnWidth(k);
            for (int k = r; k < r + rs; ++k)
                height += g->isRowHidden(k) ? 0 : g->rowHeight(k);
            const QFont font = item->data(Qt::FontRole).isValid() ? item->font() : g->font();
            const bool wrap = g->wordWrap() && header && lines(text) == 1 && QFontMetrics(font).lineSpacing() * 2 <= height;
            checkText(out, g, window, font, text, width - line - 2 * pad, height, wrap);
        }
    }
}

} // namespace

QList<T_FitFault> F_TextFit_Check(QWidget *window)
{
    QList<T_FitFault> out;
    const QList<QWidget *> all = window->findChildren<QWidget *>();
    for (QWidget *w : all) {
        if (!w->isVisibleTo(window) || w->width() <= 0)
            continue;
        if (auto *l = qobject_cast<QLabel *>(w)) {
            checkLabel(out, l, window);
        } else if (auto *b = qobject_cast<QAbstractButton *>(w)) {
            checkButton(out, b, window);
        } else if (auto *gb = qobject_cast<QGroupBox *>(w)) {
            checkText(out, gb, window, gb->font(), gb->title(), gb->width() - 12, gb->height(), false);
        } else if (auto *tree = qobject_cast<QTreeView *>(w)) {
            checkColumns(out, tree, window);
        } else if (auto *g = qobject_cast<QTableWidget *>(w)) {
            const QVariant fr = g->property("FixedRows"), fc = g->property("FixedCols");
            checkGrid(out, g, window, fr.isValid() ? fr.toInt() : 0, fc.isValid() ? fc.toInt() : 0);
        } else if (auto *e = qobject_cast<QLineEdit *>(w)) {
            // A date box's text scrolls inside its field when the field is too narrow.
            auto *box = qobject_cast<QAbstractSpinBox *>(e->parentWidget());
            if (kPatientId.match(e->text()).hasMatch() || box) {
                const QMargins m = e->textMargins();
                const int frame = e->hasFrame() ? e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, e) : 0;
                const int have = e->width() - 2 * frame - 4 - m.left() - m.right(); // 2 px inner margin a side
                checkText(out, box ? static_cast<QWidget *>(box) : e, window, e->font(), e->text(), have, e->height(), false);
            }
        } else if (auto *cb = qobject_cast<QComboBox *>(w)) {
            if (kPatientId.match(cb->currentText()).hasMatch())
                checkText(out, cb, window, cb->font(), cb->currentText(), cb->width() - 24, cb->height(), false);
        }
    }
    return out;
}

// ---- Canvases and printed pages ---------------------------------------------------------------

namespace {

// Texts closer than one screen pixel (15 twips) run into each other.
constexpr double kTextGap = 15;
// A legend's text keeps more room to a sample after it on its row.
constexpr double kLegendGap = 40;
// A cell's text keeps this far off its row's top and bottom border.
constexpr double kCellGap = 10;

QString quoted(const QString &t) { return QLatin1Char('"') + QString(t).replace(QLatin1String("\r\n"), QLatin1String(" / ")) + QLatin1Char('"'); }

QString at(const QRectF &r)
{
    return QStringLiteral("(%1,%2 to %3,%4)").arg(qRound(r.left())).arg(qRound(r.top())).arg(qRound(r.right())).arg(qRound(r.bottom()));
}

bool apart(const QRectF &a, const QRectF &b, double gap)
{
    const QRectF g = a.adjusted(-gap / 2, -gap / 2, gap / 2, gap / 2);
    const QRectF h = b.adjusted(-gap / 2, -gap / 2, gap / 2, gap / 2);
    return !(g.left() < h.right() && h.left() < g.right() && g.top() < h.bottom() && h.top() < g.bottom());
}

bool inside(const QRectF &outer, const QRectF &r) { return outer.adjusted(-0.5, -0.5, 0.5, 0.5).contains(r); }

// Texts in a list of (box, text), checked pairwise; texts of one group (`groups`, when given) are
// lines of one block and lie as their font spaces them.
void overlaps(QStringList &out, const QString &what, const QVector<QPair<QRectF, QString>> &texts,
              const QVector<int> &groups = {})
{
    for (int i = 0; i < texts.size(); ++i)
        for (int j = i + 1; j < texts.size(); ++j)
            if ((groups.isEmpty() || groups[i] != groups[j]) && !apart(texts[i].first, texts[j].first, kTextGap))
                out << QStringLiteral("%1: %2 %3 runs into %4 %5")
                           .arg(what, quoted(texts[i].second), at(texts[i].first), quoted(texts[j].second), at(texts[j].first));
}

QFont pageFont(const T_ReportFont &f) { return F_ReportFont_Get(f); }

// A page text's box as a canvas text's: from its first character to its last, blanks around it
// left out.
QRectF inkBox(const QFontMetricsF &fm, const QString &text, const QPointF &topLeft)
{
    const QString shown = text.trimmed();
    const double x = topLeft.x() + fm.horizontalAdvance(text.left(text.indexOf(shown)));
    const QRectF ink = fm.tightBoundingRect(shown).translated(x, topLeft.y() + fm.ascent());
    return ink.united(QRectF(x, ink.top(), fm.horizontalAdvance(shown), ink.height()));
}

// What a placed picture shows, in page twips: its texts and shapes, but not a shape that fills
// (nearly) the whole picture.
QVector<QRectF> pictureContent(const T_CanvasPicture &pic, const QRectF &rect)
{
    QVector<QRectF> out;
    if (pic.scale.width() == 0 || pic.scale.height() == 0)
        return out;
    const double sx = rect.width() / pic.scale.width(), sy = rect.height() / pic.scale.height();
    const double whole = pic.scale.width() * pic.scale.height();
    for (int i = 0; i < pic.ops.size(); ++i) {
        QRectF b;
        if (pic.ops[i].kind == T_CanvasPicture::Text) {
            b = pic.textBox(i, true);
        } else {
            const double pen = qMax(15.0, pic.styles.at(pic.ops[i].style).PenWidth) / 2;
            b = pic.shapeBox(i).adjusted(-pen, -pen, pen, pen);
            if (b.width() * b.height() > 0.9 * whole)
                continue;
        }
        if (!b.isEmpty())
            out.append(QRectF(rect.left() + (b.left() - pic.scale.left()) * sx, rect.top() + (b.top() - pic.scale.top()) * sy,
                              b.width() * sx, b.height() * sy));
    }
    return out;
}

// What a drawing's operation shows, as a fault names it.
QString shapeName(const T_CanvasPicture &pic, int index)
{
    const QRectF box = pic.shapeBox(index);
    switch (pic.ops.at(index).kind) {
    case T_CanvasPicture::Line:
        return QStringLiteral("a line");
    case T_CanvasPicture::Circle:
    case T_CanvasPicture::Pie:
        return box.width() > 200 ? QStringLiteral("the edge of an area") : QStringLiteral("a point");
    default:
        return box.width() > 200 ? QStringLiteral("the edge of an area") : QStringLiteral("a marker");
    }
}

} // namespace

QStringList F_CanvasFit_Check(const T_CanvasPicture &pic)
{
    QStringList out;
    QVector<QPair<QRectF, QString>> texts;
    QVector<QRectF> inks, samples;
    QVector<bool> legendTexts;
    for (int i = 0; i < pic.ops.size(); ++i) {
        const T_CanvasPicture::Op &op = pic.ops[i];
        if (op.kind == T_CanvasPicture::Text) {
            const QRectF box = pic.textBox(i);
            if (box.isEmpty())
                continue;
            const QString &text = pic.texts.at(op.item);
            if (!inside(pic.scale, box))
                out << QStringLiteral("cut: %1 %2 outside the canvas %3").arg(quoted(text), at(box), at(pic.scale));
            // A value's text put in the plot stays there: past its edge it stands beside the graph
            // or among the axis labels under it.
            else if (!pic.plot.isEmpty() && pic.plot.contains(box.topLeft()) && !inside(pic.plot, box))
                out << QStringLiteral("cut: %1 %2 starts in the plot %3 and runs out of it").arg(quoted(text), at(box), at(pic.plot));
            // Beside the plot, a text keeps off its side edges: across one it lies on the frame.
            else if (!pic.plot.isEmpty() && box.top() < pic.plot.bottom() && box.bottom() > pic.plot.top() &&
                     ((box.left() < pic.plot.left() && box.right() > pic.plot.left()) ||
                      (box.left() < pic.plot.right() && box.right() > pic.plot.right())))
                out << QStringLiteral("cut: %1 %2 lies across the edge of the plot %3").arg(quoted(text), at(box), at(pic.plot));
            texts.append({box, text});
            inks.append(pic.textBox(i, true));
            // A mean's value over a point or a marker reads as another number ("•77.9"), across a
            // thick or a limit line or a shaded column's edge as two halves. A thin line joining
            // values it may cross where nothing near its bar is free (a crowded plot).
            const int under = op.mean ? pic.F_ShapeUnder_Get(inks.constLast(), 0, false) : -1;
            if (under >= 0)
                out << QStringLiteral("overlap: mean %1 %2 over %3 %4")
                           .arg(quoted(text), at(inks.constLast()), shapeName(pic, under), at(pic.shapeBox(under)));
            legendTexts.append(op.legend);
        } else if (op.legend) {
            // A line's box has no height: give it its pen's width.
            const double pen = qMax(15.0, pic.styles.at(op.style).PenWidth) / 2;
            samples.append(pic.shapeBox(i).adjusted(-pen, -pen, pen, pen));
        }
    }
    overlaps(out, QStringLiteral("overlap"), texts);
    for (int t = 0; t < texts.size(); ++t)
        for (const QRectF &s : samples) {
            if (inks[t].intersects(s))
                out << QStringLiteral("overlap: %1 %2 under a legend sample %3").arg(quoted(texts[t].second), at(inks[t]), at(s));
            // A legend's text that ends at its sample reads as one word with it ("Night▲").
            else if (legendTexts[t] && inks[t].top() < s.bottom() && s.top() < inks[t].bottom() &&
                     s.left() > inks[t].center().x() && !apart(inks[t], s, kLegendGap))
                out << QStringLiteral("overlap: %1 %2 touches a legend sample %3").arg(quoted(texts[t].second), at(inks[t]), at(s));
        }
    return out;
}

QStringList F_WindowCanvasFit_Check(QWidget *window)
{
    QStringList out;
    for (T_DrawGraph *g : window->findChildren<T_DrawGraph *>()) {
        if (!g->isVisibleTo(window) || g->width() <= 0)
            continue;
        const QString name = g->objectName().isEmpty() ? where(g, window) : g->objectName();
        for (const QString &f : F_CanvasFit_Check(g->canvas.Picture()))
            out << name + " " + f;
    }
    return out;
}

QStringList F_PageFit_Check(const T_ReportDoc &doc)
{
    QStringList out;
    const QRectF paper(QPointF(0, 0), doc.PageSize());
    for (int p = 0; p < doc.PageCount(); ++p) {
        const T_ReportPage &page = doc.Pages().at(p);
        const QString pageName = QStringLiteral("page %1").arg(p + 1);
        QVector<QPair<QRectF, QString>> texts;
        QVector<QRectF> pictures;
        QVector<QVector<QRectF>> contents;
        // The header's parts: left, centre and right of each line.
        {
            const QFontMetricsF fm(pageFont(page.headerFont));
            const double left = doc.MarginLeft, right = paper.width() - doc.MarginRight;
            QVector<QPair<QRectF, QString>> parts;
            QVector<int> partOf;
            const QStringList split = page.header.split(QLatin1Char('|'));
            for (int k = 0; k < split.size() && k < 3; ++k) {
                double y = 480;
                for (const QString &line : split[k].split(QStringLiteral("\r\n"))) {
                    const double w = fm.horizontalAdvance(line);
                    const double x = k == 0 ? left : k == 1 ? (left + right - w) / 2 : right - w;
                    if (!line.trimmed().isEmpty()) {
                        parts.append({inkBox(fm, line, QPointF(x, y)), line});
                        partOf.append(k);
                    }
                    y += fm.lineSpacing();
                }
            }
            overlaps(out, pageName + " header", parts, partOf);
        }
        int pictureNo = 0;
        for (const T_ReportItem &it : page.items) {
            switch (it.kind) {
            case T_ReportItem::Text: {
                if (it.text.trimmed().isEmpty())
                    break;
                const QRectF box = inkBox(QFontMetricsF(pageFont(it.font)), it.text, it.rect.topLeft());
                if (!inside(paper, box))
                    out << QStringLiteral("%1 cut: %2 %3 off the paper").arg(pageName, quoted(it.text), at(box));
                texts.append({box, it.text});
                break;
            }
            case T_ReportItem::Picture: {
                ++pictureNo;
                if (!inside(paper, it.rect))
                    out << QStringLiteral("%1 cut: picture %2 %3 off the paper %4").arg(pageName).arg(pictureNo).arg(at(it.rect), at(paper));
                pictures.append(it.rect);
                contents.append(pictureContent(it.picture, it.rect));
                for (const QString &f : F_CanvasFit_Check(it.picture))
                    out << QStringLiteral("%1 picture %2 %3").arg(pageName).arg(pictureNo).arg(f);
                break;
            }
            case T_ReportItem::Image:
                if (!inside(paper, it.rect))
                    out << QStringLiteral("%1 cut: image %2 off the paper").arg(pageName, at(it.rect));
                pictures.append(it.rect);
                contents.append({it.rect});
                break;
            case T_ReportItem::Cell: {
                if (!inside(paper, it.rect))
                    out << QStringLiteral("%1 cut: cell %2 %3 off the paper").arg(pageName, quoted(it.text), at(it.rect));
                if (it.text.trimmed().isEmpty())
                    break;
                // The cell wraps its text at word breaks within its insets (40 twips a side): a
                // word wider than that is cut, and so are wrapped lines below the cell's bottom
                // (one line may be a little taller than a row set in inches).
                const QFontMetricsF fm(pageFont(it.font));
                const QRectF room = it.rect.adjusted(40, 0, -40, 0);
                const QRectF need = fm.boundingRect(QRectF(0, 0, room.width(), 1e6), Qt::TextWordWrap | it.align, it.text);
                const bool wrapped = need.height() > 1.5 * fm.lineSpacing();
                if (need.width() > room.width() + 0.5 || (wrapped && need.height() > room.height() + 0.5)) {
                    out << QStringLiteral("%1 cut: cell %2 needs %3 x %4, has %5 x %6")
                               .arg(pageName, quoted(it.text))
                               .arg(qRound(need.width())).arg(qRound(need.height()))
                               .arg(qRound(room.width())).arg(qRound(room.height()));
                } else if (!wrapped) {
                    // The ink of a line keeps off its row's borders: on one it reads as underlined
                    // or struck through.
                    const QRectF line = fm.boundingRect(room, Qt::TextWordWrap | it.align, it.text);
                    // The outlines as drawn, a fallback font's glyphs too: the line's ascent is
                    // the tallest of its fonts'.
                    QTextLayout layout(it.text, pageFont(it.font));
                    layout.beginLayout();
                    const QTextLine first = layout.createLine();
                    layout.endLayout();
                    const double ascent = first.isValid() ? first.ascent() : fm.ascent();
                    QPainterPath outline;
                    outline.addText(QPointF(line.left(), line.top() + ascent), pageFont(it.font), it.text);
                    const QRectF ink = outline.boundingRect();
                    if (ink.top() < it.rect.top() + kCellGap || ink.bottom() > it.rect.bottom() - kCellGap)
                        out << QStringLiteral("%1 overlap: cell %2 %3 touches its row's border %4")
                                   .arg(pageName, quoted(it.text), at(ink), at(it.rect));
                }
                break;
            }
            }
        }
        overlaps(out, pageName + " overlap", texts);
        // A text over a picture's blank margin shows whole; over what the picture draws it does not.
        for (const auto &t : texts)
            for (int k = 0; k < pictures.size(); ++k)
                for (const QRectF &c : contents[k])
                    if (t.first.intersects(c)) {
                        out << QStringLiteral("%1 overlap: %2 %3 over picture %4 %5").arg(pageName, quoted(t.second), at(t.first)).arg(k + 1).arg(at(pictures[k]));
                        break;
                    }
        for (int a = 0; a < pictures.size(); ++a)
            for (int b = a + 1; b < pictures.size(); ++b)
                if (pictures[a].intersected(pictures[b]).width() > 1 && pictures[a].intersected(pictures[b]).height() > 1)
                    out << QStringLiteral("%1 overlap: picture %2 %3 over picture %4 %5").arg(pageName).arg(a + 1).arg(at(pictures[a])).arg(b + 1).arg(at(pictures[b]));
    }
    return out;
}
