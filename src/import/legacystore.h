#pragma once
// The legacy import's run and its store: the three lists of the old file written into DATA_MEAS,
// DATA_HINKAI and INF_PATIENT in one transaction of the current database. Rows with the same keys
// are replaced as a whole; a failure leaves the current database as it was.
#include "import/legacyread.h"

#include <QStringList>

class QWidget;

// What a run brought in and what it did not.
struct T_OldImportResult {
    int days = 0, readings = 0, patients = 0;
    int skipped = 0;      // readings left out for an empty value or an impossible day or time
    QStringList refused;  // readings not imported, each named with its reason
};

// What the import would replace in the current database.
struct T_OldReplaceCount {
    int patients = 0; // patients of the file already registered
    int days = 0;     // their day rows that the file's day rows replace
};

// The slot time of an old time text: padded with zeros to four digits, and empty unless it
// forms a time of day 00:00 to 23:59.
QString F_OldTime_Get(const QString &time);
// "M" gives "1", "F" gives "2", anything else the empty text.
QString F_OldSex_Get(const QString &sex);
// The MARK code of an old marker text.
QString F_OldMark_Get(const QString &marker);
// The birthday as "yyyymmdd": a date value's text (yyyy/mm/dd, a time may follow) or an
// eight-digit text of a real day; anything else the empty text.
QString F_OldBirthday_Get(const QString &birthday);

// Counts what the lists would replace. Throws DbFailure.
T_OldReplaceCount F_OldReplace_Count(const QList<T_OldPatient> &patients, const QList<T_OldSmbgDay> &days);

// Writes the lists in one transaction: day rows, readings, then the patients with their last
// reading. A reading whose value is no number is refused before anything of it is deleted and
// named in *result. False after a failure, which has been shown; nothing of the import stays.
// `progress` (may be null) shows the day rows and the readings being written.
bool F_OldData_Store(QList<T_OldPatient> &patients, const QList<T_OldSmbgDay> &days,
                     const QList<T_OldMeterRow> &readings, T_ProgressSink *progress, T_OldImportResult *result);

// The whole run on the file at `path`: open, the three reads, the question when patients of the
// file are already registered, the store. False when it stopped (its messages are shown).
bool F_OldData_Import(const QString &path, QWidget *owner, T_OldImportResult *result);

// The closing box's text: the success line, the database file, what was and was not imported.
QString F_OldImportSummary_Get(const T_OldImportResult &result);
