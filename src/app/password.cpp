/*
 * Asks for the password that releases the operation lock, and closes itself when no answer comes
 * in time. The constructor builds the widgets and ends in Form_Load, which sets the texts and
 * starts the timer. An accepted password, Cancel, Escape and the timeout meet in S_Unload, while
 * the title bar's close button arrives through closeEvent. Both routes share m_unloading, so that
 * Form_Unload, which enables the main menu again, runs once per window.
 */
#include "app/password.h"

#include "frame/globals.h"
#include "frame/language.h"
#include "app/menucommon.h"
#include "app/menumain.h"
#include "platform/forms.h"
#include "platform/msgbox.h"
#include "platform/screen.h"
#include "settings/master.h"
#include "uitexts/uitexts_gen.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>

// 30000 ms is 30 seconds; a new value counts from the next timer start, not for a wait already
// running.
int Frm_Password::s_timeoutMs = 30000;

Frm_Password::Frm_Password()
{
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(F_Twips(5910), F_Twips(2190));
    Lbl_Message1 = new QLabel(this);
    Lbl_Message1->setGeometry(F_TwipsRect(240, 180, 5400, 300));
    Lbl_Password = new QLabel(this);
    Lbl_Password->setGeometry(F_TwipsRect(240, 720, 1400, 300));
    Txt_Pass = new QLineEdit(this);
    Txt_Pass->setGeometry(F_TwipsRect(1700, 660, 3000, 360));
    Txt_Pass->setEchoMode(QLineEdit::Password);
    Txt_Pass->setMaxLength(10);
    Cmd_OK = new QPushButton(this);
    Cmd_OK->setGeometry(F_TwipsRect(1700, 1380, 1300, 420));
    Cmd_Cancel = new QPushButton(this);
    Cmd_Cancel->setGeometry(F_TwipsRect(3300, 1380, 1300, 420));
    // Each locked box is created with its label's geometry; Form_Load hides one of the two.
    Txt_Message1 = F_LockedBox_New(this, Lbl_Message1->geometry());
    Txt_Password = F_LockedBox_New(this, Lbl_Password->geometry());
    Timer1 = new QTimer(this);
    Timer1->setSingleShot(true);

    // Only a focused button answers Enter: the first Enter in the box moves there.
    Cmd_OK->setAutoDefault(true);
    Cmd_Cancel->setAutoDefault(true);
    Txt_Pass->installEventFilter(this);

    connect(Cmd_OK, &QPushButton::clicked, this, [this] { Cmd_OK_Click(); });
    connect(Cmd_Cancel, &QPushButton::clicked, this, [this] { Cmd_Cancel_Click(); });
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1_Timer(); });
    // Runs last because it uses the widgets built above and starts the timer, whose timeout must
    // already be connected.
    Form_Load();
}

Frm_Password::~Frm_Password() = default;

void Frm_Password::Form_Load()
{
    setWindowTitle(L_F_PASSWORD_FRM_CAPTION_1);
    Lbl_Message1->setText(L_F_PASSWORD_LBL_MESSAGE_1);
    Lbl_Password->setText(L_F_PASSWORD_LBL_PASSWORD_1);
    Cmd_OK->setText(L_F_PASSWORD_CMD_OK_1);
    Cmd_Cancel->setText(L_F_PASSWORD_CMD_CANCEL_1);
    if (G_Language != QLatin1String("Japanese")) {
        const QFont f(G_FONT_NAME_1, G_FONT_SIZE_1);
        for (QWidget *w : std::initializer_list<QWidget *>{this, Lbl_Message1, Lbl_Password, Cmd_OK, Cmd_Cancel, Txt_Pass})
            w->setFont(f);
    }
    if (G_Language == QLatin1String("Polish")) {
        Txt_Message1->setText(L_F_PASSWORD_LBL_MESSAGE_1);
        Txt_Message1->move(Txt_Message1->x(), Lbl_Message1->y());
        Txt_Password->setText(L_F_PASSWORD_LBL_PASSWORD_1);
        Txt_Password->move(Txt_Password->x(), Lbl_Password->y());
        const QFont f(G_FONT_NAME_1, G_FONT_SIZE_1);
        Txt_Message1->setFont(f);
        Txt_Password->setFont(f);
        Lbl_Message1->hide();
        Lbl_Password->hide();
    } else {
        Txt_Message1->hide();
        Txt_Password->hide();
    }
    S_Window_Centre(this);
    Txt_Pass->setFocus();
    Timer1->start(s_timeoutMs);
}

void Frm_Password::Form_Unload()
{
    if (FormLoaded<Frm_MenuMain>())
        FormOf<Frm_MenuMain>().setEnabled(true);
}

void Frm_Password::S_Unload()
{
    if (m_unloading)
        return;
    // Set before the unload, so that a closeEvent arriving during it returns early instead of
    // running Form_Unload again.
    m_unloading = true;
    Timer1->stop();
    Form_Unload();
    // Comes last here and in the callers: no member is used once the window is unloaded.
    FormUnload<Frm_Password>();
}

void Frm_Password::Cmd_OK_Click()
{
    // A wrong password leaves the window open with its text in place, ready for another try.
    if (!F_Password_Check(Txt_Pass->text(), G_PASSWORD)) {
        // The box's time does not count: the full wait starts again once it is closed.
        Timer1->stop();
        F_MsgBox(L_F_PASSWORD_MESSAGE_01, vbOKOnly | vbExclamation);
        Txt_Pass->setFocus();
        Timer1->start(s_timeoutMs);
        return;
    }
    // With the main menu loaded, its own Menu_UnLock and the hidden panel release the lock;
    // without it there is only the flag to clear.
    if (FormLoaded<Frm_MenuMain>()) {
        Frm_MenuMain &menu = FormOf<Frm_MenuMain>();
        menu.Menu_UnLock();
        menu.Frame_DispLock->hide();
    } else {
        G_OperationLock = false;
    }
    S_Unload();
}

void Frm_Password::Cmd_Cancel_Click() { S_Unload(); }

void Frm_Password::Timer1_Timer() { S_Unload(); }

// QDialog calls this for Escape and would only hide the window; going through Cancel also stops
// the timer and enables the main menu.
void Frm_Password::reject() { Cmd_Cancel_Click(); }

void Frm_Password::closeEvent(QCloseEvent *e)
{
    e->accept();
    if (m_unloading)
        return;
    // Unloading from inside the window's own close: the instance goes once the event is done.
    m_unloading = true;
    Timer1->stop();
    Form_Unload();
    FormUnloadLater(this);
}

bool Frm_Password::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Txt_Pass && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            Cmd_OK->setFocus();
            // Swallows the key, so the dialog does not also press its default button on the same
            // Enter.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
