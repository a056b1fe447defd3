// The web connection check against a server on the loopback address, the dial-up it offers, and
// the dial-up hang-up.
#include "common/testkit.h"
#include "fakedialup.h"

#include "exchange/dialup.h"
#include "exchange/dialupwindow.h"
#include "exchange/networkcheck.h"
#include "app/windows_patientclose.h"
#include "frame/patientwindows.h"
#include "frame/globals.h"
#include "platform/forms.h"
#include "platform/msgbox.h"
#include "uitexts/uitexts_gen.h"

#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

namespace {

// Answers each request with the next of its replies; a null reply keeps the connection silent.
class CheckServer : public QObject {
public:
    // Taken from the front, one for each complete request. Once the list is used up, further
    // requests are recorded but get no answer.
    QList<QByteArray> replies;
    QList<QByteArray> requests;
    QTcpServer server;

    bool start()
    {
        connect(&server, &QTcpServer::newConnection, this, [this] {
            // One signal may stand for several waiting connections, so all of them are taken. Each
            // socket deletes itself once it is disconnected.
            while (QTcpSocket *s = server.nextPendingConnection()) {
                connect(s, &QTcpSocket::readyRead, this, [this, s] { read(s); });
                connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
            }
        });
        // No port is given, so the system picks a free one, and the program's base address is then
        // pointed at it.
        if (!server.listen(QHostAddress::LocalHost))
            return false;
        G_WebBaseUrl = QStringLiteral("http://127.0.0.1:%1").arg(server.serverPort());
        return true;
    }
    // The address of a port where nobody listens.
    static QString refusedUrl()
    {
        // Listening for a moment yields a port number that was free; after close() a connection to
        // it is refused.
        QTcpServer s;
        s.listen(QHostAddress::LocalHost);
        const quint16 port = s.serverPort();
        s.close();
        return QStringLiteral("http://127.0.0.1:%1").arg(port);
    }

private:
    // What each socket has sent so far, since a request can arrive in several pieces.
    QHash<QTcpSocket *, QByteArray> m_in;
    void read(QTcpSocket *s)
    {
        QByteArray &in = m_in[s];
        in += s->readAll();
        // Until the blank line after the headers has come, the pieces are just collected and the
        // next readyRead tries again.
        const int end = in.indexOf("\r\n\r\n");
        if (end < 0)
            return;
        int length = 0;
        // The header name with its colon is 15 characters long, hence mid(15); trimmed() drops the
        // blank and the CR. Without this header the length stays 0 and the request counts as
        // complete after its headers.
        for (const QByteArray &line : in.left(end).split('\n'))
            if (line.toLower().startsWith("content-length:"))
                length = line.mid(15).trimmed().toInt();
        if (in.size() < end + 4 + length)
            return;
        // The copy has to be taken before the entry is removed, because in refers to that entry
        // and is invalid afterwards.
        requests << in;
        m_in.remove(s);
        const QByteArray body = replies.isEmpty() ? QByteArray() : replies.takeFirst();
        // Null and empty differ here: a null body sends nothing and leaves the socket open, so the
        // client has to time out, while an empty one is answered with Content-Length 0.
        if (body.isNull())
            return;
        s->write("HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nConnection: close\r\nContent-Length: "
                 + QByteArray::number(body.size()) + "\r\n\r\n" + body);
        // The socket closes after the pending bytes are written, so the reply is not cut short.
        s->disconnectFromHost();
    }
};

const QString kHangUpNotice = QStringLiteral("ダイアルアップ切断処理中です。　しばらくお待ち下さい。");

} // namespace

class NetworkCheckTests : public QObject {
    Q_OBJECT
    FakeDialUp *fake = nullptr;
    // The check's time limit is a static member that outlives the window, so init() saves it here
    // and cleanup() puts it back.
    int timeoutBefore = 0;

    // Presses Connect on the dial-up window once it stands (it is shown modally by the check).
    void connectWhenAsked(bool press)
    {
        // The modal window keeps the caller from returning, so a timer polls for it every 20 ms
        // from inside the event loop. It must be started before the check. With press false the
        // window is closed without dialling.
        auto *t = new QTimer(this);
        connect(t, &QTimer::timeout, this, [t, press] {
            if (!FormLoaded<Frm_DialUp>() || !FormOf<Frm_DialUp>().isVisible())
                return;
            t->deleteLater();
            if (press)
                FormOf<Frm_DialUp>().Cmd_Connect_Click();
            else
                FormOf<Frm_DialUp>().Cmd_Close_Click();
        });
        t->start(20);
    }

private slots:
    void init()
    {
        G_Language = QStringLiteral("Japanese");
        G_DialUpFlg = false;
        G_NetConnectFlg = false;
        MsgBoxScript::begin();
        fake = S_FakeDialUp_Install();
        fake->entries = {"Office"};
        timeoutBefore = Frm_NetworkCheck::s_timeoutMs;
        // Short enough that the cases with a silent server end quickly.
        Frm_NetworkCheck::s_timeoutMs = 400;
    }
    void cleanup()
    {
        // Both windows go before the fake service is taken away, so neither is still loaded
        // without it.
        FormUnload<Frm_NetworkCheck>();
        FormUnload<Frm_DialUp>();
        S_DialUpService_Set(nullptr);
        MsgBoxScript::end();
        Frm_NetworkCheck::s_timeoutMs = timeoutBefore;
        G_DialUpFlg = false;
        G_NetConnectFlg = false;
    }

