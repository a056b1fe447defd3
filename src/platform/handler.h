#pragma once
// The edge of an event handler. Qt's own frames (event delivery, signal emission, a modal
// window's loop) are built without exception support: an exception that travels through them
// skips their clean-up. So a handler that may end the program or fail runs through here, and
// nothing it lets through goes on into Qt.
#include <QString>
#include <functional>
#include <type_traits>
#include <utility>

// Runs `work`. Ending the program (ProgramEnd) leaves the event loops with its code
// (S_ProgramEnd_Leave); any other failure shows its error box and error-log line under `place`,
// and the program goes on with the next event. True when `work` ran to its end.
bool F_Handler_Run(const QString &place, const std::function<void()> &work);

// A slot for connect() that runs `fn` through F_Handler_Run, with the signal's arguments when it
// takes them, else with none.
template <class F> auto F_Handler(const QString &place, F fn)
{
    return [place, fn = std::move(fn)](auto &&...args) {
        F_Handler_Run(place, [&] {
            if constexpr (std::is_invocable_v<const F &, decltype(args)...>)
                fn(std::forward<decltype(args)>(args)...);
            else
                fn();
        });
    };
}
