#pragma once
// Fills the window-table entries of the patient picker and the patient list, and those through
// which they reach the communication window and the main menu.
void S_PatientListWindows_Register();
