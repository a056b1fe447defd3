/*
 * Lists, edits, dials and hangs up NetworkManager's dial-up connections by running nmcli. Queries
 * and changes run nmcli to its end and read its output, while a dial runs as a separate process
 * whose handlers report the result through signals. The dial process pointer doubles as the busy
 * mark: while it is set, the state comes from memory, otherwise nmcli is asked afresh. The entry
 * name last dialled or found active is what hanging up and aborting act on. One shared instance
 * serves the program, made on first use unless another was put in its place.
 */
#include "platform/dialupservice.h"
#include "platform/childprocess.h"

#include <QPointer>
#include <QProcess>
#include <QProcessEnvironment>

namespace {

// Dial-up kinds of NetworkManager connections, with the setting that holds their user and password.
QString secretSetting(const QString &type)
{
    if (type == QLatin1String("gsm") || type == QLatin1String("bluetooth"))
        return QStringLiteral("gsm");
    if (type == QLatin1String("cdma"))
        return QStringLiteral("cdma");
    if (type == QLatin1String("pppoe"))
        return QStringLiteral("pppoe");
    // The empty result also works as the filter: a connection of any other type is left out of the
    // lists, and its user and password read as empty.
    return QString();
}

// One line of nmcli's terse output: fields split at ":" that is not escaped, "\:" and "\\" undone.
QStringList terseFields(const QString &line)
{
    // Starts with one empty field, so an empty line still gives one field; callers check the count
    // before they index. Example: `a\:b:gsm` gives "a:b" and "gsm".
    QStringList fields(1);
    for (int i = 0; i < line.size(); ++i) {
        const QChar c = line.at(i);
        if (c == QLatin1Char('\\') && i + 1 < line.size()) {
            fields.last() += line.at(++i);
        } else if (c == QLatin1Char(':')) {
            fields.append(QString());
        } else {
            fields.last() += c;
        }
    }
    return fields;
}

class NmDialUpService : public T_DialUpService {
public:
    QStringList F_Entries() override
    {
        QStringList names;
        for (const QString &line : run({"-t", "-f", "NAME,TYPE", "connection", "show"})) {
            const QStringList f = terseFields(line);
            if (f.size() >= 2 && !secretSetting(f.at(1)).isEmpty())
                names << f.at(0);
        }
        return names;
    }

    QString F_EntryUser(const QString &entry) override { return entryValue(entry, QStringLiteral("username"), false); }
    QString F_EntryPassword(const QString &entry) override { return entryValue(entry, QStringLiteral("password"), true); }

    bool F_EntryUser_Store(const QString &entry, const QString &user) override
    {
        // The user name is no secret: it goes on the command line.
        const QString setting = secretSetting(entryType(entry));
        // An entry that is gone or is no dial-up kind has no setting, and gives false without
        // anything being modified.
        return !setting.isEmpty() &&
               runOk({"connection", "modify", "id", entry, setting + QStringLiteral(".username"), user});
    }

    void S_EntryEdit(const QString &entry) override
    {
        // The editor is opened by UUID, so the name is looked up first; if nmcli finds none, no
        // editor starts.
        const QStringList uuid = run({"-g", "connection.uuid", "connection", "show", "id", entry});
        if (!uuid.isEmpty() && !uuid.first().isEmpty())
            QProcess::startDetached(QStringLiteral("nm-connection-editor"), {QStringLiteral("--edit"), uuid.first()});
    }
    void S_EntryAdd() override
    {
        QProcess::startDetached(QStringLiteral("nm-connection-editor"), {QStringLiteral("--create")});
    }

    void S_Dial_Start(const QString &entry, const QString &user, const QString &password) override
    {
        // One dial at a time: a further call is dropped and emits no signal of its own.
        if (m_dial)
            return;
        Q_UNUSED(user); // the caller stored a typed one with the entry
        m_entry = entry;
        const QString setting = secretSetting(entryType(entry));
        QStringList args{"--wait", "90", "connection", "up", "id", entry};
        QByteArray secrets;
        if (!setting.isEmpty() && !password.isEmpty()) {
            // The password reaches nmcli through its standard input, never its command line.
            QString pw = password;
            // The password file is read line by line, so a line break inside the password would
            // cut it short. For a gsm entry and "abc" the line is "gsm.password:abc".
            pw.remove(QLatin1Char('\r'));
            pw.remove(QLatin1Char('\n'));
            secrets = (setting + QStringLiteral(".password:") + pw + QLatin1Char('\n')).toUtf8();
            args << QStringLiteral("passwd-file") << QStringLiteral("/dev/stdin");
        }
        m_dial = new QProcess(this);
        m_dial->setProcessEnvironment(environment());
        m_aborted = false;
        QPointer<QProcess> p = m_dial;
        connect(m_dial, &QProcess::finished, this, [this, p](int code, QProcess::ExitStatus status) {
            if (!p)
                return;
            const QString err = QString::fromUtf8(p->readAllStandardError()).trimmed();
            p->deleteLater();
            // Cleared before the signals go out, so a slot that asks F_Busy gets false and can
            // dial again at once.
            m_dial = nullptr;
            // An aborted dial counts as failed even if nmcli managed to exit with 0 before the
            // kill reached it.
            const bool ok = !m_aborted && status == QProcess::NormalExit && code == 0;
            m_state = ok ? DIALUP_CONNECTED : DIALUP_DISCONNECTED;
            if (ok)
                emit stateChanged(DIALUP_CONNECTED);
            emit dialFinished(ok, ok ? QString() : err);
        });
        connect(m_dial, &QProcess::errorOccurred, this, [this, p](QProcess::ProcessError e) {
            // Only a failed start is handled here, because QProcess then never emits finished; a
            // crash or kill still does, and is reported there.
            if (!p || e != QProcess::FailedToStart)
                return;
            p->deleteLater();
            m_dial = nullptr;
            m_state = DIALUP_DISCONNECTED;
            emit dialFinished(false, QStringLiteral("nmcli"));
        });
        m_state = DIALUP_OPEN_PORT;
        emit stateChanged(DIALUP_OPEN_PORT);
        m_dial->start(QStringLiteral("nmcli"), args);
        if (!secrets.isEmpty())
            m_dial->write(secrets);
        m_dial->closeWriteChannel();
    }

