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

int CommForm::s_timeoutMs = 15000;

namespace {
QLabel *makeLabel(QWidget *parent, int l, int t, int w, int h)
{
    auto *lab = new QLabel(parent);
    lab->setGeometry(F_TwipsRect(l, t, w, h));
    return lab;
}
QString colourCss(unsigned bbggrr) { return F_VbColor(bbggrr).name(); }
} // namespace

CommForm::CommForm()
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
    Bar2 = new QFrame(this);
    Bar2->setFrameShape(QFrame::Box);
    Bar = new QFrame(this);
    S_Bar2Width_Set(4320);
    S_BarWidth_Set(15);
    S_BarColor_Set(0xFF0000);

    Comm = new CommControl(this);
    connect(Comm, &CommControl::OnComm, this, &CommForm::Comm_OnComm);
    // A meter that hangs up in the middle of an exchange leaves the link idle; an idle link keeps
    // its windows (a set-up window waiting for the meter stays open).
    connect(Comm, &CommControl::PortLost, this, [this] {
        if (m_intLinkMode != 0)
            S_Comm_ZeroReturn();
    });
    Timer1 = new QTimer(this);
    Timer1->setSingleShot(false);
    connect(Timer1, &QTimer::timeout, this, &CommForm::Timer1_Timer);
    Timer3 = new QTimer(this);
    Timer3->setInterval(1000);
    connect(Timer3, &QTimer::timeout, this, &CommForm::Timer3_Timer);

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
    if (G_CommPort != 0)
        PF_Port_Open(G_CommPort);
    Label1->setText(QString());
    m_gcSerialNum = QStringLiteral("XXXXX");
    m_intLinkMode = 0;
    Comm->RThreshold = 1;
    Comm->InputLen = 1;
    S_Minimize();
    if (QWidget *menu = F_MainMenu_Get(); G_CommPort != 0 && menu)
        menu->show();
    Timer3->start();
}

CommForm::~CommForm() { S_Port_Close(); }

void CommForm::closeEvent(QCloseEvent *e)
{
    S_MainMenu_Enable();
    S_Minimize();
    if (G_CommFormClosing == 0)
        e->ignore();
    else
        e->accept();
}

void CommForm::S_Port_Close() { Comm->Close(); }

void CommForm::S_BarWidth_Set(double twips)
{
    m_barTwips = qMax(0.0, twips);
    Bar->setGeometry(F_Twips(330), F_Twips(1545), F_Twips(int(m_barTwips)), F_Twips(225));
}

void CommForm::S_Bar2Width_Set(int twips)
{
    m_bar2Twips = twips;
    Bar2->setGeometry(F_TwipsRect(330, 1545, twips, 225));
}

void CommForm::S_BarColor_Set(unsigned bbggrr)
{
    m_barColor = bbggrr;
    Bar->setStyleSheet(QStringLiteral("background:%1;border:none;").arg(colourCss(bbggrr)));
}

void CommForm::ProResetB() { S_RcvArrays_Reset(); }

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

// ---- the serial port -------------------------------------------------------------------------

QByteArray CommForm::F_Read(int n)
{
    Comm->InputLen = n;
    return Comm->Input();
}

void CommForm::S_Send(const QByteArray &bytes) { Comm->Output(bytes); }

void CommForm::S_SendRaw(unsigned char byte) { Comm->Output(QByteArray(1, char(byte))); }

// ---- timers ----------------------------------------------------------------------------------

void CommForm::S_CommTimer_Start()
{
    Timer1->stop();
    Timer1->setInterval(s_timeoutMs);
    Timer1->start();
}

void CommForm::S_CommTimer_Stop() { Timer1->stop(); }

double CommForm::F_TimeOfDay() { return F_Now().time().msecsSinceStartOfDay() / 86400000.0; }

void CommForm::S_MainMenu_Enable()
{
    if (QWidget *menu = F_MainMenu_Get())
        menu->setEnabled(true);
}

void CommForm::S_Minimize() { setWindowState((windowState() & ~Qt::WindowActive) | Qt::WindowMinimized); }

void CommForm::S_Window_Restore()
{
    showNormal();
    raise();
    activateWindow();
}

