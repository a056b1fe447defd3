#pragma once
// The clinic's settings: the one INF_MASTER row, held while the program runs in one global per
// column. Only S_Master_Save and S_MasterColumn_Update write the row back.
#include <QHash>
#include <QString>
#include <QList>
#include <QPair>
#include <QStringList>

extern QString G_CLINIC_NAME;
extern QString G_PASSWORD; // stored form: empty, a plain password of an older file, or a hash
extern QString G_MASTER_MAIL_ADDR;
extern QString G_KEIKOKU_KIKAN;
extern QString G_KAISEKI_KIKAN;
extern QString G_NORMAL_MAX1;
extern QString G_NORMAL_MAX2;
extern QString G_NORMAL_MIN1;
extern QString G_NORMAL_MIN2;
extern QString G_RETURN_PRINT_2;
extern QString G_MAIL_SEND;
extern QString G_MAIL_ATTACH_2;
extern QString G_START_LOCK;
extern QString G_PRINT_PREVIEW;
extern QString G_PRINT_COUNT;
extern QString G_SMBG_GRID_MODE;
extern QString G_RECEIVE_MODE;
extern QString G_HL7_SAVE_PATH;
extern QString G_UNIT_FLG;
extern QString G_AUTO_SAVE;
extern QString G_AUTO_DISP;
extern QString G_JIKAN_GRAPH_LINE;
extern QString G_CONDITION_MODE1;
extern short G_CONDITION_C_ID1;
extern short G_CONDITION_C_KANA1;
extern short G_CONDITION_C_SEX1;
extern short G_CONDITION_C_DTYPE1;
extern short G_CONDITION_C_LOWGLU1;
extern QString G_CONDITION_ID1;
extern QString G_CONDITION_KANA1;
extern QString G_CONDITION_SEX1;
extern QString G_CONDITION_DTYPE1;
extern QString G_HL7_OUTPUT_FLG;
extern QString G_HL7_TYPE;
extern QString G_HL7_OTHERSYS;
extern QString G_HL7_FILLTER;
extern QString G_HL7_COMMENT_ADD;
extern QString G_HL7_COMMENT_INFO;
extern QString G_HL7_COMMENT_TYPE;
extern QString G_HL7_FILE_NM_FMT;
extern QString G_HL7_FILE_NM_ADD;
extern QString G_HL7_FILE_NM_PREFIX;
extern QString G_HL7_FILE_NM_SUFFIX;

// Copies the INF_MASTER row into the globals and fills the defaults. A database error shows the
// critical box and ends the load where it happened.
void S_Master_Load();
// The load for the named columns alone: another PC's values of them replace this PC's, the other
// globals keep what this PC holds (a window may hold changes of its own not yet written). False
// after a database error (shown).
bool S_MasterColumns_Reload(const QStringList &columns);
// Of `columns`, those whose global this PC changed (in some window) since it last read or wrote
// them: changes of this PC's that the file does not hold.
QStringList F_MasterUnstored_Get(const QStringList &columns);
// A window's opening read of the settings it shows: the file's own texts of `columns` now, before
// any rule or default (Null and a missing row as the empty text), into `stored`, and from the same
// statement the load of `reload` (a part of them, as S_MasterColumns_Reload), so that another PC's
// lock costs one wait and one box. False after a database error (shown): nothing is loaded then.
bool F_MasterOpen_Read(const QStringList &columns, const QStringList &reload, QHash<QString, QString> *stored);
// The value this PC holds for one of the columns that S_Master_Save writes.
QString F_MasterValue_Get(const QString &column);
// Empties every settings global (0 for the integers), as at program start.
void S_MasterGlobals_Clear();
// Writes the owned columns from the globals in one statement (insert on an empty table, else an
// update of every row); an empty setting is stored as the empty text. A database error shows the
// critical box and gives false.
bool S_Master_Save();
// The same write for the named owned columns alone, so that what another PC stored in the others
// stays (an empty table still gets every owned column). Nothing named writes nothing.
bool S_MasterColumns_Save(const QStringList &columns);
// Sets one column of every INF_MASTER row. The column must be one of INF_MASTER's columns.
void S_MasterColumn_Update(const QString &column, const QString &value);
// The columns that S_Master_Save writes, each with the value it would write now.
QList<QPair<QString, QString>> F_MasterValues_Get();
// Writes, in one statement, only the settings whose value differs from `before` (taken with
// F_MasterValues_Get): a window that changed nothing writes nothing, so what another PC saved
// meanwhile stays. False after a database error (shown).
bool S_MasterChanged_Save(const QList<QPair<QString, QString>> &before);
// Puts the globals back to values taken with F_MasterValues_Get.
void S_MasterValues_Set(const QList<QPair<QString, QString>> &values);

// The stored form of a password: a salted PBKDF2-HMAC-SHA256 hash with a fresh salt, as one text
// "$pbkdf2-sha256$<iterations>$<salt>$<hash>" (base64). Empty gives empty.
QString F_PasswordHash_Get(const QString &password);
// Whether a stored value is in the hashed form.
bool F_PasswordHashed(const QString &stored);
// Hashes G_PASSWORD when it still holds a plain password (of an older file) before it is stored.
void S_MasterPassword_Hash();
// Whether the typed text unlocks the stored password (hash: recomputed and compared in constant
// time; otherwise compared character for character).
bool F_Password_Check(const QString &typed, const QString &stored);

// The default folder of the HL7 files: "<drive>\Kelvane\SaveData\" on a path with a drive
// letter; elsewhere the program folder stands in for the drive.
QString F_Hl7SavePathDefault_Get();
// The columns of INF_MASTER, in table order.
const QStringList &F_MasterColumns_Get();
