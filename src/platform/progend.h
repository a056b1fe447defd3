#pragma once
#include <exception>

// Thrown to end the program from anywhere, so that the caller never continues. It must never pass
// through Qt's frames: the edge of the handler that runs it (F_Handler_Run, platform/handler.h)
// catches it and leaves the event loops with the code; before the loop T_Application's
// F_Program_Run does; tests catch it themselves.
struct ProgramEnd : std::exception {
    int code = 0;
    explicit ProgramEnd(int c = 0) : code(c) {}
    const char *what() const noexcept override { return "program end"; }
};

[[noreturn]] void S_Program_End(int code = 0);

// Ends the program from inside the event loop without throwing: every running loop, nested ones
// (a modal window) included, ends with the code, a loop started afterwards returns at once, and
// the outermost exec() returns the code.
void S_ProgramEnd_Leave(int code);
// Whether the program has been ended that way, and with which code.
bool F_ProgramEnd_Left(int *code = nullptr);
