/*
 * Reads and writes the settings and dated values of a patient's items. Database work runs inside
 * F_Reported_Run, whose result tells the caller whether it succeeded, and each write also sits in
 * one patient transaction. The settings have to be loaded before the values, because the value
 * read returns at once for an item without a name. A read keeps each value twice, as stored and in
 * this PC's form: the grid can show the second, while F_OtherData_Replace needs the first to find
 * the row again.
 */
#include "otherdata/otherstore.h"
#include "frame/locale_format.h"
#include "frame/units.h"
#include "reception/recvrow.h"
#include "records/dbquery.h"

namespace {

// F_OtherInfo_Load reads these columns by position, 0 to 5, so their order must not change without
// it. F_OtherInfo_Save uses the same query just to learn whether the row exists.
const QString kInfoSelect = QStringLiteral(
    "SELECT OTHER_NAME, OTHER_Y_SCALE, OTHER_Y_MIN, OTHER_Y_MAX, OTHER_AVELINE, OTHER_TRDLINE FROM INF_DATA_OTHER "
    "WHERE PATIENT_ID = ? AND OTHER_NO = ?");

// A limit that cannot be read counts as 0. When both do, F_OtherInfo_Load treats the item as not
// defined; with one readable limit other than 0 the item stays.
double limitOf(const QVariant &v)
{
    bool ok = false;
    const double d = F_StoredNum_Get(F_Text_Get(v), &ok);
    return ok ? d : 0;
}

// A stored value in this PC's form: its decimal separator, whichever PC wrote it, becomes this
// PC's. A text that is no number stays as it is (the read passes it over).
QString displayValueOf(const QString &stored)
{
    bool ok = false;
    F_StoredNum_Get(stored, &ok);
    if (!ok)
        return stored;
    // A number text holds one separator at most.
    QString v = stored;
    // Replacing both marks spares finding out which one was stored: on a comma PC "12.5" becomes
    // "12,5" in the first step and the second changes nothing; on a point PC "12,5" passes the
    // first step and becomes "12.5" in the second.
    v.replace(QLatin1Char('.'), G_DecimalSep);
    v.replace(QLatin1Char(','), G_DecimalSep);
    return v;
}

// Inserts the rows whose date and value are valid; the others are passed over.
void insertRows(const QString &patientId, const QString &table, const QVector<T_OtherRow> &rows)
{
    // The table name cannot be a bound value, so it is joined into the text; it comes from
    // F_OtherTable_Get. Everything the user typed is bound.
    const QString insert = QStringLiteral("INSERT INTO ") + table +
                           QStringLiteral(" (PATIENT_ID, D01, B01, MEAS_DAY) VALUES (?, ?, ?, ?)");
    for (const T_OtherRow &r : rows) {
        const QDate day = F_OtherRowDate_Get(r.Date);
        if (!day.isValid() || !F_IsNumeric(r.Value))
            continue;
        // The widths are checked after the row has passed the test above, so a long remark in a
        // row that is passed over stops nothing.
        S_Width_Check(QStringLiteral("D01"), r.Value, 20);
        S_Width_Check(QStringLiteral("B01"), r.Remark, 50);
        // The value goes in as the cell's text, with the separator it was typed with, which is why
        // reading has to accept either separator.
        S_Statement_Exec(insert, {patientId, r.Value, r.Remark, F_StoredDay_Text(day)});
    }
}

// A numeric flag keeps its own text apart from outer spaces and is not reduced to 0 or 1: " 1 "
// gives "1", "2" stays "2", and a text that is no number gives "0".
QString flagOf(const QVariant &v)
{
    const QString t = F_Text_Get(v);
    return F_IsNumeric(t) ? t.trimmed() : QStringLiteral("0");
}

} // namespace