    void replyIsJudged_data()
    {
        // The reply passes when it begins with "$$OK" in exactly this case: "$$OK,20240131" does,
        // while "$$ok" and " $$OK" with its leading blank do not.
        QTest::addColumn<QByteArray>("reply"); // null: the server stays silent
        QTest::addColumn<bool>("refused");
        QTest::addColumn<bool>("passes");
        QTest::newRow("OK and more") << QByteArray("$$OK,20240131") << false << true;
        QTest::newRow("OK alone") << QByteArray("$$OK") << false << true;
        QTest::newRow("lower case") << QByteArray("$$ok") << false << false;
        QTest::newRow("leading blank") << QByteArray(" $$OK") << false << false;
        QTest::newRow("empty reply") << QByteArray("") << false << false;
        QTest::newRow("silent server") << QByteArray() << false << false;
        QTest::newRow("refused") << QByteArray("$$OK") << true << false;
    }
    void replyIsJudged()
    {
        QFETCH(QByteArray, reply);
        QFETCH(bool, refused);
        QFETCH(bool, passes);
        CheckServer server;
        QVERIFY(server.start());
        server.replies << reply;
        if (refused)
            G_WebBaseUrl = CheckServer::refusedUrl();
        // Starts as true so that its clearing on failure can be seen.
        G_DialUpFlg = true;
        // Starts as the opposite of the expected result, so a check that never sets the flag fails
        // the case.
        G_NetConnectFlg = !passes;

        Frm_NetworkCheck &w = FormOf<Frm_NetworkCheck>();
        QElapsedTimer clock;
        clock.start();
        w.S_ConnectCheck_Post();
        // The limit is far above the 400 ms time-out; it shows that the call returns by itself
        // even when no answer comes.
        QVERIFY(clock.elapsed() < 5000);
        QCOMPARE(G_NetConnectFlg, passes);
        QCOMPARE(G_DialUpFlg, passes); // a failure clears the dial-up flag too
        // A reply that fails the check is stored as well, even an empty one; without a reply there
        // is nothing to compare.
        if (!reply.isNull() && !refused)
            QCOMPARE(G_NetCheckReply, QString::fromLatin1(reply));
        QVERIFY(w.Lbl_Status->text().isEmpty());
        // A refused connection never reached this server, so there is no request to look at. The
        // silent server did record one.
        if (refused)
            return;
        QCOMPARE(server.requests.size(), 1);
        const QByteArray request = server.requests.at(0);
        QVERIFY2(request.startsWith("POST /OrvioViewer/ConnectCheck.asp HTTP/1.1\r\n"), request.constData());
        QVERIFY2(request.contains("Content-Type: application/x-www-form-urlencoded\r\n"), request.constData());
        QVERIFY(request.endsWith("\r\n\r\nCOMMAND_01=Connection_Check"));
    }

    void failedCheckOffersDialUpAndChecksAgain_data()
    {
        QTest::addColumn<bool>("dialled");
        QTest::addColumn<QByteArray>("second"); // the reply after the dial-up
        QTest::addColumn<bool>("warned");
        QTest::newRow("dialled, then passes") << true << QByteArray("$$OK") << false;
        QTest::newRow("dialled, fails again") << true << QByteArray("NG") << true;
        QTest::newRow("not dialled") << false << QByteArray("$$OK") << true;
    }
    void failedCheckOffersDialUpAndChecksAgain()
    {
        QFETCH(bool, dialled);
        QFETCH(QByteArray, second);
        QFETCH(bool, warned);
        CheckServer server;
        QVERIFY(server.start());
        // The first reply fails the check and so brings up the dial-up window. If the user does
        // not dial, the second reply is never asked for.
        server.replies << "NG" << second;
        // Has to be armed before the run, which does not return while the dial-up window is open.
        connectWhenAsked(dialled);
        FormOf<Frm_NetworkCheck>().S_ConnectCheck_Run();

        // Dialling leads to exactly one more check; closing the window ends the run after the
        // first.
        QCOMPARE(server.requests.size(), dialled ? 2 : 1);
        QCOMPARE(G_NetConnectFlg, !warned);
        // A second failure leaves the connection up and no longer counted as the program's.
        QCOMPARE(G_DialUpFlg, dialled && !warned);
        QCOMPARE(fake->calls.size(), dialled ? 1 : 0);
        QCOMPARE(MsgBoxScript::shown().size(), warned ? 1 : 0);
        if (warned) {
            QCOMPARE(MsgBoxScript::shown().at(0).text, L_F_NETWORK_CHECK_MESSAGE_01 + " " + L_F_NETWORK_CHECK_MESSAGE_02);
            QCOMPARE(MsgBoxScript::shown().at(0).icon(), int(vbExclamation));
        }
    }

