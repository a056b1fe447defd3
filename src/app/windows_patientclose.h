#pragma once
// Registers the window classes that a day table's closing and a reception close (see
// frame/patientwindows.h). Called once with the window table's filling.
void S_PatientWindowClasses_Register();
