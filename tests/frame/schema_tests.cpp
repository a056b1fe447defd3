/*
 * Builds SQLite database files in a temporary folder and checks what the base database creation,
 * the schema upgrade and the single schema steps leave in them. The old-file fixtures come as
 * lists of SQL statements, with the keys declared in three different ways, and run on the one
 * connection that the helpers share. A test makes its file, runs the code on it and then reads
 * tables, widths, indexes and rows back through that connection. The full upgrade opens the file
 * by itself through a global path, so the shared connection has to be closed around it. Message
 * boxes are recorded, so a test can also check that nothing, or exactly one error, was shown.
 */
#include "common/testkit.h"
#include "frame/basedb.h"
#include "frame/db.h"
#include "frame/globals.h"
#include "frame/schema.h"
#include "platform/errors.h"
#include "platform/msgbox.h"

#include <QFile>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QVariant>

namespace {

// Qt finds connections by name. openDb and closeDb have to use the same one, or the file would
// stay open behind the tests.
const QString kConn = QStringLiteral("SchemaTest");

// Tables of an older database, with only the columns that the upgrade expects to find.
const QStringList kOldSchema = {
    "CREATE TABLE INF_PATIENT (PATIENT_ID VARCHAR(15) NOT NULL, PATIENT_NM VARCHAR(40), METER_SERIAL VARCHAR(7))",
    "CREATE UNIQUE INDEX INF_PATIENT_Key ON INF_PATIENT (PATIENT_ID)",
    "CREATE TABLE INF_MASTER (CLINIC_NAME VARCHAR(50))",
    "CREATE TABLE WA_SELECT_PATIENT_LOCAL (PATIENT_ID VARCHAR(15))",
    "CREATE TABLE WA_SELECT_PATIENT_ORVIO (PATIENT_ID VARCHAR(15))",
    "CREATE TABLE INF_PRINTER (PRINTER_NAME VARCHAR(50) NOT NULL)",
    "CREATE UNIQUE INDEX INF_PRINTER_Old ON INF_PRINTER (PRINTER_NAME)",
    "CREATE TABLE DATA_HINKAI (PATIENT_ID VARCHAR(15) NOT NULL, MEAS_DAY VARCHAR(8) NOT NULL, "
    "MEAS_TIME VARCHAR(4) NOT NULL, GLUCOSE INTEGER, MARK VARCHAR(50), MEAL VARCHAR(50))",
    "CREATE UNIQUE INDEX PrimaryKey ON DATA_HINKAI (PATIENT_ID, MEAS_DAY, MEAS_TIME)",
    "CREATE TABLE DATA_MEAS (PATIENT_ID VARCHAR(15) NOT NULL, MEAS_DAY VARCHAR(8) NOT NULL, GLUCOSE_01 INTEGER, "
    "MEAL_01_1 VARCHAR(4), MEAL_02_1 VARCHAR(4), MEAL_03_1 VARCHAR(4), EXERCISE_1 VARCHAR(4))",
    "CREATE UNIQUE INDEX DATA_MEAS_Key ON DATA_MEAS (PATIENT_ID, MEAS_DAY)",
    "INSERT INTO INF_PATIENT VALUES ('P1', 'Name', '1234567')",
    "INSERT INTO INF_PRINTER VALUES ('Printer ''A'' on host')",
    "INSERT INTO DATA_HINKAI VALUES ('P1', '20240101', '0700', 120, '0', '')",
    "INSERT INTO DATA_HINKAI VALUES ('P1', '20240101', '1200', 180, '0', '○')",
    "INSERT INTO DATA_HINKAI VALUES ('P2', '20240102', '0700', 95, '0', '')",
    "INSERT INTO DATA_MEAS VALUES ('P1', '20240101', 120, '多', '', '', 'walk')",
};

// The same older tables with their keys declared inside the tables, as plain SQLite would: the
// readings by a table constraint or a named constraint, the printer name by its column.
QStringList oldSchema(const QString &keys)
{
    // The list already declares its keys by separate CREATE UNIQUE INDEX statements, so this kind
    // needs no rewriting.
    if (keys == "named indexes")
        return kOldSchema;
    QStringList out;
    // The loop takes each statement by value because replace() edits it in place, and kOldSchema
    // must stay unchanged for the next data row.
    for (QString st : kOldSchema) {
        // These two keys move into their tables below. Leaving their indexes in as well would give
        // the tables a second key. INF_PATIENT_Key and DATA_MEAS_Key stay separate indexes in all
        // three kinds.
        if (st.startsWith("CREATE UNIQUE INDEX PrimaryKey") || st.startsWith("CREATE UNIQUE INDEX INF_PRINTER_Old"))
            continue;
        // The searched text includes the parenthesis that closes the table, so the key lands after
        // the last column. A key over three columns cannot be written on one column, so the
        // "column constraint" kind uses a named constraint here.
        if (st.startsWith("CREATE TABLE DATA_HINKAI"))
            st.replace("MEAL VARCHAR(50))", keys == "table constraint"
                                                 ? "MEAL VARCHAR(50), PRIMARY KEY (PATIENT_ID, MEAS_DAY, MEAS_TIME))"
                                                 : "MEAL VARCHAR(50), CONSTRAINT pk PRIMARY KEY (PATIENT_ID, MEAS_DAY, MEAS_TIME))");
        // For the printers the two kinds really differ: "table constraint" gives "NOT NULL,
        // PRIMARY KEY (PRINTER_NAME))", the other one "NOT NULL PRIMARY KEY)" on the column
        // itself.
        if (st.startsWith("CREATE TABLE INF_PRINTER"))
            st.replace("NOT NULL)", keys == "table constraint" ? "NOT NULL, PRIMARY KEY (PRINTER_NAME))"
                                                              : "NOT NULL PRIMARY KEY)");
        out << st;
    }
    return out;
}

// Data rows shared by the tests that start from an old file. oldSchema() compares against these
// exact texts, and a text it does not know is treated like "column constraint".
void keyKinds()
{
    QTest::addColumn<QString>("keys");
    for (const char *k : {"named indexes", "table constraint", "column constraint"})
        QTest::newRow(k) << QString(k);
}

// Runs the statements in order and stops at the first that fails, after logging the engine's error
// and the SQL. There is no transaction here, so earlier statements stay in effect.
bool execAll(QSqlDatabase &db, const QStringList &statements)
{
    for (const QString &s : statements) {
        QSqlQuery q(db);
        if (!q.exec(s)) {
            qWarning() << q.lastError().text() << s;
            return false;
        }
    }
    return true;
}

// First column of the first row. A failed query and an empty result both give an invalid QVariant,
// which reads as 0, as an empty string or as null depending on how the caller converts it.
QVariant scalar(QSqlDatabase &db, const QString &sql)
{
    QSqlQuery q(db);
    if (!q.exec(sql) || !q.next())
        return QVariant();
    return q.value(0);
}

// Everything that describes the schema, for before/after comparisons.
QString schemaDump(QSqlDatabase &db)
{
    QStringList parts;
    QSqlQuery q(db);
    // Ordering by rowid makes the order of the entries part of the comparison, so a table or index
    // that was dropped and made again can show up even if its SQL is the same. Row contents are
    // not included; tests that care about them count rows separately.
    q.exec("SELECT type, name, sql FROM sqlite_master ORDER BY rowid");
    while (q.next())
        parts << q.value(0).toString() + "|" + q.value(1).toString() + "|" + q.value(2).toString();
    return parts.join("\n");
}

} // namespace

