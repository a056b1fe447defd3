#pragma once
// Time zones and measurement slots: which zone and slot a reading belongs to, the day it is filed
// under, the slot table of the graph axes, and the check and display of a patient's zone times on
// the windows that edit or show them.
#include <QString>
#include <array>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

// A time text ("hh:nn", also "h:nn" or with seconds) as the integer hhmm (06:30 gives 630).
// Throws TypeMismatch when the text is no time of day.
int F_TimeHhmm_Get(const QString &time);
// Whether a text is a time of day as F_TimeHhmm_Get reads it.
bool F_IsTime(const QString &time);

// The zone 1 to 5 of a reading taken at `time` on the calendar day `date` ("yyyy/mm/dd" with the
// locale's date separator, or "yyyymmdd"). On a match `storageDate` receives the day the reading is
// filed under, written "yyyy/mm/dd" with the locale's separator: the previous day for a reading
// earlier than zone 1's start. No match gives 1 and leaves `storageDate` as it was. Throws
// TypeMismatch for an unreadable time, zone start time or date.
short F_TimeZone_Get(const QString &time, const QString &date, QString &storageDate);
// The measurement slot 1 to 8 of a reading: zones 1 to 3 give the before-meal slot when `meal` is
// empty and the after-meal slot otherwise; zone 4 gives 7 and zone 5 gives 8.
short F_TimeSlot_Get(const QString &time, const QString &meal);

// One entry of the slot table: the slot number and its short label.
struct T_Slot {
    long Code = 0;
    QString Label;
};
// Entries 0 to 7 hold slots 1 to 8; entries 8 to 15 repeat them.
extern std::array<T_Slot, 16> G_SlotTable;
// Builds the slot table from the current language texts; runs once at start-up.
void S_SlotTable_Init();

// The zone controls of a window that edits or shows a patient's zone times. A time box is empty
// when its text holds no digits.
struct T_TimeZoneControls {
    std::array<QLineEdit *, 5> ImTime_TZ1{};  // zone start times
    std::array<QLineEdit *, 3> ImTime_TZ2{};  // after-meal start times
    QCheckBox *Chk_TZType = nullptr;           // after-meal times in use
    std::array<QLabel *, 3> Lbl_TzName1{};
    std::array<QLabel *, 3> Lbl_TzName2{};
    std::array<QLabel *, 3> Lbl_Nami2{};
};

// The patient editor's rule for a patient's zone times, on their texts: each start a time, and the
// five rising round the clock with no two neighbours equal and one step back at most (from zone 5
// to zone 1 counted); with `afterInUse`, each after-meal start after its meal's start and before
// the next zone's.
// -1 when they pass, else the zone start (0 to 4) to correct.
int F_ZoneTimes_Check(const std::array<QString, 5> &starts, const std::array<QString, 3> &afterStarts,
                      bool afterInUse);
// Whether the zone times on the window are valid (and, with G_TZ_TYPE "1", the after-meal times);
// otherwise puts the focus on the start-time box to correct and returns false. Shows no message.
bool F_TimeZone_Check(const T_TimeZoneControls &w);
// Shows the current patient's zone times and zone type on the window.
void S_TimeZone_Disp(const T_TimeZoneControls &w);

// The same on a window that has the controls under these names.
template <class Window> T_TimeZoneControls F_TimeZoneControls_Get(Window &w)
{
    T_TimeZoneControls c;
    for (int i = 0; i < 5; ++i)
        c.ImTime_TZ1[i] = w.ImTime_TZ1[i];
    for (int j = 0; j < 3; ++j) {
        c.ImTime_TZ2[j] = w.ImTime_TZ2[j];
        c.Lbl_TzName1[j] = w.Lbl_TzName1[j];
        c.Lbl_TzName2[j] = w.Lbl_TzName2[j];
        c.Lbl_Nami2[j] = w.Lbl_Nami2[j];
    }
    c.Chk_TZType = w.Chk_TZType;
    return c;
}

// Fill an empty list with the start (0 to 15 minutes) or end (30 to 180 minutes) of the after-meal
// window; a list that already has items stays unchanged.
void S_MinuteCombo15_Fill(QComboBox *combo);
void S_MinuteCombo180_Fill(QComboBox *combo);
