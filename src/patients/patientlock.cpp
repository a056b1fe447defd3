#include "patients/patientlock.h"
#include "frame/globals.h"
#include "settings/master.h"
#include "platform/errors.h"
#include "platform/msgbox.h"
#include "uitexts/uitexts_gen.h"
#include <QSqlQuery>

void S_PatientLock_Clear()
{
    QSqlQuery q(G_Db);
    q.prepare(QStringLiteral("DELETE FROM INF_LOCK_PATIENT WHERE TERM_ID = ?"));
    q.addBindValue(G_TERM_ID);
    if (!q.exec())
        S_DbError_Show(q.lastError());
}

bool F_BasicInf_Check()
{
    if (!G_CLINIC_NAME.isEmpty())
        return true;
    F_MsgBox(L_C_MDL_MESSAGE_MESSAGE_14, vbOKOnly | vbInformation);
    return false;
}
