#include "frame/marks.h"
#include "frame/locale_format.h"

#include <QPainter>
#include <cmath>

namespace {
QColor rgb(unsigned c) { return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)); }

void solid(QPainter &canvas, unsigned colour)
{
    QPen pen = canvas.pen();
    pen.setStyle(Qt::SolidLine);
    pen.setColor(rgb(colour));
    canvas.setPen(pen);
    canvas.setBrush(QBrush(rgb(colour), Qt::SolidPattern));
}

// Halves go to the even neighbour, in the caller's own variable.
void roundInPlace(double &v) { v = std::nearbyint(v); }

QString numberText(double v)
{
    QString t = QString::number(v, 'g', 15);
    t.replace(QLatin1Char('.'), G_DecimalSep.isEmpty() ? QStringLiteral(".") : G_DecimalSep.left(1));
    return t;
}

void polygon(QPainter &canvas, const QPolygonF &points) { canvas.drawPolygon(points); }
} // namespace

bool F_MarkRounding_Needed() { return G_DecimalSep == QLatin1String(" ") || G_DecimalSep == QLatin1String(","); }

QString F_PointList_Text(const QPolygonF &points)
{
    QStringList parts;
    for (const QPointF &p : points)
        parts << numberText(p.x()) + QLatin1Char(' ') + numberText(p.y());
    return parts.join(QLatin1Char(','));
}

void S_Mark_Circle(QPainter &canvas, double &x, double &y, short size, unsigned colour)
{
    solid(canvas, colour);
    canvas.drawEllipse(QPointF(x + size / 4.0, y), double(size), double(size));
}

void S_Mark_Square(QPainter &canvas, double &x, double &y, short size, unsigned colour)
{
    solid(canvas, colour);
    if (F_MarkRounding_Needed()) {
        roundInPlace(x);
        roundInPlace(y);
    }
    polygon(canvas, QPolygonF{{x - size, y + size}, {x - size, y - size}, {x + size, y - size}, {x + size, y + size}});
}

void S_Mark_Triangle(QPainter &canvas, double &x, double &y, short size, unsigned colour)
{
    const QPen before = canvas.pen();
    QPen pen = before;
    pen.setWidth(size);
    canvas.setPen(pen);
    solid(canvas, colour);
    if (F_MarkRounding_Needed()) {
        roundInPlace(x);
        roundInPlace(y);
    }
    polygon(canvas, QPolygonF{{x - size, y + size}, {x + size, y + size}, {x, y - size}});
    QPen after = canvas.pen();
    after.setWidth(int(before.widthF()));
    after.setColor(before.color());
    canvas.setPen(after);
}

void S_Mark_Rect(QPainter &canvas, double &x1, double &x2, double &y1, double &y2, unsigned colour)
{
    solid(canvas, colour);
    if (F_MarkRounding_Needed()) {
        roundInPlace(x1);
        roundInPlace(x2);
        roundInPlace(y1);
        roundInPlace(y2);
    }
    polygon(canvas, QPolygonF{{x1, y1}, {x1, y2}, {x2, y2}, {x2, y1}});
}
