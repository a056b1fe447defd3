/*
 * Carries the rows of the old database file into the current tables, replacing what is stored
 * under the same keys. F_OldData_Import reads the three lists, counts what would be replaced, asks
 * the user if patients are already stored, and hands the lists to F_OldData_Store. There all
 * writing runs inside one S_Transaction_Run: days first, then readings, then patients, because a
 * patient's row takes its latest reading from DATA_HINKAI. Readings that cannot be used are
 * counted or listed in the result and do not stop the run, whereas an exception ends it and clears
 * the result. The F_Old…_Get functions translate single old values and signal an unusable time,
 * sex or birthday by an empty text.
 */
#include "import/legacystore.h"
#include "platform/progend.h"

#include "frame/db.h"
#include "frame/globals.h"
#include "frame/progress.h"
#include "platform/errors.h"
#include "platform/msgbox.h"
#include "records/dbquery.h"
#include "uitexts/uitexts_gen.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <cmath>

namespace {

// False for an empty text. Only the characters 0 to 9 count, so full-width digits fail.
bool allDigits(const QString &s)
{
    return !s.isEmpty() && std::all_of(s.begin(), s.end(), [](QChar c) { return c >= '0' && c <= '9'; });
}

// Restores leading zeros: "930" becomes "0930" and "5" becomes "0005". An empty text, or one with
// other characters, is returned unchanged for F_OldTime_Get to reject.
QString padTime(const QString &time) { return allDigits(time) && time.size() < 4 ? time.rightJustified(4, '0') : time; }

// Tests only that the day exists, not that it lies before today; that filter is F_OldDay_Keep's,
// applied when the file is read.
bool validDay(const QString &day) { return day.size() == 8 && allDigits(day) && F_StoredDay_Get(day).isValid(); }

// A value text as a glucose number; false when it reads as none.
bool glucoseOf(const QString &text, qint64 *value)
{
    bool ok = false;
    const double d = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(d) || std::fabs(d) > 2147483647.0)
        return false;
    *value = qint64(std::nearbyint(d));
    return true;
}

// In a day row an unreadable value becomes a typed NULL, so the day's other values are still
// stored. A single reading with such a value is refused instead.
QVariant glucoseOrNull(const QString &text)
{
    qint64 v = 0;
    return glucoseOf(text, &v) ? QVariant(v) : QVariant(QMetaType(QMetaType::LongLong));
}

// The step of the store that is running; after a failure it picks the message.
enum class Phase { Smbg, Meter, Patient };

// Which rows of the current database a day or a reading of the old file may replace. A row is
// replaced by deleting what its key holds and inserting it anew; where the patient had no rows
// in the table before the import and this import has not written the key yet, there is nothing
// to delete, and the statement is left out. Whether a patient had rows is asked once.
class ReplaceKeys
{
public:
    explicit ReplaceKeys(const char *table) : m_table(QString::fromLatin1(table)) {}

    // Whether the key may hold a row to delete; remembers it as written.
    bool mayHold(const QString &patient, const QString &key)
    {
        // The question to the database has to come before the first insert for the patient, or the
        // import's own rows would count as earlier ones. saveDays and saveReadings keep to this by
        // calling mayHold ahead of each insert.
        auto it = m_patients.find(patient);
        if (it == m_patients.end()) {
            Patient p;
            p.hadRows = !F_StatementRows_Get(QStringLiteral("SELECT PATIENT_ID FROM %1 WHERE PATIENT_ID = ?").arg(m_table),
                                             {F_Bind_Text(patient)}, 1)
                             .isEmpty();
            it = m_patients.insert(patient, p);
        }
        // For such a patient the delete is issued for every key, so the keys need not be
        // remembered.
        if (it->hadRows)
            return true;
        // A set does not grow when it already holds the key. An unchanged size therefore means
        // that this import wrote the key before, and the later row replaces the earlier one.
        const qsizetype before = it->written.size();
        it->written.insert(key);
        return it->written.size() == before;
    }

private:
    struct Patient {
        bool hadRows = false;
        QSet<QString> written; // only for patients without rows before
    };
    QString m_table;
    QHash<QString, Patient> m_patients;
};

