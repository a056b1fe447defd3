#include "settings/unitsetting.h"

void S_UnitSetting_Show() {}
