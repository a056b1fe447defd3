#include "frame/schema.h"
#include "frame/db.h"
#include "frame/globals.h"
#include "platform/errors.h"
#include "platform/msgbox.h"

#include <QCursor>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>
#include <functional>

namespace {

// Table and column names reach SQL text only from the fixed lists of this program; this check
// keeps anything else out all the same.
bool isName(const QString &name)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*\\z"));
    return re.match(name).hasMatch();
}

QSqlError nameError(const QString &name)
{
    return QSqlError(QString(), QStringLiteral("Invalid name: ") + name, QSqlError::StatementError,
                     QStringLiteral("3125"));
}

void setError(QSqlError *out, const QSqlError &e)
{
    if (out)
        *out = e;
}

bool exec(QSqlDatabase &db, const QString &sql, QSqlError *error)
{
    QSqlQuery q(db);
    if (!q.exec(sql)) {
        setError(error, q.lastError());
        return false;
    }
    return true;
}

// The probe: a query on the column that compiles means the column (and the table) exists.
// Compiling reads no row, so the probe costs the same on a table of any size.
bool probe(QSqlDatabase &db, const QString &table, const QString &column)
{
    if (!isName(table) || !isName(column))
        return false;
    QSqlQuery q(db);
    return q.prepare(QStringLiteral(" SELECT ") + column + QStringLiteral(" FROM ") + table);
}

QString keyColumnDef(const QString &column, int size)
{
    return column + QStringLiteral(" VARCHAR(%1) NOT NULL DEFAULT '' CHECK (%2 <> '')").arg(size).arg(column);
}

QString tableSql(QSqlDatabase &db, const QString &table)
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'table' AND name = ?"));
    q.addBindValue(table);
    if (q.exec() && q.next())
        return q.value(0).toString();
    return QString();
}

// One item of a CREATE TABLE body: a column definition or a table constraint.
struct TableItem {
    QString text;
    QString column; // empty for a table constraint
};

// Splits the body of a CREATE TABLE statement at its top-level commas, dropping comments.
bool parseTable(const QString &sql, QList<TableItem> *items)
{
    const int open = sql.indexOf(QLatin1Char('('));
    const int close = sql.lastIndexOf(QLatin1Char(')'));
    if (open < 0 || close <= open)
        return false;
    const QString body = sql.mid(open + 1, close - open - 1);
    QStringList parts;
    QString cur;
    int depth = 0;
    for (int i = 0; i < body.size(); ++i) {
        const QChar c = body.at(i);
        if (c == QLatin1Char('-') && i + 1 < body.size() && body.at(i + 1) == QLatin1Char('-')) {
            while (i < body.size() && body.at(i) != QLatin1Char('\n'))
                ++i;
            cur += QLatin1Char(' ');
            continue;
        }
        if (c == QLatin1Char('/') && i + 1 < body.size() && body.at(i + 1) == QLatin1Char('*')) {
            const int end = body.indexOf(QStringLiteral("*/"), i + 2);
            i = end < 0 ? body.size() : end + 1;
            cur += QLatin1Char(' ');
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('[')) {
            const QChar endQuote = c == QLatin1Char('[') ? QLatin1Char(']') : c;
            int j = i + 1;
            while (j < body.size() && body.at(j) != endQuote)
                ++j;
            cur += body.mid(i, j - i + 1);
            i = j;
            continue;
        }
        if (c == QLatin1Char('('))
            ++depth;
        else if (c == QLatin1Char(')'))
            --depth;
        if (c == QLatin1Char(',') && depth == 0) {
            parts << cur.simplified();
            cur.clear();
            continue;
        }
        cur += c;
    }
    if (!cur.trimmed().isEmpty())
        parts << cur.simplified();

    static const QStringList constraintWords = {QStringLiteral("CONSTRAINT"), QStringLiteral("PRIMARY"),
                                                QStringLiteral("UNIQUE"), QStringLiteral("CHECK"),
                                                QStringLiteral("FOREIGN")};
    items->clear();
    for (const QString &p : parts) {
        TableItem it;
        it.text = p;
        QString first = p.section(QLatin1Char(' '), 0, 0);
        if (!constraintWords.contains(first.toUpper())) {
            if (first.size() >= 2 && QStringLiteral("\"`[").contains(first.at(0)))
                first = first.mid(1, first.size() - 2);
            it.column = first;
        }
        items->append(it);
    }
    return true;
}

