/*
 * Turns a failure into one line of text and adds it to a log file named after the current day.
 * S_ErrLog_Append takes the time and opens the file, F_ErrLog_Record lays out the fields, and
 * F_ErrorText_Get supplies the wording when the caller gives no comment. Nothing is kept open
 * between calls.
 */
#include "platform/errlogfile.h"
#include "platform/apppath.h"
#include "platform/clock.h"
#include "platform/codepage.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QHash>

QString F_ErrorText_Get(int number)
{
    static const QHash<int, QString> texts = {
        {3, "Return without GoSub"}, {5, "Invalid procedure call or argument"}, {6, "Overflow"},
        {7, "Out of memory"}, {9, "Subscript out of range"}, {11, "Division by zero"},
        {13, "Type mismatch"}, {52, "Bad file name or number"}, {53, "File not found"},
        {54, "Bad file mode"}, {55, "File already open"}, {57, "Device I/O error"},
        {58, "File already exists"}, {61, "Disk full"}, {62, "Input past end of file"},
        {67, "Too many files"}, {68, "Device unavailable"}, {70, "Permission denied"},
        {71, "Disk not ready"}, {75, "Path/File access error"}, {76, "Path not found"},
        {91, "Object variable or With block variable not set"}, {94, "Invalid use of Null"},
        {8002, "Invalid port number"}, {8005, "Port already open"}, {8010, "The hardware is not available"},
        {8012, "The device is not open"}, {8015, "Could not set comm state"}, {8020, "Error reading comm device"},
    };
    // A number outside the table, such as 3001, gets this general text, so the result is never
    // empty.
    return texts.value(number, QStringLiteral("Application-defined or object-defined error"));
}

namespace {
// A record is one line: line breaks inside a description become blanks.
QString oneLine(const QString &text)
{
    // Each break character is replaced singly, so a CR LF pair becomes two blanks and the length
    // stays the same.
    QString t = text;
    for (QChar &c : t)
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n'))
            c = QLatin1Char(' ');
    return t;
}
} // namespace

QByteArray F_ErrLog_Record(const QString &time, long line, int number, const QString &place, const QString &comment)
{
    auto right = [](const QString &s, int n) { return s.right(n); };
    // Padding in front and cutting from the right aligns the values: "9:05:07" gets three blanks,
    // error 13 four. A place longer than 15 characters keeps only its end.
    QString rec = QStringLiteral("TIME = ") + right(QString(10, ' ') + time, 10) +
                  QStringLiteral("  ERROR FORM = ") + right(QString(6, ' ') + place, 15) +
                  QStringLiteral("  ERROR POINT = ") + right(QString(5, ' ') + QString::number(line), 10) +
                  QStringLiteral("  ERROR № = ") + right(QString(6, ' ') + QString::number(number), 6) +
                  QStringLiteral("  ERROR COMENT = ") + (comment.isEmpty() ? F_ErrorText_Get(number) : oneLine(comment)) +
                  QStringLiteral("\r");
    return F_SysEncode(rec);
}

void S_ErrLog_Append(long line, int number, const QString &place, const QString &comment)
{
    const QString dir = F_AppPath() + QStringLiteral("/ErrorLogBox");
    QDir().mkpath(dir);
    // The clock is read once, so the file's date and the record's time agree even around midnight.
    const QDateTime now = F_Now();
    QFile f(dir + QStringLiteral("/Erlog") + now.toString(QStringLiteral("yyyyMMdd")) + QStringLiteral(".log"));
    // Append mode creates the day's file at its first record and keeps earlier ones. A folder that
    // could not be made also ends here, silently.
    if (!f.open(QIODevice::Append))
        return;
    f.write(F_ErrLog_Record(now.toString(QStringLiteral("H:mm:ss")), line, number, place, comment) + "\r\n");
}
