#pragma once
// The readings table's data: every stored meter reading of the current patient over the meter-data
// period as grid rows, and the readings array and statistics that the graphs read (G_HinkaiData,
// G_HinkaiDataCount, G_GluSummary[9]). No window here, so that tests can call it directly.
#include <QList>
#include <QString>
#include <array>

// One row of the readings grid: the texts of columns 0 to 11 and what the grid keeps besides.
struct T_HinkaiGridRow {
    std::array<QString, 12> Cols;
    QString MeasDay;        // "yyyymmdd", the key and the day the save works on
    QString MeasTime;       // "hhnn"
    short Zone = 0;         // 1 to 5 (column 2 shows its name); 0 when none could be given
    short Glucose = -1;     // stored unit; -1 for a meal-time event
    QString Mark;           // the stored code
    unsigned DayBack = 0xC0FFFF;   // columns 0 and 1 (&HBBGGRR)
    unsigned ValueBack = 0xFFFFFF; // column 3
    bool Hypo = false;             // column 3 blue and bold
    bool UserZone = false;         // zone cell &HC0FFC0: the zone was set by hand (mark "6")
    bool MealTime = false;         // columns 2 to 10 &HE0FFE0
};

// The mark text of a DATA_HINKAI.MARK code in the mark column; empty for "0", empty and unknown codes.
QString F_MarkText_Get(const QString &code);

// The zone names of the zone column, zones 1 to 5.
std::array<QString, 5> F_HinkaiZoneNames_Get();

// Reads the readings of `patientId` whose measuring or storage day lies from `from` to `to`
// ("yyyymmdd"), with the marks the table shows, into `rows`; fills G_HinkaiData, G_HinkaiDataCount
// and G_GluSummary[9]; raises `to` to the latest measuring day read; `summary` receives the texts
// of rows 2 to 7 of the summary grid's column 1. A failure shows the error box and gives false,
// keeping what was filled until then.
bool F_HinkaiData_Load(const QString &patientId, const QString &from, QString &to, QList<T_HinkaiGridRow> &rows,
                       std::array<QString, 6> &summary);
