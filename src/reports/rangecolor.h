#pragma once
// The back colour of a glucose cell by the current patient's limits, shared by the day table, the
// meter readings table and their printouts.
#include <QVariant>

// White for an empty value; light pink (&HC0CEFE) at or above the high limit, light blue (&HF9E1C6)
// at or below the low limit, white in between. The value is in the stored unit; slots 7 and 8 take
// the second limit pair, the other slots the first. A value that is no number gives white.
unsigned int F_RangeColor_Get(const QVariant &value, short slot);
