#pragma once
// A scripted dial-up service: its entries and stored credentials, the states a dial reports (each
// from the event loop, as the real one does) and how the dial ends; it records every call.
#include "platform/dialupservice.h"

#include <QMap>
#include <QPair>
#include <QTimer>
#include <functional>

class FakeDialUp : public T_DialUpService {
public:
    enum End { Succeed, Fail, Hang }; // Hang: the dial runs until it is aborted

    QStringList entries;
    QMap<QString, QPair<QString, QString>> stored; // entry -> user, password
    QList<int> script{0, 5, 18, DIALUP_CONNECTED};
    End end = Succeed;
    int state = DIALUP_DISCONNECTED;
    bool busy = false;
    QStringList calls;
    std::function<void()> onHangUp; // runs inside an abort or a hang-up

    QStringList F_Entries() override { return entries; }
    std::function<void()> onRead; // runs inside every read of an entry's stored user
    QString F_EntryUser(const QString &e) override
    {
        if (onRead)
            onRead();
        return stored.value(e).first;
    }
    QString F_EntryPassword(const QString &e) override { return stored.value(e).second; }
    bool storeRefused = false; // the system refuses a typed user name
    bool F_EntryUser_Store(const QString &e, const QString &u) override
    {
        calls << QStringLiteral("user:%1:%2").arg(e, u);
        if (storeRefused)
            return false;
        stored[e].first = u;
        return true;
    }
    void S_EntryEdit(const QString &e) override { calls << "edit:" + e; }
    void S_EntryAdd() override { calls << "add"; }

    void S_Dial_Start(const QString &entry, const QString &user, const QString &password) override
    {
        calls << QStringLiteral("dial:%1:%2:%3").arg(entry, user, password);
        busy = true;
        QTimer::singleShot(0, this, [this] { step(0); });
    }
    bool F_Busy() override { return busy; }
    int F_State() override { return state; }
    void S_Abort() override
    {
        calls << "abort";
        if (onHangUp)
            onHangUp();
        if (!busy)
            return;
        busy = false;
        state = DIALUP_DISCONNECTED;
        emit dialFinished(false, QStringLiteral("aborted"));
    }
    void S_HangUp() override
    {
        calls << "hangup";
        if (onHangUp)
            onHangUp();
        state = DIALUP_DISCONNECTED;
    }

private:
    void step(int i)
    {
        if (!busy)
            return;
        if (i < script.size()) {
            state = script.at(i);
            emit stateChanged(state);
            QTimer::singleShot(0, this, [this, i] { step(i + 1); });
            return;
        }
        if (end == Hang)
            return;
        busy = false;
        state = end == Succeed ? DIALUP_CONNECTED : DIALUP_DISCONNECTED;
        emit dialFinished(end == Succeed, end == Succeed ? QString() : QStringLiteral("no carrier"));
    }
};

// Puts a fresh fake in place of the program's service for one test.
inline FakeDialUp *S_FakeDialUp_Install()
{
    auto fake = std::make_unique<FakeDialUp>();
    FakeDialUp *p = fake.get();
    S_DialUpService_Set(std::move(fake));
    return p;
}
