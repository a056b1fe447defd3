/*
 * Builds and runs the main menu window: three rows of buttons, plus a panel that covers them while
 * the operation lock is on. The constructor creates the widgets without captions; S_Startup_Run
 * then receives the window, and S_FormText_Apply fills in texts, fonts and the parts that differ
 * by language. S_Menu_Lock and Menu_UnLock switch between the two states and keep G_OperationLock
 * in step with what is visible. The button handlers check the basic data, port or patients they
 * need before they open other windows, mostly through G_MenuWindowHooks. Closing goes through
 * closeEvent to Form_Unload, which asks once and then shuts down in a fixed order.
 */
#include "app/menumain.h"
#include "frame/db.h"
#include "frame/globals.h"
#include "frame/language.h"
#include "app/menumainte.h"
#include "app/password.h"
#include "frame/progfolder.h"
#include "app/startup.h"
#include "exchange/dialup.h"
#include "meterlink/commform.h"
#include "patients/patientlock.h"
#include "records/patient.h"
#include "settings/master.h"
#include "platform/errors.h"
#include "platform/forms.h"
#include "platform/msgbox.h"
#include "platform/screen.h"
#include "uitexts/uitexts_gen.h"

#include <QApplication>
#include <QCloseEvent>
#include <QPainter>
#include <QPointer>
#include <QSqlQuery>

namespace {
// The lock picture: a padlock in the colour of the row bars.
class LockPicture : public QWidget {
public:
    using QWidget::QWidget;

protected:
    // Every measure is a fraction of the widget's size, so the picture scales with its geometry.
    // The shackle is drawn before the body, which covers the lower ends of its legs.
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QColor c = F_VbColor(0xC08000);
        const qreal w = width(), h = height();
        const QRectF body(w * 0.15, h * 0.45, w * 0.7, h * 0.5);
        p.setPen(QPen(c, w * 0.1, Qt::SolidLine, Qt::FlatCap));
        p.setBrush(Qt::NoBrush);
        // Qt counts arc angles in sixteenths of a degree from three o'clock, anticlockwise, so 0
        // to 180 * 16 is the upper half. The rectangle runs from 0.1 to 0.7 of the height, so the
        // arc ends at 0.4, where the two straight legs begin. They run on to 0.47, past the body's
        // top edge at 0.45, which leaves no gap.
        p.drawArc(QRectF(w * 0.3, h * 0.1, w * 0.4, h * 0.6), 0, 180 * 16);
        p.drawLine(QPointF(w * 0.3, h * 0.4), QPointF(w * 0.3, h * 0.47));
        p.drawLine(QPointF(w * 0.7, h * 0.4), QPointF(w * 0.7, h * 0.47));
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        p.drawRoundedRect(body, w * 0.06, w * 0.06);
        p.setBrush(Qt::white);
        // The keyhole is a disc with a slot below it. On a square widget the disc reaches down to
        // 0.70 of the height and the slot starts at 0.65, so they join into one shape.
        p.drawEllipse(QPointF(w * 0.5, h * 0.63), w * 0.07, w * 0.07);
        p.drawRect(QRectF(w * 0.47, h * 0.65, w * 0.06, h * 0.17));
    }
};

// The transfer steps as one picture: each step label's text, in the label's font and colour, drawn
// where the label lies. Polish shows this picture in front of the labels.
class StepsPicture : public QWidget {
public:
    // Keeps the label pointers, not their texts, so the labels must exist before the picture is
    // made.
    StepsPicture(QWidget *parent, const std::array<QLabel *, 5> &steps) : QWidget(parent), m_steps(steps) {}

protected:
    // Text, font and colour are read from the labels at each paint, so a changed caption or font
    // appears at the next repaint without being copied here. The labels may be covered while this
    // happens.
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::TextAntialiasing);
        for (QLabel *l : m_steps) {
            // A label's geometry and this widget's pos() are both relative to the shared parent,
            // so subtracting pos() gives the picture's own coordinates. The first label at (240,
            // 300) twips under a picture at (120, 280) is drawn at (120, 20).
            const QRect r = l->geometry().translated(-pos());
            p.setFont(l->font());
            p.setPen(l->palette().color(QPalette::WindowText));
            QString text = l->text();
            // S_FormText_Apply joins the notes with "\r\n". The line feed alone makes the line
            // break, and the carriage return must not reach drawText as a character.
            text.remove(QLatin1Char('\r'));
            p.drawText(r, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, text);
        }
    }

