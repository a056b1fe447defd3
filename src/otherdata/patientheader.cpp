/*
 * Fills the patient line of a window and arranges it by language, swapping the name label for a
 * text box in Polish.
 */
#include "otherdata/patientheader.h"
#include "frame/globals.h"
#include "frame/language.h"
#include "platform/screen.h"

#include <QLabel>
#include <QLineEdit>

void S_PatientNameLayout_Set(QLabel *id, QLabel *name, QLineEdit *nameBox)
{
    if (G_Language != QLatin1String("Polish")) {
        nameBox->hide();
        return;
    }
    id->move(F_Twips(705), id->y());
    S_ControlFont_Set(nameBox, G_FONT_NAME_1, G_FONT_SIZE_1);
    // Takes the label's position as it is now, so the label must already be in its final place.
    nameBox->move(name->pos());
    nameBox->show();
    name->hide();
}

void S_PatientHeader_Set(QLabel *id, QLabel *name, QLineEdit *nameBox, const QString &patientId,
                         const QString &patientName)
{
    id->setText(patientId);
    name->setText(G_Language == QLatin1String("Japanese") ? patientName + QStringLiteral(" 様") : patientName);
    nameBox->setText(patientName);
}
