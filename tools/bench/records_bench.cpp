// The patient-list rebuild must cost the same whatever the length of the patients' histories (it
// reads only the warning period through the day table's key), and one patient's six-month lists
// must load in milliseconds.
#include "bench.h"
#include "frame/basedb.h"
#include "frame/db.h"
#include "frame/globals.h"
#include "frame/locale_format.h"
#include "records/csvtext.h"
#include "records/measlists.h"
#include "records/patient.h"
#include "records/slotstats.h"
#include "records/worktable.h"
#include "settings/master.h"

#include <QDate>
#include <QSqlQuery>
#include <QVariant>
#include <cstdio>

namespace {

const QDate kLastDay(2024, 3, 31);

// A database of `patients` patients with `days` day rows each up to kLastDay, open as G_Db.
bool dayTableDb(const QString &name, int patients, int days)
{
    const QString path = Bench::scratchDir() + "/" + name;
    if (!F_BaseDbSchema_Create(path) || !F_Db_Open(path, G_DbConnName, &G_Db))
        return false;
    QSqlQuery p(G_Db);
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
        if (i % 3 == 0) {
            view.addBindValue(id);
            view.addBindValue(kLastDay.addDays(-(i % 40)).toString(QStringLiteral("yyyyMMdd")));
            ok = ok && view.exec();
        }
        for (int d = days - 1; ok && d >= 0; --d) {
            meas.addBindValue(id);
            meas.addBindValue(kLastDay.addDays(-d).toString(QStringLiteral("yyyyMMdd")));
            for (int k = 0; k < 8; ++k)
                meas.addBindValue(55 + (i * 7 + d * 13 + k * 29) % 260);
            ok = meas.exec();
        }
    }
    return ok && G_Db.commit();
}

void clinicSettings()
{
    G_Language = QStringLiteral("Japanese");
    S_LocaleFormat_Apply(QStringLiteral("yyyy/MM/dd"), QStringLiteral("/"), QStringLiteral("."));
    G_UNIT_FLG = QStringLiteral("1");
    G_NORMAL_MAX1 = G_NORMAL_MAX2 = QStringLiteral("301");
    G_NORMAL_MIN1 = G_NORMAL_MIN2 = QStringLiteral("70");
    G_KEIKOKU_KIKAN = QStringLiteral("4");
    G_CONDITION_MODE1 = QStringLiteral("0");
}

double rebuildMs()
{
    QElapsedTimer t;
    t.start();
    const bool ok = F_PatientList_Rebuild();
    const double ms = t.nsecsElapsed() / 1e6;
    return ok ? ms : -1;
}

} // namespace

KELVANE_BENCH(patient_list_rebuild, "work table of 2,000 patients: one month vs two years of day rows each")
{
    clinicSettings();
    double month = 0, twoYears = 0;
    for (const auto &[name, days] : {std::pair<const char *, int>{"month.mdb", 30}, {"years.mdb", 730}}) {
        if (!dayTableDb(QString::fromLatin1(name), 2000, days))
            return false;
        rebuildMs(); // the first run warms the file cache
        const double ms = rebuildMs();
        if (ms < 0)
            return false;
        Bench::report(QStringLiteral("rebuild, %1 days per patient").arg(days), ms);
        (days == 30 ? month : twoYears) = ms;
        S_SharedDb_Close();
    }
    std::printf("%-28s %-52s %10.0f %%\n", "patient_list_rebuild", "two years against one month",
                100.0 * twoYears / month);
    return twoYears < 2.0 * month; // "about as long": well within a factor of two
}

KELVANE_BENCH(patient_six_month_lists, "one patient's lists, day array, statistics and CSV text of six months")
{
    clinicSettings();
    if (!dayTableDb(QStringLiteral("lists.mdb"), 200, 730))
        return false;
    G_PATIENT_ID = QStringLiteral("P000100");
    const QString from = kLastDay.addMonths(-6).addDays(1).toString(QStringLiteral("yyyyMMdd"));
    const QString to = kLastDay.toString(QStringLiteral("yyyyMMdd"));
    QElapsedTimer t;
    t.start();
    T_GluStatistics values;
    S_SlotValues_Load(values, from, to, 1);
    S_Stats_Calc(values);
    Bench::report(QStringLiteral("slot values and statistics (%1 values)").arg(values.Count), t.nsecsElapsed() / 1e6);
    t.restart();
    QVector<T_GluDay> days;
    T_GluStatistics ring;
    S_DayArray_Load(days, from, to);
    S_DayArray_ToList(days, ring, 0);
    S_Stats_Calc(ring);
    Bench::report(QStringLiteral("day array, nine-slot list, statistics"), t.nsecsElapsed() / 1e6);
    t.restart();
    const QString csv = F_CsvMeasText_Get(from, to);
    Bench::report(QStringLiteral("CSV day section (%1 characters)").arg(csv.size()), t.nsecsElapsed() / 1e6);
    S_SharedDb_Close();
    return values.Count == 8 * (days.size() - 1) && ring.Count == values.Count;
}
