#pragma once
// Editing the day grid and writing its edited rows back into DATA_MEAS. The checks and the save
// work on any day grid laid out by S_SmbgGrid01_Init, so the window only connects them.
#include <QString>
#include <QVector>
#include <array>

class T_Grid;

// The date cell's back colour of a row edited since the last load: the save writes those rows.
constexpr unsigned int kDayEdited = 0xC0FFC0;

// Per day row, the columns (bit n for column n) that the user changed since the last load. The
// save writes those cells only: a cell the user left alone keeps what the database holds, even when
// the grid shows an older value (another window saved since). A typed glucose value loses the
// slot's stored measurement time.
using T_DayEdited = QVector<quint32>;
void S_DayEditFlags_Init(T_DayEdited &flags, int rows);

// What the grid offers before a cell is edited: false refuses the in-cell edit. Sets the
// drop-down list of the meal and exercise columns and clears it elsewhere.
bool F_DayCell_Editable(T_Grid &grid, int col);
// Checks and normalises the text typed into a cell of columns 1 to 17 (other columns pass);
// false refuses it and keeps it out of the cell, and tells the grid what the cell takes. May set
// the glucose cell's back colour.
bool F_DayCell_Validate(T_Grid &grid, int row, int col, QString &text);
// Marks the row as edited and the cell as changed.
void S_DayRow_Mark(T_Grid &grid, T_DayEdited &flags, int row, int col);

// Writes the changed cells of every marked row of `patientId` in one transaction. On a failure
// the error box is shown, nothing is written and false comes back; `written` tells whether any row
// was written, and `lastDay` is raised to the latest saved day given a glucose value.
bool F_SmbgData_Save(const T_Grid &grid, const T_DayEdited &flags, const QString &patientId, bool &written,
                     QString &lastDay);

// The meter time of a slot (1 to 8) of the current patient's day "yyyymmdd", as "hh:nn  " and
// the caption "測定時刻"; "" when the slot has no time (a value typed by hand) or the day no row.
QString F_GluTime_Get(const QString &day, short slot);
