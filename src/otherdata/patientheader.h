#pragma once
// The patient line at the top of the other-data and weight windows: the ID, and the name with
// " 様" in Japanese; in Polish the name stands in a text box at the label's place.
#include <QString>

class QLabel;
class QLineEdit;

// For languages other than Japanese, once the fonts are set: the Polish layout (ID label moved to
// 705 twips, the name box in the UI font over the hidden name label), else the name box hidden.
void S_PatientNameLayout_Set(QLabel *id, QLabel *name, QLineEdit *nameBox);
// The patient's ID and name into the labels and the name box.
void S_PatientHeader_Set(QLabel *id, QLabel *name, QLineEdit *nameBox, const QString &patientId,
                         const QString &patientName);
