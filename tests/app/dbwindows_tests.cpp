// The database copy and relocation windows of the maintenance menu.
#include "common/otherpc.h"
#include "common/testkit.h"
#include "app/dbchange.h"
#include "app/dbreplica.h"
#include "app/menucommon.h"
#include "app/menumain.h"
#include "app/windows.h"
#include "frame/compact.h"
#include "frame/db.h"
#include "frame/dbcopy.h"
#include "frame/globals.h"
#include "frame/progfolder.h"
#include "frame/windowtable.h"
#include "platform/filedialog.h"
#include "platform/forms.h"
#include "platform/msgbox.h"
#include "settings/editmasterinf.h"
#include "settings/master.h"
#include "uitexts/uitexts_gen.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>
#include <atomic>
#include <thread>

using testkit::TempHome;

namespace {
const QString kLive = QStringLiteral("Database/Pradix.mdb");

QByteArray fileHash(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// Runs statements on a file through a connection of its own.
bool onFile(const QString &path, const QStringList &statements, QVariant *last = nullptr)
{
    bool ok = true;
    {
        QSqlDatabase db;
        if (!F_Db_Open(path, "dbwindows-prep", &db))
            return false;
        QSqlQuery q(db);
        for (const QString &s : statements) {
            ok = ok && q.exec(s);
            if (!ok)
                qWarning() << q.lastError().text() << s;
        }
        if (ok && last && q.next())
            *last = q.value(0);
    }
    S_Db_Close("dbwindows-prep");
    return ok;
}

QVariant valueOn(const QString &path, const QString &sql)
{
    QVariant v;
    onFile(path, {sql}, &v);
    return v;
}

QStringList boxTexts()
{
    QStringList t;
    for (const ShownBox &b : MsgBoxScript::shown())
        t << b.text;
    return t;
}
} // namespace

class DbWindowsTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TempHome> home;
    QString live;

private slots:
    void init()
    {
        home = std::make_unique<TempHome>(true);
        S_ResourcePaths_Set();
        live = home->file(kLive);
        G_DbPath = live;
        G_DbTempPath = F_DbTempPath_Get(live);
        QVERIFY(F_SharedDb_Open());
        QVERIFY(F_DbPointer_Write(live));
        MsgBoxScript::begin();
        FileDialogScript::begin();
        G_Language = "Japanese";
        S_MasterGlobals_Clear();
        S_Master_Load();
    }
    void cleanup()
    {
        FormUnload<Frm_DBReplica>();
        FormUnload<Frm_DBChange>();
        FormUnload<Frm_MenuMain>();
        S_SharedDb_Close();
        FileDialogScript::end();
        MsgBoxScript::end();
        G_MenuWindowHooks() = MenuWindowHooks();
        home.reset();
    }

    // The menus reach both windows through the table the top fills.
    void windowTable()
    {
        S_WindowTable_Fill();
        QWidget *replica = G_MenuWindowHooks().dbReplica();
        QCOMPARE(replica, static_cast<QWidget *>(&FormOf<Frm_DBReplica>()));
        QVERIFY(replica->isVisible());
        QCOMPARE(FormOf<Frm_DBReplica>().Lbl_DbNameFrom->text(), live);
        QCOMPARE(replica->windowTitle(), L_F_DB_REPLICA_FRM_CAPTION_1);
        QWidget *change = G_MenuWindowHooks().dbChange();
        QCOMPARE(change, static_cast<QWidget *>(&FormOf<Frm_DBChange>()));
        QCOMPARE(change->windowTitle(), L_F_DB_CHANGE_FRM_CAPTION_1);
        QCOMPARE(FormOf<Frm_DBChange>().Cmd_Save->text(), L_F_DB_CHANGE_Cmd_Save_1);
        QWidget *editor = G_MenuWindowHooks().editMaster(0, nullptr);
        QVERIFY(editor && editor->isVisible());
        QCOMPARE(editor->windowTitle(), L_F_EDIT_MASTER_INF_FRM_CAPTION_1);
        FormUnload<Frm_EditMasterInf>();
        // Closing unloads the window (the menu comes back when it is gone).
        replica->close();
        QTRY_VERIFY(!FormLoaded<Frm_DBReplica>());
    }

