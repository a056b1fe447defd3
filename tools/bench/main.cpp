// kelvane_bench [--list] [--check] [case ...]: runs the named benchmark cases, or all of them;
// --check runs each once and checks its result, not its times.
#include "bench.h"
#include "platform/msgbox.h"

#include <QApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <memory>

namespace Bench {

// The list is a local static, so it is built on the first call and is ready even for a caller that
// runs while other globals are still being initialised.
std::vector<Case> &cases()
{
    static std::vector<Case> c;
    return c;
}

// Points at the running case's own name. main sets it before the case runs, and every line printed
// by report, note and mark begins with it.
static const char *g_current = "";
// Empty until a case first calls scratchDir; main resets it after each case, which deletes the
// directory. No path from it may be kept beyond the case.
static std::unique_ptr<QTemporaryDir> g_scratch;
static bool g_check = false;

bool checkMode() { return g_check; }
int runs() { return g_check ? 1 : kRuns; }
// Picks the size of a case's data: sized(730, 60) gives 730 for a timed run and 60 in the check
// mode.
int sized(int full, int check) { return g_check ? check : full; }

// A negative run stands for a failure, so a single one spoils the whole figure, and so does having
// no runs. median, min and max then give -1.
bool Figure::valid() const
{
    return !m_runs.isEmpty() && std::all_of(m_runs.begin(), m_runs.end(), [](double r) { return r >= 0; });
}

// Sorts a copy, so the runs keep the order that percent pairs them by. Five runs give the third
// smallest; an even count gives the mean of the middle two, so 10, 20, 30 and 40 give 25.
double Figure::median() const
{
    if (!valid())
        return -1;
    QVector<double> sorted = m_runs;
    std::sort(sorted.begin(), sorted.end());
    const int n = sorted.size();
    return n % 2 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2;
}

double Figure::min() const { return valid() ? *std::min_element(m_runs.begin(), m_runs.end()) : -1; }
double Figure::max() const { return valid() ? *std::max_element(m_runs.begin(), m_runs.end()) : -1; }

// The warming runs are thrown away, but a failure in one still ends the work with a figure of a
// single -1. A failed timed run is added before the loop stops, so the figure comes out invalid
// instead of merely short. The check mode overrides both arguments; otherwise a count of zero or
// less means kRuns.
Figure repeat(const std::function<double()> &once, int warm, int runs)
{
    if (g_check)
        warm = 0, runs = 1;
    else if (runs <= 0)
        runs = kRuns;
    for (int i = 0; i < warm; ++i)
        if (once() < 0)
            return Figure({-1});
    Figure f;
    for (int i = 0; i < runs; ++i) {
        const double r = once();
        f.add(r);
        if (r < 0)
            break;
    }
    return f;
}

// Divides run by run, so the median is that of the ratios and not the ratio of two medians. 50
// against 200 gives 25. Runs beyond the shorter figure are dropped, and a failed run or a zero
// reference gives -1, which makes the result invalid.
Figure percent(const Figure &figure, const Figure &reference)
{
    Figure out;
    const int n = std::min(figure.runs().size(), reference.runs().size());
    for (int i = 0; i < n; ++i) {
        const double f = figure.runs()[i], r = reference.runs()[i];
        out.add(f >= 0 && r > 0 ? 100.0 * f / r : -1);
    }
    return out;
}

// The times are in milliseconds, hence the 1000: a count of 500 in 250 ms gives 2,000 a second. A
// time of zero or less becomes -1 instead of a division by zero.
Figure perSecond(double count, const Figure &ms)
{
    Figure out;
    for (double r : ms.runs())
        out.add(r > 0 ? count * 1000.0 / r : -1);
    return out;
}

QStringList &missedMarks()
{
    static QStringList missed;
    return missed;
}

static const char *unitText(Unit unit)
{
    switch (unit) {
    case Unit::Ms: return "ms";
    case Unit::Percent: return "%";
    case Unit::PagesPerSecond: return "pages/s";
    }
    return "";
}

// The median chooses the decimals for the smallest and largest run as well: a median of 0.53 %
// shows two, one of 43 % none, and the other units one.
static QString figureText(const Figure &f, Unit unit)
{
    if (!f.valid())
        return QStringLiteral("     FAILED");
    // Small shares (the meter link's) need their decimals.
    const int decimals = unit == Unit::Percent ? (f.median() < 10 ? 2 : 0) : 1;
    return QStringLiteral("%1 %2  (%3 .. %4, %5 runs)")
        .arg(f.median(), 10, 'f', decimals)
        .arg(QString::fromLatin1(unitText(unit)), -7)
        .arg(f.min(), 0, 'f', decimals)
        .arg(f.max(), 0, 'f', decimals)
        .arg(f.runs().size());
}

void report(const QString &what, const Figure &figure, Unit unit)
{
    std::printf("%-28s %-60s %s\n", g_current, qPrintable(what), qPrintable(figureText(figure, unit)));
    std::fflush(stdout);
}

void note(const QString &what, double milliseconds)
{
    std::printf("%-28s %-60s %10.1f ms  (once)\n", g_current, qPrintable(what), milliseconds);
    std::fflush(stdout);
}

// The caller has already compared the median with the limit; this prints the outcome and records a
// miss for main's closing list and exit code. In the check mode the limit is ignored: only a
// failed run gives false, and nothing is recorded.
static bool mark(const QString &what, const Figure &figure, const char *relation, double limit, Unit unit, bool met)
{
    if (g_check) {
        std::printf("%-28s %-60s %s  (no mark in the check mode)\n", g_current, qPrintable(what),
                    qPrintable(figureText(figure, unit)));
        std::fflush(stdout);
        return figure.valid();
    }
    // An invalid figure has a median of -1, which would pass an upper limit such as 200, so
    // validity is required as well.
    met = met && figure.valid();
    std::printf("%-28s %-60s %s  mark %s %g %s: %s\n", g_current, qPrintable(what), qPrintable(figureText(figure, unit)),
                relation, limit, unitText(unit), met ? "ok" : "MISSED");
    std::fflush(stdout);
    if (!met)
        missedMarks() << QStringLiteral("%1: %2 (median %3 %4, mark %5 %6)")
                             .arg(QString::fromLatin1(g_current), what)
                             .arg(figure.median(), 0, 'f', 1)
                             .arg(QString::fromLatin1(unitText(unit)), QString::fromLatin1(relation))
                             .arg(limit);
    return met;
}

bool below(const QString &what, const Figure &figure, double limit, Unit unit)
{
    return mark(what, figure, "<", limit, unit, figure.median() < limit);
}

bool atMost(const QString &what, const Figure &figure, double limit, Unit unit)
{
    return mark(what, figure, "<=", limit, unit, figure.median() <= limit);
}

bool atLeast(const QString &what, const Figure &figure, double limit, Unit unit)
{
    return mark(what, figure, ">=", limit, unit, figure.median() >= limit);
}

// Takes the boxes off the list whether they match or not, so main neither prints them nor counts
// them against the case. Those of a mismatch are therefore printed here. With a count of 0 it is
// true only if no box was shown.
bool boxesShown(const QString &text, int count)
{
    const QList<ShownBox> &shown = MsgBoxScript::shown();
    const bool right = shown.size() == count
                       && std::all_of(shown.begin(), shown.end(), [&text](const ShownBox &b) { return b.text == text; });
    if (!right)
        for (const ShownBox &b : shown)
            std::printf("%-28s box: %s\n", g_current, qPrintable(b.text));
    MsgBoxScript::clear();
    return right;
}

QString scratchDir()
{
    if (!g_scratch)
        g_scratch = std::make_unique<QTemporaryDir>();
    return g_scratch->path();
}

} // namespace Bench

