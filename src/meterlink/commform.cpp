/*
 * Shows the operator the state of the meter link and gives the rest of the program its handle on
 * the port. The window creates the link, exposes the link's port, timers and state as references,
 * and implements the view through which the link reports status, counts, progress, notices and
 * sounds. Once built it opens the configured port, puts the link in idle, minimizes itself and
 * starts Timer3. The free functions act on the one window that FormOf supplies, so a call to most
 * of them may create it and run that whole sequence.
 */
#include "meterlink/commform.h"

#include "frame/globals.h"
#include "frame/language.h"
#include "frame/windowtable.h"
#include "meterlink/linkglobals.h"
#include "meterlink/linkhooks.h"
#include "meterlink/notices.h"
#include "platform/apppath.h"
#include "platform/clock.h"
#include "platform/errors.h"
#include "platform/forms.h"
#include "platform/msgbox.h"
#include "platform/screen.h"
#include "uitexts/uitexts_gen.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>

namespace {
QLabel *makeLabel(QWidget *parent, int l, int t, int w, int h)
{
    auto *lab = new QLabel(parent);
    lab->setGeometry(F_TwipsRect(l, t, w, h));
    return lab;
}
// Red is in the low byte: 0x80FF means red 255, green 128, blue 0, an orange. The stylesheets need
// the "#rrggbb" form that name() returns.
QString colourCss(unsigned bbggrr) { return F_VbColor(bbggrr).name(); }
} // namespace

