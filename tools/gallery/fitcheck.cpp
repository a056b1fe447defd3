#include "fitcheck.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QCheckBox>
#include <QComboBox>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStyle>
#include <QTableWidget>
#include <QTextDocument>

namespace {

const QRegularExpression kPatientId(QStringLiteral("(?<!\\d)\\d{15}(?!\\d)"));
// A date with its weekday, as the tables show the days: cut, the weekday is lost.
const QRegularExpression kDayDate(QStringLiteral("\\d{1,4}[/.-]\\d{1,2}.*\\(.+\\)"));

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

void checkLabel(QList<T_FitFault> &out, const QLabel *l, const QWidget *window)
{
    if (!l->pixmap().isNull() || l->textFormat() == Qt::RichText ||
        (l->textFormat() == Qt::AutoText && Qt::mightBeRichText(l->text())))
        return;
    const QRect room = l->contentsRect().adjusted(l->margin(), l->margin(), -l->margin(), -l->margin());
    const int indent = l->indent() > 0 ? l->indent() : 0;
    const int before = out.size();
    checkText(out, l, window, l->font(), l->text(), room.width() - indent, room.height(), l->wordWrap());
    if (out.size() > before || l->wordWrap() || l->text().trimmed().isEmpty() || !l->parentWidget())
        return;
    // A one-line text that fits its label can still be hidden under a control placed over it.
    const int need = widest(QFontMetrics(l->font()), l->text());
    const Qt::Alignment a = QStyle::visualAlignment(l->layoutDirection(), l->alignment());
    int left = room.left() + indent;
    if (a & Qt::AlignRight)
        left = room.right() + 1 - need;
    else if (a & Qt::AlignHCenter)
        left = room.left() + (room.width() - need) / 2;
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
    checkText(out, b, window, b->font(), text, b->width() - pad, b->height(), false);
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
    const int pad = 2; // the cell's inner margin on each side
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
            if (!header && !kPatientId.match(text).hasMatch() && !kDayDate.match(text).hasMatch())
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
            checkText(out, g, window, font, text, width - 2 * pad, height, wrap);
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
        } else if (auto *g = qobject_cast<QTableWidget *>(w)) {
            const QVariant fr = g->property("FixedRows"), fc = g->property("FixedCols");
            checkGrid(out, g, window, fr.isValid() ? fr.toInt() : 0, fc.isValid() ? fc.toInt() : 0);
        } else if (auto *e = qobject_cast<QLineEdit *>(w)) {
            if (kPatientId.match(e->text()).hasMatch()) {
                const QMargins m = e->textMargins();
                const int frame = e->hasFrame() ? e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, e) : 0;
                const int have = e->width() - 2 * frame - 4 - m.left() - m.right(); // 2 px inner margin a side
                checkText(out, e, window, e->font(), e->text(), have, e->height(), false);
            }
        } else if (auto *cb = qobject_cast<QComboBox *>(w)) {
            if (kPatientId.match(cb->currentText()).hasMatch())
                checkText(out, cb, window, cb->font(), cb->currentText(), cb->width() - 24, cb->height(), false);
        }
    }
    return out;
}
