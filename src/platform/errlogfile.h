#pragma once
// The daily error-log file of the program folder (ErrorLogBox/Erlog<yyyymmdd>.log): its record and
// the append. The frame's error reporter shows its box first and then appends here; the
// application object appends here after the error box of a failure that no handler caught.
#include <QByteArray>
#include <QString>

// The standard text of an error number, as the error log writes it.
QString F_ErrorText_Get(int number);
// One error-log record, without the line end. Its comment is the standard text of the number, or
// `comment` when one is given (a database error's description, which names the file).
QByteArray F_ErrLog_Record(const QString &time, long line, int number, const QString &place,
                           const QString &comment = QString());
// Appends one record to today's error log. Best effort: nothing that fails here is reported.
void S_ErrLog_Append(long line, int number, const QString &place, const QString &comment = QString());
