// kelvane_bench [--list] [case ...]: runs the named benchmark cases, or all of them.
#include "bench.h"
#include "platform/msgbox.h"

#include <QApplication>
#include <QTemporaryDir>
#include <cstdio>
#include <memory>

namespace Bench {

std::vector<Case> &cases()
{
    static std::vector<Case> c;
    return c;
}

static const char *g_current = "";
static std::unique_ptr<QTemporaryDir> g_scratch;

void report(const QString &what, double milliseconds)
{
    std::printf("%-28s %-52s %10.1f ms\n", g_current, qPrintable(what), milliseconds);
    std::fflush(stdout);
}

void ratio(const QString &what, double figure, double reference)
{
    std::printf("%-28s %-52s %10.0f %%\n", g_current, qPrintable(what), reference > 0 ? 100.0 * figure / reference : -1.0);
    std::fflush(stdout);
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
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QStringList wanted = app.arguments().mid(1);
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
        const bool ok = c.run();
        for (const ShownBox &b : MsgBoxScript::shown())
            std::printf("%-28s box: %s\n", c.name, qPrintable(b.text));
        MsgBoxScript::clear();
        if (!ok) {
            ++failed;
            std::printf("%-28s FAILED\n", c.name);
        }
        Bench::g_scratch.reset();
    }
    if (ran == 0) {
        std::fprintf(stderr, "no such case; --list shows them\n");
        return 2;
    }
    return failed ? 1 : 0;
}
