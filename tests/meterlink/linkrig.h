#pragma once
// A communication window listening on one side of a pseudo-terminal, with the meter simulator
// (or the test itself) on the other side; without the window, the test brings its own link.
#include "common/testkit.h"
#include "frame/globals.h"
#include "meterlink/commform.h"
#include "meterlink/linkglobals.h"
#include "meterlink/linkhooks.h"
#include "meterlink/notices.h"
#include "metersim.h"
#include "platform/forms.h"
#include "platform/msgbox.h"
#include "settings/master.h"

#include <QElapsedTimer>
#include <QTest>

#include <atomic>
#include <fcntl.h>
#include <memory>
#include <poll.h>
#include <thread>
#include <unistd.h>

class LinkRig {
public:
    explicit LinkRig(int timeoutMs = 15000, bool window = true) : home(false)
    {
        qputenv("KELVANE_COM1", pty.slavePath().toLocal8Bit());
        CommForm::s_timeoutMs = timeoutMs;
        Frm_TimerMsg::s_closeMs = 50;
        Frm_TimerMsg::s_shown.clear();
        G_MeterLinkHooks() = MeterLinkHooks();
        G_MeterHandOffs().clear();
        G_MeterRequest = 0;
        G_MeterExchangeState = 0;
        G_MsgBoxOpen = 0;
        G_RECEIVE_MODE = QStringLiteral("0");
        m_dblReTime = 0;
        G_CommPort = 1;
        FormUnload<CommForm>();
        if (window)
            form = &FormOf<CommForm>();
        MsgBoxScript::begin();
    }
    ~LinkRig()
    {
        stopMeter();
        FormUnload<CommForm>();
        DataReceive_Msgbox::CloseIfOpen();
        G_MeterLinkHooks() = MeterLinkHooks();
        CommForm::s_timeoutMs = 15000;
        CommControl::s_reopenMs = 3000;
        testkit::comReset(1);
    }

    void startMeter(const metersim::Config &c)
    {
        meter = std::make_unique<metersim::Meter>(c);
        stop = false;
        runDone = false;
        thread = std::thread([this] {
            outcome = meter->run(pty.masterFd(), &stop);
            runDone = true;
        });
    }
    // Waits (running events) until the meter has finished its exchange.
    bool waitMeter(int ms = 20000)
    {
        QElapsedTimer t;
        t.start();
        // round trips are short: poll the event loop instead of sleeping between passes
        while (!meterDone() && t.elapsed() < ms)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        const bool done = meterDone();
        stopMeter();
        QTest::qWait(20);
        return done;
    }
    void stopMeter()
    {
        stop = true;
        if (thread.joinable())
            thread.join();
    }

    // Bytes played by the test itself on the meter's side.
    void feed(const QByteArray &bytes)
    {
        ::write(pty.masterFd(), bytes.constData(), size_t(bytes.size()));
        QTest::qWait(30);
    }
    QByteArray pcSent()
    {
        QTest::qWait(30);
        QByteArray out;
        char buf[4096];
        for (;;) {
            const ssize_t n = ::read(pty.masterFd(), buf, sizeof buf);
            if (n <= 0)
                break;
            out.append(buf, int(n));
        }
        return out;
    }

    testkit::TempHome home;
    metersim::Pty pty;
    CommForm *form = nullptr;
    std::unique_ptr<metersim::Meter> meter;
    std::thread thread;
    std::atomic<bool> stop{false};
    metersim::Outcome outcome = metersim::Outcome::Stopped;

    std::atomic<bool> runDone{false};

private:
    bool meterDone() const { return runDone.load(); }
};

// A few readings with different values, times and flags.
inline QList<metersim::Reading> F_Readings(int n)
{
    QList<metersim::Reading> list;
    const QDateTime t0(QDate(2023, 12, 30), QTime(6, 5));
    for (int i = 0; i < n; ++i) {
        metersim::Reading r;
        r.value = 45 + (i * 53) % 500;
        r.dateTime = t0.addSecs(qint64(i) * 3 * 3600 + 60 * (i % 7)).toString("yyyyMMddHHmm");
        r.flagA = i % 2;
        r.unit = i % 3 == 0 ? QStringLiteral("mmol/L") : QStringLiteral("mg/dL");
        list << r;
    }
    return list;
}
