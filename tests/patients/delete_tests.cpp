/*
 * Checks that deleting a patient clears that patient's rows from a fixed list of tables, leaves
 * other patients and the lock table alone, and is undone as a whole when one statement fails. Rows
 * are built from the live schema, so the tests need no column lists of their own.
 */
#include "common/recordsfixture.h"
#include "patients/patientdelete.h"

namespace {
// Each table named here must have a PATIENT_ID column, because both helpers below rely on it.
const QStringList kPatientTables = {"DATA_MEAS",      "DATA_HINKAI",     "INF_PATIENT",    "INF_TIMEZONE",
                                    "INF_CONFIG",     "INF_DATA_OTHER",  "INF_ORVIO",      "INF_ETSURANLOG",
                                    "INF_GRAPH_JB",   "INF_GRAPH_JK_TZ", "WA_SELECT_PATIENT_LOCAL",
                                    "DATA_OTHER01",   "DATA_OTHER02",    "DATA_OTHER03",   "DATA_OTHER04",
                                    "DATA_OTHER05",   "DATA_OTHER06",    "DATA_OTHER07",   "DATA_OTHER08",
                                    "DATA_OTHER09",   "DATA_OTHER10",    "WA_COMMENT_SEND"};
const QStringList kKeptTables = {"INF_LOCK_PATIENT"};

// SQL cannot bind a table name, so it is joined into the text; the ID is bound.
int rowsOf(const QString &table, const QString &id)
{
    return RecordsDb::row("SELECT COUNT(*) FROM " + table + " WHERE PATIENT_ID = ?", {id}).value(0).toInt();
}

// One row for the patient in `table`, every other NOT NULL column given a neutral value.
bool seed(const QString &table, const QString &id)
{
    QSqlRecord rec = G_Db.record(table);
    QStringList cols{"PATIENT_ID"};
    QVariantList values{id};
    QSqlQuery info(G_Db);
    info.exec("PRAGMA table_info(" + table + ")");
    // In each table_info row, field 1 is the column name, 2 its declared type and 3 its NOT NULL
    // flag. Nullable columns are skipped.
    while (info.next()) {
        const QString name = info.value(1).toString();
        if (name == "PATIENT_ID" || !info.value(3).toBool())
            continue;
        const QString type = info.value(2).toString().toUpper();
        cols << name;
        // Text columns receive the patient's ID, so the rows of P1 and P2 differ there; columns
        // named like a day get an eight-digit date.
        if (type.contains("CHAR") || type.contains("TEXT"))
            values << (name.contains("DAY") || name.contains("DATE") ? QVariant("20260101") : QVariant(id));
        else
            values << 1;
    }
    QStringList marks;
    for (int i = 0; i < cols.size(); ++i)
        marks << "?";
    return RecordsDb::exec("INSERT INTO " + table + " (" + cols.join(", ") + ") VALUES (" + marks.join(", ") + ")",
                           values);
}
} // namespace

class PatientDeleteTests : public QObject {
    Q_OBJECT
    RecordsDb db;

private slots:
    void init() { QVERIFY(db.open()); }
    void cleanup() { db.close(); }

    void removesEveryRecordAndKeepsTheRest()
    {
        for (const QString &id : {QString("P1"), QString("P2")})
            for (const QString &t : kPatientTables + kKeptTables)
                QVERIFY2(seed(t, id), qPrintable(t));
        QVERIFY(F_Patient_Delete("P1"));
        for (const QString &t : kPatientTables) {
            QCOMPARE(rowsOf(t, "P1"), 0);
            // P2's single row shows that the delete is limited to the given ID.
            QCOMPARE(rowsOf(t, "P2"), 1);
        }
        for (const QString &t : kKeptTables)
            QCOMPARE(rowsOf(t, "P1"), 1);
        QVERIFY(MsgBoxScript::shown().isEmpty());
    }

    void unknownIdAndQuotesAreNoError()
    {
        QVERIFY(seed("INF_PATIENT", "P1"));
        QVERIFY(F_Patient_Delete("nobody"));
        // Joined into a WHERE clause, this text would match every row; P1 surviving shows that it
        // is compared as a plain value.
        QVERIFY(F_Patient_Delete("x' OR '1'='1"));
        QCOMPARE(rowsOf("INF_PATIENT", "P1"), 1);
    }

    void failureHalfWayUndoesEverything_data()
    {
        QTest::addColumn<QString>("refusing");
        QTest::newRow("fifth statement") << "INF_CONFIG";
        QTest::newRow("last statement") << "WA_COMMENT_SEND";
    }
    void failureHalfWayUndoesEverything()
    {
        QFETCH(QString, refusing);
        // A BEFORE DELETE trigger fires per deleted row, so the refusing table must hold a P1 row
        // or nothing would fail.
        for (const QString &t : kPatientTables)
            QVERIFY(seed(t, "P1"));
        QVERIFY(RecordsDb::exec("CREATE TRIGGER refuse BEFORE DELETE ON " + refusing
                                + " BEGIN SELECT RAISE(ABORT, 'refused'); END"));
        // Tables cleared before the refusal must have their rows back, which takes a rollback of
        // the whole delete.
        QVERIFY(!F_Patient_Delete("P1"));
        for (const QString &t : kPatientTables)
            QCOMPARE(rowsOf(t, "P1"), 1);
        QVERIFY(criticalShown());
    }
};
KELVANE_TEST(PatientDeleteTests);
#include "delete_tests.moc"
