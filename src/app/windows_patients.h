#pragma once
// Fills the window-table entries of the patients subsystem's windows (the patient editor in its
// modes). Called once at start-up with the other entries of the table.
void S_PatientWindowTable_Fill();
