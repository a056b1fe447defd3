#pragma once
// The program's application object. Ending the program (S_Program_End) raises ProgramEnd; inside
// the event loop that must never pass through Qt, so the application catches it where Qt hands
// each event over and leaves the loop with the exit code. Any other failure that a handler lets
// through is shown in the error box (number and description), written to the error log, and the
// program goes on: no input ends it.
#include <QApplication>
#include <functional>

class T_Application : public QApplication {
    Q_OBJECT
public:
    T_Application(int &argc, char **argv);

    // Runs start-up (which may end the program before the loop starts), then the event loop;
    // the result is the exit code, however the program ended.
    int F_Program_Run(const std::function<void()> &startUp);

    bool notify(QObject *receiver, QEvent *event) override;

private:
    // The code of an end caught while no loop was running yet (start-up inside an event).
    int m_endCode = 0;
    bool m_ended = false;
};
