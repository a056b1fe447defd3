// The schema upgrade on a database that is already current must not grow with the data.
#include "bench.h"
#include "frame/basedb.h"
#include "frame/db.h"
#include "frame/globals.h"
#include "frame/schema.h"

#include <QSqlQuery>
#include <QVariant>

namespace {

bool fillReadings(const QString &path, int rows)
{
    QSqlDatabase db;
    if (!F_Db_Open(path, QStringLiteral("BenchFill"), &db))
        return false;
    {
        // Set-up only: the rows need not survive a power cut, and a large cache keeps the index
        // pages in memory.
        QSqlQuery p(db);
        p.exec(QStringLiteral("PRAGMA synchronous = OFF"));
        p.exec(QStringLiteral("PRAGMA cache_size = -262144"));
    }
    bool ok = db.transaction();
    {
        QSqlQuery q(db);
        ok = ok && q.prepare(QStringLiteral(
            "INSERT INTO DATA_HINKAI (PATIENT_ID, MEAS_DAY, MEAS_TIME, SEQ, GLUCOSE, MARK, MEAL, SAVE_DAY, SAVE_TZ) "
            "VALUES (?, ?, ?, '0', ?, '0', '', ?, ?)"));
        // 2000 patients with readings every 30 minutes.
        for (int i = 0; ok && i < rows; ++i) {
            const int patient = i % 2000, n = i / 2000;
            const QString day = QDate(2020, 1, 1).addDays(n / 48).toString(QStringLiteral("yyyyMMdd"));
            const int minutes = (n % 48) * 30;
            q.addBindValue(QStringLiteral("B%1").arg(patient, 6, 10, QLatin1Char('0')));
            q.addBindValue(day);
            q.addBindValue(QStringLiteral("%1%2").arg(minutes / 60, 2, 10, QLatin1Char('0')).arg(minutes % 60, 2, 10, QLatin1Char('0')));
            q.addBindValue(80 + i % 200);
            q.addBindValue(day);
            q.addBindValue(QString::number(1 + i % 8));
            ok = q.exec();
        }
    }
    ok = ok && db.commit();
    db = QSqlDatabase();
    S_Db_Close(QStringLiteral("BenchFill"));
    return ok;
}

// The first upgrade of a file does what the file lacks: once. Later ones find nothing to do and are
// timed five times.
bool timeUpgrade(const QString &path, const QString &label)
{
    G_DbPath = path;
    QElapsedTimer t;
    t.start();
    bool ok = F_DbSchema_Upgrade();
    Bench::note(label, t.nsecsElapsed() / 1e6);
    const Bench::Figure again = Bench::repeat([&ok] {
        QElapsedTimer t;
        t.start();
        ok = F_DbSchema_Upgrade() && ok;
        return t.nsecsElapsed() / 1e6;
    });
    Bench::report(label + QStringLiteral(" (again)"), again);
    return ok;
}

} // namespace

KELVANE_BENCH(schema_upgrade_current, "upgrade of a current database: empty, then with 2 million readings")
{
    const QString empty = Bench::scratchDir() + QStringLiteral("/empty.mdb");
    const QString large = Bench::scratchDir() + QStringLiteral("/large.mdb");
    if (!F_BaseDbSchema_Create(empty) || !F_BaseDbSchema_Create(large))
        return false;
    QElapsedTimer t;
    t.start();
    const int rows = Bench::sized(2000000, 100000);
    if (!fillReadings(large, rows))
        return false;
    Bench::note(QStringLiteral("set-up: %1 DATA_HINKAI rows").arg(rows), t.nsecsElapsed() / 1e6);
    bool ok = timeUpgrade(empty, QStringLiteral("upgrade, empty database"));
    ok = timeUpgrade(large, QStringLiteral("upgrade, %1 readings").arg(rows)) && ok;
    // the upgrade kept every reading
    ok = ok && F_Db_Open(large, G_DbConnName, &G_Db) && Bench::rowCount(QStringLiteral("SELECT COUNT(*) FROM DATA_HINKAI")) == rows;
    S_SharedDb_Close();
    return ok;
}
