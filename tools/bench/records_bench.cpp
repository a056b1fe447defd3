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
#include <algorithm>
#include <cstdio>

namespace {

using Bench::dayTableDb;
using Bench::kLastDay;
const auto clinicSettings = Bench::clinicSettings;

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
        double ms = -1;
        for (int run = 0; run < 3; ++run) { // the fastest of three: the rebuild's cost, not the machine's load
            const double m = rebuildMs();
            if (m < 0)
                return false;
            ms = ms < 0 ? m : std::min(ms, m);
        }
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
