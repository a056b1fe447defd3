#pragma once
// The marks of the graphs: a small filled symbol per plotted value and the histogram bars,
// drawn with a painter on any paint device (canvas on screen, printer or PDF page), in the
// painter's own coordinates. The outline and fill both take the mark's colour; the painter
// keeps that pen and brush afterwards, except that the triangle restores its pen's width and
// colour.
#include <QPolygonF>
#include <QString>

class QPainter;

// Colours are red + green * 256 + blue * 65536.
void S_Mark_Circle(QPainter &canvas, double &x, double &y, short size, unsigned colour);
void S_Mark_Square(QPainter &canvas, double &x, double &y, short size, unsigned colour);
void S_Mark_Triangle(QPainter &canvas, double &x, double &y, short size, unsigned colour);
void S_Mark_Rect(QPainter &canvas, double &x1, double &x2, double &y1, double &y2, unsigned colour);

// The point list of a polygon as text: "x y" pairs joined by ",", numbers written with the
// locale's decimal separator.
QString F_PointList_Text(const QPolygonF &points);
// Whether the polygon marks round their coordinates first: a blank or comma as decimal separator
// would read as a list separator.
bool F_MarkRounding_Needed();
