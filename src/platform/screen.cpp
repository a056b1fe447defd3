/*
 * Converts design measurements and colour numbers into Qt's units and applies them to widgets. The
 * placing functions go through F_Twips, so positions and sizes follow the primary screen's logical
 * DPI at the time of the call and do not change with it afterwards.
 */
#include "platform/screen.h"
#include <QAbstractButton>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QRect>
#include <QScreen>
#include <QWidget>
#include <algorithm>

int F_Twips(int twips)
{
    // 96 DPI stands in while there is no primary screen. At 96 DPI a pixel is 15 twips, so 1500
    // twips give 100 pixels.
    qreal dpi = 96.0;
    if (QGuiApplication::primaryScreen())
        dpi = QGuiApplication::primaryScreen()->logicalDotsPerInch();
    return qRound(twips * dpi / 1440.0);
}

QRect F_TwipsRect(int left, int top, int width, int height)
{
    // Each value is rounded by itself, so the right edge can differ from the rounded sum: at 96
    // DPI, left 20 and width 20 give 1 + 1, while 40 twips give 3.
    return QRect(F_Twips(left), F_Twips(top), F_Twips(width), F_Twips(height));
}

QColor F_VbColor(unsigned int bbggrr)
{
    // Red is the lowest byte: 0x0000FF is pure red. Bits above the lowest 24 are ignored.
    return QColor(bbggrr & 0xFF, (bbggrr >> 8) & 0xFF, (bbggrr >> 16) & 0xFF);
}

unsigned F_VbColor_Get(const QColor &c)
{
    return unsigned(c.red()) | unsigned(c.green()) << 8 | unsigned(c.blue()) << 16;
}

QLabel *F_Label_New(QWidget *parent, int left, int top, int width, int height)
{
    auto *l = new QLabel(parent);
    l->setGeometry(F_TwipsRect(left, top, width, height));
    return l;
}

QPushButton *F_Button_New(QWidget *parent, int left, int top, int width, int height)
{
    auto *b = new QPushButton(parent);
    b->setGeometry(F_TwipsRect(left, top, width, height));
    return b;
}

void S_ControlFont_Set(QWidget *w, const QString &family, double points)
{
    QFont f = w->font();
    if (!family.isEmpty())
        f.setFamily(family);
    f.setPointSizeF(points);
    w->setFont(f);
}

void S_Form_Center(QWidget *w, int leftShiftTwips)
{
    if (QScreen *s = QGuiApplication::primaryScreen()) {
        const QRect g = s->availableGeometry();
        // Uses the window's present size, so it must be sized before it is centred.
        w->move(g.left() + (g.width() - w->width()) / 2 - F_Twips(leftShiftTwips), g.top() + (g.height() - w->height()) / 2);
    }
}

void S_BackColor_Set(QWidget *w, const QColor &color)
{
    w->setAutoFillBackground(true);
    QPalette p = w->palette();
    p.setColor(QPalette::Window, color);
    // A button paints its face from the Button role, not the Window role behind it, and the
    // Fusion style pales that role into a near white gradient: the face is painted by a style
    // sheet in exactly the colour, and the role holds it for those who read the colour back.
    if (qobject_cast<QAbstractButton *>(w)) {
        p.setColor(QPalette::Button, color);
        // This replaces a style sheet the button already had.
        w->setStyleSheet(QStringLiteral("QAbstractButton { background-color: %1; border: 1px solid #808080; padding: 0px; }"
                                        "QAbstractButton:pressed { border: 2px inset #808080; }")
                             .arg(color.name()));
    }
    w->setPalette(p);
}

void S_LabelsToText_Fit(QWidget *window)
{
    for (QLabel *l : window->findChildren<QLabel *>()) {
        const QSize want = l->sizeHint();
        // A label that is not right-aligned keeps its left edge. Example: at x 100, 50 wide and
        // needing 70, it stays at 100, while a right-aligned one moves to 80 and keeps its right
        // edge at 150.
        const bool left = !(l->alignment() & Qt::AlignRight);
        const int w = std::max(l->width(), want.width());
        if (want.height() > l->height() || w > l->width())
            l->setGeometry(left ? l->x() : l->x() - (w - l->width()), l->y(), w, std::max(l->height(), want.height()));
    }
}
