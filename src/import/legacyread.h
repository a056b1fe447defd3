#pragma once
// The reader of the previous program generation's database file (a Jet file with the tables
// patient, PRDATA and GRDATA). The file is read by a child process of ours (kelvane_mdbread), so
// that a damaged file can end the reader but never the program; this side checks what comes back.
#include <QList>
#include <QString>
#include <QStringList>

class T_ProgressSink;

struct T_OldPatient {
    QString PatientID, PatientKana, PatientKanji, Address1, Address2, Yubin, Seibetu, Birthday, HomeTel,
        Company, BusinessTel, Email, DType, SNo, Memo, LastMeterDate, LastMeterTime;
};

// One day of the old day table; the arrays are indexed 1 to 7 as the old slots are.
struct T_OldSmbgDay {
    QString PatientID, rDate;
    QString MeasF[8], Eataf_MeasF[8], MTime[8], Eataf_MTime[8];
};

struct T_OldMeterRow {
    QString PatientID, rDate, rTime, Marker, AfterMeal, Meas;
};

// The rows of one table as the reader program gave them, in the file's order.
struct T_OldRows {
    QList<int> types;           // Jet's type code of each column asked for
    QList<QStringList> values;  // one text per column asked for
    QList<quint64> nulls;       // bit k set: column k is Null
    bool isNull(int row, int col) const { return (nulls[row] >> col) & 1u; }
};

// How a read of the old file ended.
enum class OldReadStatus { Ok, NotDatabase, NoTable, NoColumn, Damaged };

struct T_OldReadError {
    OldReadStatus status = OldReadStatus::Ok;
    int number = 0;       // the error number of the error box
    QString description;  // its description
};

// The reader program: KELVANE_MDBREAD when set, else kelvane_mdbread beside the program.
QString F_MdbReader_Path();
// How long the reader may take: a malformed file could send it round in circles, and the run
// waits for it without yielding. The limit grows with the file; tests shorten the base.
extern int g_mdbReaderBaseTimeoutMs; // 60 s
int F_MdbReader_Timeout(qint64 fileBytes);

// Reads `columns` of `table` (names as the file spells them, in any case). False with the
// reason in *error; a reader that crashes or stops half-way reads as a damaged file.
bool F_OldTable_Query(const QString &path, const QString &table, const QStringList &columns, T_OldRows *rows,
                      T_OldReadError *error);
// Whether the file opens as a Jet database at all (the reader lists its tables).
bool F_OldDb_Open(const QString &path, T_OldReadError *error);

// The three reads of the import, each with its own messages; false stops the import. The day-row
// and reading reads drive `progress` (may be null). Rows whose day is malformed, impossible or
// after today are left out; the lists keep the order patient, day (and time) ascending.
bool F_OldPatient_Read(const QString &path, QList<T_OldPatient> *list);
bool F_OldSmbgData_Read(const QString &path, QList<T_OldSmbgDay> *list, T_ProgressSink *progress);
bool F_OldMeterData_Read(const QString &path, QList<T_OldMeterRow> *list, T_ProgressSink *progress);

// Whether an old day text passes the row filter: eight digits of a real day, not after `today`
// ("yyyymmdd").
bool F_OldDay_Keep(const QString &day, const QString &today);
