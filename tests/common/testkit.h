#pragma once
// Shared test support: registration of test classes into one executable per folder,
// a temporary program folder per case, and the scripted message boxes.
#include <QObject>
#include <QString>
#include <QStringList>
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

// A helper that a test runs as a process of its own (another PC, a program that ends itself):
// the test program started as `<test program> --helper <name> <args...>` runs the helper
// registered under that name, under the program's application object, instead of the tests, and
// exits with its result. helperStart starts such a process (the caller owns it).
using HelperMain = std::function<int(T_Application &app, const QStringList &args)>;
std::map<QString, HelperMain> &helpers();
struct HelperRegistrar {
    HelperRegistrar(const char *name, HelperMain f) { helpers().emplace(QString::fromLatin1(name), std::move(f)); }
};
QProcess *helperStart(const QString &name, const QStringList &args = {});
// The next line a process writes, without its line end (empty when it writes none within a
// generous time).
QString lineOf(QProcess &p);

// Points COMn at a path where no device is (the state every test starts in), so that no test
// opens a serial device of the machine.
void comReset(int n);

// A fresh program folder (Resource/, Database/, ErrorLogBox/) with KELVANE_HOME pointing at it.
// `withShippedFiles` lays out the shipped files as the sources make them: resources/home as it is,
// and the base database and text database that the build makes for the tests alone (never the
// program folder of the build, which a person may have started the program on). Outside every
// TempHome, KELVANE_HOME names an empty folder of the test run, so no test reaches a real one.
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

// Returns once everything queued so far (calls queued to run later, unloads after a close) has
// run: a call queued now behind them has run. For checks that something queued did not happen.
bool queuedRun(int timeoutMs = 20000);

// Puts every UI text global back to its built-in Japanese text.
void S_BuiltinTexts_Restore();

// The language a window loads with (G_Language) and, when `fontSize` is given, the interface font
// a language's texts give (G_FONT_NAME_1, G_FONT_SIZE_1), put back as they were when it ends.
class LanguageFont {
public:
    explicit LanguageFont(const QString &language, const QString &fontName = QString(), int fontSize = 0);
    ~LanguageFont();
private:
    QString m_language, m_fontName;
    short m_fontSize;
};

// Path of a file laid out by the build (program folder of the build tree).
// Path of a program or tool that the build made (build/kelvane, build/tools/...). The build's
// program folder (Resource/, Database/, ErrorLogBox/) is not for tests: asking for it aborts.
QString buildHome(const QString &rel = QString());

// Path of a shipped program-folder file as the sources make it (see TempHome), for tests that
// compare against the shipped files without a program folder of their own.
QString shippedFile(const QString &rel);

} // namespace testkit

#define KELVANE_TEST_HELPER(Name, Main) static testkit::HelperRegistrar kelvane_helper_##Name(#Name, Main)

#define KELVANE_TEST(Class) \
    static testkit::Registrar kelvane_registrar_##Class(#Class, [] { return static_cast<QObject *>(new Class); })
