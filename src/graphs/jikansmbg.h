#pragma once
// The by-time-of-day graph of the day table: nine slot columns from the chosen start slot, every
// value as a marker in its slot's column, the values of one day window joined, an average bar per
// column, the patient's limits, and the clicked day window as a thick line. The graph can be
// narrowed to the day windows whose narrowing-slot value lies within a band. Every drawing rebuilds
// G_JikanPoints, whose positions the canvas's hit tests read.
#include <QtGlobal>
#include <array>

class QDate;
class T_DrawCanvas;
struct T_GluRow;
struct T_PlotFrame;

// One of the nine columns.
struct T_JikanColumn {
    short Code = 0; // slot shown, 1 to 8
    double X = 0;   // centre, where the column's markers stand
    double Ref = 0; // plot left plus the column's left edge
    long Sum = 0;
    long Count = 0;
    double Avg = 0;
};

// low and high in the stored unit.
void S_SmbgJikanGraph_Draw(T_DrawCanvas &canvas, double divisions, double step, short low, short high);
void S_SmbgJikanPoints_Make(short low, short high, long &daysKept);
void S_SmbgJikanTitle_Draw(T_DrawCanvas &canvas, short low, short high, long daysKept);
void S_SmbgJikanZoneAxis_Draw(T_DrawCanvas &canvas);
void S_SmbgJikanGluAxis_Draw(T_DrawCanvas &canvas);
void S_SmbgJikanPlot_Draw(T_DrawCanvas &canvas);
// Adds the value to the column of `zone` (9: the ninth column) and returns its centre; 0 when no
// column shows the zone.
double F_JikanColumnX_Get(short zone, short value);

// The same on a given column table (element 1 to 9): the first of columns 1 to 8 showing `zone`,
// or column 9 for zone 9, takes the value into its sum and count.
double F_JikanSlot_Add(short zone, std::array<T_JikanColumn, 10> &columns, short value);
// Whether two consecutive points of a list are joined: left to right within one day window (the
// same or the next calendar day).
bool F_JikanRows_Join(const T_GluRow &a, const T_GluRow &b);
// A point's place in time order: the day as yyyymmdd, times ten, plus its zone.
qint64 F_JikanDayKey_Get(const QDate &day, int zone);
// The keys from the start slot to the slot before it on the next day, of the day window that holds
// the point selected at (day, zone) when the columns begin after `startOffset` slots.
void S_JikanSelRange_Get(const QDate &day, short zone, int startOffset, qint64 &first, qint64 &last);

// Marker sizes of a by-time-of-day plot; a before-meal circle stands `circleDrop` below its value.
struct T_JikanMarks {
    short triangle, circle, square;
    double circleDrop = 0;
};
// The values of a by-time-of-day graph inside the plot frame f over a glucose range of `range`
// (display unit): the limit lines, each of the n rows as a marker in its column (the rows get their
// points, the columns their sums and counts), the rows of one plotted day joined when the clinic
// asks for lines, the plotted day of the selected value (selDate, selZone; zone 0 none) as a thick
// line, and each column's mean as a bar with its value beside it, kept inside the canvas.
void S_JikanValues_Plot(T_DrawCanvas &canvas, const T_PlotFrame &f, double range, T_GluRow *rows, long n,
                        std::array<T_JikanColumn, 10> &columns, int startOffset, const QDate &selDate, short selZone,
                        const T_JikanMarks &marks);

// The column table of the last drawing, element 1 to 9 (element 0 unused).
const std::array<T_JikanColumn, 10> &F_JikanColumns_Get();
