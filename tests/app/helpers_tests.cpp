// The progress window as long work drives it, the file and drive helpers, and the graph marks.
#include "menufixture.h"
#include "frame/files.h"
#include "platform/filedialog.h"
#include "uitexts/uitexts_gen.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QtTest>
#include <cerrno>
#include <stdexcept>

// Runs the progress window, the file and folder helpers and the drive helpers against real
// temporary folders and made-up device lists. A ProgressTask owns the window for as long as it
// lives, so the progress cases use inner scopes and exceptions to end a task and then look for a
// window left over. The file cases create real files in a QTemporaryDir and compare both the
// return value and what remains on disk. QtTest calls init() and cleanup() around each data row,
// so the global texts, the program folder and the loaded forms changed by one row do not reach the
// next.
class ProgressTest : public QObject {
    Q_OBJECT
    MenuFixture fx;
private slots:
    void init() { fx.setUp(); }
    void cleanup() { fx.tearDown(); }

    // The caption is the task text, one blank and the window's own caption. In the English row the
    // own caption starts with a blank itself, hence the two blanks in "data.  Please". With a null
    // caption the joining blank stays, which gives "Saving. ".
    void captionAndSteps_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("ownCaption"); // empty: the built-in one
        QTest::addColumn<QString>("task");
        QTest::addColumn<QString>("caption");
        QTest::newRow("built-in") << "Japanese" << "" << L_F_PROGRESS_BAR_FRM_CAPTION_3
                                  << "受信データ保存中です。  しばらくお待ち下さい。";
        QTest::newRow("English") << "English" << " Please wait." << "Saving received data."
                                 << "Saving received data.  Please wait.";
        QTest::newRow("caption NULL in the row") << "English" << "<null>" << "Saving." << "Saving. ";
    }
    void captionAndSteps()
    {
        QFETCH(QString, language);
        QFETCH(QString, ownCaption);
        QFETCH(QString, task);
        QFETCH(QString, caption);
        MenuFixture::language(language);
        // An empty column already means "keep the built-in caption", so the marker "<null>" stands
        // for a null string. The caption is a global text and has to be changed before the task is
        // made; tearDown() loads the built-in texts again.
        if (ownCaption == "<null>")
            L_F_PROGRESS_BAR_FRM_CAPTION_0.clear();
        else if (!ownCaption.isEmpty())
            L_F_PROGRESS_BAR_FRM_CAPTION_0 = ownCaption;
        {
            // The inner scope ends the task, and its destructor has to take the window away before
            // the check that follows the block.
            ProgressTask t(task, 3);
            Frm_ProgressBar &w = FormOf<Frm_ProgressBar>();
            QVERIFY(w.isVisible());
            QCOMPARE(w.windowTitle(), caption);
            QCOMPARE(w.ProgressBar1->maximum(), 3);
            QCOMPARE(w.ProgressBar1->value(), 0);
            // language() stores the same font name for Japanese too, so the language of the row
            // decides whether the font is checked, not the font setting.
            if (language != "Japanese")
                QCOMPARE(w.font().family(), QString("DejaVu Sans"));
            QVERIFY(!(w.windowFlags() & Qt::WindowCloseButtonHint));
            t.S_Step_Next();
            t.S_Step_Next();
            QCOMPARE(w.ProgressBar1->value(), 2);
            // Two steps of three are done, so 7 is far past the end and the bar has to stop at 3.
            t.S_Step_Set(7); // never beyond the maximum
            QCOMPARE(w.ProgressBar1->value(), 3);
        }
        QVERIFY(!FormLoaded<Frm_ProgressBar>());
        // The next task starts again from the window's own caption.
        ProgressTask again("Next", 1);
        // After the null row this expects just "Next " with its blank. Text left from the first
        // task would show up here.
        QCOMPARE(FormOf<Frm_ProgressBar>().windowTitle(), "Next " + L_F_PROGRESS_BAR_FRM_CAPTION_0);
    }

    // Work without steps, or whose size is not known yet, shows an empty bar: a range of 0 to 0
    // would be Qt's moving "busy" bar.
    void noStepsShowAnEmptyBar()
    {
        // An empty bar needs a maximum above its minimum and a value at the minimum: 0 to 1 with
        // value 0 passes, 0 to 0 does not. QFAIL returns from the lambda only, so the calling test
        // runs on after a failure but is still marked as failed.
        auto empty = [](const char *what) {
            const QProgressBar *bar = FormOf<Frm_ProgressBar>().ProgressBar1;
            if (bar->maximum() <= bar->minimum() || bar->value() != bar->minimum())
                QFAIL(qPrintable(QString("%1: range %2-%3, value %4").arg(what).arg(bar->minimum())
                                     .arg(bar->maximum()).arg(bar->value())));
        };
        {
            ProgressTask t("Task", 0);
            empty("no steps");
            t.S_Step_Next();
            empty("a step beyond none");
        }
        ProgressTask later;
        QVERIFY(!FormLoaded<Frm_ProgressBar>());
        // A task made without arguments has no window until Show() is called, and at that moment
        // its size is still unknown.
        later.Show("Task");
        empty("shown before its size");
        // The maximum comes before the step because steps are held to the maximum: with 4 set
        // first, step 4 is shown as 4.
        later.S_Max_Set(4);
        later.S_Step_Set(4);
        QCOMPARE(FormOf<Frm_ProgressBar>().ProgressBar1->value(), 4);
        // Going from 4 of 4 to no size has to reset the value as well as keep a non-empty range,
        // or the bar would stay full.
        later.S_Max_Set(0);
        empty("size back to none");
    }

    // Work that fails half-way leaves no progress window behind.
    void failureLeavesNoWindow()
    {
        // The owner is declared outside the try block so that it outlives the task and can be
        // searched for child windows afterwards.
        QWidget owner;
        try {
            ProgressTask t(L_F_PROGRESS_BAR_FRM_CAPTION_1, 10, &owner);
            for (int i = 1; i <= 10; ++i) {
                t.S_Step_Set(i);
                // Throws after step 4 of 10. Unwinding destroys the task before the handler is
                // entered, so its destructor alone has to remove the window.
                if (i == 4)
                    throw std::runtime_error("database error");
            }
        } catch (const std::runtime_error &) {
        }
        QVERIFY(!FormLoaded<Frm_ProgressBar>());
        // Looks through the owner's children as well, which finds a window that is no longer
        // registered as loaded but still exists.
        QVERIFY(owner.findChildren<Frm_ProgressBar *>().isEmpty());
    }
};

