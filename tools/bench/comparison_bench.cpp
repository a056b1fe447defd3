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
#include <algorithm>

namespace {
// Opened, shown and painted: the median of five openings; -1 when the period came back short.
double openMs(const QString &name, int days)
{
    if (!Bench::dayTableDb(name, 1, days))
        return -1;
    Bench::clinicSettings();
    S_SlotTable_Init();
    S_CurrentPatient_Load(QStringLiteral("P000000"));
    G_SmbgPeriodStart = Bench::kLastDay.addDays(-89).toString(QStringLiteral("yyyyMMdd"));
    G_SmbgPeriodEnd = Bench::kLastDay.toString(QStringLiteral("yyyyMMdd"));
    QVector<double> runs;
    for (int i = 0; i < 6; ++i) {
        QElapsedTimer t;
        t.start();
        auto &w = FormOf<Frm_SmbgGraphGluJK1>();
        w.show();
        QApplication::processEvents();
        w.repaint();
        const double ms = t.nsecsElapsed() / 1e6;
        const bool whole = w.m_typGluStats[0].Count == 8 * 90;
        FormUnload<Frm_SmbgGraphGluJK1>();
        if (!whole)
            return -1;
        if (i > 0) // the first opening warms the fonts and the file cache
            runs << ms;
    }
    S_SharedDb_Close();
    std::sort(runs.begin(), runs.end());
    return runs[2];
}
} // namespace

KELVANE_BENCH(comparison_open, "time-series comparison opened for 90 days: five years of history vs 90 days only")
{
    G_Language = QStringLiteral("Japanese");
    S_LocaleFormat_Apply(QStringLiteral("yyyy/MM/dd"), QStringLiteral("/"), QStringLiteral("."));
    const double shortMs = openMs(QStringLiteral("short.mdb"), 90);
    const double longMs = openMs(QStringLiteral("long.mdb"), 1826);
    if (shortMs < 0 || longMs < 0)
        return false;
    Bench::report(QStringLiteral("90 days, patient with 90 days"), shortMs);
    Bench::report(QStringLiteral("90 days, patient with five years"), longMs);
    Bench::ratio(QStringLiteral("five years against 90 days"), longMs, shortMs);
    return longMs < 150 && longMs <= 1.5 * shortMs;
}
