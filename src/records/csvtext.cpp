/*
 * Turns a patient's stored days and readings into CSV text. Each section builder runs its query,
 * passes the columns through the field helpers, joins them with G_CsvSeparator and ends the line
 * with CR LF. The header functions and the row loops must list the same columns in the same order,
 * since nothing compares them at run time. The day section has 33 columns in Japanese and 27
 * otherwise, and both its header and its rows ask japanese() for that choice. The work runs inside
 * F_Reported_Run, and a failure discards the lines built so far.
 */
#include "records/csvtext.h"
#include "frame/globals.h"
#include "frame/locale_format.h"
#include "frame/slots.h"
#include "frame/units.h"
#include "records/dbquery.h"
#include "records/patient.h"
#include "settings/master.h"
#include "uitexts/uitexts_gen.h"

#include <QSqlRecord>

namespace {

const QString kCrLf = QStringLiteral("\r\n");

bool japanese() { return G_Language == QLatin1String("Japanese"); }

// Inner quotes are doubled before the outer ones are added, otherwise the enclosing quotes would
// be doubled too: a"b becomes "a""b".
QString quoted(const QString &text)
{
    QString t = text;
    t.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + t + QLatin1Char('"');
}

QString dayField(const QString &measDay)
{
    return F_Date_Format(F_StoredDay_Get(measDay), L_S_DATE_FORMAT_IMPUTMAN_01);
}

// Null or blank gives an empty field rather than a converted value. With G_UNIT_FLG "1" the stored
// value goes out as it is, otherwise F_GluDisp1_Get supplies the text.
QString glucoseField(const QVariant &v)
{
    if (v.isNull() || F_Text_Get(v).trimmed().isEmpty())
        return QString();
    return G_UNIT_FLG == QLatin1String("1") ? F_Text_Get(v) : F_GluDisp1_Get(v);
}

// Stands in slot order 1 to 8, matching the columns GLUCOSE_01 to GLUCOSE_08 and GLUTIME_01 to
// GLUTIME_08.
QStringList slotNames()
{
    return {L_C_COMMON_Bef_Bfast_2,  L_C_COMMON_Aft_Bfast_2, L_C_COMMON_Bef_Lunch_2,
            L_C_COMMON_Aft_Lunch_2,  L_C_COMMON_Bef_Dinner_2, L_C_COMMON_Aft_Dinner_2,
            L_F_SMBG_DATA_DISP_D_COL1_07_1, L_F_SMBG_DATA_DISP_D_COL1_08_1};
}

QString join2(const QString &a, const QString &b) { return a + QLatin1Char(' ') + b; }
QString join3(const QString &a, const QString &b, const QString &c) { return a + QLatin1Char(' ') + b + QLatin1Char(' ') + c; }

} // namespace

QString F_CsvField_Get(const QString &text) { return F_CsvField_Get(text, G_CsvSeparator); }

QString F_CsvField_Get(const QString &text, const QString &separator)
{
    // With ";" as separator, a;b is enclosed in quotes while 12,5 stays as it is.
    if (text.contains(separator) || text.contains(QLatin1Char('"')) || text.contains(QLatin1Char('\r'))
        || text.contains(QLatin1Char('\n')))
        return quoted(text);
    return text;
}

QString F_TimeText_Get(const QVariant &value)
{
    if (value.isNull())
        return QString();
    const QString t = F_Mask_Format(F_Text_Get(value), QStringLiteral("@@:@@"));
    return F_IsTime(t) ? t : QString();
}

