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
#include <QFileInfo>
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

// The two files take turns, each opening beside its reference, so that both see the same
// machine; five turns after three warming ones (the file cache, and the program's first-use costs).
// The medians count.
KELVANE_BENCH(patient_list_open, "patient list of 2,000 patients ready for input: one month vs two years each, "
                                 "against a plain table of the same rows")
{
    Bench::clinicSettings();
    G_CommPort = 0;
    const std::pair<int, QString> files[2] = {{30, Bench::scratchDir() + QStringLiteral("/list_month.mdb")},
                                              {Bench::sized(730, 60), Bench::scratchDir() + QStringLiteral("/list_years.mdb")}};
    // Both files stay open, each on a connection of its own, and take turns as the shared one.
    const QString names[2] = {QStringLiteral("BenchListMonth"), QStringLiteral("BenchListYears")};
    QSqlDatabase dbs[2];
    for (int f = 0; f < 2; ++f) {
        if (!Bench::dayTableDb(QFileInfo(files[f].second).fileName(), 2000, files[f].first))
            return false;
        S_SharedDb_Close();
        if (!F_Db_Open(files[f].second, names[f], &dbs[f]))
            return false;
    }
    Bench::Figure open[2], reference[2];
    const int warm = Bench::sized(3, 0);
    for (int turn = 0; turn < warm + Bench::runs(); ++turn) {
        for (int f = 0; f < 2; ++f) {
            G_Db = dbs[f];
            const double o = openMs(), r = referenceMs();
            if (turn >= warm) {
                open[f].add(o);
                reference[f].add(r);
            }
        }
    }
    G_Db = QSqlDatabase();
    for (int f = 0; f < 2; ++f) {
        dbs[f] = QSqlDatabase();
        S_Db_Close(names[f]);
    }
    bool ok = true;
    for (int f = 0; f < 2; ++f) {
        const int days = files[f].first;
        ok = Bench::below(QStringLiteral("open, %1 days per patient").arg(days), open[f], 250) && ok;
        Bench::report(QStringLiteral("reference: a plain table of the same rows"), reference[f]);
        Bench::report(QStringLiteral("open against the reference, %1 days").arg(days), Bench::percent(open[f], reference[f]),
                      Bench::Unit::Percent);
    }
    return Bench::atMost(QStringLiteral("two years against one month"), Bench::percent(open[1], open[0]), 120) && ok;
}
