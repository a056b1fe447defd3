/*
 * Starts a program and waits for it in a local event loop while the caller's handler stays on the
 * stack. The program's end, a failed start or the time limit quits that loop, and the flags set by
 * the signal handlers then decide the outcome. T_WindowBusy is separate: a caller holds one to
 * keep its window disabled meanwhile.
 */
#include "platform/childprocess.h"

#include <QApplication>
#include <QEventLoop>
#include <QProcess>
#include <QTimer>

namespace {

// A count rather than a flag: a handler run by the waiting loop may start another child, and the
// inner return must not end the outer wait.
int g_waiting = 0;

// The busy pointer for as long as this lives (only where there is a GUI).
class BusyPointer {
public:
    BusyPointer() : m_on(qobject_cast<QGuiApplication *>(QCoreApplication::instance()) != nullptr)
    {
        if (m_on)
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~BusyPointer()
    {
        if (m_on)
            QGuiApplication::restoreOverrideCursor();
    }

private:
    bool m_on;
};

} // namespace

T_ChildRun F_Child_Run(const QString &program, const QStringList &args, const QByteArray &input, int limitMs,
                       T_AtLimit atLimit, const QProcessEnvironment &env)
{
    T_ChildRun r;
    BusyPointer busy;
    // Parented to the application: a program left running keeps its object until it ends.
    auto *p = new QProcess(QCoreApplication::instance());
    p->setProcessEnvironment(env);
    QEventLoop loop;
    bool ended = false, notStarted = false;
    // With the loop as context, this connection ends when the function returns, so a program left
    // running cannot reach the dead locals.
    QObject::connect(p, &QProcess::finished, &loop, [&] {
        ended = true;
        loop.quit();
    });
    QObject::connect(p, &QProcess::errorOccurred, &loop, [&](QProcess::ProcessError e) {
        if (e != QProcess::FailedToStart)
            return;
        ended = notStarted = true;
        loop.quit();
    });
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    p->start(program, args);
    if (!input.isEmpty())
        p->write(input);
    p->closeWriteChannel();
    // A start can fail inside start() itself; a quit() before exec() is lost, and the loop would
    // then wait out the whole limit.
    if (!ended) {
        limit.start(limitMs);
        ++g_waiting;
        loop.exec();
        --g_waiting;
    }
    if (!ended) {
        r.outcome = T_ChildRun::Running;
        r.out = p->readAllStandardOutput();
        r.err = p->readAllStandardError();
        if (atLimit == T_AtLimit::Kill) {
            p->kill();
            p->waitForFinished(1000);
            p->deleteLater();
        } else {
            QObject::connect(p, &QProcess::finished, p, &QObject::deleteLater);
        }
        return r;
    }
    if (notStarted) {
        r.outcome = T_ChildRun::NotStarted;
        r.error = p->errorString();
    } else {
        r.outcome = T_ChildRun::Finished;
        r.exitCode = p->exitCode();
        r.crashed = p->exitStatus() == QProcess::CrashExit;
        r.out = p->readAllStandardOutput();
        r.err = p->readAllStandardError();
    }
    p->deleteLater();
    return r;
}

bool F_Child_Waiting() { return g_waiting > 0; }

T_WindowBusy::T_WindowBusy(QWidget *window) : m_window(window)
{
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    if (!window)
        return;
    // Taken before the window is disabled, since disabling moves the focus away.
    m_focus = QApplication::focusWidget();
    m_wasEnabled = window->isEnabled();
    window->setEnabled(false);
}

T_WindowBusy::~T_WindowBusy()
{
    // A window destroyed meanwhile reads as null here, and one that was already disabled stays so,
    // which lets these objects nest.
    if (m_window && m_wasEnabled) {
        m_window->setEnabled(true);
        if (m_focus && m_window->isAncestorOf(m_focus) && m_focus->isEnabled())
            m_focus->setFocus();
    }
    QGuiApplication::restoreOverrideCursor();
}
