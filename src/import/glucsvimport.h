#pragma once
// The glucose CSV import: a file as the glucose CSV export writes it (a day section and a reading
// section, each after its header line) stored for one patient. Every record is taken by its own
// shape. The file is stored whole or not at all: one transaction, rolled back when any record is
// refused, so that a refused file leaves the database as it was.
#include <QString>

// The counts of one import; wide enough for any file.
struct T_GluCsvCounts {
    qint64 read = 0;         // rows that passed every check (stored unless the file is refused)
    qint64 fieldErrors = 0;  // records of no row shape, or of a row kind the caller left out
    qint64 leftOut = 0;      // of those, rows of a kind the caller left out (they refuse nothing)
    qint64 dateErrors = 0;   // rows whose date cannot be read
    qint64 futureDates = 0;  // rows dated after today
    qint64 storeErrors = 0;  // rows the store refused (it shows why); nothing is stored after it
    bool failed = false;     // a failure ended the import (shown as the error box)
    bool stored = false;     // the rows were committed (false after a failed begin or commit, shown)
    bool utf8 = false;       // the file was read as UTF-8, not being valid in the code page
    bool invalidBytes = false; // the file holds bytes not valid in the encoding it was read in
    qint64 total() const { return read + fieldErrors + dateErrors + futureDates + storeErrors; }
    // Whether the file is refused: any record refused for a reason other than its row kind.
    bool refused() const { return failed || storeErrors > 0 || dateErrors > 0 || futureDates > 0 || fieldErrors > leftOut; }
};

// Reads `file` and stores its rows for patient `id`. `flg`: 0 day and reading rows, 1 day rows
// only, 2 reading rows only. Shows no summary; a failure (file, record of too many fields, glucose
// value that is no number) shows the error box. The store's own refusals show its box, and so
// does a transaction that cannot begin or commit; the whole file is still counted then.
T_GluCsvCounts F_GluCsv_Import(const QString &file, const QString &id, short flg);

// The closing summary of an import: its text and the style of its box.
QString F_GluCsvSummary_Get(const T_GluCsvCounts &c, int *style);

// The import with its summary (no summary after a failure, whose error box was shown; after a
// database error the summary follows its box). True when the whole file was stored and no row was
// counted as an error.
bool F_InputCsvFile_DataLoad(const QString &file, const QString &id, short flg);

// A day-row time field as "hhnn": empty for an empty field or one that is no time; four digits
// that form a time stay as they are.
QString F_TimeHhnn_Get(const QString &value);