void saveDays(const QList<T_OldSmbgDay> &days, T_ProgressSink *progress, T_OldImportResult *result)
{
    if (progress) {
        progress->Show(QStringLiteral("旧データ保存"));
        progress->S_Max_Set(int(days.size()));
    }
    int step = 0;
    ReplaceKeys keys("DATA_MEAS");
    for (const T_OldSmbgDay &d : days) {
        // A row with an unusable day is passed over without being counted, but it still moves the
        // progress bar.
        if (validDay(d.rDate)) {
            S_Width_Check(QStringLiteral("PATIENT_ID"), d.PatientID, 15);
            if (keys.mayHold(d.PatientID, d.rDate))
                S_Statement_Exec(QStringLiteral("DELETE FROM DATA_MEAS WHERE PATIENT_ID = ? AND MEAS_DAY = ?"),
                                 {F_Bind_Text(d.PatientID), F_Bind_Text(d.rDate)});
            // The values are bound by position: 2 key fields, 8 glucose values, then 8 times,
            // matching the 18 placeholders. That is why values and times are added in two loops.
            QVariantList v{F_Bind_Text(d.PatientID), F_Bind_Text(d.rDate)};
            // Old slot k gives the new pair 2k-1 (its value) and 2k (its after-meal value).
            for (int k = 1; k <= 4; ++k)
                v << glucoseOrNull(d.MeasF[k]) << glucoseOrNull(d.Eataf_MeasF[k]);
            // A malformed time is stored as an empty text and does not hold back the value it
            // belongs to.
            for (int k = 1; k <= 4; ++k)
                v << F_Bind_Text(F_OldTime_Get(d.MTime[k])) << F_Bind_Text(F_OldTime_Get(d.Eataf_MTime[k]));
            S_Statement_Exec(QStringLiteral("INSERT INTO DATA_MEAS (PATIENT_ID, MEAS_DAY, GLUCOSE_01, GLUCOSE_02, GLUCOSE_03, "
                                            "GLUCOSE_04, GLUCOSE_05, GLUCOSE_06, GLUCOSE_07, GLUCOSE_08, GLUTIME_01, GLUTIME_02, "
                                            "GLUTIME_03, GLUTIME_04, GLUTIME_05, GLUTIME_06, GLUTIME_07, GLUTIME_08) "
                                            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                             v);
            ++result->days;
        }
        if (progress)
            progress->S_Step_Set(++step);
    }
    if (progress)
        progress->Unload();
}

void saveReadings(const QList<T_OldMeterRow> &readings, T_ProgressSink *progress, T_OldImportResult *result)
{
    if (progress) {
        progress->Show(QStringLiteral("旧データ保存 "));
        progress->S_Max_Set(int(readings.size()));
    }
    int step = 0;
    ReplaceKeys keys("DATA_HINKAI");
    for (const T_OldMeterRow &m : readings) {
        // Stepped at the top because the checks below leave the loop body early.
        if (progress)
            progress->S_Step_Set(++step);
        // The padded form is used for the key, the delete and the insert, so "930" and "0930" on
        // the same day are one reading.
        const QString time = padTime(m.rTime);
        // Rows with an empty value, or with an unusable time or day, are only counted. The
        // refusals further down are kept with their text, so that the summary can show them.
        if (m.Meas.trimmed().isEmpty() || F_OldTime_Get(time).isEmpty() || !validDay(m.rDate)) {
            ++result->skipped;
            continue;
        }
        // Everything about the reading is checked before its minute is cleared.
        const QString mark = F_OldMark_Get(m.Marker);
        qint64 value = 0;
        QString reason;
        // Only the first reason that applies is reported. These tests refuse a single reading, so
        // that one bad row does not end the whole store.
        if (!glucoseOf(m.Meas, &value))
            reason = QStringLiteral("測定値が数値ではありません");
        else if (m.PatientID.isEmpty() || m.PatientID.size() > 15)
            reason = QStringLiteral("患者ＩＤが空か長すぎます");
        else if (mark.size() > 50 || m.AfterMeal.size() > 50)
            reason = QStringLiteral("マークが長すぎます");
        if (!reason.isEmpty()) {
            // All the texts go into one arg call, which fills the places in a single pass; a "%1"
            // inside a marker or value is not taken for a place.
            result->refused << QStringLiteral("%1 %2 %3 「%4」: %5").arg(m.PatientID, m.rDate, time, m.Meas, reason);
            continue;
        }
        // The key joins day and time, as in "20240105|0930", and so names the same row as the
        // delete statement does.
        if (keys.mayHold(m.PatientID, m.rDate + QLatin1Char('|') + time))
            S_Statement_Exec(QStringLiteral("DELETE FROM DATA_HINKAI WHERE PATIENT_ID = ? AND MEAS_DAY = ? AND MEAS_TIME = ?"),
                             {F_Bind_Text(m.PatientID), F_Bind_Text(m.rDate), F_Bind_Text(time)});
        S_Statement_Exec(QStringLiteral("INSERT INTO DATA_HINKAI (PATIENT_ID, MEAS_DAY, MEAS_TIME, SEQ, GLUCOSE, MEAL, MARK) "
                                        "VALUES (?, ?, ?, '1', ?, ?, ?)"),
                         {F_Bind_Text(m.PatientID), F_Bind_Text(m.rDate), F_Bind_Text(time), value,
                          F_Bind_Text(m.AfterMeal), F_Bind_Text(mark)});
        ++result->readings;
    }
    if (progress)
        progress->Unload();
}

// The list is not const because LastMeterDate and LastMeterTime are filled in here. This must run
// after saveReadings, or the readings just imported would be missing from both.
void savePatients(QList<T_OldPatient> &patients, T_OldImportResult *result)
{
    for (T_OldPatient &p : patients) {
        // The latest reading of all, those just written and those there before; both maxima
        // are answered from the key of DATA_HINKAI.
        p.LastMeterDate.clear();
        p.LastMeterTime.clear();
        const QList<QVariantList> day = F_StatementRows_Get(
            QStringLiteral("SELECT MAX(MEAS_DAY) FROM DATA_HINKAI WHERE PATIENT_ID = ?"), {F_Bind_Text(p.PatientID)});
        // MAX over no rows still returns one row, holding NULL, so an empty result is not the only
        // sign of a patient without readings.
        if (!day.isEmpty() && !day[0][0].isNull()) {
            p.LastMeterDate = day[0][0].toString();
            // The time is looked up within the latest day only. With readings on 20240104 at 2350
            // and on 20240105 at 0700, the result is 20240105 and 0700, not 2350.
            const QList<QVariantList> time = F_StatementRows_Get(
                QStringLiteral("SELECT MAX(MEAS_TIME) FROM DATA_HINKAI WHERE PATIENT_ID = ? AND MEAS_DAY = ?"),
                {F_Bind_Text(p.PatientID), F_Bind_Text(p.LastMeterDate)});
            if (!time.isEmpty() && !time[0][0].isNull())
                p.LastMeterTime = time[0][0].toString();
        }
        const QString address = p.Address1 + QLatin1Char(' ') + p.Address2;
        const QString sex = F_OldSex_Get(p.Seibetu), birthday = F_OldBirthday_Get(p.Birthday);
        // Holds pointers to the patient's fields and to `address`, which outlive the loop over
        // them. PatientKana is listed twice because it fills both PATIENT_NM and NAME_KANA, whose
        // widths differ.
        const std::pair<const char *, std::pair<const QString *, int>> widths[] = {
            {"PATIENT_ID", {&p.PatientID, 15}}, {"PATIENT_NM", {&p.PatientKana, 40}}, {"MAIL_ADDR", {&p.Email, 50}},
            {"NAME_KANA", {&p.PatientKana, 50}}, {"NAME_KANJI", {&p.PatientKanji, 40}}, {"POSTNO", {&p.Yubin, 8}},
            {"ADDRESS", {&address, 120}}, {"TELNO", {&p.HomeTel, 13}}, {"METER_SERIAL", {&p.SNo, 12}},
            {"DM_TYPE", {&p.DType, 1}}};
        for (const auto &w : widths)
            S_Width_Check(QString::fromLatin1(w.first), *w.second.first, w.second.second);
        // The row is replaced and not updated, so columns that the insert does not name lose their
        // former content.
        S_Statement_Exec(QStringLiteral("DELETE FROM INF_PATIENT WHERE PATIENT_ID = ?"), {F_Bind_Text(p.PatientID)});
        S_Statement_Exec(QStringLiteral("INSERT INTO INF_PATIENT (PATIENT_ID, PATIENT_NM, MAIL_ADDR, NAME_KANA, NAME_KANJI, "
                                        "SEIBETU, BIRTHDAY, POSTNO, ADDRESS, TELNO, METER_SERIAL, LAST_METER_DATE, "
                                        "LAST_METER_TIME, DM_TYPE) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                         {F_Bind_Text(p.PatientID), F_Bind_Text(p.PatientKana), F_Bind_Text(p.Email),
                          F_Bind_Text(p.PatientKana), F_Bind_Text(p.PatientKanji), F_Bind_Text(sex),
                          F_Bind_Text(birthday), F_Bind_Text(p.Yubin), F_Bind_Text(address), F_Bind_Text(p.HomeTel),
                          F_Bind_Text(p.SNo), F_Bind_Text(p.LastMeterDate), F_Bind_Text(p.LastMeterTime),
                          F_Bind_Text(p.DType)});
        ++result->patients;
    }
}

} // namespace

