#pragma once
// Writes Jet 4 database files as the previous program generation kept its data, for test
// fixtures and the benchmark: a header page, the system catalogue, table definitions, data pages
// and their usage maps. Only what the fixtures need: text, memo (short, kept in the row), long and
// short integers, double and date columns, long binary columns that are always Null, Null in any
// column, no indexes.
#include <QList>
#include <QString>
#include <QVariant>

namespace JetWrite {

enum class Type { Text, Memo, Long, Int, Double, Date, Ole };

struct Column {
    QString name;
    Type type = Type::Text;
};

struct Table {
    QString name;
    QList<Column> columns;
    // One list of values per row, in column order. An invalid QVariant is Null; a text column
    // takes any value's text, a date column a QDate or QDateTime, the number columns numbers.
    QList<QVariantList> rows;
};

// Writes the file (replacing it); false with a reason in *error when it cannot.
bool F_Jet4File_Write(const QString &path, const QList<Table> &tables, QString *error = nullptr);

} // namespace JetWrite
