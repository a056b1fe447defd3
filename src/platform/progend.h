#pragma once
#include <exception>

// Thrown to end the program from anywhere, so that the caller never continues. Inside the event
// loop T_Application (platform/application.h) catches it and leaves the loop with the code; before
// the loop its F_Program_Run does; tests catch it themselves.
struct ProgramEnd : std::exception {
    int code = 0;
    explicit ProgramEnd(int c = 0) : code(c) {}
    const char *what() const noexcept override { return "program end"; }
};

[[noreturn]] void S_Program_End(int code = 0);
