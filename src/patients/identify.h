#pragma once
// Whose meter is this: the patient of a reception found by the meter's serial number, and the
// first contact of a meter that has no serial number yet.
#include <QString>

// Finds the patient whose stored meter serial is `serial` (product code and serial number), or
// whose row holds the serial number alone with the meter's product code, and makes it current
// (G_PATIENT_ID). Several patients with the serial: says so, no patient. None:
// offers the registration of a new patient in the patient editor (not while the operation lock is
// on) and takes the patient it leaves. A blank serial is refused and leaves G_PATIENT_ID alone.
// True when a patient is current.
bool F_PatientID_GetBySerial(const QString &serial, const QString &productCode);

// A meter that reports no serial number: tells the user, and (unless the operation lock is on)
// drops the current patient, closes the reception notice, ends the exchange and opens the meter
// set-up window, where the meter gets its serial number and then its patient.
void S_UnknownMeter_Proc();
