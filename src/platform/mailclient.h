#pragma once
// The user's mail client: a mail is handed over (recipient, subject, body, attachments) and the
// client shows it for sending. Whether the user then sends or cancels cannot be seen. The
// program's client runs xdg-email; tests put a recording one in place.
#include <QString>
#include <QStringList>
#include <memory>

struct T_Mail {
    QString to;              // one plain address
    QString subject;
    QString body;            // left out of the hand-over when empty
    QStringList attachments; // absolute paths, in order
};

class T_MailClient {
public:
    virtual ~T_MailClient() = default;
    // Hands the mail over; false with the error's number and description when that failed.
    virtual bool F_Mail_Hand(const T_Mail &mail, int &errNumber, QString &errText) = 0;
};

// Whether an address is one plain address (local part and domain of letters, digits and . _ + -),
// which the mail client cannot read as anything else: no "mailto:", no query, no option, no list.
bool F_MailAddress_Plain(const QString &address);
// The mailto URI of a mail, every value percent-encoded (UTF-8), attachments as attach= fields.
QString F_MailTo_Uri(const T_Mail &mail);

T_MailClient &F_MailClient();
void S_MailClient_Set(std::unique_ptr<T_MailClient> client);
