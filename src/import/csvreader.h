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
    // Reads the whole file and decodes it in the system code page (a file with a UTF-8 byte-order
    // mark, or valid only as UTF-8, as UTF-8; the mark is dropped). Throws CsvFileFailure.
    explicit CsvRecordReader(const QString &path);
    // The same for a file's bytes already read.
    static CsvRecordReader F_FromBytes(const QByteArray &bytes);
    // The next record (its lines joined by CR LF, without a final line end) in `record`; false at
    // the end of the file. A record whose quoted field is still open at the end of the file is not
    // returned: unfinished() then holds its text.
    bool F_CsvRecord_Get(QString &record);
    const QString &unfinished() const { return m_unfinished; }
    // How the file's bytes were read (platform/codepage.h): as UTF-8 for want of a valid code-page
    // text, with bytes not valid in the encoding used.
    bool utf8() const { return m_utf8; }
    bool invalidBytes() const { return m_invalid; }

private:
    CsvRecordReader() = default;
    void S_Bytes_Decode(const QByteArray &bytes);
    QString m_text;
    bool m_utf8 = false;
    bool m_invalid = false;
    qsizetype m_pos = 0;
    QString m_unfinished;
};

// The fields of a record, at most kCsvFieldsMax (more throw CsvFieldLimit). When the record ends
// inside a quoted field, that field is not in the list and `*open` becomes true.
QStringList F_CsvFields_Get(const QString &record, bool *open = nullptr);

// A field without the blanks (U+0020 only) at its ends: line breaks and tabs are its text.
QString F_CsvBlanks_Trim(const QString &field);

// The lines a summary adds about how the file was read (empty when it was read in the code page
// without fault), each preceded by CR LF.
QString F_CsvEncodingNote_Get(bool utf8, bool invalidBytes);
