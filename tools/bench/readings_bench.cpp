// Saving a re-assignment in the readings table rewrites the period's slots and readings through
// their keys, so it must cost the same for a patient with five years of history as with six months.
#include "bench.h"
#include "frame/basedb.h"
#include "frame/db.h"
#include "frame/globals.h"
#include "frame/locale_format.h"
#include "readings/hinkaidata.h"
#include "readings/hinkaisave.h"
#include "reception/measstore.h"
#include "records/config.h"
#include "records/dbquery.h"
#include "records/patient.h"
#include "records/zones.h"
#include "settings/master.h"
#include "uitexts/uitexts_gen.h"

#include <QSqlQuery>
#include <algorithm>
#include <cstdio>

namespace {

const QString kReadings = QStringLiteral("SELECT COUNT(*) FROM DATA_HINKAI WHERE PATIENT_ID = ? AND MEAS_DAY >= ?");

// One patient with `days` days of history up to 2024-03-31, six readings a day and the day rows
// they filled, beside 50 other patients with five years each (two in the check mode).
bool historyOf(const QString &name, int days)
{
    const QString path = Bench::scratchDir() + "/" + name;
    if (!F_BaseDbSchema_Create(path) || !F_Db_Open(path, G_DbConnName, &G_Db))
        return false;
    QSqlQuery q(G_Db);
    q.exec(QStringLiteral("PRAGMA synchronous = OFF")); // set-up only
    bool ok = G_Db.transaction();
    const QString patients = QStringLiteral(
        "WITH RECURSIVE p(i, n) AS (SELECT 0, %1 UNION ALL SELECT i + 1, 1826 FROM p WHERE i < %2), "
        "d(k) AS (SELECT 0 UNION ALL SELECT k + 1 FROM d WHERE k < 1825) ").arg(days).arg(Bench::sized(50, 2));
    const QString id = QStringLiteral("printf('P%06d', i)");
    const QString day = QStringLiteral("strftime('%Y%m%d', '2024-03-31', '-' || k || ' days')");
    ok = ok && q.exec(patients + QStringLiteral("INSERT INTO INF_PATIENT (PATIENT_ID, PATIENT_NM, SEIBETU, DM_TYPE) "
                                                "SELECT %1, 'Patient ' || i, '1', '2' FROM p").arg(id));
    // The day rows hold what the readings below give under the latest-reading rule (slot 3 the
    // 15:00 reading), with a meal amount typed by hand.
    const auto value = [](int j) { return QStringLiteral("80 + (i * 7 + k * 3 + %1) % 200").arg(j * 11); };
    ok = ok && q.exec(patients + QStringLiteral("INSERT INTO DATA_MEAS (PATIENT_ID, MEAS_DAY, GLUCOSE_01, GLUTIME_01, "
                                                "GLUCOSE_02, GLUTIME_02, MEAL_01_1, GLUCOSE_03, GLUTIME_03, GLUCOSE_05, "
                                                "GLUTIME_05, GLUCOSE_07, GLUTIME_07) SELECT %1, %2, %3, '0710', %4, "
                                                "'0900', '80%', %5, '1500', %6, '1830', %7, '2230' FROM p, d WHERE k < n")
                                     .arg(id, day, value(0), value(1), value(3))
                                     .arg(value(4), value(5)));
    ok = ok && q.exec(patients + QStringLiteral(
                          ", t(j, tm, slot) AS (VALUES (0, '0710', '1'), (1, '0900', '2'), (2, '1230', '3'), "
                          "(3, '1500', '3'), (4, '1830', '5'), (5, '2230', '7')) "
                          "INSERT INTO DATA_HINKAI (PATIENT_ID, MEAS_DAY, MEAS_TIME, SEQ, GLUCOSE, SAVE_DAY, SAVE_TZ, "
                          "HYPO_FLG, BEFORE_MEAL, MEAL_ELAPSED_TIME, MEAL_AMOUNT, AFTER_EXERCISE, MEAL, MARK) "
                          "SELECT %1, %2, tm, '0', 80 + (i * 7 + k * 3 + j * 11) % 200, %2, slot, '', '', '', '', '', "
                          "CASE WHEN j = 1 THEN '手動' ELSE '' END, '0' FROM p, d, t WHERE k < n")
                          .arg(id, day));
    if (!ok)
        std::printf("set-up failed: %s\n", qPrintable(q.lastError().text()));
    return ok && G_Db.commit();
}

// The last 1,000 readings of patient P000000 re-assigned (every third one moved to supper) and
// saved, five times; between the runs (not timed) the grid as loaded is saved, which moves them
// back, so that every run writes the re-assignment and rebuilds its days.
Bench::Figure reassignSave()
{
    G_Language = QStringLiteral("Japanese");
    S_LocaleFormat_Apply(QStringLiteral("yyyy/MM/dd"), QStringLiteral("/"), QStringLiteral("."));
    G_UNIT_FLG = QStringLiteral("1");
    G_PATIENT_ID = QStringLiteral("P000000");
    G_ZoneTime = {"06:00", "11:00", "16:00", "22:00", "01:00"};
    G_SMBG_UP_TYPE = QStringLiteral("0");
    G_TZ_TYPE = QStringLiteral("0");
    G_MEALTIME_AFTER_1 = QStringLiteral("1");
    G_MEALTIME_AFTER_2 = QStringLiteral("4");
    QString to = QStringLiteral("20240331");
    QList<T_HinkaiGridRow> grid;
    std::array<QString, 6> summary;
    // 167 days of six readings hold the last 1,000 readings and two more.
    if (!F_HinkaiData_Load(G_PATIENT_ID, QStringLiteral("20231017"), to, grid, summary))
        return Bench::Figure({-1});
    grid = grid.mid(grid.size() - 1000);
    QList<T_HinkaiSaveRow> rows, loaded;
    for (int i = 0; i < grid.size(); ++i) {
        const T_HinkaiGridRow &g = grid[i];
        T_HinkaiSaveRow s;
        s.MeasDay = g.MeasDay;
        s.Time = g.Cols[1];
        s.Zone = i % 3 == 0 ? 3 : g.Zone;
        s.UserZone = i % 3 == 0;
        s.Glucose = g.Glucose;
        s.AfterMeal = g.Cols[6];
        s.MarkText = s.UserZone ? L_C_COMMON_CHANGE_TIMEZONE_1 : QString();
        s.Seq = g.Cols[11];
        rows << s;
        s.Zone = g.Zone;
        s.UserZone = false;
        s.MarkText.clear();
        loaded << s;
    }
    const QVariantList period{G_PATIENT_ID, rows.first().MeasDay};
    const int before = Bench::rowCount(kReadings, period);
    const QString moved = F_MarkCode_Get(L_C_COMMON_CHANGE_TIMEZONE_1, false);
    return Bench::repeat([&] {
        if (!F_Hinkai_DataSave(loaded, 1, G_PATIENT_ID, rows.first().MeasDay, to, nullptr))
            return -1.0;
        QElapsedTimer t;
        t.start();
        if (!F_Hinkai_DataSave(rows, 1, G_PATIENT_ID, rows.first().MeasDay, to, nullptr))
            return -1.0;
        const double ms = t.nsecsElapsed() / 1e6;
        // the period keeps its readings, and every third one carries the re-assignment's mark
        const bool whole = Bench::rowCount(kReadings, period) == before
                           && Bench::rowCount(kReadings + QStringLiteral(" AND MARK = ?"), period + QVariantList{moved}) == 334;
        return whole ? ms : -1.0;
    });
}

} // namespace

KELVANE_BENCH(readingsSave, "readings table: saving a re-assignment of 1,000 readings, five years of history vs six months")
{
    if (!historyOf(QStringLiteral("six_months.mdb"), 183))
        return false;
    const Bench::Figure shortHistory = reassignSave();
    S_SharedDb_Close();
    if (!historyOf(QStringLiteral("five_years.mdb"), 1826))
        return false;
    const Bench::Figure longHistory = reassignSave();
    S_SharedDb_Close();
    Bench::report(QStringLiteral("six months of history"), shortHistory);
    const bool under = Bench::below(QStringLiteral("five years of history"), longHistory, 1000);
    return Bench::atMost(QStringLiteral("five years against six months"), Bench::percent(longHistory, shortHistory), 150)
           && under;
}
