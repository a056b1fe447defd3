#pragma once
// One row of the received-data grid as plain values: what the hand-off writes into the sixteen
// columns of a reading, and what the judgement adds (number, background colour). The judgement,
// the automatic after-meal marks and the reception statistics work on lists of these rows, so that
// they run without a window; the window shows them cell by cell.
#include <QDate>
#include <QString>
#include <QVector>

// Background colours of a judged row, as &HBBGGRR values.
constexpr unsigned kRecvWhite = 0xFFFFFF;     // RGB 255, 255, 255
constexpr unsigned kRecvMealTime = 0xE0FFE0;  // RGB 224, 255, 224: a meal-time row
constexpr unsigned kRecvMarked = 0x9FFFFF;    // RGB 255, 255, 159: a row with any other mark label
constexpr unsigned kRecvCompeting = 0xFFFF80; // RGB 128, 255, 255: readings that compete for one slot

// The glucose cell of a hypoglycaemia reading is blue (&HFF0000) and bold.
constexpr unsigned kRecvHypoFore = 0xFF0000;

constexpr int kRecvColumns = 16;

struct T_RecvRow {
    int No = 0;               // 0: row number, 1 to n after the judgement
    QString MeasDate;         // 1: measurement date in the display date format
    QString Time;             // 2: "hh:nn"
    QString Glucose;          // 3: value in the display unit; empty for a meal-time event
    QString Hypo;             // 4: hypoglycaemia mark (hidden column)
    QString Mark;             // 5: mark label; empty for an ordinary reading
    QString SaveDate;         // 6: storage date in the display date format
    QString MealTimeFlag = QStringLiteral("1"); // 7: "0" for a meal-time row, "1" otherwise
    QString Zone;             // 8: zone "1" to "5"
    QString BeforeMeal;       // 9: before-meal mark
    QString AfterMeal;        // 10: after-meal mark (meter's, automatic or manual)
    QString Elapsed;          // 11: minutes after the meal with the minute unit, or empty
    QString MealAmount;       // 12
    QString AfterExercise;    // 13
    bool Save = false;        // 14: save tick
    int Order = 0;            // 15: position in the received list, from 1 (hidden column)

    unsigned BackColor = kRecvWhite; // background of columns 0 to 14
    bool HypoMarked = false;         // glucose cell blue and bold

    // The cell's text as the grid holds it (column 14: "1" ticked, "2" not ticked).
    QString text(int column) const;
    // Writes a cell from its grid text.
    void setText(int column, const QString &value);
};
using T_RecvRows = QVector<T_RecvRow>;

// A date text in the display date format (L_S_DATE_FORMAT_IMPUTMAN_01 with the locale's date
// separator), or written year first; an invalid date when it is none.
QDate F_DispDate_Get(const QString &text);
// A date in the display date format.
QString F_DispDate_Text(const QDate &date);
