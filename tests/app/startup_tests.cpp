// Start-up pieces of the frame: database location, port file, command line, error log,
// single instance, and the whole start-up and shutdown of the main window.
#include "common/testkit.h"
#include "metersim.h"
#include "frame/db.h"
#include "frame/globals.h"
#include "app/menumain.h"
#include "frame/errlog.h"
#include "frame/progfolder.h"
#include "app/startup.h"
#include "platform/apppath.h"
#include "platform/clock.h"
#include "platform/codepage.h"
#include "platform/forms.h"
#include "platform/msgbox.h"
#include "platform/progend.h"
#include "settings/master.h"
#include "settings/unitsetting.h"
#include "uitexts/uitexts_gen.h"

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTimer>
#include <QtTest>

using testkit::TempHome;

namespace {
QString kelvaneBinary() { return testkit::buildHome("kelvane"); }

// Releases what a start-up took before the temporary program folder goes away.
struct StartupRelease {
    ~StartupRelease()
    {
        S_SharedDb_Close();
        S_Instance_Unlock();
        FormUnload<Frm_MenuMain>();
    }
};

// Runs one statement, with its bound values, on the program folder's database before start-up.
bool prepDb(const TempHome &home, const QString &sql, const QVariantList &values = {})
{
    bool ok = false;
    {
        QSqlDatabase db;
        if (!F_Db_Open(home.file("Database/Pradix.mdb"), "prep", &db))
            return false;
        QSqlQuery q(db);
        q.prepare(sql);
        for (const QVariant &v : values)
            q.addBindValue(v);
        ok = q.exec();
    }
    S_Db_Close("prep");
    return ok;
}

// The main menu as the start-up sees it: records each call with what the globals held then.
struct FakeWindow : StartupWindow {
    QStringList calls;
    void S_Window_Place() override { calls << "place:" + G_Language; }
    void S_FormText_Apply() override { calls << "texts:" + G_Language + (G_DbPath.isEmpty() ? "" : ":db"); }
    void S_Window_Show() override { calls << "show"; }
    void S_Url_Show(const QString &address) override { calls << "url:" + address; }
    void S_Menu_Lock() override { calls << QString("lock") + (G_Db.isOpen() ? ":db" : ""); }
    void Menu_UnLock() override { calls << QString("unlock") + (G_Db.isOpen() ? ":db" : ""); }
    void S_TitleJapanese_Move() override { calls << "japaneseTitle"; }
    void S_LayoutOther_Apply() override { calls << "otherLayout"; }
    void S_TitleUnit_Append() override { calls << "unit:" + G_UNIT_FLG; }
};

// Whether running `step` ends the program.
bool endsProgram(const std::function<void()> &step)
{
    try {
        step();
    } catch (const ProgramEnd &) {
        return true;
    }
    return false;
}

// The program folder's language, and the first-start marker when an earlier start wrote it.
void startHome_Set(const TempHome &home, const QString &language, bool markerBefore)
{
    home.write("Resource/Language.txt", language.toUtf8() + "\r\n");
    if (markerBefore)
        home.write("Resource/Version110", "Version110\r\n");
}

// Answers the first start's unit window, once it shows, with the preset unit (mmol/L) and Yes,
// and remembers that it showed.
struct UnitWindowAnswer {
    bool asked = false;
    QTimer timer;
    UnitWindowAnswer()
    {
        // An earlier case's shutdown asked the application to quit, which would end the unit
        // window's modal loop at once; a run of the application's loop clears that.
        QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
        QCoreApplication::exec();
        QObject::connect(&timer, &QTimer::timeout, [this] {
            if (FormLoaded<Frm_UnitSetting>() && FormOf<Frm_UnitSetting>().isVisible()) {
                asked = true;
                timer.stop();
                FormOf<Frm_UnitSetting>().Cmd_Save->click();
            }
        });
        timer.start(10);
    }
};

void writePort(const TempHome &home, qint16 value)
{
    QByteArray b(2, 0);
    b[0] = char(value & 0xFF);
    b[1] = char((value >> 8) & 0xFF);
    home.write("Resource/Qmcomm.mas", b);
}
} // namespace

class StartupTest : public QObject {
    Q_OBJECT
private slots:
    void init() { MsgBoxScript::begin(); G_Language = "Japanese"; }
    void cleanup() { S_SharedDb_Close(); S_Instance_Unlock(); FormUnload<Frm_MenuMain>(); }

