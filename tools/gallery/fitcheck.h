#pragma once
// Whether each text of a window fits its control, measured with the control's own font: labels,
// buttons, check boxes and option buttons, frame titles, the header cells of the grids, the days
// of the tables (a date with its weekday), the numbers in grid cells, the text of every date box,
// and every patient ID (15 digits) in a text box, a list or a grid cell. A text that needs more
// room than the control gives is cut on screen.
#include <QList>
#include <QString>
#include <QStringList>

class QWidget;
struct T_CanvasPicture;
class T_ReportDoc;

struct T_FitFault {
    QString control; // class and place, "QLabel at 12,40"
    QString text;
    QString font;     // the family drawn and its size
    int need = 0; // pixels the text needs
    int have = 0; // pixels the control gives
};

QList<T_FitFault> F_TextFit_Check(QWidget *window);

// Whether the texts of a drawing show whole and apart: every text lies within the drawing (one
// that starts in the plot, where the drawing marks it, lies wholly in it), keeps clear of every other
// text, no legend sample lies on a text, and no mean's value lies on a point, a marker, a thick or
// limit line of the drawing or across the edge of a shaded area. One line a fault.
QStringList F_CanvasFit_Check(const T_CanvasPicture &picture);
// The canvases of a window (every shown canvas control), each fault named by its canvas.
QStringList F_WindowCanvasFit_Check(QWidget *window);
// A report document's pages: every picture, text and table cell on its page, page texts apart from
// each other and from the pictures, every cell's text within its cell, the header's parts apart, and
// the texts of every picture as a canvas's.
QStringList F_PageFit_Check(const T_ReportDoc &doc);
