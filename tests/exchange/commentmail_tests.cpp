// The comment mail opened from the day table's comment cell: every closing writes the comment
// into the cell, WA_COMMENT_SEND and the day table's save; Send hands the mail to the client
// (a recording one) after its address check.
#include "commentmailfixture.h"

#include "app/windows.h"
#include "daytable/daytable.h"
#include "daytable/smbgdatadisp.h"
#include "exchange/commentmail.h"
#include "frame/units.h"
#include "frame/windowtable.h"
#include "platform/apppath.h"
#include "platform/forms.h"
#include "platform/mailclient.h"
#include "platform/msgbox.h"
#include "platform/screen.h"
#include "uitexts/uitexts_gen.h"

#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <signal.h>

namespace {

QStringList dayRow(const QString &day)
{
    return RecordsDb::row("SELECT COMMENT_01 FROM DATA_MEAS WHERE PATIENT_ID = ? AND MEAS_DAY = ?",
                          {DayTableDb::kPatient, day});
}
QStringList commentSend(const QString &day)
{
    return RecordsDb::row("SELECT PATIENT_ID, COMMENT_01 FROM WA_COMMENT_SEND WHERE MEAS_DAY = ?", {day});
}

} // namespace

class CommentMailTests : public QObject {
    Q_OBJECT
    CommentMailFixture fixture;
    RecordingMail *mail = nullptr;

    // Row of a day of January 2024 in the opened table (period 2023-12-26 to 2024-01-25).
    static int row(int january) { return 2 + 6 + january - 1; }

    Frm_SmbgDataDisp &table()
    {
        Frm_SmbgDataDisp &w = FormOf<Frm_SmbgDataDisp>();
        w.Form_Load();
        w.show();
        return w;
    }
    // The comment cell of 10 January clicked with comment mail on.
    Frm_CommentMail &openMail()
    {
        table().S_CellEditor_Open(row(10), DAYCOL_COMMENT);
        return FormOf<Frm_CommentMail>();
    }

private slots:
    void init()
    {
        QVERIFY(fixture.open(QDateTime(QDate(2024, 1, 31), QTime(9, 0))));
        mail = fixture.mail;
        DayTableDb::day(QDate(2024, 1, 10), {110, 150}, {}, {}, {}, QStringLiteral("前の"));
        G_LastMeasDate = "20240125";
        G_MAIL_ADDR = "taro@example.org";
        G_MAIL_ATTACH_2 = "000000000000";
    }
    void cleanup()
    {
        fixture.close();
        G_Language = "Japanese";
    }

    // Closing by its button, by the title bar, or by the day table's closing: the comment (line
    // breaks taken out) reaches the cell, the day row and WA_COMMENT_SEND, without the saved box.
    void everyCloseWritesTheComment_data()
    {
        QTest::addColumn<int>("how");
        QTest::newRow("close button") << 0;
        QTest::newRow("title bar") << 1;
        QTest::newRow("day table closes") << 2;
    }
    void everyCloseWritesTheComment()
    {
        QFETCH(int, how);
        Frm_CommentMail &w = openMail();
        QCOMPARE(w.Txt_Comment->toPlainText(), QStringLiteral("前の"));
        QCOMPARE(w.Lbl_NM->text(), QStringLiteral(" 山田太郎"));
        QCOMPARE(w.Lbl_EMail->text(), QStringLiteral(" taro@example.org"));
        w.Txt_Comment->setPlainText(QStringLiteral("朝の値が高め。\n運動を続けて\\下さい"));
        Frm_SmbgDataDisp &t = FormOf<Frm_SmbgDataDisp>();
        if (how == 0)
            QTest::mouseClick(w.Cmd_Close, Qt::LeftButton);
        else if (how == 1)
            w.close();
        else
            QVERIFY(t.F_Unload());
        QCoreApplication::processEvents();
        QVERIFY(!FormLoaded<Frm_CommentMail>());
        const QString oneLine = QStringLiteral("朝の値が高め。運動を続けて\\下さい");
        QCOMPARE(dayRow("20240110"), QStringList{oneLine});
        QCOMPARE(commentSend("20240110"), (QStringList{DayTableDb::kPatient, oneLine}));
        QVERIFY(MsgBoxScript::shown().isEmpty());
        QVERIFY(mail->handed.isEmpty());
        if (how != 2) {
            QCOMPARE(t.VsFGrid01->F_Text_Get(row(10), DAYCOL_COMMENT), oneLine);
            QCOMPARE(t.G_ReDrawFlg, short(0));
        }
    }

