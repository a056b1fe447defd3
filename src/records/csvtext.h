#pragma once
// The glucose CSV layout of one patient: a day section (DATA_MEAS) and a reading section
// (DATA_HINKAI), each a header line of UI texts and one CR LF line per row, fields separated by
// G_CsvSeparator. The windows write the texts in the system code page (F_SysEncode).
#include <QString>
#include <QVariant>

QString F_CsvMeasHeader_Get();
QString F_CsvHinkaiHeader_Get();
// The day section of G_PATIENT_ID from fromDay to toDay ("yyyymmdd"); an empty fromDay takes every
// day, and then a patient without day rows gives the empty text. A failure shows the error box and
// gives the empty text.
QString F_CsvMeasText_Get(const QString &fromDay, const QString &toDay);
// The reading section (readings whose MEAS_DAY or SAVE_DAY lies in the range); at least the header.
QString F_CsvHinkaiText_Get(const QString &fromDay, const QString &toDay);
// A stored "hhnn" slot time as "hh:nn"; empty for Null or a text that forms no time.
QString F_TimeText_Get(const QVariant &value);
// A field as it must stand in a line: enclosed in double quotes (inner quotes doubled) when it holds
// the separator, a double quote or a line break, so that the import reads it back unchanged.
QString F_CsvField_Get(const QString &text);
// The same for a file whose separator is fixed.
QString F_CsvField_Get(const QString &text, const QString &separator);
