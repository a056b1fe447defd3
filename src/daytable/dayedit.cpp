/*
 * Checks what is typed into the day grid, notes which cells changed and writes just those to the
 * database. An edit passes F_DayCell_Editable, then F_DayCell_Validate, which may rewrite the
 * text, then S_DayRow_Mark, which sets the bits that F_SmbgData_Save later walks. The flags must
 * first be sized to the grid's rows by S_DayEditFlags_Init, since a row beyond them is coloured
 * but not saved. Glucose is stored as a whole number, in mg/dL or in tenths of mmol/L.
 */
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
// The setting is read on each call, so it must not change between typing a value and saving it:
// the grid text carries no unit.
bool F_Mmol() { return F_Num_Get(G_UNIT_FLG) == 0; }

// The amounts offered in the meal columns: the meters of two product lines give percentages
// outside Japan.
QString F_AmountList_Get(int col)
{
    // The percentages apply to the three meal columns only. The exercise column keeps the ordinary
    // amounts with these meters too.
    const bool percent = col <= DAYCOL_MEAL1 + 2 && G_Language != QLatin1String("Japanese")
                         && G_METER_SERIAL.size() == 12
                         && (G_METER_SERIAL.startsWith(QLatin1String("6326")) || G_METER_SERIAL.startsWith(QLatin1String("6338")));
    if (percent)
        return QStringLiteral(" |%1|%2|%3").arg(L_C_COMMON_Meal_Amount_1, L_C_COMMON_Meal_Amount_2, L_C_COMMON_Meal_Amount_3);
    return QStringLiteral(" |%1|%2|%3").arg(L_F_SMBG_DATA_DISP_D_RYOU_01, L_F_SMBG_DATA_DISP_D_RYOU_02,
                                             L_F_SMBG_DATA_DISP_D_RYOU_03);
}

QVariant F_TextOrNull(const QString &text) { return text.isEmpty() ? QVariant() : QVariant(text); }

// Refuses a glucose or weight text, saying what the cell takes: a number up to 999 (weight),
// 999 mg/dL or 99.9 mmol/L.
bool F_DayCell_Refuse(T_Grid &grid, int col)
{
    QString top;
    if (col == DAYCOL_WEIGHT)
        top = QStringLiteral("999");
    else if (F_Mmol())
        top = F_Round_Format(99.9, 1).trimmed() + QStringLiteral(" mmol/L");
    else
        top = QStringLiteral("999 mg/dL");
    grid.S_EditRefusal_Set(L_C_MDL_MESSAGE_ENTRY_NUMBER_RANGE.arg(QStringLiteral("0"), top));
    // The result is fixed so that F_DayCell_Validate can refuse and return in one statement.
    return false;
}
} // namespace

void S_DayEditFlags_Init(T_DayEdited &flags, int rows)
{
    // fill() with a size also resizes, so this both fits the flags to the grid and drops all
    // earlier marks.
    flags.fill(0u, std::max(0, rows));
}

bool F_DayCell_Editable(T_Grid &grid, int col)
{
    // Cleared before any return, or a list left from a meal cell would show up in the next cell.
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
            return F_DayCell_Refuse(grid, col);
        const double v = F_Num_Get(text);
        const bool mmol = F_Mmol();
        // The limit applies to the number as typed, before rounding: 99.94 mmol/L is refused
        // although it would round to 99.9.
        if (v < 0 || v > (mmol ? 99.9 : 999))
            return F_DayCell_Refuse(grid, col);
        text = F_Round_Format(v, mmol ? 1 : 0);
        // The colour is looked up in the stored unit, so 5.6 mmol/L is passed as 56. llround
        // absorbs the floating-point error of the product.
        const QVariant stored = mmol ? QVariant(std::llround(F_Num_Get(text) * 10)) : QVariant(text);
        grid.S_CellBackColor_Set(row, col, F_VbColor(F_RangeColor_Get(stored, short(col))));
        return true;
    }
    if (col < DAYCOL_MEAL1) {
        // Insulin is free text: it is cut to eight characters without a refusal and need not be a
        // number.
        text = text.left(8);
        return true;
    }
    if (col == DAYCOL_WEIGHT) {
        if (!F_IsNumeric(text))
            return F_DayCell_Refuse(grid, col);
        const double v = F_Num_Get(text);
        if (v < 0 || v > 999)
            return F_DayCell_Refuse(grid, col);
        text = F_Round_Format(v, 1);
    }
    return true;
}

void S_DayRow_Mark(T_Grid &grid, T_DayEdited &flags, int row, int col)
{
    // Column 3 sets bit 3, the value 8. With columns up to 19 the bits fit into 32.
    if (row >= 0 && row < flags.size() && col > DAYCOL_DATE && col < DAYCOL_COUNT)
        flags[row] |= 1u << col;
    // The colour is only for the user; the save goes by the flags.
    grid.S_CellBackColor_Set(row, DAYCOL_DATE, F_VbColor(kDayEdited));
}

