// The UI text data files against what the build made of them: the generated globals with their
// built-in texts, and the shipped text database with its tables and columns.
#include "common/testkit.h"
#include "uitexts/uitexts_gen.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {

// One line of a table's .tsv file. dataColumns fills it by position, so the members must stay in
// the order of the file's fields. The text is held unescaped, ready to compare with the built-in
// one.
struct DataColumn {
    QString name, text, rule;
};

// Works in one pass from left to right, so an escaped backslash uses up its partner: two
// backslashes and an n give a backslash and an n, not a line feed. An unlisted escape gives the
// character itself, and a lone backslash at the end stays.
QString unescape(const QString &s)
{
    QString out;
    for (int i = 0; i < s.size(); ++i) {
        if (s[i] != '\\' || i + 1 >= s.size()) {
            out += s[i];
            continue;
        }
        const QChar c = s[++i];
        out += c == 'r' ? QChar('\r') : c == 'n' ? QChar('\n') : c == 't' ? QChar('\t') : c;
    }
    return out;
}

// Keeps the order of tables.txt, because the generated tables are compared with it index by index.
// A file that can't be opened gives an empty list.
QStringList dataTables()
{
    QFile f(QStringLiteral(KELVANE_TEST_SRC_DIR "/resources/uitexts/tables.txt"));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QStringList out;
    for (const QString &l : QString::fromUtf8(f.readAll()).split('\n')) {
        const QString t = l.trimmed();
        if (!t.isEmpty() && !t.startsWith('#'))
            out << t;
    }
    return out;
}

// A missing .tsv gives the same empty list as one with no columns.
QList<DataColumn> dataColumns(const QString &table)
{
    QFile f(QStringLiteral(KELVANE_TEST_SRC_DIR "/resources/uitexts/") + table + ".tsv");
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QList<DataColumn> out;
    for (QString l : QString::fromUtf8(f.readAll()).split('\n')) {
        // Only the carriage return goes: trimming would also take blanks at the end of a text, and
        // tabs that mark empty fields.
        l.remove('\r');
        if (l.isEmpty() || l.startsWith('#'))
            continue;
        // The split comes before unescape, so a tab written as an escape stays inside its text.
        // Fields the line lacks come out as empty strings.
        const QStringList parts = l.split('\t');
        out.append({parts.value(0), unescape(parts.value(1)), parts.value(2)});
    }
    return out;
}

} // namespace

class TextDataTest : public QObject {
    Q_OBJECT
private slots:
    void generatedTablesMatchDataFiles()
    {
        const QStringList tables = dataTables();
        // Pins the number of tables: adding one to tables.txt, or taking one out, means changing
        // this figure too.
        QCOMPARE(tables.size(), 38);
        QCOMPARE(g_uiTextTableCount, tables.size());
        for (int t = 0; t < g_uiTextTableCount; ++t) {
            const UiTextTable &gen = g_uiTextTables[t];
            QCOMPARE(QString::fromLatin1(gen.name), tables[t]);
            const QList<DataColumn> cols = dataColumns(tables[t]);
            // QCOMPARE leaves the test at the first mismatch, so the loop below can't index past
            // the end of cols.
            QCOMPARE(gen.count, cols.size());
            for (int i = 0; i < gen.count; ++i) {
                QCOMPARE(QString::fromLatin1(gen.columns[i].name), cols[i].name);
                // The built-in text is UTF-16 and read up to its terminating zero; names and rules
                // are plain Latin-1.
                QCOMPARE(QString::fromUtf16(gen.columns[i].builtin), cols[i].text);
                QCOMPARE(QString::fromLatin1(gen.columns[i].rule), cols[i].rule);
            }
        }
    }

