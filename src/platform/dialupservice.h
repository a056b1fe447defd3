#pragma once
// The dial-up connections of the machine: the entries the user may dial, their stored user name
// and password, dialling, the state of the connection, abort and hang-up. The program's service
// works through NetworkManager; tests put a scripted one in its place. Calls that ask the system
// let the event loop run until the answer comes (the busy pointer shows; the calling window
// disables itself meanwhile).
#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>

// Connection states as the windows number them (the numbers of the original dial-up layer).
enum : int {
    DIALUP_OPEN_PORT = 0,       // the dial has started
    DIALUP_DEVICE_CONNECTING = 2,
    DIALUP_AUTHENTICATE = 5,
    DIALUP_AUTH_PROJECT = 10,   // the link is up, addresses are being set
    DIALUP_PROJECTED = 18,
    DIALUP_CONNECTED = 8192,
    DIALUP_DISCONNECTED = 8193,
};

class T_DialUpService : public QObject {
    Q_OBJECT
public:
    ~T_DialUpService() override = default;

    // The names of the entries that can be dialled, in the order to offer them.
    virtual QStringList F_Entries() = 0;
    // The user name and password stored with an entry ("" when none or unknown).
    virtual QString F_EntryUser(const QString &entry) = 0;
    virtual QString F_EntryPassword(const QString &entry) = 0;
    // Stores a typed user name with an entry (before a dial that is to use it); false when the
    // system refused it.
    virtual bool F_EntryUser_Store(const QString &entry, const QString &user) = 0;
    // Opens the system's editor of an entry, or of a new entry; nothing when there is none.
    virtual void S_EntryEdit(const QString &entry) = 0;
    virtual void S_EntryAdd() = 0;

    // Starts dialling with the user name stored with the entry (F_EntryUser_Store first for a
    // typed one); stateChanged reports the progress and dialFinished the end. The password never
    // leaves the process by its command line.
    virtual void S_Dial_Start(const QString &entry, const QString &user, const QString &password) = 0;
    // True while a dial or a hang-up runs.
    virtual bool F_Busy() = 0;
    // DIALUP_CONNECTED when a dial-up connection is up, DIALUP_DISCONNECTED when none is, else the
    // state of the running dial.
    virtual int F_State() = 0;
    // Breaks off the running dial (dialFinished then reports a failure).
    virtual void S_Abort() = 0;
    // Ends the connection that is up.
    virtual void S_HangUp() = 0;

signals:
    void stateChanged(int state);
    void dialFinished(bool ok, const QString &error);
};

// The program's service (NetworkManager unless a test set another).
T_DialUpService &F_DialUpService();
// Puts a service in place of the program's (null: the program's again).
void S_DialUpService_Set(std::unique_ptr<T_DialUpService> service);
// The NetworkManager service; a machine without nmcli has no entries and no connection.
std::unique_ptr<T_DialUpService> F_NmDialUpService_New();
