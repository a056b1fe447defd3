// The message box and the file dialogs as a person meets them: boxes that fit the screen, filters
// that list the files they name.
#include "common/testkit.h"
#include "frame/globals.h"
#include "frame/language.h"
#include "frame/locale_format.h"
#include "platform/application.h"
#include "platform/filedialog.h"
#include "platform/msgbox.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QFileDialog>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QProcess>
#include <QScreen>
#include <QScrollArea>
#include <QTreeView>
#include <QtTest>
#include <memory>

namespace {
// The file dialog in a process of its own, whose desktop locale its environment sets: the program's
// language is args[0] (loaded from the shipped texts as at start-up), and the save dialog lists the
// folder args[1] with the PDF filter. It writes what the dialog shows, a line for each: "filter",
// "look in", each listed row's four columns, and each column's room ("fit", needed, given).
int fileDialogMain(T_Application &, const QStringList &args)
{
    testkit::TempHome home(true);
    home.write("Resource/Language.txt", args.value(0).toUtf8() + "\r\n");
    G_LanguageFile = home.file("Resource/Language.txt");
    G_MessageDbPath = home.file("Resource/MessageData_V.mdb");
    S_Language_Load();
    S_LocaleFormat_Set(); // the desktop's date order, as at start-up
    const std::unique_ptr<QFileDialog> dialog =
        F_FileDialog_Make(QStringLiteral("save"), QString(), args.value(1) + QStringLiteral("/report.pdf"), F_PdfFilter_Get());
    dialog->show();
    auto *view = dialog->findChild<QTreeView *>(QStringLiteral("treeView"));
    if (!view)
        return 2;
    // What each column's texts need (the tree view keeps the measure to itself).
    auto need = [view](int column) { return static_cast<const QAbstractItemView *>(view)->sizeHintForColumn(column); };
    QAbstractItemModel *model = view->model();
    auto cell = [&](int row, int column) { return model->index(row, column, view->rootIndex()).data().toString(); };
    auto listed = [&] {
        if (model->rowCount(view->rootIndex()) != 2)
            return false;
        for (int r = 0; r < 2; ++r)
            if (cell(r, 2).isEmpty() || cell(r, 3).isEmpty())
                return false;
        return true;
    };
    auto fits = [&] {
        for (int c = 1; c < 4; ++c)
            if (need(c) > view->header()->sectionSize(c))
                return false;
        return true;
    };
    if (!QTest::qWaitFor(listed, 60000))
        return 3;
    QTest::qWaitFor(fits, 10000);
    QTextStream out(stdout);
    out << "filter\t" << dialog->findChild<QComboBox *>(QStringLiteral("fileTypeCombo"))->currentText() << "\n";
    out << "look in\t" << dialog->findChild<QLabel *>(QStringLiteral("lookInLabel"))->text() << "\n";
    for (int r = 0; r < 2; ++r)
        out << "row\t" << cell(r, 0) << "\t" << cell(r, 1) << "\t" << cell(r, 2) << "\t" << cell(r, 3) << "\n";
    for (int c = 0; c < 4; ++c)
        out << "fit\t" << c << "\t" << need(c) << "\t" << view->header()->sectionSize(c) << "\n";
    out << "end\n";
    return 0;
}
} // namespace

KELVANE_TEST_HELPER(fileDialog, fileDialogMain);

class DialogsTest : public QObject {
    Q_OBJECT
private slots:
    void fileFilter_data()
    {
        QTest::addColumn<QString>("given");
        QTest::addColumn<QString>("qt");
        QTest::newRow("old pair") << "CSV Files (*.CSV)|*.CSV" << "CSV Files (*.CSV *.csv)";
        QTest::newRow("old two pairs") << "Text (*.txt)|*.txt;*.TSV|All|*.*"
                                       << "Text (*.txt *.TXT *.TSV *.tsv);;All (*.*)";
        QTest::newRow("qt form") << "CSV Files (*.CSV)" << "CSV Files (*.CSV *.csv)";
        QTest::newRow("qt two entries") << "mdb Files (*.mdb);;All (*)" << "mdb Files (*.mdb *.MDB);;All (*)";
        QTest::newRow("empty") << "" << "";
    }
    void fileFilter()
    {
        QFETCH(QString, given);
        QFETCH(QString, qt);
        QCOMPARE(F_FileFilter_Qt(given), qt);
    }

    // The filter the dialog receives is the converted one, once, wherever the caller wrote it.
    void dialogGetsQtFilter()
    {
        FileDialogScript::begin();
        F_FileSave_Dialog(QString(), QStringLiteral("a.CSV"), QStringLiteral("CSV Files (*.CSV)|*.CSV"));
        F_FileOpen_Dialog(QString(), QString(), QStringLiteral("CSV Files (*.CSV)|*.CSV"));
        QCOMPARE(FileDialogScript::asked().size(), 2);
        for (const auto &a : FileDialogScript::asked())
            QCOMPARE(a.filter, QStringLiteral("CSV Files (*.CSV *.csv)"));
        FileDialogScript::end();
    }

