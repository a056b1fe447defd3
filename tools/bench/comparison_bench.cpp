// Opening the time-series comparison for a 90-day period must not depend on the length of the
// patient's history: the window reads the two periods through the day rows' key, nothing else.
#include "bench.h"
#include "comparison/jikeicompare.h"
#include "frame/db.h"
#include "frame/globals.h"
#include "frame/locale_format.h"
#include "frame/slots.h"
#include "platform/forms.h"
#include "records/carriers.h"
#include "records/patient.h"
#include "settings/master.h"

#include <QApplication>

namespace {
// Opened, shown and painted, five times after a warming opening; a failed run when the period
// came back short.
Bench::Figure openMs(const QString &name, int days)
{
    if (!Bench::dayTableDb(name, 1, days))
        return Bench::Figure({-1});
    Bench::clinicSettings();
    S_SlotTable_Init();
    S_CurrentPatient_Load(QStringLiteral("P000000"));
    G_SmbgPeriodStart = Bench::kLastDay.addDays(-89).toString(QStringLiteral("yyyyMMdd"));
    G_SmbgPeriodEnd = Bench::kLastDay.toString(QStringLiteral("yyyyMMdd"));
    const Bench::Figure f = Bench::repeat(
        [] {
            QElapsedTimer t;
            t.start();
            auto &w = FormOf<Frm_SmbgGraphGluJK1>();
            w.show();
            QApplication::processEvents();
            w.repaint();
            const double ms = t.nsecsElapsed() / 1e6;
            const bool whole = w.m_typGluStats[0].Count == 8 * 90;
            FormUnload<Frm_SmbgGraphGluJK1>();
            return whole ? ms : -1;
        },
        1); // the first opening warms the fonts and the file cache
    S_SharedDb_Close();
    return f;
}
} // namespace

KELVANE_BENCH(comparison_open, "time-series comparison opened for 90 days: five years of history vs the two periods only")
{
    G_Language = QStringLiteral("Japanese");
    S_LocaleFormat_Apply(QStringLiteral("yyyy/MM/dd"), QStringLiteral("/"), QStringLiteral("."));
    // The window shows the period and the one before it: the shorter history fills both, so that
    // the two openings show the same and differ only in the history behind them.
    const Bench::Figure shortMs = openMs(QStringLiteral("short.mdb"), 180);
    const Bench::Figure longMs = openMs(QStringLiteral("long.mdb"), 1826);
    Bench::report(QStringLiteral("90 days, patient with 180 days (both periods)"), shortMs);
    const bool under = Bench::below(QStringLiteral("90 days, patient with five years"), longMs, 150);
    return Bench::atMost(QStringLiteral("five years against 180 days"), Bench::percent(longMs, shortMs), 120) && under;
}