// QtTest calls init() and cleanup() around every test function and every data row, so each one
// starts with an empty folder and no recorded boxes.
class SchemaTests : public QObject
{
    Q_OBJECT
    QTemporaryDir *m_dir = nullptr;
    // A handle to the connection named kConn, valid between openDb() and closeDb(). Queries made
    // from it use the same connection.
    QSqlDatabase m_db;

    // Needs m_dir, so it may be called only between init() and cleanup().
    QString path() const { return m_dir->filePath("Pradix.mdb"); }

    // A database file made of the given statements, open as m_db.
    void makeDb(const QStringList &statements)
    {
        // A file of zero bytes is a valid empty SQLite database, so the statements build the whole
        // schema from nothing.
        QFile f(path());
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        openDb();
        // A failing QVERIFY returns from this helper only. The test is marked as failed, but its
        // function goes on after the call.
        QVERIFY(execAll(m_db, statements));
    }
    void openDb()
    {
        QSqlError err;
        QVERIFY2(F_Db_Open(path(), kConn, &m_db, &err), qPrintable(err.text()));
    }
    void closeDb()
    {
        // Qt expects no handle to a connection to be left when it is removed, so the member is
        // emptied before the connection is closed by name.
        m_db = QSqlDatabase();
        S_Db_Close(kConn);
    }
    // Runs the upgrade on the file the way start-up does: no other connection open.
    bool upgrade()
    {
        // The upgrade takes no argument and finds its file through G_DbPath, so the path is set
        // before the call.
        closeDb();
        G_DbPath = path();
        // The result is kept until the file is open again, so the caller can inspect m_db whether
        // the upgrade succeeded or not.
        const bool ok = F_DbSchema_Upgrade();
        openDb();
        return ok;
    }

private slots:
    void init()
    {
        MsgBoxScript::begin();
        m_dir = new QTemporaryDir;
    }
    void cleanup()
    {
        // The database is closed before its folder goes, since some platforms do not delete a file
        // that is still open. A test may have closed it already, so closing has to work without an
        // open connection too.
        closeDb();
        delete m_dir;
        m_dir = nullptr;
        MsgBoxScript::end();
    }

