// The reception's windows: the received-data window with a download of 30 readings of a sample
// patient, judged (competing readings, a meal-time event, a control result, a hypo reading), and
// with a long download whose row numbers run to three digits.
#include "gallery.h"

#include "frame/globals.h"
#include "meterlink/linkglobals.h"
#include "meterlink/linkhooks.h"
#include "platform/forms.h"
#include "reception/datareceive2.h"
#include "records/dbquery.h"
#include "records/patient.h"
#include "settings/master.h"

namespace {

// `days` days of five readings from 2024/05/01, then the judged readings of the day after.
void sampleDownload(int days)
{
    S_RcvArrays_Reset();
    struct Sample {
        const char *time, *value, *mark, *hypo, *beforeMeal, *mealAmount;
    };
    // Five readings a day; the two breakfast readings of a day compete for one slot.
    static const char *times[] = {"0710", "0930", "1215", "1840", "2230"};
    int n = 0;
    for (int day = 1; day <= days; ++day)
        for (int t = 0; t < 5; ++t) {
            const QString dt = QDate(2024, 5, 1).addDays(day - 1).toString(QStringLiteral("yyyyMMdd")) + QLatin1String(times[t]);
            G_RcvDateTime[n] = dt;
            G_RcvValue[n] = QString::number(92 + (day * 37 + t * 53) % 170);
            G_RcvUnit[n] = QStringLiteral("mg/dL");
            G_RcvBeforeMeal[n] = t == 2 ? QStringLiteral("○") : QString();
            G_RcvMealAmount[n] = t == 3 ? QStringLiteral("80%") : QString();
            ++n;
        }
    const Sample last[] = {
        {"0705", "55", "", "○", "", ""},
        {"0740", "118", "", "", "", ""},
        {"1200", "65281", "MealTime", "", "", ""},
        {"1230", "180", "Control", "", "", ""},
        {"1330", "201", "", "", "", "Full"},
    };
    const QString lastDay = QDate(2024, 5, 1).addDays(days).toString(QStringLiteral("yyyyMMdd"));
    for (const Sample &s : last) {
        G_RcvDateTime[n] = lastDay + QLatin1String(s.time);
        G_RcvValue[n] = QLatin1String(s.value);
        G_RcvMark[n] = QLatin1String(s.mark);
        G_RcvHypo[n] = QString::fromUtf8(s.hypo);
        G_RcvMealAmount[n] = QLatin1String(s.mealAmount);
        G_RcvUnit[n] = QStringLiteral("mg/dL");
        ++n;
    }
}

// The window as a reception opens it for a sample patient's download of `days` days.
QWidget *openDownload(int days)
{
    QString id;
    F_Reported_Run([&id] {
        QSqlQuery q = F_Query_Exec(QStringLiteral("SELECT PATIENT_ID FROM INF_PATIENT ORDER BY PATIENT_ID"));
        if (q.next())
            id = q.value(0).toString();
    });
    S_CurrentPatient_Load(id);
    G_LAST_METER_DATE.clear();
    G_LAST_METER_TIME.clear();
    // attended: shown for review, not saved at once
    G_OperationLock = false;
    G_AUTO_SAVE = QStringLiteral("0");
    G_RETURN_PRINT_2 = QStringLiteral("000000000000");
    G_MeterModel = QStringLiteral("QM-6342");
    sampleDownload(days);
    S_RecvReview_Open();
    return &FormOf<DataReceive2>();
}

void closeDownload()
{
    FormUnload<DataReceive2>();
    S_RcvArrays_Reset();
    G_PATIENT_ID.clear();
}

} // namespace

KELVANE_GALLERY_SHOT(dataReceive2, {"DataReceive2", [] { return openDownload(5); }, closeDownload});
// 205 readings: the row numbers 100 to 205 in the number column.
KELVANE_GALLERY_SHOT(dataReceive2Long, {"DataReceive2_long", [] { return openDownload(40); }, closeDownload});
