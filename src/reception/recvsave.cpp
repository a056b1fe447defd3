/*
 * Carries a download from the meter link's arrays to the patient's stored readings, and on to HL7
 * and CSV. F_RecvDownload_Read builds the rows, S_RecvRows_Prepare sorts, marks and judges them,
 * the editing functions change one row at a time, and F_RecvRows_Store checks the ticked ones and
 * writes them in one transaction. The fill and the date and zone edits share zoneOf, so they agree
 * on which zone a time belongs to. The last meter date decides the ticks of a download and is
 * moved by the save, so its globals are put back whenever the transaction is rolled back.
 */
#include "reception/recvsave.h"
#include "platform/textcut.h"

#include "exchange/hl7.h"
#include "frame/files.h"
#include "frame/language.h"
#include "frame/locale_format.h"
#include "frame/progress.h"
#include "frame/slots.h"
#include "frame/units.h"
#include "frame/globals.h"
#include "meterlink/linkglobals.h"
#include "platform/clock.h"
#include "platform/errors.h"
#include "platform/msgbox.h"
#include "reception/measstore.h"
#include "records/csvtext.h"
#include "records/dbquery.h"
#include "records/patient.h"
#include "records/worktable.h"
#include "settings/master.h"
#include "uitexts/uitexts_gen.h"

#include <QDateTime>
#include <optional>
#include <stdexcept>

namespace {

bool isQm5214() { return G_MeterModel.left(7) == QLatin1String("QM-5214"); }
bool clinicMmol() { return F_Num_Get(G_UNIT_FLG) == 0; }

// The zone of a reading and the day it is filed under; zone 1 and its own day when the patient's
// zone times give none.
short zoneOf(const QString &time, const QDate &date, QDate &storage)
{
    storage = date;
    try {
        QString text;
        const short zone = F_TimeZone_Get(time, date.toString(QStringLiteral("yyyyMMdd")), text);
        const QDate d = F_DateText_Get(text);
        if (d.isValid())
            storage = d;
        return zone;
    } catch (const std::exception &) {
        return 1;
    }
}

// A text that is no time counts as 0 and therefore as before noon in the zone rules below.
int hhmmOf(const QString &time) { return F_IsTime(time) ? F_TimeHhmm_Get(time) : 0; }

// The meter's own unit is tested first: a value already in mmol is only rounded to one decimal and
// must not be divided again. For an mmol clinic other values are divided by 18, so 126 becomes
// 7.0. Text that is no number passes through unchanged.
QString glucoseText(const QString &received, bool meterMmol, bool mmol)
{
    bool ok = false;
    const double v = received.trimmed().toDouble(&ok);
    if (!ok)
        return received;
    if (meterMmol)
        return F_Round_Format(v, 1);
    if (mmol)
        return F_Round_Format(v / 18.0, 1);
    return received;
}

// The box that refuses a save for a ticked row's storage date.
void dateRefusal_Show(const QString &first)
{
    F_MsgBox(first + QStringLiteral("\r\n\r\n") + L_F_DATA_RECEIVE_2_MESSAGE_09 + QStringLiteral("\r\n\r\n")
                 + L_F_DATA_RECEIVE_2_MESSAGE_10,
             vbExclamation);
}

void notSaved_Show() { F_MsgBox(L_F_DATA_RECEIVE_2_MESSAGE_NOT_SAVED, vbExclamation); }

// What a reception's save reads of the patient's row inside its transaction.
struct T_PatientMeterRow {
    QString meterSerial, productCd, lastMeterDate, lastMeterTime, name, kana;
    qint64 rowNo = 0;
};

// Without a matching row the empty default list leaves rowNo at 0, which F_SameRegistration
// refuses whenever the reception knew the row's number.
T_PatientMeterRow F_PatientMeterRow_Get(const QString &patientId)
{
    const QVariantList row =
        F_StatementRows_Get(QStringLiteral("SELECT METER_SERIAL, PRODUCT_CD, LAST_METER_DATE, LAST_METER_TIME, "
                                           "PATIENT_NM, NAME_KANA, rowid FROM INF_PATIENT WHERE PATIENT_ID = ?"),
                            {patientId}, 1)
            .value(0);
    T_PatientMeterRow r;
    r.meterSerial = F_Text_Get(row.value(0));
    r.productCd = F_Text_Get(row.value(1));
    r.lastMeterDate = F_Text_Get(row.value(2));
    r.lastMeterTime = F_Text_Get(row.value(3));
    r.name = F_Text_Get(row.value(4));
    r.kana = F_Text_Get(row.value(5));
    r.rowNo = row.value(6).toLongLong();
    return r;
}

// Whether the row read at the save is still the registration that the reception read: the meter
// it held, and, where the reception knew them, the row's number and a last meter date not gone
// back. A name, a phone number or any other column corrected meanwhile does not count.
bool F_SameRegistration(const T_RecvPatient &read, const T_PatientMeterRow &stored)
{
    if (stored.meterSerial.trimmed() != read.meterSerial.trimmed()
        || stored.productCd.trimmed() != read.productCd.trimmed())
        return false;
    if (read.rowNo != 0 && stored.rowNo != read.rowNo)
        return false;
    const QString storedDate = stored.lastMeterDate.trimmed();
    // Dates as "yyyymmdd" sort as text. With 20240310 read, a stored 20240312 passes, while
    // 20240301 or an emptied date means that the row is another registration.
    return read.lastMeterDate.isEmpty() || (!storedDate.isEmpty() && storedDate >= read.lastMeterDate);
}

// The columns of the patient's row that a reception moves forward, and nothing else: whatever
// another PC stored in the row meanwhile stays.
void S_PatientMeterDate_Write(const QString &patientId, const QString &day, const QString &time,
                              const QString &productCdTaken)
{
    if (productCdTaken.isEmpty())
        S_Statement_Exec(QStringLiteral("UPDATE INF_PATIENT SET LAST_METER_DATE = ?, LAST_METER_TIME = ? WHERE PATIENT_ID = ?"),
                         {day, time, patientId});
    else
        S_Statement_Exec(QStringLiteral("UPDATE INF_PATIENT SET LAST_METER_DATE = ?, LAST_METER_TIME = ?, PRODUCT_CD = ? "
                                        "WHERE PATIENT_ID = ?"),
                         {day, time, productCdTaken, patientId});
}

} // namespace