private:
    // Not owned: the labels belong to the frame that is also this picture's parent.
    std::array<QLabel *, 5> m_steps;
};
} // namespace

Frm_MenuMain::Frm_MenuMain()
{
    S_MainMenu_Set(this);

    // Positions are in twips. The rows are 870 apart, and within a row the button starts 45 and
    // the label 75 below the top of the bar: 4260, 4305 and 4335 for the middle row. Move the
    // matching entries of all the arrays together.
    const int rowTop[3] = {3465, 4335, 5205};
    const int barTop[3] = {3390, 4260, 5130};
    // The first bar ends at 120 + 7320 = 7440, just past the second button, which ends at 7380.
    // The other rows have one button ending at 4590, so their bars stop at 4650.
    const int barWidth[3] = {7320, 4530, 4530};
    const int cmdTop[3] = {3435, 4305, 5175};
    for (int i = 0; i < 3; ++i) {
        Lbl_MenuList[i] = F_Label_New(this, 120, rowTop[i], 1650, 600);
        Lbl_Bar1[i] = F_Bar_New(120, barTop[i], barWidth[i]);
        Txt_MenuList[i] = F_LockedBox_New(this, F_TwipsRect(120, rowTop[i], 1650, 600));
        Txt_MenuList[i]->hide();
    }
    Cmd_DataDisp_Local = F_Button_New(this, 1830, cmdTop[0], 2760, 720);
    Cmd_DataReceive_Local = F_Button_New(this, 1830, cmdTop[1], 2760, 720);
    Cmd_MenuMainte = F_Button_New(this, 1830, cmdTop[2], 2760, 720);
    Cmd_DataDisp_Orvio = F_Button_New(this, 4620, cmdTop[0], 2760, 720);
    // The box is centred in its button: 200 twips free above and below (5175 + 200 + 320 + 200 =
    // 5895) and 70 at each side. S_FormText_Apply lowers it a little for Polish.
    Txt_MenuMainte = F_LockedBox_New(this, F_TwipsRect(1900, cmdTop[2] + 200, 2620, 320));
    // It stands for the button's caption, over the button's own, in the button's colour.
    Txt_MenuMainte->setAlignment(Qt::AlignCenter);
    QPalette face = Txt_MenuMainte->palette();
    face.setColor(QPalette::Base, face.color(QPalette::Button));
    Txt_MenuMainte->setPalette(face);
    Txt_MenuMainte->hide();
    Cmd_Lock = F_Button_New(this, 8220, 7530, 1695, 495);
    // Cmd_Lock and Cmd_UnLock share one rectangle. S_Menu_Lock and Menu_UnLock show one and hide
    // the other, so a change to either function has to keep that pairing.
    Cmd_UnLock = F_Button_New(this, 8220, 7530, 1695, 495);
    Cmd_Exit = F_Button_New(this, 10035, 7530, 1695, 495);

    Frame_DispLock = new QFrame(this);
    // The panel covers 3135 to 6720 and so hides the three rows, whose last button ends at 5895.
    // Everything of the lock display is nested inside this frame, so showing or hiding the frame
    // switches it as a whole.
    Frame_DispLock->setGeometry(F_TwipsRect(60, 3135, 11715, 3585));
    Frame_DispLock->setAutoFillBackground(true);
    Picture_Lock = new QWidget(Frame_DispLock);
    Picture_Lock->setGeometry(0, 0, Frame_DispLock->width(), Frame_DispLock->height());
    Picture_Lock->setAutoFillBackground(true);
    Picture_ImageLock = new LockPicture(Picture_Lock);
    Picture_ImageLock->setGeometry(F_TwipsRect(120, 120, 1500, 1500));
    Frm_DispMesLock = new QFrame(Picture_Lock);
    Frm_DispMesLock->setGeometry(F_TwipsRect(1800, 60, 9700, 2600));
    Frm_DispMesLock->setFrameShape(QFrame::Box);
    Frm_DispMesLock_Caption = F_Label_New(Frm_DispMesLock, 120, 0, 3000, 300);
    // Steps 1 and 2 carry an indented note on a second line.
    const int msgTop[5] = {300, 660, 1260, 1860, 2220};
    const int msgHeight[5] = {340, 580, 580, 340, 340};
    for (int i = 0; i < 5; ++i) {
        Lbl_Message[i] = F_Label_New(Frm_DispMesLock, 240, msgTop[i], 9300, msgHeight[i]);
        // The blue goes into the label's own palette, which StepsPicture reads back when it
        // paints, so the labels and the picture keep the same colour.
        QPalette p = Lbl_Message[i]->palette();
        p.setColor(QPalette::WindowText, Qt::blue);
        Lbl_Message[i]->setPalette(p);
    }
    // The instruction picture lies over the step labels; Polish shows it instead of them.
    Pic_Message = new StepsPicture(Frm_DispMesLock, Lbl_Message);
    // The picture spans 280 to 2560, and the last label ends at 2220 + 340 = 2560. A label placed
    // lower would be cut off in the picture. The filled background keeps the labels underneath
    // from showing through.
    Pic_Message->setGeometry(F_TwipsRect(120, 280, 9460, 2280));
    Pic_Message->setAutoFillBackground(true);
    Pic_Message->hide();
    Lbl_QM5731_Mes1 = F_Label_New(Picture_Lock, 1800, 2760, 9700, 300);
    Lbl_QM5731_Mes2 = F_Label_New(Picture_Lock, 1800, 3060, 9700, 300);
    Frame_DispLock->hide();

    Lst_Message = new QListWidget(this);
    Lst_Message->hide();
    Lst_Message2 = new QListWidget(this);
    Lst_Message2->hide();
    Lbl_Url = F_Label_New(this, 120, 7700, 8000, 255);
    Lbl_Url->hide();

    connect(Cmd_Exit, &QPushButton::clicked, this, &Frm_MenuMain::Cmd_Exit_Click);
    connect(Cmd_Lock, &QPushButton::clicked, this, [this] { Cmd_Lock_Click(); });
    connect(Cmd_UnLock, &QPushButton::clicked, this, [this] { Cmd_UnLock_Click(); });
    connect(Cmd_DataDisp_Local, &QPushButton::clicked, this, [this] { Cmd_DataDisp_Local_Click(); });
    connect(Cmd_DataReceive_Local, &QPushButton::clicked, this, [this] { Cmd_DataReceive_Local_Click(); });
    connect(Cmd_MenuMainte, &QPushButton::clicked, this, [this] { Cmd_MenuMainte_Click(); });
    // A line edit has no clicked signal, so eventFilter turns a mouse release on the box into a
    // click.
    Txt_MenuMainte->installEventFilter(this);
    // The global function can outlive this window. The QPointer becomes null when the window is
    // destroyed, so a later call does nothing instead of using a dead object.
    G_WebUrlShow() = [self = QPointer<Frm_MenuMain>(this)](const QString &address) {
        if (self)
            self->S_Url_Show(address);
    };
}

