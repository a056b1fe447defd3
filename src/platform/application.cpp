#include "platform/application.h"
#include "platform/progend.h"

T_Application::T_Application(int &argc, char **argv) : QApplication(argc, argv) {}

int T_Application::F_Program_Run(const std::function<void()> &startUp)
{
    try {
        startUp();
    } catch (const ProgramEnd &end) {
        return end.code;
    }
    return m_ended ? m_endCode : exec();
}

bool T_Application::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const ProgramEnd &end) {
        // The handler that ended the program does not continue; every running loop, nested ones
        // (a modal window) included, ends with the code, and the outermost exec() returns it.
        m_ended = true;
        m_endCode = end.code;
        QCoreApplication::exit(end.code);
        return true;
    }
}
