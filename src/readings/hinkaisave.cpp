#include "readings/hinkaisave.h"

#include "frame/language.h"
#include "frame/locale_format.h"
#include "frame/progress.h"
#include "frame/slots.h"
#include "frame/units.h"
#include "reception/measstore.h"
#include "reception/recvcheck.h"
#include "records/config.h"
#include "records/dbquery.h"
#include "uitexts/uitexts_gen.h"

#include <QHash>
#include <QStringList>

namespace {

// A store procedure failed and has shown its error box; the save rolls back without a second box.
struct StoreFailed {};

// The readings of the grid's days as the file holds them: SAVE_DAY, SAVE_TZ, MEAL, MARK by day,
// time and sequence number.
class T_StoredReadings
{
public:
    T_StoredReadings(const QString &patientId, const QList<T_HinkaiSaveRow> &rows)
    {
        QString first, last;
        for (const T_HinkaiSaveRow &r : rows) {
            if (first.isEmpty() || r.MeasDay < first)
                first = r.MeasDay;
            if (last.isEmpty() || r.MeasDay > last)
                last = r.MeasDay;
        }
        if (first.isEmpty())
            return;
        for (const QVariantList &row : F_StatementRows_Get(
                 QStringLiteral("SELECT MEAS_DAY, MEAS_TIME, SEQ, SAVE_DAY, SAVE_TZ, MEAL, MARK FROM DATA_HINKAI "
                                "WHERE PATIENT_ID = ? AND MEAS_DAY >= ? AND MEAS_DAY <= ?"),
                 {patientId, first, last}))
            m_rows.insert(key(row[0].toString(), row[1].toString(), row[2].toString()),
                          {row[3].toString(), row[4].toString(), row[5].toString(), row[6].toString()});
    }
    // SAVE_DAY, SAVE_TZ, MEAL, MARK; empty when the reading is not stored.
    QStringList F_Row_Get(const QString &day, const QString &hhmm, const QString &seq) const
    {
        return m_rows.value(key(day, hhmm, seq));
    }

private:
    static QString key(const QString &day, const QString &hhmm, const QString &seq)
    {
        return day + QLatin1Char('|') + hhmm.trimmed() + QLatin1Char('|') + seq.trimmed();
    }
    QHash<QString, QStringList> m_rows;
};

// Writes onto the reading's own DATA_HINKAI row what the grid gives it (zone, after-meal mark,
// mark) when that differs from what the row holds; the days it was and is filed under go into
// `days`.
void S_Row_Save(const T_HinkaiSaveRow &r, int mode, const QDateTime &lastMeal, const QString &patientId,
                const T_StoredReadings &stored, QStringList &days)
{
    const QDate day = F_StoredDay_Get(r.MeasDay);
    if (!day.isValid() || !F_IsTime(r.Time))
        throw TypeMismatch();
    const int hhmm = F_TimeHhmm_Get(r.Time);
    const QDateTime at(day, QTime(hhmm / 100, hhmm % 100));

    QString storageText = F_Date_Format(day, QStringLiteral("yyyy/mm/dd"));
    short zone = F_TimeZone_Get(r.Time, r.MeasDay, storageText);
    QDate storage = F_DateText_Get(storageText);
    if (!storage.isValid())
        storage = day;
    if (r.UserZone) {
        zone = r.Zone;
        storage = F_UserZoneDay_Get(day, zone, hhmm);
    }
    if (zone < 1 || zone > 5)
        throw TypeMismatch();

    QString afterMeal = r.AfterMeal.trimmed();
    if (mode == 1) {
        if (afterMeal == G_AFTERMEAL_MARK_3)
            afterMeal.clear();
        if (afterMeal.isEmpty() && lastMeal.isValid() && F_AfterMealWindow_Hit(lastMeal, at))
            afterMeal = G_AFTERMEAL_MARK_3;
        if (afterMeal.isEmpty() && G_TZ_TYPE == QLatin1String("1") && r.BeforeMeal.trimmed().isEmpty()
            && F_AfterMealStart_Hit(storage, zone, at))
            afterMeal = G_AFTERMEAL_MARK_3;
    }

    // The mark as the slot store keeps it. An empty mark is stored as the empty text, as the
    // table's other writers store it.
    const QString mark = F_MarkCode_Get(F_MarkCode_Get(r.MarkText.trimmed(), false), true);
    const QString hhnn = at.toString(QStringLiteral("HHmm"));
    const QStringList now{storage.toString(QStringLiteral("yyyyMMdd")), QString::number(F_ZoneSlot_Get(zone, afterMeal)),
                          afterMeal.isNull() ? QStringLiteral("") : afterMeal, mark};
    const QStringList before = stored.F_Row_Get(r.MeasDay, hhnn, r.Seq);
    if (before.isEmpty() || before == now)
        return; // gone from the file, or nothing to change
    S_Width_Check(QStringLiteral("MEAL"), afterMeal, 50);
    S_Width_Check(QStringLiteral("MARK"), mark, 50);
    F_Query_Exec(QStringLiteral("UPDATE DATA_HINKAI SET SAVE_DAY = ?, SAVE_TZ = ?, MEAL = ?, MARK = ?"
                                " WHERE PATIENT_ID = ? AND MEAS_DAY = ? AND MEAS_TIME = ? AND SEQ = ?"),
                 QVariantList{now[0], now[1], now[2], now[3], patientId, r.MeasDay, hhnn, r.Seq.trimmed()});
    days << before[0] << now[0];
}

// The days from `from` to `to` ("yyyymmdd").
QStringList F_Days_Get(const QString &from, const QString &to)
{
    QStringList out;
    const QDate last = F_StoredDay_Get(to);
    for (QDate d = F_StoredDay_Get(from); d.isValid() && last.isValid() && d <= last; d = d.addDays(1))
        out << F_StoredDay_Text(d);
    return out;
}

} // namespace

