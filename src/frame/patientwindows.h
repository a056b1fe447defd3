#pragma once
// Windows that hold one patient's data, and the moments at which they must go: with the day table
// they hang on, and before a meter reception makes another patient current. The top of the program
// registers each such window class once; a closer names the moment, never the windows, so that a
// window added later joins every closing by its registration alone.
#include <functional>

enum T_PatientWindowMoment : unsigned {
    PW_DAYTABLE_CLOSE = 1u, // the day table closes
    PW_RECEPTION = 2u,      // a meter reception is about to make its patient current
};

struct T_PatientWindowClass {
    const char *name = "";
    unsigned moments = 0;
    int order = 0;                     // closing order within a moment, lowest first
    std::function<bool()> loaded;      // whether the window is loaded
    std::function<bool()> unload;      // its own closing steps; false when it stayed (the user kept it)
};
void S_PatientWindowClass_Register(const T_PatientWindowClass &c);

// True while a message box or a modal window stands: some window's handler is then on the stack
// and no window may be destroyed under it.
bool F_Windows_Busy();

// Unloads every loaded window registered for the moment, in order, each through its own closing
// steps. Stops and gives false at the first window that stays, and gives false without touching
// any window while F_Windows_Busy holds and one of them is loaded.
bool F_PatientWindows_Unload(unsigned moment);
// Whether a window registered for the moment is loaded.
bool F_PatientWindows_Any(unsigned moment);