void CommForm::S_Idle_Caption() { setWindowTitle(L_F_COMM_FORM_FRM_CAPTION_1); }

void CommForm::Timer1_Timer()
{
    // A download that stalls leaves nothing half-received behind.
    const bool downloading = G_MeterExchangeState == 2;
    Timer1->stop();
    m_intLinkMode = 0;
    m_intRcvStep = 0;
    m_intWriteStep = 0;
    Comm->OutBufferClear();
    Comm->InBufferClear();
    S_MainMenu_Enable();
    S_Minimize();
    S_Idle_Caption();
    G_MeterRequest = 0;
    Comm->RThreshold = 1;
    G_MeterExchangeState = 0;
    if (G_MeterLinkHooks().closeMeterWindows)
        G_MeterLinkHooks().closeMeterWindows();
    G_MeterStoredCount = 0;
    Label1->setText(QString());
    m_strFrame.clear();
    m_gcSerialNum.clear();
    m_strField.clear();
    if (downloading)
        ProResetB();
}

void CommForm::S_Comm_ZeroReturn()
{
    const bool downloading = G_MeterExchangeState == 2;
    Timer1->stop();
    m_intLinkMode = 0;
    m_intRcvStep = 0;
    m_intWriteStep = 0;
    m_strFrame.clear();
    m_strField.clear();
    S_Idle_Caption();
    G_MeterExchangeState = 0;
    Comm->OutBufferClear();
    Comm->InBufferClear();
    S_MainMenu_Enable();
    S_Minimize();
    G_MeterRequest = 0;
    Comm->RThreshold = 1;
    if (G_MeterLinkHooks().closeMeterWindows)
        G_MeterLinkHooks().closeMeterWindows();
    G_MeterStoredCount = 0;
    Label1->setText(QString());
    if (downloading)
        ProResetB();
}

void CommForm::Timer3_Timer()
{
    Timer3->stop();
    if (G_MeterExchangeState == 1) {
        if (G_MeterSerialNo.right(7) == QLatin1String("0000000")) {
            G_MsgBoxOpen = 1;
            F_MsgBox(L_F_COMM_FORM_MESSAGE_06 + "\r\n\r\n" + L_F_COMM_FORM_MESSAGE_07, vbExclamation);
            G_MsgBoxOpen = 0;
        } else {
            if (G_MeterLinkHooks().dataReceive2Show)
                G_MeterLinkHooks().dataReceive2Show();
            G_MeterExchangeState = 0;
        }
    } else if (G_MeterExchangeState == 2) {
        if (G_MeterLinkHooks().dataReceive2Close)
            G_MeterLinkHooks().dataReceive2Close();
    }
}

// ---- the receive event -----------------------------------------------------------------------

void CommForm::S_LinkError_Show(int number)
{
    // The box opens when the step has finished (S_LinkErrors_Show): receive events go on while it
    // stands, and they must find the step's state complete, not half-way through a record.
    const int erl = (m_intLinkMode == 20 || (m_intLinkMode == 10 && m_intRcvStep == 210)) ? 10955 : 0;
    m_pendingErrors << QStringLiteral("ERR= %1  ERL= %2").arg(number).arg(erl);
}

void CommForm::S_LinkErrors_Show()
{
    while (!m_pendingErrors.isEmpty()) {
        const QString text = m_pendingErrors.takeFirst();
        // a box opened by a later event while this one stands leaves the gate closed for this one
        const short was = G_MsgBoxOpen;
        G_MsgBoxOpen = 1;
        F_MsgBox(text, vbOKOnly);
        G_MsgBoxOpen = was;
    }
}

void CommForm::Comm_OnComm()
{
    if (Comm->CommEvent != 2)
        return;
    switch (m_intLinkMode) {
    case 0:
        S_LinkStart();
        break;
    case 10:
        S_RcvStep();
        break;
    case 20:
        S_ExtRead_Step();
        if (m_intWriteStep != 0)
            S_WriteClear_Step();
        break;
    default:
        break;
    }
    S_LinkErrors_Show();
}

bool CommForm::F_Enq_Find()
{
    const QByteArray b = F_Read(1);
    return b.size() == 1 && b.at(0) == 0x05;
}

