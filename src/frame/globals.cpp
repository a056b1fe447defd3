/*
 * Defines the program-wide variables with their start values: paths empty, flags off, numbers 0.
 * Besides the connection name, G_DispMode and G_Language start with a text.
 */
#include "frame/globals.h"

QSqlDatabase G_Db;
// The extern declaration in the header gives this const external linkage; without it the name
// would be private to this file.
const QString G_DbConnName = QStringLiteral("G_Db");

QString G_DbPointerFile;
QString G_PortFile;
QString G_LanguageFile;
QString G_MessageDbPath;
double G_OsVersion = 0;
QString G_DbPath;
QString G_DbTempPath;
QString G_TERM_ID;
int G_CommPort = 0;
int G_CommPortOpen = 0;
QString G_WebBaseUrl;
QString G_AutoDispPatientId;
bool G_CmdLinePatientFlg = false;
bool G_NetConnectFlg = false;
bool G_DialUpFlg = false;
bool G_SmbgGraphAllOpen = false;
bool G_HinkaiGraphOpen = false;
bool G_AutoPrintFlg = false;
bool G_SelectPatient1Flg = false;
QString G_DispMode = QStringLiteral("Local_Disp");
bool G_OperationLock = false;
short G_MsgBoxOpen = 0;
int G_CommFormClosing = 0;
QString G_Language = QStringLiteral("Japanese");