    void baseDatabaseHoldsEveryTableAndTheSamples()
    {
        QString error;
        QVERIFY2(F_BaseDb_Create(path(), &error), qPrintable(error));
        QVERIFY(!F_BaseDb_Create(path(), &error)); // never overwrites a file
        openDb();
        // A sample of the tables rather than a full count: of the numbered DATA_OTHER tables only
        // 01 and 10 are looked up.
        const QStringList tables = {
            "INF_PATIENT", "INF_MASTER", "INF_CONFIG", "INF_TIMEZONE", "INF_GRAPH_JB", "INF_GRAPH_JK_TZ",
            "INF_ETSURANLOG", "INF_LOCK_PATIENT", "INF_ORVIO", "INF_PRINTER", "INF_DATA_OTHER", "DATA_MEAS",
            "DATA_HINKAI", "WA_SELECT_PATIENT_LOCAL", "WA_SELECT_PATIENT_ORVIO", "WA_COMMENT_SEND",
            "ORVIO_CONFIG", "ORVIO_GRAPH_JK_TZ", "DATA_OTHER01", "DATA_OTHER10"};
        for (const QString &t : tables)
            QVERIFY2(!F_TableColumns_Get(m_db, t).isEmpty(), qPrintable(t));
        QCOMPARE(scalar(m_db, "SELECT COUNT(*) FROM INF_MASTER").toInt(), 1);
        // SEQ comes last in the key, so two readings of one patient in the same minute can both be
        // stored. The upgrade test below expects the same four columns.
        QCOMPARE(F_IndexColumns_Get(m_db, "PrimaryKey"), QStringList({"PATIENT_ID", "MEAS_DAY", "MEAS_TIME", "SEQ"}));
        QCOMPARE(F_IndexColumns_Get(m_db, "DATA_MEAS_Key"), QStringList({"PATIENT_ID", "MEAS_DAY"}));
        QCOMPARE(F_IndexColumns_Get(m_db, "DATA_HINKAI_SAVE_DAY"), QStringList({"PATIENT_ID", "SAVE_DAY"}));
        QCOMPARE(F_FirstIndex_Get(m_db, "INF_LOCK_PATIENT"), QStringLiteral("INF_LOCK_PATIENT_Key"));

        // Each sample patient has weeks of days and readings, mmol/L ones in tenths.
        const QList<QPair<QString, bool>> samples = {
            {"999999999999908", true}, {"999999999999998", true}, {"999999999999909", false}, {"999999999999999", false}};
        for (const auto &s : samples) {
            const QString where = " WHERE PATIENT_ID = '" + s.first + "'";
            QVERIFY(scalar(m_db, "SELECT COUNT(*) FROM DATA_MEAS" + where).toInt() >= 28);
            QVERIFY(scalar(m_db, "SELECT COUNT(*) FROM DATA_HINKAI" + where).toInt() >= 100);
            const int maxValue = scalar(m_db, "SELECT MAX(GLUCOSE_01) FROM DATA_MEAS" + where).toInt();
            // The flag of each pair says that the patient's values are in tenths of mmol/L, so a
            // maximum of 99 would mean 9.9. The patients without it must reach more than 90.
            QVERIFY2(s.second ? maxValue < 100 : maxValue > 90, qPrintable(s.first));
            QVERIFY(!scalar(m_db, "SELECT LAST_METER_DATE FROM INF_PATIENT" + where).toString().isEmpty());
        }
        // Every reading that fills a slot is the value standing in that slot of its storage day.
        QCOMPARE(scalar(m_db, "SELECT COUNT(*) FROM DATA_HINKAI H JOIN DATA_MEAS M ON M.PATIENT_ID = H.PATIENT_ID "
                              "AND M.MEAS_DAY = H.SAVE_DAY WHERE H.MARK = '0' AND H.SAVE_TZ = '8' "
                              "AND M.GLUCOSE_08 = H.GLUCOSE AND H.MEAS_DAY > H.SAVE_DAY").toInt() > 0, true);
    }

    // A freshly created base database already has the shape the upgrade aims at. The dump must
    // therefore stay equal to the letter, and the readings are counted because the dump does not
    // cover rows.
    void upgradeOfCurrentDatabaseChangesNothing()
    {
        QVERIFY(F_BaseDb_Create(path()));
        openDb();
        const QString before = schemaDump(m_db);
        const int readings = scalar(m_db, "SELECT COUNT(*) FROM DATA_HINKAI").toInt();
        QVERIFY(upgrade());
        QCOMPARE(schemaDump(m_db), before);
        QCOMPARE(scalar(m_db, "SELECT COUNT(*) FROM DATA_HINKAI").toInt(), readings);
        QVERIFY(MsgBoxScript::shown().isEmpty());
    }

