// Opening the day table must cost the same for six months whatever the length of the patient's
// history: the load reads the period through the day table's key, and the viewing log only the
// patient's latest day.
#include "bench.h"
#include "daytable/smbgdatadisp.h"
#include "frame/basedb.h"
#include "frame/db.h"
#include "frame/globals.h"
#include "frame/locale_format.h"
#include "platform/forms.h"
#include "records/carriers.h"
#include "records/patient.h"
#include "records/worktable.h"
#include "settings/master.h"

#include <QApplication>
#include <QDate>
#include <QSqlQuery>

namespace {

const QDate kLast(2024, 3, 31);

// `others` patients with five years of day rows, "LONG" with five years, "SHORT" with six months.
bool historyDb(int others)
{
    const QString path = Bench::scratchDir() + "/daytable.mdb";
    if (!F_BaseDb_Create(path) || !F_Db_Open(path, G_DbConnName, &G_Db))
        return false;
    QSqlQuery p(G_Db);
    p.exec(QStringLiteral("PRAGMA synchronous = OFF")); // set-up only
    bool ok = G_Db.transaction();
    QSqlQuery pat(G_Db), meas(G_Db);
    ok = ok && pat.prepare(QStringLiteral("INSERT INTO INF_PATIENT (PATIENT_ID, PATIENT_NM, SEIBETU, DM_TYPE) VALUES (?, ?, '1', '2')"));
    ok = ok && meas.prepare(QStringLiteral(
        "INSERT INTO DATA_MEAS (PATIENT_ID, MEAS_DAY, GLUCOSE_01, GLUCOSE_02, GLUCOSE_03, GLUCOSE_04, GLUCOSE_05, "
        "GLUCOSE_06, GLUCOSE_07, GLUCOSE_08, INSULIN_01, INSULIN_02, MEAL_01_1, WEIGHT, MEMO_01) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, '8', '6', '普', 64.5, ?)"));
    QStringList ids{QStringLiteral("LONG"), QStringLiteral("SHORT")};
    for (int i = 0; i < others; ++i)
        ids << QStringLiteral("P%1").arg(i, 6, 10, QLatin1Char('0'));
    for (const QString &id : ids) {
        pat.addBindValue(id);
        pat.addBindValue(id);
        ok = ok && pat.exec();
        const int days = id == QLatin1String("SHORT") ? 183 : 1826;
        for (int d = days - 1; ok && d >= 0; --d) {
            meas.addBindValue(id);
            meas.addBindValue(kLast.addDays(-d).toString(QStringLiteral("yyyyMMdd")));
            for (int k = 0; k < 8; ++k)
                meas.addBindValue(55 + (d * 13 + k * 29) % 260);
            meas.addBindValue(d % 7 ? QVariant(QMetaType(QMetaType::QString)) : QVariant(QStringLiteral("memo")));
            ok = meas.exec();
        }
    }
    return ok && G_Db.commit();
}

// One opening ready for input: loaded, shown and painted; -1 when the period came back short.
double openMs(const QString &patient)
{
    S_CurrentPatient_Load(patient);
    G_LastMeasDate = kLast.toString(QStringLiteral("yyyyMMdd"));
    QElapsedTimer t;
    t.start();
    Frm_SmbgDataDisp &w = FormOf<Frm_SmbgDataDisp>();
    w.Form_Load();
    w.show();
    QApplication::processEvents();
    w.repaint();
    const double ms = t.nsecsElapsed() / 1e6;
    const bool whole = G_GluRowCount == 8 * 183;
    w.F_Unload();
    return whole ? ms : -1;
}

} // namespace

KELVANE_BENCH(daytable_open, "day table opened for six months: five years of history vs six months only")
{
    G_Language = QStringLiteral("Japanese");
    S_LocaleFormat_Apply(QStringLiteral("yyyy/MM/dd"), QStringLiteral("/"), QStringLiteral("."));
    if (!historyDb(100))
        return false;
    S_Master_Load();
    G_TERM_ID = QStringLiteral("BENCH");
    G_KAISEKI_KIKAN = QStringLiteral("6");
    G_UNIT_FLG = QStringLiteral("1");
    G_AutoPrintFlg = true; // no patient list to hide or show
    // Warm the file cache and the fonts, then the two patients by turns, so that both see the
    // same machine.
    openMs(QStringLiteral("SHORT"));
    openMs(QStringLiteral("LONG"));
    Bench::Figure shortMs, longMs;
    for (int run = 0; run < Bench::runs(); ++run) {
        shortMs.add(openMs(QStringLiteral("SHORT")));
        longMs.add(openMs(QStringLiteral("LONG")));
    }
    G_AutoPrintFlg = false;
    S_SharedDb_Close();
    Bench::report(QStringLiteral("six months, patient with six months"), shortMs);
    const bool under = Bench::below(QStringLiteral("six months, patient with five years"), longMs, 500);
    return Bench::atMost(QStringLiteral("five years against six months"), Bench::percent(longMs, shortMs), 120) && under;
}
