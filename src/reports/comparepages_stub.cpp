#include "reports/graphpages.h"

// The comparison windows have no pages yet: their print buttons report that nothing went out.
bool F_ComparePage_Print(T_GraphPage, QWidget *) { return false; }
