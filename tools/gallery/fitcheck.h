#pragma once
// Whether each text of a window fits its control, measured with the control's own font: labels,
// buttons, check boxes and option buttons, frame titles, the header cells of the grids, the days
// of the tables (a date with its weekday), and every patient ID (15 digits) in a text box, a list
// or a grid cell. A text that needs more room than the control gives is cut on screen.
#include <QList>
#include <QString>

class QWidget;

struct T_FitFault {
    QString control; // class and place, "QLabel at 12,40"
    QString text;
    QString font;     // the family drawn and its size
    int need = 0; // pixels the text needs
    int have = 0; // pixels the control gives
};

QList<T_FitFault> F_TextFit_Check(QWidget *window);
