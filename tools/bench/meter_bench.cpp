// A 999-reading download from the simulator at full speed over a pseudo-terminal, for each way of
// downloading: the link's own time (inside its receive events) against the time the same bytes
// take on the wire at 19200 baud (10 bits a byte). The indexed models' share must stay under 1 %,
// the others' under 5 %.
#include "bench.h"
#include "metersim.h"

#include "frame/globals.h"
#include "meterlink/commform.h"
#include "meterlink/linkglobals.h"
#include "meterlink/linkhooks.h"
#include "platform/apppath.h"
#include "platform/forms.h"
#include "platform/msgbox.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <atomic>
#include <cstdio>
#include <thread>

using namespace metersim;

// One download; the link's share of the wire time in percent, or -1 when it went wrong.
static double downloadShare(const QString &model, const QString &product, double *wallMs, double *linkMs, double *wireMs)
{
    Config c;
    c.model = model;
    c.productCode = product;
    c.replyTimeoutMs = 10000;
    for (int i = 0; i < 999; ++i) {
        Reading r;
        r.value = 40 + i % 400;
        r.dateTime = QDateTime(QDate(2023, 1, 1), QTime(6, 0)).addSecs(qint64(i) * 7200).toString("yyyyMMddHHmm");
        c.readings << r;
    }
    Pty pty;
    if (!pty.ok()) {
        std::fprintf(stderr, "no pseudo-terminal\n");
        return -1;
    }
    qputenv("KELVANE_COM1", pty.slavePath().toLocal8Bit());
    G_CommPort = 1;
    FormUnload<CommForm>();
    CommForm &form = FormOf<CommForm>();
    G_MeterHandOffs().clear();
    G_MeterRequest = 0;

    Meter meter(c);
    std::atomic<bool> stop{false};
    QElapsedTimer wall;
    wall.start();
    std::thread t([&] { meter.run(pty.masterFd(), &stop); });
    while (G_MeterHandOffs().isEmpty() && wall.elapsed() < 120000)
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    const qint64 wallNs = wall.nsecsElapsed();
    stop = true;
    t.join();
    const qint64 handlerNs = form.Comm->handlerNanos();
    FormUnload<CommForm>();

    if (G_MeterHandOffs().isEmpty() || G_MeterHandOffs().first().value.size() != 999) {
        std::printf("%-28s %s: readings %lld\n", "meter_download_999", qPrintable(model),
                    G_MeterHandOffs().isEmpty() ? -1LL : (long long)G_MeterHandOffs().first().value.size());
        return -1;
    }
    // Bytes on the wire in both directions.
    const qint64 pcBytes = meter.received().size();
    const qint64 meterBytes = meter.sentBytes();
    const double wireSec = double(pcBytes + meterBytes) * 10.0 / 19200.0;
    *wallMs = wallNs / 1e6;
    *linkMs = handlerNs / 1e6;
    *wireMs = wireSec * 1000;
    return *linkMs / *wireMs * 100.0;
}

// Five downloads of one model; the median share must stay under `markPercent`.
static bool runCase(const char *name, const QString &model, const QString &product, double markPercent)
{
    Bench::Figure share, wall, link, wire;
    for (int run = 0; run < Bench::runs(); ++run) {
        double w = -1, l = -1, r = -1;
        share.add(downloadShare(model, product, &w, &l, &r));
        wall.add(w);
        link.add(l);
        wire.add(r);
        if (!share.valid())
            break;
    }
    Bench::report(QString("%1: wall").arg(name), wall);
    Bench::report(QString("%1: link's own work").arg(name), link);
    Bench::report(QString("%1: wire at 19200 baud").arg(name), wire);
    return Bench::below(QString("%1: link's share of the wire time").arg(name), share, markPercent, Bench::Unit::Percent);
}

KELVANE_BENCH(meter_download_999, "999-reading downloads over a pseudo-terminal: link time against wire time")
{
    const QByteArray oldHome = qgetenv("KELVANE_HOME");
    qputenv("KELVANE_HOME", Bench::scratchDir().toLocal8Bit());
    F_AppPath_Reset();
    bool ok = true;
    ok = runCase("record frames QM-5214", "QM-5214", "5214-", 5) && ok;
    ok = runCase("indexed QM-5227", "QM-5227", "5227-", 1) && ok;
    ok = runCase("indexed QM-6342", "QM-6342", "6342-", 1) && ok;
    ok = runCase("indexed QM-6338 (29)", "QM-6338", "6338-", 5) && ok;
    qunsetenv("KELVANE_COM1");
    qputenv("KELVANE_HOME", oldHome);
    F_AppPath_Reset();
    return ok;
}
