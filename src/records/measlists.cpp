/*
 * Turns the current patient's DATA_MEAS rows of a period into the lists the graphs work on.
 * S_SlotValues_Load goes straight from rows to a flat list. The other path has two steps:
 * S_DayArray_Load lays the rows out by calendar day, with gaps marked and the following day's
 * slots attached, and S_DayArray_ToList then flattens that array from a chosen start slot. The
 * second step relies on the extra last element that the first one adds.
 */
#include "records/measlists.h"
#include "records/dbquery.h"
#include "records/graphs.h"
#include "records/patient.h"
#include "uitexts/uitexts_gen.h"

namespace {

// The columns in the order the loaders read them: MEAS_DAY, GLUCOSE_01..08, INSULIN_01..04, MEMO_01.
QSqlQuery rangeQuery(const QString &fromDay, const QString &toDay)
{
    // The bounds are compared as texts, which gives calendar order only because a stored day is
    // year, month, day at fixed width. S_DayArray_Load also depends on the ascending order.
    return F_Query_Exec(QStringLiteral("SELECT MEAS_DAY, GLUCOSE_01, GLUCOSE_02, GLUCOSE_03, GLUCOSE_04, GLUCOSE_05, "
                                       "GLUCOSE_06, GLUCOSE_07, GLUCOSE_08, INSULIN_01, INSULIN_02, INSULIN_03, "
                                       "INSULIN_04, MEMO_01 FROM DATA_MEAS WHERE PATIENT_ID = ? AND MEAS_DAY >= ? "
                                       "AND MEAS_DAY <= ? ORDER BY PATIENT_ID, MEAS_DAY"),
                        {G_PATIENT_ID, fromDay, toDay});
}

constexpr int kDay = 0, kGlucose = 1, kInsulin = 9, kMemo = 13;

// Slots 1 and 2 take the breakfast insulin, 3 and 4 lunch, 5 and 6 supper, 7 and 8 bedtime.
int insulinColumn(int slot) { return kInsulin + (slot + 1) / 2 - 1; }

QString mealLabel(bool before) { return before ? L_C_COMMON_BEFORE_FOOD_1 : L_C_COMMON_AFTER_FOOD_1; }

} // namespace

void S_SlotValues_Load(T_GluStatistics &stats, const QString &fromDay, const QString &toDay, short allSlots)
{
    // Both counts are set again only after the walk, so a value that makes F_Short_Get throw
    // leaves them at 0.
    stats.Rows.clear();
    stats.Count = stats.RowCount = 0;
    QSqlQuery q = rangeQuery(fromDay, toDay);
    while (q.next()) {
        const QString measDay = F_Text_Get(q.value(kDay));
        const QDate date = F_DateText_Get(F_StoredDay_Mask(measDay));
        if (!date.isValid())
            continue;
        const QString memo = F_Text_Get(q.value(kMemo));
        for (int j = 1; j <= 8; ++j) {
            const QVariant v = q.value(kGlucose + j - 1);
            if (!F_ValueNumeric(v) || (allSlots != 1 && G_GraphJkTz[j - 1] != 1))
                continue;
            T_GluRow row;
            row.TimeZone = short(j);
            row.MeasDay = measDay;
            row.MeasDate = date;
            row.Glucose = F_Short_Get(v);
            // Two slots share one insulin column: slots 1 and 2 both give column 9, and slot 8
            // gives 9 + 9 / 2 - 1 = 12, the last before the memo.
            row.Insulin = F_Text_Get(q.value(insulinColumn(j)));
            row.MealLabel = mealLabel(j % 2 == 1);
            row.Memo = memo;
            stats.Rows.append(row);
        }
    }
    stats.Count = stats.RowCount = stats.Rows.size();
}

