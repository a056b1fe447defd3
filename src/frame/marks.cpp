/*
 * Draws filled graph marks and bars by setting the canvas colours and handing over the shape. The
 * circle goes over as plain numbers, the other shapes as text from F_PointList_Text. G_DecimalSep
 * governs both that text and the rounding before it, so the locale must be read before drawing.
 */
#include "frame/marks.h"
#include "frame/canvas.h"
#include "frame/locale_format.h"

#include <cmath>

namespace {
void solid(T_DrawCanvas &canvas, unsigned colour)
{
    canvas.PenStyle = CanvasPenSolid;
    canvas.PenColor = colour;
    canvas.BrushStyle = 0;
    canvas.BrushColor = colour;
}

// Halves go to the even neighbour, in the caller's own variable.
void roundInPlace(double &v) { v = std::nearbyint(v); }

QString numberText(double v)
{
    // QString::number writes a point in every locale, so replacing it is enough: 2.5 becomes "2,5"
    // under a comma.
    QString t = QString::number(v, 'g', 15);
    t.replace(QLatin1Char('.'), G_DecimalSep.isEmpty() ? QStringLiteral(".") : G_DecimalSep.left(1));
    return t;
}
} // namespace

bool F_MarkRounding_Needed() { return G_DecimalSep == QLatin1String(" ") || G_DecimalSep == QLatin1String(","); }

QString F_PointList_Text(const QPolygonF &points)
{
    QStringList parts;
    parts.reserve(points.size());
    for (const QPointF &p : points)
        parts << numberText(p.x()) + QLatin1Char(' ') + numberText(p.y());
    return parts.join(QLatin1Char(','));
}

void S_Mark_Circle(T_DrawCanvas &canvas, double &x, double &y, short size, unsigned colour)
{
    solid(canvas, colour);
    canvas.DrawCircle(x + size / 4.0, y, double(size));
}

void S_Mark_Square(T_DrawCanvas &canvas, double &x, double &y, short size, unsigned colour)
{
    solid(canvas, colour);
    // With a whole size, a rounded centre makes every corner whole, so no decimal separator enters
    // the list. The caller's variables change too: 2.5 comes back as 2, 3.5 as 4.
    if (F_MarkRounding_Needed()) {
        roundInPlace(x);
        roundInPlace(y);
    }
    canvas.DrawPolygon(F_PointList_Text(
        QPolygonF{{x - size, y + size}, {x - size, y - size}, {x + size, y - size}, {x + size, y + size}}));
}

void S_Mark_Triangle(T_DrawCanvas &canvas, double &x, double &y, short size, unsigned colour)
{
    const double textSize = canvas.TextSize;
    const unsigned penColour = canvas.PenColor;
    canvas.PenColor = colour;
    canvas.BrushStyle = 0;
    canvas.BrushColor = colour;
    if (F_MarkRounding_Needed()) {
        roundInPlace(x);
        roundInPlace(y);
    }
    canvas.DrawPolygon(F_PointList_Text(QPolygonF{{x - size, y + size}, {x + size, y + size}, {x, y - size}}));
    // The text size goes back as a whole number: 8.25 on entry becomes 8.
    canvas.TextSize = std::nearbyint(textSize);
    canvas.PenColor = penColour;
}

void S_Mark_Rect(T_DrawCanvas &canvas, double &x1, double &x2, double &y1, double &y2, unsigned colour)
{
    solid(canvas, colour);
    if (F_MarkRounding_Needed()) {
        roundInPlace(x1);
        roundInPlace(x2);
        roundInPlace(y1);
        roundInPlace(y2);
    }
    canvas.DrawPolygon(F_PointList_Text(QPolygonF{{x1, y1}, {x1, y2}, {x2, y2}, {x2, y1}}));
}
