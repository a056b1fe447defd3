#include "common/recordsfixture.h"
#include "records/dbquery.h"

// Statements reused inside a transaction of the records helper: each call binds its own values,
// a "?" inside quotes stays text, and nothing of a finished transaction is used again (the
// statements of one connection never reach the next).
class StatementTests : public QObject
{
    Q_OBJECT
    RecordsDb db;

    static QString days(const QString &patient)
    {
        QStringList out;
        for (const QVariantList &r :
             F_StatementRows_Get("SELECT MEAS_DAY FROM DATA_MEAS WHERE PATIENT_ID = ? ORDER BY MEAS_DAY", {patient}))
            out << r[0].toString();
        return out.join(',');
    }

private slots:
    void init() { QVERIFY(db.open()); }
    void cleanup() { db.close(); }

    void reusedWithinTransaction()
    {
        const QString insert = "INSERT INTO DATA_MEAS (PATIENT_ID, MEAS_DAY, MEMO_01) VALUES (?, ?, '?')";
        S_Transaction_Run([&] {
            for (const char *day : {"20240101", "20240102", "20240103"})
                S_Statement_Exec(insert, {"P1", QString::fromLatin1(day)});
            S_Statement_Exec(insert, {"P2", "20240101"});
            QCOMPARE(days("P1"), QString("20240101,20240102,20240103"));
            QCOMPARE(days("P2"), QString("20240101"));
            // a row limit leaves the statement ready for the next call
            QCOMPARE(F_StatementRows_Get("SELECT MEAS_DAY FROM DATA_MEAS WHERE PATIENT_ID = ? ORDER BY MEAS_DAY",
                                         {"P1"}, 1)
                         .size(),
                     1);
            QCOMPARE(days("P1"), QString("20240101,20240102,20240103"));
        });
        const QList<QVariantList> memo = F_StatementRows_Get("SELECT MEMO_01, ? FROM DATA_MEAS WHERE PATIENT_ID = 'P2'", {7});
        QCOMPARE(memo.size(), 1);
        QCOMPARE(memo[0][0].toString(), QString("?"));
        QCOMPARE(memo[0][1].toInt(), 7);
    }

    void failureAndRollback()
    {
        const QString insert = "INSERT INTO DATA_MEAS (PATIENT_ID, MEAS_DAY) VALUES (?, ?)";
        QVERIFY_THROWS_EXCEPTION(DbFailure, S_Transaction_Run([&] {
                                     S_Statement_Exec(insert, {"P1", "20240101"});
                                     S_Statement_Exec(insert, {"P1", "20240101"}); // the key again
                                 }));
        QCOMPARE(days("P1"), QString());
        QVERIFY_THROWS_EXCEPTION(DbFailure, F_StatementRows_Get("SELECT NO_SUCH_COLUMN FROM DATA_MEAS"));
        // a new transaction after the failed one, and after the connection was opened again
        S_Transaction_Run([&] { S_Statement_Exec(insert, {"P1", "20240102"}); });
        const QString path = G_Db.databaseName();
        S_SharedDb_Close();
        QVERIFY(F_Db_Open(path, G_DbConnName, &G_Db));
        S_Transaction_Run([&] { S_Statement_Exec(insert, {"P1", "20240103"}); });
        QCOMPARE(days("P1"), QString("20240102,20240103"));
    }

    // A begin of its own inside a helper transaction (a box's event loop that starts another save)
    // ends only its own level: the outer transaction still commits, nothing is left open, and a
    // later save reaches the file as another connection sees it.
    void nestedBeginEndsOnlyItsLevel()
    {
        const QString insert = "INSERT INTO DATA_MEAS (PATIENT_ID, MEAS_DAY) VALUES (?, ?)";
        S_Transaction_Run([&] {
            S_Statement_Exec(insert, {"P1", "20240101"});
            S_TransactionBegin_Exec();
            S_Statement_Exec(insert, {"P1", "20240102"});
            S_TransactionBegin_Exec();
            S_Statement_Exec(insert, {"P1", "20240103"});
            S_TransactionRollback_Exec(); // the innermost level's row alone goes
            S_TransactionCommit_Exec();
            QVERIFY(F_TransactionOpen());
        });
        QVERIFY(!F_TransactionOpen());
        S_Transaction_Run([&] { S_Statement_Exec(insert, {"P1", "20240104"}); });

        QSqlDatabase other;
        QVERIFY(F_Db_Open(G_Db.databaseName(), "statement_other", &other));
        {
            QSqlQuery q(other);
            QVERIFY(q.exec("SELECT MEAS_DAY FROM DATA_MEAS WHERE PATIENT_ID = 'P1' ORDER BY MEAS_DAY"));
            QStringList seen;
            while (q.next())
                seen << q.value(0).toString();
            QCOMPARE(seen.join(','), QString("20240101,20240102,20240104"));
        }
        other = QSqlDatabase();
        S_Db_Close("statement_other");
    }
};

KELVANE_TEST(StatementTests);
#include "statement_tests.moc"
