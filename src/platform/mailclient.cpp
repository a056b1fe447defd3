#include "platform/mailclient.h"

#include "platform/childprocess.h"

#include <QRegularExpression>
#include <QUrl>

bool F_MailAddress_Plain(const QString &address)
{
    static const QRegularExpression plain(
        QStringLiteral("^[A-Za-z0-9!#$%&'*+/=?^_`{|}~-]+(\\.[A-Za-z0-9!#$%&'*+/=?^_`{|}~-]+)*"
                       "@[A-Za-z0-9]([A-Za-z0-9-]*[A-Za-z0-9])?"
                       "(\\.[A-Za-z0-9]([A-Za-z0-9-]*[A-Za-z0-9])?)+\\z"));
    const int at = address.indexOf(QLatin1Char('@'));
    // The lengths SMTP allows: 64 for the local part, 254 in all.
    return at >= 1 && at <= 64 && address.size() <= 254 && plain.match(address).hasMatch();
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

// What xdg-email said, for the error log: without the lines that carry the mailto URI (the
// address, the subject and the comment), at most a few lines.
QString logDetails(const QByteArray &err)
{
    QStringList kept;
    for (const QString &line : QString::fromLocal8Bit(err).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        if (line.contains(QLatin1String("mailto"), Qt::CaseInsensitive))
            continue;
        kept << line.trimmed();
        if (kept.size() == 5)
            break;
    }
    return kept.join(QStringLiteral(" / "));
}

// xdg-email takes the mail as one mailto URI that we encode ourselves: its own encoding of
// --body and --subject passes the text through the shell's echo, which eats backslashes.
class XdgEmailClient : public T_MailClient {
public:
    bool F_Mail_Hand(const T_Mail &mail, int &errNumber, QString &errText) override
    {
        // xdg-email ends once it has handed over, but with some clients it stays until the
        // client ends: after a while it counts as handed over and is left to run.
        const T_ChildRun r =
            F_Child_Run(QStringLiteral("xdg-email"), {F_MailTo_Uri(mail)}, QByteArray(), kWaitMs, T_AtLimit::Leave);
        switch (r.outcome) {
        case T_ChildRun::Running:
            return true;
        case T_ChildRun::NotStarted:
            errNumber = MAIL_NOT_INSTALLED;
            errText = QStringLiteral("xdg-email: ") + r.error;
            return false;
        case T_ChildRun::Finished:
            break;
        }
        if (!r.crashed && r.exitCode == 0)
            return true;
        // The shell answers 127 for a command it cannot find inside xdg-email as well.
        errNumber = r.crashed ? MAIL_FAILED : r.exitCode;
        errText = QStringLiteral("xdg-email exit %1%2: %3")
                      .arg(r.exitCode)
                      .arg(r.crashed ? QStringLiteral(" (crashed)") : QString(), logDetails(r.err));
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
