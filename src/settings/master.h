#pragma once
#include <QString>

extern QString G_CLINIC_NAME;
extern QString G_START_LOCK;
extern QString G_UNIT_FLG;
extern QString G_RECEIVE_MODE;

// Loads the clinic settings (INF_MASTER) into their globals.
void S_Master_Load();