    void passingCheckOpensNoDialUp()
    {
        CheckServer server;
        QVERIFY(server.start());
        server.replies << "$$OK";
        // No timer is armed to answer a dial-up window, so one that opened here would keep this
        // call from returning.
        FormOf<Frm_NetworkCheck>().S_ConnectCheck_Run();
        QVERIFY(G_NetConnectFlg);
        QVERIFY(!FormLoaded<Frm_DialUp>());
        QVERIFY(MsgBoxScript::shown().isEmpty());
    }

    void hangUp_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<bool>("dialUpFlg");
        QTest::addColumn<bool>("busy");
        // The calls expected at the fake service: a finished connection is hung up, a dial still
        // running is aborted, and the first two cases must not touch the service at all.
        QTest::addColumn<QStringList>("calls");
        QTest::newRow("English does nothing") << "English" << true << false << QStringList();
        QTest::newRow("not the program's") << "Japanese" << false << false << QStringList();
        QTest::newRow("connected") << "Japanese" << true << false << QStringList({"hangup"});
        QTest::newRow("dial running") << "Japanese" << true << true << QStringList({"abort"});
    }
    void hangUp()
    {
        QFETCH(QString, language);
        QFETCH(bool, dialUpFlg);
        QFETCH(bool, busy);
        QFETCH(QStringList, calls);
        // The check window is not loaded: hanging up must not run a check (the server counts).
        CheckServer server;
        QVERIFY(server.start());
        G_Language = language;
        G_DialUpFlg = dialUpFlg;
        G_NetConnectFlg = true;
        fake->state = DIALUP_CONNECTED;
        fake->busy = busy;
        // Loads the window without showing it, so that its unloading can be checked below.
        FormOf<Frm_DialUp>();
        QString notice;
        // The notice has to be read at the moment of hanging up, because the check window is
        // already unloaded when S_DialUp_Disconnect() returns.
        fake->onHangUp = [&notice] {
            if (FormLoaded<Frm_NetworkCheck>() && FormOf<Frm_NetworkCheck>().isVisible())
                notice = FormOf<Frm_NetworkCheck>().Lbl_Message1->text();
        };

        QElapsedTimer clock;
        clock.start();
        S_DialUp_Disconnect();
        QVERIFY(clock.elapsed() < 1000);
        // Gives a request that might have been sent the chance to arrive, so that the empty list
        // below means something.
        QCoreApplication::processEvents();
        QVERIFY(server.requests.isEmpty());
        QCOMPARE(fake->calls, calls);
        QVERIFY(MsgBoxScript::shown().isEmpty());
        const bool english = language == QLatin1String("English");
        // Outside English the window is unloaded even if the connection is not the program's own.
        QCOMPARE(FormLoaded<Frm_DialUp>(), english);
        QVERIFY(!FormLoaded<Frm_NetworkCheck>());
        QCOMPARE(G_DialUpFlg, english);
        // The flag starts as true and is cleared just in the two cases that end a connection or a
        // dial; with English, or when the program did not dial, it stays.
        QCOMPARE(G_NetConnectFlg, !dialUpFlg || english);
        if (!calls.isEmpty())
            QCOMPARE(notice, kHangUpNotice);
    }

    void receptionClosesBothWindows()
    {
        // Registers the window classes first, so that the unloading by window group below can
        // reach the two windows.
        S_PatientWindowClasses_Register();
        // The fake dial does not finish on its own, so the click below can only return once
        // something breaks it off.
        fake->end = FakeDialUp::Hang;
        FormOf<Frm_NetworkCheck>();
        Frm_DialUp &d = FormOf<Frm_DialUp>();
        d.show();
        // Queued beforehand because the click blocks; it fires from the event loop that runs
        // during the dial. QVERIFY inside the lambda leaves just the lambda, but still marks the
        // test as failed.
        QTimer::singleShot(50, [] { QVERIFY(F_PatientWindows_Unload(PW_RECEPTION)); });
        d.Cmd_Connect_Click(); // returns once the closing broke the dial off
        QCoreApplication::processEvents();
        // From here on d must not be used, as the window it refers to has been unloaded.
        QVERIFY(!FormLoaded<Frm_NetworkCheck>());
        QVERIFY(!FormLoaded<Frm_DialUp>());
        QVERIFY(fake->calls.contains("abort"));
    }
};

KELVANE_TEST(NetworkCheckTests);
#include "networkcheck_tests.moc"