    // Older files declare their keys either way; the upgrade replaces a key of either kind.
    void upgradeOfOldDatabase_data() { keyKinds(); }
    // Runs once for each way of declaring the keys, and the expectations are the same each time:
    // the result may not depend on how the old file was written.
    void upgradeOfOldDatabase()
    {
        QFETCH(QString, keys);
        makeDb(oldSchema(keys));
        QVERIFY(upgrade());
        QVERIFY(MsgBoxScript::shown().isEmpty());

        // New tables: key, primary index and the columns in order, no rows.
        QStringList config = {"PATIENT_ID", "SMBG_UP_TYPE", "GRAPH_TYPE_SMBG", "GRAPH_TYPE_HINKAI", "MEALTIME_AFTER_1",
                              "MEALTIME_AFTER_2", "TZ_TYPE", "ZONE_11", "ZONE_12", "ZONE_13", "NORMAL_MAX1",
                              "NORMAL_MIN1", "NORMAL_MAX2", "NORMAL_MIN2", "GRAPH_SJ_BEFORE_H", "GRAPH_SJ_AFTER__H",
                              "GRAPH_SJ_SYOKUJI"};
        // Both configuration tables are checked against one list, in which the order counts. The
        // double underscore in GRAPH_SJ_AFTER__H belongs to the column's name.
        QCOMPARE(F_TableColumns_Get(m_db, "INF_CONFIG"), config);
        QCOMPARE(F_TableColumns_Get(m_db, "ORVIO_CONFIG"), config);
        QCOMPARE(F_TableIndexes_Get(m_db, "INF_CONFIG"), QStringList({"INF_CONFIG_Key"}));
        QCOMPARE(F_ColumnSize_Get(m_db, "INF_CONFIG", "PATIENT_ID"), 15);
        QCOMPARE(F_ColumnSize_Get(m_db, "INF_CONFIG", "ZONE_11"), 4);
        QCOMPARE(scalar(m_db, "SELECT COUNT(*) FROM INF_CONFIG").toInt(), 0);
        QCOMPARE(F_ColumnSize_Get(m_db, "INF_LOCK_PATIENT", "TERM_ID"), 30);
        QCOMPARE(F_TableColumns_Get(m_db, "INF_GRAPH_JK_TZ").size(), 9);

        // Readings: every old row has SEQ "1"; the key now tells readings of one minute apart.
        QCOMPARE(scalar(m_db, "SELECT COUNT(*) FROM DATA_HINKAI WHERE SEQ = '1'").toInt(), 3);
        QCOMPARE(F_IndexColumns_Get(m_db, "PrimaryKey"), QStringList({"PATIENT_ID", "MEAS_DAY", "MEAS_TIME", "SEQ"}));
        QCOMPARE(F_TableIndexes_Get(m_db, "DATA_HINKAI"), QStringList({"PrimaryKey", "DATA_HINKAI_SAVE_DAY"}));
        QSqlQuery q(m_db);
        // The old reading of 0700 now has SEQ '1', so the same minute with '2' is accepted.
        // Repeating all four key values must then fail, although the glucose value differs.
        QVERIFY(q.exec("INSERT INTO DATA_HINKAI (PATIENT_ID, MEAS_DAY, MEAS_TIME, SEQ, GLUCOSE) "
                       "VALUES ('P1', '20240101', '0700', '2', 130)"));
        QVERIFY(!q.exec("INSERT INTO DATA_HINKAI (PATIENT_ID, MEAS_DAY, MEAS_TIME, SEQ, GLUCOSE) "
                        "VALUES ('P1', '20240101', '0700', '2', 140)"));
        QVERIFY(!q.exec("INSERT INTO DATA_HINKAI (PATIENT_ID, MEAS_DAY, MEAS_TIME, GLUCOSE) "
                        "VALUES ('P1', '20240103', '0700', 140)")); // SEQ is required
        // The reading of 1200 is the one with a MEAL text. Its old values must have survived the
        // change of key, while the new SAVE_DAY column stays null for old rows.
        QCOMPARE(scalar(m_db, "SELECT GLUCOSE FROM DATA_HINKAI WHERE MEAS_TIME = '1200'").toInt(), 180);
        QCOMPARE(scalar(m_db, "SELECT MEAL FROM DATA_HINKAI WHERE MEAS_TIME = '1200'").toString(), QStringLiteral("○"));
        QVERIFY(scalar(m_db, "SELECT SAVE_DAY FROM DATA_HINKAI WHERE MEAS_TIME = '1200'").isNull());
        QCOMPARE(F_ColumnSize_Get(m_db, "DATA_HINKAI", "MEAL_AMOUNT"), 15);
        QCOMPARE(F_IndexColumns_Get(m_db, "DATA_HINKAI_SAVE_DAY"), QStringList({"PATIENT_ID", "SAVE_DAY"}));

        // Widths set by the ALTER COLUMN statements, values kept.
        QCOMPARE(F_ColumnSize_Get(m_db, "INF_PATIENT", "METER_SERIAL"), 12);
        QCOMPARE(scalar(m_db, "SELECT METER_SERIAL FROM INF_PATIENT").toString(), QStringLiteral("1234567"));
        for (const char *c : {"MEAL_01_1", "MEAL_02_1", "MEAL_03_1", "EXERCISE_1"})
            QCOMPARE(F_ColumnSize_Get(m_db, "DATA_MEAS", c), 10);
        QCOMPARE(scalar(m_db, "SELECT EXERCISE_1 FROM DATA_MEAS").toString(), QStringLiteral("walk"));
        QCOMPARE(F_TableIndexes_Get(m_db, "DATA_MEAS"), QStringList({"DATA_MEAS_Key"}));

        // The printer key is wider and keeps its one name.
        QCOMPARE(F_ColumnSize_Get(m_db, "INF_PRINTER", "PRINTER_NAME"), 255);
        QCOMPARE(F_TableIndexes_Get(m_db, "INF_PRINTER"), QStringList({"INF_PRINTER_Key"}));
        QCOMPARE(scalar(m_db, "SELECT PRINTER_NAME FROM INF_PRINTER").toString(), QStringLiteral("Printer 'A' on host"));

        // Settings columns appended in the listed order.
        const QStringList master = F_TableColumns_Get(m_db, "INF_MASTER");
        // The one old column CLINIC_NAME is at position 0. The next 21, from AUTO_SAVE on, take
        // positions 1 to 21, UNIT_FLG takes 22 and the last 11 take 23 to 33, which makes 34
        // columns.
        QCOMPARE(master.size(), 1 + 21 + 1 + 11);
        QCOMPARE(master.at(1), QStringLiteral("AUTO_SAVE"));
        QCOMPARE(master.at(22), QStringLiteral("UNIT_FLG"));
        QCOMPARE(master.last(), QStringLiteral("HL7_FILE_NM_SUFFIX"));
        QCOMPARE(F_TableColumns_Get(m_db, "WA_SELECT_PATIENT_ORVIO").size(), 5);

        // A second run finds everything in place.
        const QString after = schemaDump(m_db);
        // Start-up may run the upgrade on the same file again and again, so a second run has to
        // leave the dump identical and show no box.
        QVERIFY(upgrade());
        QCOMPARE(schemaDump(m_db), after);
        QVERIFY(MsgBoxScript::shown().isEmpty());
    }

