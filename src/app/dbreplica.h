#pragma once
// The database copy window of the maintenance menu: a consistent copy of the current database
// file under a path that the user chooses; the program goes on with the current file.
#include "app/dbfilewindow.h"

class Frm_DBReplica : public DbFileWindow {
    Q_OBJECT
public:
    Frm_DBReplica();
    QPushButton *Cmd_Create;

    void Cmd_OpenFile_Click();
    void Cmd_Create_Click();

protected:
    void S_Unload_Later() override;
};
