#pragma once
// The circle charts of the analysis windows: how the glucose values of one period divide into low,
// normal and high, counted from the database for the given days, drawn as a disc of three sectors
// with the percentages and a caption.
#include <QString>

class T_DrawCanvas;

// Counts of one period; the counting procedures add to them, the caller sets them to 0.
struct T_RangeCounts {
    long Low = 0, Normal = 0, High = 0;
};

// Day-table values of the patient from `first` to `last` ("yyyymmdd", both included). Throws
// DbFailure on a database error.
void S_SmbgRangeCount_Get(const QString &patientId, const QString &first, const QString &last, T_RangeCounts &c);
// Meter readings measured or stored on a day of the period, with mark "0" only.
void S_HinkaiRangeCount_Get(const QString &patientId, const QString &first, const QString &last, T_RangeCounts &c);

// Whole percentages of low and high; normal takes the remainder, so the three add up to 100 (all 0
// when there are no values).
void S_CirclePercent_Get(const T_RangeCounts &c, int &lowPct, int &normalPct, int &highPct);
// Clears the canvas and draws the chart.
void S_CircleGraph_Draw(T_DrawCanvas &canvas, const T_RangeCounts &c, const QString &caption);