QString F_OldTime_Get(const QString &time)
{
    const QString t = padTime(time);
    if (t.size() != 4 || !allDigits(t))
        return QString();
    // Hours run to 23 and minutes to 59: "2359" is returned as it is, while "2400" and "1260" give
    // an empty text.
    return t.left(2).toInt() < 24 && t.mid(2).toInt() < 60 ? t : QString();
}

QString F_OldSex_Get(const QString &sex)
{
    // Compared with regard to case; anything but exactly "M" or "F" ends as an empty text.
    if (sex == QLatin1String("M"))
        return QStringLiteral("1");
    if (sex == QLatin1String("F"))
        return QStringLiteral("2");
    return QString();
}

QString F_OldMark_Get(const QString &marker)
{
    if (marker.isEmpty() || marker == QLatin1String("0"))
        return QStringLiteral("0");
    if (marker == L_C_COMMON_Control_1)
        return QStringLiteral("1");
    if (marker == QLatin1String("delete") || marker == QLatin1String("Delete") || marker == L_C_COMMON_Delete_1)
        return QStringLiteral("2");
    if (marker == L_C_COMMON_Temperature_1)
        return QStringLiteral("3");
    if (marker == L_C_COMMON_MEAL_TIME_1 || marker == QLatin1String("MealTime"))
        return QStringLiteral("4");
    // An unknown marker is kept behind a "!", so "abc" becomes "!abc" and cannot be mistaken for
    // one of the codes above. The added character counts towards the width tested in saveReadings.
    return QLatin1Char('!') + marker;
}

