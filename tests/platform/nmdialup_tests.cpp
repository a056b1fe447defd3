// The NetworkManager dial-up service against a recording nmcli on PATH: which connections are
// offered, how a dial is handed over (the password never on a command line), and a machine
// without NetworkManager.
#include "common/testkit.h"
#include "platform/dialupservice.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>

#include <signal.h>

namespace {
// Answers the calls the service makes and logs each call's arguments and what came on stdin.
const char *const kNmcli = R"(#!/bin/sh
printf '%s\n' "$*" >> "$NMLOG/args"
if [ -n "$NMSLOW" ]; then
  trap 'kill $! 2>/dev/null' TERM; sleep 30 &
  echo $$ > "$NMLOG/pid.new"; mv "$NMLOG/pid.new" "$NMLOG/pid"; wait
fi
case "$*" in
  *"connection modify"*) [ -n "$NMMODFAIL" ] && exit 1 ;;
  "-t -f NAME,TYPE connection show")
    printf 'Office\\:PPP:pppoe\nWired:802-3-ethernet\nMobile:gsm\nHome wifi:802-11-wireless\n' ;;
  "-g connection.type connection show id Office:PPP") echo pppoe ;;
  "-g pppoe.username connection show id Office:PPP") echo clinic01 ;;
  "--show-secrets -g pppoe.password connection show id Office:PPP") echo stored-pw ;;
  "-t -f NAME,TYPE,STATE connection show --active") printf 'Wired:802-3-ethernet:activated\n' ;;
  *"connection up"*) cat >> "$NMLOG/stdin"; [ -n "$NMFAIL" ] && exit 4 ;;
esac
exit 0
)";
} // namespace

class NmDialUpTests : public QObject {
    Q_OBJECT
    QTemporaryDir bin;
    // PATH as init found it, for cleanup to put back.
    QByteArray oldPath;