    void commentStopsAt200()
    {
        Frm_CommentMail &w = openMail();
        w.Txt_Comment->setPlainText(QString(250, QLatin1Char('c')));
        QCOMPARE(w.Txt_Comment->toPlainText().size(), kCommentMailMax);
    }

    void languagesWithoutAttachments_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<bool>("boxes");
        QTest::newRow("Japanese") << "Japanese" << true;
        QTest::newRow("English") << "English" << true;
        QTest::newRow("Chinese") << "Chinese" << false;
        QTest::newRow("Korean") << "Korean" << false;
        QTest::newRow("Polish") << "Polish" << false;
    }
    void languagesWithoutAttachments()
    {
        QFETCH(QString, language);
        QFETCH(bool, boxes);
        G_Language = language;
        G_MAIL_ATTACH_2 = "100100000001";
        Frm_CommentMail &w = openMail();
        QCOMPARE(w.Frame_MailAttachment->isVisibleTo(&w), boxes);
        QCOMPARE(w.Lbl_Attachment->isVisibleTo(&w), boxes);
        QCOMPARE(F_CheckFlags_Get(w.Chk_MailAttach, 0, 11), QString(boxes ? "100100000001" : "000000000000"));
        QCOMPARE(w.height(), F_Twips(boxes ? 3495 : 2495));
        QVERIFY(w.Cmd_Send->geometry().bottom() < w.height());
    }

    // Send hands subject, one-line body and the attachments made over, and closes; a ticked kind
    // that made no file is named to the user, and an earlier file of it is neither kept nor sent.
    void sendHandsOver_data()
    {
        QTest::addColumn<QString>("ticks");
        QTest::newRow("no attachment") << "000000000000";
        QTest::newRow("two kinds ticked") << "010000000001";
    }
    void sendHandsOver()
    {
        QFETCH(QString, ticks);
        G_MAIL_ATTACH_2 = ticks;
        const QString folder = F_AttachFolder_Get(DayTableDb::kPatient);
        QVERIFY(QDir().mkpath(folder));
        const QStringList earlier{folder + L_F_COMMENT_MAIL_MAIL_FILE_02 + "240131.pdf",
                                  folder + L_F_COMMENT_MAIL_MAIL_FILE_04 + "240131.pdf", folder + "other.pdf"};
        for (const QString &f : earlier) {
            QFile file(f);
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        Frm_CommentMail &w = openMail();
        w.Txt_Comment->setPlainText(QStringLiteral("一行目\n二行目"));
        QTest::mouseClick(w.Cmd_Send, Qt::LeftButton);
        QCoreApplication::processEvents();

        QCOMPARE(mail->handed.size(), 1);
        const T_Mail &m = mail->handed.at(0);
        QCOMPARE(m.to, QStringLiteral("taro@example.org"));
        QCOMPARE(m.subject, QStringLiteral("Kelvane Clinic コメント送信"));
        QCOMPARE(m.body, QStringLiteral("一行目二行目"));
        QVERIFY(m.attachments.isEmpty());
        const bool ticked = ticks != "000000000000";
        QCOMPARE(QFile::exists(earlier.at(0)), !ticked); // kind 2: replaced by this send's (none)
        QVERIFY(QFile::exists(earlier.at(1)));           // kind 4 not ticked: left alone
        QVERIFY(QFile::exists(earlier.at(2)));
        QCOMPARE(MsgBoxScript::shown().size(), ticked ? 1 : 0);
        if (ticked)
            QCOMPARE(MsgBoxScript::shown().at(0).text,
                     L_F_COMMENT_MAIL_MESSAGE_ATTACH_MISSING + "\r\n\r\n" + L_F_EDIT_MASTER_INF_CHK_MAIL_ATTACH_02
                         + "\r\n" + L_F_EDIT_MASTER_INF_CHK_MAIL_ATTACH_12);
        QVERIFY(!FormLoaded<Frm_CommentMail>());
        QCOMPARE(commentSend("20240110"), (QStringList{DayTableDb::kPatient, QStringLiteral("一行目二行目")}));
    }

    // Addresses the mail client would read as more than one plain recipient are refused before
    // anything is handed over or marked; the window stays as it was.
    void sendRefusesAddress_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("message");
        QTest::newRow("none") << "" << L_F_COMMENT_MAIL_MESSAGE_01;
        QTest::newRow("mailto") << "mailto:x@example.org?attach=/etc/passwd" << L_F_COMMENT_MAIL_MESSAGE_ADDR_BAD;
        QTest::newRow("query") << "x@example.org?attach=/etc/passwd" << L_F_COMMENT_MAIL_MESSAGE_ADDR_BAD;
        QTest::newRow("option") << "--attach=/etc/passwd" << L_F_COMMENT_MAIL_MESSAGE_ADDR_BAD;
        QTest::newRow("two") << "a@example.org,b@example.org" << L_F_COMMENT_MAIL_MESSAGE_ADDR_BAD;
    }
    void sendRefusesAddress()
    {
        QFETCH(QString, address);
        QFETCH(QString, message);
        G_MAIL_ADDR = address;
        Frm_CommentMail &w = openMail();
        w.Txt_Comment->setPlainText(QStringLiteral("新しい"));
        w.Cmd_Send_Click();
        QVERIFY(mail->handed.isEmpty());
        QCOMPARE(MsgBoxScript::shown().size(), 1);
        QCOMPARE(MsgBoxScript::shown().at(0).text, message);
        QCOMPARE(MsgBoxScript::shown().at(0).icon(), int(vbExclamation));
        QVERIFY(FormLoaded<Frm_CommentMail>());
        QVERIFY(w.Cmd_Send->isEnabled() && w.Txt_Comment->isEnabled());
        QCOMPARE(FormOf<Frm_SmbgDataDisp>().G_ReDrawFlg, short(0));
        QCOMPARE(FormOf<Frm_SmbgDataDisp>().VsFGrid01->F_Text_Get(row(10), DAYCOL_COMMENT), QStringLiteral("前の"));
    }

    // A mail the client could not take is told in plain words of the interface language, by its
    // reason: never the link or the comment. The send still counts as done; the comment is stored.
    void clientFailureIsToldPlainly_data()
    {
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("message");
        QTest::newRow("not installed") << 127 << L_F_COMMENT_MAIL_MESSAGE_MAIL_NOT_INSTALLED;
        QTest::newRow("no mail client") << 3 << L_F_COMMENT_MAIL_MESSAGE_MAIL_NO_CLIENT;
        QTest::newRow("file missing") << 2 << L_F_COMMENT_MAIL_MESSAGE_MAIL_ATTACH;
        QTest::newRow("file unreadable") << 5 << L_F_COMMENT_MAIL_MESSAGE_MAIL_ATTACH;
        QTest::newRow("client failed") << 4 << L_F_COMMENT_MAIL_MESSAGE_MAIL_FAILED;
        QTest::newRow("bad call") << 1 << L_F_COMMENT_MAIL_MESSAGE_MAIL_FAILED;
    }
    void clientFailureIsToldPlainly()
    {
        QFETCH(int, number);
        QFETCH(QString, message);
        mail->failNumber = number;
        Frm_CommentMail &w = openMail();
        w.Txt_Comment->setPlainText(QStringLiteral("血糖値は安定"));
        w.Cmd_Send_Click();
        QCoreApplication::processEvents();
        QCOMPARE(MsgBoxScript::shown().size(), 1);
        QCOMPARE(MsgBoxScript::shown().at(0).text, message);
        QCOMPARE(MsgBoxScript::shown().at(0).icon(), int(vbCritical));
        QVERIFY(!FormLoaded<Frm_CommentMail>());
        QCOMPARE(commentSend("20240110"), (QStringList{DayTableDb::kPatient, QStringLiteral("血糖値は安定")}));
    }

    // A mail client that keeps xdg-email running leaves the program answering: a timer fires while
    // the window waits with its controls disabled, the busy pointer and its closing held off; the
    // send ends once xdg-email does. (The stand-in would run 30 s; the test ends it.)
    void handOverKeepsTheLoopRunning()
    {
        QTemporaryDir bin;
        QFile script(bin.filePath("xdg-email"));
        QVERIFY(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\necho $$ > \"$XDG_STANDIN_PID\"\ntrap 'kill $! 2>/dev/null; exit 0' TERM\n"
                     "sleep 30 &\nwait\n");
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        const QByteArray oldPath = qgetenv("PATH");
        qputenv("PATH", bin.path().toLocal8Bit() + ":" + oldPath);
        qputenv("XDG_STANDIN_PID", bin.filePath("pid").toLocal8Bit());
        auto restore = qScopeGuard([&] { qputenv("PATH", oldPath); });
        S_MailClient_Set(nullptr); // the program's own client
        mail = nullptr;

        Frm_CommentMail &w = openMail();
        bool seen = false, disabled = false, busy = false, closeHeld = false;
        QTimer tick;
        tick.setInterval(20);
        connect(&tick, &QTimer::timeout, this, [&] {
            QFile pid(bin.filePath("pid"));
            if (!pid.open(QIODevice::ReadOnly))
                return;
            const qint64 id = pid.readAll().trimmed().toLongLong();
            if (id <= 0)
                return;
            tick.stop();
            seen = true;
            disabled = !w.isEnabled() && !w.Cmd_Send->isEnabled() && !w.Cmd_Close->isEnabled();
            busy = QGuiApplication::overrideCursor() && QGuiApplication::overrideCursor()->shape() == Qt::WaitCursor;
            closeHeld = !w.close();
            ::kill(pid_t(id), SIGTERM);
        });
        tick.start();
        QElapsedTimer took;
        took.start();
        w.Cmd_Send_Click();
        QVERIFY(seen);
        QVERIFY(disabled);
        QVERIFY(busy);
        QVERIFY(closeHeld);
        QVERIFY2(took.elapsed() < 9000, qPrintable(QString::number(took.elapsed())));
        QCoreApplication::processEvents();
        QVERIFY(MsgBoxScript::shown().isEmpty());
        QVERIFY(!FormLoaded<Frm_CommentMail>());
        QVERIFY(!QGuiApplication::overrideCursor());
    }

    // Another comment cell closes the open mail through its own closing first: each comment
    // lands on its own day.
    void secondCellWritesTheFirstComment()
    {
        Frm_CommentMail &w = openMail();
        w.Txt_Comment->setPlainText(QStringLiteral("十日"));
        FormOf<Frm_SmbgDataDisp>().S_CellEditor_Open(row(12), DAYCOL_COMMENT);
        QCoreApplication::processEvents();
        Frm_CommentMail &second = FormOf<Frm_CommentMail>();
        QCOMPARE(second.P_Date, QStringLiteral("20240112"));
        second.Txt_Comment->setPlainText(QStringLiteral("十二日"));
        second.close();
        QCoreApplication::processEvents();
        QCOMPARE(dayRow("20240110"), QStringList{QStringLiteral("十日")});
        QCOMPARE(dayRow("20240112"), QStringList{QStringLiteral("十二日")});
    }

    // Typing into the comment cell opens the mail with the typed key already in the comment.
    void typedKeyOpensTheMail()
    {
        Frm_SmbgDataDisp &w0 = table();
        QVERIFY(QTest::qWaitForWindowExposed(&w0));
        T_Grid *g = w0.VsFGrid01;
        g->setCurrentCell(row(12), DAYCOL_COMMENT);
        g->setFocus();
        QTest::keyClick(g, 'k');
        QTRY_VERIFY(FormLoaded<Frm_CommentMail>());
        Frm_CommentMail &w = FormOf<Frm_CommentMail>();
        QTest::keyClicks(w.Txt_Comment, "usuri");
        QCOMPARE(w.Txt_Comment->toPlainText(), QStringLiteral("kusuri"));
        w.close();
        QCoreApplication::processEvents();
        QCOMPARE(dayRow("20240112"), QStringList{QStringLiteral("kusuri")});
    }

    void attachFolderStaysInside()
    {
        const QString folder = F_AttachFolder_Get(QStringLiteral("../../etc"));
        QVERIFY(folder.startsWith(F_AppPath() + "/Attach/"));
        QCOMPARE(QDir::cleanPath(folder).section('/', 0, -2), QDir::cleanPath(F_AppPath() + "/Attach"));
    }
};

KELVANE_TEST(CommentMailTests);
#include "commentmail_tests.moc"
