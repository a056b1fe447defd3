#pragma once
// The marks of the graphs: a small filled symbol per plotted value and the histogram bars, drawn on
// a graph canvas in its scale units. The outline and fill both take the mark's colour; the canvas
// keeps that pen and brush afterwards, except that the triangle puts its pen colour and text size
// back.
#include <QPolygonF>
#include <QString>

class T_DrawCanvas;

// Colours are &HBBGGRR: red + green * 256 + blue * 65536.
void S_Mark_Circle(T_DrawCanvas &canvas, double &x, double &y, short size, unsigned colour);
void S_Mark_Square(T_DrawCanvas &canvas, double &x, double &y, short size, unsigned colour);
void S_Mark_Triangle(T_DrawCanvas &canvas, double &x, double &y, short size, unsigned colour);
void S_Mark_Rect(T_DrawCanvas &canvas, double &x1, double &x2, double &y1, double &y2, unsigned colour);

// The point list of a polygon as text: "x y" pairs joined by ",", numbers written with the
// locale's decimal separator.
QString F_PointList_Text(const QPolygonF &points);
// Whether coordinates written into a point list are rounded first: a blank or comma as decimal
// separator would read as a list separator.
bool F_MarkRounding_Needed();
