/*
 * Lets the user pick or type the path of an old database file and runs the legacy import on it.
 * The constructor lays out the window and wires the buttons to their handlers. Path text flows
 * from the box through a check for an existing file into F_OldData_Import, whose result becomes
 * the closing summary. Success closes the window; a stopped run leaves it open with the path still
 * in place.
 */
#include "import/olddataconv.h"

#include "import/legacystore.h"
#include "platform/filedialog.h"
#include "platform/forms.h"
#include "platform/msgbox.h"
#include "platform/screen.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

Frm_OldDataConv::Frm_OldDataConv()
{
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                   | Qt::WindowMinimizeButtonHint);
    setWindowTitle(QStringLiteral("旧データ取り込み"));
    setFixedSize(F_Twips(9135), F_Twips(1935));
    S_BackColor_Set(this, Qt::white);

    Lbl_Message1 = F_Label_New(this, 120, 60, 4000, 255);
    Lbl_Message1->setText(QStringLiteral("旧データファイルパス"));
    Txt_OldDbPath = new QPlainTextEdit(this);
    Txt_OldDbPath->setGeometry(F_TwipsRect(120, 330, 8895, 495));
    Txt_OldDbPath->setTabChangesFocus(true);
    Cmd_File = F_Button_New(this, 7335, 885, 1680, 375);
    Cmd_File->setText(QStringLiteral("ファイル参照"));
    Cmd_Conv = F_Button_New(this, 5595, 1320, 1680, 375);
    Cmd_Conv->setText(QStringLiteral("旧データ取り込み"));
    Cmd_Close = F_Button_New(this, 7335, 1320, 1680, 375);
    Cmd_Close->setText(QStringLiteral("閉じる"));
    // F_VbColor takes blue in the high byte: 0xFFC0C0 is red C0, green C0, blue FF.
    const QString blue = QStringLiteral("background:%1;").arg(F_VbColor(0xFFC0C0).name());
    for (QPushButton *b : {Cmd_File, Cmd_Conv, Cmd_Close})
        b->setStyleSheet(blue);
    connect(Cmd_File, &QPushButton::clicked, this, [this] { Cmd_File_Click(); });
    connect(Cmd_Conv, &QPushButton::clicked, this, [this] { Cmd_Conv_Click(); });
    connect(Cmd_Close, &QPushButton::clicked, this, [this] { Cmd_Close_Click(); });
    S_Form_Center(this);
}

void Frm_OldDataConv::Cmd_File_Click()
{
    const QString current = Txt_OldDbPath->toPlainText();
    const QString start = current.isEmpty() ? m_dialogFile : current;
    const QString chosen = F_FileOpen_Dialog(QString(), start, F_MdbFilter_Get());
    if (!chosen.isEmpty())
        m_dialogFile = chosen;
    // Cancelling keeps the box's text; if the box was emptied, the file last chosen here comes
    // back.
    Txt_OldDbPath->setPlainText(chosen.isEmpty() ? start : chosen);
}

void Frm_OldDataConv::Cmd_Conv_Click()
{
    // The path checked is the path opened: blanks at either end are no part of it.
    const QString path = Txt_OldDbPath->toPlainText().trimmed();
    // isFile() also turns down a folder, which a mere existence test would let through.
    if (path.isEmpty() || !QFileInfo(path).isFile()) {
        F_MsgBox(QStringLiteral("旧データのMDBの参照パスを正しく設定してください。"), vbExclamation);
        Cmd_File->setFocus();
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    T_OldImportResult result;
    const bool done = F_OldData_Import(path, this, &result);
    // Override cursors stack, so this must match the set above on success and failure alike, and
    // precede the summary box.
    QApplication::restoreOverrideCursor();
    if (done) {
        F_MsgBox(F_OldImportSummary_Get(result), vbInformation);
        close();
    }
}

void Frm_OldDataConv::closeEvent(QCloseEvent *e)
{
    e->accept();
    // close() gets here while a button's click handler may still be running, so the form must
    // outlive this call.
    FormUnloadLater(this);
}