QString F_CsvMeasHeader_Get()
{
    QStringList f;
    f << L_F_DATA_RECEIVE_2_GRID_05;
    const QStringList slotList = slotNames();
    for (const QString &s : slotList)
        f << join2(L_C_COMMON_Glucose_1, s);
    for (const QString &s : slotList)
        f << join2(L_F_SMBG_DATA_DISP_D_MESSAGE_07, s);
    // Four names for INSULIN_01 to INSULIN_04.
    for (const QString &m : {L_F_SMBG_DATA_DISP_D_COL1_02_1, L_F_SMBG_DATA_DISP_D_COL1_03_1,
                             L_F_SMBG_DATA_DISP_D_COL1_04_1, L_F_SMBG_DATA_DISP_D_COL1_07_1})
        f << join2(L_F_SMBG_DATA_DISP_D_COL1_09_1, m);
    const QStringList meals = {L_F_SMBG_DATA_DISP_D_COL1_02_1, L_F_SMBG_DATA_DISP_D_COL1_03_1,
                               L_F_SMBG_DATA_DISP_D_COL1_04_1};
    // Japanese adds six columns: a second one for each of the three meals and for exercise, then
    // the memo and the closing comment column. F_CsvMeasText_Get adds its fields at the same
    // places.
    if (japanese()) {
        for (const QString &m : meals) {
            f << join3(L_F_SMBG_DATA_DISP_D_Col1_10_1, m, L_C_COMMON_ETC_RYOU_1);
            f << join3(L_F_SMBG_DATA_DISP_D_Col1_10_1, m, L_C_COMMON_ETC_KANSOU_1);
        }
        f << join2(L_F_SMBG_DATA_DISP_D_COL1_11_1, L_C_COMMON_ETC_RYOU_1)
          << join2(L_F_SMBG_DATA_DISP_D_COL1_11_1, L_C_COMMON_ETC_KANSOU_1) << L_F_SMBG_DATA_DISP_D_COL1_12_1
          << L_F_SMBG_DATA_DISP_D_COL1_13_1 << L_F_SMBG_DATA_DISP_D_COL1_14_1 << L_C_COMMON_ETC_COMMENT_1;
    } else {
        for (const QString &m : meals)
            f << join3(L_F_SMBG_DATA_DISP_D_Col1_10_1, m, L_C_COMMON_ETC_RYOU_1);
        f << join2(L_F_SMBG_DATA_DISP_D_COL1_11_1, L_C_COMMON_ETC_RYOU_1) << L_F_SMBG_DATA_DISP_D_COL1_12_1
          << L_F_SMBG_DATA_DISP_D_COL1_14_1;
    }
    return f.join(G_CsvSeparator);
}

QString F_CsvHinkaiHeader_Get()
{
    // Ten texts for the ten columns that F_CsvHinkaiText_Get selects; a change to one list needs
    // the same change in the other.
    return QStringList{L_F_DATA_RECEIVE_2_GRID_01,  L_F_SMBG_DATA_DISP_D_MESSAGE_07, L_C_COMMON_Glucose_1,
                       L_F_DATA_RECEIVE_2_GRID_05,  L_F_HINKAI_DATA_DISP_COL_1_03,   L_F_HINKAI_DATA_DISP_COL_1_04,
                       L_F_HINKAI_DATA_DISP_COL_1_05, L_F_HINKAI_DATA_DISP_COL_1_06, L_F_HINKAI_DATA_DISP_COL_1_07,
                       L_F_HINKAI_DATA_DISP_COL_1_08}
        .join(G_CsvSeparator);
}

