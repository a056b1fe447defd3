/*
 * Shows two kinds of notice that can go away without the user. The data-receive notice stays up,
 * blinking its text and lengthening its title, until CloseIfOpen or its own time limit ends it,
 * and it refuses other closes while Endcode is 0. The timed message shows one text for s_closeMs,
 * either blocking the caller through ShowModal or, through Show, in a single standing window that
 * works through a queue of waiting texts.
 */
#include "meterlink/notices.h"

#include "frame/globals.h"
#include "frame/language.h"
#include "platform/forms.h"
#include "platform/msgbox.h"
#include "platform/screen.h"
#include "uitexts/uitexts_gen.h"

#include <QApplication>
#include <QCloseEvent>
#include <QPointer>
#include <QStyle>

int DataReceive_Msgbox::s_closeMs = 30000;
int Frm_TimerMsg::s_closeMs = 5000;
QStringList Frm_TimerMsg::s_shown;

DataReceive_Msgbox::DataReceive_Msgbox()
{
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMinimizeButtonHint);
    setFixedSize(F_Twips(8550), F_Twips(795));
    setWindowTitle(QStringLiteral("o"));
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::black);
    setPalette(p);

    Lbl_Message = new QLabel(this);
    Lbl_Message->setGeometry(F_TwipsRect(300, 240, 7980, 315));
    Lbl_Message->setAlignment(Qt::AlignCenter);
    QFont f(QStringLiteral("ＭＳ Ｐゴシック"));
    f.setPointSizeF(15.75);
    f.setBold(true);
    Lbl_Message->setFont(f);
    Lbl_Message->setStyleSheet(QStringLiteral("color:%1;").arg(F_VbColor(0xFFFF00).name()));
    RichTxt_Message = new QTextEdit(this);
    RichTxt_Message->setGeometry(F_TwipsRect(300, -120, 8055, 495));
    RichTxt_Message->setReadOnly(true);

    Lbl_Message->setText(L_F_DATA_RECEIVE_MSG_LBL_MESSAGE_1);
    if (G_Language != QLatin1String("Japanese")) {
        setFont(QFont(G_FONT_NAME_1, G_FONT_SIZE_1));
        S_ControlFont_Set(Lbl_Message, G_FONT_NAME_1, 12);
    }
    // Polish uses the text box in place of the label. S_Message_Set and the blink below make the
    // same choice from G_Language, so the three must stay in step or the text goes to a hidden
    // widget.
    if (G_Language == QLatin1String("Polish")) {
        p.setColor(QPalette::Window, Qt::white);
        setPalette(p);
        RichTxt_Message->setPlainText(L_F_DATA_RECEIVE_MSG_LBL_MESSAGE_1);
        RichTxt_Message->move(RichTxt_Message->x(), F_Twips(120));
        RichTxt_Message->setFont(QFont(G_FONT_NAME_1, 12));
        Lbl_Message->hide();
    } else {
        RichTxt_Message->hide();
    }
    move(F_Twips(70), F_Twips(70));
    Endcode = 0;

    Timer1 = new QTimer(this);
    Timer1->setSingleShot(true);
    // The limit is read here, at construction, so a changed s_closeMs applies only to the next
    // notice made.
    Timer1->setInterval(s_closeMs);
    connect(Timer1, &QTimer::timeout, this, [] {
        if (FormLoaded<DataReceive_Msgbox>()) {
            // Endcode has to leave 0 before the unload, since closeEvent ignores a close until
            // then.
            FormOf<DataReceive_Msgbox>().Endcode = -1;
            FormUnload<DataReceive_Msgbox>();
        }
    });
    Timer2 = new QTimer(this);
    Timer2->setInterval(500);
    // Runs every 500 ms, so over the default 30000 ms limit the title gains about 60 letters as a
    // sign of progress.
    connect(Timer2, &QTimer::timeout, this, [this] {
        if (G_Language != QLatin1String("Polish")) {
            m_dim = !m_dim;
            Lbl_Message->setStyleSheet(QStringLiteral("color:%1;").arg(F_VbColor(m_dim ? 0x808000 : 0xFFFF00).name()));
        }
        setWindowTitle(windowTitle() + QLatin1Char('o'));
    });
    Timer1->start();
    Timer2->start();
}