// Looks for each known word anywhere in the keyword, ignoring case, and the first match wins. An
// unknown keyword becomes its own label, and an empty one stays empty, which marks the row as an
// ordinary reading.
QString F_MarkLabel_Get(const QString &keyword)
{
    const QString k = keyword.trimmed();
    struct Match {
        const char *text;
        const QString *label;
    };
    const Match matches[] = {
        {"QM60CONT", &L_C_COMMON_Control_1},   {"Control", &L_C_COMMON_Control_1},
        {"TEMP", &L_C_COMMON_Temperature_1},   {"Delete", &L_C_COMMON_Delete_1},
        {"MealTime", &L_C_COMMON_MEAL_TIME_1},
    };
    for (const Match &m : matches)
        if (k.contains(QLatin1String(m.text), Qt::CaseInsensitive))
            return *m.label;
    return keyword;
}

bool F_RecvUnattended()
{
    return G_RETURN_PRINT_2 != QLatin1String("000000000000") || G_OperationLock || G_AUTO_SAVE == QLatin1String("1");
}

bool F_RecvUnit_Refused()
{
    if (!isQm5214())
        return false;
    const QString unit = G_RcvUnit[0];
    // Tests for the opposite unit rather than for the clinic's own, so a unit text that names
    // neither is accepted.
    return clinicMmol() ? unit.contains(QLatin1String("mg")) : unit.contains(QLatin1String("mmol"));
}

