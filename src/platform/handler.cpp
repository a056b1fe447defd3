/*
 * Turns what an event handler's work throws into either a request to leave the event loops or a
 * reported error.
 */
#include "platform/handler.h"
#include "platform/errors.h"
#include "platform/progend.h"

bool F_Handler_Run(const QString &place, const std::function<void()> &work)
{
    try {
        work();
        return true;
    } catch (const ProgramEnd &end) {
        S_ProgramEnd_Leave(end.code);
    } catch (...) {
        S_HandledError_Report(place);
    }
    return false;
}
