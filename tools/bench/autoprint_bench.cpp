// Printing after a 999-reading reception with every printout chosen: from the call after the save
// to the last job at the (stand-in) printer. Pages that the report subsystem does not print yet are
// one-page stand-ins, made through the same page frame.
#include "bench.h"
#include "app/autoprint.h"
#include "app/windows.h"
#include "frame/db.h"
#include "frame/globals.h"
#include "frame/slots.h"
#include "frame/windowtable.h"
#include "graphs/graphprint.h"
#include "records/lastday.h"
#include "records/patient.h"
#include "records/worktable.h"
#include "reports/printer.h"
#include "reports/printpage.h"
#include "reports/printsystem.h"
#include "reports/reportdoc.h"
#include "settings/master.h"

#include <QSqlQuery>
#include <QVariant>

namespace {
bool standInPage()
{
    S_PrintPage_Setup(0);
    T_ReportDoc &d = F_PrintDoc();
    d.StartDoc();
    d.CurrentX = 1500;
    d.CurrentY = 1500;
    d.Text(QStringLiteral("page"));
    d.EndDoc();
    return S_PrintPage_End();
}

// The reception's readings: 999 over the last 250 days of the day rows, four a day.
bool readingsStored()
{
    QSqlQuery q(G_Db);
    if (!G_Db.transaction() ||
        !q.prepare(QStringLiteral("INSERT INTO DATA_HINKAI (PATIENT_ID, MEAS_DAY, MEAS_TIME, SEQ, GLUCOSE, MARK, "
                                  "SAVE_DAY, SAVE_TZ) VALUES ('P000000', ?, ?, '0', ?, '0', ?, ?)")))
        return false;
    const char *times[4] = {"0730", "1210", "1840", "2230"};
    for (int i = 0; i < 999; ++i) {
        const QString day = Bench::kLastDay.addDays(-(i / 4)).toString(QStringLiteral("yyyyMMdd"));
        q.addBindValue(day);
        q.addBindValue(QString::fromLatin1(times[i % 4]));
        q.addBindValue(70 + (i * 37) % 230);
        q.addBindValue(day);
        q.addBindValue(QString::number(1 + 2 * (i % 4)));
        if (!q.exec())
            return false;
    }
    return G_Db.commit();
}
} // namespace

KELVANE_BENCH(autoprint_999, "automatic printing of all twelve printouts after a 999-reading reception")
{
    if (!Bench::dayTableDb(QStringLiteral("auto.mdb"), 1, 250) || !readingsStored())
        return false;
    Bench::clinicSettings();
    G_KAISEKI_KIKAN = QStringLiteral("1");
    G_TERM_ID = QStringLiteral("BENCH-PC"); // the day table locks the patient under this computer
    S_SlotTable_Init();
    S_WindowTable_Fill();
    S_CurrentPatient_Load(QStringLiteral("P000000"));
    G_LastMeasDate = F_LastMeasDay_Get(QStringLiteral("P000000"));
    auto printers = std::make_unique<T_PrintSystemStandIn>(QStringList{"Office"}, "Office", Bench::scratchDir());
    T_PrintSystemStandIn *jobs = printers.get();
    S_PrintSystem_Set(std::move(printers));
    G_PRINTER_NAME = QStringLiteral("Office");
    if (!G_MenuWindowHooks().dayTablePrint)
        G_MenuWindowHooks().dayTablePrint = standInPage;
    if (!G_MenuWindowHooks().hinkaiListPrint)
        G_MenuWindowHooks().hinkaiListPrint = [](QWidget *, QWidget *) { return standInPage(); };
    if (!G_GraphPagePrinter())
        G_GraphPagePrinter() = [](T_GraphPage, QWidget *) { return standInPage(); };
    G_RETURN_PRINT_2 = QStringLiteral("111111111111");
    bool ok = true;
    const Bench::Figure f = Bench::repeat([&] {
        jobs->Jobs.clear();
        QElapsedTimer t;
        t.start();
        QStringList missed;
        const bool printed = S_AutoPrint_Exec(&missed);
        const double ms = t.nsecsElapsed() / 1e6;
        ok = ok && printed && jobs->Jobs.size() == 12;
        return ms;
    });
    S_SharedDb_Close();
    return Bench::below(QStringLiteral("twelve printouts, save to last job"), f, 3000) && ok;
}
