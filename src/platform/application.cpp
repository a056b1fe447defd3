#include "platform/application.h"
#include "platform/errors.h"
#include "platform/progend.h"

#include <QWidget>

namespace {

// The name the error log gives the place of a failure: the class of the window the event was for.
QString placeOf(QObject *receiver)
{
    if (auto *w = qobject_cast<QWidget *>(receiver))
        return QString::fromLatin1(w->window()->metaObject()->className());
    return receiver ? QString::fromLatin1(receiver->metaObject()->className()) : QString();
}

} // namespace

T_Application::T_Application(int &argc, char **argv) : QApplication(argc, argv) {}

int T_Application::F_Program_Run(const std::function<void()> &startUp)
{
    try {
        startUp();
    } catch (const ProgramEnd &end) {
        return end.code;
    } catch (...) {
        // Start-up did not finish: the main window may not be there to go on with.
        S_HandledError_Report(QStringLiteral("Frm_MenuMain"));
        return 1;
    }
    int code = 0;
    // Ended from an event that start-up's own windows ran (a modal window before the loop).
    if (F_ProgramEnd_Left(&code))
        return code;
    return exec();
}

bool T_Application::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const ProgramEnd &end) {
        // The handler that ended the program does not continue.
        S_ProgramEnd_Leave(end.code);
        return true;
    } catch (...) {
        // A failure that the handler did not catch ends that handler only: the error box and the
        // error log say what happened, and the program goes on with the next event.
        S_HandledError_Report(placeOf(receiver));
        return true;
    }
}
