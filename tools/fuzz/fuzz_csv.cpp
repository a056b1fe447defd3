// The CSV record reader: any file's bytes become records and fields without a crash, a hang or more
// fields than a record may hold; and the lines the exports write (each field through the field
// writer) read back as the fields they were made of.
#include "fuzzkit.h"

#include "frame/locale_format.h"
#include "import/csvreader.h"
#include "platform/codepage.h"
#include "records/csvtext.h"

namespace {

QString shown(const QString &text) { return QStringLiteral("text \"") + text + QLatin1Char('"'); }

void readAll(const QByteArray &bytes)
{
    CsvRecordReader reader = CsvRecordReader::F_FromBytes(bytes);
    QString record;
    while (reader.F_CsvRecord_Get(record)) {
        try {
            bool open = false;
            const QStringList fields = F_CsvFields_Get(record, &open);
            FUZZ_CHECK(fields.size() <= kCsvFieldsMax, shown(record));
            for (const QString &f : fields) {
                const QString t = F_CsvBlanks_Trim(f);
                FUZZ_CHECK(!t.startsWith(QLatin1Char(' ')) && !t.endsWith(QLatin1Char(' ')), shown(f));
            }
        } catch (const CsvFieldLimit &) {
            FUZZ_CHECK(record.count(G_CsvSeparator) >= kCsvFieldsMax, shown(record));
        }
    }
}

// The reader joins a record's lines with CR LF: a lone CR in a field comes back as CR LF.
QString lineEndsAsRead(const QString &field)
{
    QString out;
    for (qsizetype i = 0; i < field.size(); ++i) {
        out += field.at(i);
        if (field.at(i) == QLatin1Char('\r') && (i + 1 == field.size() || field.at(i + 1) != QLatin1Char('\n')))
            out += QLatin1Char('\n');
    }
    return out;
}

// Records separated by U+001E, fields by U+001F.
void roundTrip(const QString &layout)
{
    QList<QStringList> records;
    for (const QString &r : layout.split(QChar(0x1E)))
        records << r.split(QChar(0x1F)).mid(0, kCsvFieldsMax);
    QString file;
    for (const QStringList &fields : records) {
        QStringList line;
        for (const QString &f : fields)
            line << F_CsvField_Get(f);
        file += line.join(G_CsvSeparator) + QStringLiteral("\r\n");
    }
    const QByteArray bytes = F_SysEncode(file);
    // Texts the code page cannot carry, or that it reads otherwise, are another harness's matter.
    if (bytes.startsWith("\xEF\xBB\xBF") || F_FileText_Decode(bytes).text != file)
        return;
    CsvRecordReader reader = CsvRecordReader::F_FromBytes(bytes);
    QString record;
    for (const QStringList &fields : records) {
        FUZZ_CHECK(reader.F_CsvRecord_Get(record), shown(file) + " ended early");
        bool open = false;
        const QStringList read = F_CsvFields_Get(record, &open);
        FUZZ_CHECK(!open, shown(record));
        QStringList expected;
        for (const QString &f : fields)
            expected << lineEndsAsRead(f);
        if (expected == QStringList{QString()})
            expected.clear(); // an empty line has no fields
        FUZZ_CHECK(read == expected, shown(record) + " read as [" + read.join(QChar(0x1F)) + "], written from ["
                                         + expected.join(QChar(0x1F)) + "]");
    }
    FUZZ_CHECK(!reader.F_CsvRecord_Get(record), shown(file) + " read more records than written");
}

} // namespace

// After the settings byte: "W" and records to write and read back (UTF-8), or the bytes of a file.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray rest = F_FuzzSettings_Apply(data, size);
    if (rest.size() > 8192)
        return -1;
    if (rest.startsWith('W'))
        roundTrip(QString::fromUtf8(rest.mid(1)));
    else
        readAll(rest);
    return 0;
}
