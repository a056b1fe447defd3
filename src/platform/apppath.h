#pragma once
#include <QString>

// The program folder: KELVANE_HOME when set, else the folder of the executable.
// Resolved once and kept; tests reset it when they switch folders.
QString F_AppPath();
void F_AppPath_Reset();