    // The shipped base schema is what the upgrade makes of an old file: same appended columns in the
    // same order, same widths, same key index names.
    void baseSchemaMatchesUpgrade_data() { keyKinds(); }
    // Upgrades an old file and notes its shape, then creates a base database at the same path and
    // compares the two table by table.
    void baseSchemaMatchesUpgrade()
    {
        QFETCH(QString, keys);
        const QStringList tables = {"INF_LOCK_PATIENT", "INF_PATIENT", "INF_GRAPH_JK_TZ", "ORVIO_GRAPH_JK_TZ",
                                    "INF_CONFIG", "ORVIO_CONFIG", "INF_MASTER", "WA_SELECT_PATIENT_LOCAL",
                                    "WA_SELECT_PATIENT_ORVIO", "INF_PRINTER", "DATA_HINKAI", "DATA_MEAS"};
        const QStringList sameIndexes = {"INF_LOCK_PATIENT", "INF_GRAPH_JK_TZ", "ORVIO_GRAPH_JK_TZ", "INF_CONFIG",
                                         "ORVIO_CONFIG", "INF_PRINTER", "DATA_HINKAI", "DATA_MEAS"};
        // Gives each column as name and width, such as "PATIENT_ID(15)", so one list comparison
        // covers names, widths and order together.
        auto shape = [](QSqlDatabase &db, const QString &table) {
            QStringList l;
            for (const QString &c : F_TableColumns_Get(db, table))
                l << c + "(" + QString::number(F_ColumnSize_Get(db, table, c)) + ")";
            return l;
        };
        makeDb(oldSchema(keys));
        // Column counts before the upgrade, used later to tell appended columns from old ones. A
        // table that only the upgrade creates, such as INF_CONFIG, has no columns yet, so all of
        // its columns count as appended.
        QMap<QString, int> oldCount;
        for (const QString &t : tables)
            oldCount[t] = F_TableColumns_Get(m_db, t).size();
        QVERIFY(upgrade());
        QMap<QString, QStringList> upgraded, upgradedIndexes;
        for (const QString &t : tables) {
            upgraded[t] = shape(m_db, t);
            upgradedIndexes[t] = F_TableIndexes_Get(m_db, t);
        }
        // The old file must be closed and removed first, because F_BaseDb_Create refuses a path
        // that already exists.
        closeDb();
        QVERIFY(QFile::remove(path()));
        QVERIFY(F_BaseDb_Create(path()));
        openDb();
        for (const QString &t : tables) {
            const QStringList base = shape(m_db, t);
            // The upgrade adds its columns at the end, so skipping the old count leaves the new
            // ones. INF_MASTER goes from 1 to 34 columns, and its 33 new ones must equal the last
            // 33 of the base table.
            const QStringList appended = upgraded[t].mid(oldCount[t]);
            QCOMPARE(base.mid(base.size() - appended.size()), appended);
            // The fixture has only a few of the old columns, so their position cannot be compared.
            // They are looked up anywhere in the base table, still with their width, as in
            // "MEAL_01_1(10)".
            for (const QString &c : upgraded[t])
                QVERIFY2(base.contains(c), qPrintable(t + "." + c));
            // Tables not in this list, such as INF_PATIENT and INF_MASTER, are compared by their
            // columns only.
            if (sameIndexes.contains(t))
                QCOMPARE(F_TableIndexes_Get(m_db, t), upgradedIndexes[t]);
        }
    }

