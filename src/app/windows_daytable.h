#pragma once
// Fills the window-table entries of the day table.
void S_DayTableWindows_Register();
