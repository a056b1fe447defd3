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

#include <QPointer>
#include <QTest>
#include <QTimer>

#include <atomic>
#include <functional>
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
        if (window) {
            form = &FormOf<CommForm>();
            comm = form->Comm;
        }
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
        CommControl::s_writeWaitMs = 200;
        testkit::comReset(1);
    }

    void startMeter(const metersim::Config &c)
    {
        port();
        meter = std::make_unique<metersim::Meter>(c);
        meterCounted = false;
        stop = false;
        runDone = false;
        thread = std::thread([this] {
            outcome = meter->run(pty.masterFd(), &stop);
            runDone = true;
            // wakes the event loop of waitMeter
            QMetaObject::invokeMethod(QCoreApplication::instance(), [] {}, Qt::QueuedConnection);
        });
    }
    // Runs events until the meter has finished its exchange, or until `over` holds (the program
    // has ended the exchange its own way, a refusal say: the meter is stopped then, instead of
    // being left to find out by its time-out), and the program has taken every byte the meter
    // sent and run what that queued. False when neither happened within `ms`.
    bool waitMeter(int ms = kMeterWaitMs, const std::function<bool()> &over = {})
    {
        // round trips are short: block on the event loop, which the program's port, its timers
        // and the meter's end wake, instead of sleeping between passes
        QTimer limit;
        limit.setSingleShot(true);
        limit.start(ms);
        const auto through = [&] { return runDone.load() || (over && over()); };
        while (!through() && limit.isActive())
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        const bool done = through();
        stopMeter();
        settleIn();
        return done;
    }
    void stopMeter()
    {
        stop = true;
        if (thread.joinable())
            thread.join();
        if (meter && !meterCounted) {
            m_toProgram += meter->sentBytes();
            m_fromProgram += meter->received().size();
            meterCounted = true;
        }
    }

    // Bytes played by the test itself on the meter's side; returns once the program has taken them.
    void feed(const QByteArray &bytes)
    {
        port();
        ::write(pty.masterFd(), bytes.constData(), size_t(bytes.size()));
        m_toProgram += bytes.size();
        settleIn();
    }
    // What the program has sent since it was last asked, once every byte it wrote has arrived.
    QByteArray pcSent()
    {
        QByteArray out;
        auto drain = [&] {
            char buf[4096];
            for (;;) {
                const ssize_t n = ::read(pty.masterFd(), buf, sizeof buf);
                if (n <= 0)
                    break;
                out.append(buf, int(n));
            }
        };
        if (CommControl *c = port()) {
            const bool all = QTest::qWaitFor(
                [&] {
                    drain();
                    return m_fromProgram + out.size() >= c->BytesSent();
                },
                kLinkWaitMs);
            if (!all)
                qWarning("LinkRig: %lld of the %lld bytes the program wrote arrived",
                         m_fromProgram + out.size(), c->BytesSent());
        }
        drain();
        m_fromProgram += out.size();
        return out;
    }

    // Limits of the waits above: reached only when something is wrong, so they may be long.
    static constexpr int kMeterWaitMs = 60000, kLinkWaitMs = 20000;
    // How long a meter waits for the program's answer in an exchange that is to go through: a
    // busy machine may hold a step of the program up for seconds.
    static constexpr int kMeterPatienceMs = 20000;

    testkit::TempHome home;
    metersim::Pty pty;
    CommForm *form = nullptr;
    std::unique_ptr<metersim::Meter> meter;
    std::thread thread;
    std::atomic<bool> stop{false};
    metersim::Outcome outcome = metersim::Outcome::Stopped;

    std::atomic<bool> runDone{false};
    // The program's port; the rig takes the window's, a test without the window gives its own.
    QPointer<CommControl> comm;

private:
    bool meterCounted = true;
    // Bytes written to the program's side and read from it, counted on the port seen last.
    qint64 m_toProgram = 0, m_fromProgram = 0;
    QPointer<CommControl> m_counted;

    CommControl *port()
    {
        if (comm != m_counted) { // a new port counts from nothing
            m_counted = comm;
            m_toProgram = m_fromProgram = 0;
        }
        return comm;
    }
    // Waits until the program's port has taken every byte played to it, then runs what its
    // receive events queued.
    void settleIn()
    {
        CommControl *c = port();
        if (c && !QTest::qWaitFor([&] { return c->BytesTaken() >= m_toProgram; }, kLinkWaitMs))
            qWarning("LinkRig: the program took %lld of the %lld bytes played to it", c->BytesTaken(), m_toProgram);
        testkit::queuedRun();
    }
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
