// Writes the text database: one table per UI text table with LANGUAGE and every column that its
// loader reads, and one row per language folder of the rows directory
// (<rows>/<Language>/<TABLE>.tsv, COLUMN<TAB>text with the escapes of the UI text data files;
// a column that a file does not list stays NULL).
#include "uitexts/uitexts_gen.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <cstdio>

static int fail(const QString &msg)
{
    fprintf(stderr, "mkmsgdb: %s\n", qPrintable(msg));
    return 1;
}

// Weekday rules mark texts that have no column in the database. The table definition and readRow
// both rely on this test, so they agree on which columns exist: "weekday-full:3" is left out,
// "prefix-blank" keeps its column.
static bool isComputed(const UiTextColumn &c) { return QLatin1String(c.rule).startsWith(QLatin1String("weekday-")); }

// A lone backslash at the end or an unknown escape clears *ok, and the text returned is then only
// partial. Empty input gives a null QString, which readRow has to turn into an empty one.
static QString unescape(const QString &s, bool *ok)
{
    QString out;
    *ok = true;
    for (int i = 0; i < s.size(); ++i) {
        if (s[i] != QLatin1Char('\\')) {
            out += s[i];
            continue;
        }
        // Stepping past the backslash here uses up both characters of a pair, so \\n becomes a
        // backslash and the letter n, not a line feed.
        if (++i >= s.size()) {
            *ok = false;
            break;
        }
        switch (s[i].unicode()) {
        case 'r': out += QLatin1Char('\r'); break;
        case 'n': out += QLatin1Char('\n'); break;
        case 't': out += QLatin1Char('\t'); break;
        case '\\': out += QLatin1Char('\\'); break;
        default: *ok = false;
        }
    }
    return out;
}

// Stops at the first bad line with its position in *err; *row may already hold the columns read
// before it. A column listed twice keeps the later text.
static bool readRow(const QString &path, const UiTextTable &table, QMap<QString, QString> *row, QString *err)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        *err = "cannot read " + path;
        return false;
    }
    QString text = QString::fromUtf8(f.readAll());
    // Lets files with CR LF line ends split cleanly; a carriage return meant as text has to be
    // written as \r.
    text.remove(QLatin1Char('\r'));
    int lineNo = 0;
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        // Counted before blank and comment lines are skipped, so the number in an error matches
        // the file.
        ++lineNo;
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const int tab = line.indexOf(QLatin1Char('\t'));
        // Without a tab the whole line is taken as the name, so it is reported as an unknown
        // column unless it happens to match one.
        const QString col = tab < 0 ? line : line.left(tab);
        bool known = false;
        for (int i = 0; i < table.count; ++i)
            known = known || (!isComputed(table.columns[i]) && col == QLatin1String(table.columns[i].name));
        bool ok = tab >= 0;
        const QString value = ok ? unescape(line.mid(tab + 1), &ok) : QString();
        if (!known || !ok) {
            *err = QString("%1:%2: %3").arg(path).arg(lineNo).arg(known ? "bad line" : "unknown column " + col);
            return false;
        }
        // A column listed with no text is an empty text, not NULL (NULL is a column not listed).
        row->insert(col, value.isNull() ? QStringLiteral("") : value);
    }
    return true;
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 3)
        return fail("usage: mkmsgdb <output file> <rows directory>");
    const QString outPath = QString::fromLocal8Bit(argv[1]);
    const QString rowsDir = QString::fromLocal8Bit(argv[2]);
    const QString tmpPath = outPath + ".tmp";
    QFile::remove(tmpPath);

    bool ok = true;
    QString err;
    {
        // The inner block ends the life of db and q before removeDatabase, which needs every user
        // of the connection gone.
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "mkmsgdb");
        db.setDatabaseName(tmpPath);
        if (!db.open())
            return fail(db.lastError().text());
        QSqlQuery q(db);
        q.exec("PRAGMA journal_mode=DELETE");
        // One transaction spans all tables and rows, so a failure anywhere discards the lot.
        db.transaction();
        const QStringList languages = QDir(rowsDir).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
        for (int t = 0; ok && t < g_uiTextTableCount; ++t) {
            const UiTextTable &table = g_uiTextTables[t];
            QStringList defs{"LANGUAGE VARCHAR(50)"}, names;
            for (int i = 0; i < table.count; ++i) {
                if (isComputed(table.columns[i]))
                    continue;
                defs << QString("%1 TEXT").arg(table.columns[i].name);
                names << table.columns[i].name;
            }
            if (!q.exec(QString("CREATE TABLE %1 (%2)").arg(table.name, defs.join(", ")))) {
                ok = false;
                err = q.lastError().text();
                break;
            }
            for (const QString &lang : languages) {
                const QString rowFile = rowsDir + "/" + lang + "/" + table.name + ".tsv";
                // A language without a file for this table gets no row in it.
                if (!QFileInfo(rowFile).isFile())
                    continue;
                QMap<QString, QString> row;
                if (!readRow(rowFile, table, &row, &err)) {
                    ok = false;
                    break;
                }
                // One mark more than names, for LANGUAGE: two columns give "?, ?, ?". The values
                // are bound in the same order, language first.
                QStringList marks(names.size() + 1, "?");
                q.prepare(QString("INSERT INTO %1 (LANGUAGE, %2) VALUES (%3)").arg(table.name, names.join(", "), marks.join(", ")));
                q.addBindValue(lang);
                for (const QString &n : names)
                    q.addBindValue(row.contains(n) ? QVariant(row.value(n)) : QVariant(QMetaType(QMetaType::QString)));
                if (!q.exec()) {
                    ok = false;
                    err = q.lastError().text();
                    break;
                }
            }
        }
        if (ok)
            ok = db.commit();
        else
            db.rollback();
        // Drops the last statement, which would otherwise still hold the database when it is
        // closed.
        q = QSqlQuery();
        db.close();
    }
    QSqlDatabase::removeDatabase("mkmsgdb");
    if (!ok) {
        QFile::remove(tmpPath);
        // A failed commit leaves err empty, hence the general message.
        return fail(err.isEmpty() ? QString("cannot write the database") : err);
    }
    // QFile::rename does not overwrite, so the old output has to go first; it stays untouched
    // until the new database is complete.
    QFile::remove(outPath);
    if (!QFile::rename(tmpPath, outPath))
        return fail("cannot write " + outPath);
    return 0;
}
