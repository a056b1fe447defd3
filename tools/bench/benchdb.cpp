// Generated clinics shared by the benchmark cases.
#include "bench.h"
#include "frame/basedb.h"
#include "frame/db.h"
#include "frame/globals.h"
#include "frame/locale_format.h"
#include "settings/master.h"

#include <QSqlQuery>
#include <QVariant>

namespace Bench {

// Every value is computed from the patient, day and reading numbers, so repeated runs work on
// identical data. All rows go in under one transaction, and the first failed statement ends the
// loops through ok.
bool dayTableDb(const QString &name, int patients, int days)
{
    const QString path = scratchDir() + "/" + name;
    if (!F_BaseDbSchema_Create(path) || !F_Db_Open(path, G_DbConnName, &G_Db))
        return false;
    QSqlQuery p(G_Db);
    // Has to come before the transaction: SQLite doesn't change this setting inside one.
    p.exec(QStringLiteral("PRAGMA synchronous = OFF")); // set-up only
    bool ok = G_Db.transaction();
    QSqlQuery pat(G_Db), meas(G_Db), view(G_Db);
    ok = ok && pat.prepare(QStringLiteral("INSERT INTO INF_PATIENT (PATIENT_ID, PATIENT_NM, SEIBETU, DM_TYPE) VALUES (?, ?, '1', '2')"));
    ok = ok && view.prepare(QStringLiteral("INSERT INTO INF_ETSURANLOG (PATIENT_ID, ETSURAN_DAY) VALUES (?, ?)"));
    ok = ok && meas.prepare(QStringLiteral(
        "INSERT INTO DATA_MEAS (PATIENT_ID, MEAS_DAY, GLUCOSE_01, GLUCOSE_02, GLUCOSE_03, GLUCOSE_04, GLUCOSE_05, "
        "GLUCOSE_06, GLUCOSE_07, GLUCOSE_08, INSULIN_01, MEMO_01) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, '4', NULL)"));
    for (int i = 0; ok && i < patients; ++i) {
        const QString id = QStringLiteral("P%1").arg(i, 6, 10, QLatin1Char('0'));
        pat.addBindValue(id);
        pat.addBindValue(QStringLiteral("Patient %1").arg(i));
        ok = pat.exec();
        // Patient 42, for example, gets a view dated 42 % 40 = 2 days before the last day,
        // 20240329.
        if (i % 3 == 0) {
            view.addBindValue(id);
            view.addBindValue(kLastDay.addDays(-(i % 40)).toString(QStringLiteral("yyyyMMdd")));
            ok = ok && view.exec();
        }
        // Runs from the oldest day to kLastDay itself, so exactly `days` rows are made.
        for (int d = days - 1; ok && d >= 0; --d) {
            meas.addBindValue(id);
            meas.addBindValue(kLastDay.addDays(-d).toString(QStringLiteral("yyyyMMdd")));
            // Values run from 55 to 314. Patient 1, two days back, reading 3 gives 7 + 26 + 87 =
            // 120, so 175.
            for (int k = 0; k < 8; ++k)
                meas.addBindValue(55 + (i * 7 + d * 13 + k * 29) % 260);
            ok = meas.exec();
        }
    }
    return ok && G_Db.commit();
}

// Opens no transaction of its own: unless the caller has one open, each row is committed by
// itself, and those before a failed one stay.
bool patientRows(const QStringList &ids)
{
    QSqlQuery q(G_Db);
    if (!q.prepare(QStringLiteral("INSERT INTO INF_PATIENT (PATIENT_ID, PATIENT_NM, SEIBETU, DM_TYPE) VALUES (?, ?, '1', '2')")))
        return false;
    for (const QString &id : ids) {
        q.addBindValue(id);
        q.addBindValue(QStringLiteral("Patient ") + id);
        if (!q.exec())
            return false;
    }
    return true;
}

int rowCount(const QString &sql, const QVariantList &values)
{
    QSqlQuery q(G_Db);
    if (!q.prepare(sql))
        return -1;
    for (const QVariant &v : values)
        q.addBindValue(v);
    return q.exec() && q.next() ? q.value(0).toInt() : -1;
}

double bareInsertMs(const std::vector<BareTable> &tables)
{
    // The clock covers the transaction, the preparing, the making of the values and the commit, so
    // the cost of writing to disk is part of the reference.
    QElapsedTimer t;
    t.start();
    bool ok = G_Db.transaction();
    for (const BareTable &b : tables) {
        QSqlQuery q(G_Db);
        ok = ok && q.prepare(b.sql);
        for (int r = 0; ok && r < b.rows; ++r) {
            const QVariantList values = b.values(r);
            // Binding by index overwrites the previous row's values in the same prepared
            // statement.
            for (int i = 0; i < values.size(); ++i)
                q.bindValue(i, values[i]);
            ok = q.exec();
        }
    }
    ok = ok && G_Db.commit();
    // Ends the open transaction after a failure, so that G_Db can start another.
    if (!ok)
        G_Db.rollback();
    return ok ? t.nsecsElapsed() / 1e6 : -1;
}

void clinicSettings()
{
    G_Language = QStringLiteral("Japanese");
    S_LocaleFormat_Apply(QStringLiteral("yyyy/MM/dd"), QStringLiteral("/"), QStringLiteral("."));
    G_UNIT_FLG = QStringLiteral("1");
    // The limits are text, like the other settings. The readings of dayTableDb can fall on both
    // sides of them, as low as 55 and as high as 314.
    G_NORMAL_MAX1 = G_NORMAL_MAX2 = QStringLiteral("301");
    G_NORMAL_MIN1 = G_NORMAL_MIN2 = QStringLiteral("70");
    G_KEIKOKU_KIKAN = QStringLiteral("4");
    G_CONDITION_MODE1 = QStringLiteral("0");
}

} // namespace Bench
