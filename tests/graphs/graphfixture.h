#pragma once
// Filling the day table's carriers for a patient of the open database without the day table: the
// day rows of a period (days with a value, in day order, each with the next day's slots) and the
// meter readings with their mean. Shared by the graph tests, the window gallery and the benchmark.
#include "frame/globals.h"
#include "frame/units.h"
#include "records/carriers.h"
#include "records/measlists.h"
#include "uitexts/uitexts_gen.h"

#include <QDateTime>
#include <QSqlQuery>
#include <QVariant>

namespace graphfixture {

// G_GluDays and G_GluRows as the day table's load leaves them, from calendar-day records.
inline void S_DayCarriers_Set(const QVector<T_GluDay> &calendar)
{
    QVector<T_GluDay> kept;
    for (const T_GluDay &d : calendar) {
        for (int k = 1; k <= 8; ++k) {
            if (d.Glucose[k] > -1) {
                kept << d;
                break;
            }
        }
    }
    G_GluDayCount = kept.size();
    G_GluDays = QVector<T_GluDay>(G_GluDayCount + 2);
    for (long i = 1; i <= G_GluDayCount; ++i)
        G_GluDays[i] = kept[i - 1];
    if (G_GluDayCount > 0)
        G_GluDays[G_GluDayCount + 1] = G_GluDays[1];
    for (long i = 1; i <= G_GluDayCount; ++i) {
        const T_GluDay &next = G_GluDays[i < G_GluDayCount ? i + 1 : 1];
        for (int k = 1; k <= 8; ++k)
            G_GluDays[i].Glucose[8 + k] = next.Glucose[k];
    }
    G_GluRows = QVector<T_GluRow>(1);
    for (long i = 1; i <= G_GluDayCount; ++i) {
        const T_GluDay &d = G_GluDays[i];
        for (short k = 1; k <= 8; ++k) {
            if (d.Glucose[k] <= -1)
                continue;
            T_GluRow r;
            r.MeasDay = d.MeasDay;
            r.MeasDate = d.MeasDate;
            r.TimeZone = k;
            r.Insulin = d.Insulin[k];
            r.Memo = d.Memo;
            r.MealLabel = k % 2 ? L_C_COMMON_BEFORE_FOOD_1 : L_C_COMMON_AFTER_FOOD_1;
            r.Glucose = d.Glucose[k];
            G_GluRows << r;
        }
    }
    G_GluRowCount = G_GluRows.size() - 1;
    G_JikanPoints = QVector<T_GluRow>(9 * G_GluDayCount + 1);
    G_JikanPointCount = 0;
}

inline void S_DayCarriers_Load(const QString &from, const QString &to)
{
    QVector<T_GluDay> calendar;
    S_DayArray_Load(calendar, from, to);
    if (!calendar.isEmpty())
        calendar.removeLast(); // the copy of the first day
    S_DayCarriers_Set(calendar);
}

inline T_HinkaiData reading(const QString &day, const QString &time, short glucose, const QString &meal = QString())
{
    T_HinkaiData r;
    r.MeasDay = day;
    r.MeasTime = time;
    r.MeasDateTime = QDateTime(QDate::fromString(day, QStringLiteral("yyyyMMdd")), QTime(0, 0));
    r.Meal = meal;
    r.Glucose = glucose;
    return r;
}

// The readings and their mean (stored unit) as the readings table's load leaves them.
inline void S_ReadingCarriers_Set(const QVector<T_HinkaiData> &readings)
{
    G_HinkaiData = QVector<T_HinkaiData>(1) + readings;
    G_HinkaiDataCount = readings.size();
    double sum = 0;
    for (const T_HinkaiData &r : readings)
        sum += r.Glucose;
    G_GluSummary[9] = T_GluSummary();
    G_GluSummary[9].Count = readings.size();
    G_GluSummary[9].Mean = readings.isEmpty() ? QString() : F_NumText_Get(sum / readings.size());
}

inline void S_ReadingCarriers_Load(const QString &patientId, const QString &from, const QString &to)
{
    QSqlQuery q(G_Db);
    q.prepare(QStringLiteral("SELECT MEAS_DAY, MEAS_TIME, GLUCOSE, MEAL FROM DATA_HINKAI WHERE PATIENT_ID = ? AND "
                             "MEAS_DAY BETWEEN ? AND ? AND GLUCOSE >= 0 AND (MARK IS NULL OR MARK IN ('', '0')) "
                             "ORDER BY MEAS_DAY, MEAS_TIME"));
    q.addBindValue(patientId);
    q.addBindValue(from);
    q.addBindValue(to);
    QVector<T_HinkaiData> readings;
    if (q.exec()) {
        while (q.next())
            readings << reading(q.value(0).toString(), q.value(1).toString(), short(q.value(2).toInt()),
                                q.value(3).toString());
    }
    S_ReadingCarriers_Set(readings);
}

} // namespace graphfixture
