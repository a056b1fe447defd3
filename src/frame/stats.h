#pragma once
// Order statistics and spread for the summary blocks: Shell sort, median and the standard
// deviation of a block of grid cells. Results are texts of F_Round_Format.
#include <QString>
#include <QVector>

class QTableWidget;

// Sorts elements 0 to n ascending in place (gaps 1, 4, 13, 40, ...; equal values keep their order
// within a pass).
void S_ShellSort_Exec(QVector<long> &values, long n);
// The median of elements 0 to n with one decimal; sorts them when n is not 0. Needs n >= 0.
// Throws ValueOverflow when the two middle values add up beyond the 16-bit range.
QString F_Median_Get(QVector<long> &values, long n);
// The sample standard deviation of the numbers in columns firstCol to lastCol of every data row of
// the grid, with 1 decimal in mg/dL and 2 in mmol/L; "0" for fewer than two numbers. The rows
// above the data (headers kept as grid rows) are counted by the grid's properties "FixedRows" and
// "FrozenRows" (0 when unset); cells that are not numbers are passed over.
QString F_GridStdDev_Get(QTableWidget *grid, long firstCol, long lastCol);
