/*
 * Hands a page request to whichever printer function has been stored, through the print protocol.
 */
#include "graphs/graphprint.h"
#include "reports/printpage.h"

std::function<bool(T_GraphPage, QWidget *)> &G_GraphPagePrinter()
{
    static std::function<bool(T_GraphPage, QWidget *)> printer;
    return printer;
}

bool F_GraphPage_Print(T_GraphPage page, QWidget *window, const QString &callerForm)
{
    std::function<bool()> routine;
    // Without a printer, the empty routine still goes to the protocol.
    if (G_GraphPagePrinter())
        routine = [page, window] { return G_GraphPagePrinter()(page, window); };
    return F_Print_Run(callerForm, routine);
}