// The part of a column definition after its name and type: its constraints.
QString columnConstraints(const QString &def)
{
    static const QRegularExpression re(
        QStringLiteral("\\b(CONSTRAINT|PRIMARY|NOT|NULL|UNIQUE|CHECK|DEFAULT|COLLATE|REFERENCES|GENERATED|AS)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    const int nameEnd = def.indexOf(QLatin1Char(' '));
    if (nameEnd < 0)
        return QString();
    const QRegularExpressionMatch m = re.match(def, nameEnd);
    return m.hasMatch() ? def.mid(m.capturedStart()) : QString();
}

struct IndexDef {
    QString name;
    QString sql;
};

QList<IndexDef> tableIndexes(QSqlDatabase &db, const QString &table)
{
    QList<IndexDef> list;
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type = 'index' AND tbl_name = ? "
                             "ORDER BY rowid"));
    q.addBindValue(table);
    if (q.exec())
        while (q.next())
            list.append({q.value(0).toString(), q.value(1).toString()});
    return list;
}

// Rebuilds a table with a changed definition in one transaction: the rows are copied into the
// new table, which then takes the old one's name; the indexes are made again. Each column of the
// new table is filled from the old column of the same name, or with its fill text.
// `dropIndexes` are not made again; `firstIndexSql` runs before the others are made again, so
// that its index stays the table's first.
struct Rebuild {
    QList<TableItem> items;
    QMap<QString, QString> fillValue; // new column -> bound text for every copied row
    QStringList dropIndexes;
    QString firstIndexSql;
};

bool rebuildTable(QSqlDatabase &db, const QString &table, const Rebuild &rb, QSqlError *error)
{
    const QString tmp = table + QStringLiteral("__rebuild");
    const QStringList oldColumns = F_TableColumns_Get(db, table);
    const QList<IndexDef> indexes = tableIndexes(db, table);

    QStringList defs, newColumns, selectExprs;
    for (const TableItem &it : rb.items) {
        defs << it.text;
        if (it.column.isEmpty())
            continue;
        if (rb.fillValue.contains(it.column)) {
            newColumns << it.column;
            selectExprs << QStringLiteral("?");
        } else if (oldColumns.contains(it.column)) {
            newColumns << it.column;
            selectExprs << it.column;
        }
    }

    if (!F_WriteTransaction_Begin(db, error))
        return false;
    auto fail = [&](const QSqlError &e) {
        setError(error, e);
        S_Transaction_Rollback(db);
        return false;
    };
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("CREATE TABLE ") + tmp + QStringLiteral(" (\n    ") +
                defs.join(QStringLiteral(",\n    ")) + QStringLiteral("\n)")))
        return fail(q.lastError());
    if (!newColumns.isEmpty()) {
        if (!q.prepare(QStringLiteral("INSERT INTO ") + tmp + QStringLiteral(" (") + newColumns.join(QStringLiteral(", ")) +
                       QStringLiteral(") SELECT ") + selectExprs.join(QStringLiteral(", ")) +
                       QStringLiteral(" FROM ") + table))
            return fail(q.lastError());
        for (const QString &c : newColumns)
            if (rb.fillValue.contains(c))
                q.addBindValue(rb.fillValue.value(c));
        if (!q.exec())
            return fail(q.lastError());
    }
    if (!q.exec(QStringLiteral("DROP TABLE ") + table))
        return fail(q.lastError());
    if (!q.exec(QStringLiteral("ALTER TABLE ") + tmp + QStringLiteral(" RENAME TO ") + table))
        return fail(q.lastError());
    if (!rb.firstIndexSql.isEmpty() && !q.exec(rb.firstIndexSql))
        return fail(q.lastError());
    for (const IndexDef &ix : indexes) {
        // Indexes that the table definition itself makes come back with it.
        if (ix.sql.isEmpty() || rb.dropIndexes.contains(ix.name))
            continue;
        if (!q.exec(ix.sql))
            return fail(q.lastError());
    }
    return F_Transaction_Commit(db, error);
}

bool loadItems(QSqlDatabase &db, const QString &table, QList<TableItem> *items, QSqlError *error)
{
    const QString sql = tableSql(db, table);
    if (sql.isEmpty() || !parseTable(sql, items)) {
        setError(error, QSqlError(QString(), QStringLiteral("no such table: ") + table, QSqlError::StatementError,
                                  QStringLiteral("1")));
        return false;
    }
    return true;
}

