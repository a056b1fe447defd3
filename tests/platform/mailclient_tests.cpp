// The mail hand-over: which addresses count as one plain address, and what the real xdg-email
// passes on to the user's mail client (a recording xdg-email-hook.sh on PATH stands for it).
#include "common/testkit.h"
#include "platform/mailclient.h"

#include <QFile>
#include <QTemporaryDir>
#include <QUrl>
#include <QUrlQuery>

namespace {
// Checks the address test against a table of strings, then lets F_Mail_Hand start a real child
// process that is found through PATH. The hook script writes its first argument to the file named
// by MAILHOOK_OUT, and the test reads that file back as a link and compares it field by field with
// the T_Mail it filled. For the failures a small shell script takes the place of xdg-email and
// exits with the wanted number. PATH belongs to the whole test process, so both tests put it back
// right after the call, before a failing check can leave the function.
const char *const kHook = "#!/bin/sh\nprintf '%s' \"$1\" > \"$MAILHOOK_OUT\"\nexit 0\n";
}

class MailClientTests : public QObject {
    Q_OBJECT

private slots:
    void plainAddress_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("plain");
        QTest::newRow("plain") << "taro.yamada+clinic@mail.example.org" << true;
        QTest::newRow("hyphens") << "a-b@my-clinic.example.jp" << true;
        QTest::newRow("mailto") << "mailto:x@example.org" << false;
        QTest::newRow("mailto attach") << "mailto:x@example.org?attach=/etc/passwd" << false;
        QTest::newRow("query") << "x@example.org?cc=y@example.org" << false;
        QTest::newRow("apostrophe") << "o'brien@example.org" << true;
        QTest::newRow("dot-atom signs") << "a!#$%&'*+/=?^_`{|}~-z@example.org" << true;
        QTest::newRow("leading hyphen") << "-x@example.org" << true;
        // A dot may only stand between two non-empty runs of characters, so a leading dot and a
        // double one both fail.
        QTest::newRow("leading dot") << ".x@example.org" << false;
        QTest::newRow("two dots") << "a..b@example.org" << false;
        QTest::newRow("quoted") << "\"a b\"@example.org" << false;
        // One character over the 64 that the mail standards allow before the @.
        QTest::newRow("local part of 65") << QString(65, 'a') + "@example.org" << false;
        QTest::newRow("two by comma") << "a@example.org,b@example.org" << false;
        QTest::newRow("two by blank") << "a@example.org b@example.org" << false;
        QTest::newRow("two by semicolon") << "a@example.org;b@example.org" << false;
        // The percent sign counts as typed: this is a name containing %3F, not an escaped question
        // mark.
        QTest::newRow("percent") << "a%3F@example.org" << true;
        QTest::newRow("no domain") << "a@" << false;
        QTest::newRow("no dot") << "a@localhost" << false;
        QTest::newRow("line break") << "a@example.org\nb@example.org" << false;
        // A pattern that ends in $ also matches before a final line break, so this row needs an
        // exact end of text.
        QTest::newRow("trailing line break") << "a@example.org\n" << false;
        QTest::newRow("full-width") << "ａ@example.org" << false;
    }
    void plainAddress()
    {
        QFETCH(QString, address);
        QFETCH(bool, plain);
        QCOMPARE(F_MailAddress_Plain(address), plain);
    }

    // The real xdg-email hands the fields over as typed: backslashes, quotes, Japanese, a path
    // with blanks; no body field when the body is empty.
    void xdgEmailHandsOver_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("to");
        // The doubled backslashes leave \n and \c as two characters each. A shell step that
        // expanded them would break the line at the first and cut the text off at the second.
        QTest::newRow("body") << QStringLiteral("血糖値\\nは安定 \\c 'ok' & 100% ?") << "taro@example.org";
        QTest::newRow("no body") << QString() << "taro@example.org";
        // The %20 is part of the address. It has to travel as %2520, so that decoding once gives
        // %20 back and not a blank; a bare ? or & would start or split the query.
        QTest::newRow("signs in the address") << "ok" << "o'brien+a=b?c&d%20@example.org";
    }
    void xdgEmailHandsOver()
    {
        QFETCH(QString, body);
        QFETCH(QString, to);
        QTemporaryDir dir;
        QFile hook(dir.filePath("xdg-email-hook.sh"));
        QVERIFY(hook.open(QIODevice::WriteOnly));
        hook.write(kHook);
        hook.close();
        hook.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QVERIFY(QDir().mkpath(dir.filePath("Attach/P 1")));
        const QString attachment = dir.filePath("Attach/P 1/データ表_240131.pdf");
        QFile pdf(attachment);
        QVERIFY(pdf.open(QIODevice::WriteOnly));
        pdf.write("%PDF-1.4\n");
        pdf.close();

        const QByteArray oldPath = qgetenv("PATH");
        // The folder goes in front and the old PATH stays behind it, so the hook is found first
        // while xdg-email and the shell's tools remain reachable.
        qputenv("PATH", dir.path().toLocal8Bit() + ":" + oldPath);
        qputenv("MAILHOOK_OUT", dir.filePath("handed").toLocal8Bit());
        T_Mail mail;
        mail.to = to;
        mail.subject = QStringLiteral("Kelvane Clinic コメント送信");
        mail.body = body;
        mail.attachments = {attachment};
        int number = 0;
        QString text;
        const bool ok = F_MailClient().F_Mail_Hand(mail, number, text);
        qputenv("PATH", oldPath);
        QVERIFY2(ok, qPrintable(QString::number(number) + ":" + text));

        QFile handed(dir.filePath("handed"));
        QVERIFY(handed.open(QIODevice::ReadOnly));
        // Strict mode rejects a stray percent sign, such as an unescaped "100% ?", where the
        // tolerant mode would quietly repair it.
        const QUrl uri(QString::fromUtf8(handed.readAll()), QUrl::StrictMode);
        QVERIFY(uri.isValid());
        QCOMPARE(uri.scheme(), QStringLiteral("mailto"));
        QCOMPARE(uri.path(QUrl::FullyDecoded), mail.to);
        const QUrlQuery query(uri);
        QCOMPARE(query.queryItemValue("subject", QUrl::FullyDecoded), mail.subject);
        // queryItemValue gives an empty string for an absent field as well as for an empty one, so
        // only this check tells "no body field" from "body=".
        QCOMPARE(query.hasQueryItem("body"), !body.isEmpty());
        QCOMPARE(query.queryItemValue("body", QUrl::FullyDecoded), body);
        // Comparing the whole list also fails if the file is attached twice.
        QCOMPARE(query.allQueryItemValues("attach", QUrl::FullyDecoded), QStringList{attachment});
    }

    // xdg-email's failures come back by their number (127 when it is not installed), with details
    // for the error log that never carry the link, the address or the comment.
    void xdgEmailFailures_data()
    {
        QTest::addColumn<int>("code");
        QTest::newRow("bad call") << 1;
        QTest::newRow("file missing") << 2;
        QTest::newRow("no mail client") << 3;
        QTest::newRow("client failed") << 4;
        QTest::newRow("file unreadable") << 5;
        QTest::newRow("not installed") << 127;
    }
    void xdgEmailFailures()
    {
        QFETCH(int, code);
        QTemporaryDir dir;
        // For 127 the folder stays empty, so no xdg-email can be found at all.
        if (code != 127) {
            // As the real one does: shell noise, then the link in its complaint.
            QFile standIn(dir.filePath("xdg-email"));
            QVERIFY(standIn.open(QIODevice::WriteOnly));
            standIn.write(QStringLiteral("#!/bin/sh\necho 'grep: /usr/share/applications//: Is a directory' >&2\n"
                                         "echo \"xdg-email: no method available for opening '$1'\" >&2\nexit %1\n")
                              .arg(code)
                              .toUtf8());
            standIn.close();
            standIn.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        const QByteArray oldPath = qgetenv("PATH");
        qputenv("PATH", dir.path().toLocal8Bit());
        T_Mail mail;
        mail.to = QStringLiteral("taro@example.org");
        mail.subject = QStringLiteral("Clinic");
        mail.body = QStringLiteral("secret comment");
        int number = 0;
        QString text;
        const bool ok = F_MailClient().F_Mail_Hand(mail, number, text);
        qputenv("PATH", oldPath);
        QVERIFY(!ok);
        QCOMPARE(number, code);
        for (const char *hidden : {"mailto", "taro", "secret"})
            QVERIFY2(!text.contains(QLatin1String(hidden), Qt::CaseInsensitive), qPrintable(text));
    }
};

KELVANE_TEST(MailClientTests);
#include "mailclient_tests.moc"