T_RecvDownload F_RecvDownload_Read()
{
    T_RecvDownload d;
    const bool mmol = clinicMmol();
    const bool meterMmol = isQm5214() && G_RcvUnit[0].contains(QLatin1String("mmol"));
    d.rows.reserve(kRcvUsable);
    for (int i = 0; i < kRcvUsable; ++i) {
        if (G_RcvValue[i].isEmpty())
            break;
        // A record whose time does not parse is set aside for the skipped list and reading goes
        // on, whereas an empty value ends the download.
        const QDateTime dt = QDateTime::fromString(G_RcvDateTime[i], QStringLiteral("yyyyMMddHHmm"));
        if (!dt.isValid()) {
            d.skipped << G_RcvDateTime[i] + QLatin1Char(' ') + G_RcvValue[i];
            continue;
        }
        T_RecvRow r;
        // Counts the rows kept, not the array index, so a skipped record leaves no gap in the
        // order.
        r.Order = d.rows.size() + 1;
        r.No = G_RcvNo[i];
        r.Time = dt.toString(QStringLiteral("HH:mm"));
        QDate storage;
        r.Zone = QString::number(zoneOf(r.Time, dt.date(), storage));
        r.SaveDate = F_DispDate_Text(storage);
        r.Mark = F_MarkLabel_Get(G_RcvMark[i]);
        r.MealTimeFlag = r.Mark == L_C_COMMON_MEAL_TIME_1 ? QStringLiteral("0") : QStringLiteral("1");
        r.MeasDate = F_DispDate_Text(dt.date());
        r.Glucose = glucoseText(G_RcvValue[i], meterMmol, mmol);
        r.AfterMeal = G_RcvAfterMeal[i];
        r.BeforeMeal = G_RcvBeforeMeal[i];
        r.Hypo = G_RcvHypo[i];
        r.HypoMarked = !G_RcvHypo[i].isEmpty();
        r.Elapsed = G_RcvMealElapsed[i].isEmpty() ? QString() : G_RcvMealElapsed[i] + L_C_COMMON_Minute_Unit_1;
        r.MealAmount = G_RcvMealAmount[i];
        r.AfterExercise = G_RcvAfterExercise[i];
        // Tests the raw value, because r.Glucose may already have been divided by 18 and would no
        // longer equal the code. Clearing the cell keeps the code from being shown or stored as a
        // glucose value.
        if (G_RcvValue[i].trimmed().toDouble() == 65281) { // a meal-time event
            r.Glucose.clear();
            r.AfterMeal.clear();
        }
        // Rows with a mark label, such as control or temperature results, stay out of the
        // statistics. The row is added after the unit conversion, so the figures are in the
        // clinic's unit.
        if (r.Mark.isEmpty())
            S_RecvStats_Add(d.stats, r);
        const QString day = dt.toString(QStringLiteral("yyyyMMdd")), hhmm = dt.toString(QStringLiteral("HHmm"));
        // The tick rule: only what is newer than the last meter date and time. Fixed-width texts
        // compare in time order, so after 20240310 0930 a reading at 0931 that day is ticked and
        // one at 0930 is not. With an empty last date every row is ticked.
        r.Save = day > G_LAST_METER_DATE || (day == G_LAST_METER_DATE && hhmm > G_LAST_METER_TIME);
        d.rows << r;
    }
    return d;
}

void S_RecvRows_Prepare(T_RecvRows &rows, const QString &meterModel)
{
    if (rows.isEmpty())
        return;
    // The three steps work on the same list in turn: the marks and the judgement see rows already
    // in time order, and the judgement also sees the automatic marks.
    S_RecvRows_TimeSort(rows, meterModel);
    S_AfterMeal_Mark(rows);
    S_RecvGrid_Check(rows, meterModel);
}

// ---- editing ----