void S_DayArray_Load(QVector<T_GluDay> &days, const QString &fromDay, const QString &toDay)
{
    const QDate first = F_StoredDay_Get(fromDay);
    const QDate last = F_StoredDay_Get(toDay);
    // Both ends count: 20240130 to 20240202 is 3 days apart and gives n = 4, so 5 elements. An
    // invalid or reversed period gives n = 0 and only the extra element.
    const long n = (first.isValid() && last.isValid() && last >= first) ? first.daysTo(last) + 1 : 0;
    days = QVector<T_GluDay>(n + 1);

    QSqlQuery q = rangeQuery(fromDay, toDay);
    bool haveRow = q.next();
    QDate rowDate = haveRow ? F_StoredDay_Get(F_Text_Get(q.value(kDay))) : QDate();
    for (long j = 0; j < n; ++j) {
        const QDate d = first.addDays(j);
        T_GluDay &day = days[j];
        day.MeasDate = d;
        day.MeasDay = d.toString(QStringLiteral("yyyyMMdd"));
        // -1 marks a slot without a value, which S_DayArray_ToList skips; a measured 0 stays
        // distinct from it.
        day.Glucose.fill(-1);
        day.Glucose[0] = 0;
        // Rows that cannot belong to this or a later day (no date, or a second row of a day
        // already filled) are passed over.
        while (haveRow && (!rowDate.isValid() || rowDate < d)) {
            // Days and rows advance side by side in one pass, as the query is forward-only;
            // rowDate must be renewed with each step, or the loop would test the old row.
            haveRow = q.next();
            rowDate = haveRow ? F_StoredDay_Get(F_Text_Get(q.value(kDay))) : QDate();
        }
        if (haveRow && rowDate == d) {
            for (int k = 1; k <= 8; ++k) {
                const QVariant v = q.value(kGlucose + k - 1);
                if (F_ValueNumeric(v)) {
                    day.Glucose[k] = F_Short_Get(v);
                    day.Insulin[k] = F_Text_Get(q.value(insulinColumn(k)));
                }
            }
            day.Memo = F_Text_Get(q.value(kMemo));
            haveRow = q.next();
            rowDate = haveRow ? F_StoredDay_Get(F_Text_Get(q.value(kDay))) : QDate();
        }
    }
    // The period is a ring: the day after the last day is the first day.
    for (long j = 0; j < n; ++j) {
        // With n = 3 the day at index 2 takes its slots 9 to 16 from index 0; a single day takes
        // them from itself. Only 1 to 8 are read and only 9 to 16 written, so the order of the
        // days does not matter.
        const T_GluDay &next = days[(j + 1) % n];
        for (int k = 1; k <= 8; ++k)
            days[j].Glucose[8 + k] = next.Glucose[k];
    }
    // It lends its day, insulin and memo to the last day's carried-over slots. Its own glucose is
    // not read by S_DayArray_ToList, which takes values from the first n elements only.
    T_GluDay &extra = days[n];
    if (n > 0) {
        extra.MeasDay = days[0].MeasDay;
        extra.MeasDate = days[0].MeasDate;
        extra.Insulin = days[0].Insulin;
        extra.Memo = days[0].Memo;
    }
    extra.Glucose.fill(0);
}

void S_DayArray_ToList(const QVector<T_GluDay> &days, T_GluStatistics &stats, short startOffset)
{
    stats.Rows.clear();
    stats.Count = stats.RowCount = 0;
    const long n = days.size() - 1;
    if (n <= 0)
        return;
    stats.Rows.reserve(9 * n);
    for (long i = 0; i < n; ++i) {
        const T_GluDay &day = days[i];
        const T_GluDay &next = days[i + 1];
        // With startOffset 4, j runs from 5 to 12: slots 5 to 8 of this day, then 9 to 12, which
        // are slots 1 to 4 of the next day.
        for (int j = startOffset + 1; j <= startOffset + 8; ++j) {
            if (day.Glucose[j] < 0)
                continue;
            // The value sits in this day's array, but from j = 9 on its date, memo and insulin
            // belong to the next day.
            const T_GluDay &owner = j <= 8 ? day : next;
            T_GluRow row;
            row.Glucose = day.Glucose[j];
            row.TimeZone = short(j <= 8 ? j : j - 8);
            row.MeasDay = owner.MeasDay;
            row.MeasDate = owner.MeasDate;
            row.Memo = owner.Memo;
            row.Insulin = owner.Insulin[row.TimeZone];
            // As startOffset is even, odd slots stay before the meal and even slots after it, as
            // in S_SlotValues_Load.
            row.MealLabel = mealLabel((j - startOffset) % 2 == 1);
            stats.Rows.append(row);
            ++stats.Count;
        }
        const int ninth = startOffset + 9;
        // With startOffset 4 this is index 13, the next day's slot 5. A day with all nine values
        // thus adds 8 to Count but 9 to RowCount.
        if (day.Glucose[ninth] >= 0) {
            T_GluRow row;
            row.Glucose = day.Glucose[ninth];
            row.TimeZone = 9;
            row.MeasDay = next.MeasDay;
            row.MeasDate = next.MeasDate;
            row.Memo = next.Memo;
            row.Insulin = next.Insulin[startOffset + 1];
            row.MealLabel = mealLabel(true);
            stats.Rows.append(row);
        }
    }
    stats.RowCount = stats.Rows.size();
}
