#pragma once
#include <QString>

extern QString G_PRINTER_NAME;
// Reads the chosen printer; falls back to the system's default printer.
void S_Printer_Load();
