// The window gallery: kelvane_gallery --out DIR [--lang Japanese|English|Polish|all]... [--only TEXT]
//
// Lays out a temporary program folder from the sources (the shipped files of resources/home and
// the base database with its sample patients), then for every language and every registered shot:
// loads the language (built-in texts, the language's font), opens the window, lets its events
// settle, grabs the whole top-level window into <name>_<Language>.png and closes it again.
// Runs offscreen (QT_QPA_PLATFORM=offscreen, the default without a display) or on an X server.
// Message boxes are never shown: they are answered with their first button and listed.
#include "gallery.h"

#include "frame/basedb.h"
#include "frame/db.h"
#include "frame/globals.h"
#include "frame/language.h"
#include "frame/locale_format.h"
#include "frame/progfolder.h"
#include "platform/apppath.h"
#include "platform/msgbox.h"
#include "platform/screen.h"
#include "settings/master.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <cstdio>

namespace {

// The languages the gallery knows, with the interface font each uses.
struct GalleryLanguage {
    const char *name;
    const char *font; // nullptr: the built-in (Japanese) font
    short size;
};
const GalleryLanguage kLanguages[] = {{"Japanese", nullptr, 0}, {"English", "Tahoma", 8}, {"Polish", "Tahoma", 8}};

void say(const QString &line) { std::fprintf(stdout, "%s\n", qPrintable(line)); std::fflush(stdout); }
void complain(const QString &line) { std::fprintf(stderr, "kelvane_gallery: %s\n", qPrintable(line)); }

void copyTree(const QString &from, const QString &to)
{
    QDir().mkpath(to);
    for (const QFileInfo &fi : QDir(from).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (fi.isDir())
            copyTree(fi.filePath(), to + "/" + fi.fileName());
        else
            QFile::copy(fi.filePath(), to + "/" + fi.fileName());
    }
}

// A program folder of our own, from the sources: the shipped files and a fresh base database.
bool homeLayOut(const QString &home, QString *error)
{
    for (const char *dir : {"Resource", "Database", "ErrorLogBox"})
        QDir().mkpath(home + "/" + dir);
    copyTree(QStringLiteral(KELVANE_SOURCE_DIR "/resources/home"), home);
    if (!F_BaseDb_Create(home + "/Database/Pradix.mdb", error))
        return false;
    qputenv("KELVANE_HOME", home.toLocal8Bit());
    F_AppPath_Reset();
    S_ResourcePaths_Set();
    // The database is the folder's own, whatever the shipped pointer file says.
    G_DbPath = home + "/Database/Pradix.mdb";
    G_DbTempPath = home + "/Database/Pradix.$$$";
    QSqlError err;
    if (!F_SharedDb_Open(&err)) {
        *error = err.text();
        return false;
    }
    S_Master_Load();
    return true;
}

// The language's texts as built in, with its own font.
void languageLoad(const GalleryLanguage &l)
{
    QFile f(G_LanguageFile);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(QByteArray(l.name) + "\r\n");
    f.close();
    // No text database in this folder: every table keeps its built-in texts.
    S_Language_Load();
    G_Language = QString::fromLatin1(l.name);
    if (l.font) {
        G_FONT_NAME_1 = QString::fromLatin1(l.font);
        G_FONT_SIZE_1 = l.size;
    }
    S_LocaleFormat_Set();
}

void settle(int ms)
{
    QElapsedTimer t;
    t.start();
    do {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QThread::msleep(5);
    } while (t.elapsed() < ms);
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    app.setQuitOnLastWindowClosed(false);

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Grabs every registered window into PNG files."));
    parser.addHelpOption();
    parser.addOption({QStringLiteral("lang"), QStringLiteral("Japanese, English, Polish or all (repeatable)."),
                      QStringLiteral("language")});
    parser.addOption({QStringLiteral("out"), QStringLiteral("Folder for the PNG files."), QStringLiteral("dir")});
    parser.addOption({QStringLiteral("only"), QStringLiteral("Only the shots whose name contains this text."),
                      QStringLiteral("text")});
    parser.process(app);
    if (!parser.isSet(QStringLiteral("out"))) {
        complain(QStringLiteral("--out DIR is required"));
        return 2;
    }
    const QString out = parser.value(QStringLiteral("out"));
    if (!QDir().mkpath(out)) {
        complain(QStringLiteral("cannot create %1").arg(out));
        return 2;
    }
    QList<GalleryLanguage> languages;
    QStringList asked = parser.values(QStringLiteral("lang"));
    if (asked.isEmpty() || asked.contains(QStringLiteral("all"), Qt::CaseInsensitive))
        asked = {QStringLiteral("Japanese"), QStringLiteral("English"), QStringLiteral("Polish")};
    for (const QString &name : asked) {
        bool known = false;
        for (const GalleryLanguage &l : kLanguages) {
            if (name.compare(QLatin1String(l.name), Qt::CaseInsensitive) == 0) {
                languages << l;
                known = true;
            }
        }
        if (!known) {
            complain(QStringLiteral("unknown language %1").arg(name));
            return 2;
        }
    }
    const QString only = parser.value(QStringLiteral("only"));

    S_FontSubstitutions_Install();
    MsgBoxScript::begin();
    QTemporaryDir home;
    QString error;
    if (!home.isValid() || !homeLayOut(home.path(), &error)) {
        complain(QStringLiteral("cannot lay out the program folder: %1").arg(error));
        return 1;
    }

    int failed = 0, written = 0;
    for (const GalleryLanguage &l : languages) {
        languageLoad(l);
        for (const GalleryShot &shot : G_GalleryShots()) {
            if (!only.isEmpty() && !shot.name.contains(only, Qt::CaseInsensitive))
                continue;
            const QString file = out + "/" + shot.name + "_" + QLatin1String(l.name) + ".png";
            MsgBoxScript::clear();
            QWidget *w = shot.open ? shot.open() : nullptr;
            if (!w) {
                complain(QStringLiteral("%1: the window did not open").arg(shot.name));
                ++failed;
                continue;
            }
            settle(150);
            const QPixmap picture = w->window()->grab();
            if (picture.isNull() || !picture.save(file, "PNG")) {
                complain(QStringLiteral("%1: cannot write %2").arg(shot.name, file));
                ++failed;
            } else {
                ++written;
                say(file);
            }
            for (const ShownBox &b : MsgBoxScript::shown())
                say(QStringLiteral("  box: ") + b.text.simplified());
            if (shot.close)
                shot.close();
            settle(20);
        }
    }
    S_SharedDb_Close();
    say(QStringLiteral("%1 pictures written, %2 failed").arg(written).arg(failed));
    return failed ? 1 : 0;
}
