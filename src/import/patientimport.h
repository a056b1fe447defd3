#pragma once
#include "frame/progress.h"
// The patient CSV import: records of a file, one per column of the window's grid, whose field
// positions the user has assigned to patient items, registered as new patients. A record whose
// patient ID or meter serial is in use, or that holds a value the patient editor would refuse (an
// ID with a control character, limits out of range or a high limit not above its low one, a
// birthday after today, zone times out of order), is refused; every other is written with the
// clinic's defaults. The file is written in one transaction: a failure of any write leaves no
// patient of it. The current patient is the same after the import as before.
#include <QList>
#include <QString>
#include <QStringList>

// The 24 item texts in the order of the assignment list (the none item first, the ID second).
QStringList F_CsvPatientItems_Get();

struct T_PatientImportResult {
    qint64 written = 0;
    qint64 refused = 0;     // ID or serial in use, or a value the patient editor would refuse
    qint64 passedOver = 0;  // no ID or no name
    QString errorList;      // one line per record not written: ID (or record number), " : ", reason, CR LF
    bool failed = false;    // a write failed (shown): nothing of the file was written
    bool utf8 = false;      // how the file was read (the window's reading): as UTF-8 for want of a
    bool invalidBytes = false; // valid code-page text; with bytes not valid in its encoding
};

// `items[r]` is the item text assigned to field position r (empty or the none item: ignored);
// `records[c][r]` is field r of record c.
// The progress window (when given) counts every record, written, refused or passed over.
T_PatientImportResult F_CsvPatients_Import(const QStringList &items, const QList<QStringList> &records,
                                           T_ProgressSink *progress = nullptr);

// The closing message of an import and its box style.
QString F_CsvPatientSummary_Get(const T_PatientImportResult &r, int *style);
