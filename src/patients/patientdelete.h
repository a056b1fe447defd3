#pragma once
#include <QString>

// Removes one patient from every table that holds the patient's records, settings and list row,
// in one transaction: all of them lose the rows or none does. A database error is shown and gives
// false. The other-data values, locks and queued comments keep their rows.
bool F_Patient_Delete(const QString &patientId);
