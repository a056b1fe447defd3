/*
 * Lets the user pick a dial-up entry, edit its user name and password, and dial it while the
 * window keeps answering. The chosen entry's name is held in m_strEntryName, and the service fills
 * the two text boxes from it. A press of the connect button goes through F_Dial_Start to S_Dial,
 * which waits in a nested event loop until the service reports the end of the dial; state reports
 * update the status line meanwhile. m_dialling decides whether the close button closes the window
 * or breaks off the dial. Success sets G_DialUpFlg and hides the window, failure puts it back to
 * idle.
 */
#include "exchange/dialupwindow.h"

#include "frame/globals.h"
#include "frame/language.h"
#include "platform/childprocess.h"
#include "platform/dialupservice.h"
#include "platform/forms.h"
#include "platform/msgbox.h"
#include "platform/screen.h"
#include "uitexts/uitexts_gen.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QPointer>

// States 0 to 7 map to the texts numbered two higher, so state 4 gives text 06. A state without a
// text of its own, such as 8, gives a null string, which S_Ras1_StateChanged takes as "leave the
// line as it is". Text 01 is missing here because S_Dial shows it itself before the first report.
QString F_DialUpStatus_Text(int state)
{
    switch (state) {
    case 0: return L_F_DIAL_UP_LBL_STATUS_1_02;
    case 1: return L_F_DIAL_UP_LBL_STATUS_1_03;
    case 2: return L_F_DIAL_UP_LBL_STATUS_1_04;
    case 3: return L_F_DIAL_UP_LBL_STATUS_1_05;
    case 4: return L_F_DIAL_UP_LBL_STATUS_1_06;
    case 5: return L_F_DIAL_UP_LBL_STATUS_1_07;
    case 6: return L_F_DIAL_UP_LBL_STATUS_1_08;
    case 7: return L_F_DIAL_UP_LBL_STATUS_1_09;
    case 10: return L_F_DIAL_UP_LBL_STATUS_1_10;
    case 14: return L_F_DIAL_UP_LBL_STATUS_1_11;
    case 18: return L_F_DIAL_UP_LBL_STATUS_1_12;
    case DIALUP_CONNECTED: return L_F_DIAL_UP_LBL_STATUS_1_13;
    default: return QString();
    }
}

Frm_DialUp::Frm_DialUp()
{
    // No title-bar close button: the window is left through its own buttons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(F_Twips(7215), F_Twips(4215));
    Lbl_Message1 = F_Label_New(this, 240, 240, 6735, 300);
    Lbl_Message1->setAlignment(Qt::AlignCenter);
    Lbl_ConnectionName = F_Label_New(this, 360, 840, 1440, 300);
    Ras1 = new QComboBox(this);
    Ras1->setGeometry(F_TwipsRect(1860, 780, 3000, 360));
    Cmd_EntryEdit = F_Button_New(this, 5040, 765, 900, 390);
    Cmd_EntryAdd = F_Button_New(this, 6060, 765, 900, 390);
    Lbl_UserName = F_Label_New(this, 360, 1440, 1440, 300);
    Txt_User = new QLineEdit(this);
    Txt_User->setGeometry(F_TwipsRect(1860, 1380, 3000, 360));
    Lbl_Password = F_Label_New(this, 360, 1980, 1440, 300);
    Txt_Pass = new QLineEdit(this);
    Txt_Pass->setGeometry(F_TwipsRect(1860, 1920, 3000, 360));
    Txt_Pass->setEchoMode(QLineEdit::Password);
    Lbl_Status = F_Label_New(this, 240, 2640, 6735, 300);
    Lbl_Status->setAlignment(Qt::AlignCenter);
    Cmd_Connect = F_Button_New(this, 2100, 3300, 1300, 420);
    Cmd_Close = F_Button_New(this, 3780, 3300, 1300, 420);

    connect(Cmd_Connect, &QPushButton::clicked, this, [this] { Cmd_Connect_Click(); });
    connect(Cmd_Close, &QPushButton::clicked, this, [this] { Cmd_Close_Click(); });
    connect(Cmd_EntryEdit, &QPushButton::clicked, this, [this] { Cmd_EntryEdit_Click(); });
    connect(Cmd_EntryAdd, &QPushButton::clicked, this, [this] { Cmd_EntryAdd_Click(); });
    // A choice in the list counts as leaving the chooser: the boxes follow the chosen entry.
    connect(Ras1, &QComboBox::activated, this, [this] { Ras1_LostFocus(); });
    // The filter catches the keyboard focus leaving the chooser, which the activated signal does
    // not report.
    Ras1->installEventFilter(this);
    connect(&F_DialUpService(), &T_DialUpService::stateChanged, this, [this](int s) { S_Ras1_StateChanged(s); });
    Form_Load();
}

// Gives the wait cursor back if the window is deleted during a dial, since Cmd_Connect_Click then
// returns before its own reset.
Frm_DialUp::~Frm_DialUp() { S_Wait_Set(false); }

