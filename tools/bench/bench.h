#pragma once
// Named benchmark cases. A case does its own set-up and reports the timings it wants through
// Bench::report; set-up time is not reported unless the case says so.
#include <QElapsedTimer>
#include <QString>
#include <functional>
#include <vector>

namespace Bench {

struct Case {
    const char *name;
    const char *description;
    std::function<bool()> run; // false: the case failed
};

std::vector<Case> &cases();

struct Registrar {
    Registrar(const char *name, const char *description, std::function<bool()> run)
    {
        cases().push_back({name, description, std::move(run)});
    }
};

// Prints "<case>  <what>  <milliseconds> ms".
void report(const QString &what, double milliseconds);
// Prints "<case>  <what>  <percent> %": a figure against its reference of the same run.
void ratio(const QString &what, double figure, double reference);
// A fresh scratch folder for the running case (removed when the case ends).
QString scratchDir();

// A database file of the current schema in the scratch folder, open as G_Db; with `history`,
// 2,000 patients (P000000 to P001999, measurement rows only) with two years of day rows and four
// readings a day each, ending 2024-03-31.
bool historyDb(const QString &name, bool history);

} // namespace Bench

#define KELVANE_BENCH(id, description) \
    static bool bench_##id(); \
    static Bench::Registrar bench_registrar_##id(#id, description, bench_##id); \
    static bool bench_##id()

#include <QDate>
#include <QVariantList>

namespace Bench {
// The last day of the generated histories.
inline const QDate kLastDay(2024, 3, 31);
// A database of `patients` patients with `days` day rows each up to kLastDay, every third one
// viewed, open as G_Db in the case's scratch folder.
bool dayTableDb(const QString &name, int patients, int days);
// A Japanese clinic in mg/dL with a four-week warning period and no list filter.
void clinicSettings();

// The reference of a store: the same rows written into G_Db as bare inserts, one prepared
// statement per table reused for every row, in one transaction. Each table gets `rows(table)`
// rows whose values `value(table, row)` gives. Milliseconds, or -1 when a statement failed.
struct BareTable {
    QString sql;   // INSERT with "?" for each value
    int rows;
    std::function<QVariantList(int row)> values;
};
double bareInsertMs(const std::vector<BareTable> &tables);
} // namespace Bench