// The named indexes that serve as a table's primary key: unique, named "PrimaryKey" or
// "<table>_Key". A key declared inside the table (PRIMARY KEY) has no index of its own to drop.
QStringList namedKeyIndexes(QSqlDatabase &db, const QString &table)
{
    QStringList names;
    for (const IndexDef &ix : tableIndexes(db, table))
        if (!ix.sql.isEmpty() &&
            (ix.name == QLatin1String("PrimaryKey") || ix.name == table + QStringLiteral("_Key")) &&
            F_IndexUnique_Get(db, ix.name))
            names << ix.name;
    return names;
}

// Takes a key declared inside the table out of its definition: the PRIMARY KEY table
// constraint and the PRIMARY KEY clause of a column. The rebuild then gives the table its key
// as a named index, so that a key of either kind is replaced the same way.
void dropInlineKey(QList<TableItem> *items)
{
    static const QRegularExpression tableKey(QStringLiteral("^(CONSTRAINT\\s+\\S+\\s+)?PRIMARY\\s+KEY\\b"),
                                             QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression columnKey(
        QStringLiteral("\\s+(CONSTRAINT\\s+\\S+\\s+)?PRIMARY\\s+KEY(\\s+(ASC|DESC))?(\\s+ON\\s+CONFLICT\\s+\\w+)?"
                       "(\\s+AUTOINCREMENT)?\\b"),
        QRegularExpression::CaseInsensitiveOption);
    for (int i = items->size() - 1; i >= 0; --i) {
        TableItem &it = (*items)[i];
        if (it.column.isEmpty()) {
            if (tableKey.match(it.text).hasMatch())
                items->removeAt(i);
        } else {
            it.text.remove(columnKey);
        }
    }
}

} // namespace

// ---- inspection ------------------------------------------------------------------------------

QStringList F_TableColumns_Get(QSqlDatabase &db, const QString &table)
{
    QStringList cols;
    if (!isName(table))
        return cols;
    QSqlQuery q(db);
    if (q.exec(QStringLiteral("PRAGMA table_info(") + table + QStringLiteral(")")))
        while (q.next())
            cols << q.value(1).toString();
    return cols;
}

int F_ColumnSize_Get(QSqlDatabase &db, const QString &table, const QString &column)
{
    if (!isName(table))
        return -1;
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("PRAGMA table_info(") + table + QStringLiteral(")")))
        return -1;
    static const QRegularExpression width(QStringLiteral("\\(\\s*(\\d+)\\s*\\)"));
    while (q.next()) {
        if (q.value(1).toString() != column)
            continue;
        const QRegularExpressionMatch m = width.match(q.value(2).toString());
        return m.hasMatch() ? m.captured(1).toInt() : 0;
    }
    return -1;
}

QStringList F_TableIndexes_Get(QSqlDatabase &db, const QString &table)
{
    QStringList names;
    for (const IndexDef &ix : tableIndexes(db, table))
        names << ix.name;
    return names;
}

QStringList F_IndexColumns_Get(QSqlDatabase &db, const QString &index)
{
    QStringList cols;
    if (!isName(index))
        return cols;
    QSqlQuery q(db);
    if (q.exec(QStringLiteral("PRAGMA index_info(") + index + QStringLiteral(")")))
        while (q.next())
            cols << q.value(2).toString();
    return cols;
}

bool F_IndexUnique_Get(QSqlDatabase &db, const QString &index)
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT tbl_name FROM sqlite_master WHERE type = 'index' AND name = ?"));
    q.addBindValue(index);
    if (!q.exec() || !q.next())
        return false;
    const QString table = q.value(0).toString();
    if (!isName(table))
        return false;
    QSqlQuery l(db);
    if (l.exec(QStringLiteral("PRAGMA index_list(") + table + QStringLiteral(")")))
        while (l.next())
            if (l.value(1).toString() == index)
                return l.value(2).toInt() != 0;
    return false;
}

QString F_FirstIndex_Get(QSqlDatabase &db, const QString &table)
{
    if (!isName(table))
        return QString();
    const QStringList names = F_TableIndexes_Get(db, table);
    return names.isEmpty() ? QString() : names.first();
}

