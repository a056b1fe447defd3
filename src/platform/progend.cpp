/*
 * Remembers the first code the program was ended with, so later calls ask the loops to exit with
 * that same code.
 */
#include "platform/progend.h"

#include <QCoreApplication>

namespace {
bool g_left = false;
int g_leftCode = 0;
} // namespace

void S_Program_End(int code) { throw ProgramEnd(code); }

void S_ProgramEnd_Leave(int code)
{
    if (!g_left) {
        g_left = true;
        g_leftCode = code;
    }
    QCoreApplication::exit(g_leftCode);
}

bool F_ProgramEnd_Left(int *code)
{
    if (code)
        *code = g_leftCode;
    return g_left;
}