Frm_MenuMain::~Frm_MenuMain() = default;

// Sets the texts first, then the fonts, then what differs by language. Japanese stops after the
// fonts and keeps the constructor's layout; Polish swaps some labels for boxes; the other
// languages hide those boxes.
void Frm_MenuMain::S_FormText_Apply()
{
    setWindowTitle(L_F_MENU_MAIN_D_FRM_CAPTION_1);
    Lbl_MenuList[0]->setText(L_F_MENU_MAIN_D_LBL_MENU_LIST_0);
    Lbl_MenuList[1]->setText(L_F_MENU_MAIN_D_LBL_MENU_LIST_1);
    Lbl_MenuList[2]->setText(L_F_MENU_MAIN_D_LBL_MENU_LIST_2);
    Lbl_Message[0]->setText(L_F_MENU_MAIN_D_Lbl_Message_0);
    // Messages 5 and 6 are not steps of their own: they become the indented second line of steps 1
    // and 2, whose labels are 580 twips high instead of 340 for that reason.
    Lbl_Message[1]->setText(L_F_MENU_MAIN_D_LBL_MESSAGE_1 + "\r\n   " + L_F_MENU_MAIN_D_Lbl_Message_5);
    Lbl_Message[2]->setText(L_F_MENU_MAIN_D_Lbl_Message_2 + "\r\n   " + L_F_MENU_MAIN_D_Lbl_Message_6);
    Lbl_Message[3]->setText(L_F_MENU_MAIN_D_Lbl_Message_3);
    Lbl_Message[4]->setText(L_F_MENU_MAIN_D_Lbl_Message_4);
    Frm_DispMesLock_Caption->setText(L_F_MENU_MAIN_D_FRM_DISP_MESLOCK_1);
    Lbl_QM5731_Mes1->setText(L_F_MENU_MAIN_D_Lbl_QM5731_Mes_1);
    Lbl_QM5731_Mes2->setText(L_F_MENU_MAIN_D_Lbl_QM5731_Mes_2);
    Cmd_DataDisp_Local->setText(L_F_MENU_MAIN_D_CMD_DATA_DISP_1);
    Cmd_DataReceive_Local->setText(L_F_MENU_MAIN_D_CMD_DATA_RECEIVE_1);
    Cmd_MenuMainte->setText(L_F_MENU_MAIN_D_CMD_MENU_MAINTE_1);
    Cmd_Lock->setText(L_F_MENU_MAIN_D_CMD_LOCK_1);
    Cmd_UnLock->setText(L_F_MENU_MAIN_D_CMD_UNLOCK_1);
    Cmd_Exit->setText(L_F_MENU_MAIN_D_CMD_EXIT_1);

    const bool japanese = G_Language == QLatin1String("Japanese");
    const bool polish = G_Language == QLatin1String("Polish");
    QList<QWidget *> rows(Lbl_MenuList.begin(), Lbl_MenuList.end());
    // The third box stands in for the third row label in Polish, so it has to get the same font as
    // the row labels.
    if (!japanese)
        rows << Txt_MenuList[2];
    S_MenuTexts_Apply(rows, QList<QWidget *>(Lbl_Message.begin(), Lbl_Message.end()),
                      {Lbl_QM5731_Mes1, Lbl_QM5731_Mes2, Cmd_DataDisp_Local, Cmd_DataReceive_Local, Cmd_MenuMainte,
                       Cmd_Lock, Cmd_UnLock, Cmd_Exit, Frm_DispMesLock, Frm_DispMesLock_Caption});
    if (japanese)
        return;
    if (polish) {
        Txt_MenuList[2]->setText(L_F_MENU_MAIN_D_LBL_MENU_LIST_2);
        // The box takes over the label's place and text. It is not shown here: Menu_UnLock makes
        // it visible and S_Menu_Lock hides it.
        Txt_MenuList[2]->move(Lbl_MenuList[2]->pos());
        Lbl_MenuList[2]->hide();
        Lbl_QM5731_Mes1->hide();
        Lbl_QM5731_Mes2->hide();
        Txt_MenuMainte->setText(L_F_MENU_MAIN_D_CMD_MENU_MAINTE_1);
        // Moves the box from 5375 down to 5460 twips. With its height of 320 it ends at 5780,
        // still inside the button, which ends at 5895.
        Txt_MenuMainte->move(Txt_MenuMainte->x(), F_Twips(5460));
        // The box is not in the lists given to S_MenuTexts_Apply above, so its font is set
        // separately.
        S_ControlFont_Set(Txt_MenuMainte, G_FONT_NAME_1, G_FONT_SIZE_1);
        Txt_MenuMainte->raise();
    } else {
        Txt_MenuList[2]->hide();
        Txt_MenuMainte->hide();
        Lst_Message->hide();
        Lst_Message2->hide();
        Pic_Message->hide();
    }
}

