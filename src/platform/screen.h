#pragma once
#include <QColor>
#include <QFont>
#include <QString>

#include "platform/designfonts.h"

class QLabel;
class QPushButton;
class QWidget;

// Positions and sizes given in twips (1440 an inch) to pixels at the screen's logical DPI.
int F_Twips(int twips);
QRect F_TwipsRect(int left, int top, int width, int height);
// A colour written &HBBGGRR.
QColor F_VbColor(unsigned int bbggrr);
// The other way: a colour as &HBBGGRR.
unsigned F_VbColor_Get(const QColor &c);

// A label or a button placed in twips on its parent.
QLabel *F_Label_New(QWidget *parent, int left, int top, int width, int height);
QPushButton *F_Button_New(QWidget *parent, int left, int top, int width, int height);
// Sets a control's font size, and its family when one is given.
void S_ControlFont_Set(QWidget *w, const QString &family, double points);
// Centres a window on the screen, `leftShiftTwips` to the left of the middle.
void S_Form_Center(QWidget *w, int leftShiftTwips = 0);
// The design sizes hold the design font; a label whose text in the font it has is wider or taller
// grows so that the text is never cut (left-aligned labels to the right, right-aligned ones to the
// left, every label downwards). For every label of `window`.
void S_LabelsToText_Fit(QWidget *window);
// A window's, frame's or button's back colour (a button's face included).
void S_BackColor_Set(QWidget *w, const QColor &color);
