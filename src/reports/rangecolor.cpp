/*
 * Grades one glucose value against two global limits, the high one first, so a value that meets
 * both gets the high colour.
 */
#include "reports/rangecolor.h"
#include "frame/units.h"
#include "records/config.h"

unsigned int F_RangeColor_Get(const QVariant &value, short slot)
{
    constexpr unsigned int white = 0xFFFFFF, high = 0xC0CEFE, low = 0xF9E1C6;
    const QString text = F_ValueText_Get(value);
    if (text.isEmpty() || !F_IsNumeric(text))
        return white;
    // One index serves both limit arrays.
    const int pair = (slot == 7 || slot == 8) ? 1 : 0;
    const double v = F_Num_Get(text);
    if (v >= G_GluHighLimit[pair])
        return high;
    if (v <= G_GluLowLimit[pair])
        return low;
    return white;
}
