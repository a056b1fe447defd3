#pragma once
// The two count histograms of the analysis windows: the zone histogram of the day table's values
// (one stacked low/normal/high bar per slot) and the value histogram of the single meter readings
// (a before-meal and an after-meal bar per glucose band). Both share the frame and the count axis.
#include <QString>
#include <array>

class T_DrawCanvas;

struct T_HistogramZone {
    double X = 0; // centre of the slot column
    long Low = 0, Normal = 0, High = 0;
};
struct T_HistogramBand {
    double X = 0; // centre of the band column
    long Before = 0, After = 0;
};

void S_SmbgHistogram_Draw(T_DrawCanvas &canvas);
void S_HinkaiHistogram_Draw(T_DrawCanvas &canvas);

// The steps, on the state the drivers set.
void S_SmbgHistogramCounts_Make();
void S_HinkaiHistogramCounts_Make();
// Counts per axis division for a largest count: the smallest whole number whose tenfold reaches it
// (at least 1).
double F_HistogramStep_Get(double maxCount);

// The band bounds (stored unit) and axis labels of the clinic's unit.
std::array<int, 11> F_HistogramBounds_Get();
QString F_HistogramBandLabel_Get(const std::array<int, 11> &bounds, int band);

// The state of the last drawing, for the window and the checks.
const std::array<T_HistogramZone, 8> &F_SmbgHistogramZones_Get();
const std::array<T_HistogramBand, 10> &F_HinkaiHistogramBands_Get();
double F_HistogramStepLast_Get();
