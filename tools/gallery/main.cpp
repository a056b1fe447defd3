// The window gallery: kelvane_gallery --out DIR [--lang Japanese|English|Polish|all]... [--only TEXT] [--pdf]
//
// Every shot in every language runs in a process of its own (the program run again with --shot),
// so that no shot sees what an earlier one left in the program's state. That process lays out a
// temporary program folder from the sources (the shipped files of resources/home, the text
// database the build made from resources/msgdb, and the base database with its sample patients),
// loads the language as the program does (its rows of the text database, its font), opens the
// window, lets its events settle, grabs the whole top-level window into <name>_<Language>.png,
// lists every text that does not fit its control ("cut:"), and every text of a canvas or a previewed
// page that is cut or runs into another ("canvas:").
// Runs offscreen (QT_QPA_PLATFORM=offscreen, the default without a display) or on an X server.
// Message boxes are never shown: they are answered with their first button and listed.
#include "gallery.h"
#include "fitcheck.h"

#include "frame/basedb.h"
#include "frame/db.h"
#include "frame/globals.h"
#include "frame/language.h"
#include "frame/locale_format.h"
#include "frame/progfolder.h"
#include "platform/apppath.h"
#include "platform/msgbox.h"
#include "platform/screen.h"
#include "reports/printpreview.h"
#include "reports/printsystem.h"
#include "settings/master.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

// The languages the gallery knows, with the interface font each uses.
struct GalleryLanguage {
    const char *name;
    const char *font; // nullptr: the built-in (Japanese) font
    short size;
    const char *locale; // the desktop a clinic of that language has
};
const GalleryLanguage kLanguages[] = {{"Japanese", nullptr, 0, "ja_JP"},
                                      {"English", "Tahoma", 8, "en_GB"},
                                      {"Polish", "Tahoma", 8, "pl_PL"}};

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
    // The texts of every language, as the build made them from the sources.
    QFile::copy(QStringLiteral(KELVANE_SHIPPED_TEXTDB), home + "/Resource/MessageData_V.mdb");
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