    void shippedDatabaseHasEveryTableAndColumn()
    {
        const QString path = testkit::shippedFile("Resource/MessageData_V.mdb");
        QVERIFY2(QFile::exists(path), qPrintable(path));
        {
            // The connection and its query live in this inner block because removeDatabase needs
            // both gone before it is called.
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "shipped_textdb");
            db.setDatabaseName(path);
            // Read-only, so that the test can't change the shipped file. The option has to be set
            // before open to take effect.
            db.setConnectOptions("QSQLITE_OPEN_READONLY");
            QVERIFY(db.open());
            QSqlQuery q(db);
            QVERIFY(q.exec("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"));
            QStringList inDb;
            while (q.next())
                inDb << q.value(0).toString();
            QStringList expected = dataTables();
            // tables.txt has its own order while the query sorts by name, so the expected list is
            // sorted to match.
            expected.sort();
            QCOMPARE(inDb, expected);
            for (const QString &table : dataTables()) {
                // LANGUAGE comes first in each table, then the data columns in file order. The
                // lists are compared unsorted, so a column in the wrong place fails as well.
                QStringList want{"LANGUAGE"};
                for (const DataColumn &c : dataColumns(table)) {
                    // Weekday rules mark columns that the generated tables carry but the database
                    // must not have.
                    if (!c.rule.startsWith("weekday-"))
                        want << c.name;
                }
                // The table name comes from the data files of the source tree.
                QVERIFY(q.exec(QStringLiteral("PRAGMA table_info(%1)").arg(table)));
                // table_info gives one row per column with the name in field 1. It gives no rows
                // for an unknown table, which then fails the comparison.
                QStringList have;
                while (q.next())
                    have << q.value(1).toString();
                QCOMPARE(have, want);
            }
        }
        QSqlDatabase::removeDatabase("shipped_textdb");
    }

    // The rows are exactly those of resources/msgdb as it is now, whatever languages it holds:
    // a language folder added or removed since the last build shows here.
    void shippedRowsAreTheRowFiles()
    {
        const QString rowsDir = QStringLiteral(KELVANE_TEST_SRC_DIR "/resources/msgdb");
        QStringList want;
        for (const QString &lang : QDir(rowsDir).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
            for (const QString &table : dataTables()) {
                QFile f(rowsDir + "/" + lang + "/" + table + ".tsv");
                // A language without a file for this table expects no row there, so a row in the
                // database would fail.
                if (!f.open(QIODevice::ReadOnly))
                    continue;
                // Each row becomes one line of text: for table T and language L, the entries A
                // with x and B with y give "T/L: A=x | B=y". A file without entries still expects
                // a row, with no cells.
                QStringList cells;
                for (QString l : QString::fromUtf8(f.readAll()).split('\n')) {
                    l.remove('\r');
                    if (!l.isEmpty() && !l.startsWith('#'))
                        cells << l.section('\t', 0, 0) + "=" + unescape(l.section('\t', 1));
                }
                cells.sort();
                want << table + "/" + lang + ": " + cells.join(" | ");
            }
        QStringList have;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "shipped_rows");
            db.setDatabaseName(testkit::shippedFile("Resource/MessageData_V.mdb"));
            db.setConnectOptions("QSQLITE_OPEN_READONLY");
            QVERIFY(db.open());
            for (const QString &table : dataTables()) {
                QSqlQuery q(db);
                // The table name comes from the data files of the source tree.
                QVERIFY(q.exec(QStringLiteral("SELECT * FROM %1").arg(table)));
                while (q.next()) {
                    QStringList cells;
                    // Field 0 is the language, already part of the row's label. NULL stands for a
                    // column the row file doesn't list, while an empty string is kept as "NAME=",
                    // as a listed entry without text is.
                    for (int i = 1; i < q.record().count(); ++i)
                        if (!q.isNull(i))
                            cells << q.record().fieldName(i) + "=" + q.value(i).toString();
                    cells.sort();
                    have << table + "/" + q.value(0).toString() + ": " + cells.join(" | ");
                }
            }
        }
        QSqlDatabase::removeDatabase("shipped_rows");
        // The query sets no row order, so both sides are sorted. Duplicates stay in the lists, so
        // a row stored twice fails.
        want.sort();
        have.sort();
        QCOMPARE(have, want);
    }
};

KELVANE_TEST(TextDataTest);
#include "test_textdb.moc"
