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
// A fresh scratch folder for the running case (removed when the case ends).
QString scratchDir();

} // namespace Bench

#define KELVANE_BENCH(id, description) \
    static bool bench_##id(); \
    static Bench::Registrar bench_registrar_##id(#id, description, bench_##id); \
    static bool bench_##id()