    void upgradeFailures_data()
    {
        // The fixture names the kind of broken file, and errorText is what the message box has to
        // contain, in upper or lower case.
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<QString>("errorText");
        QTest::newRow("missing base table") << "missing" << "WA_SELECT_PATIENT_ORVIO";
        QTest::newRow("not a database") << "garbage" << "not a database";
    }
    void upgradeFailures()
    {
        QFETCH(QString, fixture);
        QFETCH(QString, errorText);
        if (fixture == "missing") {
            QStringList statements = kOldSchema;
            // The position counts from 0 in kOldSchema. A statement added above it would shift the
            // list, and another one would be removed here.
            statements.removeAt(4); // WA_SELECT_PATIENT_ORVIO
            makeDb(statements);
            closeDb();
        } else {
            // 4096 bytes without the SQLite header. The file is flushed and closed when f goes out
            // of scope at the end of this block, before the upgrade reads it.
            QFile f(path());
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(QByteArray(4096, 'x'));
        }
        // The upgrade is called directly because upgrade() would open the file again afterwards,
        // and only the "missing" fixture leaves a database to look into.
        G_DbPath = path();
        QVERIFY(!F_DbSchema_Upgrade());
        QCOMPARE(MsgBoxScript::shown().size(), 1);
        const ShownBox box = MsgBoxScript::shown().first();
        QCOMPARE(box.icon(), int(vbCritical));
        // The text has to start with an error number and a colon, followed somewhere by the
        // engine's own message.
        QVERIFY2(box.text.contains(QRegularExpression("^\\d+:")), qPrintable(box.text));
        QVERIFY2(box.text.contains(errorText, Qt::CaseInsensitive), qPrintable(box.text));
        // The upgrade's own connection must be gone after a failure too, or it would keep the file
        // in use.
        QVERIFY(!QSqlDatabase::contains("SchemaUpgrade"));
        if (fixture == "missing") {
            // What ran before the failing step stays.
            openDb();
            // GRAPH_SJ_SYOKUJI is the last column of INF_CONFIG, so finding it shows that this
            // table was completed before the upgrade failed at the missing one.
            QCOMPARE(F_ColumnSize_Get(m_db, "INF_CONFIG", "GRAPH_SJ_SYOKUJI"), 1);
        }
    }

    void columnEnsure()
    {
        // One row holds a text in C and the other holds NULL, so the added columns are tried on
        // both.
        makeDb({"CREATE TABLE T (K VARCHAR(5) NOT NULL, C VARCHAR(2))", "CREATE UNIQUE INDEX T_Key ON T (K)",
                "INSERT INTO T VALUES ('a', 'x')", "INSERT INTO T VALUES ('b', NULL)"});
        QSqlError err;
        QVERIFY(S_Column_Ensure(m_db, "T", "OPT", 4, false, QString(), &err));
        // The quote in the default value checks that it is escaped when it goes into SQL. Both
        // existing rows must receive it, because a required column cannot be left without a value.
        QVERIFY(S_Column_Ensure(m_db, "T", "REQ", 3, true, "it's", &err));
        QCOMPARE(scalar(m_db, "SELECT COUNT(*) FROM T WHERE OPT IS NULL").toInt(), 2);
        QCOMPARE(scalar(m_db, "SELECT COUNT(*) FROM T WHERE REQ = 'it''s'").toInt(), 2);
        QCOMPARE(F_TableColumns_Get(m_db, "T"), QStringList({"K", "C", "OPT", "REQ"}));
        // Adding a required column must not cost the table its key index.
        QCOMPARE(F_TableIndexes_Get(m_db, "T"), QStringList({"T_Key"}));
        QSqlQuery q(m_db);
        QVERIFY(!q.exec("INSERT INTO T (K, REQ) VALUES ('c', '')")); // required: no empty text
        // An existing column of another width is only probed.
        const QString before = schemaDump(m_db);
        // C keeps its width of 2 although 50 is asked for, and the new default "zz" reaches no
        // row. The unchanged dump and the count of 0 below check this.
        QVERIFY(S_Column_Ensure(m_db, "T", "C", 50, false, QString(), &err));
        QVERIFY(S_Column_Ensure(m_db, "T", "REQ", 3, true, "zz", &err));
        QCOMPARE(schemaDump(m_db), before);
        QCOMPARE(scalar(m_db, "SELECT COUNT(*) FROM T WHERE REQ = 'zz'").toInt(), 0);
    }

