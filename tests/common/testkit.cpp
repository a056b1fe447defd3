/*
 * Runs the registered test classes, or one named helper when the program is started again with
 * `--helper`, and gives both a program folder of their own. `main` points KELVANE_HOME at an empty
 * temporary folder before an application object exists, and `TempHome` swaps in a filled one for
 * as long as it lives. A helper is this same executable: `helperStart` launches it and `main`
 * looks its name up in `helpers()`. The environment and the G_ globals are shared by the whole
 * process, so `TempHome` and `LanguageFont` put back what they found and must be nested, the last
 * made ending first.
 */
#include "common/testkit.h"
#include "frame/globals.h"
#include "frame/language.h"
#include "platform/application.h"
#include "platform/apppath.h"
#include "platform/clock.h"
#include "platform/msgbox.h"
#include "platform/progend.h"
#include "uitexts/uitexts_gen.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>

namespace testkit {

std::vector<std::pair<const char *, Factory>> &registry()
{
    // Built on the first call, so an entry can be added while the statics of other files are still
    // being initialised, in whatever order that happens.
    static std::vector<std::pair<const char *, Factory>> r;
    return r;
}

bool queuedRun(int timeoutMs)
{
    // The flag is shared with the queued call, which may still run after a timeout has ended this
    // function; a plain local would be gone by then.
    auto ran = std::make_shared<bool>(false);
    QMetaObject::invokeMethod(QCoreApplication::instance(), [ran] { *ran = true; }, Qt::QueuedConnection);
    return QTest::qWaitFor([ran] { return *ran; }, timeoutMs);
}

void comReset(int n)
{
    qputenv(("KELVANE_COM" + QByteArray::number(n)).constData(),
            QDir(qEnvironmentVariable("KELVANE_HOME")).filePath("no-serial-device-" + QString::number(n)).toLocal8Bit());
}

// Returns without waiting, and the caller owns the process. The child sets its own KELVANE_HOME in
// `main`, so pass it full paths.
QProcess *helperStart(const QString &name, const QStringList &args)
{
    auto *p = new QProcess;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    p->setProcessEnvironment(env);
    p->start(QCoreApplication::applicationFilePath(), QStringList{"--helper", name} + args);
    return p;
}

QString lineOf(QProcess &p)
{
    QElapsedTimer t;
    t.start();
    while (!p.canReadLine() && t.elapsed() < 60000)
        p.waitForReadyRead(1000);
    // After about 60 seconds without a full line this gives whatever part has arrived, possibly
    // nothing.
    return QString::fromUtf8(p.readLine()).trimmed();
}

std::map<QString, HelperMain> &helpers()
{
    static std::map<QString, HelperMain> h;
    return h;
}

namespace {
const QStringList kHomeFolders = {QStringLiteral("Resource"), QStringLiteral("Database"), QStringLiteral("ErrorLogBox")};
}

QString buildHome(const QString &rel)
{
    // Cleaning comes first so that a detour cannot hide the folder: "./Database/../Resource/x"
    // becomes "Resource/x", whose first part is "Resource".
    const QString first = QDir::cleanPath(rel).section(QLatin1Char('/'), 0, 0, QString::SectionSkipEmpty);
    if (kHomeFolders.contains(first, Qt::CaseInsensitive))
        qFatal("Tests never use the build's program folder (%s); see testkit::shippedFile.", qPrintable(rel));
    const QString base = QStringLiteral(KELVANE_TEST_BIN_DIR);
    return rel.isEmpty() ? base : base + "/" + rel;
}

// A file built with the tests wins over the one in the sources; the source path is returned
// unchecked.
QString shippedFile(const QString &rel)
{
    const QString built = QStringLiteral(KELVANE_TEST_HOME_DIR "/") + rel;
    if (QFileInfo::exists(built))
        return built;
    return QStringLiteral(KELVANE_TEST_SRC_DIR "/resources/home/") + rel;
}

static void copyTree(const QString &from, const QString &to)
{
    QDir src(from);
    QDir().mkpath(to);
    for (const QFileInfo &fi : src.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (fi.isDir())
            copyTree(fi.filePath(), to + "/" + fi.fileName());
        else
            QFile::copy(fi.filePath(), to + "/" + fi.fileName());
    }
}

TempHome::TempHome(bool withShippedFiles)
{
    // Kept apart from the value, since `qgetenv` gives an empty array both for an unset and for an
    // empty variable.
    m_hadHome = qEnvironmentVariableIsSet("KELVANE_HOME");
    m_oldHome = qgetenv("KELVANE_HOME");
    const QString p = m_dir.path();
    QDir().mkpath(p + "/Resource");
    QDir().mkpath(p + "/Database");
    QDir().mkpath(p + "/ErrorLogBox");
    if (withShippedFiles) {
        copyTree(QStringLiteral(KELVANE_TEST_SRC_DIR "/resources/home"), p);
        for (const char *rel : {"Resource/MessageData_V.mdb", "Database/Pradix.mdb"}) {
            const QString from = QStringLiteral(KELVANE_TEST_HOME_DIR "/") + QLatin1String(rel);
            if (!QFile::copy(from, p + "/" + QLatin1String(rel)))
                qFatal("Cannot lay out %s from %s (built with the tests).", rel, qPrintable(from));
        }
        // The shipped pointer file names no database: the folder's own is used. Anything else
        // could lead a test to a database outside its folder.
        QFile knr(p + "/Resource/Pradix.knr");
        // A missing file or a blank first line passes.
        if (knr.open(QIODevice::ReadOnly) && !knr.readLine().trimmed().isEmpty())
            qFatal("The shipped pointer file %s names a database.", qPrintable(knr.fileName()));
    }
    qputenv("KELVANE_HOME", p.toLocal8Bit());
    F_AppPath_Reset();
}

TempHome::~TempHome()
{
    // This body runs before `m_dir` is destroyed, so the variable has already left the folder by
    // then.
    if (m_hadHome)
        qputenv("KELVANE_HOME", m_oldHome);
    else
        qunsetenv("KELVANE_HOME");
    F_AppPath_Reset();
}

void TempHome::write(const QString &rel, const QByteArray &bytes) const
{
    QFile f(file(rel));
    // Opening a file for writing does not create its parent folders.
    QDir().mkpath(QFileInfo(f).absolutePath());
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(bytes);
}

// A missing file and an empty one both give an empty array; `exists` tells them apart.
QByteArray TempHome::read(const QString &rel) const
{
    QFile f(file(rel));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void S_BuiltinTexts_Restore()
{
    for (int t = 0; t < g_uiTextTableCount; ++t) {
        const UiTextTable &table = g_uiTextTables[t];
        for (int c = 0; c < table.count; ++c)
            *table.columns[c].global = QString::fromUtf16(table.columns[c].builtin);
    }
}

bool TempHome::exists(const QString &rel) const { return QFileInfo::exists(file(rel)); }

LanguageFont::LanguageFont(const QString &language, const QString &fontName, int fontSize)
    : m_language(G_Language), m_fontName(G_FONT_NAME_1), m_fontSize(G_FONT_SIZE_1)
{
    G_Language = language;
    // With a size of 0 or less the font stays as it is and `fontName` is ignored.
    if (fontSize > 0) {
        G_FONT_NAME_1 = fontName;
        G_FONT_SIZE_1 = short(fontSize);
    }
}

LanguageFont::~LanguageFont()
{
    G_Language = m_language;
    G_FONT_NAME_1 = m_fontName;
    G_FONT_SIZE_1 = m_fontSize;
}

} // namespace testkit

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen")
                                                                    : qgetenv("QT_QPA_PLATFORM"));
    // Outside a TempHome the program folder is an empty folder of this run, never the folder of
    // the test program (the build's program folder).
    QTemporaryDir sandbox;
    for (const QString &f : testkit::kHomeFolders)
        QDir().mkpath(sandbox.path() + "/" + f);
    // Must come before the `comReset` loop, which builds its paths from this variable.
    qputenv("KELVANE_HOME", sandbox.path().toLocal8Bit());
    F_AppPath_Reset();
    // No test opens a serial device of the machine: every COM port names nothing until a test
    // points it at a pseudo-terminal of its own.
    for (int n = 1; n <= 16; ++n)
        testkit::comReset(n);
    if (argc >= 3 && qstrcmp(argv[1], "--helper") == 0) {
        T_Application app(argc, argv);
        const auto it = testkit::helpers().find(QString::fromLocal8Bit(argv[2]));
        if (it == testkit::helpers().end()) {
            std::fprintf(stderr, "no helper %s\n", argv[2]);
            return 2;
        }
        // For `--helper holdLock a b` the helper gets {a, b}: program, switch and name are
        // dropped.
        return it->second(app, app.arguments().mid(3));
    }
    QApplication app(argc, argv);
    MsgBoxScript::begin();
    int failed = 0;
    // KELVANE_TEST_CLASS=<name> runs that test class alone (while working on it).
    const QByteArray only = qgetenv("KELVANE_TEST_CLASS");
    for (auto &entry : testkit::registry()) {
        if (!only.isEmpty() && only != entry.first)
            continue;
        std::unique_ptr<QObject> t(entry.second());
        MsgBoxScript::begin();
        Clock_Reset();
        failed += QTest::qExec(t.get(), argc, argv);
    }
    // Not the sum itself: exit codes are commonly cut to 8 bits, where 256 failures would read as
    // 0.
    return failed ? 1 : 0;
}
