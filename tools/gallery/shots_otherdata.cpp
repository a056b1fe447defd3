// Window gallery: the other-data window of a sample patient with three items (values in two of
// them, a settings change not yet saved in the third) and the weight graph over three months; each
// also with values at the top of their scales and past it.
#include "gallery.h"

#include "otherdata/otherdata.h"
#include "otherdata/weightgraph.h"
#include "platform/clock.h"
#include "platform/forms.h"
#include "records/carriers.h"
#include "records/dbquery.h"
#include "records/patient.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <cmath>

namespace {
const QString kPatient = QStringLiteral("999999999999909");
const QDate kToday(2026, 12, 3);

void samplePatient()
{
    Clock_Set(QDateTime(kToday, QTime(10, 0)));
    G_PATIENT_ID = kPatient;
    G_PATIENT_NM.clear();
    F_Reported_Run([] {
        QSqlQuery q = F_Query_Exec(QStringLiteral("SELECT PATIENT_NM FROM INF_PATIENT WHERE PATIENT_ID = ?"), {kPatient});
        if (q.next())
            G_PATIENT_NM = q.value(0).toString();
    });
}

// `top`: the values climb to the top of the item's scale and past it (above the plot, unclipped).
void sampleItems(bool top = false)
{
    struct Item {
        int index;
        const char *name, *unit, *min, *max;
        bool ave, trd;
    };
    const Item items[] = {{0, "HbA1c", "%", "4", "10", true, true}, {1, "LDL", "mg/dL", "50", "200", false, true},
                          {2, "BMI", "kg/m2", "15", "35", true, false}};
    for (const Item &it : items) {
        T_OtherSettings s;
        s.Name = QString::fromUtf8(it.name);
        s.Unit = QString::fromUtf8(it.unit);
        s.YMin = QString::fromLatin1(it.min);
        s.YMax = QString::fromLatin1(it.max);
        s.AveLine = it.ave;
        s.TrdLine = it.trd;
        T_OtherInfo t;
        F_OtherInfo_Initialize(kPatient, it.index);
        F_OtherInfo_Save(kPatient, it.index, s, t);
    }
    QVector<T_OtherRow> a1c, ldl;
    for (int m = 0; m < 10; ++m) {
        const QDate d = kToday.addMonths(-9 + m).addDays(-(m * 3) % 7);
        const double a = top ? 8.6 + m * 0.4 : 8.1 - m * 0.25 + (m % 3) * 0.2;
        a1c.push_back({d.toString(QStringLiteral("yyyy/MM/dd")), QString::number(a, 'f', 1),
                       m == 4 ? QStringLiteral("食事指導") : QString()});
        if (m % 2 == 0)
            ldl.push_back({d.toString(QStringLiteral("yyyy/MM/dd")), QString::number(top ? 170 + m * 8 : 162 - m * 6), QString()});
    }
    F_OtherData_Save(kPatient, 0, QString(), QString(), a1c);
    F_OtherData_Save(kPatient, 1, QString(), QString(), ldl);
}

// `top`: a patient of about the scale's top weight, at times above it.
void sampleWeights(bool top = false)
{
    F_Reported_Run([top] {
        for (int i = 0; i <= 92; i += 2) {
            const QString day = kToday.addDays(-i - 3).toString(QStringLiteral("yyyyMMdd"));
            const double kg = std::round(((top ? 146.0 : 68.0) - (92 - i) * 0.04 + (i % 7) * 0.3 * (top ? 3 : 1)) * 10) / 10;
            if (F_Query_Exec(QStringLiteral("UPDATE DATA_MEAS SET WEIGHT = ? WHERE PATIENT_ID = ? AND MEAS_DAY = ?"),
                             {kg, kPatient, day})
                    .numRowsAffected() == 0)
                F_Query_Exec(QStringLiteral("INSERT INTO DATA_MEAS (PATIENT_ID, MEAS_DAY, WEIGHT) VALUES (?, ?, ?)"),
                             {kPatient, day, kg});
        }
    });
    G_SmbgPeriodEnd = kToday.addDays(-3).toString(QStringLiteral("yyyyMMdd"));
}

// The shots with the values as they are, and with values at the top of their scales.
const char *const kVariants[] = {"", "_top"};

// `edited`: a settings change not yet saved, whose save button blinks.
QWidget *otherDataOpen(bool top, bool edited)
{
    S_ShotLocale_Set();
    samplePatient();
    sampleItems(top);
    Frm_OtherData &w = FormOf<Frm_OtherData>();
    if (edited)
        w.Txt_OtherScale[2]->setText(QStringLiteral("kg/m²"));
    w.show();
    return &w;
}

template <class W> void closed()
{
    S_ShotPrinter_Reset();
    if (FormLoaded<W>())
        FormUnload<W>();
    S_ShotLocale_Reset();
    Clock_Reset();
}

QWidget *weightOpen(bool top)
{
    S_ShotLocale_Set();
    samplePatient();
    sampleWeights(top);
    Frm_SmbgGraphWeight &w = FormOf<Frm_SmbgGraphWeight>();
    w.show();
    return &w;
}

struct OtherShots {
    OtherShots()
    {
        for (const char *v : kVariants) {
            const bool top = *v;
            const QString suffix = QLatin1String(v);
            G_GalleryShots().push_back({"Frm_OtherData" + suffix, [top] { return otherDataOpen(top, true); }, closed<Frm_OtherData>});
            G_GalleryShots().push_back({"Frm_SmbgGraphWeight" + suffix, [top] { return weightOpen(top); }, closed<Frm_SmbgGraphWeight>});
            // Their printouts, as the print buttons make them into the preview.
            G_GalleryShots().push_back({"Frm_PrintPreview_otherdata" + suffix, [top] {
                                            S_ShotPrinter_Set();
                                            otherDataOpen(top, false);
                                            FormOf<Frm_OtherData>().Cmd_Print[0]->click();
                                            return F_ShotPreview_Get();
                                        },
                                        closed<Frm_OtherData>});
            G_GalleryShots().push_back({"Frm_PrintPreview_weight" + suffix, [top] {
                                            S_ShotPrinter_Set();
                                            weightOpen(top);
                                            FormOf<Frm_SmbgGraphWeight>().Cmd_Print->click();
                                            return F_ShotPreview_Get();
                                        },
                                        closed<Frm_SmbgGraphWeight>});
        }
    }
} otherShots;
} // namespace
