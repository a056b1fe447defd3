#include "patients/identify.h"

#include "frame/globals.h"
#include "frame/windowtable.h"
#include "meterlink/linkglobals.h"
#include "meterlink/linkhooks.h"
#include "patients/patientchecks.h"
#include "platform/msgbox.h"
#include "records/dbquery.h"
#include "records/patient.h"
#include "uitexts/uitexts_gen.h"

namespace {
const QString kTwoLines = QStringLiteral("\r\n\r\n");

void warn(const QString &text) { F_MsgBox(text, vbOKOnly | vbExclamation); }

void mainMenu_Show()
{
    if (QWidget *menu = F_MainMenu_Get())
        menu->setVisible(true);
}
} // namespace

bool F_PatientID_GetBySerial(const QString &serial, const QString &productCode)
{
    if (serial.trimmed().isEmpty()) {
        warn(L_F_METER_SETUP_MESSAGE_03);
        return false;
    }

    // A row holds the meter's serial with its product code in front, or the serial number alone
    // with the product code beside it (as the meter set-up registers a meter); the product code
    // decides the model either way. The older rows of the 6331 and 6342 may hold the serial number
    // alone without any product code.
    QString sql = QStringLiteral("SELECT PATIENT_ID FROM INF_PATIENT WHERE ");
    QVariantList values;
    if (productCode.isEmpty()) {
        sql += QStringLiteral("METER_SERIAL = ?");
        values << serial;
    } else {
        sql += QStringLiteral("(METER_SERIAL = ? OR METER_SERIAL = ?) AND (PRODUCT_CD = ?");
        if (F_ShortSerialModel(productCode))
            sql += QStringLiteral(" OR PRODUCT_CD = '' OR PRODUCT_CD IS NULL");
        sql += QLatin1Char(')');
        values << serial << F_ShortSerial_Get(serial) << productCode;
    }
    QStringList ids;
    if (!F_Reported_Run([&] {
            QSqlQuery q = F_Query_Exec(sql + QStringLiteral(" ORDER BY PATIENT_ID"), values);
            while (q.next())
                ids << q.value(0).toString();
        }, T_DbWork::Read))
        return false;

    if (ids.size() == 1) {
        G_PATIENT_ID = ids.first();
        return true;
    }
    G_PATIENT_ID.clear();
    if (ids.size() > 1) {
        warn(L_C_MDL_MESSAGE_MESSAGE_15 + L_C_MDL_MESSAGE_MESSAGE_16 + kTwoLines + L_F_EDIT_PATIENT_INF_LBL_PATIENT_01
             + QStringLiteral(": ") + ids.join(QStringLiteral(", ")));
        return false;
    }
    if (G_OperationLock) {
        warn(L_C_MDL_MESSAGE_MESSAGE_17 + kTwoLines + L_C_MDL_MESSAGE_MESSAGE_20);
        return false;
    }
    warn(L_C_MDL_MESSAGE_MESSAGE_17 + kTwoLines + L_C_MDL_MESSAGE_MESSAGE_18);
    const QString product = G_MeterProductCode.trimmed();
    const QString meterSerial = product + G_MeterSerialNo.trimmed();
    S_ReceptionNotice_Close();
    mainMenu_Show();
    // An editor that could not read the file has said so: no second box.
    if (G_MenuWindowHooks().editPatientRegister && !G_MenuWindowHooks().editPatientRegister(meterSerial, product))
        return false;
    if (!G_PATIENT_ID.isEmpty())
        return true;
    warn(L_C_MDL_MESSAGE_MESSAGE_19 + kTwoLines + L_C_MDL_MESSAGE_MESSAGE_20);
    return false;
}

void S_UnknownMeter_Proc()
{
    warn(L_C_MDL_MESSAGE_MESSAGE_21);
    if (G_OperationLock)
        return;
    warn(L_C_MDL_MESSAGE_MESSAGE_22);
    G_PATIENT_ID.clear();
    G_METER_SERIAL = QStringLiteral("0000000");
    S_ReceptionNotice_Close();
    G_MeterExchangeState = 0;
    if (G_MenuWindowHooks().meterSetup)
        G_MenuWindowHooks().meterSetup();
}
