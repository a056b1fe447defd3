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

// Why a hand-over failed: xdg-email's exit codes, and 127 when it is not there at all.
enum : int {
    MAIL_BAD_CALL = 1,      // the hand-over was malformed
    MAIL_FILE_MISSING = 2,  // an attachment does not exist
    MAIL_NO_CLIENT = 3,     // no mail client is set up on this PC
    MAIL_FAILED = 4,        // the mail client failed (or ended abnormally)
    MAIL_FILE_UNREADABLE = 5,
    MAIL_NOT_INSTALLED = 127, // xdg-email (xdg-utils) is not installed
};

class T_MailClient {
public:
    virtual ~T_MailClient() = default;
    // Hands the mail over; false with the reason's number (above) and the details for the error
    // log when that failed. The details never hold the mail's address, subject or text.
    virtual bool F_Mail_Hand(const T_Mail &mail, int &errNumber, QString &errText) = 0;
};

// Whether an address is one plain address: a local part as RFC 5322's dot-atom allows it
// (letters, digits and ! # $ % & ' * + - / = ? ^ _ ` { | } ~, dots between them) and a domain
// name of at least two labels; nothing else (no "mailto:", no list, no blank, no second "@").
// The address reaches the client only percent-encoded inside the mailto URI.
bool F_MailAddress_Plain(const QString &address);
// The mailto URI of a mail, every value percent-encoded (UTF-8), attachments as attach= fields.
QString F_MailTo_Uri(const T_Mail &mail);

T_MailClient &F_MailClient();
void S_MailClient_Set(std::unique_ptr<T_MailClient> client);
