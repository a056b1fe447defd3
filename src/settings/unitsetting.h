#pragma once
// The first-start unit choice: a modal window that saves the glucose unit or ends the program.
void S_UnitSetting_Show();