// ---- primitives ------------------------------------------------------------------------------

bool S_Table_Ensure(QSqlDatabase &db, const QString &table, const QString &key1, int size1, const QString &key2,
                    int size2, QSqlError *error)
{
    if (probe(db, table, key1))
        return true;
    for (const QString &n : {table, key1})
        if (!isName(n)) {
            setError(error, nameError(n));
            return false;
        }
    if (!key2.isEmpty() && !isName(key2)) {
        setError(error, nameError(key2));
        return false;
    }
    QStringList defs{keyColumnDef(key1, size1)};
    QStringList keys{key1};
    if (!key2.isEmpty()) {
        defs << keyColumnDef(key2, size2);
        keys << key2;
    }
    // The table and its index appear together or not at all.
    if (!F_WriteTransaction_Begin(db, error))
        return false;
    if (!exec(db, QStringLiteral("CREATE TABLE ") + table + QStringLiteral(" (\n    ") +
                      defs.join(QStringLiteral(",\n    ")) + QStringLiteral("\n)"), error) ||
        !exec(db, QStringLiteral("CREATE UNIQUE INDEX ") + table + QStringLiteral("_Key ON ") + table +
                      QStringLiteral(" (") + keys.join(QStringLiteral(", ")) + QStringLiteral(")"), error)) {
        S_Transaction_Rollback(db);
        return false;
    }
    return F_Transaction_Commit(db, error);
}

bool S_Column_Ensure(QSqlDatabase &db, const QString &table, const QString &column, int size, bool required,
                     const QString &fill, QSqlError *error)
{
    if (probe(db, table, column))
        return true;
    for (const QString &n : {table, column})
        if (!isName(n)) {
            setError(error, nameError(n));
            return false;
        }
    if (!required)
        return exec(db, QStringLiteral("ALTER TABLE ") + table + QStringLiteral(" ADD COLUMN ") + column +
                            QStringLiteral(" VARCHAR(%1)").arg(size),
                    error);
    // SQLite appends a column that refuses Null only with a default value; a rebuild gives the
    // column without one and writes the fill text into every row on the way.
    Rebuild rb;
    if (!loadItems(db, table, &rb.items, error))
        return false;
    int insertAt = 0;
    for (int i = 0; i < rb.items.size(); ++i)
        if (!rb.items.at(i).column.isEmpty())
            insertAt = i + 1;
    rb.items.insert(insertAt, {column + QStringLiteral(" VARCHAR(%1) NOT NULL CHECK (%2 <> '')").arg(size).arg(column),
                               column});
    rb.fillValue.insert(column, fill);
    return rebuildTable(db, table, rb, error);
}

void S_KeyColumn_Resize(QSqlDatabase &db, const QString &table, const QString &column, int size)
{
    QSqlError err;
    auto show = [&](const QSqlError &e) { F_MsgBox(F_DbErrorText(e, db.databaseName()), vbOKOnly | vbCritical); };
    if (!isName(table) || !isName(column)) {
        show(nameError(isName(table) ? column : table));
        return;
    }
    {
        QSqlQuery q(db);
        if (!q.exec(QStringLiteral(" SELECT ") + column + QStringLiteral(" FROM ") + table)) {
            show(q.lastError());
            return;
        }
    }
    // The stored name must match exactly, as the field lookup of the table definition does.
    const int current = F_ColumnSize_Get(db, table, column);
    if (current < 0 || current == size)
        return;
    Rebuild rb;
    if (!loadItems(db, table, &rb.items, &err)) {
        show(err);
        return;
    }
    // The old key goes, whether an index or declared in the table; the new one, named after the
    // table, takes its place first. All rows are kept (the table holds at most the one key value).
    dropInlineKey(&rb.items);
    for (TableItem &it : rb.items)
        if (it.column == column)
            it.text = keyColumnDef(column, size);
    rb.dropIndexes << F_FirstIndex_Get(db, table) << namedKeyIndexes(db, table);
    rb.firstIndexSql = QStringLiteral("CREATE UNIQUE INDEX ") + table + QStringLiteral("_Key ON ") + table +
                       QStringLiteral(" (") + column + QStringLiteral(")");
    // The rebuild runs in one transaction: a failure leaves the table and its row as they were.
    if (!rebuildTable(db, table, rb, &err))
        show(err);
}

