#pragma once
// The user-interface language: the language file, the text loaders that fill every L_ global
// from the text database (or with the built-in Japanese texts), and the marks and font that
// the common texts carry.
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

class QLabel;
class QLineEdit;

struct UiTextTable;

// Marks and font copied from the common texts after loading.
extern QString G_PERIOD_CHAR_1;    // between the first and last day of a period
extern QString G_PERIOD_CHAR_2;    // between the start and end time of a time zone
extern QString G_AFTERMEAL_MARK_1; // after-meal mark of a reading
extern QString G_AFTERMEAL_MARK_2; // "set by hand"
extern QString G_AFTERMEAL_MARK_3; // "set automatically"
extern QString G_FONT_NAME_1;      // user-interface font for languages other than Japanese
extern short G_FONT_SIZE_1;        // its size in points

// Decides the language from G_LanguageFile and fills every text global, reading G_MessageDbPath
// when a language is named. Runs once at start-up, before S_LocaleFormat_Set. A loader that
// meets a database error shows the error box and ends the program (ProgramEnd).
void S_Language_Load();

// Qt's translation (qtbase) for a language of ours: "qtbase_ja" for Japanese, "qtbase_pl",
// "qtbase_zh_CN", "qtbase_ko"; empty for English and any other name.
QString F_QtTranslation_Name(const QString &language);
// Replaces the installed Qt translation with the language's, from Qt's translations folder;
// false when the language needs none or its file is missing. S_Language_Load calls it.
bool S_QtTranslation_Install(const QString &language);

// The generic loader: fills the globals of one text table. With flag 0 the database is not
// touched and every global takes its built-in text; otherwise the table's row for G_Language
// is read (no row: built-in texts; NULL: empty text). A missing table or column shows the
// critical error box and ends the program.
void S_LangText_Load(const UiTextTable &table, QSqlDatabase &db, const short &flag);
void S_LangText_Load(const QString &tableName, QSqlDatabase &db, const short &flag);
// The generated description of a text table, or nullptr.
const UiTextTable *F_UiTextTable_Find(const QString &tableName);

// The texts that a plain column has in any language: its built-in text, the current one and every
// language's row of the text database (which this reads on its own, only reading). For a name
// that a PC in another language may have stored. Without a readable text database, the first two.
QStringList F_UiTextLanguages_Get(const QString &tableName, const QString &columnName);

// The text of a font size (a whole number of points): false when it is not a number that fits.
bool F_FontSize_Parse(const QString &text, short *size);

// One loader per table, in loading order.
#define KELVANE_LANGTEXT_LOADERS(X)                                                                \
    X(Common, C_COMMON) X(MdlMessage, C_MDL_MESSAGE) X(MeterSetup, F_METER_SETUP)                  \
    X(CommForm, F_COMM_FORM) X(DataReceiveMsg, F_DATA_RECEIVE_MSG) X(CommSetup, F_COMM_SETUP)      \
    X(DataClear, F_DATA_CLEAR) X(DataReceive2, F_DATA_RECEIVE_2) X(CommentMail, F_COMMENT_MAIL)    \
    X(CsvGluData, F_CSV_GLU_DATA) X(CsvPatient, F_CSV_PATIENT) X(DbChange, F_DB_CHANGE)            \
    X(DbReplica, F_DB_REPLICA) X(DialUp, F_DIAL_UP) X(EditMasterInf, F_EDIT_MASTER_INF)            \
    X(EditPatientInf, F_EDIT_PATIENT_INF) X(HinkaiDataDisp, F_HINKAI_DATA_DISP)                    \
    X(HinkaiGraphGlu, F_HINKAI_GRAPH_GLU) X(MenuMainD, F_MENU_MAIN_D) X(MenuMainteD, F_MENU_MAINTE_D) \
    X(NetworkCheck, F_NETWORK_CHECK) X(OtherData, F_OTHER_DATA) X(Password, F_PASSWORD)            \
    X(PrinterSelect, F_PRINTER_SELECT) X(PrintPreview, F_PRINT_PREVIEW) X(ProgressBar, F_PROGRESS_BAR) \
    X(SelectPatient1, F_SELECT_PATIENT_1) X(SelectPatient2, F_SELECT_PATIENT_2)                    \
    X(SmbgDataDispD, F_SMBG_DATA_DISP_D) X(SmbgGraphGluAll, F_SMBG_GRAPH_GLU_ALL)                  \
    X(SmbgGraphGluHG1, F_SMBG_GRAPH_GLU_HG1) X(SmbgGraphGluJB1, F_SMBG_GRAPH_GLU_JB1)              \
    X(SmbgGraphGluJK1, F_SMBG_GRAPH_GLU_JK1) X(SmbgGraphGluWeek, F_SMBG_GRAPH_GLU_WEEK)            \
    X(SmbgGraphWeight, F_SMBG_GRAPH_WEIGHT) X(PopupSelectPatient2, POPUP_SELECT_PATIENT_2)         \
    X(PopupSmbgDataDispD, POPUP_SMBG_DATA_DISP_D) X(DateFormat, S_DATE_FORMAT)

#define KELVANE_DECLARE_LANGTEXT_LOADER(Name, Table) void S_LangText_##Name##_Load(QSqlDatabase &db, const short &flag);
KELVANE_LANGTEXT_LOADERS(KELVANE_DECLARE_LANGTEXT_LOADER)
#undef KELVANE_DECLARE_LANGTEXT_LOADER

// The current patient's ID and name in a patient window's header: "様" after the name in Japanese;
// other languages also fill the name box that their layout shows instead.
void S_PatientLabels_Set(QLabel *id, QLabel *name, QLineEdit *nameBox);