    bool F_Busy() override { return m_dial != nullptr; }

    int F_State() override
    {
        if (m_dial)
            return m_state;
        for (const QString &line : run({"-t", "-f", "NAME,TYPE,STATE", "connection", "show", "--active"})) {
            const QStringList f = terseFields(line);
            if (f.size() >= 3 && !secretSetting(f.at(1)).isEmpty() && f.at(2) == QLatin1String("activated")) {
                // Remembers the connection found, so that S_HangUp can bring down one that was not
                // dialled from here.
                m_entry = f.at(0);
                return DIALUP_CONNECTED;
            }
        }
        return DIALUP_DISCONNECTED;
    }

    void S_Abort() override
    {
        if (!m_dial)
            return;
        // Set before the kill, since the finished handler reads it and can run while the command
        // below waits in the event loop.
        m_aborted = true;
        m_dial->kill();
        // The activation goes on in NetworkManager without nmcli: stop it there as well.
        run({"connection", "down", "id", m_entry});
    }

    void S_HangUp() override
    {
        // The query also sets m_entry for the next line. During a dial the state is not yet
        // connected, so nothing happens here; S_Abort covers that case.
        if (F_State() == DIALUP_CONNECTED)
            run({"connection", "down", "id", m_entry});
    }

private:
    static QProcessEnvironment environment()
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // A fixed locale keeps the output independent of the desktop's language and in the UTF-8
        // it is decoded from.
        env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
        return env;
    }

    // Runs nmcli to its end (a few seconds at most, while the event loop goes on): true when it
    // ran and succeeded, with its output lines.
    bool runOk(const QStringList &args, QStringList *lines = nullptr)
    {
        const T_ChildRun r =
            F_Child_Run(QStringLiteral("nmcli"), args, QByteArray(), kLimitMs, T_AtLimit::Kill, environment());
        if (r.outcome != T_ChildRun::Finished || r.crashed || r.exitCode != 0)
            return false;
        if (lines) {
            *lines = QString::fromUtf8(r.out).split(QLatin1Char('\n'));
            // The final newline leaves an empty last piece: "a:gsm\n" splits into two and ends as
            // one line. Empty output thus becomes an empty list, which callers test for.
            while (!lines->isEmpty() && lines->last().isEmpty())
                lines->removeLast();
        }
        return true;
    }

    // The output lines of nmcli; none when it is missing or fails.
    QStringList run(const QStringList &args)
    {
        QStringList lines;
        return runOk(args, &lines) ? lines : QStringList();
    }

    // Applies to the short commands only; the dial has its own limit of 90 seconds, given to
    // nmcli.
    static constexpr int kLimitMs = 10000;

    QString entryType(const QString &entry)
    {
        const QStringList t = run({"-g", "connection.type", "connection", "show", "id", entry});
        return t.isEmpty() ? QString() : t.first();
    }

    QString entryValue(const QString &entry, const QString &name, bool secret)
    {
        const QString setting = secretSetting(entryType(entry));
        if (setting.isEmpty())
            return QString();
        QStringList args;
        // nmcli gives out stored passwords only when asked with this option, which has to stand
        // before the "connection" command.
        if (secret)
            args << QStringLiteral("--show-secrets");
        args << QStringLiteral("-g") << setting + QLatin1Char('.') + name << QStringLiteral("connection")
             << QStringLiteral("show") << QStringLiteral("id") << entry;
        const QStringList v = run(args);
        return v.isEmpty() ? QString() : v.first();
    }

    QProcess *m_dial = nullptr;
    QString m_entry;
    int m_state = DIALUP_DISCONNECTED;
    bool m_aborted = false;
};

std::unique_ptr<T_DialUpService> &slot()
{
    static std::unique_ptr<T_DialUpService> s;
    return s;
}

} // namespace

std::unique_ptr<T_DialUpService> F_NmDialUpService_New() { return std::make_unique<NmDialUpService>(); }

T_DialUpService &F_DialUpService()
{
    if (!slot())
        slot() = F_NmDialUpService_New();
    return *slot();
}

// Destroys the service held before, so references from F_DialUpService must not be kept across
// this call. After a null pointer, the next F_DialUpService makes a new nmcli one.
void S_DialUpService_Set(std::unique_ptr<T_DialUpService> service) { slot() = std::move(service); }
