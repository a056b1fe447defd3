#pragma once
// Other programs that the system runs (the mail hand-over, NetworkManager's nmcli) without holding
// up the event loop: while one runs, timers fire, windows repaint and the process's end is taken
// when it comes. The busy pointer shows meanwhile; a window that must not be used while it runs
// is disabled by its caller (T_WindowBusy).
#include <QByteArray>
#include <QPointer>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QWidget>

struct T_ChildRun {
    enum Outcome {
        Finished,   // the program ended (exitCode, crashed tell how)
        NotStarted, // it could not be started (not installed, not executable)
        Running,    // still running at the time limit (left running or killed, as asked)
    };
    Outcome outcome = NotStarted;
    int exitCode = -1;
    bool crashed = false; // ended by a signal
    QByteArray out, err;  // what it wrote (up to its end, or the limit)
    QString error;        // the start failure's description
};

enum class T_AtLimit { Kill, Leave };

// True while F_Child_Run waits: a handler is on the stack under the running loop, so no window may
// be destroyed meanwhile.
bool F_Child_Waiting();

// Runs `program` with `args` (an argument list, never a shell), hands it `input` on its standard
// input and waits for its end, at most `limitMs`, while the event loop goes on. At the limit the
// program is killed, or left running on its own (its end is then no longer awaited).
T_ChildRun F_Child_Run(const QString &program, const QStringList &args, const QByteArray &input, int limitMs,
                       T_AtLimit atLimit, const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment());

// A window held disabled, with the busy pointer, for as long as this lives; the focus goes back
// where it was. Nothing happens for a null window (but the pointer).
class T_WindowBusy {
public:
    explicit T_WindowBusy(QWidget *window);
    ~T_WindowBusy();
    T_WindowBusy(const T_WindowBusy &) = delete;
    T_WindowBusy &operator=(const T_WindowBusy &) = delete;

private:
    QPointer<QWidget> m_window, m_focus;
    bool m_wasEnabled = false;
};