int main(int argc, char **argv)
{
    // Must come before the QApplication, which picks its platform plugin as it is constructed. A
    // value already set by the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QStringList wanted = app.arguments().mid(1);
    // Recognised only as the first argument. The rest go to savesBeside, whose result is the exit
    // code; no case runs and no box script is begun.
    if (wanted.value(0) == QLatin1String("--saves-beside"))
        return Bench::savesBeside(wanted.mid(1));
    // The option is removed as well as noted, because whatever stays in the list is taken for a
    // case name and would filter out the cases.
    Bench::g_check = wanted.removeAll(QStringLiteral("--check")) > 0;
    if (wanted.contains(QStringLiteral("--list"))) {
        for (const Bench::Case &c : Bench::cases())
            std::printf("%-28s %s\n", c.name, c.description);
        return 0;
    }
    // Boxes would wait for a click; record them instead and print them after the case.
    MsgBoxScript::begin();
    int failed = 0, ran = 0;
    for (const Bench::Case &c : Bench::cases()) {
        if (!wanted.isEmpty() && !wanted.contains(QString::fromLatin1(c.name)))
            continue;
        ++ran;
        Bench::g_current = c.name;
        // Armed again for every case: a case that ended its own script must not leave the next
        // one waiting on a box that nobody clicks.
        MsgBoxScript::begin();
        QElapsedTimer took;
        took.start();
        bool ok = c.run();
        for (const ShownBox &b : MsgBoxScript::shown())
            std::printf("%-28s box: %s\n", c.name, qPrintable(b.text));
        // A case that expects a box takes it off the list itself; any other box is a failure the
        // case met (a save refused, a file not found), whatever its times.
        if (Bench::g_check) {
            // Leftover boxes fail a case only in the check mode; in a timed run they are just
            // printed.
            ok = ok && MsgBoxScript::shown().isEmpty();
            std::printf("%-28s %s in %.1f s\n", c.name, ok ? "right" : "WRONG", took.nsecsElapsed() / 1e9);
        }
        MsgBoxScript::clear();
        if (!ok) {
            ++failed;
            std::printf("%-28s FAILED\n", c.name);
        }
        Bench::g_scratch.reset();
    }
    // A wrong name goes unnoticed as long as another one matches; only when nothing ran is the
    // exit code 2.
    if (ran == 0) {
        std::fprintf(stderr, "no such case; --list shows them\n");
        return 2;
    }
    const QStringList &missed = Bench::missedMarks();
    if (Bench::g_check)
        std::printf("\ncheck mode: %d case(s) run, %d wrong\n", ran, failed);
    else
        std::printf("\n%d case(s) run, %d failed, %lld mark(s) missed\n", ran, failed, (long long)missed.size());
    for (const QString &m : missed)
        std::printf("  missed: %s\n", qPrintable(m));
    // A missed mark is enough for exit code 1, even if its case returned true. The check mode
    // records no marks, so there only failed cases count.
    return failed || !missed.isEmpty() ? 1 : 0;
}