    void dbPath_data()
    {
        QTest::addColumn<QString>("pointer");      // first line; "<none>" = no file, "<empty>" = 0 bytes
        QTest::addColumn<QString>("otherFile");    // a file created in the temp folder under this name
        QTest::addColumn<bool>("defaultExists");
        QTest::addColumn<QString>("expect");       // "other", "default" or "end"
        QTest::addColumn<QStringList>("boxes");    // the first words of each box text
        QTest::addColumn<QString>("pointerAfter"); // "same", "default" or "<none>"

        QTest::newRow("pointed file of another case") << "OTHER/share/pradix.MDB" << "share/pradix.MDB" << false
                                                       << "other" << QStringList() << "same";
        QTest::newRow("wrong name") << "OTHER/share/Other.mdb" << "share/Other.mdb" << true << "default"
                                    << QStringList{L_C_MDL_MESSAGE_MESSAGE_01, L_C_MDL_MESSAGE_MESSAGE_02} << "default";
        QTest::newRow("missing pointed file") << "OTHER/gone/Pradix.mdb" << "" << true << "default"
                                              << QStringList{L_C_MDL_MESSAGE_MESSAGE_04} << "same";
        QTest::newRow("no pointer file") << "<none>" << "" << true << "default"
                                         << QStringList{L_C_MDL_MESSAGE_MESSAGE_02} << "default";
        QTest::newRow("empty pointer file") << "<empty>" << "" << true << "default"
                                            << QStringList{L_C_MDL_MESSAGE_MESSAGE_02} << "default";
        QTest::newRow("empty first line") << "" << "" << true << "default"
                                          << QStringList{L_C_MDL_MESSAGE_MESSAGE_02} << "default";
        QTest::newRow("no database at all") << "<none>" << "" << false << "end"
                                            << QStringList{L_C_MDL_MESSAGE_MESSAGE_06} << "<none>";
        QTest::newRow("bare file name") << "Pradix.mdb" << "" << true << "default"
                                        << QStringList{L_C_MDL_MESSAGE_MESSAGE_01, L_C_MDL_MESSAGE_MESSAGE_02} << "default";
    }
    void dbPath()
    {
        QFETCH(QString, pointer);
        QFETCH(QString, otherFile);
        QFETCH(bool, defaultExists);
        QFETCH(QString, expect);
        QFETCH(QStringList, boxes);
        QFETCH(QString, pointerAfter);

        TempHome home(false);
        QTemporaryDir other;
        S_ResourcePaths_Set();
        const QString defaultPath = home.file("Database/Pradix.mdb");
        if (defaultExists)
            home.write("Database/Pradix.mdb", "x");
        if (!otherFile.isEmpty()) {
            QDir().mkpath(QFileInfo(other.path() + "/" + otherFile).absolutePath());
            QFile f(other.path() + "/" + otherFile);
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        pointer.replace("OTHER", other.path());
        QByteArray pointerBytes;
        if (pointer == "<empty>")
            home.write("Resource/Pradix.knr", QByteArray());
        else if (pointer != "<none>") {
            pointerBytes = F_SysEncode(pointer) + "\r\nsecond line\r\n";
            home.write("Resource/Pradix.knr", pointerBytes);
        } else
            QFile::remove(home.file("Resource/Pradix.knr"));

        // Run from the temp folder, so that a bare "Pradix.mdb" would exist relative to it.
        const QString cwd = QDir::currentPath();
        QDir::setCurrent(home.file("Database"));
        QString result;
        bool ended = false;
        try {
            result = F_DbPath_Get();
        } catch (const ProgramEnd &) {
            ended = true;
        }
        QDir::setCurrent(cwd);

        if (expect == "end")
            QVERIFY(ended);
        else if (expect == "default")
            QCOMPARE(result, defaultPath);
        else
            QCOMPARE(result, pointer);

        QCOMPARE(MsgBoxScript::shown().size(), boxes.size());
        for (int i = 0; i < boxes.size(); ++i) {
            QVERIFY2(MsgBoxScript::shown()[i].text.startsWith(boxes[i]), qPrintable(MsgBoxScript::shown()[i].text));
            QCOMPARE(MsgBoxScript::shown()[i].title, G_PRODUCT_TITLE);
        }
        if (pointerAfter == "<none>")
            QVERIFY(!home.exists("Resource/Pradix.knr"));
        else if (pointerAfter == "same")
            QCOMPARE(home.read("Resource/Pradix.knr"), pointerBytes);
        else
            QCOMPARE(home.read("Resource/Pradix.knr"), F_SysEncode(defaultPath) + "\r\n");
    }

    void boxTexts()
    {
        TempHome home(false);
        S_ResourcePaths_Set();
        home.write("Database/Pradix.mdb", "x");
        QTemporaryDir other;
        QFile f(other.path() + "/Other.mdb");
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        home.write("Resource/Pradix.knr", F_SysEncode(other.path() + "/Other.mdb") + "\r\n");
        F_DbPath_Get();
        QCOMPARE(MsgBoxScript::shown().size(), 2);
        QCOMPARE(MsgBoxScript::shown()[0].text, QString("指定されたファイルが、正規ファイル名ではありません。< Pradix.mdb >"));
        QCOMPARE(MsgBoxScript::shown()[0].icon(), int(vbExclamation));
        QCOMPARE(MsgBoxScript::shown()[1].text,
                 QString("初めてプログラムが起動されました。\r\n\r\nデフォルトのデータベースを使用します。"));
        QCOMPARE(MsgBoxScript::shown()[1].icon(), int(vbInformation));
    }

    void portFile_data()
    {
        QTest::addColumn<int>("stored"); // -1000 = no file
        QTest::addColumn<int>("port");
        QTest::newRow("missing") << -1000 << 0;
        QTest::newRow("zero") << 0 << 0;
        QTest::newRow("sixteen") << 16 << 16;
        QTest::newRow("seventeen") << 17 << 1;
        QTest::newRow("minus one") << -1 << 1;
        QTest::newRow("three") << 3 << 3;
    }
    void portFile()
    {
        QFETCH(int, stored);
        QFETCH(int, port);
        TempHome home(false);
        if (stored == -1000)
            QFile::remove(home.file("Resource/Qmcomm.mas"));
        else
            writePort(home, qint16(stored));
        QCOMPARE(F_PortFile_Port(F_PortFile_Read(home.file("Resource/Qmcomm.mas"))), port);
        QVERIFY(home.exists("Resource/Qmcomm.mas")); // a missing file is created (empty)
    }

    void commandLine_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("patient");
        QTest::addColumn<bool>("patientFlag");
        QTest::addColumn<bool>("urlShown");
        QTest::newRow("none") << "" << "" << false << false;
        QTest::newRow("patient then debug") << "-Patient 123 -Debug 1" << "123" << true << true;
        QTest::newRow("patient without id") << "-Patient" << "" << false << false;
        QTest::newRow("patient with blank id") << "-Patient -Debug 1" << "" << false << true;
        QTest::newRow("debug without code") << "-Debug" << "" << false << false;
        QTest::newRow("debug 0") << "-Debug 0" << "" << false << false;
        QTest::newRow("debug 7") << "-Debug 7" << "" << false << false;
        QTest::newRow("wrong case") << "-patient 5 -DEBUG 1" << "" << false << false;
        QTest::newRow("later overrides") << "-Patient 1 -Patient 22 extra" << "22" << true << false;
        QTest::newRow("blank pieces") << " -  - Patient 9" << "" << false << false;
    }
    void commandLine()
    {
        QFETCH(QString, line);
        QFETCH(QString, patient);
        QFETCH(bool, patientFlag);
        QFETCH(bool, urlShown);
        TempHome home(false);
        Frm_MenuMain &menu = FormOf<Frm_MenuMain>();
        menu.Lbl_Url->hide();
        G_AutoDispPatientId.clear();
        G_CmdLinePatientFlg = false;
        G_WebBaseUrl = F_WebBaseUrl_Get(QString());
        const QString production = G_WebBaseUrl;
        S_CommandLine_Read(line);
        QCOMPARE(G_AutoDispPatientId, patient);
        QCOMPARE(G_CmdLinePatientFlg, patientFlag);
        QCOMPARE(menu.Lbl_Url->isVisibleTo(&menu), urlShown);
        if (urlShown) {
            QCOMPARE(menu.Lbl_Url->text(), G_WebBaseUrl);
            QVERIFY(G_WebBaseUrl != production);
        } else {
            QCOMPARE(G_WebBaseUrl, production);
        }
    }

