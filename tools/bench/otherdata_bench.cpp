// The other-data window: opening it on ten items of n values each (read, grid filled, graph drawn)
// and saving n values of one item, for 1,000 values and for half as many, so that the growth in the
// values shows beside the figures.
#include "bench.h"
#include "frame/globals.h"
#include "frame/grid.h"
#include "frame/locale_format.h"
#include "otherdata/otherdata.h"
#include "otherdata/otherstore.h"
#include "platform/clock.h"
#include "platform/forms.h"
#include "records/patient.h"

#include <QElapsedTimer>

namespace {
const QDate kLast(2024, 3, 31);

// One value a day, oldest first and ending on kLast: with n = 1000 the first row lies 999 days
// before it. The values run from 4.0 to 9.9 in a scattered order (i = 1 gives 7.7, i = 2 gives
// 5.4), and every ninth row, from the first on, has a remark.
QVector<T_OtherRow> rows(int n)
{
    QVector<T_OtherRow> out;
    out.reserve(n);
    for (int i = 0; i < n; ++i)
        out.push_back({kLast.addDays(-n + 1 + i).toString(QStringLiteral("yyyy/MM/dd")),
                       QString::number(4 + (i * 37 % 60) / 10.0), i % 9 ? QString() : QStringLiteral("remark")});
    return out;
}

// Returns false only when the set-up fails. A round that goes wrong later is added to its figure
// as -1, so the caller's mark fails instead.
bool run(int n, const QString &label, Bench::Figure &open, Bench::Figure &save)
{
    G_PATIENT_ID = QStringLiteral("P000001");
    // The file name carries n, so the two sizes never share a database.
    if (!Bench::historyDb(QStringLiteral("other%1.mdb").arg(n), false) || !Bench::patientRows({G_PATIENT_ID}))
        return false;
    G_PATIENT_NM = QStringLiteral("Bench");
    const QVector<T_OtherRow> values = rows(n);
    for (int i = 0; i < kOtherItems; ++i) {
        T_OtherSettings s{QStringLiteral("Item%1").arg(i), QStringLiteral("u"), QStringLiteral("0"), QStringLiteral("10"), true, true};
        T_OtherInfo t;
        if (!F_OtherInfo_Save(G_PATIENT_ID, i, s, t) || !F_OtherData_Save(G_PATIENT_ID, i, QString(), QString(), values))
            return false;
    }
    // The table differs by item and a table name cannot be bound as a parameter, so it is joined
    // into the text; the patient is bound.
    const auto stored = [](int item) {
        return Bench::rowCount(QStringLiteral("SELECT COUNT(*) FROM ") + F_OtherTable_Get(item) + QStringLiteral(" WHERE PATIENT_ID = ?"),
                               {G_PATIENT_ID});
    };
    // Checked before any timing, so that the window is never measured on missing data.
    for (int i = 0; i < kOtherItems; ++i)
        if (stored(i) != n)
            return false;
    for (int round = 0; round < Bench::runs(); ++round) {
        QElapsedTimer t;
        t.start();
        Frm_OtherData &w = FormOf<Frm_OtherData>();
        // Read before the grids are looked at, which keeps that check out of the opening time.
        const double ms = t.nsecsElapsed() / 1e6;
        // every item's grid holds its values
        bool filled = true;
        for (int i = 0; i < kOtherItems; ++i)
            filled = filled && w.VsFGrid01[i]->rowCount() >= n;
        open.add(filled ? ms : -1);
        // Unloaded before the save is timed, and so that the next round opens the window again.
        FormUnload<Frm_OtherData>();
        t.restart();
        // Saves the values item 0 already holds. The count must still be n afterwards, so rows
        // added beside the old ones would fail the round.
        const bool saved = F_OtherData_Save(G_PATIENT_ID, 0, QString(), QString(), values);
        save.add(saved && stored(0) == n ? t.nsecsElapsed() / 1e6 : -1);
    }
    Bench::report(QStringLiteral("window opened on 10 items of %1 values").arg(n) + label, open);
    Bench::report(QStringLiteral("%1 values of an item saved").arg(n) + label, save);
    return true;
}
} // namespace

KELVANE_BENCH(otherdata, "other-data window opened on ten items of 1,000 values, and 1,000 values saved")
{
    G_Language = QStringLiteral("Japanese");
    S_LocaleFormat_Apply(QStringLiteral("yyyy/MM/dd"), QStringLiteral("/"), QStringLiteral("."));
    Clock_Set(QDateTime(kLast, QTime(10, 0)));
    Bench::Figure open, save, openHalf, saveHalf;
    const bool ok = run(1000, QString(), open, save) && run(500, QStringLiteral(" (half)"), openHalf, saveHalf);
    // Comes before the early return, so that the fixed time is not left behind for later cases
    // when a run fails.
    Clock_Reset();
    if (!ok)
        return false;
    // About 50 % means the cost grows in step with the values, as with 30 ms against 60 ms; close
    // to 100 % means it hardly depends on them.
    Bench::report(QStringLiteral("opening, half the values against all"), Bench::percent(openHalf, open), Bench::Unit::Percent);
    Bench::report(QStringLiteral("saving, half the values against all"), Bench::percent(saveHalf, save), Bench::Unit::Percent);
    // Kept in a variable so that the saving mark below is printed even when this one is missed.
    const bool opened = Bench::below(QStringLiteral("opening, 1,000 values"), open, 200);
    return Bench::below(QStringLiteral("saving, 1,000 values"), save, 200) && opened;
}
