#pragma once
// The other-data items of a patient: up to ten series of dated values that the clinic names itself
// (a laboratory value with its unit, and so on). Item n (0 to 9) keeps its settings in the row
// OTHER_NO = n of INF_DATA_OTHER and its values in DATA_OTHER<n + 1, two digits>. Every operation
// names the patient it works for; the window passes the patient it was opened for.
#include <QDate>
#include <QString>
#include <QVector>

// One value of an item.
struct T_OtherValue {
    QString MeasDay;  // "yyyymmdd" as stored
    QDate MeasDate;
    QString Value;    // as stored, with the locale's decimal separator
    QString Remark;
    QString StoredValue; // D01 exactly as stored: with the row's day and remark, the row it came from
    double X = 0, Y = 0; // the value's point on the graph, written by the drawing
};

// One item with its values.
struct T_OtherInfo {
    QString OtherName;          // "" while the item is not defined
    QString OtherYScale;        // unit
    double OtherYMin = 0;
    double OtherYMax = 0;
    QString OtherAveLine = QStringLiteral("0"); // "1" mean line on
    QString OtherTrdLine = QStringLiteral("0"); // "1" trend line on
    long Count = 0;             // valid entries of Values, 1 to Count
    QVector<T_OtherValue> Values; // index 0 unused
    bool F_Defined() const { return !OtherName.isEmpty(); }
};

// The settings of an item as the user entered them (the texts of the settings boxes).
struct T_OtherSettings {
    QString Name, Unit, YMin, YMax;
    bool AveLine = false, TrdLine = false;
};

// A row of the value grid: the date cell (the date, maybe followed by the weekday), value, remark.
struct T_OtherRow {
    QString Date, Value, Remark;
};

constexpr int kOtherItems = 10;

// "DATA_OTHER01" .. "DATA_OTHER10" for the items 0 .. 9.
QString F_OtherTable_Get(int index);

// Each operation reports its own failure (the critical error box) and gives false then.
// Reads the settings of item `index` into `item`; a row without a unit or with both limits 0 reads
// as no item.
bool F_OtherInfo_Load(const QString &patientId, int index, T_OtherInfo &item);
// Writes the settings row; `item` takes the settings only when they were stored.
bool F_OtherInfo_Save(const QString &patientId, int index, const T_OtherSettings &settings, T_OtherInfo &item);
// Deletes the settings row and every value of the item, in one transaction.
bool F_OtherInfo_Initialize(const QString &patientId, int index);
// Reads the item's values from `fromDay` to `toDay` ("yyyymmdd", both included; an empty
// `fromDay` reads every day) in day order; values that are no number are passed over. A value
// written on a PC with the other decimal separator ("12,5" here, "12.5" there) reads as the
// number it is and shows with this PC's separator. An item that is not defined reads nothing. On
// a failure the values read so far stay.
bool F_OtherData_Load(const QString &patientId, int index, const QString &fromDay, const QString &toDay,
                      T_OtherInfo &item);
// Replaces the stored values of the period (an empty `fromDay`: every day) by the rows whose date
// and value are valid, in one transaction; a failure leaves the stored values as they were. With
// `replace` false no stored value is removed: the rows are added.
bool F_OtherData_Save(const QString &patientId, int index, const QString &fromDay, const QString &toDay,
                      const QVector<T_OtherRow> &rows, bool replace = true);
// Replaces the values a read delivered (`shown`: the rows as they were read) by the rows whose date
// and value are valid, in one transaction: a stored row that was not shown (one a read passed
// over, or one another PC added meanwhile) stays. A failure leaves the stored values as they were.
bool F_OtherData_Replace(const QString &patientId, int index, const QVector<T_OtherValue> &shown,
                         const QVector<T_OtherRow> &rows);

// A number text as stored by any PC: read with this PC's separator, the point or the comma.
// False (and 0) for a text that is no number in any of them.
double F_StoredNum_Get(const QString &text, bool *ok = nullptr);

// The date of a date cell: its first ten characters read in the display date format.
QDate F_OtherRowDate_Get(const QString &cell);
