#pragma once
// The check of the four abnormal limits that the clinic and patient editors run before saving.
#include <QLineEdit>
#include <array>

// Tests the high limits (index 0: slots 1 to 6, index 1: slots 7 and 8) and the low limits in a
// fixed order. The first problem is shown (exclamation box) and the focus put on the box to
// correct; false then. True when all four are numbers of at least 0 and each high limit is
// above its low limit.
bool F_GluLimit_Check(const std::array<QLineEdit *, 2> &gluMax, const std::array<QLineEdit *, 2> &gluMin);

// The same on a window whose limit boxes are the arrays Txt_GluMax and Txt_GluMin.
template <class Window>
bool F_GluLimit_Check(Window &w)
{
    return F_GluLimit_Check({w.Txt_GluMax[0], w.Txt_GluMax[1]}, {w.Txt_GluMin[0], w.Txt_GluMin[1]});
}
