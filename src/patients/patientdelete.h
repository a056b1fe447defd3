#pragma once
#include <QString>

// Removes one patient from every table that holds the patient's records, settings, list row,
// other-data values and queued comments, in one transaction: all of them lose the rows or none
// does. A database error is shown and gives false. Locks of other computers keep their rows.
bool F_Patient_Delete(const QString &patientId);
