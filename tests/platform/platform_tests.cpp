// The small platform layers that every window and file writer relies on.
#include "common/testkit.h"
#include "frame/globals.h"
#include "platform/codepage.h"
#include "platform/forms.h"
#include "platform/msgbox.h"
#include "platform/application.h"
#include "platform/apppath.h"
#include "platform/errors.h"
#include "platform/handler.h"
#include "platform/progend.h"
#include "platform/screen.h"

#include <QDialog>
#include <QDir>
#include <QProcess>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <cstdio>
#include <memory>
#include <stdexcept>

namespace {

// A button whose click handler ends the program; "continued" on stderr would show that the
// handler went on after the end.
QPushButton *endingButton(int code, QWidget *parent = nullptr)
{
    auto *b = new QPushButton(QStringLiteral("End"), parent);
    QObject::connect(b, &QPushButton::clicked, F_Handler(QStringLiteral("End"), [code] {
        S_Program_End(code);
        std::fputs("continued\n", stderr);
    }));
    return b;
}

// The loop must end by itself; a loop still running after a few seconds leaves with 99.
void watchdog() { QTimer::singleShot(5000, [] { QCoreApplication::exit(99); }); }

// Ends from a click handler inside the running loop.
testkit::HelperRegistrar endFromClick("endFromClick", [](T_Application &app, const QStringList &) {
    return app.F_Program_Run([] {
        QPushButton *b = endingButton(7);
        b->show();
        QTimer::singleShot(0, b, [b] { QTest::mouseClick(b, Qt::LeftButton); });
        watchdog();
    });
});

// Ends from a button of a modal window that a click opened: the nested loop and the main loop end.
testkit::HelperRegistrar endFromModal("endFromModal", [](T_Application &app, const QStringList &) {
    return app.F_Program_Run([] {
        auto *opener = new QPushButton(QStringLiteral("Open"));
        QObject::connect(opener, &QPushButton::clicked, F_Handler(QStringLiteral("Open"), [] {
            QDialog box;
            QPushButton *b = endingButton(5, &box);
            QTimer::singleShot(0, b, [b] { QTest::mouseClick(b, Qt::LeftButton); });
            box.exec();
            // A loop started after the end returns at once.
            QDialog later;
            later.exec();
        }));
        opener->show();
        QTimer::singleShot(0, opener, [opener] { QTest::mouseClick(opener, Qt::LeftButton); });
        watchdog();
    });
});

// Ends during start-up, before the loop runs.
testkit::HelperRegistrar endBeforeLoop("endBeforeLoop", [](T_Application &app, const QStringList &) {
    return app.F_Program_Run([] { S_Program_End(3); });
});

// Two click handlers fail (a run-time error with its number, then a plain C++ failure); the
// program goes on and leaves with 0 by itself afterwards.
testkit::HelperRegistrar failFromClick("failFromClick", [](T_Application &app, const QStringList &args) {
    qputenv("KELVANE_HOME", args.value(0).toLocal8Bit()); // the error log goes to the test's folder
    F_AppPath_Reset();
    return app.F_Program_Run([] {
        auto *b = new QPushButton(QStringLiteral("Fail"));
        auto clicks = std::make_shared<int>(0);
        QObject::connect(b, &QPushButton::clicked, F_Handler(QStringLiteral("Frm_Failing"), [clicks] {
            if (++*clicks == 1)
                throw RunTimeError(6, QStringLiteral("Overflow"));
            throw std::logic_error("broken");
        }));
        b->show();
        QTimer::singleShot(0, b, [b] { QTest::mouseClick(b, Qt::LeftButton); });
        QTimer::singleShot(10, b, [b] { QTest::mouseClick(b, Qt::LeftButton); });
        QTimer::singleShot(50, [] { QCoreApplication::exit(0); });
        watchdog();
    });
});

} // namespace

