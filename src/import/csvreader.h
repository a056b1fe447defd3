#pragma once
// The CSV record reader of both CSV imports: a file in the system code page becomes records (a
// record goes on over the next line while a quoted field is open) and a record becomes its field
// texts. Quotes count only at the start of a field and inside a quoted field.
#include <QString>
#include <QStringList>
#include <stdexcept>

// A record of more than the 101 fields a record may hold (run-time error 9).
struct CsvFieldLimit : std::runtime_error {
    int number = 9;
    CsvFieldLimit() : std::runtime_error("Subscript out of range: a CSV record holds more than 101 fields") {}
};
// A file that cannot be opened or read (the file system's run-time error 53 or 75).
struct CsvFileFailure : std::runtime_error {
    int number;
    CsvFileFailure(int n, const QString &text) : std::runtime_error(text.toStdString()), number(n) {}
};

constexpr int kCsvFieldsMax = 101;

class CsvRecordReader {
public:
    // Reads the whole file and decodes it in the system code page. Throws CsvFileFailure.
    explicit CsvRecordReader(const QString &path);
    // The next record (its lines joined by CR LF, without a final line end) in `record`; false at
    // the end of the file. A record whose quoted field is still open at the end of the file is not
    // returned: unfinished() then holds its text.
    bool F_CsvRecord_Get(QString &record);
    const QString &unfinished() const { return m_unfinished; }

private:
    QString m_text;
    qsizetype m_pos = 0;
    QString m_unfinished;
};

// The fields of a record, at most kCsvFieldsMax (more throw CsvFieldLimit). When the record ends
// inside a quoted field, that field is not in the list and `*open` becomes true.
QStringList F_CsvFields_Get(const QString &record, bool *open = nullptr);
