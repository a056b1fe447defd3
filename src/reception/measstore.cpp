#include "reception/measstore.h"

#include "frame/locale_format.h"
#include "frame/slots.h"
#include "frame/units.h"
#include "reception/recvrow.h"
#include "records/config.h"
#include "records/dbquery.h"
#include "platform/errors.h"
#include "uitexts/uitexts_gen.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QSqlQuery>
#include <algorithm>
#include <optional>
#include <tuple>

namespace {

// An input that the store refuses before it writes anything, shown as the error box.
struct StoreRefusal {
    int number;
    QString description;
};

// The highest sequence number a reading of one patient, day and time can get: SEQ holds three
// characters.
constexpr int kSeqLast = 999;

bool run(const std::function<void()> &work)
{
    try {
        return F_Reported_Run(work);
    } catch (const StoreRefusal &r) {
        S_Error_Show(r.number, r.description);
        return false;
    }
}

[[noreturn]] void refuse(const QString &what, const QString &value, const QString &expected)
{
    throw StoreRefusal{13, QStringLiteral("Type mismatch: %1 \"%2\" is not %3").arg(what, value, expected)};
}

bool blank(const QString &s) { return s.trimmed().isEmpty(); }

// A whole number written with digits and an optional sign, within the 16-bit range.
short wholeNumber(const QString &what, const QString &text)
{
    // The common case, a few plain digits, without the pattern.
    if (!text.isEmpty() && text.size() <= 4
        && std::all_of(text.begin(), text.end(), [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }))
        return short(text.toInt());
    static const QRegularExpression re(QStringLiteral("^\\s*[+-]?\\d+\\s*\\z"));
    if (!re.match(text).hasMatch())
        refuse(what, text, QStringLiteral("a whole number"));
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    if (!ok || v < -32768 || v > 32767)
        throw StoreRefusal{6, QStringLiteral("Overflow: %1 \"%2\"").arg(what, text)};
    return short(v);
}

// A decimal number with "." as separator (the caller has replaced the locale's).
double decimalNumber(const QString &what, const QString &text)
{
    static const QRegularExpression re(QStringLiteral("^\\s*[+-]?(\\d+(\\.\\d*)?|\\.\\d+)\\s*\\z"));
    if (!re.match(text).hasMatch())
        refuse(what, text, QStringLiteral("a number"));
    return text.trimmed().toDouble();
}

QString dayText(const QString &what, const QString &text)
{
    const QDate d = F_DispDate_Get(text);
    if (!d.isValid())
        refuse(what, text, QStringLiteral("a date"));
    return d.toString(QStringLiteral("yyyyMMdd"));
}

int timeHhmm(const QString &text)
{
    if (!F_IsTime(text))
        refuse(QStringLiteral("the time"), text, QStringLiteral("a time of day"));
    return F_TimeHhmm_Get(text);
}

QString hhmmText(int hhmm) { return QStringLiteral("%1").arg(hhmm, 4, 10, QLatin1Char('0')); }

short zoneNumber(const QString &text)
{
    const short z = wholeNumber(QStringLiteral("the zone"), text);
    if (z < 1 || z > 5)
        refuse(QStringLiteral("the zone"), text, QStringLiteral("a zone from 1 to 5"));
    return z;
}

QString slotColumn(const char *prefix, short slot)
{
    return QString::fromLatin1(prefix) + QStringLiteral("%1").arg(slot, 2, 10, QLatin1Char('0'));
}

// The day-table columns of slots 1 to 8, named once: every stored reading needs two of them.
const QString &slotColumn(int which, short slot)
{
    static const auto names = [] {
        std::array<std::array<QString, 9>, 4> n;
        const char *prefixes[4] = {"GLUCOSE_", "GLUTIME_", "INSULIN_", ""};
        for (int p = 0; p < 3; ++p)
            for (short s = 1; s <= 8; ++s)
                n[p][s] = slotColumn(prefixes[p], s);
        return n;
    }();
    return names[which][slot];
}
const QString &glucoseColumn(short slot) { return slotColumn(0, slot); }
const QString &gluTimeColumn(short slot) { return slotColumn(1, slot); }


// Meal amount columns of the after-meal slots 2, 4 and 6.
QString mealColumn(short slot)
{
    switch (slot) {
    case 2: return QStringLiteral("MEAL_01_1");
    case 4: return QStringLiteral("MEAL_02_1");
    case 6: return QStringLiteral("MEAL_03_1");
    default: return QString();
    }
}

// A day row's slots: GLUCOSE_01..08 and GLUTIME_01..08.
struct DaySlots {
    std::array<QVariant, 8> glucose;
    std::array<QString, 8> time;
};

// GLUCOSE_01..08, GLUTIME_01..08 as a column list, and a row's slots read from that list.
QString slotColumnList()
{
    static const QString list = [] {
        QStringList cols;
        for (int which = 0; which < 2; ++which)
            for (short s = 1; s <= 8; ++s)
                cols << slotColumn(which, s);
        return cols.join(QStringLiteral(", "));
    }();
    return list;
}
DaySlots daySlots(const QVariantList &row, int first)
{
    DaySlots d;
    for (int k = 0; k < 8; ++k) {
        d.glucose[k] = row.value(first + k);
        d.time[k] = row.value(first + 8 + k).toString();
    }
    return d;
}

// A slot holds a value typed by hand when it has a value and no meter time.
bool typedByHand(const QVariant &glucose, const QString &time) { return !glucose.isNull() && time.trimmed().isEmpty(); }

// The moment of a reading that fills a slot of `day` at `hhmm`. A reading after midnight is filed
// under the day before in the slots from supper on (a late zone before noon closes the day
// before), so a time before noon there was taken on the next day.
QDateTime slotMoment(const QDate &day, short slot, int hhmm)
{
    const QDate taken = (slot >= 5 && hhmm < 1200) ? day.addDays(1) : day;
    return QDateTime(taken, QTime(hhmm / 100, hhmm % 100));
}

// A stored slot time "hhnn" as hhmm; -1 when it reads as none.
int slotHhmm(const QString &time)
{
    const QString t = time.trimmed();
    bool ok = false;
    const int v = t.toInt(&ok);
    return (ok && t.size() == 4 && v >= 0 && v / 100 < 24 && v % 100 < 60) ? v : -1;
}

// Whether a reading of `value` at `hhmm` goes into slot `slot` of `day`, which holds `held` (Null:
// nothing) at `heldTime`. The lowest rule (G_SMBG_UP_TYPE "1") keeps the lowest value. Otherwise
// the latest reading stays: a reading older than the one the slot holds does not replace it, as
// when two downloads of one meter are saved in the other order. A value typed by hand (no meter
// time) takes any reading under that rule.
bool slotTakes(const QVariant &held, const QString &heldTime, const QDate &day, short slot, short value, int hhmm)
{
    if (G_SMBG_UP_TYPE == QLatin1String("1"))
        return value < (held.isNull() ? 999 : held.toInt());
    if (held.isNull() || typedByHand(held, heldTime))
        return true;
    const int heldHhmm = slotHhmm(heldTime);
    return heldHhmm < 0 || slotMoment(day, slot, hhmm) > slotMoment(day, slot, heldHhmm);
}

// Writes `cols` = `values` into the patient's day row: an update of the stored row, or a new row.
void dayRow_Write(const QString &patientId, const QString &day, bool exists, const QStringList &cols,
                  QVariantList values)
{
    if (exists) {
        S_Statement_Exec(QStringLiteral("UPDATE DATA_MEAS SET %1 = ? WHERE PATIENT_ID = ? AND MEAS_DAY = ?")
                             .arg(cols.join(QStringLiteral(" = ?, "))),
                         values << patientId << day);
        return;
    }
    QStringList marks;
    for (int i = 0; i < cols.size() + 2; ++i)
        marks << QStringLiteral("?");
    S_Statement_Exec(QStringLiteral("INSERT INTO DATA_MEAS (PATIENT_ID, MEAS_DAY, %1) VALUES (%2)")
                         .arg(cols.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
                     QVariantList{patientId, day} + values);
}

void widths_Check(std::initializer_list<std::tuple<const char *, QString, int>> fields)
{
    for (const auto &[column, value, width] : fields)
        S_Width_Check(QString::fromLatin1(column), value, width);
}

// ---- the rows a batch of stores has read and written ----
//
// Only whole months of one patient are remembered: a month read holds every row whose day begins
// with its "yyyymm" (the stores ask for eight-digit days only), so a remembered day without an
// entry has no row.
struct BatchRows {
    QString patient;
    QSet<QString> months;
    QHash<QString, DaySlots> days;                          // DATA_MEAS: day -> its slots
    QHash<QString, QList<std::pair<QVariant, QVariant>>> readings; // DATA_HINKAI: day + time -> (SEQ, GLUCOSE)
};
int g_batchDepth = 0;
BatchRows g_batch;

bool eightDigits(const QString &day)
{
    return day.size() == 8 && std::all_of(day.begin(), day.end(), [](QChar c) { return c >= '0' && c <= '9'; });
}

// The remembered rows of the patient's month of `day`, read on first use; null when there is no
// batch or the day is not one the month look-up can answer.
BatchRows *batchMonth(const QString &patientId, const QString &day)
{
    if (g_batchDepth == 0 || !eightDigits(day))
        return nullptr;
    if (g_batch.patient != patientId) {
        g_batch = BatchRows();
        g_batch.patient = patientId;
    }
    const QString month = day.left(6);
    if (g_batch.months.contains(month))
        return &g_batch;
    const QString upper = month + QLatin1Char('~'); // after every digit
    for (const QVariantList &r :
         F_StatementRows_Get(QStringLiteral("SELECT MEAS_DAY, %1 FROM DATA_MEAS WHERE PATIENT_ID = ? AND "
                                            "MEAS_DAY >= ? AND MEAS_DAY < ?").arg(slotColumnList()),
                             {patientId, month, upper}))
        g_batch.days.insert(r[0].toString(), daySlots(r, 1));
    for (const QVariantList &r :
         F_StatementRows_Get(QStringLiteral("SELECT MEAS_DAY, MEAS_TIME, SEQ, GLUCOSE FROM DATA_HINKAI WHERE PATIENT_ID = ? "
                                            "AND MEAS_DAY >= ? AND MEAS_DAY < ?"),
                             {patientId, month, upper}))
        g_batch.readings[r[0].toString() + QLatin1Char('|') + r[1].toString()].append({r[2], r[3]});
    g_batch.months.insert(month);
    return &g_batch;
}

} // namespace

T_StoreBatch::T_StoreBatch() { ++g_batchDepth; }

T_StoreBatch::~T_StoreBatch()
{
    if (--g_batchDepth == 0)
        g_batch = BatchRows();
}

short F_ZoneSlot_Get(short zone, const QString &afterMeal)
{
    if (zone == 4)
        return 7;
    if (zone == 5)
        return 8;
    if (zone < 1 || zone > 3)
        return 0;
    return afterMeal.isEmpty() ? short(2 * zone - 1) : short(2 * zone);
}

QDate F_UserZoneDay_Get(const QDate &measDate, short zone, int hhmm)
{
    return (zone >= 3 && hhmm < 1200) ? measDate.addDays(-1) : measDate;
}

QString F_MarkCode_Get(const QString &mark, bool slotStore)
{
    // Each code with its label and the other texts that name it (no list is built: every stored
    // reading passes here).
    static const QString adopted = QStringLiteral("採用(ソフト)"), rejected = QStringLiteral("不採用(ソフト)");
    struct Row {
        const QString *label;
        const char *alias; // or nullptr
        const char *code;
        bool slotOnly;
    };
    static const QString none;
    const Row rows[] = {
        {&none, nullptr, "0", false},
        {&L_C_COMMON_Control_1, nullptr, "1", false},
        {&L_C_COMMON_Delete_1, "Delete", "2", false},
        {&L_C_COMMON_Temperature_1, nullptr, "3", false},
        {&L_C_COMMON_MEAL_TIME_1, "MealTime", "4", false},
        {&adopted, nullptr, "5", true},
        {&L_C_COMMON_CHANGE_TIMEZONE_1, nullptr, "6", false},
        {&rejected, nullptr, "8", true},
        {&L_C_COMMON_Delete_2, nullptr, "9", false},
    };
    for (const Row &r : rows) {
        if (r.slotOnly && !slotStore)
            continue;
        if (*r.label == mark || (r.alias && mark == QLatin1String(r.alias)) || mark == QLatin1String(r.code))
            return QString::fromLatin1(r.code);
    }
    return QStringLiteral("!") + mark;
}

bool S_SlotReading_Save(const QString &patientId, const QString &storageDay, const QString &time,
                        const QString &zone, const QString &afterMeal, const QString &glucose, QString &mark,
                        const QString &mealAmount)
{
    return run([&] {
        const QString day = dayText(QStringLiteral("the storage day"), storageDay);
        const QString slotTime = hhmmText(timeHhmm(time));
        const short slot = F_ZoneSlot_Get(zoneNumber(zone), afterMeal);
        const QString code = F_MarkCode_Get(mark, true);
        mark = code;
        if (code != QLatin1String("0") && code != QLatin1String("6"))
            return;
        const short value = wholeNumber(QStringLiteral("the glucose value"), glucose);
        const QString meal = mealColumn(slot);
        const bool withMeal = !meal.isEmpty() && !blank(mealAmount);
        if (withMeal)
            S_Width_Check(meal, mealAmount, 10);
        widths_Check({{"PATIENT_ID", patientId, 15}});

        const QString &gluCol = glucoseColumn(slot);
        const QString &timeCol = gluTimeColumn(slot);
        BatchRows *batch = batchMonth(patientId, day);
        bool exists = false;
        QVariant stored;
        QString storedTime;
        if (batch) {
            const auto it = batch->days.constFind(day);
            exists = it != batch->days.cend();
            if (exists) {
                stored = it->glucose[slot - 1];
                storedTime = it->time[slot - 1];
            }
        } else {
            const QList<QVariantList> found = F_StatementRows_Get(
                QStringLiteral("SELECT %1, %2 FROM DATA_MEAS WHERE PATIENT_ID = ? AND MEAS_DAY = ?").arg(gluCol, timeCol),
                {patientId, day});
            exists = !found.isEmpty();
            if (exists) {
                stored = found[0][0];
                storedTime = found[0][1].toString();
            }
        }
        if (!slotTakes(stored, storedTime, F_StoredDay_Get(day), slot, value, slotTime.toInt()))
            return;

        if (exists) {
            QString sql = QStringLiteral("UPDATE DATA_MEAS SET %1 = ?, %2 = ?").arg(gluCol, timeCol);
            QVariantList values{int(value), slotTime};
            if (withMeal) {
                sql += QStringLiteral(", %1 = ?").arg(meal);
                values << mealAmount;
            }
            S_Statement_Exec(sql + QStringLiteral(" WHERE PATIENT_ID = ? AND MEAS_DAY = ?"), values << patientId << day);
        } else {
            QString cols = QStringLiteral("PATIENT_ID, MEAS_DAY, %1, %2").arg(gluCol, timeCol);
            QString marks = QStringLiteral("?, ?, ?, ?");
            QVariantList values{patientId, day, int(value), slotTime};
            if (withMeal) {
                cols += QStringLiteral(", ") + meal;
                marks += QStringLiteral(", ?");
                values << mealAmount;
            }
            S_Statement_Exec(QStringLiteral("INSERT INTO DATA_MEAS (%1) VALUES (%2)").arg(cols, marks), values);
        }
        if (batch) {
            DaySlots &g = batch->days[day]; // a new row holds only this slot
            g.glucose[slot - 1] = int(value);
            g.time[slot - 1] = slotTime;
        }
    });
}

bool S_DaySlots_Rebuild(const QString &patientId, const QStringList &days)
{
    return run([&] {
        QStringList wanted;
        for (const QString &d : days)
            if (eightDigits(d) && F_StoredDay_Get(d).isValid())
                wanted << d;
        std::sort(wanted.begin(), wanted.end());
        wanted.erase(std::unique(wanted.begin(), wanted.end()), wanted.end());
        if (wanted.isEmpty())
            return;
        widths_Check({{"PATIENT_ID", patientId, 15}});
        const QString &first = wanted.first(), &last = wanted.last();
        const QSet<QString> wantedSet(wanted.begin(), wanted.end());

        // The readings that fill slots, filed under the days; one is taken at most a day after
        // the day it is filed under.
        struct Stored {
            QString measDay, measTime;
            int seq;
            short value;
            QString amount;
        };
        QHash<QString, std::array<QList<Stored>, 8>> readings;
        for (const QVariantList &r : F_StatementRows_Get(
                 QStringLiteral("SELECT SAVE_DAY, SAVE_TZ, MEAS_DAY, MEAS_TIME, SEQ, GLUCOSE, MEAL_AMOUNT FROM DATA_HINKAI "
                                "WHERE PATIENT_ID = ? AND MEAS_DAY >= ? AND MEAS_DAY <= ? AND GLUCOSE IS NOT NULL "
                                "AND COALESCE(MARK, '') IN ('', '0', '6')"),
                 {patientId, first, F_StoredDay_Text(F_StoredDay_Get(last).addDays(1))})) {
            const QString saveDay = r[0].toString();
            const int slot = r[1].toString().trimmed().toInt();
            if (slot < 1 || slot > 8 || !wantedSet.contains(saveDay) || slotHhmm(r[3].toString()) < 0)
                continue;
            readings[saveDay][slot - 1].append(
                {r[2].toString(), r[3].toString().trimmed(), r[4].toString().trimmed().toInt(), short(r[5].toInt()),
                 r[6].toString()});
        }
        QHash<QString, DaySlots> stored;
        for (const QVariantList &r : F_StatementRows_Get(
                 QStringLiteral("SELECT MEAS_DAY, %1 FROM DATA_MEAS WHERE PATIENT_ID = ? AND MEAS_DAY >= ? AND MEAS_DAY <= ?")
                     .arg(slotColumnList()),
                 {patientId, first, last}))
            stored.insert(r[0].toString(), daySlots(r, 1));

        const QVariant nullInt{QMetaType(QMetaType::Int)};
        for (const QString &day : wanted) {
            const QDate date = F_StoredDay_Get(day);
            const auto found = stored.constFind(day);
            const bool exists = found != stored.cend();
            const DaySlots current = exists ? *found : DaySlots();
            QStringList cols;
            QVariantList values;
            for (short slot = 1; slot <= 8; ++slot) {
                const QVariant &held = current.glucose[slot - 1];
                if (typedByHand(held, current.time[slot - 1]))
                    continue; // the user's value stays
                QList<Stored> &list = readings[day][slot - 1];
                std::sort(list.begin(), list.end(), [](const Stored &a, const Stored &b) {
                    return std::tie(a.measDay, a.measTime, a.seq) < std::tie(b.measDay, b.measTime, b.seq);
                });
                // The slot as the stores fill it, reading by reading in the order they were taken.
                const Stored *best = nullptr;
                for (const Stored &r : list)
                    if (!best ? slotTakes(QVariant(), QString(), date, slot, r.value, slotHhmm(r.measTime))
                              : slotTakes(int(best->value), best->measTime, date, slot, r.value, slotHhmm(r.measTime)))
                        best = &r;
                // A slot that holds a reading as good as the best (the same value under the lowest
                // rule, the same moment under the latest) is left as it is.
                const bool lowest = G_SMBG_UP_TYPE == QLatin1String("1");
                const auto asGood = [&](const Stored &r) {
                    return lowest ? r.value == best->value : r.measDay == best->measDay && r.measTime == best->measTime;
                };
                const bool same = !best ? held.isNull()
                                        : !held.isNull() && std::any_of(list.cbegin(), list.cend(), [&](const Stored &r) {
                                              return asGood(r) && held.toInt() == r.value
                                                     && slotHhmm(current.time[slot - 1]) == slotHhmm(r.measTime);
                                          });
                if (same)
                    continue;
                cols << glucoseColumn(slot) << gluTimeColumn(slot);
                values << (best ? QVariant(int(best->value)) : nullInt)
                       << (best ? hhmmText(slotHhmm(best->measTime)) : QString(QLatin1String("")));
                const QString meal = mealColumn(slot);
                if (best && !meal.isEmpty() && !blank(best->amount)) {
                    S_Width_Check(meal, best->amount, 10);
                    cols << meal;
                    values << best->amount;
                }
            }
            if (cols.isEmpty())
                continue; // the day holds what its readings give: nothing is written
            dayRow_Write(patientId, day, exists, cols, values);
        }
        if (g_batchDepth > 0)
            g_batch = BatchRows(); // read again on next use
    });
}

bool S_Reading_Save(const QString &patientId, const QString &measDay, const QString &time,
                    const QString &afterMeal, const QString &mark, const QString &glucose, const QString &hypo,
                    const QString &beforeMeal, const QString &elapsed, const QString &mealAmount,
                    const QString &afterExercise, const QString &zone, bool storedMark)
{
    return run([&] {
        const short value = (mark == L_C_COMMON_MEAL_TIME_1 && glucose.isEmpty())
                                ? short(-1)
                                : wholeNumber(QStringLiteral("the glucose value"), glucose);
        if (value > 999)
            return;

        const QDate measDate = F_DispDate_Get(measDay);
        if (!measDate.isValid())
            refuse(QStringLiteral("the measurement day"), measDay, QStringLiteral("a date"));
        const int hhmm = timeHhmm(time);
        QString storage = F_Date_Format(measDate, QStringLiteral("yyyy/mm/dd"));
        const QString day = F_StoredDay_Text(measDate);
        const short computed = F_TimeZone_Get(time, day, storage);
        QDate saveDate = F_DateText_Get(storage);
        if (!saveDate.isValid())
            saveDate = measDate;
        short z = computed;
        if (!zone.isEmpty()) {
            z = zoneNumber(zone);
            if (z != computed)
                saveDate = F_UserZoneDay_Get(measDate, z, hhmm);
        }
        const short slot = F_ZoneSlot_Get(z, afterMeal);
        const QString timeText = hhmmText(hhmm);
        const QString code = !storedMark ? F_MarkCode_Get(mark, false)
                             : mark.startsWith(QLatin1Char('!')) ? mark
                                                                 : F_MarkCode_Get(mark, true);
        widths_Check({{"PATIENT_ID", patientId, 15}, {"MARK", code, 50}, {"MEAL", afterMeal, 50},
                      {"HYPO_FLG", hypo, 2}, {"BEFORE_MEAL", beforeMeal, 2}, {"MEAL_ELAPSED_TIME", elapsed, 3},
                      {"MEAL_AMOUNT", mealAmount, 15}, {"AFTER_EXERCISE", afterExercise, 2}});

        // The same value in the same minute is the same reading; another value takes the next number.
        BatchRows *batch = batchMonth(patientId, day);
        QList<std::pair<QVariant, QVariant>> stored;
        if (batch) {
            stored = batch->readings.value(day + QLatin1Char('|') + timeText);
        } else {
            for (const QVariantList &r : F_StatementRows_Get(
                     QStringLiteral("SELECT SEQ, GLUCOSE FROM DATA_HINKAI WHERE PATIENT_ID = ? AND MEAS_DAY = ? AND MEAS_TIME = ?"),
                     {patientId, day, timeText}))
                stored.append({r[0], r[1]});
        }
        std::optional<int> last;
        for (const auto &[seqValue, glucoseValue] : stored) {
            if (!glucoseValue.isNull() && glucoseValue.toInt() == value)
                return;
            bool ok = false;
            const int seq = seqValue.toString().trimmed().toInt(&ok);
            if (ok && (!last || seq > *last))
                last = seq;
        }
        const int seq = last ? *last + 1 : 0;
        if (seq > kSeqLast)
            throw StoreRefusal{6, QStringLiteral("Overflow: %1 readings of patient %2 at %3 %4 are stored already; "
                                                 "the reading %5 was not stored")
                                      .arg(kSeqLast + 1)
                                      .arg(patientId, F_DispDate_Text(measDate), time, glucose)};
        S_Statement_Exec(QStringLiteral("INSERT INTO DATA_HINKAI (PATIENT_ID, MEAS_DAY, MEAS_TIME, SEQ, GLUCOSE, SAVE_DAY, "
                                    "SAVE_TZ, HYPO_FLG, BEFORE_MEAL, MEAL_ELAPSED_TIME, MEAL_AMOUNT, AFTER_EXERCISE, "
                                    "MEAL, MARK) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                     {patientId, day, timeText, QString::number(seq), int(value),
                      F_StoredDay_Text(saveDate), QString::number(slot), F_Bind_Text(hypo),
                      F_Bind_Text(beforeMeal), F_Bind_Text(elapsed), F_Bind_Text(mealAmount),
                      F_Bind_Text(afterExercise), F_Bind_Text(afterMeal), code});
        if (batch)
            batch->readings[day + QLatin1Char('|') + timeText].append({QString::number(seq), int(value)});
    });
}

bool S_DayRow_Save(const T_DayRow &row)
{
    return run([&] {
        // Every value is checked before the first statement, so a refused row writes nothing.
        widths_Check({{"PATIENT_ID", row.PatientId, 15}, {"MEAS_DAY", row.MeasDay, 8}});
        std::array<std::optional<short>, 8> glucose;
        for (int i = 0; i < 8; ++i) {
            if (!blank(row.Glucose[i]))
                glucose[i] = wholeNumber(glucoseColumn(short(i + 1)), row.Glucose[i]);
            S_Width_Check(gluTimeColumn(short(i + 1)), row.GluTime[i], 4);
        }
        QString weightText = row.Weight;
        if (G_DecimalSep != QLatin1String("."))
            weightText.replace(G_DecimalSep, QStringLiteral("."));
        std::optional<double> weight;
        if (!blank(weightText))
            weight = decimalNumber(QStringLiteral("WEIGHT"), weightText);

        struct TextCol {
            QString column;
            const QString *value;
            int width;
        };
        QList<TextCol> texts;
        for (int i = 0; i < 8; ++i)
            texts.append({gluTimeColumn(short(i + 1)), &row.GluTime[i], 4});
        for (int i = 0; i < 4; ++i)
            texts.append({slotColumn(2, short(i + 1)), &row.Insulin[i], 10});
        texts.append({QStringLiteral("MEAL_01_1"), &row.Meal01_1, 10});
        texts.append({QStringLiteral("MEAL_01_2"), &row.Meal01_2, 10});
        texts.append({QStringLiteral("MEAL_02_1"), &row.Meal02_1, 10});
        texts.append({QStringLiteral("MEAL_02_2"), &row.Meal02_2, 10});
        texts.append({QStringLiteral("MEAL_03_1"), &row.Meal03_1, 10});
        texts.append({QStringLiteral("MEAL_03_2"), &row.Meal03_2, 10});
        texts.append({QStringLiteral("EXERCISE_1"), &row.Exercise1, 10});
        texts.append({QStringLiteral("EXERCISE_2"), &row.Exercise2, 10});
        texts.append({QStringLiteral("MEMO_01"), &row.Memo01, 255});
        texts.append({QStringLiteral("COMMENT_01"), &row.Comment01, 255});
        texts.append({QStringLiteral("COMMENT_KAKUNIN"), &row.CommentKakunin, 255});
        for (const TextCol &t : texts)
            S_Width_Check(t.column, *t.value, t.width);

        const QVariant nullInt{QMetaType(QMetaType::Int)};
        const QVariant nullReal{QMetaType(QMetaType::Double)};
        BatchRows *batch = batchMonth(row.PatientId, row.MeasDay);
        const bool exists = batch ? batch->days.contains(row.MeasDay)
                                  : !F_StatementRows_Get(
                                         QStringLiteral("SELECT MEAS_DAY FROM DATA_MEAS WHERE PATIENT_ID = ? AND MEAS_DAY = ?"),
                                         {row.PatientId, row.MeasDay})
                                         .isEmpty();
        // What the row holds afterwards, for the batch: the stored values where none is given.
        const auto remember = [&] {
            if (!batch)
                return;
            DaySlots &g = batch->days[row.MeasDay];
            for (int i = 0; i < 8; ++i) {
                if (glucose[i])
                    g.glucose[i] = int(*glucose[i]);
                if (!exists || !blank(row.GluTime[i]))
                    g.time[i] = row.GluTime[i];
            }
        };

        QStringList cols;
        QVariantList values;
        for (int i = 0; i < 8; ++i)
            if (!exists || glucose[i]) {
                cols << glucoseColumn(short(i + 1));
                values << (glucose[i] ? QVariant(int(*glucose[i])) : nullInt);
            }
        if (!exists || weight) {
            cols << QStringLiteral("WEIGHT");
            values << (weight ? QVariant(*weight) : nullReal);
        }
        for (const TextCol &t : texts)
            if (!exists || !blank(*t.value)) {
                cols << t.column;
                values << F_Bind_Text(*t.value);
            }

        if (exists && cols.isEmpty())
            return;
        dayRow_Write(row.PatientId, row.MeasDay, exists, cols, values);
        remember();
    });
}

bool S_DayRow_Save(const QString &patientId, const QString &measDay, const std::array<QString, 8> &glucose,
                   const std::array<QString, 8> &gluTime, const std::array<QString, 4> &insulin,
                   const QString &meal01_1, const QString &meal01_2, const QString &meal02_1,
                   const QString &meal02_2, const QString &meal03_1, const QString &meal03_2,
                   const QString &exercise1, const QString &exercise2, const QString &weight,
                   const QString &memo01, const QString &comment01, const QString &commentKakunin)
{
    return S_DayRow_Save(T_DayRow{patientId, measDay, glucose, gluTime, insulin, meal01_1, meal01_2, meal02_1, meal02_2,
                           meal03_1, meal03_2, exercise1, exercise2, weight, memo01, comment01, commentKakunin});
}