    void errorLogRecord()
    {
        const QByteArray rec = F_ErrLog_Record("9:05:03", 120, 5, "DataClearF");
        QCOMPARE(F_SysDecode(rec),
                 QString("TIME =    9:05:03  ERROR FORM =      DataClearF  ERROR POINT =      120"
                         "  ERROR № =      5  ERROR COMENT = Invalid procedure call or argument\r"));
        // Long place names keep their last 15 characters; 9 to 15 characters are right-aligned.
        QVERIFY(F_SysDecode(F_ErrLog_Record("12:00:00", 0, 0, "ABCDEFGHIJKLMNOPQ")).contains("ERROR FORM = CDEFGHIJKLMNOPQ  "));
        QVERIFY(F_SysDecode(F_ErrLog_Record("12:00:00", 0, 0, "Mdl_Kansu")).contains("ERROR FORM =       Mdl_Kansu  "));
    }

    void errorLogWrite()
    {
        TempHome home(false);
        QDir(home.file("ErrorLogBox")).removeRecursively();
        Clock_Set(QDateTime(QDate(2026, 3, 4), QTime(23, 59, 58)));
        S_ErrLog_Write(120, 5, "DataClearF", "boom");
        S_ErrLog_Write(7, 53, "Mdl_Global", "again");
        Clock_Set(QDateTime(QDate(2026, 3, 5), QTime(0, 0, 1)));
        S_ErrLog_Write(1, 6, "DataReceive", "next day");
        Clock_Reset();

        QCOMPARE(MsgBoxScript::shown().size(), 3);
        const ShownBox &b = MsgBoxScript::shown()[0];
        QCOMPARE(b.text, QString("ERROR № = '5'ERROR FORM = 'DataClearF' ERROR POINT = '120'\r\nboom"));
        QCOMPARE(b.icon(), 0);
        QCOMPARE(b.title, G_PRODUCT_TITLE);
        QCOMPARE(G_MsgBoxOpen, short(0));

        const QByteArray day1 = home.read("ErrorLogBox/Erlog20260304.log");
        const QList<QByteArray> lines = day1.split('\n');
        QCOMPARE(lines.size(), 3); // two records and the empty rest
        QVERIFY(lines[0].endsWith("\r\r"));
        QVERIFY(lines[0].startsWith("TIME =   23:59:58  ERROR FORM =      DataClearF"));
        QVERIFY(lines[1].contains("ERROR COMENT = File not found"));
        QVERIFY(home.read("ErrorLogBox/Erlog20260305.log").startsWith("TIME =    0:00:01"));
    }

    void errorLogUnwritableFolder()
    {
        TempHome home(false);
        QDir(home.file("ErrorLogBox")).removeRecursively();
        home.write("ErrorLogBox", "a file where the folder should be");
        S_ErrLog_Write(1, 5, "X", "still shown");
        QCOMPARE(MsgBoxScript::shown().size(), 1);
    }