namespace {
// The DATA_MEAS column of a day-grid column (1 to 19).
QString F_DayColumn_Get(int col)
{
    // The third glucose column gives GLUCOSE_03. The names come from fixed text and a column
    // number, never from cell text, so the save can put them straight into its SQL.
    if (col >= DAYCOL_GLU1 && col < DAYCOL_INSULIN1)
        return QStringLiteral("GLUCOSE_0%1").arg(col - DAYCOL_GLU1 + 1);
    if (col >= DAYCOL_INSULIN1 && col < DAYCOL_MEAL1)
        return QStringLiteral("INSULIN_0%1").arg(col - DAYCOL_INSULIN1 + 1);
    if (col >= DAYCOL_MEAL1 && col < DAYCOL_EXERCISE)
        return QStringLiteral("MEAL_0%1_1").arg(col - DAYCOL_MEAL1 + 1);
    switch (col) {
    case DAYCOL_EXERCISE: return QStringLiteral("EXERCISE_1");
    case DAYCOL_WEIGHT: return QStringLiteral("WEIGHT");
    case DAYCOL_MEMO: return QStringLiteral("MEMO_01");
    case DAYCOL_COMMENT: return QStringLiteral("COMMENT_01");
    }
    return QString();
}
} // namespace

bool F_SmbgData_Save(const T_Grid &grid, const T_DayEdited &flags, const QString &patientId, bool &written,
                     QString &lastDay)
{
    written = false;
    const int multiplier = F_Mmol() ? 10 : 1;
    // The latest day is gathered in a copy, so a failed save leaves the caller's lastDay as it
    // was.
    QString latest = lastDay;
    bool any = false;
    const bool ok = F_Reported_Run([&] {
        S_PatientTransaction_Run(patientId, [&] {
            for (int r = grid.F_FixedRows_Get(); r < grid.rowCount() && r < flags.size(); ++r) {
                const quint32 changed = flags[r];
                if (!changed)
                    continue;
                const QString day = F_GridRowDay_Get(grid, r);
                if (day.isEmpty())
                    continue;
                QStringList columns;
                QVariantList values;
                for (int c = DAYCOL_GLU1; c < DAYCOL_COUNT; ++c) {
                    if (!(changed & (1u << c)))
                        continue;
                    const QString text = grid.F_Text_Get(r, c);
                    QVariant value;
                    if (c < DAYCOL_INSULIN1) {
                        const QString t = text.trimmed();
                        if (!t.isEmpty()) {
                            value = QVariant(qlonglong(std::llround(F_Num_Get(t) * multiplier)));
                            // Days in "yyyymmdd" form sort as text in date order. Emptied glucose
                            // cells and other columns do not raise the latest day.
                            if (latest.isEmpty() || latest < day)
                                latest = day;
                        }
                        // A typed value has no meter time; an emptied slot keeps none either.
                        columns << QStringLiteral("GLUTIME_0%1").arg(c - DAYCOL_GLU1 + 1);
                        values << QVariant();
                    } else if (c == DAYCOL_WEIGHT) {
                        const QString t = text.trimmed();
                        if (!t.isEmpty())
                            value = QVariant(F_Num_Get(t));
                    } else {
                        value = F_TextOrNull(text);
                    }
                    columns << F_DayColumn_Get(c);
                    values << value;
                }
                if (columns.isEmpty())
                    continue;
                QSqlQuery q = F_Query_Exec(QStringLiteral("SELECT MEAS_DAY FROM DATA_MEAS WHERE PATIENT_ID = ? AND MEAS_DAY = ?"),
                                           {patientId, day});
                const bool exists = q.next();
                q.finish();
                QString sql;
                if (!exists) {
                    QStringList marks;
                    // The two extra marks are for PATIENT_ID and MEAS_DAY.
                    for (int k = 0; k < columns.size() + 2; ++k)
                        marks << QStringLiteral("?");
                    sql = QStringLiteral("INSERT INTO DATA_MEAS (%1, PATIENT_ID, MEAS_DAY) VALUES (%2)")
                              .arg(columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
                } else {
                    // The separator carries the assignment: WEIGHT and MEMO_01 become "SET WEIGHT
                    // = ?, MEMO_01 = ?".
                    sql = QStringLiteral("UPDATE DATA_MEAS SET %1 = ? WHERE PATIENT_ID = ? AND MEAS_DAY = ?")
                              .arg(columns.join(QStringLiteral(" = ?, ")));
                }
                // Both statements name patient and day last and in this order, so one value list
                // serves either.
                values << patientId << day;
                F_Query_Exec(sql, values);
                any = true;
            }
        });
    });
    if (!ok)
        return false;
    // The flags are left as they are, so the caller has to reset them, or the next save writes the
    // same cells again.
    written = any;
    lastDay = latest;
    return true;
}

QString F_GluTime_Get(const QString &day, short slot)
{
    // The slot becomes part of the column name in the SQL text, so it is limited before the query
    // is built.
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
        // A stored "0730" comes out as "07:30", two blanks and the caption. If the read fails, the
        // result stays empty.
        if (!t.isEmpty())
            out = t.left(2) + QLatin1Char(':') + t.mid(2) + QStringLiteral("  ") + L_F_SMBG_DATA_DISP_D_MESSAGE_07;
    }, T_DbWork::Read);
    return out;
}
