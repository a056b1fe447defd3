// The build's layout of the program folder: the shipped files go only where none are, so a
// clinic's program folder keeps its database, pointer, port, language and settings files through
// every rebuild; the build has no rule of its own that writes into (or cleans) that folder.
#include "common/testkit.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

namespace {
QByteArray contents(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void put(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// Runs the build's layout step exactly as the build does, under the desktop locale `lang` (and
// KELVANE_LANG when `chosen` is given).
bool layOut(const QString &from, const QString &to, QString *output, const QString &lang = QStringLiteral("ja_JP.UTF-8"),
            const QString &chosen = QString())
{
    if (!QFileInfo::exists(QStringLiteral(KELVANE_LAYOUT_SCRIPT))) {
        *output = QStringLiteral("no layout script at \"" KELVANE_LAYOUT_SCRIPT "\"");
        return false;
    }
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *var : {"KELVANE_LANG", "LC_ALL", "LC_MESSAGES", "LANG"})
        env.remove(QString::fromLatin1(var));
    env.insert(QStringLiteral("LANG"), lang);
    if (!chosen.isNull())
        env.insert(QStringLiteral("KELVANE_LANG"), chosen);
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral(KELVANE_CMAKE),
            {"-DFROM=" + from, "-DTO=" + to, "-P", QStringLiteral(KELVANE_LAYOUT_SCRIPT)});
    const bool ok = p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    *output = QString::fromLocal8Bit(p.readAll());
    return ok;
}

// The files of a folder, relative to it.
QStringList filesIn(const QString &folder)
{
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(folder).relativeFilePath(it.next());
    files.sort();
    return files;
}
} // namespace

class LayoutTest : public QObject {
    Q_OBJECT
private slots:
    // A new folder gets every shipped file as the shipped folder holds it (the language file too,
    // under a Japanese desktop).
    void freshFolder()
    {
        const QString shipped = QStringLiteral(KELVANE_TEST_HOME_DIR);
        const QStringList files = filesIn(shipped);
        for (const char *rel : {"Database/Pradix.mdb", "Resource/MessageData_V.mdb", "Resource/Pradix.knr",
                                "Resource/Qmcomm.mas", "Resource/Language.txt"})
            QVERIFY2(files.contains(rel), rel);
        QTemporaryDir home;
        QString out;
        QVERIFY2(layOut(shipped, home.path(), &out), qPrintable(out));
        QCOMPARE(filesIn(home.path()), files);
        for (const QString &rel : files)
            QVERIFY2(contents(home.filePath(rel)) == contents(shipped + "/" + rel), qPrintable(rel));
        for (const char *dir : {"Resource", "Database", "ErrorLogBox"})
            QVERIFY(QFileInfo(home.filePath(dir)).isDir());
    }

    // A new folder's language file names the language asked for by KELVANE_LANG, else the desktop's
    // locale; languages without texts get English. An existing language file is never rewritten.
    void languageChosenOnce_data()
    {
        QTest::addColumn<QString>("lang");
        QTest::addColumn<QString>("chosen"); // KELVANE_LANG; null: not set
        QTest::addColumn<QByteArray>("file");
        QTest::newRow("Japanese desktop") << "ja_JP.UTF-8" << QString() << QByteArray("Japanese\r\n");
        QTest::newRow("English desktop") << "en_GB.UTF-8" << QString() << QByteArray("English\r\n");
        QTest::newRow("Polish desktop") << "pl_PL.UTF-8" << QString() << QByteArray("Polish\r\n");
        QTest::newRow("Chinese desktop") << "zh_CN.UTF-8" << QString() << QByteArray("Chinese\r\n");
        QTest::newRow("Korean desktop") << "ko_KR.UTF-8" << QString() << QByteArray("Korean\r\n");
        QTest::newRow("German desktop") << "de_DE.UTF-8" << QString() << QByteArray("English\r\n");
        QTest::newRow("C locale") << "C.UTF-8" << QString() << QByteArray("English\r\n");
        QTest::newRow("name asked") << "ja_JP.UTF-8" << "english" << QByteArray("English\r\n");
        QTest::newRow("locale asked") << "en_US.UTF-8" << "ja_JP" << QByteArray("Japanese\r\n");
        QTest::newRow("empty asked") << "pl_PL" << "" << QByteArray("Polish\r\n");
    }
    void languageChosenOnce()
    {
        QFETCH(QString, lang);
        QFETCH(QString, chosen);
        QFETCH(QByteArray, file);
        QTemporaryDir home;
        QString out;
        QVERIFY2(layOut(QStringLiteral(KELVANE_TEST_HOME_DIR), home.path(), &out, lang, chosen), qPrintable(out));
        QCOMPARE(contents(home.filePath("Resource/Language.txt")), file);
        // Chosen once: another desktop and another wish later change nothing.
        QVERIFY2(layOut(QStringLiteral(KELVANE_TEST_HOME_DIR), home.path(), &out, "ko_KR.UTF-8", "Polish"), qPrintable(out));
        QCOMPARE(contents(home.filePath("Resource/Language.txt")), file);
        QVERIFY(filesIn(home.path()).filter(".layout").isEmpty());
    }