bool S_PrimaryKey_Set(QSqlDatabase &db, const QString &table, const QString &fields, const QString &probeField,
                      QSqlError *error)
{
    QStringList list;
    for (const QString &f : fields.split(QLatin1Char(',')))
        list << f.trimmed();
    for (const QString &n : list + QStringList{table})
        if (!isName(n)) {
            setError(error, nameError(n));
            return false;
        }
    // The first index decides, whether it is the primary one or not.
    const QString first = F_FirstIndex_Get(db, table);
    if (!first.isEmpty() && F_IndexColumns_Get(db, first).contains(probeField, Qt::CaseInsensitive))
        return true;

    // The old key goes, whether a named index or declared in the table, and the new one becomes
    // the table's first index, so that the next start finds it there. One rebuild in one
    // transaction does both and keeps every row; rows that the new key refuses roll it back.
    Rebuild rb;
    if (!loadItems(db, table, &rb.items, error))
        return false;
    dropInlineKey(&rb.items);
    rb.dropIndexes = namedKeyIndexes(db, table);
    rb.dropIndexes << QStringLiteral("PrimaryKey");
    rb.firstIndexSql = QStringLiteral("CREATE UNIQUE INDEX PrimaryKey ON ") + table + QStringLiteral(" (") +
                       list.join(QStringLiteral(", ")) + QStringLiteral(")");
    return rebuildTable(db, table, rb, error);
}

bool S_ColumnWidth_Set(QSqlDatabase &db, const QString &table, const QString &column, int size, QSqlError *error)
{
    for (const QString &n : {table, column})
        if (!isName(n)) {
            setError(error, nameError(n));
            return false;
        }
    int current = -1;
    for (const QString &c : F_TableColumns_Get(db, table))
        if (c.compare(column, Qt::CaseInsensitive) == 0)
            current = F_ColumnSize_Get(db, table, c);
    if (current == size)
        return true;
    if (current < 0) {
        // Let the engine word the error about the missing table or column.
        QSqlQuery q(db);
        if (!q.prepare(QStringLiteral(" SELECT ") + column + QStringLiteral(" FROM ") + table))
            setError(error, q.lastError());
        else
            setError(error, QSqlError(QString(), QStringLiteral("no such column: ") + column,
                                      QSqlError::StatementError, QStringLiteral("1")));
        return false;
    }
    Rebuild rb;
    if (!loadItems(db, table, &rb.items, error))
        return false;
    for (TableItem &it : rb.items)
        if (it.column.compare(column, Qt::CaseInsensitive) == 0) {
            const QString rest = columnConstraints(it.text);
            it.text = it.column + QStringLiteral(" VARCHAR(%1)").arg(size) +
                      (rest.isEmpty() ? QString() : QStringLiteral(" ") + rest);
        }
    return rebuildTable(db, table, rb, error);
}