// The table numbers run one ahead of the index: index 3 gives DATA_OTHER04, while OTHER_NO in the
// settings table holds the index itself, 3.
QString F_OtherTable_Get(int index)
{
    // The only table names that vary; the index comes from the window's tabs.
    static const char *const names[kOtherItems] = {"DATA_OTHER01", "DATA_OTHER02", "DATA_OTHER03", "DATA_OTHER04",
                                                   "DATA_OTHER05", "DATA_OTHER06", "DATA_OTHER07", "DATA_OTHER08",
                                                   "DATA_OTHER09", "DATA_OTHER10"};
    Q_ASSERT(index >= 0 && index < kOtherItems);
    // The assertion stops debug builds only. In a release build an index out of range is pulled to
    // the nearest item, 12 to DATA_OTHER10, so callers must keep to 0 to 9.
    return QString::fromLatin1(names[qBound(0, index, kOtherItems - 1)]);
}

// Tries this PC's reading first and the comma second: "12,5" on a point PC fails the first and
// gives 12.5 from the second. Only `ok` tells a stored 0 from a text that is no number, since both
// return 0.
double F_StoredNum_Get(const QString &text, bool *ok)
{
    bool read = false;
    double d = F_Num_Get(text, &read);
    // The locale reader takes its own separator and the point; a PC of the other kind wrote a comma.
    if (!read)
        d = F_NumText_Parse(text, QStringLiteral(","), &read);
    if (ok)
        *ok = read;
    return read ? d : 0;
}

QDate F_OtherRowDate_Get(const QString &cell) { return F_DispDate_Get(cell.left(10)); }

// Gives true also when there is no usable item; callers tell that from F_Defined(), which looks at
// the name alone.
bool F_OtherInfo_Load(const QString &patientId, int index, T_OtherInfo &item)
{
    return F_Reported_Run([&] {
        QSqlQuery q = F_Query_Exec(kInfoSelect, {patientId, index});
        if (!q.next()) {
            // Having no row is a success. Only the name is emptied; the other fields of `item`
            // keep what they held before the call.
            item.OtherName.clear();
            return;
        }
        item.OtherName = F_Text_Get(q.value(0));
        item.OtherYScale = F_Text_Get(q.value(1));
        item.OtherYMin = limitOf(q.value(2));
        item.OtherYMax = limitOf(q.value(3));
        item.OtherAveLine = flagOf(q.value(4));
        item.OtherTrdLine = flagOf(q.value(5));
        // A row without a unit, or with both limits 0, was never saved through the settings checks.
        if (item.OtherYScale.isEmpty() || (item.OtherYMin == 0 && item.OtherYMax == 0))
            item.OtherName.clear();
    }, T_DbWork::Read);
}

