#pragma once
// Sets the maintenance menu's entry of the previous generation's database import.
void S_LegacyWindows_Register();
