#include "app/windows_exchange.h"

#include "comparison/jikancompare.h"
#include "comparison/jikeicompare.h"
#include "comparison/weekday.h"
#include "daytable/daytable.h"
#include "daytable/smbgdatadisp.h"
#include "exchange/commentmail.h"
#include "frame/windowtable.h"
#include "graphs/hinkaigraph.h"
#include "graphs/smbggraphall.h"
#include "platform/forms.h"
#include "readings/hinkaidatadisp.h"
#include "records/carriers.h"

#include <QPointer>
#include <array>

namespace {

// The comment mail's attachments open their windows as the day table's buttons do, but a period
// without values opens nothing and warns nothing: the mail names the missing attachments once.
QWidget *attachWindowOpen(T_AttachWindow which)
{
    const MenuWindowHooks &h = G_MenuWindowHooks();
    auto entry = [](const std::function<QWidget *()> &open, bool data) { return open && data ? open() : nullptr; };
    const bool values = G_GluRowCount > 0;
    switch (which) {
    case T_AttachWindow::SmbgAll:
        return entry(h.smbgGraphAll, values);
    case T_AttachWindow::DayTable:
        return FormLoaded<Frm_SmbgDataDisp>() && values ? &FormOf<Frm_SmbgDataDisp>() : nullptr;
    case T_AttachWindow::CompareJikei:
        return entry(h.smbgGraphGluJK1, values);
    case T_AttachWindow::CompareJikan:
        return entry(h.smbgGraphGluJB1, values);
    case T_AttachWindow::CompareHistogram:
        return entry(h.smbgGraphGluHG1, values);
    case T_AttachWindow::Weekday:
        return entry(h.smbgGraphGluWeek, values);
    case T_AttachWindow::HinkaiTable:
        return entry(h.hinkaiTable, true);
    case T_AttachWindow::HinkaiGraph: // the readings table's graph button, over the readings it loaded
        return entry(h.hinkaiGraph, G_HinkaiDataCount > 0);
    }
    return nullptr;
}

void attachPrint(int kind, QWidget *window)
{
    if (auto *all = qobject_cast<Frm_SmbgGraphGluAll *>(window); all && kind >= 1 && kind <= 3) {
        const std::array<bool (Frm_SmbgGraphGluAll::*)(), 3> buttons{&Frm_SmbgGraphGluAll::Cmd_SmbgGraphPrint_01_Click,
                                                                     &Frm_SmbgGraphGluAll::Cmd_SmbgGraphPrint_02_Click,
                                                                     &Frm_SmbgGraphGluAll::Cmd_SmbgGraphPrint_03_Click};
        (all->*buttons[kind - 1])();
    } else if (auto *table = qobject_cast<Frm_SmbgDataDisp *>(window); table && kind == 4) {
        table->Cmd_Print_Click();
    } else if (auto *compare = qobject_cast<T_CompareForm *>(window); compare && kind >= 5 && kind <= 8) {
        compare->Cmd_Print_Click();
    } else if (auto *week = qobject_cast<Frm_SmbgGraphGluWeek *>(window); week && kind == 8) {
        week->Cmd_Print_Click();
    } else if (auto *graph = qobject_cast<Frm_HinkaiGraphGlu *>(window); graph && kind >= 9 && kind <= 11) {
        const std::array<bool (Frm_HinkaiGraphGlu::*)(), 3> buttons{&Frm_HinkaiGraphGlu::Cmd_HinkaiGraphPrint_01_Click,
                                                                    &Frm_HinkaiGraphGlu::Cmd_HinkaiGraphPrint_02_Click,
                                                                    &Frm_HinkaiGraphGlu::Cmd_HinkaiGraphPrint_03_Click};
        (graph->*buttons[kind - 9])();
    } else if (auto *readings = qobject_cast<Frm_HinkaiDataDisp *>(window); readings && kind == 12) {
        if (G_HinkaiDataCount > 0) // no readings: no page and no box (the mail names it missing)
            readings->Cmd_Print_Click();
    }
}

} // namespace

void S_ExchangeWindows_Register()
{
    G_MailAttachWindows() = {attachWindowOpen, attachPrint};
    G_MenuWindowHooks().commentMail = [](int row, const QString &day, const QString &text,
                                          const QString &typed) -> QWidget * {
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
        // The key typed into the cell is the first one typed into the comment.
        if (!typed.isEmpty())
            w.Txt_Comment->insertPlainText(typed);
        w.show();
        return &w;
    };
}