bool F_OtherInfo_Save(const QString &patientId, int index, const T_OtherSettings &settings, T_OtherInfo &item)
{
    // Works on a copy, which carries the loaded Values and Count along, so that a failed write
    // leaves `item` as it was.
    T_OtherInfo taken = item;
    taken.OtherName = settings.Name;
    taken.OtherYScale = settings.Unit;
    taken.OtherYMin = F_Num_Get(settings.YMin);
    taken.OtherYMax = F_Num_Get(settings.YMax);
    taken.OtherAveLine = settings.AveLine ? QStringLiteral("1") : QStringLiteral("0");
    taken.OtherTrdLine = settings.TrdLine ? QStringLiteral("1") : QStringLiteral("0");
    const bool ok = F_Reported_Run([&] {
        // The limits are stored as texts made from the parsed numbers, not as they were typed.
        const QString yMin = F_NumText_Get(taken.OtherYMin), yMax = F_NumText_Get(taken.OtherYMax);
        const bool unit = !taken.OtherYScale.isEmpty();
        S_PatientTransaction_Run(patientId, [&] {
            // Looked up inside the transaction that writes, so the choice between INSERT and
            // UPDATE belongs to the same unit of work.
            const bool exists = F_Query_Exec(kInfoSelect, {patientId, index}).next();
            if (!exists) {
                // Without a unit its column is left out of the statement, so the value list is one
                // shorter, 7 instead of 8. Statement and list are chosen by the same `unit` and
                // must keep the same order; in the UPDATE below, patient and index come last
                // because they belong to the WHERE.
                F_Query_Exec(unit ? QStringLiteral("INSERT INTO INF_DATA_OTHER (PATIENT_ID, OTHER_NO, OTHER_NAME, "
                                                   "OTHER_Y_SCALE, OTHER_Y_MIN, OTHER_Y_MAX, OTHER_AVELINE, "
                                                   "OTHER_TRDLINE) VALUES (?, ?, ?, ?, ?, ?, ?, ?)")
                                  : QStringLiteral("INSERT INTO INF_DATA_OTHER (PATIENT_ID, OTHER_NO, OTHER_NAME, "
                                                   "OTHER_Y_MIN, OTHER_Y_MAX, OTHER_AVELINE, OTHER_TRDLINE) "
                                                   "VALUES (?, ?, ?, ?, ?, ?, ?)"),
                             unit ? QVariantList{patientId, index, taken.OtherName, taken.OtherYScale, yMin, yMax,
                                                 taken.OtherAveLine, taken.OtherTrdLine}
                                  : QVariantList{patientId, index, taken.OtherName, yMin, yMax, taken.OtherAveLine,
                                                 taken.OtherTrdLine});
            } else {
                // An empty unit leaves the stored one.
                F_Query_Exec(unit ? QStringLiteral("UPDATE INF_DATA_OTHER SET OTHER_NAME = ?, OTHER_Y_SCALE = ?, "
                                                   "OTHER_Y_MIN = ?, OTHER_Y_MAX = ?, OTHER_AVELINE = ?, "
                                                   "OTHER_TRDLINE = ? WHERE PATIENT_ID = ? AND OTHER_NO = ?")
                                  : QStringLiteral("UPDATE INF_DATA_OTHER SET OTHER_NAME = ?, OTHER_Y_MIN = ?, "
                                                   "OTHER_Y_MAX = ?, OTHER_AVELINE = ?, OTHER_TRDLINE = ? "
                                                   "WHERE PATIENT_ID = ? AND OTHER_NO = ?"),
                             unit ? QVariantList{taken.OtherName, taken.OtherYScale, yMin, yMax, taken.OtherAveLine,
                                                 taken.OtherTrdLine, patientId, index}
                                  : QVariantList{taken.OtherName, yMin, yMax, taken.OtherAveLine, taken.OtherTrdLine,
                                                 patientId, index});
            }
        });
    });
    if (ok)
        item = taken;
    return ok;
}

bool F_OtherInfo_Initialize(const QString &patientId, int index)
{
    return F_Reported_Run([&] {
        // Both deletes succeed or fail together: values left behind without their settings would
        // turn up again under the next item defined at this index.
        S_PatientTransaction_Run(patientId, [&] {
            F_Query_Exec(QStringLiteral("DELETE FROM INF_DATA_OTHER WHERE PATIENT_ID = ? AND OTHER_NO = ?"),
                         {patientId, index});
            // No OTHER_NO is needed here, as the table belongs to this one item.
            F_Query_Exec(QStringLiteral("DELETE FROM ") + F_OtherTable_Get(index) + QStringLiteral(" WHERE PATIENT_ID = ?"),
                         {patientId});
        });
    });
}

