// Window gallery: the meter readings table of the first sample patient with two weeks of readings
// (a meal-time event, a reading moved to another zone, a deletion, a hypo value).
#include "gallery.h"

#include "platform/forms.h"
#include "readings/hinkaidatadisp.h"
#include "records/carriers.h"
#include "records/dbquery.h"
#include "records/patient.h"

#include <QTableWidget>

namespace {

// Fills the database with two weeks of made-up meter readings for the first patient by ID, then
// opens the readings table on them. The patient and period globals must be set before the window
// is opened. The shot then changes one reading without saving it, and the closing lambda drops
// that change before it unloads the form.
void sampleReadings()
{
    F_Reported_Run([] {
        QSqlQuery q = F_Query_Exec(QStringLiteral("SELECT PATIENT_ID, PATIENT_NM FROM INF_PATIENT ORDER BY PATIENT_ID"));
        if (q.next()) {
            G_PATIENT_ID = q.value(0).toString();
            G_PATIENT_NM = q.value(1).toString();
        }
        q.finish();
        // Clears the month first, so a repeated run does not insert the same day and time twice.
        F_Query_Exec(QStringLiteral("DELETE FROM DATA_HINKAI WHERE PATIENT_ID = ? AND MEAS_DAY LIKE '202405%'"),
                     {G_PATIENT_ID});
        static const char *times[] = {"0712", "0935", "1218", "1842", "2250"};
        for (int day = 1; day <= 14; ++day)
            for (int t = 0; t < 5; ++t) {
                const QString d = QStringLiteral("202405%1").arg(day, 2, 10, QLatin1Char('0'));
                QString mark = QStringLiteral("0"), saveTz, hypo;
                // Spreads the values over 62 to 251 without randomness, so each run gives the same
                // picture: day 1 at 18:42 (t = 3) gives 62 + 196 % 190 = 68, which is under 70 and
                // gets the hypo flag.
                int value = 62 + (day * 37 + t * 53) % 190;
                if (day == 3 && t == 2)
                    value = -1, mark = QStringLiteral("4");
                if (day == 5 && t == 1)
                    mark = QStringLiteral("6"), saveTz = QStringLiteral("3");
                if (day == 8 && t == 4)
                    mark = QStringLiteral("9");
                if (value < 70)
                    hypo = QStringLiteral("*");
                F_Query_Exec(QStringLiteral("INSERT INTO DATA_HINKAI (PATIENT_ID, MEAS_DAY, MEAS_TIME, SEQ, SAVE_DAY, "
                                            "SAVE_TZ, GLUCOSE, MARK, MEAL, HYPO_FLG, BEFORE_MEAL, MEAL_ELAPSED_TIME, "
                                            "MEAL_AMOUNT, AFTER_EXERCISE) VALUES (?, ?, ?, '0', ?, ?, ?, ?, ?, ?, ?, ?, ?, '')"),
                             {G_PATIENT_ID, d, QLatin1String(times[t]), d, saveTz, value, mark,
                              t == 1 ? QStringLiteral("手動") : QString(), hypo,
                              t == 0 ? QStringLiteral("○") : QString(), t == 1 ? QStringLiteral("120") : QString(),
                              t == 3 ? QStringLiteral("80%") : QString()});
            }
    });
    // The period spans exactly the 14 days inserted above.
    G_SmbgPeriodStart = QStringLiteral("20240501");
    G_SmbgPeriodEnd = QStringLiteral("20240514");
}

} // namespace

KELVANE_GALLERY_SHOT(hinkaiDataDisp, {"Frm_HinkaiDataDisp",
    [] {
        sampleReadings();
        QWidget *w = F_HinkaiDataDisp_Open();
        auto &f = FormOf<Frm_HinkaiDataDisp>();
        f.VsFGrid01_Click(6, 10); // a reading marked deleted, not saved yet
        f.Timer1_Timer();         // caught while the save button blinks
        return w;
    },
    [] {
        auto &f = FormOf<Frm_HinkaiDataDisp>();
        // The click above left an unsaved change; with both flags cleared the form has no pending
        // change when it is unloaded.
        f.m_blnGridChanged = f.m_blnZoneChanged = false;
        FormUnload<Frm_HinkaiDataDisp>();
    }});
