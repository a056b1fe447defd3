// Storing a reception must cost the same whatever the clinic has stored before: both stores reach
// their rows through the keys of DATA_MEAS and DATA_HINKAI.
#include "bench.h"
#include "frame/basedb.h"
#include "frame/db.h"
#include "frame/globals.h"
#include "frame/locale_format.h"
#include "frame/slots.h"
#include "records/config.h"
#include "records/dbquery.h"
#include "records/zones.h"
#include "reception/measstore.h"
#include "reception/recvrow.h"
#include "settings/master.h"

#include <QDateTime>
#include <QSqlQuery>
#include <cstdio>

// A database file; with `history`, 2,000 patients with two years of day rows and four readings a
// day each, ending 2024-03-31 (ten days in the check mode).
bool Bench::historyDb(const QString &name, bool history)
{
    const QString path = Bench::scratchDir() + "/" + name;
    // Leaves the file open as G_Db for the caller, who closes it with S_SharedDb_Close before the
    // next variant opens its own.
    if (!F_BaseDbSchema_Create(path) || !F_Db_Open(path, G_DbConnName, &G_Db))
        return false;
    if (!history)
        return true;
    QSqlQuery q(G_Db);
    q.exec(QStringLiteral("PRAGMA synchronous = OFF")); // set-up only
    const int days = Bench::sized(730, 10);
    // The rows are generated inside SQLite: i runs over the patients 0 to 1999, k over the days
    // from 0, the oldest, to days - 1.
    const QString series = QStringLiteral(
        "WITH RECURSIVE p(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM p WHERE i < 1999), "
        "d(k) AS (SELECT 0 UNION ALL SELECT k + 1 FROM d WHERE k < %1) ").arg(days - 1);
    const QString id = QStringLiteral("printf('P%06d', i)");
    // Counts back from the last day. With 730 days, k = 729 gives 20240331 and k = 0 gives
    // 20220402.
    const QString day = QStringLiteral("strftime('%Y%m%d', '2024-03-31', '-' || (%1 - k) || ' days')").arg(days - 1);
    bool ok = G_Db.transaction();
    ok = ok && q.exec(series + QStringLiteral("INSERT INTO INF_PATIENT (PATIENT_ID, PATIENT_NM, SEIBETU, DM_TYPE) "
                                              "SELECT %1, 'Patient ' || i, '1', '2' FROM p").arg(id));
    // Joining p with d gives a row for each patient and day, 1,460,000 in the full size. The space
    // after each modulo sign matters: without it, arg() would take "%60" for a place marker. Both
    // markers are filled in one call, so the %06d within id is not searched for markers either.
    ok = ok && q.exec(series + QStringLiteral("INSERT INTO DATA_MEAS (PATIENT_ID, MEAS_DAY, GLUCOSE_01, GLUTIME_01, "
                                              "GLUCOSE_03, GLUTIME_03, GLUCOSE_05, GLUTIME_05, GLUCOSE_07, GLUTIME_07) "
                                              "SELECT %1, %2, 90 + (i + k) % 60, '0730', 110 + (i * 3 + k) % 90, '1230', "
                                              "100 + (i + k * 7) % 80, '1830', 120 + (i * 5 + k) % 70, '2230' FROM p, d")
                                   .arg(id, day));
    // The text begins with a comma because it adds t to the WITH list of series. Four times a day
    // make 5,840,000 readings in the full size. The slot numbers 1, 3, 5 and 7 match the GLUCOSE
    // columns filled in DATA_MEAS above.
    ok = ok && q.exec(series + QStringLiteral(
                          ", t(j, tm, slot) AS (VALUES (0, '0730', '1'), (1, '1230', '3'), (2, '1830', '5'), (3, '2230', '7')) "
                          "INSERT INTO DATA_HINKAI (PATIENT_ID, MEAS_DAY, MEAS_TIME, SEQ, GLUCOSE, SAVE_DAY, SAVE_TZ, "
                          "HYPO_FLG, BEFORE_MEAL, MEAL_ELAPSED_TIME, MEAL_AMOUNT, AFTER_EXERCISE, MEAL, MARK) "
                          "SELECT %1, %2, tm, '0', 80 + (i * 7 + k * 3 + j * 11) % 200, %2, slot, '', '', '', '', '', '', '0' "
                          "FROM p, d, t")
                          .arg(id, day));
    if (!ok)
        std::printf("set-up failed: %s\n", qPrintable(q.lastError().text()));
    return ok && G_Db.commit();
}

