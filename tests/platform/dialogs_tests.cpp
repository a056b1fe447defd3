// The message box and the file dialogs as a person meets them: boxes that fit the screen, filters
// that list the files they name.
#include "common/testkit.h"
#include "platform/filedialog.h"
#include "platform/msgbox.h"

#include <QAbstractButton>
#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>
#include <QScrollArea>
#include <QtTest>
#include <memory>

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
