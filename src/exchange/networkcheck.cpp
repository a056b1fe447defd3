/*
 * Tests the web connection with a small POST and, if that fails, offers a dial-up and tries once
 * more. S_ConnectCheck_Run steers the sequence, S_ConnectCheck_Post sends a request and waits for
 * it in a local event loop, and S_Http1_State turns progress numbers into status texts. States 0
 * and 12 end a request and trigger the judgement. The outcome travels through the globals
 * G_NetCheckReply, G_NetConnectFlg and G_DialUpFlg rather than through return values, so the reply
 * must be stored before state 0 is reported.
 */
#include "exchange/networkcheck.h"

#include "exchange/dialupwindow.h"
#include "frame/globals.h"
#include "frame/language.h"
#include "platform/forms.h"
#include "platform/msgbox.h"
#include "platform/screen.h"
#include "uitexts/uitexts_gen.h"

#include <QEvent>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>
#include <QUrl>

QString G_NetCheckReply;
int Frm_NetworkCheck::s_timeoutMs = 120000;

bool F_ConnectCheck_Passes(const QString &reply) { return reply.startsWith(QLatin1String("$$OK")); }

QString F_ConnectCheck_Url() { return G_WebBaseUrl + QStringLiteral("/OrvioViewer") + QStringLiteral("/ConnectCheck.asp"); }

QByteArray F_ConnectCheck_Body() { return QByteArrayLiteral("COMMAND_01=") + QByteArrayLiteral("Connection_Check"); }

QString F_NetworkCheckStatus_Text(int state)
{
    switch (state) {
    case 0: return L_F_NETWORK_CHECK_LBL_STATUS_1_01;
    case 1: return L_F_NETWORK_CHECK_LBL_STATUS_1_03;
    case 2: return L_F_NETWORK_CHECK_LBL_STATUS_1_04;
    case 3: return L_F_NETWORK_CHECK_LBL_STATUS_1_05;
    case 4: return L_F_NETWORK_CHECK_LBL_STATUS_1_06;
    case 5: return L_F_NETWORK_CHECK_LBL_STATUS_1_07;
    case 6: return L_F_NETWORK_CHECK_LBL_STATUS_1_08;
    case 7: return L_F_NETWORK_CHECK_LBL_STATUS_1_09;
    case 8: return L_F_NETWORK_CHECK_LBL_STATUS_1_10;
    case 9: return L_F_NETWORK_CHECK_LBL_STATUS_1_11;
    case 10: return L_F_NETWORK_CHECK_LBL_STATUS_1_12;
    case 11: return L_F_NETWORK_CHECK_LBL_STATUS_1_13;
    case 12: return L_F_NETWORK_CHECK_LBL_STATUS_1_02;
    case 13: return L_F_NETWORK_CHECK_LBL_STATUS_1_14;
    default: return QString();
    }
}

Frm_NetworkCheck::Frm_NetworkCheck()
{
    // No control box, no minimise or maximise button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(F_Twips(7815), F_Twips(2190));
    Lbl_Message1 = F_Label_New(this, 240, 480, 7335, 300);
    Lbl_Message1->setAlignment(Qt::AlignCenter);
    Lbl_Status = F_Label_New(this, 240, 1140, 7335, 300);
    Lbl_Status->setAlignment(Qt::AlignCenter);
    Http1 = new QNetworkAccessManager(this);
    S_NetworkCheckText_Set();
    S_Form_Center(this);
}

Frm_NetworkCheck::~Frm_NetworkCheck() = default;

void Frm_NetworkCheck::S_NetworkCheckText_Set()
{
    if (G_Language != QLatin1String("Japanese")) {
        const QFont f(G_FONT_NAME_1, G_FONT_SIZE_1);
        for (QWidget *w : std::initializer_list<QWidget *>{this, Lbl_Message1, Lbl_Status})
            w->setFont(f);
    }
    setWindowTitle(L_F_NETWORK_CHECK_FRM_CAPTION_1);
    Lbl_Message1->setText(L_F_NETWORK_CHECK_LBL_MESSAGE_1);
}