QString F_OldBirthday_Get(const QString &birthday)
{
    // Accepts a date with slashes, with or without a time: "1950/3/7 0:00:00" is stored as
    // 19500307, the time being ignored. A text of this shape that is no real date, such as
    // "1950/2/30", gives an empty result.
    static const QRegularExpression dateValue(QStringLiteral("^(\\d{4})/(\\d{1,2})/(\\d{1,2})( \\d{1,2}:\\d{2}:\\d{2})?\\z"));
    const QRegularExpressionMatch m = dateValue.match(birthday.trimmed());
    if (m.hasMatch()) {
        const QDate d(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
        return d.isValid() ? F_StoredDay_Text(d) : QString();
    }
    // Other texts pass only if they are already eight digits of a real day.
    return validDay(birthday) ? birthday : QString();
}

T_OldReplaceCount F_OldReplace_Count(const QList<T_OldPatient> &patients, const QList<T_OldSmbgDay> &days)
{
    // Grouping the file's days by patient lets each patient's stored days be checked with one
    // query and set lookups.
    QHash<QString, QSet<QString>> fileDays;
    for (const T_OldSmbgDay &d : days)
        fileDays[d.PatientID].insert(d.rDate);
    T_OldReplaceCount count;
    QSet<QString> seen;
    for (const T_OldPatient &p : patients) {
        // A patient listed twice in the file is counted once.
        if (seen.contains(p.PatientID))
            continue;
        seen.insert(p.PatientID);
        if (!F_PatientStored(p.PatientID))
            continue;
        ++count.patients;
        // value returns the set by value; binding it to a const reference keeps it alive for the
        // loop below.
        const QSet<QString> &mine = fileDays.value(p.PatientID);
        if (mine.isEmpty())
            continue;
        // Counts the days found on both sides: with the 1st to the 3rd stored and the 2nd to the
        // 5th in the file, 2 are added.
        for (const QVariantList &r : F_StatementRows_Get(QStringLiteral("SELECT MEAS_DAY FROM DATA_MEAS WHERE PATIENT_ID = ?"),
                                                         {F_Bind_Text(p.PatientID)}))
            count.days += mine.contains(r[0].toString()) ? 1 : 0;
    }
    return count;
}

bool F_OldData_Store(QList<T_OldPatient> &patients, const QList<T_OldSmbgDay> &days,
                     const QList<T_OldMeterRow> &readings, T_ProgressSink *progress, T_OldImportResult *result)
{
    *result = T_OldImportResult();
    // Declared outside the try block so that its last value is still there for the message after
    // the catch.
    Phase phase = Phase::Smbg;
    try {
        S_Transaction_Run([&] {
            saveDays(days, progress, result);
            phase = Phase::Meter;
            saveReadings(readings, progress, result);
            phase = Phase::Patient;
            savePatients(patients, result);
        });
        return true;
    } catch (const ProgramEnd &) {
        // Has to stay ahead of the general handler, which would otherwise swallow it and report a
        // failed import.
        throw; // ending the program is no failure
    } catch (...) {
        // An exception skips the Unload at the end of saveDays or saveReadings, so the window is
        // closed here. When the patient step fails it has been unloaded already, and this is a
        // second call.
        if (progress)
            progress->Unload();
        S_HandledError_Report(QStringLiteral("F_OldData_Store"));
    }
    *result = T_OldImportResult();
    // The result has been cleared by now, so no counts of a failed run reach the caller.
    F_MsgBox(phase == Phase::Smbg    ? QStringLiteral("現データの測定値情報保存に失敗しました。(SMBG)")
             : phase == Phase::Meter ? QStringLiteral("現データの測定値情報保存に失敗しました。(Meter)")
                                     : QStringLiteral("現データの患者情報保存に失敗しました。"),
             vbExclamation);
    return false;
}

bool F_OldData_Import(const QString &path, QWidget *owner, T_OldImportResult *result)
{
    T_OldReadError e;
    if (!F_OldDb_Open(path, &e)) {
        S_Error_Show(e.number, e.description);
        return false;
    }
    QList<T_OldPatient> patients;
    QList<T_OldSmbgDay> days;
    QList<T_OldMeterRow> readings;
    {
        // The block ends the progress task before the question to the user; the store gets a new
        // one.
        ProgressTask progress(owner);
        if (!F_OldPatient_Read(path, &patients))
            return false;
        // The read has already shown its own box with the cause; the box here adds which part
        // failed. A table without rows also returns false and so ends the import.
        if (!F_OldSmbgData_Read(path, &days, &progress)) {
            F_MsgBox(QStringLiteral("旧データの測定データ取得に失敗しました。(SMBG)"), vbExclamation);
            return false;
        }
        if (!F_OldMeterData_Read(path, &readings, &progress)) {
            F_MsgBox(QStringLiteral("旧データの測定データ取得に失敗しました。(Meter)"), vbExclamation);
            return false;
        }
    }
    // Replacing is whole rows: what the old file lacks (insulin, memo, comments, contact person)
    // is gone afterwards, so the user decides first.
    T_OldReplaceCount replaced;
    // The count has to be taken before anything is stored, since afterwards the imported rows
    // would be found as well.
    if (!F_Reported_Run([&] { replaced = F_OldReplace_Count(patients, days); }, T_DbWork::Read))
        return false;
    // Without patients in common the import goes on unasked. The second button, No, is the
    // default, so pressing Enter does not start the replacement.
    if (replaced.patients > 0
        && F_MsgBox(QStringLiteral("取り込み先のデータベースには、旧データと同じ患者ＩＤの患者が %1 人登録されています。\r\n"
                                   "この %1 人の患者情報と、同じ日の測定値 %2 日分が旧データの内容で置き換わります。"
                                   "インスリン・メモ・コメント・連絡先など旧データにない項目は空になります。\r\n\r\n"
                                   "取り込みますか？")
                        .arg(replaced.patients)
                        .arg(replaced.days),
                    vbYesNo | vbQuestion | vbDefaultButton2)
               != vbYes)
        return false;
    ProgressTask progress(owner);
    return F_OldData_Store(patients, days, readings, &progress, result);
}

QString F_OldImportSummary_Get(const T_OldImportResult &result)
{
    // arg is applied to the last literal alone, before the texts are joined, so a percent sign in
    // the database path is left as it is.
    QString text = QStringLiteral("旧データの取り込みが終了しました。\r\n\r\n[") + G_DbPath
                   + QStringLiteral("]がデータベースファイルです。\r\n\r\n")
                   + QStringLiteral("取り込んだデータ: 患者 %1 人、日別データ %2 日、測定値 %3 件")
                         .arg(result.patients)
                         .arg(result.days)
                         .arg(result.readings);
    if (result.skipped > 0)
        text += QStringLiteral("\r\n値・日付・時刻が空または不正で取り込まなかった測定値: %1 件").arg(result.skipped);
    if (!result.refused.isEmpty()) {
        text += QStringLiteral("\r\n取り込めなかった測定値: %1 件").arg(result.refused.size());
        // At most 20 refused readings are written out, which keeps the box readable: with 23
        // refused, 20 lines are followed by one that says 3 more.
        const int shown = std::min<int>(20, int(result.refused.size()));
        for (int i = 0; i < shown; ++i)
            text += QStringLiteral("\r\n  ") + result.refused[i];
        if (result.refused.size() > shown)
            text += QStringLiteral("\r\n  ほか %1 件").arg(result.refused.size() - shown);
    }
    return text;
}
