#include "settings/glulimit.h"
#include "frame/units.h"
#include "platform/msgbox.h"
#include "uitexts/uitexts_gen.h"

namespace {

bool refuse(const QString &message, QLineEdit *focus)
{
    F_MsgBox(message, vbOKOnly | vbExclamation);
    if (focus)
        focus->setFocus();
    return false;
}

// A number of at least 0; blanks alone are not a number.
bool isLimit(const QLineEdit *box)
{
    bool ok = false;
    const double v = F_Num_Get(box->text(), &ok);
    return ok && v >= 0;
}

} // namespace

bool F_GluLimit_Check(const std::array<QLineEdit *, 2> &gluMax, const std::array<QLineEdit *, 2> &gluMin)
{
    if (gluMax[0]->text().isEmpty() || gluMax[1]->text().isEmpty())
        return refuse(L_F_EDIT_PATIENT_INF_MESSAGE_20, gluMax[0]->text().isEmpty() ? gluMax[0] : gluMax[1]);
    if (gluMin[0]->text().isEmpty() || gluMin[1]->text().isEmpty())
        return refuse(L_F_EDIT_PATIENT_INF_MESSAGE_21, gluMin[0]->text().isEmpty() ? gluMin[0] : gluMin[1]);
    for (QLineEdit *box : gluMin)
        if (!isLimit(box))
            return refuse(L_F_EDIT_PATIENT_INF_MESSAGE_07, box);
    for (QLineEdit *box : gluMax)
        if (!isLimit(box))
            return refuse(L_F_EDIT_PATIENT_INF_MESSAGE_08, box);
    // Compared as numbers: "16.8" is above "3.8" although it sorts before it as text.
    for (int i = 0; i < 2; ++i)
        if (!(F_Num_Get(gluMax[i]->text()) > F_Num_Get(gluMin[i]->text())))
            return refuse(L_F_EDIT_PATIENT_INF_MESSAGE_09, gluMin[0]);
    return true;
}