bool F_RecvCell_Editable(const T_RecvRow &row, int column)
{
    switch (column) {
    case 0: case 2: case 3: case 5: case 6: case 10:
        return false;
    default:
        break;
    }
    const QString mark = row.Mark.trimmed();
    // The zone stays locked on marked rows such as these because S_RecvZone_Edit overwrites or
    // clears Mark, and a control or meal-time row would lose the label that tells it from an
    // ordinary reading.
    if (mark == L_C_COMMON_MEAL_TIME_1)
        return column != 8;
    if (mark == L_C_COMMON_Temperature_1 || mark == L_C_COMMON_Control_1 || mark == L_C_COMMON_Delete_1
        || mark == L_C_COMMON_Delete_2)
        return column != 8;
    return column >= 0 && column < kRecvColumns;
}

int F_RecvCell_MaxLength(int column)
{
    // DATA_HINKAI.BEFORE_MEAL and AFTER_EXERCISE hold 2; a meal amount goes into DATA_HINKAI (15)
    // and into the day row's meal column (10).
    switch (column) {
    case 9: return 2;
    case 12: return 10;
    case 13: return 2;
    default: return 0;
    }
}

bool F_RecvDate_Edit(T_RecvRow &row, const QString &typed)
{
    const QDate date = F_DispDate_Get(typed.trimmed());
    if (!date.isValid())
        return false;
    const QString time = row.Time.trimmed();
    const short zone = short(row.Zone.trimmed().toInt());
    QDate storage;
    const short computed = zoneOf(time, date, storage);
    // When the zone matches the computed one, the day from zoneOf stands. Otherwise the chosen
    // zone decides: 00:30 on 10 March in zone 4 is filed under 9 March, but in zone 2, or at 12:00
    // or later, under 10 March.
    if (computed != zone) // the user chose the zone: a late zone before noon closes the day before
        storage = (zone >= 3 && hhmmOf(time) < 1200) ? date.addDays(-1) : date;
    row.SaveDate = F_DispDate_Text(storage);
    // The text is kept as typed, not reformatted. Later readers parse it with F_DispDate_Get,
    // which has just accepted it.
    row.MeasDate = typed;
    return true;
}

void S_RecvZone_Edit(T_RecvRow &row, const QString &zone)
{
    row.Zone = zone;
    const QDate date = F_DispDate_Get(row.MeasDate);
    QDate storage;
    // 0 stands for no computed zone. None of the zones 1 to 5 equals it, so a zone chosen on a row
    // with an unreadable date is treated as a change by the user.
    const short computed = date.isValid() ? zoneOf(row.Time, date, storage) : short(0);
    const short chosen = short(zone.trimmed().toInt());
    if (chosen != computed) {
        row.SaveDate = row.MeasDate;
        // Zones 3 to 5 before noon belong to the day before: 00:40 on 10 March 2024 gives
        // 2024/03/09. The text is year first, which F_DispDate_Get reads under any display format.
        if (chosen >= 3 && hhmmOf(row.Time) < 1200 && date.isValid())
            row.SaveDate = date.addDays(-1).toString(QStringLiteral("yyyy/MM/dd"));
        row.Mark = L_C_COMMON_CHANGE_TIMEZONE_1;
    } else if (row.Mark == L_C_COMMON_CHANGE_TIMEZONE_1) {
        row.Mark.clear();
    }
}

void S_RecvAfterMeal_Toggle(T_RecvRow &row)
{
    const QString mark = row.Mark.trimmed();
    // Rows with a label of their own take no after-meal mark. The zone-changed label is let
    // through, since such a row is still an ordinary reading.
    if (!mark.isEmpty() && mark != L_C_COMMON_CHANGE_TIMEZONE_1)
        return;
    // G_AFTERMEAL_MARK_1 in either meal cell blocks the click, so the toggle neither replaces that
    // mark nor adds a second one beside it.
    if (row.BeforeMeal.trimmed() == G_AFTERMEAL_MARK_1 || row.AfterMeal.trimmed() == G_AFTERMEAL_MARK_1)
        return;
    row.AfterMeal = row.AfterMeal.trimmed().isEmpty() ? G_AFTERMEAL_MARK_2 : QString();
}

