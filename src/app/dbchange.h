#pragma once
// The database relocation window of the maintenance menu: points this installation at another
// database file (for example a shared one in a network folder).
#include "app/dbfilewindow.h"

class Frm_DBChange : public DbFileWindow {
    Q_OBJECT
public:
    Frm_DBChange();
    QPushButton *Cmd_Save;

    void Cmd_OpenFile_Click();
    void Cmd_Save_Click();

protected:
    void S_Unload_Later() override;
};

// Moves the program to the database file at `path`: brings it to the current schema, opens the
// shared connection on it, proves that it takes writes, reads its unit by the rule of every PC
// (F_UnitArrival_Plan: a Japanese PC refuses an mmol/L file), records it in the pointer file, and
// only then stores what the unit rule stores and reloads the clinic settings from it. Any failure
// is shown and leaves the program on the file it had, with its settings, the pointer file
// unchanged and nothing written to the new file; false then.
bool F_DbLocation_Change(const QString &path);
