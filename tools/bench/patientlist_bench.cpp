// Opening the patient list: the list, the work-table rebuild and the marks and statistics of every
// patient, until the window takes input. It must cost about the same whatever the length of the
// histories.
#include "bench.h"
#include "frame/db.h"
#include "frame/globals.h"
#include "patients/selectpatient2.h"
#include "platform/forms.h"

#include <QApplication>
#include <QElapsedTimer>
#include <cstdio>

namespace {
double openMs()
{
    QElapsedTimer t;
    t.start();
    Frm_SelectPatient2 &w = FormOf<Frm_SelectPatient2>();
    w.show();
    QApplication::processEvents(); // painted and ready for input
    const double ms = t.nsecsElapsed() / 1e6;
    const bool ok = w.vfa_PatientList2->Rows() == 2 + 2000;
    FormUnload<Frm_SelectPatient2>();
    return ok ? ms : -1;
}
} // namespace

KELVANE_BENCH(patient_list_open, "patient list of 2,000 patients ready for input: one month vs two years each")
{
    Bench::clinicSettings();
    G_CommPort = 0;
    double month = 0, twoYears = 0;
    for (const auto &[name, days] : {std::pair<const char *, int>{"list_month.mdb", 30}, {"list_years.mdb", 730}}) {
        if (!Bench::dayTableDb(QString::fromLatin1(name), 2000, days))
            return false;
        openMs(); // the first opening warms the file cache
        const double ms = openMs();
        if (ms < 0)
            return false;
        Bench::report(QStringLiteral("open, %1 days per patient").arg(days), ms);
        (days == 30 ? month : twoYears) = ms;
        S_SharedDb_Close();
    }
    std::printf("%-28s %-52s %10.0f %%\n", "patient_list_open", "two years against one month", 100.0 * twoYears / month);
    return twoYears < 1000 && twoYears < 1.5 * month;
}
