#include "graphs/graphprint.h"
#include "platform/msgbox.h"
#include "reports/printer.h"
#include "uitexts/uitexts_gen.h"

#include <QGuiApplication>
#include <QCursor>

QString G_PrintCallerForm;

std::function<bool(T_GraphPage, QWidget *)> &G_GraphPagePrinter()
{
    static std::function<bool(T_GraphPage, QWidget *)> printer;
    return printer;
}

bool F_GraphPage_Print(T_GraphPage page, QWidget *window, const QString &callerForm,
                       const std::function<void(bool)> &disabled)
{
    if (G_PRINTER_NAME.isEmpty()) {
        F_MsgBox(L_C_COMMON_ERR_NO_PRINTER_1, vbExclamation);
        return false;
    }
    const bool cursor = qobject_cast<QGuiApplication *>(QCoreApplication::instance()) != nullptr;
    if (cursor)
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    disabled(false);
    G_PrintCallerForm = callerForm;
    bool printed = false;
    // Errors of the page printer end this print silently, as the buttons always did.
    try {
        if (G_GraphPagePrinter())
            printed = G_GraphPagePrinter()(page, window);
    } catch (...) {
        printed = false;
    }
    if (!printed)
        disabled(true);
    if (cursor)
        QGuiApplication::restoreOverrideCursor();
    return printed;
}