void Frm_DialUp::S_DialUpText_Set()
{
    setWindowTitle(L_F_DIAL_UP_FRM_CAPTION_1);
    Lbl_Message1->setText(L_F_DIAL_UP_LBL_MESSAGE_1);
    Lbl_ConnectionName->setText(L_F_DIAL_UP_LBL_CNN_ENTRY_1);
    Lbl_UserName->setText(L_F_DIAL_UP_LBL_USER_NAME_1);
    Lbl_Password->setText(L_F_DIAL_UP_LBL_PASSWORD_1);
    Cmd_EntryEdit->setText(L_F_DIAL_UP_CMD_ENTRY_EDIT_1);
    Cmd_EntryAdd->setText(L_F_DIAL_UP_CMD_ENTRY_ADD_1);
    Cmd_Connect->setText(L_F_DIAL_UP_CMD_CONNECT_1);
    Cmd_Close->setText(L_F_DIAL_UP_CMD_CLOSE_1_1);
    if (G_Language != QLatin1String("Japanese")) {
        const QFont f(G_FONT_NAME_1, G_FONT_SIZE_1);
        for (QWidget *w : std::initializer_list<QWidget *>{this, Lbl_Message1, Lbl_ConnectionName, Lbl_UserName,
                                                           Lbl_Password, Cmd_EntryEdit, Cmd_EntryAdd, Cmd_Connect,
                                                           Cmd_Close, Txt_User, Txt_Pass, Lbl_Status})
            w->setFont(f);
    }
}

// Called once, from the constructor: addItems appends, so a second call would list every entry
// twice. The combo box selects its first item by itself, so the boxes start with that entry's
// data. Filling the list does not run Ras1_LostFocus, as activated is sent for a user's choice
// alone.
void Frm_DialUp::Form_Load()
{
    S_DialUpText_Set();
    S_Form_Center(this);
    T_WindowBusy busy(this);
    Ras1->addItems(F_DialUpService().F_Entries());
    m_strEntryName = Ras1->currentText();
    if (!m_strEntryName.isEmpty()) {
        Txt_User->setText(F_DialUpService().F_EntryUser(m_strEntryName));
        Txt_Pass->setText(F_DialUpService().F_EntryPassword(m_strEntryName));
    } else {
        Txt_User->clear();
        Txt_Pass->clear();
    }
    S_Wait_Set(false);
}

// Reloads both boxes from the service, so text typed for the entry before is replaced. With an
// empty list the boxes stay as they are.
void Frm_DialUp::Ras1_LostFocus()
{
    m_strEntryName = Ras1->currentText();
    if (m_strEntryName.isEmpty())
        return;
    T_WindowBusy busy(this);
    Txt_User->setText(F_DialUpService().F_EntryUser(m_strEntryName));
    Txt_Pass->setText(F_DialUpService().F_EntryPassword(m_strEntryName));
}

void Frm_DialUp::Ras1_Validate()
{
    if (m_strEntryName.isEmpty())
        return;
    T_WindowBusy busy(this);
    Txt_User->setText(F_DialUpService().F_EntryUser(m_strEntryName));
    Txt_Pass->setText(F_DialUpService().F_EntryPassword(m_strEntryName));
}

bool Frm_DialUp::eventFilter(QObject *watched, QEvent *event)
{
    // Opening the drop-down list also takes the focus from the chooser, with the popup reason;
    // that is not leaving it, so the boxes are not reloaded then.
    if (watched == Ras1 && event->type() == QEvent::FocusOut
        && static_cast<QFocusEvent *>(event)->reason() != Qt::PopupFocusReason) {
        Ras1_Validate();
        Ras1_LostFocus();
    }
    return QDialog::eventFilter(watched, event);
}

void Frm_DialUp::Cmd_EntryEdit_Click()
{
    const QString name = Ras1->currentText();
    if (name.isEmpty())
        return;
    T_WindowBusy busy(this);
    F_DialUpService().S_EntryEdit(name);
}

void Frm_DialUp::Cmd_EntryAdd_Click() { F_DialUpService().S_EntryAdd(); }

