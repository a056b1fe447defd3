#pragma once
// The web connection check: one POST to the web service, judged by the reply's first four
// characters, with a dial-up offered when it fails. The window also carries the notice while the
// dial-up hang-up runs.
#include <QDialog>
#include <QLabel>
#include <QString>

class QNetworkAccessManager;

// Body of the last check's reply.
extern QString G_NetCheckReply;

// Whether a reply passes the check: it begins with "$$OK", exactly.
bool F_ConnectCheck_Passes(const QString &reply);
// The address the check posts to, and its body.
QString F_ConnectCheck_Url();
QByteArray F_ConnectCheck_Body();
// The status text of a request state; a null text for a state that leaves the line as it is.
QString F_NetworkCheckStatus_Text(int state);

class Frm_NetworkCheck : public QDialog {
    Q_OBJECT
public:
    // Builds the window with its texts; the check itself runs only in S_ConnectCheck_Run.
    Frm_NetworkCheck();
    ~Frm_NetworkCheck() override;

    QLabel *Lbl_Message1;
    QLabel *Lbl_Status;
    QNetworkAccessManager *Http1;

    // The whole check: post; when it fails, the dial-up window (modal) and, after a dial-up, a
    // second post; a failure of both shows the warning.
    void S_ConnectCheck_Run();
    // One post whose reply goes into G_NetCheckReply and is judged.
    void S_ConnectCheck_Post();

    // The request's time-out; tests shorten it.
    static int s_timeoutMs;

protected:
    void changeEvent(QEvent *e) override;
    void reject() override;

private:
    void S_NetworkCheckText_Set();
    void S_ConnectCheck_Judge();
    void S_Http1_State(int state);
};
