#include "app/windows_exchange.h"

#include "daytable/daytable.h"
#include "daytable/smbgdatadisp.h"
#include "exchange/commentmail.h"
#include "frame/windowtable.h"
#include "platform/forms.h"

#include <QPointer>

void S_ExchangeWindows_Register()
{
    G_MenuWindowHooks().commentMail = [](int row, const QString &day, const QString &text) -> QWidget * {
        // A comment mail still open on another row goes through its own closing first, so that
        // its comment is written before the new one opens.
        if (!FormClose<Frm_CommentMail>())
            return FormLoaded<Frm_CommentMail>() ? &FormOf<Frm_CommentMail>() : nullptr;
        if (!FormLoaded<Frm_SmbgDataDisp>())
            return nullptr;
        QPointer<Frm_SmbgDataDisp> table = &FormOf<Frm_SmbgDataDisp>();
        const QString patientId = table->F_PatientId_Get();
        Frm_CommentMail &w = FormOf<Frm_CommentMail>();
        w.P_Row = row;
        w.P_Col = DAYCOL_COMMENT;
        w.P_Date = day;
        w.P_Table.patientId = patientId;
        w.P_Table.showing = [table, patientId] { return table && table->F_PatientId_Get() == patientId; };
        w.P_Table.cellSet = [table, row](const QString &comment) {
            if (table)
                table->S_CellText_Edited(row, DAYCOL_COMMENT, comment);
        };
        w.P_Table.save = [table] {
            if (!table)
                return;
            table->G_SaveMesOutFlg = 0;
            table->Cmd_Save_Click();
        };
        w.Txt_Comment->setPlainText(text);
        w.Form_Load();
        w.show();
        return &w;
    };
}
