#pragma once
// Fills the window table's entries of the other-data window and the weight graph.
void S_OtherDataWindows_Register();