    // A folder a clinic has worked in goes through two rebuilds, the second with every shipped
    // file made anew: what the clinic's folder holds stays byte for byte, a shipped file it lost
    // comes back, and only the text database follows the shipped one.
    void populatedFolderSurvivesRebuilds()
    {
        QTemporaryDir home, rebuilt;
        const QString shipped = QStringLiteral(KELVANE_TEST_HOME_DIR);
        const QMap<QString, QByteArray> clinic = {
            {"Database/Pradix.mdb", "the clinic's patients and readings"},
            {"Resource/Pradix.knr", "/srv/share/Database/Pradix.mdb\r\n"},
            {"Resource/Language.txt", "English\r\n"},
            {"Resource/Kelvane.ini", "[WebService]\nProduction=https://clinic.example/\n"},
            {"Resource/Version110", "Version110\r\n"},
            {"ErrorLogBox/Erlog20260101.log", "a line of the error log\r\n"},
            {"Attach/P1.pdf", "%PDF a report"},
        };
        for (auto it = clinic.cbegin(); it != clinic.cend(); ++it)
            put(home.filePath(it.key()), it.value());
        put(home.filePath("Resource/MessageData_V.mdb"), "the text database of an older build");

        // The second rebuild makes every shipped file anew, with other contents.
        for (const QString &rel : filesIn(shipped))
            put(rebuilt.filePath(rel), "rebuilt " + rel.toUtf8());

        QString out;
        for (const QString &from : {shipped, rebuilt.path()}) {
            QVERIFY2(layOut(from, home.path(), &out), qPrintable(out));
            for (auto it = clinic.cbegin(); it != clinic.cend(); ++it)
                QVERIFY2(contents(home.filePath(it.key())) == it.value(), qPrintable(it.key()));
            QCOMPARE(contents(home.filePath("Resource/MessageData_V.mdb")),
                     contents(from + "/Resource/MessageData_V.mdb"));
            // The port file was never there: it comes from the first layout and stays.
            QCOMPARE(contents(home.filePath("Resource/Qmcomm.mas")), contents(shipped + "/Resource/Qmcomm.mas"));
        }
        const QStringList left = filesIn(home.path()).filter(".layout");
        QVERIFY2(left.isEmpty(), qPrintable(left.join(' ')));
    }

    // No generated rule of the build writes into the program folder or deletes from it ("clean"
    // removes every rule's output): the layout step above is the only way in.
    void buildRulesLeaveTheProgramFolderAlone()
    {
        const QString bin = QDir(QStringLiteral(KELVANE_TEST_BIN_DIR)).absolutePath();
        const QStringList guarded = {bin + "/Database/", bin + "/Resource/", bin + "/ErrorLogBox/"};
        // The rule files the build uses now (a reconfigure leaves those of removed targets behind):
        // Ninja's one file, or the targets' files that the Makefiles' top level reaches.
        QStringList ruleFiles;
        if (QFileInfo::exists(bin + "/build.ninja")) {
            ruleFiles << bin + "/build.ninja";
        } else {
            static const QRegularExpression target(QStringLiteral("-f (\\S+)/build\\.make"));
            auto it = target.globalMatch(QString::fromUtf8(contents(bin + "/CMakeFiles/Makefile2")));
            while (it.hasNext()) {
                const QString dir = bin + "/" + it.next().captured(1);
                ruleFiles << dir + "/build.make";
                if (QFileInfo::exists(dir + "/cmake_clean.cmake"))
                    ruleFiles << dir + "/cmake_clean.cmake";
            }
            ruleFiles.removeDuplicates();
        }
        QVERIFY2(ruleFiles.size() > 1, "no generated build files found");
        for (const QString &path : ruleFiles) {
            const QByteArray text = contents(path);
            QVERIFY2(text != "<missing>", qPrintable(path));
            for (const QString &g : guarded)
                QVERIFY2(!text.contains(g.toUtf8()), qPrintable(path + " names " + g));
        }
    }
};

KELVANE_TEST(LayoutTest);
#include "layout_tests.moc"
