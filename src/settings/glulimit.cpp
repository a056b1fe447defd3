#include "settings/glulimit.h"
#include "frame/locale_format.h"
#include "frame/units.h"
#include "platform/msgbox.h"
#include "settings/master.h"
#include "uitexts/uitexts_gen.h"


namespace {

bool refuse(const QString &message, QLineEdit *focus)
{
    F_MsgBox(message, vbOKOnly | vbExclamation);
    if (focus)
        focus->setFocus();
    return false;
}

} // namespace

int F_GluLimitStored_Get(const QString &text)
{
    const QString t = text.trimmed();
    const QString sep = G_DecimalSep.isEmpty() ? QStringLiteral(".") : G_DecimalSep;
    const qsizetype at = t.indexOf(sep);
    const QString whole = at < 0 ? t : t.left(at);
    const QString decimals = at < 0 ? QString() : t.mid(at + sep.size());
    auto digitsOnly = [](const QString &s) {
        for (QChar c : s)
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return false;
        return true;
    };
    // Plain digits only: a sign or an exponent ("1e9") is no limit a box should hold.
    if (whole.size() + decimals.size() == 0 || !digitsOnly(whole) || !digitsOnly(decimals))
        return -1;
    const double v = F_Num_Get(t);
    if (v > kGluLimitStoredMax)
        return -1;
    // The unit flag read as a number: anything but a number other than 0 means mmol/L.
    const bool mgdl = F_Num_Get(G_UNIT_FLG) != 0;
    const int stored = F_Round_Format(mgdl ? v : v * 10, 0).trimmed().toInt();
    return stored <= kGluLimitStoredMax ? stored : -1;
}

bool F_GluLimit_Check(const std::array<QLineEdit *, 2> &gluMax, const std::array<QLineEdit *, 2> &gluMin)
{
    if (gluMax[0]->text().isEmpty() || gluMax[1]->text().isEmpty())
        return refuse(L_F_EDIT_PATIENT_INF_MESSAGE_20, gluMax[0]->text().isEmpty() ? gluMax[0] : gluMax[1]);
    if (gluMin[0]->text().isEmpty() || gluMin[1]->text().isEmpty())
        return refuse(L_F_EDIT_PATIENT_INF_MESSAGE_21, gluMin[0]->text().isEmpty() ? gluMin[0] : gluMin[1]);
    for (QLineEdit *box : gluMin)
        if (F_GluLimitStored_Get(box->text()) < 0)
            return refuse(L_F_EDIT_PATIENT_INF_MESSAGE_07, box);
    for (QLineEdit *box : gluMax)
        if (F_GluLimitStored_Get(box->text()) < 0)
            return refuse(L_F_EDIT_PATIENT_INF_MESSAGE_08, box);
    // Compared as stored numbers: "16.8" is above "3.8" although it sorts before it as text.
    for (int i = 0; i < 2; ++i)
        if (!(F_GluLimitStored_Get(gluMax[i]->text()) > F_GluLimitStored_Get(gluMin[i]->text())))
            return refuse(L_F_EDIT_PATIENT_INF_MESSAGE_09, gluMin[0]);
    return true;
}