// Qt keeps override cursors on a stack, so each set needs exactly one restore. m_waitCursor makes
// repeated calls harmless: a second "off" does not pop a cursor that other code has set.
void Frm_DialUp::S_Wait_Set(bool on)
{
    if (on == m_waitCursor)
        return;
    m_waitCursor = on;
    if (on)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

// Cmd_Close is left out on purpose, as it must stay usable to break off a dial.
void Frm_DialUp::S_Controls_Enable(bool on)
{
    for (QWidget *w : std::initializer_list<QWidget *>{Ras1, Cmd_Connect, Cmd_EntryEdit, Cmd_EntryAdd, Txt_User, Txt_Pass})
        w->setEnabled(on);
}

void Frm_DialUp::Cmd_Connect_Click()
{
    if (m_dialling)
        return;
    S_Wait_Set(true);
    S_Controls_Enable(false);
    Cmd_Close->setText(L_F_DIAL_UP_CMD_CLOSE_1_2);
    // Set before the dial starts, because Cmd_Close_Click and closeEvent can run inside the dial's
    // event loop and read it there.
    m_dialling = true;
    QPointer<Frm_DialUp> self(this);
    const bool ok = F_Dial_Start();
    // The window may have been deleted while the loop ran; no member may be touched after that,
    // whatever the result was.
    if (!self)
        return;
    // G_DialUpFlg is what makes S_DialUp_Disconnect hang up later; that function also unloads this
    // hidden window.
    if (ok) {
        // Controls stay disabled and the close button keeps its abort role while hidden.
        G_DialUpFlg = true;
        hide();
    } else {
        S_Idle_Set();
    }
    S_Wait_Set(false);
}

void Frm_DialUp::S_Idle_Set()
{
    m_dialling = false;
    S_Controls_Enable(true);
    Cmd_Close->setText(L_F_DIAL_UP_CMD_CLOSE_1_1);
    Lbl_Status->clear();
}

bool Frm_DialUp::F_Dial_Start()
{
    int state;
    {
        // The abort button too waits for the answer: nothing is under way to break off yet.
        T_WindowBusy busy(this);
        state = F_DialUpService().F_State();
    }
    // With a state other than disconnected nothing is dialled, and the caller treats it as a
    // success.
    if (state != DIALUP_DISCONNECTED)
        return true;
    if (!m_strEntryName.isEmpty())
        return S_Dial(Txt_User->text(), Txt_Pass->text());
    F_MsgBox(L_F_DIAL_UP_MESSAGE_01, vbOKOnly | vbExclamation);
    return false;
}

bool Frm_DialUp::S_Dial(const QString &S_User, const QString &S_Pass)
{
    setWindowTitle(m_strEntryName + L_F_DIAL_UP_FRM_CAPTION_2);
    Lbl_Status->setText(L_F_DIAL_UP_LBL_STATUS_1_01);
    T_DialUpService &service = F_DialUpService();
    // A typed user name is stored with the entry before the dial; one the system refuses would
    // leave the dial on the stored name, so nothing is dialled then.
    bool stored = true;
    {
        T_WindowBusy busy(this);
        // An empty or unchanged user name is not written to the entry. The busy guard ends with
        // this block, so the window answers again before the message box or the dial.
        if (!S_User.isEmpty() && S_User != service.F_EntryUser(m_strEntryName))
            stored = service.F_EntryUser_Store(m_strEntryName, S_User);
    }
    if (!stored) {
        F_MsgBox(L_F_DIAL_UP_MESSAGE_USER_NOT_STORED, vbOKOnly | vbExclamation);
        return false;
    }
    // The dial runs while the window keeps answering: its state reports and the close button
    // arrive in this loop.
    QEventLoop loop;
    bool ok = false;
    bool finished = false;
    // The loop is the connection's context object, so the connection ends with it and the lambda
    // cannot run later on locals that are gone.
    connect(&service, &T_DialUpService::dialFinished, &loop, [&](bool result, const QString &) {
        ok = result;
        finished = true;
        loop.quit();
    });
    QPointer<Frm_DialUp> self(this);
    service.S_Dial_Start(m_strEntryName, S_User, S_Pass);
    // The service may report the end from within S_Dial_Start. A quit sent before exec has no
    // effect, so entering the loop then would wait for a signal that has already come.
    if (!finished)
        loop.exec();
    if (!self)
        return false;
    if (!ok) {
        F_MsgBox(L_F_DIAL_UP_MESSAGE_02, vbOKOnly | vbExclamation);
        return false;
    }
    setWindowTitle(m_strEntryName + L_F_DIAL_UP_FRM_CAPTION_3);
    return true;
}

// During a dial, a busy service is told to abort and an established connection is hung up, and in
// both cases the window stays; S_Dial goes on once dialFinished arrives. In any other state the
// window is unloaded as well.
void Frm_DialUp::Cmd_Close_Click()
{
    if (!m_dialling) {
        FormUnloadLater(this);
        return;
    }
    T_DialUpService &service = F_DialUpService();
    T_WindowBusy busy(this);
    if (service.F_Busy()) {
        service.S_Abort();
    } else if (service.F_State() == DIALUP_CONNECTED) {
        service.S_HangUp();
    } else {
        service.S_Abort();
        FormUnloadLater(this);
    }
    S_Wait_Set(false);
}

void Frm_DialUp::S_Ras1_StateChanged(int state)
{
    const QString text = F_DialUpStatus_Text(state);
    if (!text.isNull())
        Lbl_Status->setText(text);
}

// Escape does nothing: the window has no cancel of its own.
void Frm_DialUp::reject() {}

void Frm_DialUp::closeEvent(QCloseEvent *e)
{
    // Closed by the program (a reception's opening): a dial under way is broken off first.
    if (m_dialling && F_DialUpService().F_Busy())
        F_DialUpService().S_Abort();
    e->accept();
    FormUnloadLater(this);
}
