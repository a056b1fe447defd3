/*
 * A file passes through three stages: its bytes are decoded into one text, the text is cut into
 * records, and a record is cut into fields. The first two belong to the reader, which holds the
 * whole text and a position that only moves forward, so the records come once and in file order.
 * Both cutting stages rely on quotes coming in pairs: an odd count means that a quoted field is
 * still open.
 */
#include "import/csvreader.h"
#include "frame/globals.h"
#include "frame/locale_format.h"
#include "platform/codepage.h"
#include "uitexts/uitexts_gen.h"

#include <QFile>

CsvRecordReader::CsvRecordReader(const QString &path)
{
    QFile f(path);
    if (!f.exists())
        throw CsvFileFailure(53, QStringLiteral("File not found: ") + path);
    if (!f.open(QIODevice::ReadOnly))
        throw CsvFileFailure(75, QStringLiteral("Path/File access error: ") + path);
    const QByteArray bytes = f.readAll();
    // readAll returns whatever it got and does not signal a failure itself, so the error state has
    // to be asked, or a cut-off file would pass as complete.
    if (f.error() != QFileDevice::NoError)
        throw CsvFileFailure(57, QStringLiteral("Device I/O error: ") + path);
    S_Bytes_Decode(bytes);
}

CsvRecordReader CsvRecordReader::F_FromBytes(const QByteArray &bytes)
{
    CsvRecordReader r;
    r.S_Bytes_Decode(bytes);
    return r;
}

void CsvRecordReader::S_Bytes_Decode(const QByteArray &bytes)
{
    T_FileText t = F_FileText_Decode(bytes);
    m_text = std::move(t.text);
    m_utf8 = t.utf8;
    m_invalid = t.invalid;
}

bool CsvRecordReader::F_CsvRecord_Get(QString &record)
{
    record.clear();
    qsizetype quotes = 0;
    bool begun = false;
    const qsizetype n = m_text.size();
    while (m_pos < n) {
        // One physical line: it ends at CR LF or a lone CR; a lone LF stays inside it.
        qsizetype end = m_text.indexOf(QLatin1Char('\r'), m_pos);
        if (end < 0)
            end = n;
        const QStringView line = QStringView(m_text).mid(m_pos, end - m_pos);
        m_pos = end;
        if (m_pos < n) {
            ++m_pos;
            if (m_pos < n && m_text.at(m_pos) == QLatin1Char('\n'))
                ++m_pos;
        }
        // A line break inside a quoted field comes back as CR LF, even where the file had a lone
        // CR.
        if (begun)
            record += QStringLiteral("\r\n");
        begun = true;
        record += line;
        quotes += line.count(QLatin1Char('"'));
        if (quotes % 2 == 0)
            return true;
    }
    // The text ran out while the quote count was odd.
    if (begun)
        m_unfinished = record;
    record.clear();
    return false;
}

namespace {
QString undoubled(QString s)
{
    s.replace(QStringLiteral("\"\""), QStringLiteral("\""));
    return s;
}
} // namespace

QStringList F_CsvFields_Get(const QString &record, bool *open)
{
    QStringList fields;
    if (open)
        *open = false;
    // An empty record has no fields, whereas split would give one empty field.
    if (record.isEmpty())
        return fields;
    const QString sep = G_CsvSeparator;
    const QStringList pieces = record.split(sep, Qt::KeepEmptyParts, Qt::CaseSensitive);
    const QChar q = QLatin1Char('"');
    bool inside = false;
    QString current;
    auto complete = [&](const QString &field) {
        // Checked before adding, so field 101 still fits and the next one throws.
        if (fields.size() >= kCsvFieldsMax)
            throw CsvFieldLimit();
        fields << field;
    };
    for (const QString &piece : pieces) {
        if (!inside) {
            if (piece == QStringView(u"\"")) {
                current = sep;
                // The quoted field begins with a separator: the split left its opening quote alone
                // and took the separator away, so it is put back.
                inside = true;
            } else if (piece.startsWith(q) && piece.count(q) % 2 == 1) {
                // An odd count means that the split cut through a quoted field. With a comma as
                // separator, "a,b" arrives as "a and b"; the opening quote is dropped and the
                // comma restored.
                current = piece.mid(1) + sep;
                inside = true;
            } else if (piece.startsWith(q)) {
                // An even count means that the field closes in this piece, so the first and last
                // characters come off.
                complete(undoubled(piece.mid(1, piece.size() - 2)));
            } else {
                complete(undoubled(piece));
            }
        } else if (piece.endsWith(q)) {
            current += piece;
            // The opening quote is already gone, so an odd count means that the last quote closes
            // the field. For "a,b"",c" the text a,b"" has two quotes and goes on; a,b"",c" has
            // three, loses the last one and becomes a,b",c.
            if (current.count(q) % 2 == 1) {
                current.chop(1);
                complete(undoubled(current));
                inside = false;
            } else {
                current += sep;
            }
        } else {
            current += piece + sep;
        }
    }
    if (inside && open)
        *open = true;
    return fields;
}

QString F_CsvBlanks_Trim(const QString &field)
{
    qsizetype a = 0, b = field.size();
    while (a < b && field.at(a) == QLatin1Char(' '))
        ++a;
    // For a field of blanks only, a has already reached b, so this loop does not run and the
    // result is empty.
    while (b > a && field.at(b - 1) == QLatin1Char(' '))
        --b;
    return field.mid(a, b - a);
}

QString F_CsvEncodingNote_Get(bool utf8, bool invalidBytes)
{
    QString note;
    if (utf8)
        note += QStringLiteral("\r\n") + L_C_MDL_MESSAGE_FILE_UTF8_1;
    if (invalidBytes)
        note += QStringLiteral("\r\n") + L_C_MDL_MESSAGE_FILE_INVALID_1;
    return note;
}