    // A log that was not written reads as empty text, the same as a log with nothing in it.
    QString log(const char *name) const
    {
        QFile f(bin.filePath(QString::fromLatin1(name)));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

private slots:
    void init()
    {
        oldPath = qgetenv("PATH");
        QFile script(bin.filePath("nmcli"));
        QVERIFY(script.open(QIODevice::WriteOnly | QIODevice::Truncate));
        script.write(kNmcli);
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // The folder lives as long as the test object and the script appends to args and stdin, so
        // old lines would count for the next test. An old pid would make the slow test signal a
        // process that has ended.
        QFile::remove(bin.filePath("args"));
        QFile::remove(bin.filePath("stdin"));
        QFile::remove(bin.filePath("pid"));
        qputenv("PATH", bin.path().toLocal8Bit() + ":" + oldPath);
        qputenv("NMLOG", bin.path().toLocal8Bit());
        // cleanup restores PATH only; a switch set by an earlier test or row is still in the
        // environment here.
        qunsetenv("NMFAIL");
        qunsetenv("NMMODFAIL");
        qunsetenv("NMSLOW");
    }
    void cleanup() { qputenv("PATH", oldPath); }

    void offersDialUpConnectionsOnly()
    {
        auto s = F_NmDialUpService_New();
        // nmcli's terse output escapes a colon within a name: the line reads Office\:PPP:pppoe,
        // and only the bare colon parts name from type. The pppoe and gsm entries stay, the
        // ethernet and wireless ones drop out.
        QCOMPARE(s->F_Entries(), QStringList({"Office:PPP", "Mobile"}));
        QCOMPARE(s->F_EntryUser("Office:PPP"), QStringLiteral("clinic01"));
        QCOMPARE(s->F_EntryPassword("Office:PPP"), QStringLiteral("stored-pw"));
        // A wired connection being up is no dial-up connection.
        QCOMPARE(s->F_State(), int(DIALUP_DISCONNECTED));
    }

    void dialHandsThePasswordOverStdin_data()
    {
        QTest::addColumn<bool>("fail");
        QTest::newRow("connects") << false;
        QTest::newRow("fails") << true;
    }
    void dialHandsThePasswordOverStdin()
    {
        QFETCH(bool, fail);
        // Only "connection up" looks at NMFAIL, and it exits with 4 after reading stdin, so
        // storing the user name still succeeds and the password is logged in both rows.
        if (fail)
            qputenv("NMFAIL", "1");
        auto s = F_NmDialUpService_New();
        QVERIFY(s->F_EntryUser_Store("Office:PPP", "newuser"));
        // Both spies are in place before the dial starts, so a state sent from within S_Dial_Start
        // is recorded too.
        QSignalSpy states(s.get(), &T_DialUpService::stateChanged);
        QSignalSpy done(s.get(), &T_DialUpService::dialFinished);
        s->S_Dial_Start("Office:PPP", "newuser", "pa:ss word");
        QVERIFY(s->F_Busy());
        QVERIFY(done.wait(5000));
        QVERIFY(!s->F_Busy());
        QCOMPARE(done.at(0).at(0).toBool(), !fail);
        QCOMPARE(states.at(0).at(0).toInt(), int(DIALUP_OPEN_PORT));
        // A failed dial sends no further state: the last one is still the opening of the port, and
        // dialFinished alone carries the failure.
        QCOMPARE(states.last().at(0).toInt(), fail ? int(DIALUP_OPEN_PORT) : int(DIALUP_CONNECTED));

        const QString args = log("args");
        QVERIFY2(!args.contains("pa:ss"), qPrintable(args));
        QVERIFY2(args.contains("connection modify id Office:PPP pppoe.username newuser\n"), qPrintable(args));
        QVERIFY2(args.contains("--wait 90 connection up id Office:PPP passwd-file /dev/stdin\n"), qPrintable(args));
        // The first colon ends the property name; the password's own colon and blank follow
        // unescaped. As the script appends, equality also means that the password was handed over
        // once.
        QCOMPARE(log("stdin"), QStringLiteral("pppoe.password:pa:ss word\n"));
    }

    // A user name that NetworkManager refuses to store is told as refused.
    void refusedUserName()
    {
        // The script logs its arguments before it fails, so the refused call can still be found in
        // args.
        qputenv("NMMODFAIL", "1");
        auto s = F_NmDialUpService_New();
        QVERIFY(!s->F_EntryUser_Store("Office:PPP", "newuser"));
        QVERIFY(log("args").contains("connection modify id Office:PPP pppoe.username newuser\n"));
    }

    // An nmcli that takes its time leaves the event loop running (a timer fires meanwhile) with the
    // busy pointer; its answer is taken when it ends.
    void slowNmcliKeepsTheLoopRunning()
    {
        // The script now logs its call, writes its pid and waits on a 30 second sleep. SIGTERM
        // makes it kill the sleep and go on to print its normal answer, so F_Entries below returns
        // once the timer has sent the signal.
        qputenv("NMSLOW", "1");
        auto s = F_NmDialUpService_New();
        bool seen = false, busy = false;
        QTimer tick;
        tick.setInterval(20);
        connect(&tick, &QTimer::timeout, this, [&] {
            // Until the script has written its pid the log is empty and converts to 0, so the
            // timer tries again 20 ms later.
            const qint64 id = log("pid").trimmed().toLongLong();
            if (id <= 0)
                return;
            tick.stop();
            seen = true;
            busy = QGuiApplication::overrideCursor() && QGuiApplication::overrideCursor()->shape() == Qt::WaitCursor;
            ::kill(pid_t(id), SIGTERM);
        });
        tick.start();
        QElapsedTimer took;
        took.start();
        QCOMPARE(s->F_Entries(), QStringList({"Office:PPP", "Mobile"}));
        QVERIFY(seen);
        QVERIFY(busy);
        // Far below the 30 seconds of the sleep, so the answer came through the signal and not by
        // waiting the sleep out.
        QVERIFY(took.elapsed() < 9000);
    }

    void withoutNetworkManagerThereIsNothingToDial()
    {
        QTemporaryDir empty;
        // Only the empty folder is on PATH, so an nmcli installed on the machine is not found
        // either.
        qputenv("PATH", empty.path().toLocal8Bit());
        auto s = F_NmDialUpService_New();
        QVERIFY(s->F_Entries().isEmpty());
        QCOMPARE(s->F_State(), int(DIALUP_DISCONNECTED));
        QSignalSpy done(s.get(), &T_DialUpService::dialFinished);
        s->S_Dial_Start("Office:PPP", "u", "p");
        // Unlike wait(), this also accepts a signal that was already sent during S_Dial_Start.
        QTRY_COMPARE(done.size(), 1);
        QVERIFY(!done.at(0).at(0).toBool());
        QVERIFY(!s->F_Busy());
    }
};

KELVANE_TEST(NmDialUpTests);
#include "nmdialup_tests.moc"
