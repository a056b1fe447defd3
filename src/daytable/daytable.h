#pragma once
// The day table's layout, loading and period statistics, kept apart from its window so that they
// can run on any pair of grids: the day grid (one row per calendar day from row 2, columns below)
// and the summary grid (rows 2 to 7 maximum, minimum, median, mean, deviation, count).
#include <QDate>
#include <QString>

class T_Grid;

// Columns of the day grid.
enum T_DayCol {
    DAYCOL_DATE = 0,
    DAYCOL_GLU1 = 1,       // slots 1 to 8 in columns 1 to 8
    DAYCOL_INSULIN1 = 9,   // breakfast, lunch, supper, bedtime: 9 to 12
    DAYCOL_MEAL1 = 13,     // breakfast, lunch, supper: 13 to 15
    DAYCOL_EXERCISE = 16,
    DAYCOL_WEIGHT = 17,
    DAYCOL_MEMO = 18,
    DAYCOL_COMMENT = 19,
    DAYCOL_COUNT = 20
};

// Back colours of the day grid, &HBBGGRR.
constexpr unsigned int kDayYellow = 0xC0FFFF;
constexpr unsigned int kDaySaturday = 0xF9E1B0;
constexpr unsigned int kDaySunday = 0xA0A0FF;

// The display period for the analysis period n (0: two weeks, 1 to 6 months): it ends on the latest
// measurement day ("yyyymmdd") and starts n months (14 days) before it plus one day; without a
// measurement day it ends today and starts n months (14 days) before today.
void S_SmbgPeriod_Get(const QString &lastMeasDate, int n, const QDate &today, QDate &start, QDate &end);

// The grids as the window defines them: columns, header rows, base widths, font.
void S_SmbgGrids_Define(T_Grid &dayGrid, T_Grid &summaryGrid);
// Lay out the two grids: columns, header texts and merges, widths by language.
void S_SmbgGrid01_Init(T_Grid &grid);
void S_SmbgGrid02_Init(T_Grid &grid);
// Widths of the glucose columns 1 to 8 by unit and language, and of the memo column by the
// display mode (as every opening and redisplay sets them).
void S_SmbgGluWidths_Set(T_Grid &grid);
// Applies the column display mode "0" to "3" (other values change nothing).
void S_SmbgGridMode_Set(T_Grid &grid, const QString &mode);
// The next display mode after `mode`: Japanese steps through all four, other languages 0 and 2.
QString F_SmbgGridMode_Next(const QString &mode);

// Fills the day grid with the current patient's days of G_SmbgPeriodStart to G_SmbgPeriodEnd and
// rebuilds G_GluRows, G_GluDays and the room of G_JikanPoints. An error shows the error box, ends
// the load where it happened and gives false.
bool S_SmbgData_Load(T_Grid &grid);
// The period statistics into G_GluSummary(0..8) and the summary grid, from the lists and the day
// grid's texts; with no value the summary grid is emptied and G_GluSummary left as it was.
void S_SmbgSummary_Set(T_Grid &dayGrid, T_Grid &summaryGrid);
void S_SmbgSummary_Clear(T_Grid &summaryGrid);

// The stored day ("yyyymmdd") of a day row of the grid; "" for a header row or a row out of range.
QString F_GridRowDay_Get(const T_Grid &grid, int row);
// The first day of the period whose month and day are `mmdd`; "" when none has them.
QString F_GridDate_Get(const QString &mmdd);

// The weight as the day grid shows it: one decimal, no zero before the separator (0 shows ".0").
QString F_WeightText_Get(const QVariant &weight);