bool F_OtherData_Load(const QString &patientId, int index, const QString &fromDay, const QString &toDay,
                      T_OtherInfo &item)
{
    if (!item.F_Defined()) {
        item.Count = 0;
        return true;
    }
    // Count is what tells how many values are valid. Values is not emptied, so after a read
    // without rows it can still hold old entries, which must not be used.
    item.Count = 0;
    return F_Reported_Run([&] {
        QString sql = QStringLiteral("SELECT MEAS_DAY, D01, B01 FROM ") + F_OtherTable_Get(index) +
                      QStringLiteral(" WHERE PATIENT_ID = ?");
        QVariantList values{patientId};
        // Only `fromDay` decides whether there is a period, so `toDay` has to be given along with
        // it. Comparing the texts works because "yyyymmdd" sorts like the dates: "20240131" comes
        // before "20240201".
        if (!fromDay.isEmpty()) {
            sql += QStringLiteral(" AND MEAS_DAY BETWEEN ? AND ?");
            values << fromDay << toDay;
        }
        sql += QStringLiteral(" ORDER BY MEAS_DAY");
        const QList<QVariantList> rows = F_StatementRows_Get(sql, values);
        // One entry more than rows, as index 0 stays unused: 3 rows make 4 entries.
        if (!rows.isEmpty())
            item.Values = QVector<T_OtherValue>(rows.size() + 1);
        for (const QVariantList &r : rows) {
            T_OtherValue v;
            v.MeasDay = F_Text_Get(r[0]);
            v.MeasDate = F_StoredDay_Get(v.MeasDay);
            // A bad day ends the whole read as a failure, unlike a bad value, which is only passed
            // over below.
            if (!v.MeasDate.isValid())
                throw TypeMismatch();
            v.StoredValue = F_Text_Get(r[1]);
            v.Value = displayValueOf(v.StoredValue);
            v.Remark = F_Text_Get(r[2]);
            // Tested on the converted text, so that a number with the other separator counts.
            // Count grows only for accepted values, which leaves no gaps: "5", "abc", "7" fill
            // entries 1 and 2, and entry 3 stays blank beyond Count.
            if (!F_IsNumeric(v.Value))
                continue;
            item.Values[++item.Count] = v;
        }
    }, T_DbWork::Read);
}

// Removes by period, and so also the rows in it that a read passes over; F_OtherData_Replace
// removes only the rows it is handed.
bool F_OtherData_Save(const QString &patientId, int index, const QString &fromDay, const QString &toDay,
                      const QVector<T_OtherRow> &rows, bool replace)
{
    const QString table = F_OtherTable_Get(index);
    return F_Reported_Run([&] {
        S_PatientTransaction_Run(patientId, [&] {
            // The delete has to come before the insert, or it would take the new rows with it.
            if (!replace)
                ;
            else if (fromDay.isEmpty())
                S_Statement_Exec(QStringLiteral("DELETE FROM ") + table + QStringLiteral(" WHERE PATIENT_ID = ?"),
                                 {patientId});
            else
                S_Statement_Exec(QStringLiteral("DELETE FROM ") + table +
                                     QStringLiteral(" WHERE PATIENT_ID = ? AND MEAS_DAY BETWEEN ? AND ?"),
                                 {patientId, fromDay, toDay});
            insertRows(patientId, table, rows);
        });
    });
}

// Finds the rows by their contents. A shown row that was changed in the database since the read no
// longer matches, so it stays beside the newly inserted ones.
bool F_OtherData_Replace(const QString &patientId, int index, const QVector<T_OtherValue> &shown,
                         const QVector<T_OtherRow> &rows)
{
    const QString table = F_OtherTable_Get(index);
    return F_Reported_Run([&] {
        S_PatientTransaction_Run(patientId, [&] {
            // Each shown row by all it holds; rows alike in all of it were all shown.
            const QString remove = QStringLiteral("DELETE FROM ") + table +
                                   QStringLiteral(" WHERE PATIENT_ID = ? AND MEAS_DAY = ? AND D01 = ? "
                                                  "AND COALESCE(B01, '') = ?");
            // A null text would bind as NULL, which equals nothing.
            auto text = [](const QString &t) { return t.isNull() ? QStringLiteral("") : t; };
            // Of two identical shown rows the first DELETE removes both and the second finds
            // nothing left. COALESCE lets a NULL remark match the empty text.
            for (const T_OtherValue &v : shown)
                S_Statement_Exec(remove, {patientId, text(v.MeasDay), text(v.StoredValue), text(v.Remark)});
            insertRows(patientId, table, rows);
        });
    });
}
