#pragma once
// Blocks that several report pages print at a given place of the open document (twips from the
// page's top-left corner), in the document's font; each leaves the current position after its
// last text.
#include <QString>

class T_AnalysisForm;
struct T_GluStatistics;

// Six lines 300 twips apart: maximum, minimum, median, mean, deviation and count as the analysis
// window's statistics panel shows them.
void S_LabelStatistics_Print(const T_AnalysisForm &window, int x, int y);
// Seven lines 300 twips apart: the caption with the period, then the period's statistics in the
// clinic's unit.
void S_Statistics_Print(const QString &caption, const T_GluStatistics &stats, const QString &start,
                        const QString &end, int x, int y);
// The patient's time zones as running text (one line, or before-meal and after-meal lines with an
// empty line between when after-meal times are in use), at `fontSize` points.
void S_TimeZoneLegend_Print(int x, int y, double fontSize);
// The time zones in fixed columns `step` twips apart, at `fontSize` points.
void S_TimeZoneLegendRow_Print(int x, int y, int step, double fontSize);
