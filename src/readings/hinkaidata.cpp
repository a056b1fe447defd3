/*
 * Reads a patient's readings for a range of days into display rows and works out their statistics
 * in the same pass. One query feeds a loop that fills the text, zone and colours of each row,
 * while only some of the rows also go into the global G_HinkaiData and G_GluSummary[9]. After the
 * loop the global figures are turned into six captions in the unit in use. Both globals are reset
 * at the start of each load, so they hold the latest load only.
 */
#include "readings/hinkaidata.h"
#include "reports/rangecolor.h"
#include "frame/captions.h"
#include "frame/locale_format.h"
#include "frame/slots.h"
#include "frame/stats.h"
#include "frame/units.h"
#include "records/carriers.h"
#include "records/config.h"
#include "records/dbquery.h"
#include "settings/master.h"
#include "uitexts/uitexts_gen.h"

#include <QtMath>

QString F_MarkText_Get(const QString &code)
{
    if (code == QLatin1String("2"))
        return L_C_COMMON_Delete_1;
    if (code == QLatin1String("4"))
        return L_C_COMMON_MEAL_TIME_1;
    if (code == QLatin1String("6"))
        return L_C_COMMON_CHANGE_TIMEZONE_1;
    if (code == QLatin1String("9"))
        return L_C_COMMON_Delete_2;
    return QString();
}

// The order is that of the zone numbers: zone 1 is at index 0, zone 5 at index 4.
std::array<QString, 5> F_HinkaiZoneNames_Get()
{
    return {L_C_COMMON_TZ_NAME_1, L_C_COMMON_TZ_NAME_2, L_C_COMMON_TZ_NAME_3, L_F_SMBG_DATA_DISP_D_COL1_07_1,
            L_F_SMBG_DATA_DISP_D_COL1_08_1};
}

namespace {

// The zone of a stored slot "1" to "8"; 0 for anything else.
short zoneOfSlot(const QString &saveTz)
{
    // The first six slots share three zones in pairs and the last two have their own: "3" gives
    // zone 2, "8" gives zone 5.
    static const short zones[] = {1, 1, 2, 2, 3, 3, 4, 5};
    bool ok = false;
    const int slot = saveTz.toInt(&ok);
    return (ok && slot >= 1 && slot <= 8) ? zones[slot - 1] : short(0);
}

// A flag that is not a number also reads as 0 and so means mmol.
bool mmol() { return G_UNIT_FLG.trimmed().toInt() == 0; }

QString padded(long v) { return QString::number(v).rightJustified(3, QLatin1Char(' ')); }

} // namespace

