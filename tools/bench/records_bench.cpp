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

namespace {

using Bench::dayTableDb;
using Bench::kLastDay;
const auto clinicSettings = Bench::clinicSettings;

// The clock is read before the result is judged, and a failed rebuild gives -1, which makes repeat
// stop.
double rebuildMs()
{
    QElapsedTimer t;
    t.start();
    const bool ok = F_PatientList_Rebuild();
    const double ms = t.nsecsElapsed() / 1e6;
    return ok ? ms : -1;
}

} // namespace

// Both files hold 2,000 patients and differ only in the days for each, so the closing percentage
// shows what a longer history costs.
KELVANE_BENCH(patient_list_rebuild, "work table of 2,000 patients: one month vs two years of day rows each")
{
    clinicSettings();
    Bench::Figure month, twoYears;
    // The day count also decides below which figure is filled: 30 goes to month, anything else to
    // twoYears. The second count must therefore never be 30; the check mode's 60 respects that.
    for (const auto &[name, days] : {std::pair<const char *, int>{"month.mdb", 30}, {"years.mdb", Bench::sized(730, 60)}}) {
        if (!dayTableDb(QString::fromLatin1(name), 2000, days))
            return false;
        Bench::Figure f = Bench::repeat(rebuildMs, 1); // the first run warms the file cache
        // Looked at once, after all the runs. A wrong row count replaces the times with a single
        // -1, which percent passes on, so the mark at the end fails.
        if (Bench::rowCount(QStringLiteral("SELECT COUNT(*) FROM WA_SELECT_PATIENT_LOCAL")) != 2000)
            f = Bench::Figure({-1});
        Bench::report(QStringLiteral("rebuild, %1 days per patient").arg(days), f);
        (days == 30 ? month : twoYears) = f;
        // The shared connection is closed before the next turn sets up its own file, and after the
        // last turn before the case ends.
        S_SharedDb_Close();
    }
    // "about as long": well within a factor of two
    return Bench::atMost(QStringLiteral("two years against one month"), Bench::percent(twoYears, month), 200);
}

// No time limit is set here: the three times are only reported, and the case succeeds or fails by
// the counts compared in its last line.
KELVANE_BENCH(patient_six_month_lists, "one patient's lists, day array, statistics and CSV text of six months")
{
    clinicSettings();
    if (!dayTableDb(QStringLiteral("lists.mdb"), 200, 730))
        return false;
    G_PATIENT_ID = QStringLiteral("P000100");
    // The extra day makes the period whole months: for a last day of 31 March, six months back is
    // 30 September, so it starts on 1 October.
    const QString from = kLastDay.addMonths(-6).addDays(1).toString(QStringLiteral("yyyyMMdd"));
    const QString to = kLastDay.toString(QStringLiteral("yyyyMMdd"));
    T_GluStatistics values, ring;
    QVector<T_GluDay> days;
    QString csv;
    const Bench::Figure slotValues = Bench::repeat([&] {
        QElapsedTimer t;
        t.start();
        S_SlotValues_Load(values, from, to, 1);
        S_Stats_Calc(values);
        return t.nsecsElapsed() / 1e6;
    });
    const Bench::Figure dayArray = Bench::repeat([&] {
        QElapsedTimer t;
        t.start();
        // Both are emptied in each run, so what the final check sees comes from the last run
        // alone.
        days.clear();
        ring = T_GluStatistics();
        S_DayArray_Load(days, from, to);
        // The order matters: the days are loaded first, then listed into ring, and the statistics
        // work on that list.
        S_DayArray_ToList(days, ring, 0);
        S_Stats_Calc(ring);
        return t.nsecsElapsed() / 1e6;
    });
    const Bench::Figure csvText = Bench::repeat([&] {
        QElapsedTimer t;
        t.start();
        csv = F_CsvMeasText_Get(from, to);
        return t.nsecsElapsed() / 1e6;
    });
    Bench::report(QStringLiteral("slot values and statistics (%1 values)").arg(values.Count), slotValues);
    Bench::report(QStringLiteral("day array, nine-slot list, statistics"), dayArray);
    Bench::report(QStringLiteral("CSV day section (%1 characters)").arg(csv.size()), csvText);
    S_SharedDb_Close();
    // Two separate routes to the same values must agree. The array is expected to have one element
    // more than there are days, and each day eight values: 183 days mean 184 elements and a count
    // of 1,464 in both.
    return values.Count == 8 * (days.size() - 1) && ring.Count == values.Count;
}
