#pragma once
// Blocks that several report pages print at a given place of the open document (twips from the
// page's top-left corner), in the document's font; each leaves the current position after its
// last text.
#include <QString>

class T_AnalysisForm;
class T_ReportDoc;
struct T_GluStatistics;

// Whether the report prints the Japanese layout (the design's texts and places).
bool F_JapaneseReport();
// The text size of a table whose rows are 0.14in high: the interface's, at most 8 points, so that a
// row holds its line with room above and below it (10 points filled the rows from border to border).
double F_TableRowFont_Size();
// Writes `text` at (x, y) of the document in its font; the current position runs on behind it.
void S_TextAt_Print(T_ReportDoc &doc, double x, double y, const QString &text);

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

class T_Grid;

// The page header of the graph and table reports: the title and an empty line; the ID and the
// name; the period on a line of its own or behind three blanks (none when both days are empty);
// the print date at the right. A "|" in the patient's ID or name is printed as a full-width bar, so
// that it cannot split the header.
QString F_ReportHeader_Get(const QString &title, const QString &id, const QString &name, const QString &firstDay,
                           const QString &lastDay, bool periodOwnLine);
// A "yyyymmdd" day as the date text of a period in the page header.
QString F_PeriodDay_Text(const QString &yyyymmdd);
// The day table's period summary as a table from the current position: the slot headings, the
// whole-period heading (behind seventeen blanks when `padWhole`), and the summary grid's rows from
// row 2 on.
void S_SummaryTable_Print(const T_Grid &summary, bool padWhole);
// The system's button-face colour, the shading of the tables' header rows.
constexpr unsigned kTableHeaderShade = 0x8000000F;
