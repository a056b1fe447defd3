// The import of the previous generation's database must grow linearly with the file: a file of
// 2,000 patients with 100,000 day rows and 400,000 readings under 12 s, and half of it in about
// half that time.
#include "bench.h"
#include "frame/db.h"
#include "frame/globals.h"
#include "import/legacystore.h"
#include "jetwrite.h"
#include "platform/msgbox.h"
#include "records/dbquery.h"

#include <QDate>
#include <algorithm>

namespace {

// `patients` patients, 50 day rows and 200 readings (four a day) each, ending at kLastDay.
bool oldFile(const QString &path, int patients)
{
    using JetWrite::Type;
    JetWrite::Table patient{"patient", {}, {}}, prdata{"PRDATA", {}, {}}, grdata{"GRDATA", {}, {}};
    for (const char *c : {"PatientID", "PatientKana", "PatientKanji", "Address1", "Address2", "Yubin", "Seibetu",
                          "Birthday", "HomeTel", "Company", "BusinessTel", "Email", "DType", "SNo", "Memo"})
        patient.columns.append({c, Type::Text});
    // Two key columns and four groups of seven make 30 columns. The order set here is the order in
    // which the rows below must list their values.
    prdata.columns = {{"PatientID", Type::Text}, {"rDate", Type::Text}};
    for (const char *stem : {"MeasF", "MTime", "Eataf_MeasF", "Eataf_MTime"})
        for (int k = 1; k <= 7; ++k)
            prdata.columns.append({QString::fromLatin1(stem) + QString::number(k), Type::Long});
    grdata.columns = {{"PatientID", Type::Text}, {"rDate", Type::Text}, {"rTime", Type::Long},
                      {"Marker", Type::Text},    {"SyokugoFlg", Type::Long}, {"Meas", Type::Long}};
    const int times[4] = {730, 1230, 1830, 2230};
    for (int p = 0; p < patients; ++p) {
        const QString id = QStringLiteral("L%1").arg(p, 6, 10, QLatin1Char('0'));
        // Fifteen values for the fifteen columns above, with a null QVariant for each field left
        // empty.
        patient.rows.append({id, "ﾔﾏﾀﾞ", "山田", "東京都", "1-2-3", "100-0001", p % 2 ? "M" : "F", "19600102",
                             "03-0000-0000", QVariant(), QVariant(), "a@example.jp", "2", QStringLiteral("S%1").arg(p),
                             QVariant()});
        for (int d = 0; d < 50; ++d) {
            // d = 0 is 49 days before kLastDay and d = 49 is kLastDay itself.
            const QString day = Bench::kLastDay.addDays(d - 49).toString(QStringLiteral("yyyyMMdd"));
            QVariantList r{id, day};
            // Fills the 28 grouped columns in order: k 0 to 6 are the MeasF values, 7 to 13 their
            // MTime values, and the two Eataf groups stay null. For k = 7 the time is times[3],
            // 2230, and for k = 8 it is times[0], 730.
            for (int k = 0; k < 28; ++k)
                r << (k < 7 ? QVariant(90 + (p + d + k) % 80) : k < 14 ? QVariant(times[k % 4]) : QVariant());
            prdata.rows.append(r);
            // One row for each of the day's four times, with an empty Marker and SyokugoFlg
            // alternating between 0 and 1.
            for (int t = 0; t < 4; ++t)
                grdata.rows.append({id, day, times[t], QVariant(), t % 2, 80 + (p * 7 + d * 3 + t) % 200});
        }
    }
    // The tables are complete in memory before anything is written, 400,000 reading rows for 2,000
    // patients.
    return JetWrite::F_Jet4File_Write(path, {patient, prdata, grdata});
}

} // namespace

KELVANE_BENCH(legacy_import, "previous-generation import: 1,000 and 2,000 patients (50 days, 200 readings each)")
{
    G_Language = QStringLiteral("Japanese");
    Bench::clinicSettings();
    // A path already set in the environment wins; otherwise the one given at build time is used.
    // It has to be in place before the first import.
    if (qEnvironmentVariableIsEmpty("KELVANE_MDBREAD"))
        qputenv("KELVANE_MDBREAD", KELVANE_MDBREAD_PATH);
    MsgBoxScript::begin();
    bool ok = true;
    Bench::Figure perSize[2];
    // The code below compares with sizes[1] and multiplies n instead of using fixed numbers,
    // because sized() settles the counts.
    const int sizes[2] = {Bench::sized(1000, 100), Bench::sized(2000, 200)};
    for (int n : sizes) {
        const QString path = Bench::scratchDir() + QStringLiteral("/old%1.mdb").arg(n);
        if (!oldFile(path, n))
            return false;
        // run lives in the lambda and grows with each call, which is why the lambda is mutable:
        // each import gets a database of its own. The failure value is -1.0, not -1, because all
        // returns of a lambda must have the same type.
        const Bench::Figure import = Bench::repeat([&, run = 0]() mutable {
            if (!Bench::historyDb(QStringLiteral("legacy%1_%2.mdb").arg(n).arg(run++), false))
                return -1.0;
            QElapsedTimer t;
            t.start();
            T_OldImportResult r;
            const bool done = F_OldData_Import(path, nullptr, &r);
            const double ms = t.nsecsElapsed() / 1e6;
            S_SharedDb_Close();
            // The import has to account for everything written by oldFile: 50 days and 200
            // readings a patient, with nothing refused. These figures come from r, so the database
            // may already be closed.
            const bool whole = done && r.patients == n && r.days == n * 50 && r.readings == n * 200 && r.refused.isEmpty();
            return whole ? ms : -1.0;
        });
        const QString what = QStringLiteral("%1 patients, %2 days, %3 readings").arg(n).arg(n * 50).arg(n * 200);
        // Only the larger file is held to the limit of 12,000 ms.
        if (n == sizes[1])
            ok = Bench::below(what, import, 12000) && ok;
        else
            Bench::report(what, import);
        perSize[n == sizes[1]] = import;
    }
    Bench::report(QStringLiteral("2,000 against 1,000 patients (linear: 200)"), Bench::percent(perSize[1], perSize[0]),
                  Bench::Unit::Percent);
    // A message box during any of the imports fails the bench, even when the counts and times are
    // right.
    ok = ok && MsgBoxScript::shown().isEmpty();
    MsgBoxScript::end();
    return ok;
}
