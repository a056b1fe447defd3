// The day table: a month of a sample patient's days with readings above and below the limits,
// insulin, meals, exercise, weight, memos and comments, in display mode "0".
#include "gallery.h"

#include "daytable/smbgdatadisp.h"
#include "daytable/tooltiptext.h"
#include "frame/globals.h"
#include "frame/locale_format.h"
#include "platform/clock.h"
#include "platform/forms.h"
#include "platform/msgbox.h"
#include "reception/measstore.h"
#include "records/patient.h"
#include "records/worktable.h"
#include "settings/master.h"
#include "uitexts/uitexts_gen.h"

#include <QCoreApplication>
#include <QDate>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>

namespace {
const QString kPatient = QStringLiteral("999999999999909");

void S_SampleMonth_Store(const QDate &last)
{
    for (int i = 29; i >= 0; --i) {
        if (i % 9 == 4)
            continue; // a few days without a record
        const QDate d = last.addDays(-i);
        T_DayRow row;
        row.PatientId = kPatient;
        row.MeasDay = d.toString(QStringLiteral("yyyyMMdd"));
        for (int k = 0; k < 8; ++k)
            if ((i + k) % 5 != 3)
                row.Glucose[k] = QString::number(60 + (i * 37 + k * 53) % 260);
        row.Insulin = {QStringLiteral("8"), QStringLiteral("6"), i % 3 ? QStringLiteral("10") : QString(), QStringLiteral("12")};
        row.Meal01_1 = QStringLiteral("普");
        row.Meal02_1 = i % 4 ? QStringLiteral("多") : QStringLiteral("少");
        row.Meal03_1 = QStringLiteral("普");
        row.Exercise1 = i % 2 ? QStringLiteral("少") : QString();
        row.Weight = i % 3 == 0 ? QStringLiteral("64.5") : QString();
        row.Memo01 = i % 6 == 0 ? QStringLiteral("外食") : QString();
        row.Comment01 = i % 10 == 0 ? QStringLiteral("Good control") : QString();
        S_DayRow_Save(row);
    }
}

QWidget *dayTableShown()
{
    S_ShotLocale_Set();
    const QDate last(2026, 11, 30);
    Clock_Set(QDateTime(last.addDays(3), QTime(10, 0)));
    S_SampleMonth_Store(last);
    return &F_ShotDayTable_Open(kPatient, last);
}

// The day table after 1000 was typed into the last day's first glucose cell and Save pressed: the
// refusal box (its text printed with the shot) and the cell's editor kept open on the text.
QWidget *dayTableRefused()
{
    QWidget *w = dayTableShown();
    T_Grid *g = FormOf<Frm_SmbgDataDisp>().VsFGrid01;
    g->setCurrentCell(g->rowCount() - 1, 1);
    g->S_Edit_Start();
    if (auto *line = qobject_cast<QLineEdit *>(g->indexWidget(g->currentIndex())))
        line->setText(QStringLiteral("1000"));
    FormOf<Frm_SmbgDataDisp>().Cmd_Save_Click();
    return w;
}

void dayTableClose()
{
    if (FormLoaded<Frm_SmbgDataDisp>()) {
        T_Grid *g = FormOf<Frm_SmbgDataDisp>().VsFGrid01;
        if (QWidget *editor = g->indexWidget(g->currentIndex())) {
            QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier); // the typed text goes
            QCoreApplication::sendEvent(editor, &escape);
        }
        FormOf<Frm_SmbgDataDisp>().F_Unload();
    }
    Clock_Reset();
    S_ShotLocale_Reset();
}

QPointer<QMessageBox> g_refusalBox;
} // namespace

KELVANE_GALLERY_SHOT(dayTable, {"Frm_SmbgDataDisp", [] { return dayTableShown(); }, dayTableClose});
KELVANE_GALLERY_SHOT(dayTableRefused, {"Frm_SmbgDataDisp_refused", dayTableRefused, dayTableClose});
// The box of that refused entry as the user sees it.
KELVANE_GALLERY_SHOT(entryRefusedBox, {"MsgBox_entryRefused",
                                       [] {
                                           dayTableRefused();
                                           const QString text = MsgBoxScript::shown().isEmpty() ? QString()
                                                                                                : MsgBoxScript::shown().last().text;
                                           dayTableClose();
                                           g_refusalBox = F_MsgBox_Make(text, vbOKOnly | vbExclamation, G_PRODUCT_TITLE);
                                           g_refusalBox->show();
                                           return static_cast<QWidget *>(g_refusalBox.data());
                                       },
                                       [] { delete g_refusalBox.data(); }});

// The memo and comment editor over a day's comment of two lines.
KELVANE_GALLERY_SHOT(toolTipText, {"Frm_ToolTipText",
                                   [] {
                                       Frm_ToolTipText &w = FormOf<Frm_ToolTipText>();
                                       w.P_CommentFlg = QStringLiteral("Comment");
                                       w.P_TextBack = QStringLiteral("朝の値が高めです。\r\n夕食の量に気をつけましょう。");
                                       w.Form_Load();
                                       w.show();
                                       return static_cast<QWidget *>(&w);
                                   },
                                   [] { FormUnload<Frm_ToolTipText>(); }});
