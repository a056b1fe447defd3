#pragma once
// Named benchmark cases. A case does its own set-up and reports the timings it wants through
// Bench::report; set-up time is not reported unless the case says so.
#include <QElapsedTimer>
#include <QString>
#include <QVariantList>
#include <QStringList>
#include <QVector>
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

// Repetitions behind every figure: the median decides, the minimum and maximum show the spread,
// so that one run disturbed by the machine's other work does not decide a mark.
constexpr int kRuns = 5;

// The check mode (--check): every case once, on smaller data where the full size would only cost
// time, with no pass marks. A case then passes when its result is right: the rows stored, the
// files made, and no message box.
bool checkMode();
// The repetitions of a figure: kRuns, or 1 in the check mode.
int runs();
// `full` in a measuring run, `check` in the check mode.
int sized(int full, int check);

enum class Unit { Ms, Percent, PagesPerSecond };

// The repetitions of one measurement. A run below 0 failed; a figure with a failed run or none is
// not valid.
class Figure
{
public:
    Figure() = default;
    explicit Figure(QVector<double> runs) : m_runs(std::move(runs)) {}
    void add(double run) { m_runs << run; }
    bool valid() const;
    double median() const;
    double min() const;
    double max() const;
    const QVector<double> &runs() const { return m_runs; }

private:
    QVector<double> m_runs;
};

// `once` (milliseconds, or below 0 when the run went wrong) after `warm` runs that are not counted,
// then `runs` times (runs() when 0); stops at the first failed run. The check mode runs it once.
Figure repeat(const std::function<double()> &once, int warm = 0, int runs = 0);
// Run by run, `figure` in percent of `reference` (both measured side by side, run for run).
Figure percent(const Figure &figure, const Figure &reference);
// Run by run, `count` per second of the milliseconds of `ms`.
Figure perSecond(double count, const Figure &ms);

// Prints "<case>  <what>  <median> <unit>  (min … max)".
void report(const QString &what, const Figure &figure, Unit unit = Unit::Ms);
// Pass marks: the figure as report prints it, with its mark and whether the median meets it. A
// missed mark (or an invalid figure) is remembered for the summary and makes the run exit 1. In
// the check mode only an invalid figure counts (a run that went wrong).
bool below(const QString &what, const Figure &figure, double mark, Unit unit = Unit::Ms);
bool atMost(const QString &what, const Figure &figure, double mark, Unit unit = Unit::Percent);
bool atLeast(const QString &what, const Figure &figure, double mark, Unit unit);
// A single measurement that is no figure of the case (a set-up time), printed as it is.
void note(const QString &what, double milliseconds);
// The marks missed so far in this run, one line each.
QStringList &missedMarks();
// The boxes a case expects: true when exactly `count` boxes were shown since the list was last
// cleared and each says `text`. The list is cleared, so that only boxes nobody expected are left
// for the runner, which fails the case on them in the check mode.
bool boxesShown(const QString &text, int count);
// A fresh scratch folder for the running case (removed when the case ends).
QString scratchDir();

// A database file of the current schema in the scratch folder, open as G_Db; with `history`,
// 2,000 patients (P000000 to P001999, their patient rows and measurements) with two years of day
// rows and four readings a day each, ending 2024-03-31 (ten days in the check mode).
bool historyDb(const QString &name, bool history);
// Adds a patient row for each of `ids` to G_Db: the saves of a patient's data store nothing for
// a patient the file does not hold.
bool patientRows(const QStringList &ids);
// The number of rows of `sql` (a SELECT COUNT(*) with "?" for each of `values`) in G_Db; -1 when
// it failed.
int rowCount(const QString &sql, const QVariantList &values = {});

// The other PC of compact_beside_save (kelvane_bench --saves-beside <file> <stop file>).
int savesBeside(const QStringList &args);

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
