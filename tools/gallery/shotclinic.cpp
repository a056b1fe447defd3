// The clinics of the graph shots: the unit chosen at the first start, and a reception of the meter
// simulator's readings saved as the received-data window saves them.
#include "gallery.h"

#include "frame/globals.h"
#include "graphs/graphcommon.h"
#include "meterlink/linkglobals.h"
#include "meterlink/linkhooks.h"
#include "metersim.h"
#include "records/patient.h"
#include "reception/recvsave.h"
#include "settings/master.h"
#include "settings/unitsetting.h"

namespace {

// The unit question of the first start answered with mmol/L; a Japanese start answers it with
// mg/dL by itself. Returns the insulin sample patient that the answer keeps.
QString mmolClinic()
{
    if (G_Language == QLatin1String("Japanese")) {
        F_UnitFixed_Apply();
        return QStringLiteral("999999999999999");
    }
    F_UnitChoice_Save(QStringLiteral("0"));
    return QStringLiteral("999999999999998");
}

// The simulator's readings as a record-frame meter sends them in the clinic's unit, received and
// saved for the patient.
void readingsSave(const QString &patientId, int count)
{
    QList<metersim::Reading> readings = metersim::F_Readings_Make(count);
    metersim::F_Unit_Set(readings, F_UnitName_Get());
    S_RcvArrays_Reset();
    for (int i = 0; i < readings.size(); ++i) {
        const metersim::Reading &r = readings[i];
        G_RcvNo[i] = short(i + 1);
        G_RcvDateTime[i] = r.dateTime;
        G_RcvValue[i] = r.valueText.isEmpty() ? QString::number(r.value) : r.valueText;
        G_RcvUnit[i] = r.unit;
    }
    G_MeterModel = QStringLiteral("QM-5214");
    S_CurrentPatient_Load(patientId);
    G_LAST_METER_DATE.clear();
    G_LAST_METER_TIME.clear();
    T_RecvDownload download = F_RecvDownload_Read();
    S_RecvRows_Prepare(download.rows, G_MeterModel);
    F_RecvRows_Store(F_RecvPatient_Current(), download.rows);
    S_RcvArrays_Reset();
}

} // namespace

T_ShotData F_ShotClinic_Set(T_ShotClinic clinic, const QDate &first, const QDate &last)
{
    if (clinic == T_ShotClinic::Shipped)
        return {QStringLiteral("999999999999999"), first, last};
    const QString patient = mmolClinic();
    if (clinic == T_ShotClinic::Mmol)
        return {patient, first, last};
    readingsSave(patient, 60);
    // Four hours apart from 1 January 07:00: the last one, at 03:00 of the 11th, counts for the 10th.
    return {patient, QDate(2024, 1, 1), QDate(2024, 1, 10)};
}

QString F_ShotClinic_Name(const QString &name, T_ShotClinic clinic)
{
    switch (clinic) {
    case T_ShotClinic::Mmol:
        return name + QStringLiteral("_mmol");
    case T_ShotClinic::Meter60:
        return name + QStringLiteral("_meter60");
    default:
        return name;
    }
}

GalleryClinicRegistrar::GalleryClinicRegistrar(const QString &name, const std::function<QWidget *(T_ShotClinic)> &open,
                                               const std::function<void()> &close, std::vector<T_ShotClinic> clinics)
{
    if (clinics.empty())
        clinics.assign(std::begin(kShotClinics), std::end(kShotClinics));
    for (T_ShotClinic c : clinics)
        G_GalleryShots().push_back({F_ShotClinic_Name(name, c), [open, c] { return open(c); }, close});
}
