#include "daytable/dayedit.h"
#include "daytable/daytable.h"
#include "frame/globals.h"
#include "frame/grid.h"
#include "frame/units.h"
#include "platform/screen.h"
#include "records/dbquery.h"
#include "records/patient.h"
#include "reports/rangecolor.h"
#include "settings/master.h"
#include "uitexts/uitexts_gen.h"

#include <cmath>

namespace {
bool F_Mmol() { return F_Num_Get(G_UNIT_FLG) == 0; }

// The amounts offered in the meal columns: the meters of two product lines give percentages
// outside Japan.
QString F_AmountList_Get(int col)
{
    const bool percent = col <= DAYCOL_MEAL1 + 2 && G_Language != QLatin1String("Japanese")
                         && G_METER_SERIAL.size() == 12
                         && (G_METER_SERIAL.startsWith(QLatin1String("6326")) || G_METER_SERIAL.startsWith(QLatin1String("6338")));
    if (percent)
        return QStringLiteral(" |%1|%2|%3").arg(L_C_COMMON_Meal_Amount_1, L_C_COMMON_Meal_Amount_2, L_C_COMMON_Meal_Amount_3);
    return QStringLiteral(" |%1|%2|%3").arg(L_F_SMBG_DATA_DISP_D_RYOU_01, L_F_SMBG_DATA_DISP_D_RYOU_02,
                                             L_F_SMBG_DATA_DISP_D_RYOU_03);
}

QVariant F_TextOrNull(const QString &text) { return text.isEmpty() ? QVariant() : QVariant(text); }
} // namespace

void S_GluEditFlags_Init(T_GluEdited &flags, int rows)
{
    flags.fill(std::array<bool, 8>{}, std::max(0, rows));
}

bool F_DayCell_Editable(T_Grid &grid, int col)
{
    grid.S_ComboList_Set(QString());
    if (col <= DAYCOL_DATE || col >= DAYCOL_MEMO)
        return false;
    if (col >= DAYCOL_MEAL1 && col <= DAYCOL_EXERCISE)
        grid.S_ComboList_Set(F_AmountList_Get(col));
    return true;
}

bool F_DayCell_Validate(T_Grid &grid, int row, int col, QString &text)
{
    if (col < DAYCOL_GLU1 || col > DAYCOL_WEIGHT || text.isEmpty())
        return true;
    if (col < DAYCOL_INSULIN1) {
        if (text.trimmed().isEmpty()) {
            grid.S_CellBackColor_Set(row, col, QColor());
            return true;
        }
        if (!F_IsNumeric(text))
            return false;
        const double v = F_Num_Get(text);
        const bool mmol = F_Mmol();
        if (v < 0 || v > (mmol ? 99.9 : 999))
            return false;
        text = F_Round_Format(v, mmol ? 1 : 0);
        const QVariant stored = mmol ? QVariant(std::llround(F_Num_Get(text) * 10)) : QVariant(text);
        grid.S_CellBackColor_Set(row, col, F_VbColor(F_RangeColor_Get(stored, short(col))));
        return true;
    }
    if (col < DAYCOL_MEAL1) {
        text = text.left(8);
        return true;
    }
    if (col == DAYCOL_WEIGHT) {
        if (!F_IsNumeric(text))
            return false;
        const double v = F_Num_Get(text);
        if (v < 0 || v > 999)
            return false;
        text = F_Round_Format(v, 1);
    }
    return true;
}

void S_DayRow_Mark(T_Grid &grid, T_GluEdited &flags, int row, int col)
{
    if (col >= DAYCOL_GLU1 && col < DAYCOL_INSULIN1 && row < flags.size())
        flags[row][col - 1] = true;
    grid.S_CellBackColor_Set(row, DAYCOL_DATE, F_VbColor(kDayEdited));
}