    // The file dialog speaks the interface's language on a desktop of another: Qt's words, the file
    // type the program offers, the types, sizes and dates of the files; and shows every column whole.
    void fileDialogInInterfaceLanguage_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("desktop");
        QTest::addColumn<QStringList>("expected"); // filter, look in, the folder's row, the file's row
        // The dates in the program's own order and separator, as its other windows write them:
        // the desktop's order and separator, the year in front in Japanese.
        auto ja = [](const QString &date) {
            return QStringList{"PDFファイル (*.pdf *.PDF)", "アドレス:", "report.pdf|903 バイト|PDF ドキュメント|" + date + " 21:45",
                               "sub||フォルダ|"};
        };
        auto en = [](const QString &date) {
            return QStringList{"PDF Files (*.pdf *.PDF)", "Look in:", "report.pdf|903 bytes|PDF document|" + date + " 21:45",
                               "sub||Folder|"};
        };
        QTest::newRow("Japanese on ja_JP") << "Japanese" << "ja_JP.UTF-8" << ja("2026/12/18");
        QTest::newRow("Japanese on en_GB") << "Japanese" << "en_GB.UTF-8" << ja("2026/12/18");
        QTest::newRow("Japanese on de_DE") << "Japanese" << "de_DE.UTF-8" << ja("2026.12.18");
        QTest::newRow("English on ja_JP") << "English" << "ja_JP.UTF-8" << en("2026/12/18");
        QTest::newRow("English on en_US") << "English" << "en_US.UTF-8" << en("12/18/2026");
        QTest::newRow("English on en_GB") << "English" << "en_GB.UTF-8" << en("18/12/2026");
        QTest::newRow("English on de_DE") << "English" << "de_DE.UTF-8" << en("18.12.2026");
    }
    void fileDialogInInterfaceLanguage()
    {
        QFETCH(QString, language);
        QFETCH(QString, desktop);
        QFETCH(QStringList, expected);
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir("sub"));
        QFile pdf(dir.filePath("report.pdf"));
        QVERIFY(pdf.open(QIODevice::WriteOnly));
        pdf.write(QByteArray("%PDF-1.4\n").leftJustified(903, ' '));
        pdf.flush();
        const QDateTime modified(QDate(2026, 12, 18), QTime(21, 45));
        QVERIFY(pdf.setFileTime(modified, QFileDevice::FileModificationTime));
        pdf.close();

        // The desktop's locale is the environment's, as a desktop session gives it.
        const QByteArray lcAll = qgetenv("LC_ALL"), lang = qgetenv("LANG");
        qputenv("LC_ALL", desktop.toLatin1());
        qputenv("LANG", desktop.toLatin1());
        std::unique_ptr<QProcess> p(testkit::helperStart(QStringLiteral("fileDialog"), {language, dir.path()}));
        qputenv("LC_ALL", lcAll);
        qputenv("LANG", lang);
        QVERIFY(p->waitForFinished(120000));
        const QString shown = QString::fromUtf8(p->readAllStandardOutput()).replace(QChar(0x202F), QLatin1Char(' '));
        QVERIFY2(p->exitCode() == 0 && shown.endsWith("end\n"),
                 qPrintable(shown + QString::fromUtf8(p->readAllStandardError())));

        QStringList rows;
        for (const QString &line : shown.split('\n', Qt::SkipEmptyParts)) {
            QStringList f = line.split('\t');
            const QString what = f.takeFirst();
            if (what == "filter" || what == "look in")
                rows << f.join('|');
            else if (what == "row")
                rows << f.join('|');
            else if (what == "fit")
                QVERIFY2(f[0] == "0" || f[1].toInt() <= f[2].toInt(),
                         qPrintable(QStringLiteral("column %1 needs %2 px, has %3").arg(f[0], f[1], f[2])));
        }
        // The file before the folder; the folder's date is the time the test made it: only its
        // presence is checked.
        QVERIFY(rows.size() == 4);
        if (rows[2].startsWith("sub|"))
            rows.swapItemsAt(2, 3);
        QVERIFY(!rows[3].endsWith('|'));
        rows[3] = rows[3].section('|', 0, 2) + '|';
        QCOMPARE(rows, expected);
    }

    // A box with a list far taller than the screen keeps its buttons on the screen; the list scrolls.
    void longBoxFitsScreen_data()
    {
        QTest::addColumn<int>("lines");
        QTest::addColumn<bool>("scrolls");
        QTest::newRow("short") << 3 << false;
        QTest::newRow("300 lines") << 300 << true;
    }
    void longBoxFitsScreen()
    {
        QFETCH(int, lines);
        QFETCH(bool, scrolls);
        QStringList text;
        for (int i = 1; i <= lines; ++i)
            text << QStringLiteral("%1行目: 患者ID P%1 は取り込めませんでした。").arg(i);
        std::unique_ptr<QMessageBox> mb(F_MsgBox_Make(text.join("\r\n"), vbOKOnly | vbExclamation, "T"));
        mb->show();
        QVERIFY(QTest::qWaitForWindowExposed(mb.get()));
        const QRect avail = QGuiApplication::primaryScreen()->availableGeometry();
        QVERIFY2(mb->frameGeometry().height() <= avail.height(), qPrintable(QString::number(mb->height())));
        QVERIFY(mb->frameGeometry().width() <= avail.width());
        QCOMPARE(mb->findChild<QScrollArea *>("msgbox_scroll") != nullptr, scrolls);
        QAbstractButton *ok = mb->button(QMessageBox::Ok);
        QVERIFY(ok && ok->isVisible());
        const QRect okOnScreen(ok->mapToGlobal(QPoint(0, 0)), ok->size());
        QVERIFY(avail.contains(okOnScreen));
    }
};

KELVANE_TEST(DialogsTest);
#include "dialogs_tests.moc"
