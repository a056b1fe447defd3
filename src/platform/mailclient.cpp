#include "platform/mailclient.h"

#include <QCoreApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QUrl>

bool F_MailAddress_Plain(const QString &address)
{
    static const QRegularExpression plain(
        QStringLiteral("^[A-Za-z0-9_+][A-Za-z0-9._+-]*@[A-Za-z0-9]([A-Za-z0-9-]*[A-Za-z0-9])?"
                       "(\\.[A-Za-z0-9]([A-Za-z0-9-]*[A-Za-z0-9])?)+\\z"));
    return plain.match(address).hasMatch();
}

QString F_MailTo_Uri(const T_Mail &mail)
{
    auto enc = [](const QString &v) { return QString::fromLatin1(QUrl::toPercentEncoding(v)); };
    QString uri = QStringLiteral("mailto:") + enc(mail.to) + QStringLiteral("?subject=") + enc(mail.subject);
    if (!mail.body.isEmpty())
        uri += QStringLiteral("&body=") + enc(mail.body);
    for (const QString &file : mail.attachments)
        uri += QStringLiteral("&attach=") + enc(file);
    return uri;
}

namespace {

// xdg-email takes the mail as one mailto URI that we encode ourselves: its own encoding of
// --body and --subject passes the text through the shell's echo, which eats backslashes.
class XdgEmailClient : public T_MailClient {
public:
    bool F_Mail_Hand(const T_Mail &mail, int &errNumber, QString &errText) override
    {
        auto *p = new QProcess(QCoreApplication::instance());
        QObject::connect(p, &QProcess::finished, p, &QObject::deleteLater);
        p->start(QStringLiteral("xdg-email"), {F_MailTo_Uri(mail)});
        if (!p->waitForStarted(5000)) {
            errNumber = 127;
            errText = p->errorString();
            p->deleteLater();
            return false;
        }
        p->closeWriteChannel();
        // xdg-email ends once it has handed over, but with some clients it stays until the
        // client ends: after a short wait it counts as handed over and is left to run.
        if (!p->waitForFinished(kWaitMs))
            return true;
        if (p->exitStatus() == QProcess::NormalExit && p->exitCode() == 0)
            return true;
        errNumber = p->exitCode();
        errText = QString::fromLocal8Bit(p->readAllStandardError()).trimmed();
        if (errText.isEmpty())
            errText = QStringLiteral("xdg-email");
        return false;
    }
    static constexpr int kWaitMs = 10000;
};

std::unique_ptr<T_MailClient> &slot()
{
    static std::unique_ptr<T_MailClient> s;
    return s;
}

} // namespace

T_MailClient &F_MailClient()
{
    if (!slot())
        slot() = std::make_unique<XdgEmailClient>();
    return *slot();
}

void S_MailClient_Set(std::unique_ptr<T_MailClient> client) { slot() = std::move(client); }