// Switches the menu to its locked state, with Cmd_UnLock as the button left to press. The buttons
// are hidden and not merely covered: Lock and Exit lie at 7530, below the panel's end at 6720, and
// a covered button could still be reached with the keyboard.
void Frm_MenuMain::S_Menu_Lock()
{
    const bool polish = G_Language == QLatin1String("Polish");
    G_OperationLock = true;
    Frame_DispLock->show();
    Frame_DispLock->raise();
    for (QPushButton *b : {Cmd_DataDisp_Local, Cmd_DataReceive_Local, Cmd_MenuMainte, Cmd_Lock, Cmd_Exit})
        b->hide();
    Cmd_DataDisp_Orvio->hide();
    Cmd_UnLock->show();
    // Only Polish shows the steps as a picture; in the other languages the labels underneath stay
    // visible.
    Pic_Message->setVisible(polish);
    Txt_MenuList[2]->hide();
    Txt_MenuMainte->hide();
}

// The reverse of S_Menu_Lock: what one shows the other must hide, so a new control on the menu
// usually needs a line in both. It asks for no password; that step lies before the call.
void Frm_MenuMain::Menu_UnLock()
{
    const bool polish = G_Language == QLatin1String("Polish");
    G_OperationLock = false;
    Frame_DispLock->hide();
    for (QPushButton *b : {Cmd_DataDisp_Local, Cmd_DataReceive_Local, Cmd_MenuMainte, Cmd_Lock, Cmd_Exit})
        b->show();
    // The web service's data view has no window to open: hidden rather than a blank button.
    Cmd_DataDisp_Orvio->hide();
    Cmd_UnLock->hide();
    Pic_Message->hide();
    Txt_MenuList[2]->setVisible(polish);
    Txt_MenuMainte->setVisible(polish);
    if (polish)
        Txt_MenuMainte->raise();
}


