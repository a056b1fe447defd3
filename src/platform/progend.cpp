#include "platform/progend.h"

void S_Program_End(int code) { throw ProgramEnd(code); }
