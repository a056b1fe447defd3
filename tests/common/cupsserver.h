#pragma once
// A CUPS server of the test's own: cupsd with its configuration, spool, cache, state and log
// folders in a temporary folder, listening only on a socket there, and three queues: "Plain" and
// "Colour" write what they receive into files (a colour PDF printer's PPD behind both), "Refuse"
// rejects every job. CUPS_SERVER points the program at it while it runs; the destructor stops
// it. A machine where it cannot start fails the test that asked for it (start() says why).
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <QThread>

#include <grp.h>
#include <pwd.h>
#include <unistd.h>

class CupsServer {
public:
    ~CupsServer() { stop(); }

    QString socket() const { return m_dir.filePath("cups.sock"); }
    // The file the queue `name` writes its jobs into (the last job's output).
    QString output(const QString &name) const { return m_dir.filePath("out/" + name.toLower() + ".pdf"); }
    QString errorLog() const
    {
        QFile f(m_dir.filePath("log/error_log"));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

    // Starts cupsd and makes the queues; an empty answer when it runs, else why not.
    QString start()
    {
        if (!m_dir.isValid())
            return "no temporary folder";
        const QString cupsd = findCupsd();
        if (cupsd.isEmpty())
            return "cupsd is not installed (scripts/install-deps.sh installs cups-daemon)";
        // Filters run as another user when cupsd runs as root: they must reach the spool.
        QFile::setPermissions(m_dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                                | QFileDevice::ReadGroup | QFileDevice::ExeGroup
                                                | QFileDevice::ReadOther | QFileDevice::ExeOther);
        for (const char *d : {"conf", "spool", "spool/tmp", "cache", "state", "log", "out"})
            QDir(m_dir.path()).mkpath(d);
        QString files = QString("ServerRoot %1/conf\nRequestRoot %1/spool\nTempDir %1/spool/tmp\nCacheDir %1/cache\n"
                                "StateDir %1/state\nErrorLog %1/log/error_log\nAccessLog %1/log/access_log\n"
                                "PageLog %1/log/page_log\nFileDevice Yes\nSandboxing Relaxed\n")
                            .arg(m_dir.path());
        if (geteuid() != 0) {
            // Unprivileged: cupsd stays this user, and this user administers it.
            const passwd *pw = getpwuid(geteuid());
            const group *gr = getgrgid(getegid());
            if (pw && gr)
                files += QString("User %1\nGroup %2\nSystemGroup %2\n").arg(pw->pw_name, gr->gr_name);
        }
        const QString conf = QString("Listen %1\nLogLevel warn\nBrowsing No\nWebInterface No\nDefaultAuthType None\n"
                                     "<Location />\nOrder allow,deny\nAllow all\n</Location>\n"
                                     "<Policy default>\n<Limit All>\nOrder deny,allow\n</Limit>\n</Policy>\n")
                                 .arg(socket());
        if (!write("conf/cups-files.conf", files) || !write("conf/cupsd.conf", conf))
            return "cannot write the configuration";
        m_proc.setProcessChannelMode(QProcess::MergedChannels);
        m_proc.start(cupsd, {"-f", "-c", m_dir.filePath("conf/cupsd.conf"), "-s", m_dir.filePath("conf/cups-files.conf")});
        if (!m_proc.waitForStarted(30000))
            return "cupsd did not start: " + m_proc.errorString();
        QElapsedTimer t;
        t.start();
        while (!QFileInfo::exists(socket()) || !tool("lpstat", {"-r"}).contains("is running")) {
            if (m_proc.state() != QProcess::Running || t.elapsed() > 60000)
                return "cupsd did not come up: " + QString::fromUtf8(m_proc.readAll()) + errorLog();
            QThread::msleep(50);
        }
        qputenv("CUPS_SERVER", socket().toUtf8());
        const QString ppd = colourPpd();
        if (ppd.isEmpty())
            return "no colour PDF printer PPD (cups-filters)";
        QString why;
        for (const char *q : {"Plain", "Colour", "Refuse"})
            if (!lpadmin({"-p", q, "-v", "file://" + output(q), "-P", ppd, "-E"}, &why))
                return why;
        if (!admin("cupsreject", {"Refuse"}, &why))
            return why;
        return QString();
    }

    void stop()
    {
        if (m_proc.state() == QProcess::NotRunning)
            return;
        m_proc.terminate();
        if (!m_proc.waitForFinished(5000)) {
            m_proc.kill();
            m_proc.waitForFinished(2000);
        }
        qunsetenv("CUPS_SERVER");
    }

    // An lpstat/lpadmin/... run against this server; its output.
    QString tool(const QString &program, QStringList args) const
    {
        QProcess p;
        args.prepend(socket());
        args.prepend("-h");
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(program, args);
        p.waitForFinished(60000);
        return QString::fromUtf8(p.readAll());
    }
    bool lpadmin(const QStringList &args, QString *why = nullptr) const { return admin("lpadmin", args, why); }

    // Waits until no job is left pending or processing; false after `ms`.
    bool waitIdle(int ms = 60000) const
    {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < ms) {
            if (tool("lpstat", {"-o"}).trimmed().isEmpty())
                return true;
            QThread::msleep(100);
        }
        return false;
    }
    // The jobs the server finished, one line each ("Plain-3 user size date").
    QStringList completed() const
    {
        return tool("lpstat", {"-W", "completed", "-o"}).split('\n', Qt::SkipEmptyParts);
    }

private:
    QTemporaryDir m_dir;
    QProcess m_proc;

    bool write(const QString &rel, const QString &text) const
    {
        QFile f(m_dir.filePath(rel));
        return f.open(QIODevice::WriteOnly) && f.write(text.toUtf8()) > 0;
    }
    bool admin(const QString &program, const QStringList &args, QString *why) const
    {
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(program, QStringList{"-h", socket()} + args);
        const bool ok = p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
        if (!ok && why)
            *why = program + " " + args.join(' ') + ": " + QString::fromUtf8(p.readAll()) + errorLog();
        return ok;
    }
    static QString findCupsd()
    {
        for (const char *p : {"/usr/sbin/cupsd", "/usr/local/sbin/cupsd"})
            if (QFileInfo(p).isExecutable())
                return p;
        return QString();
    }
    static QString colourPpd()
    {
        const QString p = "/usr/share/ppd/cupsfilters/Generic-PDF_Printer-PDF.ppd";
        return QFileInfo::exists(p) ? p : QString();
    }
};