// The link is created first because the references after it bind to its members, so m_link must
// stay declared ahead of them in the class. The labels and bars are not built at that moment; the
// link may report to the view only after the body has made them.
CommForm::CommForm()
    : m_link(new T_MeterLink(this, this)), Comm(m_link->Comm), Timer1(m_link->Timer1), Timer3(m_link->Timer3),
      m_intLinkMode(m_link->m_intLinkMode), m_intRcvStep(m_link->m_intRcvStep), m_intExtStep(m_link->m_intExtStep),
      m_intWriteStep(m_link->m_intWriteStep), m_intWriteRefused(m_link->m_intWriteRefused),
      m_strFrame(m_link->m_strFrame), m_strField(m_link->m_strField), m_intHdrField(m_link->m_intHdrField),
      m_intRecCount(m_link->m_intRecCount), m_intIdxCount(m_link->m_intIdxCount), m_gcSerialNum(m_link->m_gcSerialNum)
{
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(F_Twips(4935), F_Twips(1860));
    setWindowTitle(QStringLiteral("通信待機中"));

    Lbl_Message = makeLabel(this, 45, 60, 4845, 285);
    Lbl_Message->setAlignment(Qt::AlignCenter);
    Lbl_Message->setStyleSheet(QStringLiteral("color:%1;").arg(colourCss(0x80FF)));
    QFont f(QStringLiteral("ＭＳ Ｐゴシック"), 12);
    f.setBold(true);
    Lbl_Message->setFont(f);
    Pic_Message = makeLabel(this, 960, 0, 3615, 330);
    Pic_Message->setStyleSheet(QStringLiteral("color:%1;background:white;").arg(colourCss(0x80FF)));
    Label1 = makeLabel(this, 540, 345, 4305, 225);
    Label20 = makeLabel(this, 1140, 630, 800, 225);
    Label20->setText(QStringLiteral("Serial No"));
    Label2 = makeLabel(this, 2010, 600, 1575, 255);
    Label5 = makeLabel(this, 1140, 945, 800, 225);
    Label5->setText(QStringLiteral("Receive"));
    Label3 = makeLabel(this, 2010, 915, 1575, 255);
    QFont bold9 = font();
    bold9.setPointSize(9);
    bold9.setBold(true);
    for (QLabel *l : {Label2, Label3}) {
        l->setAlignment(Qt::AlignCenter);
        l->setFrameShape(QFrame::Box);
        l->setFont(bold9);
    }
    Label2->setStyleSheet(QStringLiteral("color:%1;background:black;").arg(colourCss(0xFFFF)));
    Label3->setStyleSheet(QStringLiteral("color:%1;background:black;").arg(colourCss(0xFFFF00)));
    Label4 = makeLabel(this, 1140, 1275, 1500, 225);
    // The row starts at 1860 twips, exactly the window's height, so it lies below the visible area
    // until S_Report_Show makes the window taller.
    Lbl_Report = makeLabel(this, 120, 1860, 4695, 600);
    Lbl_Report->setWordWrap(true);
    Lbl_Report->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Lbl_Report->setStyleSheet(QStringLiteral("color:%1;").arg(colourCss(0xC0)));
    Lbl_Report->hide();
    Bar2 = new QFrame(this);
    Bar2->setFrameShape(QFrame::Box);
    Bar = new QFrame(this);
    // Both frames must exist before these calls, since S_Bar_Show, the view's drawing of the bar,
    // sets the geometry of each.
    S_Bar2Width_Set(4320);
    S_BarWidth_Set(15);
    S_BarColor_Set(0xFF0000);

    // Load: texts and fonts, centre, open the port, idle link, minimized.
    setWindowTitle(L_F_COMM_FORM_FRM_CAPTION_1);
    Lbl_Message->setText(L_F_COMM_FORM_LBL_MESSAGE_1);
    Pic_Message->setText(L_F_COMM_FORM_LBL_MESSAGE_1);
    if (G_Language != QLatin1String("Japanese")) {
        // name and size only: the bold of the design stays
        setFont(QFont(G_FONT_NAME_1, G_FONT_SIZE_1));
        S_ControlFont_Set(Lbl_Message, G_FONT_NAME_1, 9);
        for (QLabel *l : {Label20, Label5, Label4, Label2, Label3})
            S_ControlFont_Set(l, G_FONT_NAME_1, G_FONT_SIZE_1);
    }
    // Both message labels carry the same text; Polish shows Pic_Message on a white window, the
    // other languages show Lbl_Message.
    if (G_Language == QLatin1String("Polish")) {
        Lbl_Message->hide();
        setStyleSheet(QStringLiteral("CommForm{background:white;}"));
        setAutoFillBackground(true);
        QPalette p = palette();
        p.setColor(QPalette::Window, Qt::white);
        setPalette(p);
        Pic_Message->show();
    } else {
        Pic_Message->hide();
    }
    if (QScreen *s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
    // Port 0 stands for no configured port: nothing is opened then, and the main menu is not shown
    // from here.
    if (G_CommPort != 0)
        PF_Port_Open(G_CommPort);
    m_link->S_Link_Idle();
    S_Minimize();
    if (QWidget *menu = F_MainMenu_Get(); G_CommPort != 0 && menu)
        menu->show();
    Timer3->start();
}

// The link is deleted while this class is still whole. Left to a base class destructor, it would
// go after the overrides it reports through.
CommForm::~CommForm()
{
    // the link reports to this window until it goes
    delete m_link;
}

// Closing normally only minimizes the window, so the link and its port stay alive. The close is
// accepted only when G_CommFormClosing is not zero; the main menu is enabled again in either case.
void CommForm::closeEvent(QCloseEvent *e)
{
    S_MainMenu_Enable();
    S_Minimize();
    if (G_CommFormClosing == 0)
        e->ignore();
    else
        e->accept();
}

// Bar starts at the same corner as Bar2 and, created after it, is drawn on top, so the progress
// fills the frame from the left.
void CommForm::S_Bar_Show(double widthTwips, int fullTwips, unsigned bbggrr)
{
    Bar2->setGeometry(F_TwipsRect(330, 1545, fullTwips, 225));
    Bar->setGeometry(F_Twips(330), F_Twips(1545), F_Twips(int(widthTwips)), F_Twips(225));
    Bar->setStyleSheet(QStringLiteral("background:%1;border:none;").arg(colourCss(bbggrr)));
}


// The name is recorded before the checks, so m_lastSound is set even when the file or the player
// is missing. The player runs detached, and the exchange does not wait for the sound to end.
void CommForm::SoundPlay(const QString &SpFileName)
{
    m_lastSound = SpFileName;
    const QString path = F_AppPath() + "/" + SpFileName;
    if (!QFileInfo::exists(path))
        return;
    const QString player = QStandardPaths::findExecutable(QStringLiteral("aplay"));
    if (!player.isEmpty())
        QProcess::startDetached(player, {QStringLiteral("-q"), path});
}

void CommForm::S_Status_Show(const QString &text) { Label1->setText(text); }
void CommForm::S_Serial_Show(const QString &text) { Label2->setText(text); }
void CommForm::S_Count_Show(const QString &text) { Label3->setText(text); }
void CommForm::S_Port_Show(const QString &text) { Label4->setText(text); }
void CommForm::S_Caption_Show(const QString &text) { setWindowTitle(text); }
void CommForm::S_Window_Show() { show(); }

void CommForm::S_MainMenu_Enable()
{
    if (QWidget *menu = F_MainMenu_Get())
        menu->setEnabled(true);
}

// The notice keeps its own text after a reception with readings; only the no-data case replaces
// it.
void CommForm::S_Notice_Show(bool noData)
{
    DataReceive_Msgbox &n = DataReceive_Msgbox::Open();
    if (noData)
        n.S_Message_Set(L_F_DATA_RECEIVE_MSG_Lbl_Message_2);
    QApplication::beep();
}

void CommForm::S_Notice_Close() { DataReceive_Msgbox::CloseIfOpen(); }

void CommForm::S_TimedMessage_Show(const QString &text) { Frm_TimerMsg::ShowModal(text); }

// Replaces the whole report; an empty text hides the row and returns the window to 1860 twips.
void CommForm::S_Report_Show(const QString &text)
{
    Lbl_Report->setText(text);
    Lbl_Report->setVisible(!text.isEmpty());
    // The row grows when the report takes more lines than it holds.
    const int rows = qMax(F_Twips(600), text.isEmpty() ? 0 : Lbl_Report->heightForWidth(Lbl_Report->width()));
    // A report that fits in 600 twips gives a window of 2520: 1860 for the usual part, 600 for the
    // row and 60 below it. A taller row adds just its excess.
    Lbl_Report->resize(Lbl_Report->width(), rows);
    setFixedSize(F_Twips(4935), text.isEmpty() ? F_Twips(1860) : F_Twips(2520) - F_Twips(600) + rows);
}

// Appends a line unless the same line already stands, in which case the window is not brought up
// again either. The comparison is by single lines, so a text that itself contains a line break is
// never recognised as a repeat.
void CommForm::S_Report_Add(const QString &text)
{
    const QString standing = Lbl_Report->text();
    if (standing.split(QLatin1Char('\n')).contains(text))
        return;
    S_Report_Show(standing.isEmpty() ? text : standing + QLatin1Char('\n') + text);
    showNormal();
}

// The check comes first because FormOf would create the window, and with it open the port, merely
// to show a report. An empty text clears the report without restoring a minimized window.
void S_CommReport_Show(const QString &text)
{
    if (!FormLoaded<CommForm>())
        return;
    CommForm &c = FormOf<CommForm>();
    c.S_Report_Show(text);
    if (!text.isEmpty())
        c.showNormal();
}

void CommForm::S_Minimize() { setWindowState((windowState() & ~Qt::WindowActive) | Qt::WindowMinimized); }

void CommForm::S_Window_Restore()
{
    showNormal();
    raise();
    activateWindow();
}

bool F_CommPort_Open(int n) { return FormOf<CommForm>().PF_Port_Open(n); }

void S_CommForm_ReceptionShow()
{
    CommForm &c = FormOf<CommForm>();
    c.show();
    c.Label1->setText(QString());
    c.Label2->setText(QString());
    c.Label3->setText(QStringLiteral("0"));
    const QColor face = QApplication::palette().color(QPalette::Button);
    // Packs the colour with red lowest, the order colourCss expects: red 0x10, green 0x20, blue
    // 0x30 gives 0x302010.
    c.S_BarColor_Set(unsigned(face.red()) | unsigned(face.green()) << 8 | unsigned(face.blue()) << 16);
    c.S_Window_Restore();
}

void S_CommForm_Minimize()
{
    CommForm &c = FormOf<CommForm>();
    c.setWindowState((c.windowState() & ~Qt::WindowActive) | Qt::WindowMinimized);
}

void S_CommPort_Set(bool open)
{
    // Tested before FormOf, so that without a configured port no window is created.
    if (G_CommPort == 0)
        return;
    CommForm &c = FormOf<CommForm>();
    if (!open) {
        c.S_Port_Close();
    } else if (!c.Comm->PortOpen()) {
        // Open looks up the device by CommPort, so the number must be set before the call.
        c.Comm->CommPort = G_CommPort;
        c.Comm->Open();
    }
}