void Frm_NetworkCheck::S_ConnectCheck_Run()
{
    // Posting and the modal window both run event loops in which this window can be destroyed, so
    // self is tested before the run goes on.
    QPointer<Frm_NetworkCheck> self(this);
    S_ConnectCheck_Post();
    if (!self || G_NetConnectFlg)
        return;
    // Cleared first, so that a true value afterwards comes from this dial-up window.
    G_DialUpFlg = false;
    FormOf<Frm_DialUp>().exec();
    if (!self)
        return;
    if (G_DialUpFlg) {
        S_ConnectCheck_Post();
        if (!self || G_NetConnectFlg)
            return;
    }
    F_MsgBox(L_F_NETWORK_CHECK_MESSAGE_01 + QLatin1Char(' ') + L_F_NETWORK_CHECK_MESSAGE_02, vbOKOnly | vbExclamation);
}

void Frm_NetworkCheck::S_ConnectCheck_Post()
{
    // Emptied so that a request ending in an error is judged on an empty reply, which fails, and
    // not on the previous one.
    G_NetCheckReply.clear();
    QNetworkRequest request{QUrl(F_ConnectCheck_Url())};
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
    // Qt aborts the request after this long without transferred bytes; finished then arrives with
    // an error and leads to state 12.
    request.setTransferTimeout(s_timeoutMs);
    S_Http1_State(1);
    QNetworkReply *reply = Http1->post(request, F_ConnectCheck_Body());
    // The two flags are captured by reference and make states 7 and 8 appear once per request. The
    // lambdas must not run after this call has returned, which is why the reply is disconnected
    // after the loop.
    bool sent = false;
    bool receiving = false;
    connect(reply, &QNetworkReply::uploadProgress, this, [this, &sent](qint64 done, qint64 total) {
        if (!sent && total > 0 && done == total) {
            sent = true;
            S_Http1_State(7);
        }
    });
    connect(reply, &QNetworkReply::metaDataChanged, this, [this, &receiving] {
        if (!receiving) {
            receiving = true;
            S_Http1_State(8);
        }
    });
    // The post runs while the window keeps answering; it ends with the reply or its time-out.
    QEventLoop loop;
    connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QPointer<Frm_NetworkCheck> self(this);
    // If finished had already been emitted, quit would never come and the loop would not end.
    if (!reply->isFinished())
        loop.exec();
    if (!self) {
        reply->abort();
        reply->deleteLater();
        return;
    }
    reply->disconnect(this);
    if (reply->error() == QNetworkReply::NoError) {
        G_NetCheckReply = QString::fromUtf8(reply->readAll());
        reply->deleteLater();
        // The three states are reported in a row; the last one, 0, starts the judgement of the
        // reply stored above.
        S_Http1_State(9);
        S_Http1_State(13);
        S_Http1_State(0);
    } else {
        reply->deleteLater();
        S_Http1_State(12);
    }
}

void Frm_NetworkCheck::S_Http1_State(int state)
{
    const QString text = F_NetworkCheckStatus_Text(state);
    if (!text.isNull())
        Lbl_Status->setText(text);
    if (state == 0 || state == 12)
        S_ConnectCheck_Judge();
}

void Frm_NetworkCheck::S_ConnectCheck_Judge()
{
    Lbl_Status->clear();
    if (F_ConnectCheck_Passes(G_NetCheckReply)) {
        G_NetConnectFlg = true;
    } else {
        G_NetConnectFlg = false;
        G_DialUpFlg = false;
    }
}

// The hide is queued with a zero timer, so it runs once the activation event has been dealt with.
// With the window as the timer's context, the call is dropped if the window is destroyed first.
void Frm_NetworkCheck::changeEvent(QEvent *e)
{
    QDialog::changeEvent(e);
    // The window hides itself as soon as it becomes active.
    if (e->type() == QEvent::ActivationChange && isActiveWindow())
        QTimer::singleShot(0, this, [this] { hide(); });
}

// Escape does nothing: the window is closed by the program alone.
void Frm_NetworkCheck::reject() {}