// The language as the program loads it: its rows of the text database (a language without rows
// keeps the built-in texts), and its own font.
void languageLoad(const GalleryLanguage &l)
{
    // KELVANE_GALLERY_DESKTOP (a locale name such as de_DE) shows every language on that desktop.
    const QString desktop = qEnvironmentVariable("KELVANE_GALLERY_DESKTOP");
    S_UserLocale_Set(QLocale(desktop.isEmpty() ? QString::fromLatin1(l.locale) : desktop));
    QFile f(G_LanguageFile);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(QByteArray(l.name) + "\r\n");
    f.close();
    S_Language_Load();
    G_Language = QString::fromLatin1(l.name);
    // A language whose common texts have no row keeps the Japanese font; give it its own.
    if (l.font && G_FONT_NAME_1 != QLatin1String(l.font)) {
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

// One shot in one language, in a fresh program folder: the picture, the boxes it raised, and the
// texts cut by their controls; with `pdf`, a previewed document also as <name>_<Language>.pdf.
int shotRun(const QString &name, const GalleryLanguage &l, const QString &out, bool pdf)
{
    const GalleryShot *shot = nullptr;
    for (const GalleryShot &s : G_GalleryShots())
        if (s.name == name)
            shot = &s;
    if (!shot) {
        complain(QStringLiteral("no shot %1").arg(name));
        return 2;
    }
    S_FontSubstitutions_Install();
    MsgBoxScript::begin();
    QTemporaryDir home;
    QString error;
    if (!home.isValid() || !homeLayOut(home.path(), &error)) {
        complain(QStringLiteral("cannot lay out the program folder: %1").arg(error));
        return 1;
    }
    languageLoad(l);
    const QString file = out + "/" + shot->name + "_" + QLatin1String(l.name) + ".png";
    int result = 0;
    QWidget *w = shot->open ? shot->open() : nullptr;
    if (!w) {
        complain(QStringLiteral("%1: the window did not open").arg(shot->name));
        result = 1;
    } else {
        settle(150);
        const QPixmap picture = w->window()->grab();
        if (picture.isNull() || !picture.save(file, "PNG")) {
            complain(QStringLiteral("%1: cannot write %2").arg(shot->name, file));
            result = 1;
        } else {
            say(file);
        }
        for (const T_FitFault &f : F_TextFit_Check(w->window()))
            say(QStringLiteral("  cut: %1 \"%2\" (%3) needs %4 px, has %5")
                    .arg(f.control, f.text.simplified(), f.font).arg(f.need).arg(f.have));
        // The graphs' own texts, on the window's canvases and on the pages of a preview.
        QStringList canvas = F_WindowCanvasFit_Check(w->window());
        if (auto *preview = qobject_cast<Frm_PrintPreview *>(w->window())) {
            canvas += F_PageFit_Check(preview->VSPrinter1);
            if (pdf) {
                const QString pdfFile = file.left(file.size() - 4) + ".pdf";
                QString error;
                if (F_ReportPdf_Write(preview->VSPrinter1, pdfFile, &error)) {
                    say(pdfFile);
                } else {
                    complain(QStringLiteral("%1: cannot write %2: %3").arg(shot->name, pdfFile, error));
                    result = 1;
                }
            }
        }
        for (const QString &f : canvas)
            say(QStringLiteral("  canvas: ") + f);
    }
    for (const ShownBox &b : MsgBoxScript::shown())
        say(QStringLiteral("  box: ") + b.text.simplified());
    if (w && shot->close)
        shot->close();
    settle(20);
    S_SharedDb_Close();
    return result;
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
    parser.addOption({QStringLiteral("pdf"), QStringLiteral("Also write every previewed document as a PDF file.")});
    // One shot in the first language given: what the run does for each shot, in a process of its own.
    parser.addOption({QStringLiteral("shot"), QStringLiteral("Only this shot, in this process."), QStringLiteral("name")});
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

    if (parser.isSet(QStringLiteral("shot")))
        return shotRun(parser.value(QStringLiteral("shot")), languages.value(0), out, parser.isSet(QStringLiteral("pdf")));

    // The shots run a few at a time; their reports come out in the order of the shots.
    struct Job {
        QString shot, language;
        std::unique_ptr<QProcess> process;
    };
    std::vector<Job> jobs;
    for (const GalleryLanguage &l : languages)
        for (const GalleryShot &shot : G_GalleryShots())
            if (only.isEmpty() || shot.name.contains(only, Qt::CaseInsensitive))
                jobs.push_back({shot.name, QLatin1String(l.name), nullptr});
    const int parallel = std::max(2, QThread::idealThreadCount() / 2);
    std::size_t started = 0;
    int failed = 0, written = 0;
    for (std::size_t next = 0; next < jobs.size(); ++next) {
        for (; started < jobs.size() && started < next + std::size_t(parallel); ++started) {
            Job &j = jobs[started];
            j.process = std::make_unique<QProcess>();
            j.process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
            QStringList args{"--out", out, "--lang", j.language, "--shot", j.shot};
            if (parser.isSet(QStringLiteral("pdf")))
                args << QStringLiteral("--pdf");
            j.process->start(QCoreApplication::applicationFilePath(), args);
        }
        Job &j = jobs[next];
        if (!j.process->waitForFinished(120000))
            j.process->kill();
        std::fputs(j.process->readAllStandardOutput().constData(), stdout);
        std::fflush(stdout);
        if (j.process->exitStatus() == QProcess::NormalExit && j.process->exitCode() == 0) {
            ++written;
        } else {
            complain(QStringLiteral("%1 (%2): the shot failed").arg(j.shot, j.language));
            ++failed;
        }
        j.process.reset();
    }
    say(QStringLiteral("%1 pictures written, %2 failed").arg(written).arg(failed));
    return failed ? 1 : 0;
}
