#pragma once
// The check of the four abnormal limits that the clinic and patient editors run before saving.
#include <QLineEdit>
#include <array>

// The largest stored limit: what the limit boxes hold (three places in mg/dL, 99.9 mmol/L).
constexpr int kGluLimitStoredMax = 999;

// A limit as typed, in the stored unit (whole mg/dL, or tenths of mmol/L): blanks around it, then
// digits with at most one decimal separator (G_DecimalSep), no sign and no exponent, rounded half
// away from zero to the unit (F_Round_Format), at most kGluLimitStoredMax stored. -1 for any other
// text. Both editors store this value, so a high limit above its low limit here is above it as
// stored.
int F_GluLimitStored_Get(const QString &text);

// Tests the high limits (index 0: slots 1 to 6, index 1: slots 7 and 8) and the low limits in a
// fixed order. The first problem is shown (exclamation box) and the focus put on the box to
// correct; false then. True when all four are limits by F_GluLimitStored_Get and each high limit
// is above its low limit.
bool F_GluLimit_Check(const std::array<QLineEdit *, 2> &gluMax, const std::array<QLineEdit *, 2> &gluMin);

// The same on a window whose limit boxes are the arrays Txt_GluMax and Txt_GluMin.
template <class Window>
bool F_GluLimit_Check(Window &w)
{
    return F_GluLimit_Check({w.Txt_GluMax[0], w.Txt_GluMax[1]}, {w.Txt_GluMin[0], w.Txt_GluMin[1]});
}
