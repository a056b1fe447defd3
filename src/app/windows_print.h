#pragma once
// The printer choice of the maintenance menu, and the windows a print holds disabled, by name.
void S_PrintWindows_Register();
