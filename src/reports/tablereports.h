#pragma once
// The table reports: the day table in the column layout the window shows, with its period summary
// and the time-zone legend; the meter readings in pages of thirty rows with the statistics table.
// Both copy the windows' grids as they stand (texts, and the colours the windows give the cells).
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVector>

class QTableWidget;
class QWidget;

// The columns of the day grid that a display mode prints, with their column descriptors, and the
// grid columns whose back colours go to which table columns.
struct T_DayTableLayout {
    QVector<int> gridColumns;
    QStringList descriptors;
    QVector<QPair<int, int>> colours; // grid column, table column (from 1)
    QString Format() const;           // the descriptors as one column format text
};
// Display mode "0" to "3"; `memoShown`: the window shows the memo column. An unknown mode prints
// no columns.
T_DayTableLayout F_DayTableLayout_Get(const QString &mode, bool japanese, bool memoShown);
// The height of a day's row from its memo and comment: 0.14 inch, and 0.10 inch more for each
// started 44 bytes beyond the first 44 of the longer text, at most 1.14 inch.
QString F_DayRowHeight_Get(const QString &memo, const QString &comment);

// The day-table report of the open day table. True when it stands on the preview or went out.
bool S_SmbgList_Print();
// The meter readings report from the readings window's grids (readings, statistics).
bool S_HinkaiList_Print(QWidget *readings, QWidget *statistics);
