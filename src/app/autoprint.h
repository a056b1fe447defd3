#pragma once
// Printing after a reception: the reports the clinic chose (G_RETURN_PRINT_2, twelve flags) for
// the current patient, straight to the chosen printer, by pressing the print buttons of the day
// table and the graph windows in code.
#include <QStringList>

// Runs the chosen printouts in their fixed order. Every window it opened is unloaded again, the
// preview setting is restored and no window is left disabled, whatever happened; true when every
// chosen printout went out, otherwise the printouts that did not are in `notPrinted`.
bool S_AutoPrint_Exec(QStringList *notPrinted = nullptr);
// Makes it the reception's automatic printing.
void S_AutoPrint_Install();