    // The computer name is the host name's first label, cut to the width of the lock's key.
    void computerName_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("name");
        QTest::newRow("short") << "PC01" << "PC01";
        QTest::newRow("fully qualified") << "reception-pc-01.clinic.example.lan" << "reception-pc-01";
        QTest::newRow("first label too long") << QString(40, 'a') + ".clinic.lan" << QString(30, 'a');
        QTest::newRow("too long, no dot") << QString(35, 'b') << QString(30, 'b');
    }
    void computerName()
    {
        QFETCH(QString, host);
        QFETCH(QString, name);
        G_TERM_ID.clear();
        S_HostName_Set(host);
        F_ComputerName_Get();
        S_HostName_Set(QString());
        QCOMPARE(G_TERM_ID, name);
        // The machine's own name follows the same rule.
        F_ComputerName_Get();
        QCOMPARE(G_TERM_ID, F_ComputerName_Make(QSysInfo::machineHostName()));
    }

    // A second copy refuses to start before it touches anything; the first keeps running.
    void secondInstance()
    {
        TempHome home(true);
        const QString log1 = home.file("first.log"), log2 = home.file("second.log");
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("KELVANE_HOME", home.path());
        env.insert("QT_QPA_PLATFORM", "offscreen");
        QProcess first, second;
        env.insert("KELVANE_MSGBOX_LOG", log1);
        first.setProcessEnvironment(env);
        first.start(kelvaneBinary(), {});
        QVERIFY(first.waitForStarted());
        // The first copy is up once it has written the pointer file at its first start.
        QTRY_VERIFY_WITH_TIMEOUT(home.read("Resource/Pradix.knr").size() > 0, 60000);
        QCOMPARE(first.state(), QProcess::Running);

        env.insert("KELVANE_MSGBOX_LOG", log2);
        second.setProcessEnvironment(env);
        second.start(kelvaneBinary(), {});
        QVERIFY(second.waitForFinished(60000));
        QVERIFY(second.exitCode() != 0);
        const QString shown = QString::fromUtf8(home.read("second.log"));
        QVERIFY2(shown.contains(G_PRODUCT_TITLE + "はすでに起動しています。"), qPrintable(shown));
        QCOMPARE(shown.count('\n'), 1);
        QCOMPARE(first.state(), QProcess::Running);
        first.kill();
        first.waitForFinished();
        // A killed copy leaves its (stale) lock outside the temporary program folder.
        QFile::remove(F_InstanceLock_Path(home.path()));
    }

    // A read-only program folder (an install under /opt) still starts: the lock lives elsewhere
    // and the folder is left as it was.
    void instanceLockWithReadOnlyProgramFolder()
    {
        TempHome home(true);
        const QStringList before = QDir(home.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        QFile::setPermissions(home.path(), QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup);
        const bool locked = F_Instance_Lock();
        const QStringList after = QDir(home.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        S_Instance_Unlock();
        QFile::setPermissions(home.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QVERIFY(locked);
        QCOMPARE(after, before);
    }

    // Same folder (by any path) blocks, another folder does not, and a lock that cannot be made
    // is told apart from another running copy.
    void instanceLockStates()
    {
        TempHome home(true);
        QTemporaryDir other;
        const QString mine = F_InstanceLock_Path(home.path());
        QVERIFY(!mine.startsWith(home.path()));
        QVERIFY(mine != F_InstanceLock_Path(other.path()));
        const QString link = other.path() + "/link";
        QVERIFY(QFile::link(home.path(), link));
        QCOMPARE(F_InstanceLock_Path(link), mine);

        {
            QLockFile otherFolder(F_InstanceLock_Path(other.path()));
            QVERIFY(otherFolder.tryLock(0));
            QCOMPARE(F_Instance_Check(), T_InstanceCheck::Alone);
            S_Instance_Unlock();
        }
        {
            QLockFile running(mine);
            QVERIFY(running.tryLock(0));
            QCOMPARE(F_Instance_Check(), T_InstanceCheck::OtherRunning);
            QVERIFY(!F_Instance_Lock());
        }

        // A lock folder that cannot exist (below an ordinary file): the check is not possible and
        // start-up goes on.
        QFile plain(other.path() + "/plain");
        QVERIFY(plain.open(QIODevice::WriteOnly));
        plain.close();
        S_InstanceLockDir_Set(plain.fileName() + "/locks");
        const T_InstanceCheck state = F_Instance_Check();
        const bool goesOn = F_Instance_Lock();
        S_InstanceLockDir_Set(QString());
        QCOMPARE(state, T_InstanceCheck::CannotCheck);
        QVERIFY(goesOn);
        S_Instance_Unlock();
    }

    void startupAndShutdown()
    {
        TempHome home(true);
        StartupRelease release;
        Frm_MenuMain &menu = FormOf<Frm_MenuMain>();
        menu.Form_Load(QString());
        QVERIFY(G_Db.isOpen());
        QCOMPARE(G_DbPath, home.file("Database/Pradix.mdb"));
        QCOMPARE(G_DbTempPath, home.file("Database/Pradix.$$$"));
        QCOMPARE(G_DbPointerFile, home.file("Resource/Pradix.knr"));
        QCOMPARE(G_CommPort, 0);
        QCOMPARE(G_DispMode, QString("Local_Disp"));
        QCOMPARE(G_TERM_ID, F_ComputerName_Make(QSysInfo::machineHostName()));
        QCOMPARE(menu.Lbl_Title_01->text(), QString("for Brelmonta V Series  Version ") + F_VersionText());
        QVERIFY(menu.Lbl_Version->text().startsWith("Ver " + F_VersionText() + "  Build "));
        QCOMPARE(menu.windowTitle(), L_F_MENU_MAIN_D_FRM_CAPTION_1);
        QVERIFY(!menu.Lbl_Url->isVisibleTo(&menu));

        // No keeps everything running.
        MsgBoxScript::clear();
        MsgBoxScript::answer(vbNo);
        bool cancel = false;
        menu.Form_Unload(cancel);
        QVERIFY(cancel);
        QVERIFY(G_Db.isOpen());
        QCOMPARE(MsgBoxScript::shown().last().text, L_F_MENU_MAIN_D_MESSAGE_02);
        QCOMPARE(MsgBoxScript::shown().last().style, int(vbYesNo | vbQuestion));

        MsgBoxScript::answer(vbYes);
        menu.Form_Unload(cancel);
        QVERIFY(!cancel);
        QVERIFY(!G_Db.isOpen());
        QVERIFY(!QSqlDatabase::contains(G_DbConnName));
    }

    void startupLeavesOwnLocks()
    {
        TempHome home(true);
        StartupRelease release;
        QVERIFY(prepDb(home, "INSERT INTO INF_LOCK_PATIENT (TERM_ID, PATIENT_ID) VALUES ('OTHER-PC', '1')"));
        QVERIFY(prepDb(home, "INSERT INTO INF_LOCK_PATIENT (TERM_ID, PATIENT_ID) VALUES (?, '2')",
                       {F_ComputerName_Make(QSysInfo::machineHostName())}));
        FormOf<Frm_MenuMain>().Form_Load(QString());
        QSqlQuery q(G_Db);
        QVERIFY(q.exec("SELECT TERM_ID FROM INF_LOCK_PATIENT"));
        QStringList left;
        while (q.next())
            left << q.value(0).toString();
        QCOMPARE(left, QStringList{"OTHER-PC"});
    }

    void startupPortFromFile()
    {
        TempHome home(true);
        StartupRelease release;
        writePort(home, 17);
        metersim::Pty meter;
        const QByteArray before = qgetenv("KELVANE_COM1");
        qputenv("KELVANE_COM1", meter.slavePath().toLocal8Bit());
        FormOf<Frm_MenuMain>().Form_Load(QString());
        qputenv("KELVANE_COM1", before);
        QCOMPARE(G_CommPort, 1);
        QCOMPARE(G_CommPortOpen, 1);
    }

    // Only languages other than Japanese ask for the unit at the first start and show it in the
    // title. Japanese works in mg/dL: its first start removes the mmol/L samples without asking,
    // so that their tenths never show as mg/dL values.
    void startupUnitByLanguage_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<bool>("markerBefore");
        QTest::addColumn<QString>("unitFlag"); // INF_MASTER.UNIT_FLG
        QTest::addColumn<QString>("titleTail");
        QTest::newRow("Japanese, first start") << "Japanese" << false << "" << "";
        QTest::newRow("Japanese, later start") << "Japanese" << true << "1" << "";
        QTest::newRow("English, first start") << "English" << false << "" << "  (mmol/L)";
        QTest::newRow("English, mg/dL") << "English" << true << "1" << "  (mg/dL)";
    }
    void startupUnitByLanguage()
    {
        QFETCH(QString, language);
        QFETCH(bool, markerBefore);
        QFETCH(QString, unitFlag);
        QFETCH(QString, titleTail);
        TempHome home(true);
        StartupRelease release;
        startHome_Set(home, language, markerBefore);
        if (!unitFlag.isEmpty())
            QVERIFY(prepDb(home, "UPDATE INF_MASTER SET UNIT_FLG = ?", {unitFlag}));
        Frm_MenuMain &menu = FormOf<Frm_MenuMain>();
        const QString title = F_MenuTitle_Get();
        UnitWindowAnswer answer;
        menu.Form_Load(QString());
        QCOMPARE(answer.asked, language != "Japanese" && !markerBefore);
        QCOMPARE(G_Language, language);
        QCOMPARE(menu.Lbl_Title_01->text(), title + titleTail);
        if (language == "Japanese") {
            QCOMPARE(home.read("Resource/Version110"), QByteArray("Version110\r\n"));
            QSqlQuery q(G_Db);
            QVERIFY(q.exec("SELECT COUNT(*) FROM INF_PATIENT WHERE PATIENT_ID IN ('999999999999908', '999999999999998')") && q.next());
            QCOMPARE(q.value(0).toInt(), markerBefore ? 2 : 0);
            QVERIFY(q.exec("SELECT COUNT(*) FROM INF_PATIENT WHERE PATIENT_ID IN ('999999999999909', '999999999999999')") && q.next());
            QCOMPARE(q.value(0).toInt(), 2);
            QVERIFY(q.exec("SELECT UNIT_FLG FROM INF_MASTER") && q.next());
            QCOMPARE(q.value(0).toString(), QString("1"));
        } else {
            QCOMPARE(home.read("Resource/Version110"), QByteArray("Version110\r\n"));
            if (!markerBefore) {
                // In the language's own words, whichever the text database holds.
                QCOMPARE(MsgBoxScript::shown().last().text, L_C_MDL_MESSAGE_MESSAGE_25 + " mmol/L " + L_C_MDL_MESSAGE_MESSAGE_26
                                                                + " " + L_C_MDL_MESSAGE_MESSAGE_27);
                QSqlQuery q(G_Db);
                QVERIFY(q.exec("SELECT COUNT(*) FROM INF_PATIENT WHERE PATIENT_ID IN ('999999999999909', '999999999999999')") && q.next());
                QCOMPARE(q.value(0).toInt(), 0);
            }
            QVERIFY(!menu.Cmd_DataDisp_Orvio->isVisibleTo(&menu));
        }
    }

    // A database that holds a patient besides the shipped samples is in use: its stored unit holds
    // for every PC. A first start there asks nothing and changes nothing in it (only its own marker
    // is written); a Japanese PC, which shows mg/dL alone, says that an mmol/L database is not for
    // it and ends, at any start.
    void startupOnClinicDatabase_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<bool>("markerBefore");
        QTest::addColumn<QString>("unitFlag"); // stored INF_MASTER.UNIT_FLG
        QTest::addColumn<bool>("clinicPatient");
        QTest::addColumn<bool>("ends");
        QTest::addColumn<QString>("lastCall"); // the window's last call when the start goes on
        QTest::newRow("English first start, mg/dL clinic") << "English" << false << "1" << true << false << "unit:1";
        QTest::newRow("English first start, mmol/L clinic") << "English" << false << "0" << true << false << "unit:0";
        QTest::newRow("Japanese first start, mg/dL clinic") << "Japanese" << false << "1" << true << false << "japaneseTitle";
        QTest::newRow("Japanese first start, mmol/L clinic") << "Japanese" << false << "0" << true << true << "";
        QTest::newRow("Japanese later start, mmol/L clinic") << "Japanese" << true << "0" << true << true << "";
        QTest::newRow("Japanese later start, mmol/L samples only") << "Japanese" << true << "0" << false << true << "";
        QTest::newRow("Japanese later start, mg/dL clinic") << "Japanese" << true << "1" << true << false << "japaneseTitle";
    }
    void startupOnClinicDatabase()
    {
        QFETCH(QString, language);
        QFETCH(bool, markerBefore);
        QFETCH(QString, unitFlag);
        QFETCH(bool, clinicPatient);
        QFETCH(bool, ends);
        QFETCH(QString, lastCall);
        TempHome home(true);
        StartupRelease release;
        startHome_Set(home, language, markerBefore);
        const bool mmol = unitFlag == "0";
        QVERIFY(prepDb(home, "UPDATE INF_MASTER SET UNIT_FLG = ?, NORMAL_MAX1 = ?, NORMAL_MIN1 = ?",
                       {unitFlag, mmol ? "168" : "250", mmol ? "38" : "80"}));
        if (clinicPatient)
            QVERIFY(prepDb(home, "INSERT INTO INF_PATIENT (PATIENT_ID, PATIENT_NM) VALUES ('P1', 'Clinic patient')"));
        const auto dump = [&home] {
            QStringList out;
            QSqlDatabase db;
            if (F_Db_Open(home.file("Database/Pradix.mdb"), "dump", &db)) {
                QSqlQuery q(db);
                for (const char *sql : {"SELECT * FROM INF_MASTER", "SELECT PATIENT_ID FROM INF_PATIENT ORDER BY PATIENT_ID"}) {
                    q.exec(sql);
                    while (q.next())
                        for (int i = 0; i < q.record().count(); ++i)
                            out << q.value(i).toString();
                }
            }
            db = QSqlDatabase();
            S_Db_Close("dump");
            return out;
        };
        const QStringList before = dump();

        // Should the unit window show after all, it is answered, so that the case fails instead
        // of waiting.
        UnitWindowAnswer answer;
        FakeWindow fake;
        const bool ended = endsProgram([&] { S_Startup_Run(fake, QString()); });

        QVERIFY(!answer.asked);
        QCOMPARE(ended, ends);
        QCOMPARE(dump(), before);
        QCOMPARE(home.exists("Resource/Version110"), markerBefore || !ends);
        if (ends) {
            QCOMPARE(MsgBoxScript::shown().last().text,
                     L_F_MENU_MAIN_D_MESSAGE_09 + "\r\n\r\n" + QDir::toNativeSeparators(home.file("Database/Pradix.mdb")));
            QCOMPARE(MsgBoxScript::shown().last().style, int(vbOKOnly | vbExclamation));
        } else {
            QCOMPARE(fake.calls.last(), lastCall);
        }
    }

    // The first start of each language on each kind of database. Only the shipped one (samples
    // alone, no unit stored) is the user's to choose: English asks, Japanese stores mg/dL. A unit
    // never stored on a database in use means mg/dL readings for every PC, and "1" is stored. A
    // stored mmol/L was chosen by another PC: English takes it, Japanese ends and writes nothing.
    void firstStartUnit_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("unitFlag"); // stored before; empty: never stored
        QTest::addColumn<bool>("clinicPatient");
        QTest::addColumn<bool>("asks");
        QTest::addColumn<bool>("ends");
        QTest::addColumn<QString>("unitAfter"); // in the file
        QTest::addColumn<QString>("highLimit"); // G_NORMAL_MAX1 after the start
        QTest::addColumn<bool>("mmolSamplesStay");
        QTest::addColumn<QString>("lastCall");
        QTest::newRow("English, shipped") << "English" << "" << false << true << false << "0" << "168" << true << "unit:0";
        QTest::newRow("Japanese, shipped") << "Japanese" << "" << false << false << false << "1" << "301" << false << "japaneseTitle";
        QTest::newRow("English, in use, no unit") << "English" << "" << true << false << false << "1" << "301" << true << "unit:1";
        QTest::newRow("Japanese, in use, no unit") << "Japanese" << "" << true << false << false << "1" << "301" << true << "japaneseTitle";
        QTest::newRow("English, samples, mmol/L") << "English" << "0" << false << false << false << "0" << "168" << true << "unit:0";
        QTest::newRow("Japanese, samples, mmol/L") << "Japanese" << "0" << false << false << true << "0" << "" << true << "";
        QTest::newRow("English, in use, mmol/L") << "English" << "0" << true << false << false << "0" << "168" << true << "unit:0";
        QTest::newRow("Japanese, in use, mmol/L") << "Japanese" << "0" << true << false << true << "0" << "" << true << "";
    }
    void firstStartUnit()
    {
        QFETCH(QString, language);
        QFETCH(QString, unitFlag);
        QFETCH(bool, clinicPatient);
        QFETCH(bool, asks);
        QFETCH(bool, ends);
        QFETCH(QString, unitAfter);
        QFETCH(QString, highLimit);
        QFETCH(bool, mmolSamplesStay);
        QFETCH(QString, lastCall);
        TempHome home(true);
        StartupRelease release;
        startHome_Set(home, language, false);
        // No clinic name yet, as at a clinic's first start: the basic-settings box would show.
        QVERIFY(prepDb(home, "UPDATE INF_MASTER SET CLINIC_NAME = ''"));
        if (!unitFlag.isEmpty())
            QVERIFY(prepDb(home, "UPDATE INF_MASTER SET UNIT_FLG = ?", {unitFlag}));
        if (clinicPatient)
            QVERIFY(prepDb(home, "INSERT INTO INF_PATIENT (PATIENT_ID, PATIENT_NM) VALUES ('P1', 'Clinic patient')"));

        UnitWindowAnswer answer; // mmol/L, should the window show
        FakeWindow fake;
        const bool ended = endsProgram([&] { S_Startup_Run(fake, QString()); });

        QCOMPARE(answer.asked, asks);
        QCOMPARE(ended, ends);
        QCOMPARE(home.exists("Resource/Version110"), !ends);
        QSqlQuery q(G_Db);
        QVERIFY(q.exec("SELECT UNIT_FLG FROM INF_MASTER") && q.next());
        QCOMPARE(q.value(0).toString(), unitAfter);
        QVERIFY(q.exec("SELECT COUNT(*) FROM INF_PATIENT WHERE PATIENT_ID IN ('999999999999908', '999999999999998')") && q.next());
        QCOMPARE(q.value(0).toInt(), mmolSamplesStay ? 2 : 0);
        if (ends) {
            // The refusal alone: the program ends before it asks for the basic settings.
            for (const ShownBox &b : MsgBoxScript::shown())
                QVERIFY(b.text != L_C_MDL_MESSAGE_MESSAGE_14);
            QCOMPARE(MsgBoxScript::shown().last().text,
                     L_F_MENU_MAIN_D_MESSAGE_09 + "\r\n\r\n" + QDir::toNativeSeparators(home.file("Database/Pradix.mdb")));
            return;
        }
        QCOMPARE(fake.calls.last(), lastCall);
        QCOMPARE(G_NORMAL_MAX1, highLimit);
    }

    // START_LOCK "1" locks the menu at start even when no clinic is registered; the clinic box still shows.
    void startupLockedWithoutClinic()
    {
        TempHome home(true);
        StartupRelease release;
        QVERIFY(prepDb(home, "UPDATE INF_MASTER SET START_LOCK = '1', CLINIC_NAME = ''"));
        G_OperationLock = false;
        FormOf<Frm_MenuMain>().Form_Load(QString());
        QVERIFY(G_OperationLock);
        bool sawClinicBox = false;
        for (const ShownBox &b : MsgBoxScript::shown())
            sawClinicBox = sawClinicBox || (b.text == L_C_MDL_MESSAGE_MESSAGE_14 && b.icon() == vbInformation);
        QVERIFY(sawClinicBox);
    }

    // The sequence reaches the window only through its interface, in the fixed order.
    void startupSequence_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("startLock");
        QTest::addColumn<QString>("commandLine");
        QTest::addColumn<QStringList>("calls");
        const QString test1 = F_WebBaseUrl_Get("1");
        QTest::newRow("Japanese") << "Japanese" << "0" << ""
                                  << QStringList{"place:Polish", "texts:Japanese:db", "url:", "unlock:db", "japaneseTitle"};
        QTest::newRow("English, locked, test address")
            << "English" << "1" << "-Debug 1"
            << QStringList{"place:Polish", "texts:English:db", "url:", "url:" + test1, "lock:db", "otherLayout", "unit:0"};
    }
    void startupSequence()
    {
        QFETCH(QString, language);
        QFETCH(QString, startLock);
        QFETCH(QString, commandLine);
        QFETCH(QStringList, calls);
        TempHome home(true);
        StartupRelease release;
        home.write("Resource/Language.txt", language.toUtf8() + "\r\n");
        // The unit was chosen at an earlier start (the unit window has tests of its own); a
        // Japanese first start writes the marker itself.
        if (language != "Japanese")
            home.write("Resource/Version110", "Version110\r\n");
        QVERIFY(prepDb(home, "UPDATE INF_MASTER SET START_LOCK = ?, UNIT_FLG = ?",
                       {startLock, language == "Japanese" ? "1" : "0"}));
        FakeWindow fake;
        G_WebUrlShow() = [&fake](const QString &a) { fake.S_Url_Show(a); };
        G_Language = "Polish"; // what the window sees before the language is loaded
        G_DbPath.clear();
        S_Startup_Run(fake, commandLine);
        G_WebUrlShow() = nullptr;
        QCOMPARE(fake.calls, calls);
        QVERIFY(!FormLoaded<Frm_MenuMain>());
        QVERIFY(G_Db.isOpen());
        QVERIFY(home.exists("Resource/Version110"));
    }

    // A failed schema upgrade shows its error, then the upgrade message, and ends before G_Db opens:
    // nothing after the window's texts reaches the window.
    void startupUpgradeFailure()
    {
        TempHome home(true);
        StartupRelease release;
        QVERIFY(prepDb(home, "DROP TABLE WA_SELECT_PATIENT_ORVIO"));
        FakeWindow fake;
        QVERIFY(endsProgram([&] { S_Startup_Run(fake, QString()); }));
        QCOMPARE(fake.calls.size(), 2);
        QVERIFY(fake.calls[1].startsWith("texts:"));
        QVERIFY(!G_Db.isOpen());
        const QList<ShownBox> &shown = MsgBoxScript::shown();
        QVERIFY(shown.size() >= 2);
        QCOMPARE(shown[shown.size() - 2].icon(), int(vbCritical));
        QCOMPARE(shown.last().text, L_F_MENU_MAIN_D_MESSAGE_07);
        QCOMPARE(shown.last().style, int(vbOKOnly | vbExclamation));
        QCOMPARE(shown.last().title, G_PRODUCT_TITLE);
    }

    // Another PC or program holds the database past the busy timeout at start-up: one box says
    // that the database is in use and to start again later, and the program ends without the
    // upgrade message, since no upgrade failed. A save's write lock lets the start read, so it
    // meets the lock at its first write, the clearing of this PC's leftover patient locks, which
    // stay for a later start.
    void startupDatabaseInUse_data()
    {
        QTest::addColumn<QString>("lock");
        QTest::addColumn<bool>("upgradeDue");
        QTest::addColumn<bool>("sharedOpened"); // whether the start got as far as G_Db
        QTest::newRow("a long write keeps readers out") << "EXCLUSIVE" << false << false;
        QTest::newRow("a write while an upgrade step is due") << "IMMEDIATE" << true << false;
        QTest::newRow("a save's write at the first write") << "IMMEDIATE" << false << true;
    }
    void startupDatabaseInUse()
    {
        QFETCH(QString, lock);
        QFETCH(bool, upgradeDue);
        QFETCH(bool, sharedOpened);
        TempHome home(true);
        StartupRelease release;
        const QString path = home.file("Database/Pradix.mdb");
        if (upgradeDue)
            QVERIFY(prepDb(home, "DROP INDEX DATA_HINKAI_SAVE_DAY"));
        QVERIFY(prepDb(home, "INSERT INTO INF_LOCK_PATIENT (TERM_ID, PATIENT_ID) VALUES (?, '2')",
                       {F_ComputerName_Make(QSysInfo::machineHostName())}));
        S_DbBusyTimeout_Set(300);
        bool ended = false;
        {
            QSqlDatabase otherPc;
            QVERIFY(F_Db_Open(path, "otherPC", &otherPc));
            QSqlQuery q(otherPc);
            QVERIFY(q.exec("BEGIN " + lock));
            FakeWindow fake;
            ended = endsProgram([&] { S_Startup_Run(fake, QString()); });
            q.exec("ROLLBACK");
        }
        S_Db_Close("otherPC");
        S_DbBusyTimeout_Set(0);
        QVERIFY(ended);
        QCOMPARE(G_Db.isOpen(), sharedOpened);
        if (sharedOpened) {
            QSqlQuery q(G_Db);
            QVERIFY(q.exec("SELECT COUNT(*) FROM INF_LOCK_PATIENT") && q.next());
            QCOMPARE(q.value(0).toInt(), 1);
        }
        // Before it only the first start's note on the default database.
        const QList<ShownBox> &shown = MsgBoxScript::shown();
        QCOMPARE(shown.size(), 2);
        QCOMPARE(shown[0].icon(), int(vbInformation));
        QCOMPARE(shown[1].text, L_F_MENU_MAIN_D_MESSAGE_08 + "\r\n\r\n" + QDir::toNativeSeparators(path));
        QCOMPARE(shown[1].style, int(vbOKOnly | vbExclamation));
        QCOMPARE(shown[1].title, G_PRODUCT_TITLE);
    }

    // A damaged file, or one that is no database, stops the program with the engine's error and
    // the file in one critical box, which says to put the last backup back; no upgrade message.
    void startupDamagedDatabase_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QString>("error"); // the engine's own words
        QTest::newRow("no database") << "text" << "26:file is not a database";
        QTest::newRow("damaged schema page") << "page" << "11:database disk image is malformed";
    }
    void startupDamagedDatabase()
    {
        QFETCH(QString, damage);
        QFETCH(QString, error);
        TempHome home(true);
        StartupRelease release;
        const QString path = home.file("Database/Pradix.mdb");
        if (damage == "text") {
            home.write("Database/Pradix.mdb", QByteArray("this is not a database file, just text").repeated(100));
        } else {
            // The first page's tree header (after the file header) names no kind of page.
            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadWrite) && f.seek(100));
            f.write("\x01");
        }
        const QByteArray before = home.read("Database/Pradix.mdb");
        QVERIFY(endsProgram([] { FormOf<Frm_MenuMain>().Form_Load(QString()); }));
        QVERIFY(!G_Db.isOpen());
        QStringList critical;
        for (const ShownBox &b : MsgBoxScript::shown()) {
            QVERIFY(b.text != L_F_MENU_MAIN_D_MESSAGE_07); // no upgrade ran
            if (b.icon() == vbCritical)
                critical << b.text;
        }
        QCOMPARE(critical.size(), 1);
        QVERIFY2(critical[0].startsWith(error) && critical[0].contains(QDir::toNativeSeparators(path)),
                 qPrintable(critical[0]));
        QVERIFY2(critical[0].endsWith("\r\n\r\n" + L_C_MDL_MESSAGE_MESSAGE_DB_DAMAGED), qPrintable(critical[0]));
        QCOMPARE(home.read("Database/Pradix.mdb"), before);
    }
};

KELVANE_TEST(StartupTest);
#include "startup_tests.moc"
