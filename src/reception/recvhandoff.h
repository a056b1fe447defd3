#pragma once
// The hand-off of a finished meter download: whose readings they are, then the review of the
// readings. The meter link calls S_RecvData_Disp at the end of a download that brought readings.
#include "reception/recvsave.h"

#include <functional>

// The review of a download whose patient is current (the received-data window, which reads the
// received-record arrays and empties them when it closes). While it is unset a download whose
// patient was found ends there, as one whose patient was not.
std::function<void()> &G_RecvReview_Hook();

// Finds the patient of the download: by the meter's serial number when RECEIVE_MODE is "0" (then
// reads the patient's records and takes the meter's product code when the patient has none), else
// the patient chosen before the reception, asking for one when none was chosen. True when a
// patient is current.
bool F_RecvPatient_Find();
// The patient that the last F_RecvPatient_Find found, with the meter serial and product code its
// row held when it was read (before the meter's product code was taken in memory); handed over
// once. When it is not the current patient (a review opened without the search), the current
// patient as its records were read.
T_RecvPatient F_RecvPatient_Take();

// Finds the patient, then hands the readings to the review; without a patient (or a review) the
// received-record arrays are emptied.
void S_RecvData_Disp();

// Closes every window that a reception closes (the patient editor, the day table and its windows,
// the list, the settings and database windows, the maintenance menu), each through its own closing
// steps. Their closing may reset the current patient's globals: a patient that was current before
// is made current again. False when one of them stays.
bool F_ReceptionWindows_Close();
