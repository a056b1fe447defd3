#pragma once
// Builds the table of measurement-slot codes and labels used by every list and graph.
void S_SlotTable_Init();