void S_RecvZone_Reset(T_RecvRow &row)
{
    // Ten characters hold a full date with two-digit day and month and a four-digit year; whatever
    // follows is ignored.
    const QDate date = F_DispDate_Get(row.MeasDate.left(10));
    if (!date.isValid())
        return;
    QDate storage;
    const short computed = zoneOf(row.Time, date, storage);
    if (row.Zone.trimmed().toInt() == computed)
        return;
    row.Zone = QString::number(computed);
    if (row.Mark == L_C_COMMON_CHANGE_TIMEZONE_1)
        row.Mark.clear();
}

// Works the labels out afresh from the cell texts. Rows whose glucose is no number are left out of
// average, highest and lowest, yet Count takes every row: 100, 140 and one text that is no number
// give an average of 120 and a count of 3.
T_RecvLabels F_RecvRefresh_Labels(const T_RecvRows &rows, const QStringList &center)
{
    T_RecvLabels l;
    double sum = 0, max = 0, min = 0;
    int n = 0;
    for (const T_RecvRow &r : rows) {
        bool ok = false;
        const double v = F_Num_Get(r.Glucose, &ok);
        if (!ok)
            continue;
        sum += v;
        // The first value seeds both extremes. Starting from 0 instead would leave the lowest at 0
        // for ordinary readings.
        max = n == 0 ? v : qMax(max, v);
        min = n == 0 ? v : qMin(min, v);
        ++n;
    }
    if (n > 0) {
        l.Ave = F_Round_Format(sum / n, 2);
        l.Max = F_NumText_Get(max);
        l.Min = F_NumText_Get(min);
    }
    // A median that cannot be worked out leaves its label unset and must not cost the user the
    // other figures.
    try {
        l.Center = F_Round_Format(double(F_CenterValue_Get(center)), 2);
    } catch (const std::exception &) {
    }
    l.Count = QString::number(rows.size());
    return l;
}

// ---- saving ----

T_RecvPatient F_RecvPatient_Current()
{
    const T_PatientSign sign = F_PatientSign_Get(G_PATIENT_ID);
    // Filled by position, so the order must follow the fields of T_RecvPatient. The fourth, the
    // product code taken, starts empty and is set by F_RecvPatient_Find.
    return {G_PATIENT_ID, G_METER_SERIAL, G_PRODUCT_CD, QString(), sign.rowNo, sign.lastMeterDate};
}

