#pragma once
#include <QColor>
#include <QFont>

// Positions and sizes given in twips (1440 an inch) to pixels at the screen's logical DPI.
int F_Twips(int twips);
QRect F_TwipsRect(int left, int top, int width, int height);
// A colour written &HBBGGRR.
QColor F_VbColor(unsigned int bbggrr);
// The design fonts mapped once to installed fonts.
void S_FontSubstitutions_Install();