bool F_Hinkai_DataSave(const QList<T_HinkaiSaveRow> &rows, int mode, const QString &patientId, const QString &from,
                       const QString &to, T_ProgressSink *progress)
{
    // The progress window goes whichever way the save ends.
    struct Unloader {
        T_ProgressSink *p;
        ~Unloader() { if (p) p->Unload(); }
    } unloader{progress};
    try {
        return F_Reported_Run([&] {
            S_PatientTransaction_Run(patientId, [&] {
                if (progress) {
                    progress->Show(L_F_PROGRESS_BAR_FRM_CAPTION_4);
                    progress->S_Max_Set(int(rows.size()));
                }
                // What the user changed goes onto the readings; then the day rows are made again
                // from the readings as the file holds them now (another PC's reception stored
                // since the grid was loaded included), for the period and every day a reading
                // left or joined.
                const T_StoredReadings stored(patientId, rows);
                QStringList days = F_Days_Get(from, to);
                QDateTime lastMeal; // the latest meal-time row above the reading
                int n = 0;
                for (const T_HinkaiSaveRow &r : rows) {
                    if (r.MarkText == L_C_COMMON_MEAL_TIME_1) {
                        const QDate d = F_StoredDay_Get(r.MeasDay);
                        const int hhmm = F_IsTime(r.Time) ? F_TimeHhmm_Get(r.Time) : -1;
                        lastMeal = (d.isValid() && hhmm >= 0) ? QDateTime(d, QTime(hhmm / 100, hhmm % 100)) : QDateTime();
                    } else {
                        S_Row_Save(r, mode, lastMeal, patientId, stored, days);
                    }
                    if (progress)
                        progress->S_Step_Set(++n);
                }
                if (!S_DaySlots_Rebuild(patientId, days))
                    throw StoreFailed{};
            });
        });
    } catch (const StoreFailed &) {
        return false; // rolled back; the store has said why
    }
}
