/*
 * Builds the common controls of the database-file windows and handles their closing. A derived
 * constructor fetches the action button, connects it and the file button to its own handlers, then
 * calls S_FormText_Apply to fill in texts and the current path. Only the close button is connected
 * here.
 */
#include "app/dbfilewindow.h"

#include "frame/globals.h"
#include "frame/language.h"
#include "platform/screen.h"

#include <QCloseEvent>

DbFileWindow::DbFileWindow()
{
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(F_Twips(10215), F_Twips(2295));
    S_BackColor_Set(this, Qt::white);

    Lbl_Message1 = F_Label_New(this, 120, 120, 9900, 255);
    Lbl_DbNameFrom = F_Label_New(this, 120, 405, 9900, 330);
    Lbl_DbNameFrom->setFrameShape(QFrame::Box);
    Lbl_DbNameFrom->setIndent(F_Twips(60));
    Lbl_Message2 = F_Label_New(this, 120, 870, 9900, 255);
    Txt_DbNameTo = new QLineEdit(this);
    Txt_DbNameTo->setGeometry(F_TwipsRect(120, 1155, 9900, 330));
    Cmd_OpenFile = F_Button_New(this, 4500, 1650, 1800, 375);
    m_action = F_Button_New(this, 6360, 1650, 1800, 375);
    Cmd_Close = F_Button_New(this, 8220, 1650, 1800, 375);
    const QString blue = QStringLiteral("background:%1;").arg(F_VbColor(0xFFC0C0).name());
    for (QPushButton *b : {Cmd_OpenFile, m_action, Cmd_Close})
        b->setStyleSheet(blue);
    connect(Cmd_Close, &QPushButton::clicked, this, [this] { Cmd_Close_Click(); });
}

void DbFileWindow::S_FormText_Apply(const QString &caption, const QString &message1, const QString &message2,
                                    const QString &folder, const QString &action, const QString &close)
{
    setWindowTitle(caption);
    Lbl_Message1->setText(message1);
    Lbl_Message2->setText(message2);
    Cmd_OpenFile->setText(folder);
    m_action->setText(action);
    Cmd_Close->setText(close);
    // Japanese keeps the fonts the controls were created with.
    if (G_Language != QLatin1String("Japanese")) {
        const QFont f(G_FONT_NAME_1, G_FONT_SIZE_1);
        for (QWidget *w : std::initializer_list<QWidget *>{this, Lbl_Message1, Lbl_Message2, Cmd_OpenFile, m_action,
                                                           Cmd_Close, Lbl_DbNameFrom, Txt_DbNameTo})
            w->setFont(f);
    }
    S_Form_Center(this);
    Lbl_DbNameFrom->setText(G_DbPath);
}

void DbFileWindow::S_DialogFile_Take(const QString &chosen)
{
    // The box is overwritten even after a cancel: choose A, type B, cancel the next dialog, and A
    // is shown again. A cancel before any choice empties it.
    if (!chosen.isEmpty())
        m_dialogFile = chosen;
    Txt_DbNameTo->setText(m_dialogFile);
}

void DbFileWindow::closeEvent(QCloseEvent *e)
{
    // The object is still running its own event handler here, so its destruction has to be put
    // off.
    e->accept();
    S_Unload_Later();
}
