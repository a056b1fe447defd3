#pragma once
#include <QString>
#include <QSqlError>
#include <stdexcept>

// A run-time failure that carries its error number; the error box shows number and description.
struct RunTimeError : std::runtime_error {
    int number;
    QString description;
    // A database failure: its description names the database file, and the error log writes that
    // description instead of the standard text of the number (a database's numbers have none).
    bool database = false;
    RunTimeError(int n, const QString &text)
        : std::runtime_error(text.toStdString()), number(n), description(text) {}
};

// A database statement that failed; carries the driver's error and the database file its
// description names (by default the shared database's, S_DbErrorFile_Set).
struct DbFailure : RunTimeError {
    QSqlError error;
    QString file;
    explicit DbFailure(const QSqlError &e);
    DbFailure(const QSqlError &e, const QString &dbFile);
};

// Inside a catch block: the number and description of the failure being handled. A RunTimeError
// gives its own; other failures get the number of their kind (7 out of memory, 9 out of range,
// 5 otherwise) and their text.
void F_HandledError_Get(int *number, QString *description, bool *database = nullptr);
// What a database operation that failed was doing, for its message: a save (nothing of it was
// stored) or a read (nothing was being stored, so nothing is said about saving).
enum class T_DbWork { Save, Read };

// Inside a catch block: shows the box of the failure being handled (S_Error_Show, or
// S_DbFailure_Show for a database failure).
void S_HandledError_Show(T_DbWork work = T_DbWork::Save);
// The same, and appends the failure to the error log under `place`.
void S_HandledError_Report(const QString &place, T_DbWork work = T_DbWork::Save);
// Inside a catch block: appends the failure to the error log under `place`, without a box (a step
// whose failure loses nothing the user needs to hear of).
void S_HandledError_Log(const QString &place);

// The critical error box of a failed operation: the error number, ":" and the description.
void S_Error_Show(int number, const QString &description);
// Every failed database operation is shown here. A lock that another PC or program held past the
// busy wait (F_DbBusy) says in plain words that the database is in use by another PC and names
// the file; a save's box adds that the data was not saved and can be saved again, a read's says
// nothing about saving. Nothing is wrong with the data or the file then, so the user needs no
// error number. Every other failure is the critical error box with its number, the driver's
// native code. Without a file the error is one of the shared database file (S_DbErrorFile_Set).
void S_DbFailure_Show(const DbFailure &failure, T_DbWork work = T_DbWork::Save);
void S_DbError_Show(const QSqlError &error, T_DbWork work = T_DbWork::Save);
void S_DbError_Show(const QSqlError &error, const QString &file, T_DbWork work = T_DbWork::Save);
// Whether a database error is a lock of another connection (another PC, another program) that
// outlasted the busy timeout: SQLite's BUSY. LOCKED is not one: it comes from this program's own
// connection (a table that one of its statements still reads) and keeps its error box.
bool F_DbBusy(const QSqlError &error);
// Whether a database error says that the file itself is damaged or no database (SQLite's CORRUPT,
// NOTADB): its box adds that the last backup is to be put back.
bool F_DbDamaged(const QSqlError &error);
int F_DbErrorNumber(const QSqlError &error);
// The driver's description followed by the database file; where the file or its folder is
// missing or lacks a right that the database needs, the description says which and what.
QString F_DbErrorText(const QSqlError &error);
QString F_DbErrorText(const QSqlError &error, const QString &file);
// What keeps `file` from working as a database file on this PC: a missing folder or file, or the
// rights the folder or file lacks for this user. Empty when nothing is missing.
QString F_DbFileProblem_Get(const QString &file);
// The database file that the shared connection works on, named by its errors.
void S_DbErrorFile_Set(const QString &file);
QString F_DbErrorFile_Get();
