#pragma once
// Fills the window-table entries of the comparison windows that the day table opens.
void S_ComparisonWindows_Register();
