/*
 * Declares the variables that the whole program shares; globals.cpp defines them. They are plain
 * objects without a lock or a change signal, so a reader sees whatever was assigned last.
 */
#pragma once
// Program-wide state owned by the application frame.
#include <QSqlDatabase>
#include <QString>

extern QSqlDatabase G_Db;          // the one shared connection
extern const QString G_DbConnName; // its connection name

extern QString G_DbPointerFile;
extern QString G_PortFile;
extern QString G_LanguageFile;
extern QString G_MessageDbPath;
extern double G_OsVersion;
extern QString G_DbPath;
extern QString G_DbTempPath;
// F_ComputerName_Get fills this with at most kComputerNameWidth characters.
extern QString G_TERM_ID;
extern int G_CommPort;
extern int G_CommPortOpen;
extern QString G_WebBaseUrl;
extern QString G_AutoDispPatientId;
extern bool G_CmdLinePatientFlg;
extern bool G_NetConnectFlg;
extern bool G_DialUpFlg;
extern bool G_SmbgGraphAllOpen;
extern bool G_HinkaiGraphOpen;
extern bool G_AutoPrintFlg;
extern bool G_SelectPatient1Flg;
extern QString G_DispMode;
extern bool G_OperationLock;
// S_ErrLog_Write sets this to 1 while its box is open and to 0 afterwards.
extern short G_MsgBoxOpen;
extern int G_CommFormClosing;
extern QString G_Language;
