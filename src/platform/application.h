#pragma once
// The program's application object. A handler that may end the program or fail runs through its
// edge (platform/handler.h), so no exception travels through Qt's frames. Should one get past a
// handler all the same, the application still catches it where Qt handed the event over: an end
// leaves the loops with its code, any other failure shows its box and error-log line, and the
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
};