class PlatformTest : public QObject {
    Q_OBJECT
private slots:
    void codePage_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        // Windows' own Shift_JIS: the NEC specials and the full-width tilde of file headers.
        QTest::newRow("Japanese") << "Japanese" << QString::fromUtf8("№①血糖値～") << QByteArray::fromHex("878287408C8C939C926C8160");
        QTest::newRow("English") << "English" << QString::fromUtf8("é°") << QByteArray::fromHex("E9B0");
        QTest::newRow("English (United Kingdom)") << "English (United Kingdom)" << QString::fromUtf8("£") << QByteArray::fromHex("A3");
        QTest::newRow("Polish") << "Polish" << QString::fromUtf8("łą") << QByteArray::fromHex("B3B9");
        QTest::newRow("Chinese") << "Chinese" << QString::fromUtf8("血糖") << QByteArray::fromHex("D1AACCC7");
        QTest::newRow("Korean") << "Korean" << QString::fromUtf8("혈당") << QByteArray::fromHex("C7F7B4E7");
    }
    void codePage()
    {
        QFETCH(QString, language);
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        QCOMPARE(F_Encode(text, language), bytes);
        QCOMPARE(F_Decode(bytes, language), text);
        G_Language = language;
        QCOMPARE(F_SysEncode(text), bytes);
        G_Language = "Japanese";
    }

    // How a file's bytes are read: the code page when they are valid there, UTF-8 after a
    // byte-order mark or when only UTF-8 fits, and a flag when neither does.
    void fileText_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("how"); // "", "bom", "utf8", "invalid"
        const QString jp = QString::fromUtf8("血糖");
        QTest::newRow("Shift_JIS") << "Japanese" << F_Encode(jp, "Japanese") << jp << "";
        QTest::newRow("byte-order mark") << "Japanese" << QByteArray("\xEF\xBB\xBF") + jp.toUtf8() << jp << "bom";
        QTest::newRow("UTF-8 on a Japanese system") << "Japanese" << QString::fromUtf8("すずき\r\n").toUtf8()
                                                    << QString::fromUtf8("すずき\r\n") << "utf8";
        QTest::newRow("invalid in both") << "Japanese" << QByteArray("a\x80\xFF") << QString::fromUtf8("a\uFFFD\uFFFD") << "invalid";
        QTest::newRow("UTF-8 on an English system") << "English" << QString::fromUtf8("Łódź").toUtf8()
                                                   << QString::fromUtf8("Łódź") << "utf8";
        QTest::newRow("windows-1252") << "English" << QByteArray("caf\xE9") << QString::fromUtf8("café") << "";
    }
    void fileText()
    {
        QFETCH(QString, language);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QFETCH(QString, how);
        G_Language = language;
        const T_FileText t = F_FileText_Decode(bytes);
        G_Language = "Japanese";
        QCOMPARE(t.text, text);
        QCOMPARE(t.bom, how == "bom");
        QCOMPARE(t.utf8, how == "utf8");
        QCOMPARE(t.invalid, how == "invalid");
    }

    void encodable()
    {
        const QString polish = QString::fromUtf8("Łódź");
        QVERIFY(!F_Encodable(polish, "Japanese"));
        QVERIFY(!F_Encodable(polish, "English"));
        QVERIFY(F_Encodable(polish, "Polish"));
        QVERIFY(F_Encodable(QString::fromUtf8("山田"), "Japanese"));
    }

    void twipsAndColours()
    {
        // 1440 twips an inch at the screen's logical DPI (96 on the offscreen screen).
        QCOMPARE(F_Twips(1440), qRound(QGuiApplication::primaryScreen()->logicalDotsPerInch()));
        QCOMPARE(F_Twips(0), 0);
        QCOMPARE(F_VbColor(0x0000FF), QColor(255, 0, 0));
        QCOMPARE(F_VbColor(0xFF8000), QColor(0, 128, 255));
    }

    void oneInstancePerWindow()
    {
        QWidget &a = FormOf<QWidget>();
        QVERIFY(FormLoaded<QWidget>());
        QCOMPARE(&FormOf<QWidget>(), &a);
        FormUnload<QWidget>();
        QVERIFY(!FormLoaded<QWidget>());
    }

    void scriptedBoxes()
    {
        MsgBoxScript::begin();
        MsgBoxScript::answer(vbNo);
        QCOMPARE(F_MsgBox("q?", vbYesNo | vbQuestion), int(vbNo));
        QCOMPARE(F_MsgBox("again?", vbYesNo | vbQuestion), int(vbYes)); // queue empty: first button
        QCOMPARE(F_MsgBox("fine", vbOKOnly | vbInformation, "Other"), int(vbOK));
        QCOMPARE(MsgBoxScript::shown().size(), 3);
        QCOMPARE(MsgBoxScript::shown()[0].title, QString("Tamrex Kelvane for Brelmonta V Series"));
        QCOMPARE(MsgBoxScript::shown()[0].icon(), int(vbQuestion));
        QCOMPARE(MsgBoxScript::shown()[2].title, QString("Other"));
    }

    // Ending the program leaves Qt's event loop with the exit code; no exception passes through Qt.
    void programEnd_data()
    {
        QTest::addColumn<QString>("scenario");
        QTest::addColumn<int>("code");
        QTest::newRow("click handler") << "endFromClick" << 7;
        QTest::newRow("button of a modal window") << "endFromModal" << 5;
        QTest::newRow("start-up, before the loop") << "endBeforeLoop" << 3;
    }
    void programEnd()
    {
        QFETCH(QString, scenario);
        QFETCH(int, code);
        std::unique_ptr<QProcess> p(testkit::helperStart(scenario));
        QVERIFY(p->waitForFinished(60000));
        const QString err = QString::fromLocal8Bit(p->readAllStandardError());
        QCOMPARE(p->exitStatus(), QProcess::NormalExit);
        QCOMPARE(p->exitCode(), code);
        QVERIFY2(!err.contains("exception", Qt::CaseInsensitive), qPrintable(err));
        QVERIFY2(!err.contains("continued"), qPrintable(err));
    }

    // A failure that a handler lets through shows the error box and the error-log record, and the
    // program keeps running.
    void handlerFailureKeepsRunning()
    {
        testkit::TempHome home(false);
        const QString boxes = home.file("boxes.log");
        qputenv("KELVANE_MSGBOX_LOG", boxes.toLocal8Bit());
        std::unique_ptr<QProcess> p(testkit::helperStart("failFromClick", {home.path()}));
        qunsetenv("KELVANE_MSGBOX_LOG");
        QVERIFY(p->waitForFinished(60000));
        QCOMPARE(p->exitStatus(), QProcess::NormalExit);
        QCOMPARE(p->exitCode(), 0);
        const QStringList shown = QString::fromUtf8(home.read("boxes.log")).split('\n', Qt::SkipEmptyParts);
        QCOMPARE(shown.size(), 2);
        QCOMPARE(shown[0], QString("[%1] Tamrex Kelvane for Brelmonta V Series | 6:Overflow").arg(int(vbOKOnly | vbCritical)));
        QVERIFY2(shown[1].endsWith("| 5:broken"), qPrintable(shown[1]));
        const QStringList logs = QDir(home.file("ErrorLogBox")).entryList({"Erlog*.log"}, QDir::Files);
        QCOMPARE(logs.size(), 1);
        const QString log = F_SysDecode(home.read("ErrorLogBox/" + logs[0]));
        QCOMPARE(log.count("\r\r\n"), 2);
        QVERIFY2(log.contains("ERROR FORM =     Frm_Failing  ERROR POINT =      0  ERROR № =      6  ERROR COMENT = Overflow"), qPrintable(log));
        QVERIFY2(log.contains("ERROR № =      5"), qPrintable(log));
    }
};

KELVANE_TEST(PlatformTest);
#include "platform_tests.moc"