    // A copy taken while other connections write: every committed row, nothing uncommitted, a
    // sound file; the live database keeps working.
    void copyWhileOthersWrite()
    {
        const QString busyPath = home->file("Database/Busy.mdb");
        QVERIFY(QFile::copy(live, busyPath));
        QVERIFY(onFile(busyPath, {"CREATE TABLE T_WRITES (N INTEGER PRIMARY KEY)"}));
        QSqlDatabase other;
        QVERIFY(F_Db_Open(live, "dbwindows-other", &other));
        {
            QSqlQuery q(other);
            QVERIFY(q.exec("CREATE TABLE T_WRITES (N INTEGER PRIMARY KEY)"));
            QVERIFY(q.exec("INSERT INTO T_WRITES (N) VALUES (1)"));
            QVERIFY(q.exec("BEGIN IMMEDIATE")); // holds the write lock, not yet committed
            QVERIFY(q.exec("INSERT INTO T_WRITES (N) VALUES (2)"));
        }
        // Meanwhile another PC commits row after row.
        std::atomic<bool> stop{false};
        std::atomic<int> committed{0};
        std::thread writer([&] {
            {
                QSqlDatabase db;
                if (F_Db_Open(busyPath, "dbwindows-writer", &db)) {
                    QSqlQuery q(db);
                    for (int n = 1; !stop && n < 100000; ++n) {
                        if (q.exec(QStringLiteral("INSERT INTO T_WRITES (N) VALUES (%1)").arg(n)))
                            committed = n;
                        std::this_thread::sleep_for(std::chrono::milliseconds(2));
                    }
                }
            }
            S_Db_Close("dbwindows-writer");
        });
        QTRY_VERIFY(committed > 50);

        QTemporaryDir out;
        const QString copy = out.filePath("copy.MDB");
        const QString busyCopy = out.filePath("busy.mdb");
        QVERIFY(F_Database_Copy(busyPath, busyCopy));
        const int atEnd = committed;
        Frm_DBReplica &w = FormOf<Frm_DBReplica>();
        w.show();
        w.Txt_DbNameTo->setText(copy);
        w.Cmd_Create->click();
        stop = true;
        writer.join();
        {
            QSqlQuery q(other);
            QVERIFY(q.exec("COMMIT"));
        }
        other = QSqlDatabase();
        S_Db_Close("dbwindows-other");

        QCOMPARE(boxTexts(), QStringList{L_F_DB_REPLICA_MESSAGE_08});
        QCOMPARE(MsgBoxScript::shown()[0].style, int(vbOKOnly | vbInformation));
        QVERIFY(!w.isVisible());
        for (const QString &c : {copy, busyCopy})
            QCOMPARE(valueOn(c, "PRAGMA integrity_check").toString(), QString("ok"));
        QCOMPARE(valueOn(copy, "SELECT GROUP_CONCAT(N) FROM T_WRITES").toString(), QString("1"));
        QCOMPARE(valueOn(copy, "SELECT COUNT(*) FROM INF_PATIENT").toInt(), 4);
        // The busy file's copy holds an unbroken run of the writer's rows, at least those
        // committed before the copy began.
        const int rows = valueOn(busyCopy, "SELECT COUNT(*) FROM T_WRITES").toInt();
        QCOMPARE(valueOn(busyCopy, "SELECT MAX(N) FROM T_WRITES").toInt(), rows);
        QVERIFY(rows > 50 && rows <= atEnd);
        QVERIFY(QSqlQuery(G_Db).exec("SELECT COUNT(*) FROM INF_MASTER"));
        QCOMPARE(QDir(out.path()).entryList(QDir::Files | QDir::Hidden).size(), 2); // no temporary left
    }

