/*
 * Paints a recorded drawing over the whole control and reports the mouse in the drawing's scale
 * units. Painting and mouse mapping use the same widget rectangle, so positions still match when
 * the control is stretched. A resize updates only the canvas's size in twips; the recording stays
 * as it is.
 */
#include "frame/canvaswidget.h"
#include "platform/screen.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

double F_PixelsToTwips(double pixels)
{
    qreal dpi = 96.0;
    if (QGuiApplication::primaryScreen())
        dpi = QGuiApplication::primaryScreen()->logicalDotsPerInch();
    return pixels * 1440.0 / dpi;
}

T_DrawGraph::T_DrawGraph(QWidget *parent) : QWidget(parent)
{
    // Qt no longer clears the background, so paintEvent must fill the whole rectangle.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
}

void T_DrawGraph::S_Twips_Place(int left, int top, int width, int height)
{
    setGeometry(F_TwipsRect(left, top, width, height));
    // Set after the geometry, because a resize event sent by setGeometry stores sizes derived from
    // whole pixels.
    canvas.Width = width;
    canvas.Height = height;
}

void T_DrawGraph::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    canvas.Picture().render(p, QRectF(rect()));
}

void T_DrawGraph::resizeEvent(QResizeEvent *)
{
    canvas.Width = F_PixelsToTwips(width());
    canvas.Height = F_PixelsToTwips(height());
}

void T_DrawGraph::mouse(QMouseEvent *e, bool down)
{
    const QPointF at = canvas.F_ScalePoint_Get(e->position(), QRectF(rect()));
    // A move event's button() is empty, so moves report the held buttons; left wins over right.
    const Qt::MouseButtons b = down ? Qt::MouseButtons(e->button()) : e->buttons();
    const int button = (b & Qt::LeftButton) ? 1 : (b & Qt::RightButton) ? 2 : 0;
    // Shift 1, Ctrl 2, Alt 4, added up: Ctrl + Shift is 3, not Ctrl alone.
    const Qt::KeyboardModifiers m = e->modifiers();
    const int shift = ((m & Qt::ShiftModifier) ? 1 : 0) + ((m & Qt::ControlModifier) ? 2 : 0) +
                      ((m & Qt::AltModifier) ? 4 : 0);
    if (down)
        emit MouseDown(button, shift, at.x(), at.y());
    else
        emit MouseMove(button, shift, at.x(), at.y());
}

void T_DrawGraph::mousePressEvent(QMouseEvent *e) { mouse(e, true); }
void T_DrawGraph::mouseMoveEvent(QMouseEvent *e) { mouse(e, false); }
void T_DrawGraph::mouseReleaseEvent(QMouseEvent *e)
{
    if (rect().contains(e->position().toPoint()))
        emit Click();
}
void T_DrawGraph::mouseDoubleClickEvent(QMouseEvent *) { emit DblClick(); }