bool F_SmbgData_Save(const T_Grid &grid, const T_GluEdited &flags, bool &written, QString &lastDay)
{
    written = false;
    const int multiplier = F_Mmol() ? 10 : 1;
    QString latest = lastDay;
    bool any = false;
    const bool ok = F_Reported_Run([&] {
        S_Transaction_Run([&] {
            for (int r = grid.F_FixedRows_Get(); r < grid.rowCount(); ++r) {
                if (grid.F_CellBackColor_Get(r, DAYCOL_DATE) != F_VbColor(kDayEdited))
                    continue;
                const QString day = F_GridRowDay_Get(grid, r);
                if (day.isEmpty())
                    continue;
                QVariantList glucose;
                bool hasGlucose = false;
                for (int k = 0; k < 8; ++k) {
                    const QString t = grid.F_Text_Get(r, DAYCOL_GLU1 + k).trimmed();
                    if (t.isEmpty()) {
                        glucose << QVariant();
                        continue;
                    }
                    hasGlucose = true;
                    glucose << QVariant(qlonglong(std::llround(F_Num_Get(t) * multiplier)));
                }
                if (hasGlucose && (latest.isEmpty() || latest < day))
                    latest = day;
                QVariantList others;
                for (int c = DAYCOL_INSULIN1; c <= DAYCOL_EXERCISE; ++c)
                    others << F_TextOrNull(grid.F_Text_Get(r, c));
                const QString weight = grid.F_Text_Get(r, DAYCOL_WEIGHT).trimmed();
                const QVariant weightValue = weight.isEmpty() ? QVariant() : QVariant(F_Num_Get(weight));
                const QVariant memo = F_TextOrNull(grid.F_Text_Get(r, DAYCOL_MEMO));
                const QVariant comment = F_TextOrNull(grid.F_Text_Get(r, DAYCOL_COMMENT));

                QSqlQuery q = F_Query_Exec(QStringLiteral("SELECT MEAS_DAY FROM DATA_MEAS WHERE PATIENT_ID = ? AND MEAS_DAY = ?"),
                                           {G_PATIENT_ID, day});
                const bool exists = q.next();
                q.finish();
                QVariantList values;
                QString sql;
                if (!exists) {
                    sql = QStringLiteral("INSERT INTO DATA_MEAS (PATIENT_ID, GLUCOSE_01, GLUCOSE_02, GLUCOSE_03, GLUCOSE_04, "
                                         "GLUCOSE_05, GLUCOSE_06, GLUCOSE_07, GLUCOSE_08, INSULIN_01, INSULIN_02, INSULIN_03, "
                                         "INSULIN_04, MEAL_01_1, MEAL_02_1, MEAL_03_1, EXERCISE_1, WEIGHT, MEMO_01, COMMENT_01, "
                                         "MEAS_DAY) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
                    values << G_PATIENT_ID << glucose << others << weightValue << memo << comment << day;
                } else {
                    sql = QStringLiteral("UPDATE DATA_MEAS SET ");
                    for (int k = 0; k < 8; ++k) {
                        sql += QStringLiteral("GLUCOSE_0%1 = ?, ").arg(k + 1);
                        values << glucose[k];
                        // A typed value has no meter time; an emptied slot keeps none either.
                        if (glucose[k].isNull() || (r < flags.size() && flags[r][k]))
                            sql += QStringLiteral("GLUTIME_0%1 = NULL, ").arg(k + 1);
                    }
                    sql += QStringLiteral("INSULIN_01 = ?, INSULIN_02 = ?, INSULIN_03 = ?, INSULIN_04 = ?, MEAL_01_1 = ?, "
                                          "MEAL_02_1 = ?, MEAL_03_1 = ?, EXERCISE_1 = ?, WEIGHT = ?, MEMO_01 = ?, "
                                          "COMMENT_01 = ? WHERE PATIENT_ID = ? AND MEAS_DAY = ?");
                    values << others << weightValue << memo << comment << G_PATIENT_ID << day;
                }
                F_Query_Exec(sql, values);
                any = true;
            }
        });
    });
    if (!ok)
        return false;
    written = any;
    lastDay = latest;
    return true;
}

QString F_GluTime_Get(const QString &day, short slot)
{
    if (slot < 1 || slot > 8)
        return QString();
    QString out;
    F_Reported_Run([&] {
        QSqlQuery q = F_Query_Exec(QStringLiteral("SELECT GLUTIME_0%1 FROM DATA_MEAS WHERE PATIENT_ID = ? AND MEAS_DAY = ?")
                                       .arg(slot),
                                   {G_PATIENT_ID, day});
        if (!q.next())
            return;
        const QString t = F_Text_Get(q.value(0));
        if (!t.isEmpty())
            out = t.left(2) + QLatin1Char(':') + t.mid(2) + QStringLiteral("  ") + L_F_SMBG_DATA_DISP_D_MESSAGE_07;
    });
    return out;
}
