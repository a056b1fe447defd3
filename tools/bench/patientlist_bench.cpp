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
#include <QSqlQuery>
#include <QTableWidget>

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

// The reference: the list's patients read with one query into a plain table of the same size,
// shown and painted.
double referenceMs()
{
    QElapsedTimer t;
    t.start();
    QTableWidget table(2000, 11);
    table.setUpdatesEnabled(false);
    QSqlQuery q(G_Db);
    q.setForwardOnly(true);
    int r = 0;
    if (q.exec(QStringLiteral("SELECT PATIENT_ID, PATIENT_NM, NAME_KANA FROM INF_PATIENT ORDER BY PATIENT_ID")))
        for (; q.next(); ++r)
            for (int c = 0; c < 11; ++c)
                table.setItem(r, c, new QTableWidgetItem(q.value(c % 3).toString()));
    table.setUpdatesEnabled(true);
    table.show();
    QApplication::processEvents();
    return r == 2000 ? t.nsecsElapsed() / 1e6 : -1;
}
} // namespace

// Each file's list opens after warming openings, each opening beside its reference, five times;
// the medians count.
KELVANE_BENCH(patient_list_open, "patient list of 2,000 patients ready for input: one month vs two years each, "
                                 "against a plain table of the same rows")
{
    Bench::clinicSettings();
    G_CommPort = 0;
    Bench::Figure month, twoYears;
    bool ok = true;
    for (const auto &[name, days] : {std::pair<const char *, int>{"list_month.mdb", 30}, {"list_years.mdb", 730}}) {
        if (!Bench::dayTableDb(QString::fromLatin1(name), 2000, days))
            return false;
        // Warming openings: the file cache, and the program's own first-use costs (the first
        // file's openings otherwise ran a third slower than the second's, the plain table too).
        for (int warm = 0; warm < 3; ++warm) {
            openMs();
            referenceMs();
        }
        Bench::Figure open, reference;
        for (int run = 0; run < Bench::kRuns; ++run) {
            open.add(openMs());
            reference.add(referenceMs());
        }
        ok = Bench::below(QStringLiteral("open, %1 days per patient").arg(days), open, 250) && ok;
        Bench::report(QStringLiteral("reference: a plain table of the same rows"), reference);
        Bench::report(QStringLiteral("open against the reference, %1 days").arg(days), Bench::percent(open, reference),
                      Bench::Unit::Percent);
        (days == 30 ? month : twoYears) = open;
        S_SharedDb_Close();
    }
    return Bench::atMost(QStringLiteral("two years against one month"), Bench::percent(twoYears, month), 120) && ok;
}
