/*
 * Defines the shared start values, with no day or column selected.
 */
#include "graphs/graphstate.h"

short G_JikanStartOffset = 0;
short G_JikanRangeIndex = 0;
QDate G_JikanSelDate;
short G_JikanSelZone = 0;
QString G_HinkaiSelDay;
