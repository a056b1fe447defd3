#pragma once
// Record types shared by the day table, the graphs, the readings table and their printouts.
// Glucose values are in the stored unit: mg/dL as is, mmol/L as tenths.
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVector>
#include <array>

// One glucose value of a day.
struct T_GluRow {
    QString MeasDay;   // "yyyymmdd"
    QDate MeasDate;
    short TimeZone = 0; // slot 1 to 8; 9 = the next day's start slot of by-time-of-day lists
    QString Insulin;
    QString Memo;
    QString MealLabel; // before-meal or after-meal text
    short Glucose = 0;
    double X = 0;       // graph position, set by the drawing code
    double Y = 0;
};

// One calendar day with its own eight slots and the following day's eight slots.
struct T_GluDay {
    QString MeasDay;
    QDate MeasDate;
    // Indexed as the slots are numbered: 1 to 8 this day, 9 to 16 the next day; -1 = no value.
    // Element 0 is not used.
    std::array<short, 17> Glucose{};
    std::array<QString, 9> Insulin; // 1 to 8; element 0 not used
    QString Memo;
};

// One meter reading with its positions in the time-series, by-time-of-day and meal graphs.
struct T_HinkaiData {
    QString MeasDay;  // "yyyymmdd"
    QString MeasTime; // "hhnn"
    QDateTime MeasDateTime;
    QString Meal;     // after-meal mark
    short Glucose = 0;
    double SeriesX = 0, SeriesY = 0;   // time-series graph
    double DayTimeX = 0, DayTimeY = 0; // by-time-of-day graph
    double SyokujiX = 0, SyokujiY = 0;
};

// Statistics of one slot or of a whole period.
struct T_GluSummary {
    short Max = 0;
    short Min = 999;
    QString Median;
    QString Mean;
    QString SD;
    long Count = 0;
    long Sum = 0;
};

// A value list with its statistics. Rows are held from index 0; Count leaves out slot 9.
struct T_GluStatistics {
    QVector<T_GluRow> Rows;
    short Max = 0;
    short Min = 0;
    QString Mean;
    QString Median;
    QString SD;
    long Count = 0;
    long RowCount = 0;
};

// Low, normal and high counts of one slot.
struct T_GluHiLoSlot {
    double X = 0; // bar position, set by the histogram drawing
    long Low = 0;
    long Normal = 0;
    long High = 0;
};

// Counts of a list per slot: element k - 1 for slot k.
struct T_GluHiLo {
    std::array<T_GluHiLoSlot, 8> Slots{};
    long MaxTotal = 0;
};