// Runs in a fixed order: check the ticked rows, open the transaction, compare the patient's row,
// write the readings, move the last meter date, commit, then refresh names and list. Up to the
// commit, each way out with false leaves neither database changes nor altered globals behind.
bool F_RecvRows_Store(const T_RecvPatient &patient, const T_RecvRows &rows, T_ProgressSink *progress,
                      T_RecvPatient *storedAs)
{
    // Nothing to store counts as success; no transaction is opened and storedAs is left untouched.
    if (rows.isEmpty())
        return true;
    const QString patientId = patient.id;
    const QDate today = F_Today();
    const bool mmol = clinicMmol();

    // Every ticked row is checked before anything is written.
    QVector<QString> values(rows.size());
    // values runs parallel to rows by index. Unticked rows keep an empty entry, which the writing
    // loop never reads.
    for (int i = 0; i < rows.size(); ++i) {
        const T_RecvRow &r = rows[i];
        if (!r.Save)
            continue;
        const QDate storage = F_DispDate_Get(r.SaveDate);
        if (!storage.isValid()) {
            S_Error_Show(13, QStringLiteral("Type mismatch: the storage date \"%1\" is not a date").arg(r.SaveDate));
            return false;
        }
        // Both limits are inclusive: today and 1 January 1999 themselves are accepted.
        if (storage > today) {
            dateRefusal_Show(L_F_DATA_RECEIVE_2_MESSAGE_08);
            return false;
        }
        if (storage < QDate(1999, 1, 1)) {
            dateRefusal_Show(L_F_DATA_RECEIVE_2_MESSAGE_11);
            return false;
        }
        // A ticked meal-time event has no glucose, so its entry stays empty and the row is stored
        // without a value.
        if (r.Glucose.trimmed().isEmpty())
            continue;
        bool ok = true;
        const double v = mmol ? F_Num_Get(r.Glucose, &ok) : 0;
        if (!ok) {
            S_Error_Show(13, QStringLiteral("Type mismatch: the glucose value \"%1\" is not a number").arg(r.Glucose));
            return false;
        }
        // For an mmol clinic the value is handed on in whole tenths, so 7.2 becomes 72. Rounding
        // matters because a product such as 7.2 * 10 may fall just short of the whole number and
        // would be cut to 71.
        values[i] = mmol ? QString::number(qRound(v * 10)) : r.Glucose;
    }

    if (progress) {
        progress->Show(L_F_PROGRESS_BAR_FRM_CAPTION_3);
        progress->S_Max_Set(rows.size());
    }
    // Copied before anything changes, since rolling back the database does not bring the globals
    // back.
    const QString oldDate = G_LAST_METER_DATE, oldTime = G_LAST_METER_TIME, oldMeas = G_LastMeasDate;
    const auto rollBack = [&] {
        // The step that begins the transaction can itself fail, and then there is nothing open to
        // roll back.
        if (F_TransactionOpen())
            S_TransactionRollback_Exec();
        G_LAST_METER_DATE = oldDate;
        G_LAST_METER_TIME = oldTime;
        G_LastMeasDate = oldMeas;
        if (progress)
            progress->Unload();
    };
    // Adds the not-saved box to the roll-back. The refusal of a changed patient calls rollBack
    // directly because it shows a message of its own. The progress window is gone before either
    // box opens.
    const auto fail = [&] {
        rollBack();
        notSaved_Show();
        return false;
    };
    // The patient's row is checked inside the transaction, with the write lock held: one that
    // another PC deleted, or whose meter another PC changed (moved to another patient, or the ID
    // registered again for another person), takes no readings.
    T_PatientMeterRow stored;
    if (!F_Reported_Run([&] {
            S_PatientTransactionBegin_Exec(patientId);
            stored = F_PatientMeterRow_Get(patientId);
        }))
        return fail();
    if (!F_SameRegistration(patient, stored)) {
        rollBack();
        F_MsgBox(L_F_DATA_RECEIVE_2_MESSAGE_PATIENT_CHANGED, vbOKOnly | vbExclamation);
        return false;
    }

    // Describes the patient as the save leaves the row. It starts from the row just read, not from
    // the older snapshot, so a later save of the same readings is checked against the newer state.
    T_RecvPatient after = patient;
    after.rowNo = stored.rowNo;
    after.lastMeterDate = stored.lastMeterDate.trimmed();
    // Points into the caller's rows, which are const here, so it stays valid until the date is
    // written below.
    const T_RecvRow *newest = nullptr;
    std::optional<T_StoreBatch> batch(std::in_place); // ends before the commit or the roll-back
    for (int i = 0; i < rows.size(); ++i) {
        const T_RecvRow &r = rows[i];
        if (r.Save) {
            // A before-meal mark takes precedence: the after-meal mark is then dropped for both
            // stores, so no reading goes in as before and after a meal at once.
            const QString afterMeal = r.BeforeMeal.isEmpty() ? r.AfterMeal : QString();
            // The slot store gets this copy, while S_Reading_Save below gets the row's own mark,
            // whatever became of the copy.
            QString mark = r.Mark;
            if (!S_SlotReading_Save(patientId, r.SaveDate, r.Time, r.Zone, afterMeal, values[i], mark, r.MealAmount)) {
                // Ended by hand, because fail() rolls back before the function's locals are
                // destroyed and the batch would otherwise outlive the transaction. The second
                // failure path needs the same.
                batch.reset();
                return fail();
            }
            QString elapsed = r.Elapsed;
            // Takes off the minute unit that F_RecvDownload_Read added for display, so that just
            // the number of minutes is stored, cut to 3.
            elapsed.remove(L_C_COMMON_Minute_Unit_1);
            if (!S_Reading_Save(patientId, r.MeasDate, r.Time, afterMeal, r.Mark, values[i], r.Hypo, r.BeforeMeal,
                                F_Text_Cut(elapsed, 3), r.MealAmount, r.AfterExercise, r.Zone)) {
                batch.reset();
                return fail();
            }
            // The last ticked row with a glucose text wins, so this relies on the rows standing in
            // ascending time order. Meal-time events do not move the last meter date.
            if (!r.Glucose.isEmpty())
                newest = &r;
        }
        if (progress)
            progress->S_Step_Set(i + 1);
    }
    batch.reset();

    if (newest) {
        // The last meter date moves forward from what the row holds now (another PC may have
        // stored a later one meanwhile), never back.
        const QString day = F_DispDate_Get(newest->MeasDate).toString(QStringLiteral("yyyyMMdd"));
        // Padded to four digits so that the text comparison works: 07:05 gives 705 and then
        // "0705". Unpadded, "705" would sort after "1200".
        const QString time = QString::number(hhmmOf(newest->Time)).rightJustified(4, QLatin1Char('0'));
        const QString storage = F_DispDate_Get(newest->SaveDate).toString(QStringLiteral("yyyyMMdd"));
        // If another PC has already stored 20240312 and the newest reading here is of 20240310,
        // neither the row nor the globals change, though the readings themselves are still stored.
        if (stored.lastMeterDate.isEmpty() || day > stored.lastMeterDate
            || (day == stored.lastMeterDate && time > stored.lastMeterTime)) {
            if (!F_Reported_Run([&] { S_PatientMeterDate_Write(patientId, day, time, patient.productCdTaken); }))
                return fail();
            after.lastMeterDate = day;
            // The row now holds the code, so it moves into productCd. Left as a code taken, a
            // second save would compare the old empty code with the row and refuse the patient.
            if (!patient.productCdTaken.isEmpty()) {
                after.productCd = patient.productCdTaken;
                after.productCdTaken.clear();
            }
            // Set before the commit; if that fails, fail() puts the earlier values back.
            G_LAST_METER_DATE = day;
            G_LAST_METER_TIME = time;
            G_LastMeasDate = storage;
        }
    }
    if (!F_Reported_Run([] { S_TransactionCommit_Exec(); }))
        return fail();
    // What follows (the list row, the HL7 file) names the patient as the file does now: another
    // PC may have corrected the name while the readings were reviewed.
    if (G_PATIENT_ID == patientId) {
        G_PATIENT_NM = stored.name;
        G_NAME_KANA = stored.kana;
    }
    // Filled only after the commit, so a failed save leaves the caller's patient as it was.
    if (storedAs)
        *storedAs = after;
    // The readings are stored. The list row is a work table that the patient list rebuilds
    // whenever it loads: a failure here loses nothing, and is logged, not shown.
    F_Logged_Run(QStringLiteral("DataReceive2"), [] { S_SelectPatient_DateUpd(); });
    if (progress)
        progress->Unload();
    return true;
}