// Covers the helpers that work on files, folders and drives. fx supplies a fresh program folder
// for each row, which the error log and the SaveData checks rely on.
class FilesTest : public QObject {
    Q_OBJECT
    MenuFixture fx;
private slots:
    void init() { fx.setUp(); }
    void cleanup() { fx.tearDown(); }

    // Each forbidden character becomes one "_", so the length stays the same except for the empty
    // value, which becomes "_". A dot is replaced only at the start or end: "../../etc/passwd"
    // loses its first dot and its slashes but keeps the other three dots. In "abc. " the last
    // character is the blank, so the dot before it stays.
    void safeFileName_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("name");
        QTest::newRow("plain id") << "000123" << "000123";
        QTest::newRow("japanese name") << "山田 太郎" << "山田 太郎";
        QTest::newRow("separators") << "../../etc/passwd" << "_._.._etc_passwd";
        QTest::newRow("backslash and drive") << "C:\\x" << "C__x";
        QTest::newRow("reserved") << "a*b?c\"d<e>f|g" << "a_b_c_d_e_f_g";
        QTest::newRow("control") << "a\nb\tc" << "a_b_c";
        QTest::newRow("dot names") << ".." << "__";
        QTest::newRow("trailing dot and blank") << "abc. " << "abc._";
        QTest::newRow("empty") << "" << "_";
    }
    void safeFileName()
    {
        QFETCH(QString, value);
        QFETCH(QString, name);
        QCOMPARE(F_SafeFileName(value), name);
        QTemporaryDir dir;
        // The name is also used as a path: whatever the value was, the file has to lie directly in
        // the folder and not above or below it.
        const QFileInfo made(dir.path() + "/" + F_SafeFileName(value));
        QCOMPARE(made.absoluteDir().absolutePath(), QDir(dir.path()).absolutePath());
    }

    // The result is the highest number found plus one, and gaps are not filled: 01 and 03 give 4.
    // The separator before the number may differ, but stem and extension have to match. One
    // matching name without a number gives -1, even beside a good 01.
    void fileSeq_data()
    {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<int>("next");
        QTest::newRow("empty folder") << QStringList() << 1;
        QTest::newRow("two numbers") << QStringList{"Result20101215-01.dat", "Result20101215-03.dat"} << 4;
        QTest::newRow("separator differs") << QStringList{"Result20101215_07.dat"} << 8;
        QTest::newRow("other stem or extension") << QStringList{"Result20101216-05.dat", "Result20101215-09.txt", "x.dat"} << 1;
        QTest::newRow("not a number") << QStringList{"Result20101215-01.dat", "Result20101215-ab.dat"} << -1;
    }
    void fileSeq()
    {
        QFETCH(QStringList, files);
        QFETCH(int, next);
        QTemporaryDir dir;
        for (const QString &f : files) {
            QFile file(dir.filePath(f));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        // Counted by mistake, this folder would turn each expected result into 100 or more.
        QDir().mkdir(dir.filePath("Result20101215-99.dat")); // folders do not count
        QCOMPARE(F_FileSeq_Next("Result20101215-00.dat", dir.path() + "/"), next);
        // A result of -1 has to leave exactly one error log, and a normal result none.
        const QStringList logs = QDir(fx.home->file("ErrorLogBox")).entryList(QDir::Files);
        QCOMPARE(logs.size(), next == -1 ? 1 : 0);
        if (next == -1)
            QVERIFY(fx.home->read("ErrorLogBox/" + logs[0]).contains("Mdl_Global"));
    }

    void writeTest()
    {
        QTemporaryDir dir;
        // Zero means that a file could be written. The probe file has to be gone again, hidden
        // files included.
        QCOMPARE(F_WriteTest(dir.path()), 0);
        QVERIFY(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
        // A name already taken is passed over.
        QFile taken(dir.filePath("~FDWC0.TMP"));
        QVERIFY(taken.open(QIODevice::WriteOnly));
        taken.close();
        QCOMPARE(F_WriteTest(dir.path()), 0);
        // The file that was there before must survive: the probe may delete only what it created
        // itself.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"~FDWC0.TMP"});
        QCOMPARE(F_WriteTest(dir.path() + "/missing"), 100);
        // Together with number 0 from above this takes all names from 0 to 999. With no free name
        // left the test gives 100, the same result as for a missing folder.
        for (int n = 1; n <= 999; ++n) {
            QFile f(dir.filePath(QString("~FDWC%1.TMP").arg(n)));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        QCOMPARE(F_WriteTest(dir.path()), 100);
    }

    // Only a refused write, by a read-only medium or by missing permission, gives 1. The other two
    // errors give the general 100.
    void writeTestResult_data()
    {
        QTest::addColumn<int>("err");
        QTest::addColumn<int>("result");
        QTest::newRow("read-only medium") << EROFS << 1;
        QTest::newRow("permission denied") << EACCES << 1;
        QTest::newRow("no medium") << ENOMEDIUM << 100;
        QTest::newRow("full") << ENOSPC << 100;
    }
    void writeTestResult()
    {
        QFETCH(int, err);
        QFETCH(int, result);
        QCOMPARE(F_WriteTest_Result(err), result);
    }

    // The first removable device decides. In the last row sdb is removable but not mounted, so the
    // answer is "found, not ready", although sdc behind it is ready.
    void removableDrive_data()
    {
        QTest::addColumn<QString>("devices"); // name:removable:mountPoint:ready, separated by ","
        QTest::addColumn<bool>("found");
        QTest::addColumn<bool>("ready");
        QTest::addColumn<QString>("drive");
        QTest::newRow("none") << "sda:0:/:1" << false << false << "";
        QTest::newRow("first of two") << "sda:0:/:1,sdb:1:/media/a:1,sdc:1:/media/b:1" << true << true << "/media/a";
        QTest::newRow("not mounted") << "sda:0:/:1,sdb:1::0,sdc:1:/media/b:1" << true << false << "";
    }
    void removableDrive()
    {
        QFETCH(QString, devices);
        QFETCH(bool, found);
        QFETCH(bool, ready);
        QFETCH(QString, drive);
        QList<DriveEntry> list;
        for (const QString &d : devices.split(',')) {
            const QStringList p = d.split(':');
            // An empty mount point still yields four parts: "sdb:1::0" splits into "sdb", "1", ""
            // and "0".
            list << DriveEntry{p[0], p[1] == "1", p[2], p[3] == "1"};
        }
        QString got = "unchanged";
        // Both flags start as the opposite of what is expected, so the function has to write them.
        // The path must stay untouched unless a drive is ready.
        bool f = !found, r = !ready;
        S_RemovableDrive_Pick(list, got, f, r);
        QCOMPARE(f, found);
        QCOMPARE(r, ready);
        QCOMPARE(got, ready ? drive : QString("unchanged"));
    }

    // The block devices say themselves whether they are removable; optical drives do not count.
    void drivesFromBlockDevices()
    {
        QTemporaryDir sys;
        // Builds one device folder in the layout the helper reads. The files close when the lambda
        // returns, so their contents are on disk before the list is made.
        auto dev = [&](const QString &name, const QByteArray &removable, const QByteArray &type) {
            QDir().mkpath(sys.filePath("block/" + name + "/device"));
            QFile r(sys.filePath("block/" + name + "/removable"));
            QVERIFY(r.open(QIODevice::WriteOnly));
            r.write(removable + "\n");
            QFile t(sys.filePath("block/" + name + "/device/type"));
            QVERIFY(t.open(QIODevice::WriteOnly));
            t.write(type + "\n");
        };
        // sdb is made before sda, while the list is expected in name order. sr0 has the same
        // removable flag as sdb and differs in its type, which is enough to count it as not
        // removable.
        dev("sdb", "1", "0");
        dev("sda", "0", "0");
        dev("sr0", "1", "5");
        const QList<DriveEntry> list = F_Drives_List(sys.path());
        QCOMPARE(list.size(), 3);
        QCOMPARE(list[0].device, QString("sda"));
        QVERIFY(!list[0].removable);
        QCOMPARE(list[1].device, QString("sdb"));
        QVERIFY(list[1].removable);
        QVERIFY(!list[2].removable);
    }

    void selectFolder()
    {
        FileDialogScript::begin();
        FileDialogScript::answer("");
        FileDialogScript::answer("/data/out");
        QString path = "old";
        // An empty answer also returns true and replaces "old" with an empty path, so the caller
        // has to look at the path and not only at the result.
        QVERIFY(F_SelectFolder(nullptr, path));
        QCOMPARE(path, QString());
        QVERIFY(F_SelectFolder(nullptr, path));
        QCOMPARE(path, QString("/data/out"));
        QCOMPARE(FileDialogScript::asked().size(), 2);
        QCOMPARE(FileDialogScript::asked()[0].title, QString("フォルダを選択してください。"));
        FileDialogScript::end();
    }

    void deleteAndFolders()
    {
        QTemporaryDir dir;
        for (const char *n : {"a.tmp", "b.tmp", "c.dat"}) {
            QFile f(dir.filePath(n));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        QVERIFY(S_File_Delete(dir.filePath("*.tmp")));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"c.dat"});
        // A pattern that matches nothing counts as success.
        QVERIFY(S_File_Delete(dir.filePath("none?.x")));
        QVERIFY(F_FolderExists(dir.path()));
        QVERIFY(!F_FolderExists(dir.filePath("c.dat")));

        QVERIFY(S_SaveDataDir_Make());
        QVERIFY(F_FolderExists(fx.home->file("Kelvane/SaveData")));
        QVERIFY(S_SaveDataDir_Make()); // already there
    }
};

KELVANE_TEST(ProgressTest);
KELVANE_TEST(FilesTest);
#include "helpers_tests.moc"
