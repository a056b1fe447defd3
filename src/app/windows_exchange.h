#pragma once
// Fills the window-table entry of the comment mail, which the day table's comment cell opens.
void S_ExchangeWindows_Register();