QList<T_Hl7Row> F_RecvHl7Rows_Get(const T_RecvRows &rows)
{
    QList<T_Hl7Row> out;
    out.reserve(rows.size());
    // Unticked rows go along too, with Ticked telling them apart, so choosing among them is left
    // to the HL7 writer.
    for (const T_RecvRow &r : rows) {
        T_Hl7Row h;
        h.MeasDate = r.MeasDate;
        h.MeasTime = r.Time;
        h.Value = r.Glucose;
        h.Mark = r.Mark;
        h.StorageDay = r.SaveDate;
        h.Zone = r.Zone;
        h.AfterMeal = r.AfterMeal;
        h.Ticked = r.Save;
        out << h;
    }
    return out;
}

bool F_RecvHl7_Write(const QString &patientId, const T_RecvRows &rows)
{
    if (G_HL7_OUTPUT_FLG != QLatin1String("1"))
        return true;
    switch (F_Hl7Disk_Check(G_HL7_SAVE_PATH)) {
    case 0:
        break;
    case -1:
        // The drives could not be read: the file is not written, and the user learns it.
        F_MsgBox(L_F_HINKAI_DATA_DISP_MESSAGE_06, vbExclamation);
        return true;
    // The other results also leave the file unwritten, but return true so that the caller does not
    // take them for a failure of the writer.
    default:
        return true;
    }
    return F_HL7_Reception_Output(patientId, F_RecvHl7Rows_Get(rows));
}