DataReceive_Msgbox &DataReceive_Msgbox::Open()
{
    DataReceive_Msgbox &n = FormOf<DataReceive_Msgbox>();
    n.show();
    return n;
}

void DataReceive_Msgbox::CloseIfOpen()
{
    if (!FormLoaded<DataReceive_Msgbox>())
        return;
    FormOf<DataReceive_Msgbox>().Endcode = -1;
    FormUnload<DataReceive_Msgbox>();
}

void DataReceive_Msgbox::S_Message_Set(const QString &text)
{
    if (G_Language == QLatin1String("Polish"))
        RichTxt_Message->setPlainText(text);
    else
        Lbl_Message->setText(text);
}

void DataReceive_Msgbox::closeEvent(QCloseEvent *e)
{
    // A close by the user arrives with Endcode still 0 and is ignored; only the timer and
    // CloseIfOpen set it to -1.
    if (Endcode == 0)
        e->ignore();
    else
        e->accept();
}

Frm_TimerMsg::Frm_TimerMsg()
{
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(F_Twips(8280), F_Twips(1350));
    setWindowTitle(G_PRODUCT_TITLE);
    const int icon = style()->pixelMetric(QStyle::PM_MessageBoxIconSize);
    Img_Warning = new QLabel(this);
    Img_Warning->setGeometry(F_TwipsRect(120, 360, 480, 480));
    Img_Warning->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(icon));
    Img_Information = new QLabel(this);
    Img_Information->setGeometry(F_TwipsRect(120, 360, 480, 480));
    Img_Information->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(icon));
    Img_Information->hide();
    Lbl_Msg = new QLabel(this);
    Lbl_Msg->setGeometry(F_TwipsRect(840, 480, 7335, 495));
    Lbl_Msg->setWordWrap(true);
    Timer1 = new QTimer(this);
    Timer1->setSingleShot(true);
    // Accepting ends exec() for ShowModal and emits finished for Show, so one timer serves both
    // ways.
    connect(Timer1, &QTimer::timeout, this, &QDialog::accept);
}

void Frm_TimerMsg::ShowModal(const QString &text)
{
    s_shown << text;
    Frm_TimerMsg &w = FormOf<Frm_TimerMsg>();
    w.Lbl_Msg->setText(text);
    w.exec();
    // Unloading makes the next call start with a new window.
    FormUnload<Frm_TimerMsg>();
}

namespace {
QPointer<Frm_TimerMsg> g_standing;
QStringList g_following;
} // namespace

// Never blocks. With texts A, B and C sent together, A opens the window while B and C wait in
// g_following; at the default 5000 ms, C appears about 10 seconds after A. s_shown records a text
// at the call, even if it is still waiting.
void Frm_TimerMsg::Show(const QString &text)
{
    s_shown << text;
    if (g_standing) {
        g_following << text;
        return;
    }
    auto *w = new Frm_TimerMsg;
    g_standing = w;
    w->Lbl_Msg->setText(text);
    // Closed by its timer (or Esc): the next text waiting takes its place, else it goes.
    connect(w, &QDialog::finished, w, [w] {
        if (!g_following.isEmpty()) {
            w->Lbl_Msg->setText(g_following.takeFirst());
            // The dialog is already hidden when finished arrives, so this show raises a new
            // showEvent and gives the next text its full time.
            w->show();
            return;
        }
        // Cleared at once because deleteLater leaves the object alive until the event loop runs; a
        // Show in between would otherwise queue its text behind a window that is going away.
        g_standing = nullptr;
        w->deleteLater();
    });
    w->show();
    w->raise();
}

Frm_TimerMsg *Frm_TimerMsg::Standing() { return g_standing; }

void Frm_TimerMsg::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // Starting here rather than in the constructor times each showing afresh and picks up the
    // current s_closeMs.
    Timer1->start(s_closeMs);
}