void CommForm::S_LinkStart()
{
    Comm->InputLen = 1;
    // The arrays are cleared only for an exchange that is accepted: an ENQ refused while a box
    // or the hand-off of the last download is open must not take that download's readings away.
    if (!F_Enq_Find() || G_MsgBoxOpen == 1 || m_blnHandOff) {
        S_CommTimer_Stop();
        return;
    }
    ProResetB();
    m_blnOverflowShown = false;
    show();
    Label1->setText(QStringLiteral("Connection"));
    switch (G_MeterRequest) {
    case 0:
        S_Send(QByteArray(1, 0x06));
        setWindowTitle(L_F_COMM_FORM_FRM_CAPTION_2);
        Comm->RThreshold = 1;
        G_MeterExchangeState = 2;
        S_BarColor_Set(0xFF0000);
        S_CommTimer_Start();
        m_intLinkMode = 10;
        m_intRcvStep = 100;
        break;
    case 1:
        if (G_MeterDate.trimmed().isEmpty() || G_MeterTime.trimmed().isEmpty()
            || G_MeterSerialNo.trimmed().isEmpty() || G_MeterProductCode.trimmed().isEmpty()) {
            G_MsgBoxOpen = 1;
            F_MsgBox(L_F_COMM_FORM_MESSAGE_01, vbExclamation | vbOKOnly);
            G_MsgBoxOpen = 0;
            m_intLinkMode = 0;
            m_intWriteStep = 0;
            G_MeterRequest = 0;
            S_CommTimer_Stop();
            Comm->RThreshold = 1;
            break;
        }
        S_Send(QByteArray(1, 0x15));
        m_intLinkMode = 20;
        m_intExtStep = 0;
        m_intWriteStep = 495;
        m_intWriteRefused = 0;
        S_CommTimer_Start();
        S_Window_Restore();
        Comm->RThreshold = 1;
        break;
    case 2:
        S_BarWidth_Set(0);
        S_Send(QByteArray(1, 0x15));
        setWindowTitle(L_F_COMM_FORM_FRM_CAPTION_2);
        m_intLinkMode = 20;
        m_intExtStep = 0;
        m_intWriteStep = 595;
        m_intWriteRefused = 0;
        S_CommTimer_Start();
        Comm->RThreshold = 1;
        S_Window_Restore();
        break;
    case 3:
        S_Send(QByteArray(1, 0x15));
        setWindowTitle(L_F_COMM_FORM_FRM_CAPTION_2);
        m_intLinkMode = 10;
        m_intRcvStep = 171;
        S_CommTimer_Start();
        Comm->RThreshold = 1;
        S_Window_Restore();
        break;
    default:
        break;
    }
}

void CommForm::S_RcvStep()
{
    const int s = m_intRcvStep;
    if (s >= 100 && s <= 170)
        S_Record_Step();
    else if ((s >= 171 && s <= 184) || s == 1841 || s == 1842)
        S_Settings_Step();
    else if (s == 185)
        S_Step185();
    else if ((s >= 200 && s <= 206) || (s >= 20101 && s <= 20103))
        S_Indexed_Step();
    else if (s == 210)
        S_Finish();
}

// ---- opening the port ------------------------------------------------------------------------

bool CommForm::PF_Port_Open(int n)
{
    Comm->Close();
    G_CommPortOpen = n;
    Comm->CommPort = n;
    QString err;
    if (!Comm->Open(&err)) {
        F_MsgBox(L_C_MDL_MESSAGE_MESSAGE_29 + "COM" + QString::number(n) + " " + L_C_MDL_MESSAGE_MESSAGE_07
                     + "\r\n\r\n" + L_C_MDL_MESSAGE_MESSAGE_08,
                 vbExclamation);
        G_CommPort = 0;
        G_CommPortOpen = 0;
        Label4->setText(QStringLiteral("COM = ?"));
        return false;
    }
    Comm->RThreshold = 1;
    Comm->InputLen = 1;
    Label4->setText(QStringLiteral("COM = %1").arg(n));
    return true;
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
    if (G_CommPort == 0)
        return;
    CommForm &c = FormOf<CommForm>();
    if (!open) {
        c.S_Port_Close();
    } else if (!c.Comm->PortOpen()) {
        c.Comm->CommPort = G_CommPort;
        c.Comm->Open();
    }
}