    // The live file, however its path is written, is never a copy's target.
    void sameFileRefused_data()
    {
        QTest::addColumn<QString>("target");
        QTest::newRow("same text") << "LIVE";
        QTest::newRow("dot segments") << "HOME/Database/../Database/./Pradix.mdb";
        QTest::newRow("doubled slash") << "HOME/Database//Pradix.mdb";
        QTest::newRow("link") << "HOME/link/Pradix.mdb";
    }
    void sameFileRefused()
    {
        QFETCH(QString, target);
        QVERIFY(QFile::link(home->file("Database"), home->file("link")));
        target.replace("LIVE", live).replace("HOME", home->path());
        const QByteArray before = fileHash(live);
        Frm_DBReplica &w = FormOf<Frm_DBReplica>();
        w.Txt_DbNameTo->setText(target);
        w.Cmd_Create->click();
        QCOMPARE(boxTexts(), QStringList{L_F_DB_REPLICA_MESSAGE_09 + "\r\n" + L_F_DB_REPLICA_MESSAGE_10});
        QCOMPARE(MsgBoxScript::shown()[0].style, int(vbOKOnly | vbExclamation));
        QCOMPARE(fileHash(live), before);
    }

    // The checks in their order, the overwrite question and a copy that cannot be written.
    void copyChecks_data()
    {
        QTest::addColumn<QString>("target");   // OUT: a temporary folder
        QTest::addColumn<bool>("existing");    // a file of other content is there
        QTest::addColumn<int>("answer");       // to the overwrite question
        QTest::addColumn<QStringList>("boxes");
        QTest::addColumn<bool>("copied");
        QTest::newRow("empty") << "" << false << 0 << QStringList{L_F_DB_REPLICA_MESSAGE_01} << false;
        QTest::newRow("other extension") << "OUT/a.db" << false << 0 << QStringList{L_F_DB_REPLICA_MESSAGE_02} << false;
        QTest::newRow("blank after .mdb") << "OUT/a.mdb " << false << 0 << QStringList{L_F_DB_REPLICA_MESSAGE_02} << false;
        QTest::newRow("new file") << "OUT/a.mdb" << false << 0 << QStringList{L_F_DB_REPLICA_MESSAGE_08} << true;
        const QString question = L_F_DB_REPLICA_MESSAGE_03 + " " + L_F_DB_REPLICA_MESSAGE_04;
        QTest::newRow("existing, No") << "OUT/a.mdb" << true << int(vbNo)
                                      << QStringList{question, L_F_DB_REPLICA_MESSAGE_05} << false;
        QTest::newRow("existing, Yes") << "OUT/a.mdb" << true << int(vbYes)
                                       << QStringList{question, L_F_DB_REPLICA_MESSAGE_08} << true;
        QTest::newRow("missing folder") << "OUT/none/a.mdb" << false << 0
                                        << QStringList{L_F_DB_REPLICA_MESSAGE_06 + " " + L_F_DB_REPLICA_MESSAGE_07} << false;
    }
    void copyChecks()
    {
        QFETCH(QString, target);
        QFETCH(bool, existing);
        QFETCH(int, answer);
        QFETCH(QStringList, boxes);
        QFETCH(bool, copied);
        QTemporaryDir out;
        target.replace("OUT", out.path());
        if (existing)
            QVERIFY(QFile(target).open(QIODevice::WriteOnly) && QFile(target).size() == 0);
        if (answer)
            MsgBoxScript::answer(answer);
        Frm_DBReplica &w = FormOf<Frm_DBReplica>();
        w.show();
        w.Txt_DbNameTo->setText(target);
        w.Cmd_Create->click();
        QCOMPARE(boxTexts(), boxes);
        QCOMPARE(w.isVisible(), !copied);
        QCOMPARE(w.Txt_DbNameTo->text(), target);
        if (copied)
            QCOMPARE(valueOn(target, "SELECT COUNT(*) FROM INF_PATIENT").toInt(), 4);
        else if (existing)
            QCOMPARE(QFileInfo(target).size(), 0);
    }

