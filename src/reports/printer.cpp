#include "reports/printer.h"
#include "frame/globals.h"
#include "platform/errors.h"
#include "platform/msgbox.h"
#include "uitexts/uitexts_gen.h"
#include <QPrinterInfo>
#include <QSqlQuery>

QString G_PRINTER_NAME;

void S_Printer_Load()
{
    QSqlQuery q(G_Db);
    if (!q.exec(QStringLiteral("SELECT PRINTER_NAME FROM INF_PRINTER"))) {
        S_DbError_Show(q.lastError());
        return;
    }
    const QString stored = q.next() ? q.value(0).toString() : QString();
    if (stored.isEmpty()) {
        G_PRINTER_NAME = QPrinterInfo::defaultPrinterName();
        return;
    }
    G_PRINTER_NAME = stored;
    if (!QPrinterInfo::availablePrinterNames().contains(stored)) {
        F_MsgBox(L_C_MDL_MESSAGE_MESSAGE_12, vbOKOnly | vbExclamation);
        G_PRINTER_NAME.clear();
    }
}
