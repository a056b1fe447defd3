#pragma once
// The by-time-of-day graph of the day table: nine slot columns from the chosen start slot, every
// value as a marker in its slot's column, the values of one day window joined, an average bar per
// column, the patient's limits, and the clicked day window as a thick line. The graph can be
// narrowed to the day windows whose narrowing-slot value lies within a band. Every drawing rebuilds
// G_JikanPoints, whose positions the canvas's hit tests read.
#include <array>

class T_DrawCanvas;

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

// The column table of the last drawing, element 1 to 9 (element 0 unused).
const std::array<T_JikanColumn, 10> &F_JikanColumns_Get();