namespace {
// The patients as the reception and the data view count them; -1 after a database error (shown).
int patientCount()
{
    QSqlQuery q(G_Db);
    // The rows are read once from front to back, so the driver need not keep them for going back.
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("SELECT PATIENT_ID, PATIENT_NM, LAST_METER_DATE, LAST_METER_TIME "
                               "FROM INF_PATIENT ORDER BY PATIENT_ID"))) {
        S_DbError_Show(q.lastError(), T_DbWork::Read);
        return -1;
    }
    // Counted by stepping through the rows, because QSqlQuery::size() gives -1 when a driver
    // cannot report a size, and here -1 already means an error.
    int n = 0;
    while (q.next())
        ++n;
    return n;
}
} // namespace

// Starts a reception from the meter. The basic data and the port are checked first; then
// G_RECEIVE_MODE decides whether the reception window opens at once ("0") or a patient is chosen
// first, which needs at least one patient.
void Frm_MenuMain::Cmd_DataReceive_Local_Click()
{
    G_DispMode = QStringLiteral("Local_Disp");
    if (!F_BasicInf_Check())
        return;
    if (G_CommPort == 0) {
        F_MsgBox(L_F_MENU_MAIN_D_MESSAGE_03, vbOKOnly | vbExclamation);
        return;
    }
    // Drops the patient left from earlier work, so that the reception does not start with an old
    // choice.
    G_PATIENT_ID.clear();
    if (G_RECEIVE_MODE == QLatin1String("0")) {
        S_CommForm_ReceptionShow();
        // The menu stays visible but takes no input. Nothing in this function enables it again, so
        // that has to happen when the reception ends.
        setEnabled(false);
        return;
    }
    const int n = patientCount();
    // A negative count means patientCount has already shown the error, so no second message
    // follows. This test must stay separate from the one for zero.
    if (n < 0)
        return;
    if (n == 0) {
        F_MsgBox(L_F_MENU_MAIN_D_MESSAGE_04, vbOKOnly | vbExclamation);
        return;
    }
    if (G_MenuWindowHooks().selectPatient1)
        G_MenuWindowHooks().selectPatient1();
}

// Opens the patient choice for data already stored, so unlike the reception it does not test the
// port.
void Frm_MenuMain::Cmd_DataDisp_Local_Click()
{
    G_DispMode = QStringLiteral("Local_Disp");
    if (!F_BasicInf_Check())
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const int n = patientCount();
    // Override cursors are stacked in Qt. Restoring right after the count keeps the stack balanced
    // on each of the returns below.
    QApplication::restoreOverrideCursor();
    if (n < 0)
        return;
    if (n == 0) {
        F_MsgBox(L_F_MENU_MAIN_D_MESSAGE_04, vbOKOnly | vbInformation);
        return;
    }
    if (G_MenuWindowHooks().selectPatient2) {
        // The hook may give back no window, so the title is set only on a real pointer.
        if (QWidget *w = G_MenuWindowHooks().selectPatient2())
            w->setWindowTitle(L_F_MENU_MAIN_D_SELECT_PATIENT2_1);
    }
}