bool F_HinkaiData_Load(const QString &patientId, const QString &from, QString &to, QList<T_HinkaiGridRow> &rows,
                       std::array<QString, 6> &summary)
{
    rows.clear();
    // A reference, so everything written to `s` below goes straight into the global summary.
    T_GluSummary &s = G_GluSummary[9];
    s = T_GluSummary{};
    s.Max = 0;
    // A start value above the expected readings. If it is still there after the loop, the captions
    // show no figures.
    s.Min = 999;
    s.Median = s.Mean = s.SD = QStringLiteral("0");
    s.Count = 0;
    s.Sum = 0;
    // One blank element comes first, so the readings stand at indexes 1 to G_HinkaiDataCount.
    G_HinkaiData = QVector<T_HinkaiData>(1);
    G_HinkaiDataCount = 0;
    for (QString &t : summary)
        t.clear();

    double squares = 0;
    QVector<long> values;
    // `ok` is the caller's only sign of a failed read: the captions below are filled in from what
    // is there either way.
    const bool ok = F_Reported_Run([&] {
        // SEQ is a text; readings of one minute come in its numeric order.
        QSqlQuery q = F_Query_Exec(
            QStringLiteral("SELECT MEAS_DAY, MEAS_TIME, SEQ, SAVE_TZ, GLUCOSE, MARK, MEAL, HYPO_FLG, BEFORE_MEAL, "
                           "MEAL_ELAPSED_TIME, MEAL_AMOUNT, AFTER_EXERCISE FROM DATA_HINKAI"
                           " WHERE PATIENT_ID = ? AND ((MEAS_DAY BETWEEN ? AND ?) OR (SAVE_DAY BETWEEN ? AND ?))"
                           " AND MARK IN ('', '0', '4', '2', '6', '9')"
                           " ORDER BY MEAS_DAY, MEAS_TIME, CAST(SEQ AS INTEGER)"),
            {patientId, from, to, from, to});
        short lastZone = 0;
        while (q.next()) {
            T_HinkaiGridRow r;
            r.MeasDay = F_Text_Get(q.value(0));
            r.MeasTime = F_Text_Get(q.value(1));
            // Rows are also chosen by SAVE_DAY, so a reading may have been measured after `to`.
            // The caller's end day then moves to that day; the query has already taken its values.
            if (r.MeasDay > to)
                to = r.MeasDay;
            const QString dayText = F_Mask_Format(r.MeasDay, G_DateMaskYmd);
            const QString timeText = F_Mask_Format(r.MeasTime, QStringLiteral("@@:@@"));
            const QDate day = F_StoredDay_Get(r.MeasDay);
            if (!day.isValid() || !F_IsTime(timeText))
                continue; // a day and time that form no moment cannot be shown
            const QString saveTz = F_Text_Get(q.value(3)).trimmed();
            // Without a stored slot the zone is worked out from the time and day of the reading.
            if (saveTz.isEmpty()) {
                QString storage;
                r.Zone = F_TimeZone_Get(timeText, r.MeasDay, storage);
            } else {
                // A slot code no writer stores keeps the zone of the row before, as the grid did.
                const short z = zoneOfSlot(saveTz);
                r.Zone = z ? z : lastZone;
            }
            lastZone = r.Zone;
            r.Glucose = F_Short_Get(q.value(4));
            r.Mark = F_Text_Get(q.value(5));
            const QString meal = F_Text_Get(q.value(6));
            r.Cols[0] = F_Date_Format(day, L_S_DATE_FORMAT_OTHER_DATA_TABLE_01);
            r.Cols[1] = timeText;
            r.Cols[11] = F_Text_Get(q.value(2));
            r.Cols[2] = (r.Zone >= 1 && r.Zone <= 5) ? F_HinkaiZoneNames_Get()[size_t(r.Zone - 1)] : QString();
            r.Cols[10] = F_MarkText_Get(r.Mark);
            // Both flags compare the caption, not the code, so the captions of the different marks
            // must differ from one another.
            r.UserZone = r.Cols[10] == L_C_COMMON_CHANGE_TIMEZONE_1;
            r.MealTime = r.Cols[10] == L_C_COMMON_MEAL_TIME_1;
            // The day's colour hangs on the formatted date: a format that shows neither of these
            // texts leaves DayBack at its default.
            if (r.Cols[0].contains(L_C_COMMON_13))
                r.DayBack = 0xF9E1B0;
            else if (r.Cols[0].contains(L_C_COMMON_14))
                r.DayBack = 0xA0A0FF;
            // -1 means a row without a value. It is listed with its date, time, zone and mark, but
            // gets no value columns and stays out of the statistics.
            if (r.Glucose == -1) {
                rows << r;
                continue;
            }
            // In mmol the stored number counts tenths: 55 is shown as 5.5.
            r.Cols[3] = mmol() ? F_Round_Format(r.Glucose / 10.0, 1) : QString::number(r.Glucose);
            r.ValueBack = F_RangeColor_Get(r.Glucose, F_TimeSlot_Get(timeText, meal));
            r.Cols[6] = meal;
            r.Cols[4] = F_Text_Get(q.value(7));
            r.Hypo = !r.Cols[4].isEmpty();
            r.Cols[5] = F_Text_Get(q.value(8));
            const QString elapsed = F_Text_Get(q.value(9));
            r.Cols[7] = elapsed.isEmpty() ? QString() : elapsed + L_C_COMMON_Minute_Unit_1;
            r.Cols[8] = F_Text_Get(q.value(10));
            r.Cols[9] = F_Text_Get(q.value(11));
            rows << r;
            // Rows with other marks, an empty one included, are listed but not counted.
            if (r.Mark == QLatin1String("0") || r.Mark == QLatin1String("6")) {
                T_HinkaiData d;
                d.MeasDay = r.MeasDay;
                d.MeasTime = r.MeasTime;
                // Holds the day at midnight; the time of the reading is in MeasTime only.
                d.MeasDateTime = QDateTime(day, QTime(0, 0));
                d.Glucose = r.Glucose;
                d.Meal = meal;
                G_HinkaiData << d;
                ++G_HinkaiDataCount;
                s.Max = std::max(s.Max, r.Glucose);
                s.Min = std::min(s.Min, r.Glucose);
                values << r.Glucose;
                s.Sum += r.Glucose;
                // Summed as double, because squares of many readings could outgrow an integer.
                squares += double(r.Glucose) * r.Glucose;
            }
        }
        const long n = G_HinkaiDataCount;
        if (n > 0) {
            // The second argument is the last index of `values`, not the number of readings.
            s.Median = F_Median_Get(values, n - 1);
            s.Mean = F_Round_Format(double(s.Sum) / n, 1);
        }
        // The sample standard deviation from the running sums, which needs two readings or it
        // would divide by zero. Example: 100, 120 and 140 give a sum of 360 and squares of 44000,
        // so (3 * 44000 - 360 * 360) / (3 * 2) = 400, whose root is 20.
        if (n > 1)
            s.SD = F_Round_Format(qSqrt((n * squares - double(s.Sum) * s.Sum) / (double(n) * (n - 1))), 3);
        s.Count = n;
    }, T_DbWork::Read);

    const QString labels[6] = {L_F_SMBG_DATA_DISP_D_COL3_01_1, L_F_SMBG_DATA_DISP_D_COL3_02_1,
                               L_F_SMBG_DATA_DISP_D_COL3_03_1, L_F_SMBG_DATA_DISP_D_COL3_04_1,
                               L_F_SMBG_DATA_DISP_D_COL3_05_1, L_F_SMBG_DATA_DISP_D_COL3_06_1};
    std::array<QString, 6> shown;
    // No reading was counted: the first five captions get an empty value and the count shows 0.
    if (s.Min == 999) {
        shown[5] = QStringLiteral("0");
    } else if (!mmol()) {
        shown[0] = padded(s.Max);
        shown[1] = padded(s.Min);
        shown[2] = s.Median;
        shown[3] = s.Mean;
        // The deviation was stored with more decimals than the captions need, so it is rounded
        // again here.
        shown[4] = F_Round_Format(F_Num_Get(s.SD), 1);
        shown[5] = padded(s.Count);
    } else {
        // The figures were gathered in tenths, so each except the count is divided by 10: a
        // largest reading of 123 shows as 12.3.
        shown[0] = F_Round_Format(s.Max / 10.0, 1);
        shown[1] = F_Round_Format(s.Min / 10.0, 1);
        shown[2] = F_Round_Format(F_Num_Get(s.Median) / 10.0, 2);
        shown[3] = F_Round_Format(F_Num_Get(s.Mean) / 10.0, 2);
        shown[4] = F_Round_Format(F_Num_Get(s.SD) / 10.0, 2);
        shown[5] = padded(s.Count);
    }
    for (int i = 0; i < 6; ++i)
        summary[size_t(i)] = F_CaptionValue_Join(labels[i], shown[size_t(i)]);
    return ok;
}