    // Another PC writes its changes into the file past the wait: the copy says so in plain words
    // and when to try again, not that the target lacks space; nothing is written there.
    void copyRefusedWhileAnotherPcWrites()
    {
        QTemporaryDir out;
        const QString target = out.filePath("a.mdb");
        S_DbBusyTimeout_Set(300);
        bool shown = false;
        {
            otherpc::Lock other(live, QStringLiteral("EXCLUSIVE"));
            QVERIFY(other.holding);
            Frm_DBReplica &w = FormOf<Frm_DBReplica>();
            w.show();
            w.Txt_DbNameTo->setText(target);
            w.Cmd_Create->click();
            shown = w.isVisible();
            QVERIFY(other.release());
        }
        S_DbBusyTimeout_Set(0);
        QCOMPARE(boxTexts(), QStringList{L_F_DB_REPLICA_MESSAGE_06 + "\r\n\r\n" + L_C_MDL_MESSAGE_MESSAGE_DB_FILE_IN_USE});
        QCOMPARE(MsgBoxScript::shown()[0].icon(), int(vbExclamation));
        QVERIFY(shown);
        QCOMPARE(QDir(out.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
    }

    // The file button: the chosen file goes into the box; a cancel gives back the earlier one.
    void fileDialog()
    {
        Frm_DBReplica &w = FormOf<Frm_DBReplica>();
        w.Cmd_OpenFile->click();
        QCOMPARE(w.Txt_DbNameTo->text(), QString());
        FileDialogScript::answer("/tmp/x/Copy.mdb");
        w.Cmd_OpenFile->click();
        w.Cmd_OpenFile->click();
        QCOMPARE(w.Txt_DbNameTo->text(), QString("/tmp/x/Copy.mdb"));
        QCOMPARE(FileDialogScript::asked()[0].kind, QString("save"));
        QCOMPARE(FileDialogScript::asked()[0].dir, home->path() + "/Database/");
        Frm_DBChange &c = FormOf<Frm_DBChange>();
        FileDialogScript::answer("/tmp/y/Pradix.mdb");
        c.Cmd_OpenFile->click();
        QCOMPARE(c.Txt_DbNameTo->text(), QString("/tmp/y/Pradix.mdb"));
        QCOMPARE(FileDialogScript::asked().last().kind, QString("open"));
    }

    // Moving to an older file: it is upgraded, opened and used; the pointer names it only then.
    void relocateToOlderFile()
    {
        QTemporaryDir share;
        const QString moved = share.filePath("pradix.MDB");
        QVERIFY(QFile::copy(live, moved));
        QVERIFY(onFile(moved, {"ALTER TABLE INF_MASTER DROP COLUMN HL7_FILE_NM_SUFFIX",
                               "UPDATE INF_MASTER SET CLINIC_NAME = 'Shared clinic'"}));
        Frm_DBChange &w = FormOf<Frm_DBChange>();
        w.show();
        w.Txt_DbNameTo->setText(moved);
        w.Cmd_Save->click();
        QCOMPARE(boxTexts(), QStringList{L_F_DB_CHANGE_MESSAGE_05});
        QCOMPARE(MsgBoxScript::shown()[0].style, int(vbOKOnly | vbInformation));
        QVERIFY(!w.isVisible());
        QCOMPARE(G_DbPath, moved);
        QCOMPARE(G_DbTempPath, share.filePath("pradix.$$$"));
        QCOMPARE(G_Db.databaseName(), moved);
        QCOMPARE(G_CLINIC_NAME, QString("Shared clinic"));
        QVERIFY(QSqlQuery(G_Db).exec("SELECT HL7_FILE_NM_SUFFIX FROM INF_MASTER"));
        QCOMPARE(home->read("Resource/Pradix.knr"), moved.toUtf8() + "\r\n");
    }

    // A damaged database file chosen as the new place: the engine's error and the file, with the
    // line on putting the last backup back; the program stays on its file.
    void relocateToDamagedFile()
    {
        QTemporaryDir share;
        const QString moved = share.filePath("Pradix.mdb");
        QVERIFY(QFile::copy(live, moved));
        {
            // The first page's tree header (after the file header) names no kind of page.
            QFile f(moved);
            QVERIFY(f.open(QIODevice::ReadWrite) && f.seek(100));
            f.write("\x01");
        }
        const QByteArray pointer = home->read("Resource/Pradix.knr");
        Frm_DBChange &w = FormOf<Frm_DBChange>();
        w.show();
        w.Txt_DbNameTo->setText(moved);
        w.Cmd_Save->click();
        const QList<ShownBox> shown = MsgBoxScript::shown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].icon(), int(vbCritical));
        QVERIFY2(shown[0].text.startsWith("11:database disk image is malformed"), qPrintable(shown[0].text));
        QVERIFY2(shown[0].text.endsWith("\r\n\r\n" + L_C_MDL_MESSAGE_MESSAGE_DB_DAMAGED), qPrintable(shown[0].text));
        QCOMPARE(G_Db.databaseName(), live);
        QCOMPARE(home->read("Resource/Pradix.knr"), pointer);
    }