std::function<bool()> &G_AutoPrint_Hook()
{
    // Built at the first call, so it exists however early another file sets it. The returned
    // reference is what lets the printing side assign it and the save call the same object.
    static std::function<bool()> hook;
    return hook;
}

QStringList &G_AutoPrint_NotPrinted()
{
    static QStringList names;
    return names;
}

std::function<void(const QString &)> &G_RecvTimerMsg_Hook()
{
    static std::function<void(const QString &)> hook;
    return hook;
}

// ---- CSV ----

QStringList F_RecvHeader_Get()
{
    // The position is the column number. The empty text holds the place of column 7, the meal-time
    // flag; without it each later caption would stand one column too far left.
    return {QStringLiteral("No"), L_F_DATA_RECEIVE_2_GRID_01, L_F_DATA_RECEIVE_2_GRID_02, L_F_DATA_RECEIVE_2_GRID_03,
            L_F_DATA_RECEIVE_2_GRID_04, L_F_DATA_RECEIVE_2_GRID_05, L_F_DATA_RECEIVE_2_GRID_06, QString(),
            L_F_DATA_RECEIVE_2_GRID_07, L_F_DATA_RECEIVE_2_GRID_08, L_F_DATA_RECEIVE_2_GRID_09,
            L_F_DATA_RECEIVE_2_GRID_10, L_F_DATA_RECEIVE_2_GRID_11, L_F_DATA_RECEIVE_2_GRID_12,
            L_F_DATA_RECEIVE_2_GRID_13, QStringLiteral("Memory Order")};
}

QStringList F_RecvZoneNames_Get()
{
    return {L_C_COMMON_TZ_NAME_1, L_C_COMMON_TZ_NAME_2, L_C_COMMON_TZ_NAME_3, L_F_SMBG_DATA_DISP_D_COL1_07_1,
            L_F_SMBG_DATA_DISP_D_COL1_08_1};
}

QString F_RecvCsv_Text(const QString &patientId, const QString &patientCaption, const QStringList &header,
                       const T_RecvRows &rows, const QStringList &zoneNames)
{
    static const QString sep = QStringLiteral(",");
    const auto line = [](const QStringList &fields) {
        QStringList quoted;
        for (const QString &f : fields)
            quoted << F_CsvField_Get(f, sep);
        return quoted.join(sep) + QStringLiteral("\r\n");
    };
    // Leaves out the meal-time flag (7), the save tick (14) and the received order (15). Header
    // and rows both run over this list, which keeps captions above their values.
    static const int cols[] = {0, 1, 2, 3, 4, 5, 6, 8, 9, 10, 11, 12, 13};
    QString text = line({L_F_CSV_PATIENT_ROW_00_0, patientId, L_F_CSV_PATIENT_ROW_01_0, patientCaption});
    QStringList head;
    for (int c : cols)
        head << header.value(c);
    text += line(head);
    for (const T_RecvRow &r : rows) {
        QStringList f;
        for (int c : cols) {
            if (c == 8) {
                const int z = r.Zone.trimmed().toInt();
                // Zone "2" becomes the second name. A zone that is no number, or has no name in
                // the list, is written as its own text.
                f << (z >= 1 && z <= zoneNames.size() ? zoneNames[z - 1] : r.Zone);
            } else {
                f << r.text(c);
            }
        }
        text += line(f);
    }
    return text + QStringLiteral("\r\n");
}
