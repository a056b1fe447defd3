#pragma once
// Fills the window table (frame/windowtable.h) with the windows that the menus and the other
// subsystems open from outside their own subsystem. Called once before the main menu loads.
void S_WindowTable_Fill();