    // Refusals leave the program on its file and the pointer as it was.
    void relocateRefused_data()
    {
        QTest::addColumn<QString>("path");      // SHARE: a temporary folder
        QTest::addColumn<QByteArray>("content"); // written at the path first, unless empty
        QTest::addColumn<QStringList>("boxes");  // the last boxes shown; "<critical>" for an error box
        const QString named = L_F_DB_CHANGE_MESSAGE_02 + " < Pradix.mdb > ";
        QTest::newRow("empty") << "" << QByteArray() << QStringList{L_F_DB_CHANGE_MESSAGE_01};
        QTest::newRow("other name") << "SHARE/Other.mdb" << QByteArray("x") << QStringList{named + L_F_DB_CHANGE_MESSAGE_03};
        QTest::newRow("bare name") << "Pradix.mdb" << QByteArray() << QStringList{named + L_F_DB_CHANGE_MESSAGE_03};
        QTest::newRow("missing") << "SHARE/PRADIX.MDB" << QByteArray() << QStringList{named + L_F_DB_CHANGE_MESSAGE_04};
        QTest::newRow("a folder") << "SHARE/dir/Pradix.mdb" << QByteArray() << QStringList{named + L_F_DB_CHANGE_MESSAGE_04};
        // Said in the interface's words, without the engine's technical error box.
        const QString notDb = L_F_DB_CHANGE_NOT_DATABASE + "\r\nSHARE/Pradix.mdb";
        QTest::newRow("text file") << "SHARE/Pradix.mdb" << QByteArray("plain text, no database").repeated(200)
                                   << QStringList{notDb};
        QTest::newRow("Jet file") << "SHARE/Pradix.mdb" << QByteArray("\0\1\0\0Standard Jet DB\0", 20).repeated(100)
                                  << QStringList{notDb};
    }
    void relocateRefused()
    {
        QFETCH(QString, path);
        QFETCH(QByteArray, content);
        QFETCH(QStringList, boxes);
        QTemporaryDir share;
        QVERIFY(QDir().mkpath(share.filePath("dir/Pradix.mdb")));
        path.replace("SHARE", share.path());
        for (QString &b : boxes)
            b.replace("SHARE", share.path());
        if (!content.isEmpty()) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(content);
        }
        G_CLINIC_NAME = "Before";
        const QByteArray pointer = home->read("Resource/Pradix.knr");
        Frm_DBChange &w = FormOf<Frm_DBChange>();
        w.show();
        w.Txt_DbNameTo->setText(path);
        w.Cmd_Save->click();
        QStringList shown = boxTexts();
        for (int i = 0; i < MsgBoxScript::shown().size(); ++i)
            if (MsgBoxScript::shown()[i].icon() == vbCritical)
                shown[i] = "<critical>";
        QCOMPARE(shown, boxes);
        QCOMPARE(MsgBoxScript::shown().last().style, int(vbOKOnly | vbExclamation));
        QVERIFY(w.isVisible());
        QCOMPARE(G_DbPath, live);
        QVERIFY(G_Db.isOpen());
        QCOMPARE(G_Db.databaseName(), live);
        QVERIFY(QSqlQuery(G_Db).exec("SELECT COUNT(*) FROM INF_MASTER"));
        QCOMPARE(G_CLINIC_NAME, QString("Before"));
        QCOMPARE(home->read("Resource/Pradix.knr"), pointer);
        if (!content.isEmpty())
            QCOMPARE(QFile(path).size(), qint64(content.size()));
    }

    // A database file that opens but takes no write (here the file's header marks it read-only
    // for the engine, which holds for every user, root included) is refused before the pointer
    // file names it: the program stays on its old file.
    void relocateUnwritableFile()
    {
        QTemporaryDir share;
        const QString moved = share.filePath("Pradix.mdb");
        QVERIFY(QFile::copy(live, moved));
        {
            QFile f(moved);
            QVERIFY(f.open(QIODevice::ReadWrite));
            QVERIFY(f.seek(18));
            QVERIFY(f.write("\x03", 1) == 1); // file format write version 3: read-only to the engine
        }
        const QByteArray pointer = home->read("Resource/Pradix.knr");
        G_CLINIC_NAME = "Before";
        Frm_DBChange &w = FormOf<Frm_DBChange>();
        w.show();
        w.Txt_DbNameTo->setText(moved);
        w.Cmd_Save->click();
        QCOMPARE(MsgBoxScript::shown().size(), 1);
        QCOMPARE(MsgBoxScript::shown().last().text, L_F_DB_CHANGE_MESSAGE_06 + "\r\n" + moved);
        QCOMPARE(MsgBoxScript::shown().last().style, int(vbOKOnly | vbExclamation));
        QVERIFY(w.isVisible());
        QCOMPARE(G_DbPath, live);
        QCOMPARE(G_Db.databaseName(), live);
        QVERIFY(QSqlQuery(G_Db).exec("SELECT COUNT(*) FROM INF_MASTER"));
        QCOMPARE(G_CLINIC_NAME, QString("Before"));
        QCOMPARE(home->read("Resource/Pradix.knr"), pointer);
        // The probe left nothing behind in the refused file.
        QVERIFY(!QFile::exists(moved + "-journal"));
    }

    // A new file that another PC holds past the busy timeout, whether it keeps readers out or
    // only writers: the box that says the database is in use, alone (no upgrade failed, the file
    // is not read-only), and the program stays on its old file.
    void relocateFileInUse_data()
    {
        QTest::addColumn<QString>("lock");
        QTest::newRow("readers kept out") << "EXCLUSIVE";
        QTest::newRow("writers kept out") << "IMMEDIATE";
    }
    void relocateFileInUse()
    {
        QFETCH(QString, lock);
        QTemporaryDir share;
        const QString moved = share.filePath("Pradix.mdb");
        QVERIFY(QFile::copy(live, moved));
        const QByteArray pointer = home->read("Resource/Pradix.knr");
        S_DbBusyTimeout_Set(300);
        bool changed = true;
        {
            QSqlDatabase otherPc;
            QVERIFY(F_Db_Open(moved, "otherPC", &otherPc));
            QSqlQuery q(otherPc);
            QVERIFY(q.exec("BEGIN " + lock));
            changed = F_DbLocation_Change(moved);
            q.exec("ROLLBACK");
        }
        S_Db_Close("otherPC");
        S_DbBusyTimeout_Set(0);
        QVERIFY(!changed);
        QCOMPARE(boxTexts(), QStringList{L_C_MDL_MESSAGE_MESSAGE_DB_IN_USE_READ + "\r\n\r\n" + QDir::toNativeSeparators(moved)});
        QCOMPARE(MsgBoxScript::shown()[0].icon(), int(vbExclamation));
        QCOMPARE(G_DbPath, live);
        QCOMPARE(G_Db.databaseName(), live);
        QCOMPARE(home->read("Resource/Pradix.knr"), pointer);
    }

    // A relocation takes the unit as a start does: a Japanese PC refuses a file whose stored
    // unit is mmol/L, names it and stays where it was; a unit never stored on a file in use is
    // stored as mg/dL; a stored unit holds. The main window's title then shows the new file's unit.
    void relocateUnit_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("unitFlag"); // stored in the new file; empty: never stored
        QTest::addColumn<bool>("clinicPatient");
        QTest::addColumn<bool>("moves");
        QTest::addColumn<QString>("unitAfter"); // in the new file
        QTest::newRow("Japanese onto mmol/L") << "Japanese" << "0" << true << false << "0";
        QTest::newRow("Japanese onto mmol/L samples") << "Japanese" << "0" << false << false << "0";
        QTest::newRow("Japanese onto mg/dL") << "Japanese" << "1" << true << true << "1";
        QTest::newRow("Japanese onto unset") << "Japanese" << "" << true << true << "1";
        QTest::newRow("English onto mmol/L") << "English" << "0" << true << true << "0";
        QTest::newRow("English onto mg/dL") << "English" << "1" << true << true << "1";
        QTest::newRow("English onto unset") << "English" << "" << true << true << "1";
    }
    void relocateUnit()
    {
        QFETCH(QString, language);
        QFETCH(QString, unitFlag);
        QFETCH(bool, clinicPatient);
        QFETCH(bool, moves);
        QFETCH(QString, unitAfter);
        QTemporaryDir share;
        const QString moved = share.filePath("Pradix.mdb");
        QVERIFY(QFile::copy(live, moved));
        QStringList prep;
        if (!unitFlag.isEmpty())
            prep << "UPDATE INF_MASTER SET UNIT_FLG = '" + unitFlag + "'";
        if (clinicPatient)
            prep << "INSERT INTO INF_PATIENT (PATIENT_ID, PATIENT_NM) VALUES ('P1', 'Clinic patient')";
        QVERIFY(onFile(moved, prep + QStringList{"SELECT 1"}));
        const int patientsBefore = valueOn(moved, "SELECT COUNT(*) FROM INF_PATIENT").toInt();
        // This PC works on the other unit now, and its title says so.
        const QString unitBefore = unitAfter == "1" ? "0" : "1";
        QVERIFY(QSqlQuery(G_Db).exec("UPDATE INF_MASTER SET UNIT_FLG = '" + unitBefore + "'"));
        G_Language = language;
        S_Master_Load();
        Frm_MenuMain &menu = FormOf<Frm_MenuMain>();
        const QString before = F_MenuTitle_Get() + (language == "Japanese" ? QString() : F_UnitSuffix_Get());
        menu.Lbl_Title_01->setText(before);
        const QByteArray pointer = home->read("Resource/Pradix.knr");

        Frm_DBChange &w = FormOf<Frm_DBChange>();
        w.show();
        w.Txt_DbNameTo->setText(moved);
        w.Cmd_Save->click();

        QCOMPARE(valueOn(moved, "SELECT UNIT_FLG FROM INF_MASTER").toString(), unitAfter);
        if (!moves) {
            QCOMPARE(boxTexts(), QStringList{L_F_MENU_MAIN_D_MESSAGE_09 + "\r\n\r\n" + QDir::toNativeSeparators(moved)});
            QCOMPARE(MsgBoxScript::shown()[0].style, int(vbOKOnly | vbExclamation));
            QVERIFY(w.isVisible());
            QCOMPARE(G_Db.databaseName(), live);
            QCOMPARE(G_UNIT_FLG, unitBefore);
            QCOMPARE(home->read("Resource/Pradix.knr"), pointer);
            QCOMPARE(valueOn(moved, "SELECT COUNT(*) FROM INF_PATIENT").toInt(), patientsBefore);
            return;
        }
        QCOMPARE(boxTexts(), QStringList{L_F_DB_CHANGE_MESSAGE_05});
        QCOMPARE(G_Db.databaseName(), moved);
        QCOMPARE(G_UNIT_FLG, language == "Japanese" ? QString("1") : unitAfter);
        const QString tail = unitAfter == "1" ? "  (mg/dL)" : "  (mmol/L)";
        QCOMPARE(menu.Lbl_Title_01->text(), language == "Japanese" ? before : F_MenuTitle_Get() + tail);
    }

    // A pointer file that cannot be written (a folder stands in its place, which stops root too)
    // leaves the program on its old file with that file's unit and limits, and the new file as
    // it was: the unit rule, which would store mg/dL there (and on samples alone delete the
    // mmol/L samples), writes nothing.
    void relocatePointerUnwritable_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("unitFlag"); // stored in the new file; empty: never stored
        QTest::addColumn<bool>("clinicPatient");
        QTest::newRow("English onto unset, in use") << "English" << "" << true;
        QTest::newRow("English onto unset samples") << "English" << "" << false;
        QTest::newRow("English onto mg/dL") << "English" << "1" << true;
        QTest::newRow("Japanese onto unset samples") << "Japanese" << "" << false;
    }
    void relocatePointerUnwritable()
    {
        QFETCH(QString, language);
        QFETCH(QString, unitFlag);
        QFETCH(bool, clinicPatient);
        QTemporaryDir share;
        const QString moved = share.filePath("Pradix.mdb");
        QVERIFY(QFile::copy(live, moved));
        QStringList prep{"UPDATE INF_MASTER SET UNIT_FLG = " + (unitFlag.isEmpty() ? QString("NULL") : "'" + unitFlag + "'")};
        if (clinicPatient)
            prep << "INSERT INTO INF_PATIENT (PATIENT_ID, PATIENT_NM) VALUES ('P1', 'Clinic patient')";
        QVERIFY(onFile(moved, prep));
        const int patientsBefore = valueOn(moved, "SELECT COUNT(*) FROM INF_PATIENT").toInt();
        const QVariant unitBefore = valueOn(moved, "SELECT UNIT_FLG FROM INF_MASTER");
        // This PC works in mmol/L (English) with limits of its own.
        QVERIFY(QSqlQuery(G_Db).exec("UPDATE INF_MASTER SET UNIT_FLG = '0', NORMAL_MAX1 = '150', NORMAL_MIN1 = '40'"));
        G_Language = language;
        S_Master_Load();
        const QString unit = G_UNIT_FLG, high = G_NORMAL_MAX1, low = G_NORMAL_MIN1;

        const QString pointerFile = G_DbPointerFile;
        G_DbPointerFile = home->file("Resource/Pointer-as-folder");
        QVERIFY(QDir().mkpath(G_DbPointerFile));
        const bool changed = F_DbLocation_Change(moved);
        G_DbPointerFile = pointerFile;

        QVERIFY(!changed);
        QCOMPARE(MsgBoxScript::shown().size(), 1);
        QCOMPARE(MsgBoxScript::shown().last().icon(), int(vbCritical));
        QCOMPARE(G_DbPath, live);
        QCOMPARE(G_Db.databaseName(), live);
        QVERIFY(QSqlQuery(G_Db).exec("SELECT COUNT(*) FROM INF_MASTER"));
        QCOMPARE(home->read("Resource/Pradix.knr"), live.toUtf8() + "\r\n");
        QCOMPARE(G_UNIT_FLG, unit);
        QCOMPARE(G_NORMAL_MAX1, high);
        QCOMPARE(G_NORMAL_MIN1, low);
        QCOMPARE(valueOn(moved, "SELECT UNIT_FLG FROM INF_MASTER"), unitBefore);
        QCOMPARE(valueOn(moved, "SELECT COUNT(*) FROM INF_PATIENT").toInt(), patientsBefore);
    }

    // The unit rule's store fails after the pointer file named the new file (the new file's
    // settings row refuses every change): the pointer names the old file again, and the program
    // stays on it with its own unit.
    void relocateUnitStoreFails()
    {
        QTemporaryDir share;
        const QString moved = share.filePath("Pradix.mdb");
        QVERIFY(QFile::copy(live, moved));
        QVERIFY(onFile(moved, {"UPDATE INF_MASTER SET UNIT_FLG = NULL",
                               "INSERT INTO INF_PATIENT (PATIENT_ID, PATIENT_NM) VALUES ('P1', 'Clinic patient')",
                               "CREATE TRIGGER KEEP_MASTER BEFORE UPDATE ON INF_MASTER BEGIN SELECT RAISE(ABORT, 'kept'); END"}));
        QVERIFY(QSqlQuery(G_Db).exec("UPDATE INF_MASTER SET UNIT_FLG = '0'"));
        G_Language = "English";
        S_Master_Load();

        QVERIFY(!F_DbLocation_Change(moved));
        QCOMPARE(MsgBoxScript::shown().size(), 1);
        QCOMPARE(MsgBoxScript::shown().last().icon(), int(vbCritical));
        QCOMPARE(G_Db.databaseName(), live);
        QCOMPARE(home->read("Resource/Pradix.knr"), live.toUtf8() + "\r\n");
        QCOMPARE(G_UNIT_FLG, QString("0"));
        QVERIFY(valueOn(moved, "SELECT UNIT_FLG FROM INF_MASTER").isNull());
    }
};
KELVANE_TEST(DbWindowsTest);
#include "dbwindows_tests.moc"