    // The starting width is 50 in every row, so an expectedSize of 50 also means that the table
    // must be left alone.
    void keyColumnResize_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<int>("size");
        QTest::addColumn<bool>("withRow");
        QTest::addColumn<int>("expectedSize");
        QTest::addColumn<QStringList>("table");
        const QStringList named = {"CREATE TABLE P (NAME VARCHAR(50) NOT NULL)", "CREATE UNIQUE INDEX P_Old ON P (NAME)"};
        QTest::newRow("widen with row") << "NAME" << 255 << true << 255 << named;
        QTest::newRow("widen empty table") << "NAME" << 255 << false << 255 << named;
        QTest::newRow("same size") << "NAME" << 50 << true << 50 << named;
        // The column name is matched with its case: "name" does not find NAME, so the width stays
        // at 50 and no error is shown.
        QTest::newRow("name in another case") << "name" << 255 << true << 50 << named;
        QTest::newRow("key declared on the column")
            << "NAME" << 255 << true << 255 << QStringList{"CREATE TABLE P (NAME VARCHAR(50) NOT NULL PRIMARY KEY)"};
        QTest::newRow("key declared in the table")
            << "NAME" << 255 << true << 255 << QStringList{"CREATE TABLE P (NAME VARCHAR(50) NOT NULL, PRIMARY KEY (NAME))"};
    }
    void keyColumnResize()
    {
        QFETCH(QString, column);
        QFETCH(int, size);
        QFETCH(bool, withRow);
        QFETCH(int, expectedSize);
        QFETCH(QStringList, table);
        QStringList statements = table;
        // Quotes in the stored name check that the value comes through the resize unchanged.
        if (withRow)
            statements << "INSERT INTO P VALUES ('HP ''Laser''')";
        makeDb(statements);
        const QString before = schemaDump(m_db);
        S_KeyColumn_Resize(m_db, "P", column, size);
        QVERIFY(MsgBoxScript::shown().isEmpty());
        QCOMPARE(F_ColumnSize_Get(m_db, "P", "NAME"), expectedSize);
        QCOMPARE(scalar(m_db, "SELECT COUNT(*) FROM P").toInt(), withRow ? 1 : 0);
        if (withRow)
            QCOMPARE(scalar(m_db, "SELECT NAME FROM P").toString(), QStringLiteral("HP 'Laser'"));
        // After a real change the key index is called P_Key, whether the old key was the index
        // P_Old or was declared inside the table.
        if (expectedSize == 50)
            QCOMPARE(schemaDump(m_db), before);
        else
            QCOMPARE(F_TableIndexes_Get(m_db, "P"), QStringList({"P_Key"}));
    }

    // Table R (A, B, S, SX) with two rows; the key wanted is "A, B, S" with the probe field S.
    void primaryKeySet_data()
    {
        QTest::addColumn<QStringList>("shape");
        QTest::addColumn<bool>("replaced");
        QTest::addColumn<QStringList>("indexesAfter");
        const QString table = "CREATE TABLE R (A VARCHAR(2) NOT NULL, B VARCHAR(2) NOT NULL, S VARCHAR(3) NOT NULL, "
                              "SX VARCHAR(3)";
        // Only the table's first index is probed. R_AS holds S and comes first, so the key counts
        // as up to date and nothing changes, even though PrimaryKey covers A alone.
        QTest::newRow("probe field in the first index, which is not the primary one")
            << QStringList{table + ")", "CREATE INDEX R_AS ON R (A, S)", "CREATE UNIQUE INDEX PrimaryKey ON R (A)"}
            << false << QStringList();
        // The same two indexes in the other order: the first one lacks S, so the key is replaced.
        // R_AS is not the key and has to survive.
        QTest::newRow("probe field only in a later index")
            << QStringList{table + ")", "CREATE UNIQUE INDEX PrimaryKey ON R (A)", "CREATE INDEX R_AS ON R (A, S)"}
            << true << QStringList{"PrimaryKey", "R_AS"};
        // SX contains the letter S but is another column, so the probe has to compare whole names.
        // A plain text search would wrongly leave the table without its key.
        QTest::newRow("first index holds a longer name")
            << QStringList{table + ")", "CREATE INDEX R_ASX ON R (A, SX)"} << true << QStringList{"PrimaryKey", "R_ASX"};
        QTest::newRow("key named after the table")
            << QStringList{table + ")", "CREATE UNIQUE INDEX R_Key ON R (A)"} << true << QStringList{"PrimaryKey"};
        // This key has no CREATE INDEX statement of its own that could be dropped. The declared
        // key must go, while the ordinary index R_B is kept.
        QTest::newRow("key declared in the table")
            << QStringList{table + ", PRIMARY KEY (A, B))", "CREATE INDEX R_B ON R (B)"} << true
            << QStringList{"PrimaryKey", "R_B"};
        QTest::newRow("key declared on a column")
            << QStringList{"CREATE TABLE R (A VARCHAR(2) NOT NULL PRIMARY KEY, B VARCHAR(2) NOT NULL, "
                           "S VARCHAR(3) NOT NULL, SX VARCHAR(3))"}
            << true << QStringList{"PrimaryKey"};
        QTest::newRow("no index") << QStringList{table + ")"} << true << QStringList{"PrimaryKey"};
    }
    void primaryKeySet()
    {
        QFETCH(QStringList, shape);
        QFETCH(bool, replaced);
        QFETCH(QStringList, indexesAfter);
        // The rows differ in A, so they satisfy each old key of the data rows as well as the new
        // one.
        makeDb(shape + QStringList{"INSERT INTO R VALUES ('a', 'b', '1', 'x')", "INSERT INTO R VALUES ('c', 'b', '1', 'y')"});
        const QString before = schemaDump(m_db);
        QSqlError err;
        QVERIFY2(S_PrimaryKey_Set(m_db, "R", "A, B, S", "S", &err), qPrintable(err.text()));
        QCOMPARE(scalar(m_db, "SELECT COUNT(*) FROM R").toInt(), 2);
        QCOMPARE(scalar(m_db, "SELECT SX FROM R WHERE A = 'c'").toString(), QStringLiteral("y"));
        if (!replaced) {
            QCOMPARE(schemaDump(m_db), before);
            return;
        }
        // The new key is the table's first index, so the next run finds it and changes nothing.
        QCOMPARE(F_TableIndexes_Get(m_db, "R"), indexesAfter);
        // The key's columns are checked in order, since the name PrimaryKey alone would also fit
        // the old index on A.
        QCOMPARE(F_IndexColumns_Get(m_db, "PrimaryKey"), QStringList({"A", "B", "S"}));
        QSqlQuery q(m_db);
        QVERIFY(q.exec("INSERT INTO R VALUES ('a', 'b', '2', 'z')")); // the old key would refuse it
        QVERIFY(!q.exec("INSERT INTO R VALUES ('a', 'b', '2', 'w')"));
        const QString after = schemaDump(m_db);
        QVERIFY(S_PrimaryKey_Set(m_db, "R", "A, B, S", "S", &err));
        QCOMPARE(schemaDump(m_db), after);
    }

    // Rows that the new key refuses roll the whole replacement back: the old key stays.
    void primaryKeySetRefusedKeepsTable()
    {
        // The rows differ in B only. Under the old key (A, B) they are distinct, but under (A, S)
        // both become ('a', '1'), so the new unique key cannot be built.
        makeDb({"CREATE TABLE R (A VARCHAR(2) NOT NULL, B VARCHAR(2) NOT NULL, S VARCHAR(3) NOT NULL, "
                "PRIMARY KEY (A, B))",
                "INSERT INTO R VALUES ('a', 'b', '1')", "INSERT INTO R VALUES ('a', 'c', '1')"});
        const QString before = schemaDump(m_db);
        QSqlError err;
        QVERIFY(!S_PrimaryKey_Set(m_db, "R", "A, S", "S", &err));
        QVERIFY(err.isValid());
        // The dump shows that the original table definition is back with its declared key, and the
        // count below that both rows are still there.
        QCOMPARE(schemaDump(m_db), before);
        QCOMPARE(scalar(m_db, "SELECT COUNT(*) FROM R").toInt(), 2);
    }

    void tableEnsure()
    {
        makeDb({"CREATE TABLE X (A INTEGER)"});
        QSqlError err;
        // The new table gets both columns, and its key index L_Key covers them in the order given.
        QVERIFY(S_Table_Ensure(m_db, "L", "TERM", 30, "SUB", 2, &err));
        QCOMPARE(F_TableColumns_Get(m_db, "L"), QStringList({"TERM", "SUB"}));
        QCOMPARE(F_IndexColumns_Get(m_db, "L_Key"), QStringList({"TERM", "SUB"}));
        const QString before = schemaDump(m_db);
        // A second call finds the probed column and must not touch the table.
        QVERIFY(S_Table_Ensure(m_db, "L", "TERM", 30, "SUB", 2, &err));
        QCOMPARE(schemaDump(m_db), before);
        QSqlQuery q(m_db);
        QVERIFY(!q.exec("INSERT INTO L (SUB) VALUES ('a')")); // the key's default, '', is refused
        // A table that exists without the probed column: the engine's error is passed on.
        QVERIFY(!S_Table_Ensure(m_db, "X", "B", 5, QString(), 0, &err));
        QVERIFY(err.isValid());
    }
};

// The class is declared in a .cpp file and uses Q_OBJECT, so the generated .moc file has to be
// included after it.
KELVANE_TEST(SchemaTests);
#include "schema_tests.moc"