void Frm_MenuMain::Cmd_MenuMainte_Click()
{
    G_DispMode = QStringLiteral("Local_Disp");
    // When this creates the maintenance menu, that window's constructor hides this one; its
    // Form_Unload shows it again.
    FormOf<Frm_MenuMainte>().show();
}

void Frm_MenuMain::Txt_MenuMainte_Click() { Cmd_MenuMainte_Click(); }

// If the basic data check fails, the menu stays unlocked.
void Frm_MenuMain::Cmd_Lock_Click()
{
    G_DispMode = QStringLiteral("Local_Disp");
    if (F_BasicInf_Check())
        S_Menu_Lock();
}

// Only opens the password window and blocks this one. The menu remains locked until Menu_UnLock is
// called.
void Frm_MenuMain::Cmd_UnLock_Click()
{
    G_DispMode = QStringLiteral("Local_Disp");
    FormOf<Frm_Password>().show();
    setEnabled(false);
}

bool Frm_MenuMain::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Txt_MenuMainte && event->type() == QEvent::MouseButtonRelease) {
        Txt_MenuMainte_Click();
        // Returning true ends the event here, so the box does not handle the release as well.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void Frm_MenuMain::Form_Load(const QString &commandLine) { S_Startup_Run(*this, commandLine); }

void Frm_MenuMain::S_Window_Place()
{
    S_Window_Centre(this);
    for (QWidget *w : {static_cast<QWidget *>(Frame_DispLock), Picture_Lock}) {
        QPalette p = w->palette();
        // The white shows only because the constructor switched on autoFillBackground for both
        // widgets.
        p.setColor(QPalette::Window, Qt::white);
        w->setPalette(p);
    }
    S_TitleVersion_Set();
}

void Frm_MenuMain::S_Window_Show() { show(); }

// An empty address hides the label again. Besides the start-up, G_WebUrlShow leads here.
void Frm_MenuMain::S_Url_Show(const QString &address)
{
    Lbl_Url->setText(address);
    Lbl_Url->setVisible(!address.isEmpty());
}

void Frm_MenuMain::S_LayoutOther_Apply()
{
    // With the second button of the first row hidden, the bar shrinks from 7320 to 4530 twips, the
    // width of the bars below it.
    Lbl_Bar1[0]->resize(F_Twips(4530), Lbl_Bar1[0]->height());
    Cmd_DataDisp_Orvio->hide();
}

// Asks, then shuts down. After No nothing has been changed and the program goes on; after Yes
// there is no way back, because the connections are closed one after another.
void Frm_MenuMain::Form_Unload(bool &cancel)
{
    if (F_MsgBox(L_F_MENU_MAIN_D_MESSAGE_02, vbYesNo | vbQuestion) == vbNo) {
        cancel = true;
        return;
    }
    cancel = false;
    // Set before the line is hung up and the port closed, so that code running during those steps
    // can already see that the program is closing.
    G_CommFormClosing = 1;
    S_DialUp_Disconnect();
    // FormLoaded is asked first so that FormOf is used only for a window that exists. The port is
    // closed before its window is unloaded.
    if (FormLoaded<CommForm>()) {
        FormOf<CommForm>().S_Port_Close();
        FormUnload<CommForm>();
    }
    S_SharedDb_Close();
    S_Instance_Unlock();
    // Set before the loop below and the exit, so a close event arriving from here on is accepted
    // without asking again.
    m_unloaded = true;
    // Every other window goes with the program, without its own questions.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w != this)
            w->hide();
    QCoreApplication::exit(0);
}

// Goes through close(), so the button and the window's own close control share the question in
// closeEvent.
void Frm_MenuMain::Cmd_Exit_Click() { close(); }

// Form_Unload reports No through cancel, and ignoring the event then keeps the window open. Once
// m_unloaded is set the event is accepted at once, so the shutdown steps do not run twice.
void Frm_MenuMain::closeEvent(QCloseEvent *e)
{
    if (m_unloaded) {
        e->accept();
        return;
    }
    bool cancel = false;
    Form_Unload(cancel);
    if (cancel)
        e->ignore();
    else
        e->accept();
}