QString F_CsvMeasText_Get(const QString &fromDay, const QString &toDay)
{
    QString text;
    const bool ok = F_Reported_Run([&] {
        QString sql = QStringLiteral("SELECT * FROM DATA_MEAS WHERE PATIENT_ID = ?");
        QVariantList values{G_PATIENT_ID};
        // An empty fromDay drops the whole range, and toDay is then ignored. Days are eight-digit
        // texts, so comparing them as text follows the calendar: "20240131" comes before
        // "20240201".
        if (!fromDay.isEmpty()) {
            sql += QStringLiteral(" AND MEAS_DAY >= ? AND MEAS_DAY <= ?");
            values << fromDay << toDay;
        }
        sql += QStringLiteral(" ORDER BY PATIENT_ID, MEAS_DAY");
        QSqlQuery q = F_Query_Exec(sql, values);
        // The first row is fetched ahead of the header, because without a period a patient with no
        // rows must give an empty text. With a period the header is still written.
        bool haveRow = q.next();
        if (fromDay.isEmpty() && !haveRow)
            return;
        const QSqlRecord r = q.record();
        auto col = [&](const QString &name) { return q.value(r.indexOf(name)); };
        auto colText = [&](const QString &name) { return F_Text_Get(col(name)); };
        const bool ja = japanese();
        text = F_CsvMeasHeader_Get() + kCrLf;
        // The next row is fetched in the loop header, so a day passed over by continue still moves
        // the query on.
        for (; haveRow; haveRow = q.next()) {
            const QString measDay = colText(QStringLiteral("MEAS_DAY"));
            // A day that forms no date cannot be written in the date format; such rows are passed
            // over, and every other row is written once in day order.
            if (!F_StoredDay_Get(measDay).isValid())
                continue;
            QStringList f;
            f << dayField(measDay);
            // The slot number is padded to two digits, so slot 3 reads GLUCOSE_03.
            for (int k = 1; k <= 8; ++k)
                f << glucoseField(col(QStringLiteral("GLUCOSE_%1").arg(k, 2, 10, QLatin1Char('0'))));
            for (int k = 1; k <= 8; ++k)
                f << F_TimeText_Get(col(QStringLiteral("GLUTIME_%1").arg(k, 2, 10, QLatin1Char('0'))));
            // Insulin, memo and comment are quoted regardless of content, so an empty one is
            // written as "" and not as nothing.
            for (int k = 1; k <= 4; ++k)
                f << quoted(colText(QStringLiteral("INSULIN_%1").arg(k, 2, 10, QLatin1Char('0'))));
            for (int m = 1; m <= 3; ++m) {
                f << F_CsvField_Get(colText(QStringLiteral("MEAL_0%1_1").arg(m)));
                if (ja)
                    f << F_CsvField_Get(colText(QStringLiteral("MEAL_0%1_2").arg(m)));
            }
            f << F_CsvField_Get(colText(QStringLiteral("EXERCISE_1")));
            if (ja)
                f << F_CsvField_Get(colText(QStringLiteral("EXERCISE_2")));
            f << F_CsvField_Get(colText(QStringLiteral("WEIGHT")));
            if (ja)
                f << quoted(colText(QStringLiteral("MEMO_01")));
            f << quoted(colText(QStringLiteral("COMMENT_01")));
            // The added blank keeps this last field of the Japanese line from being empty.
            if (ja)
                f << F_CsvField_Get(colText(QStringLiteral("COMMENT_KAKUNIN")) + QLatin1Char(' '));
            text += f.join(G_CsvSeparator) + kCrLf;
        }
    }, T_DbWork::Read);
    // A failure in a later row can leave text partly filled, so the result of the run decides and
    // not the text.
    return ok ? text : QString();
}

QString F_CsvHinkaiText_Get(const QString &fromDay, const QString &toDay)
{
    QString text;
    const bool ok = F_Reported_Run([&] {
        QString sql = QStringLiteral("SELECT MEAS_DAY, MEAS_TIME, GLUCOSE, MARK, HYPO_FLG, BEFORE_MEAL, MEAL, "
                                     "MEAL_ELAPSED_TIME, MEAL_AMOUNT, AFTER_EXERCISE FROM DATA_HINKAI "
                                     "WHERE PATIENT_ID = ?");
        QVariantList values{G_PATIENT_ID};
        if (!fromDay.isEmpty()) {
            // The outer brackets are needed because AND binds tighter than OR; without them the
            // SAVE_DAY range would bring in readings of other patients. The range is bound twice,
            // once for each pair of placeholders.
            sql += QStringLiteral(" AND ((MEAS_DAY >= ? AND MEAS_DAY <= ?) OR (SAVE_DAY >= ? AND SAVE_DAY <= ?))");
            values << fromDay << toDay << fromDay << toDay;
        }
        sql += QStringLiteral(" ORDER BY MEAS_DAY, MEAS_TIME");
        QSqlQuery q = F_Query_Exec(sql, values);
        // Written before the first fetch, so a patient without readings still gets the header
        // line.
        text = F_CsvHinkaiHeader_Get() + kCrLf;
        while (q.next()) {
            QStringList f;
            f << dayField(F_Text_Get(q.value(0)));
            // Unlike the slot times of the day section, this time is not tested with F_IsTime; it
            // goes out as the mask leaves it.
            f << F_CsvField_Get(F_Mask_Format(F_Text_Get(q.value(1)), QStringLiteral("@@:@@")));
            f << glucoseField(q.value(2));
            // Positions follow the SELECT list: 3 is MARK and 8 is MEAL_AMOUNT. AFTER_EXERCISE, at
            // 9, is handled apart because it gets the closing blank.
            for (int c = 3; c <= 8; ++c)
                f << F_CsvField_Get(F_Text_Get(q.value(c)));
            f << F_CsvField_Get(F_Text_Get(q.value(9)) + QLatin1Char(' '));
            text += f.join(G_CsvSeparator) + kCrLf;
        }
    }, T_DbWork::Read);
    return ok ? text : QString();
}
