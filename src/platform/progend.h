#pragma once
#include <exception>

// Thrown to end the program from deep inside start-up or a loader; main() and tests catch it.
struct ProgramEnd : std::exception {
    int code = 0;
    explicit ProgramEnd(int c = 0) : code(c) {}
    const char *what() const noexcept override { return "program end"; }
};

[[noreturn]] void S_Program_End(int code = 0);