namespace {

// Patient i = 1000 of the generated series, so in the history variant the download goes to someone
// who already has stored rows.
const QString kPatient = QStringLiteral("P001000");

// Two dates go with a reading: measDate is the displayed day it was taken, storage the day
// F_TimeZone_Get files it under. The two differ for late-night readings.
struct Reading {
    QString measDate, time, zone, storage, afterMeal, value;
};

// 999 readings of the ten days after the history, ten a day around the clock, as the received
// grid holds them.
QList<Reading> download()
{
    static const char *times[] = {"06:30", "08:10", "11:30", "13:10", "16:30", "18:10", "21:00", "22:40", "01:30", "03:10"};
    QList<Reading> out;
    const QDate first(2024, 4, 1);
    for (int n = 0; n < 999; ++n) {
        Reading r;
        // Ten readings share a date, so n = 0 to 998 covers 100 dates, 2024-04-01 to 2024-07-09,
        // the last with nine readings. All lie after the generated history, which lets a date
        // limit tell the two apart.
        const QDate d = first.addDays(n / 10);
        r.measDate = F_DispDate_Text(d);
        r.time = QString::fromLatin1(times[n % 10]);
        QString storage;
        r.zone = QString::number(F_TimeZone_Get(r.time, d.toString(QStringLiteral("yyyyMMdd")), storage));
        r.storage = storage;
        // Marks the positions 1, 3 and 5 of each day: 08:10, 13:10 and 18:10.
        r.afterMeal = (n % 10) % 2 == 1 && n % 10 < 6 ? QStringLiteral("○") : QString();
        // Values run from 70 to 319. As 37 and 250 share no factor, a value comes back only after
        // 250 readings.
        r.value = QString::number(70 + (n * 37) % 250);
        out << r;
    }
    return out;
}

// Both stores for every reading, in one transaction, as the reception's save runs them.
double storeMs(const QList<Reading> &readings)
{
    QElapsedTimer t;
    t.start();
    // The clock is read after the transaction has ended, so its commit is part of the figure.
    const bool ok = F_Reported_Run([&] {
        S_Transaction_Run([&] {
            for (const Reading &r : readings) {
                QString mark;
                // The slot store takes the filing day and the reading store the day of
                // measurement; exchanging them would put late-night readings on the wrong day.
                // mark starts empty for each reading, so nothing carries over from the one before.
                S_SlotReading_Save(kPatient, r.storage, r.time, r.zone, r.afterMeal, r.value, mark, QString());
                S_Reading_Save(kPatient, r.measDate, r.time, r.afterMeal, QString(), r.value, QString(), QString(),
                               QString(), QString(), QString(), r.zone);
            }
        });
    });
    return ok ? t.nsecsElapsed() / 1e6 : -1;
}

int countOf(const QString &table)
{
    QSqlQuery q(G_Db);
    // A table name cannot be bound, so it is joined into the text. The date limit leaves out the
    // patient's generated history. A failed query gives -1, which never passes for 999.
    q.prepare(QStringLiteral("SELECT COUNT(*) FROM ") + table + QStringLiteral(" WHERE PATIENT_ID = ? AND MEAS_DAY >= '20240401'"));
    q.addBindValue(kPatient);
    return q.exec() && q.next() ? q.value(0).toInt() : -1;
}

} // namespace

KELVANE_BENCH(reception_store_999, "both stores for a 999-reading download: two years of 2,000 patients vs an empty file")
{
    G_Language = QStringLiteral("Japanese");
    S_LocaleFormat_Apply(QStringLiteral("yyyy/MM/dd"), QStringLiteral("/"), QStringLiteral("."));
    G_ZoneTime = {QStringLiteral("06:00"), QStringLiteral("11:00"), QStringLiteral("16:00"), QStringLiteral("22:00"),
                  QStringLiteral("01:00")};
    G_SMBG_UP_TYPE = QStringLiteral("0");
    // Comes after the settings above, since download() formats dates for display and asks for the
    // time zone of each reading.
    const QList<Reading> readings = download();
    // Indexed by history: 0 is the empty file, 1 the one with two years. Kept outside the loop for
    // the comparison at the end.
    Bench::Figure first[2];
    bool ok = true;
    for (const bool history : {false, true}) {
        QElapsedTimer setup;
        setup.start();
        if (!Bench::historyDb(history ? QStringLiteral("history.mdb") : QStringLiteral("empty.mdb"), history))
            return false;
        if (history)
            Bench::note(QStringLiteral("set-up of the history (not part of the case)"), setup.nsecsElapsed() / 1e6);
        Bench::Figure again;
        for (int run = 0; run < Bench::runs(); ++run) {
            const double f = storeMs(readings);
            const double a = storeMs(readings); // the same meter memory again: nothing new
            // Counted after both stores, so this also checks the second one: had it added the
            // readings again, the count would exceed 999 and the run would fail.
            const bool whole = countOf(QStringLiteral("DATA_HINKAI")) == 999;
            QSqlQuery q(G_Db);
            // Each run has to start without the download's readings. In the empty file the day row
            // of 20240331 comes from the download and goes too; with history that row is part of
            // the generated data, so the limit stays at 20240401.
            const bool undone = q.exec(QStringLiteral("DELETE FROM DATA_HINKAI WHERE PATIENT_ID = 'P001000' AND MEAS_DAY >= '20240401'"))
                                // the late-night readings of the first day are filed under the day before
                                && q.exec(QStringLiteral("DELETE FROM DATA_MEAS WHERE PATIENT_ID = 'P001000' AND MEAS_DAY >= ?")
                                              .replace(QLatin1Char('?'), history ? QStringLiteral("'20240401'")
                                                                                 : QStringLiteral("'20240331'")));
            first[history].add(whole && undone ? f : -1);
            again.add(whole && undone ? a : -1);
        }
        const QString what = QString::fromLatin1(history ? "history" : "empty");
        // The figure is judged before ok is looked at, so it is reported even when an earlier one
        // has failed.
        ok = Bench::below(QStringLiteral("%1: store 999 readings").arg(what), first[history], 1000) && ok;
        Bench::report(QStringLiteral("%1: the same download again").arg(what), again);
        S_SharedDb_Close();
    }
    // The history may cost at most half as much again as the empty file.
    return Bench::atMost(QStringLiteral("two years of history against an empty file"), Bench::percent(first[1], first[0]),
                         150)
           && ok;
}
