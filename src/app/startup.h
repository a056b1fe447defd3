#pragma once
#include <QString>

// Command line ---------------------------------------------------------------------------------
// Applies the switches "Patient" and "Debug" of a command-line text to the globals.
void S_CommandLine_Read(const QString &commandLine);

// Web-service address --------------------------------------------------------------------------
QString F_WebBaseUrl_Get(const QString &code);