bool F_SchemaSql_Execute(QSqlDatabase &db, const QString &sql, QSqlError *error)
{
    static const QRegularExpression alter(
        QStringLiteral("^\\s*ALTER\\s+TABLE\\s+(\\w+)\\s+ALTER\\s+COLUMN\\s+(\\w+)\\s+TEXT\\s*\\(\\s*(\\d+)\\s*\\)\\s*\\z"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = alter.match(sql);
    if (m.hasMatch())
        return S_ColumnWidth_Set(db, m.captured(1), m.captured(2), m.captured(3).toInt(), error);
    return exec(db, sql, error);
}

// ---- the upgrade -----------------------------------------------------------------------------

namespace {

enum class Op { Table, Column, Required, Sql, WidenKey, PrimaryKey, Index };

struct Step {
    Op op;
    const char *table;
    const char *name; // key column, column, statement, field list
    int size;
    const char *extra; // fill text, probe field
};

// Every column added here is text of the given width; the order is the order in the table.
std::vector<Step> upgradeSteps()
{
    std::vector<Step> s;
    auto columns = [&s](const char *table, std::initializer_list<std::pair<const char *, int>> cols) {
        for (const auto &c : cols)
            s.push_back({Op::Column, table, c.first, c.second, ""});
    };
    const std::initializer_list<std::pair<const char *, int>> configCols = {
        {"SMBG_UP_TYPE", 1}, {"GRAPH_TYPE_SMBG", 1}, {"GRAPH_TYPE_HINKAI", 1}, {"MEALTIME_AFTER_1", 1},
        {"MEALTIME_AFTER_2", 1}, {"TZ_TYPE", 1}, {"ZONE_11", 4}, {"ZONE_12", 4}, {"ZONE_13", 4},
        {"NORMAL_MAX1", 3}, {"NORMAL_MIN1", 3}, {"NORMAL_MAX2", 3}, {"NORMAL_MIN2", 3},
        {"GRAPH_SJ_BEFORE_H", 1}, {"GRAPH_SJ_AFTER__H", 1}, {"GRAPH_SJ_SYOKUJI", 1}};
    const std::initializer_list<std::pair<const char *, int>> tzCols = {
        {"TIMEZONE_1", 1}, {"TIMEZONE_2", 1}, {"TIMEZONE_3", 1}, {"TIMEZONE_4", 1},
        {"TIMEZONE_5", 1}, {"TIMEZONE_6", 1}, {"TIMEZONE_7", 1}, {"TIMEZONE_8", 1}};
    const std::initializer_list<std::pair<const char *, int>> limitCols = {
        {"NORMAL_MAX1", 3}, {"NORMAL_MAX2", 3}, {"NORMAL_MIN1", 3}, {"NORMAL_MIN2", 3}};

    s.push_back({Op::Table, "INF_LOCK_PATIENT", "TERM_ID", 30, ""});
    columns("INF_LOCK_PATIENT", {{"PATIENT_ID", 15}});
    columns("INF_PATIENT", {{"LAST_METER_DATE", 8}, {"LAST_METER_TIME", 4}});
    s.push_back({Op::Sql, "INF_PATIENT", "ALTER TABLE INF_PATIENT ALTER COLUMN METER_SERIAL TEXT(12)", 0, ""});
    columns("INF_PATIENT", {{"PRODUCT_CD", 5}});
    s.push_back({Op::Table, "INF_GRAPH_JK_TZ", "PATIENT_ID", 15, ""});
    columns("INF_GRAPH_JK_TZ", tzCols);
    s.push_back({Op::Table, "ORVIO_GRAPH_JK_TZ", "PATIENT_ID", 15, ""});
    columns("ORVIO_GRAPH_JK_TZ", tzCols);
    s.push_back({Op::Table, "INF_CONFIG", "PATIENT_ID", 15, ""});
    columns("INF_CONFIG", configCols);
    s.push_back({Op::Table, "ORVIO_CONFIG", "PATIENT_ID", 15, ""});
    columns("ORVIO_CONFIG", configCols);
    columns("INF_MASTER", {{"AUTO_SAVE", 1}, {"AUTO_DISP", 1}, {"JIKAN_GRAPH_LINE", 1}, {"HL7_SAVE_PATH", 255},
                           {"NORMAL_MAX1", 3}, {"NORMAL_MAX2", 3}, {"NORMAL_MIN1", 3}, {"NORMAL_MIN2", 3},
                           {"RETURN_PRINT_2", 15}, {"MAIL_ATTACH_2", 15}, {"PRINT_COUNT", 1},
                           {"CONDITION_MODE1", 1}, {"CONDITION_C_ID1", 1}, {"CONDITION_C_KANA1", 1},
                           {"CONDITION_C_SEX1", 1}, {"CONDITION_C_DTYPE1", 1}, {"CONDITION_C_LOWGLU1", 1},
                           {"CONDITION_ID1", 15}, {"CONDITION_KANA1", 100}, {"CONDITION_SEX1", 1},
                           {"CONDITION_DTYPE1", 1}});
    columns("WA_SELECT_PATIENT_LOCAL", limitCols);
    columns("WA_SELECT_PATIENT_ORVIO", limitCols);
    s.push_back({Op::WidenKey, "INF_PRINTER", "PRINTER_NAME", 255, ""});
    s.push_back({Op::Required, "DATA_HINKAI", "SEQ", 3, "1"});
    s.push_back({Op::Sql, "DATA_HINKAI", "ALTER TABLE DATA_HINKAI ALTER COLUMN SEQ TEXT(3)", 0, ""});
    s.push_back({Op::PrimaryKey, "DATA_HINKAI", "PATIENT_ID, MEAS_DAY, MEAS_TIME, SEQ", 0, "SEQ"});
    columns("INF_MASTER", {{"UNIT_FLG", 1}});
    columns("DATA_HINKAI", {{"SAVE_DAY", 8}, {"SAVE_TZ", 1}, {"HYPO_FLG", 2}, {"BEFORE_MEAL", 2},
                            {"MEAL_ELAPSED_TIME", 3}, {"MEAL_AMOUNT", 15}, {"AFTER_EXERCISE", 2}});
    s.push_back({Op::Sql, "DATA_MEAS", "ALTER TABLE DATA_MEAS ALTER COLUMN MEAL_01_1 TEXT(10)", 0, ""});
    s.push_back({Op::Sql, "DATA_MEAS", "ALTER TABLE DATA_MEAS ALTER COLUMN MEAL_02_1 TEXT(10)", 0, ""});
    s.push_back({Op::Sql, "DATA_MEAS", "ALTER TABLE DATA_MEAS ALTER COLUMN MEAL_03_1 TEXT(10)", 0, ""});
    s.push_back({Op::Sql, "DATA_MEAS", "ALTER TABLE DATA_MEAS ALTER COLUMN EXERCISE_1 TEXT(10)", 0, ""});
    columns("INF_MASTER", {{"HL7_OUTPUT_FLG", 1}, {"HL7_TYPE", 1}, {"HL7_OTHERSYS", 10}, {"HL7_FILLTER", 1},
                           {"HL7_COMMENT_ADD", 1}, {"HL7_COMMENT_INFO", 1}, {"HL7_COMMENT_TYPE", 1},
                           {"HL7_FILE_NM_FMT", 15}, {"HL7_FILE_NM_ADD", 1}, {"HL7_FILE_NM_PREFIX", 10},
                           {"HL7_FILE_NM_SUFFIX", 10}});
    // The readings are also looked up by storage day; older files lack that index.
    s.push_back({Op::Index, "DATA_HINKAI", "CREATE INDEX IF NOT EXISTS DATA_HINKAI_SAVE_DAY ON DATA_HINKAI (PATIENT_ID, SAVE_DAY)", 0, ""});
    return s;
}

bool runStep(QSqlDatabase &db, const Step &st, QSqlError *err)
{
    const QString table = QString::fromLatin1(st.table);
    const QString name = QString::fromLatin1(st.name);
    switch (st.op) {
    case Op::Table:
        return S_Table_Ensure(db, table, name, st.size, QString(), 0, err);
    case Op::Column:
        return S_Column_Ensure(db, table, name, st.size, false, QString(), err);
    case Op::Required:
        return S_Column_Ensure(db, table, name, st.size, true, QString::fromLatin1(st.extra), err);
    case Op::Sql:
    case Op::Index:
        return F_SchemaSql_Execute(db, name, err);
    case Op::WidenKey:
        S_KeyColumn_Resize(db, table, name, st.size);
        return true;
    case Op::PrimaryKey:
        return S_PrimaryKey_Set(db, table, name, QString::fromLatin1(st.extra), err);
    }
    return true;
}

struct WaitCursor {
    bool on = false;
    WaitCursor()
    {
        if (qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
            on = true;
        }
    }
    void restore()
    {
        if (on)
            QGuiApplication::restoreOverrideCursor();
        on = false;
    }
    ~WaitCursor() { restore(); }
};

} // namespace

T_DbUpgrade F_DbSchemaUpgrade_Run(QSqlError *error)
{
    WaitCursor cursor;
    const QString conn = QStringLiteral("SchemaUpgrade");
    QSqlError err;
    T_DbUpgrade result = T_DbUpgrade::Done;
    {
        QSqlDatabase db;
        if (!F_Db_Open(G_DbPath, conn, &db, &err)) {
            result = T_DbUpgrade::NotOpened;
        } else {
            for (const Step &st : upgradeSteps())
                if (!runStep(db, st, &err)) {
                    result = T_DbUpgrade::Failed;
                    break;
                }
        }
    }
    S_Db_Close(conn);
    // A lock that outlasted the wait, whether on opening, on a probe or on a step's write, says
    // nothing about the file itself.
    if (result != T_DbUpgrade::Done && F_DbBusy(err))
        result = T_DbUpgrade::InUse;
    setError(error, err);
    return result;
}

bool F_DbSchema_Upgrade()
{
    QSqlError err;
    if (F_DbSchemaUpgrade_Run(&err) == T_DbUpgrade::Done)
        return true;
    S_DbError_Show(err, G_DbPath);
    return false;
}
