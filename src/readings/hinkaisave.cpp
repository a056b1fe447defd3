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

QString slotColumn(const char *prefix, int slot)
{
    return QString::fromLatin1(prefix) + QStringLiteral("%1").arg(slot, 2, 10, QLatin1Char('0'));
}

// Empties the slots of the period that hold a meter time. Hand-typed values keep a Null time and
// stay (no reading is stored over them afterwards); so do the meal amounts, which a reading
// writes again only when it brings one.
void S_MeterSlots_Clear(const QString &patientId, const QString &from, const QString &to)
{
    for (int slot = 1; slot <= 8; ++slot) {
        const QString glu = slotColumn("GLUCOSE_", slot), time = slotColumn("GLUTIME_", slot);
        F_Query_Exec(QStringLiteral("UPDATE DATA_MEAS SET %1 = NULL, %2 = '' WHERE PATIENT_ID = ?"
                                    " AND (MEAS_DAY BETWEEN ? AND ?) AND %2 <> ''")
                         .arg(glu, time),
                     {patientId, from, to});
    }
}

// The day-table slots that hold a value typed by hand (a value without a meter time), read once
// per day after the meter slots have been emptied. The save leaves them as they are: the user
// typed that value over whatever the meter gave.
class T_TypedSlots
{
public:
    explicit T_TypedSlots(const QString &patientId) : m_patientId(patientId) {}

    bool F_Typed(const QDate &day, short slot)
    {
        if (slot < 1 || slot > 8)
            return false;
        const QString key = day.toString(QStringLiteral("yyyyMMdd"));
        auto it = m_days.constFind(key);
        if (it == m_days.cend())
            it = m_days.insert(key, F_Day_Read(key));
        return *it & (1u << slot);
    }

private:
    quint16 F_Day_Read(const QString &day) const
    {
        static const QString sql = [] {
            QStringList cols;
            for (int slot = 1; slot <= 8; ++slot)
                cols << QStringLiteral("(%1 IS NOT NULL AND COALESCE(%2, '') = '')")
                            .arg(slotColumn("GLUCOSE_", slot), slotColumn("GLUTIME_", slot));
            return QStringLiteral("SELECT %1 FROM DATA_MEAS WHERE PATIENT_ID = ? AND MEAS_DAY = ?")
                .arg(cols.join(QStringLiteral(", ")));
        }();
        quint16 typed = 0;
        for (const QVariantList &row : F_StatementRows_Get(sql, {m_patientId, day}))
            for (int slot = 1; slot <= 8; ++slot)
                if (row.value(slot - 1).toInt() != 0)
                    typed |= quint16(1u << slot);
        return typed;
    }

    QString m_patientId;
    QHash<QString, quint16> m_days;
};

void S_Row_Save(const T_HinkaiSaveRow &r, int mode, const QDateTime &lastMeal, const QString &patientId,
                T_TypedSlots &typed)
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

    QString mark = F_MarkCode_Get(r.MarkText.trimmed(), false);
    const QString timeText = F_Date_Format(at, QStringLiteral("hh:nn"));
    if (typed.F_Typed(storage, F_ZoneSlot_Get(zone, afterMeal)))
        mark = F_MarkCode_Get(mark, true); // as the slot store gives it back
    else if (!S_SlotReading_Save(patientId, F_Date_Format(storage, QStringLiteral("yyyy/mm/dd")), timeText,
                                 QString::number(zone), afterMeal, QString::number(r.Glucose), mark,
                                 r.MealAmount.trimmed()))
        throw StoreFailed{};

    // An empty mark is stored as the empty text, as the table's other writers store it.
    S_Width_Check(QStringLiteral("MEAL"), afterMeal, 50);
    S_Width_Check(QStringLiteral("MARK"), mark, 50);
    F_Query_Exec(QStringLiteral("UPDATE DATA_HINKAI SET MEAL = ?, SAVE_DAY = ?, SAVE_TZ = ?, MARK = ?"
                                " WHERE PATIENT_ID = ? AND MEAS_DAY = ? AND MEAS_TIME = ? AND SEQ = ?"),
                 {afterMeal.isNull() ? QStringLiteral("") : afterMeal, storage.toString(QStringLiteral("yyyyMMdd")),
                  QString::number(F_ZoneSlot_Get(zone, afterMeal)), mark, patientId, r.MeasDay,
                  at.toString(QStringLiteral("HHmm")), r.Seq.trimmed()});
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
                S_MeterSlots_Clear(patientId, from, to);
                if (progress) {
                    progress->Show(L_F_PROGRESS_BAR_FRM_CAPTION_4);
                    progress->S_Max_Set(int(rows.size()));
                }
                QDateTime lastMeal; // the latest meal-time row above the reading
                T_TypedSlots typed(patientId);
                int n = 0;
                for (const T_HinkaiSaveRow &r : rows) {
                    if (r.MarkText == L_C_COMMON_MEAL_TIME_1) {
                        const QDate d = F_StoredDay_Get(r.MeasDay);
                        const int hhmm = F_IsTime(r.Time) ? F_TimeHhmm_Get(r.Time) : -1;
                        lastMeal = (d.isValid() && hhmm >= 0) ? QDateTime(d, QTime(hhmm / 100, hhmm % 100)) : QDateTime();
                    } else {
                        S_Row_Save(r, mode, lastMeal, patientId, typed);
                    }
                    if (progress)
                        progress->S_Step_Set(++n);
                }
            });
        });
    } catch (const StoreFailed &) {
        return false; // rolled back; the store has said why
    }
}
