/*
 * Edits the one text in P_TextBack in a small dialog and, on closing, hands a changed text to the
 * day table for saving. Form_Load fills the box; both ways of closing lead to Form_Unload, which
 * marks the table's cell as edited before it presses the save. P_TextBack, P_Row and P_Col must be
 * set before loading.
 */
#include "daytable/tooltiptext.h"
#include "daytable/smbgdatadisp.h"
#include "frame/globals.h"
#include "frame/language.h"
#include "frame/units.h"
#include "patients/viewinglog.h"
#include "platform/forms.h"
#include "platform/screen.h"
#include "records/patient.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>

Frm_ToolTipText::Frm_ToolTipText()
{
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(F_Twips(8310), F_Twips(1170));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    Txt_ToolTipText = new QPlainTextEdit(this);
    Txt_ToolTipText->setGeometry(F_TwipsRect(0, 0, 8220, 1095));
    // A text box of at most 200 characters: what goes beyond is not taken.
    connect(Txt_ToolTipText, &QPlainTextEdit::textChanged, this, [this] {
        const QString t = Txt_ToolTipText->toPlainText();
        if (t.size() <= kToolTipTextMax)
            return;
        // Without the blocker, setPlainText would call this handler again; a paste into the middle
        // pushes the end of the text out.
        const QSignalBlocker block(Txt_ToolTipText);
        Txt_ToolTipText->setPlainText(t.left(kToolTipTextMax));
        Txt_ToolTipText->moveCursor(QTextCursor::End);
    });
}

void Frm_ToolTipText::Form_Load()
{
    m_unloaded = false;
    if (G_Language != QLatin1String("Japanese")) {
        S_ControlFont_Set(this, G_FONT_NAME_1, G_FONT_SIZE_1);
        S_ControlFont_Set(Txt_ToolTipText, G_FONT_NAME_1, G_FONT_SIZE_1);
    }
    if (QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect s = screen->availableGeometry();
        // Below the middle: with 1000 pixels of free height the top lies at 793, not 500.
        move(s.x() + (s.width() - width()) / 2 - F_Twips(150), s.y() + int((s.height() - height()) / 1.26));
    }
    Txt_ToolTipText->setEnabled(true);
    Txt_ToolTipText->setPlainText(P_TextBack);
    Txt_ToolTipText->moveCursor(QTextCursor::End);
    Txt_ToolTipText->setFocus();
}

void Frm_ToolTipText::Form_Unload()
{
    // QDialog::closeEvent calls reject() on a visible dialog, so one close can arrive here twice;
    // only the first may save.
    if (m_unloaded)
        return;
    m_unloaded = true;
    // The text as the text box holds it, line breaks as CR LF.
    const QString typed = F_CrLf_Normalize(Txt_ToolTipText->toPlainText());
    if (typed == P_TextBack || !FormLoaded<Frm_SmbgDataDisp>())
        return;
    // The breaks go without a space in their place: "ab", CR LF, "cd" reaches the cell as "abcd",
    // while F_CommentSend_Save gets the text with its breaks.
    const QString oneLine = QString(typed).remove(QStringLiteral("\r\n"));
    Frm_SmbgDataDisp &table = FormOf<Frm_SmbgDataDisp>();
    table.S_CellText_Edited(int(P_Row), int(P_Col), oneLine);
    if (!P_CommentFlg.isEmpty())
        F_CommentSend_Save(G_PATIENT_ID, table.F_RowDay_Get(int(P_Row)), typed);
    // Keeps the save from reporting that the data are saved.
    table.G_SaveMesOutFlg = 0;
    table.Cmd_Save_Click();
}

void Frm_ToolTipText::closeEvent(QCloseEvent *e)
{
    Form_Unload();
    QDialog::closeEvent(e);
}

void Frm_ToolTipText::reject()
{
    Form_Unload();
    QDialog::reject();
}
