#pragma once
// An empty database of the current schema, the built-in texts, and the patient editor prepared on
// it in a chosen mode (shown, not modal, so that a test can drive it).
#include "common/recordsfixture.h"
#include "frame/language.h"
#include "frame/windowtable.h"
#include "patients/editpatient.h"
#include "platform/dateinput.h"
#include "platform/forms.h"
#include "records/config.h"
#include "records/patient.h"
#include "records/zones.h"

#include <QTest>

struct EditorFixture {
    RecordsDb db;

    bool open()
    {
        G_MenuWindowHooks() = MenuWindowHooks();
        return db.open();
    }
    void close()
    {
        FormUnload<Frm_EditPatientInf>();
        G_MenuWindowHooks() = MenuWindowHooks();
        G_PATIENT_ID.clear();
        db.close();
    }

    static Frm_EditPatientInf &editor(int mode = 0, const QString &patientId = QString())
    {
        Frm_EditPatientInf &f = F_EditPatient_Prepare(mode, patientId);
        f.show();
        return f;
    }

    // A patient row with a meter serial and product code (Null when empty).
    static bool patient(const QString &id, const QString &name, const QString &serial = QString(),
                        const QString &product = QString())
    {
        return RecordsDb::patient(id, name, "カナ")
               && RecordsDb::exec("UPDATE INF_PATIENT SET METER_SERIAL = ?, PRODUCT_CD = ? WHERE PATIENT_ID = ?",
                                  {serial.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(serial),
                                   product.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(product), id});
    }

    // Types a new patient's required fields into the window.
    static void typeNew(Frm_EditPatientInf &f, const QString &id, const QString &name, const QString &serial = "0")
    {
        f.Cmb_PatientID->setEditText(id);
        f.Cmb_PatientNM->setEditText(name);
        f.Txt_NameKana->setText("カナ");
        if (f.Txt_Serial->isEnabled())
            f.Txt_Serial->setText(serial);
    }

    static QStringList boxTexts()
    {
        QStringList t;
        for (const ShownBox &b : MsgBoxScript::shown())
            t << b.text;
        return t;
    }
};
