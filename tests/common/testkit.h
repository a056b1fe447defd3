#pragma once
// Shared test support: registration of test classes into one executable per folder,
// a temporary program folder per case, and the scripted message boxes.
#include <QObject>
#include <QString>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class QProcess;
class T_Application;

namespace testkit {

using Factory = std::function<QObject *()>;
std::vector<std::pair<const char *, Factory>> &registry();

struct Registrar {
    Registrar(const char *name, Factory f) { registry().emplace_back(name, std::move(f)); }
};

// Scenarios that run in a process of their own: the test executable started again with
// KELVANE_TEST_CHILD=<name> runs only that scenario, under the program's application object, and
// exits with its result. childStart starts such a process (the caller owns it).
using ChildScenario = std::function<int(T_Application &)>;
std::map<QString, ChildScenario> &childScenarios();
struct ChildRegistrar {
    ChildRegistrar(const QString &name, ChildScenario f) { childScenarios().emplace(name, std::move(f)); }
};
QProcess *childStart(const QString &scenario);

// A fresh program folder (Resource/, Database/, ErrorLogBox/) with KELVANE_HOME pointing at it.
// `withShippedFiles` copies the build's shipped Resource files and base database into it.
class TempHome {
public:
    explicit TempHome(bool withShippedFiles = true);
    ~TempHome();
    QString path() const { return m_dir.path(); }
    QString file(const QString &rel) const { return m_dir.path() + "/" + rel; }
    void write(const QString &rel, const QByteArray &bytes) const;
    QByteArray read(const QString &rel) const;
    bool exists(const QString &rel) const;
private:
    QTemporaryDir m_dir;
    QByteArray m_oldHome;
    bool m_hadHome = false;
};

// Puts every UI text global back to its built-in Japanese text.
void S_BuiltinTexts_Restore();

// Path of a file laid out by the build (program folder of the build tree).
QString buildHome(const QString &rel = QString());

} // namespace testkit

#define KELVANE_TEST(Class) \
    static testkit::Registrar kelvane_registrar_##Class(#Class, [] { return static_cast<QObject *>(new Class); })
