// The clinic settings editor and its save.
#include "settingsfixture.h"
#include "common/otherpc.h"
#include "patients/patientlock.h"
#include "platform/apppath.h"
#include "platform/forms.h"
#include "platform/screen.h"
#include "settings/editmasterinf.h"
#include "uitexts/uitexts_gen.h"

#include <QDir>
#include <QProcess>
#include <QTimer>
#include <QtTest>
#include <cstdio>
#include <memory>

namespace {
Frm_EditMasterInf &opened(int dataDisp = 0)
{
    QWidget *w = F_EditMasterInf_Open(dataDisp);
    Q_UNUSED(w);
    return FormOf<Frm_EditMasterInf>();
}

// A clinic as a previous save left it.
void storedClinic()
{
    G_CLINIC_NAME = "Clinic";
    G_MASTER_MAIL_ADDR = "clinic@example.org";
    G_KEIKOKU_KIKAN = "2";
    G_KAISEKI_KIKAN = "3";
    G_START_LOCK = "1";
    G_PRINT_PREVIEW = "0";
    G_MAIL_SEND = "0";
    G_RECEIVE_MODE = "1";
    G_AUTO_SAVE = "0";
    G_AUTO_DISP = "1";
    G_JIKAN_GRAPH_LINE = "1";
    G_HL7_OUTPUT_FLG = "0";
    G_PRINT_COUNT = "3";
    G_RETURN_PRINT_2 = "000000000000";
    G_MAIL_ATTACH_2 = "010000000001";
}

// Another PC: opens the file, loads the settings and, in its own settings editor, sets print
// preview to Yes ("preview"), types a clinic name ("name" and the name) or an HL7 folder ("folder"
// and the folder), and saves; then it writes each box it showed.
int otherPcEditorSave(T_Application &, const QStringList &args)
{
    MsgBoxScript::begin();
    G_DbPath = args.value(0);
    if (!F_SharedDb_Open())
        return 2;
    G_Language = "Japanese";
    S_LocaleFormat_Apply("yyyy/MM/dd", "/", ".");
    S_Master_Load();
    Frm_EditMasterInf &w = opened();
    if (args.value(1) == QLatin1String("preview"))
        w.Opt_PrintPreview[1]->click();
    else if (args.value(1) == QLatin1String("folder"))
        w.Txt_HL7Path->setText(args.value(2));
    else
        w.Txt_ClinicName->setText(args.value(2));
    w.Cmd_Save->click();
    for (const ShownBox &b : MsgBoxScript::shown())
        std::printf("box %s\n", qPrintable(b.text));
    FormUnload<Frm_EditMasterInf>();
    S_SharedDb_Close();
    return 0;
}
KELVANE_TEST_HELPER(otherPcEditorSave, otherPcEditorSave);

QString masterRow()
{
    return SettingsHome::row("SELECT CLINIC_NAME, MAIL_ADDR, KEIKOKU_KIKAN, KAISEKI_KIKAN, NORMAL_MAX1, NORMAL_MAX2, "
                             "NORMAL_MIN1, NORMAL_MIN2, MAIL_SEND, START_LOCK, RETURN_PRINT_2, MAIL_ATTACH_2, "
                             "RECEIVE_MODE, PRINT_PREVIEW, AUTO_SAVE, AUTO_DISP, JIKAN_GRAPH_LINE, HL7_OUTPUT_FLG, "
                             "PRINT_COUNT FROM INF_MASTER")
        .join('|');
}
} // namespace

class EditMasterTests : public QObject {
    Q_OBJECT
    SettingsHome fx;

private slots:
    void init()
    {
        fx.setUp("Japanese");
        storedClinic();
        QVERIFY(S_Master_Save());
    }
    void cleanup()
    {
        FormUnload<Frm_EditMasterInf>();
        fx.tearDown();
    }

    // The limit boxes by unit: mmol/L shows tenths as decimals with the locale's separator.
    void limitsByUnit_data()
    {
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QString>("decimal");
        QTest::addColumn<QStringList>("stored");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<int>("maxLength");
        QTest::newRow("mg/dL") << "1" << "." << QStringList{"301", "250", "70", "60"} << QStringList{"301", "250", "70", "60"} << 3;
        QTest::newRow("mmol/L") << "0" << "." << QStringList{"168", "100", "38", "40"} << QStringList{"16.8", "10.0", "3.8", "4.0"} << 4;
        QTest::newRow("mmol/L, comma") << "0" << "," << QStringList{"168", "100", "38", "40"} << QStringList{"16,8", "10,0", "3,8", "4,0"} << 4;
    }
    void limitsByUnit()
    {
        QFETCH(QString, unit);
        QFETCH(QString, decimal);
        QFETCH(QStringList, stored);
        QFETCH(QStringList, shown);
        QFETCH(int, maxLength);
        S_LocaleFormat_Apply("dd.MM.yyyy", ".", decimal);
        G_Language = "English"; // Japanese always loads mg/dL
        G_UNIT_FLG = unit;
        G_NORMAL_MAX1 = stored[0];
        G_NORMAL_MAX2 = stored[1];
        G_NORMAL_MIN1 = stored[2];
        G_NORMAL_MIN2 = stored[3];
        QVERIFY(S_Master_Save());
        Frm_EditMasterInf &w = opened();
        const QList<QLineEdit *> boxes{w.Txt_GluMax[0], w.Txt_GluMax[1], w.Txt_GluMin[0], w.Txt_GluMin[1]};
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(boxes[i]->text(), shown[i]);
            QCOMPARE(boxes[i]->maxLength(), maxLength);
            QVERIFY(boxes[i]->alignment() & Qt::AlignRight);
        }
        // Saved back unchanged, whatever the unit: the round trip through the boxes changes none.
        w.Cmd_Save->click();
        QCOMPARE(fx.row("SELECT NORMAL_MAX1, NORMAL_MAX2, NORMAL_MIN1, NORMAL_MIN2 FROM INF_MASTER"), stored);
    }

    // Every control shows its setting; the password boxes stay empty; the load marks nothing.
    void loadShowsSettings()
    {
        G_PASSWORD = F_PasswordHash_Get("secret");
        Frm_EditMasterInf &w = opened();
        QVERIFY(w.isVisible());
        QCOMPARE(w.windowTitle(), QString("基本情報 登録"));
        QCOMPARE(w.size(), QSize(F_Twips(14700), F_Twips(9495)));
        QCOMPARE(w.Lbl_HL7Output->text(), QString("HL7ファイル 出力"));
        QCOMPARE(w.Lbl_Password03->text(), L_F_EDIT_MASTER_INF_LBL_PASSWORD_2);
        QCOMPARE(w.Opt_AutoDisp[1]->text(), QString("する"));
        QCOMPARE(w.Chk_MailAttach[11]->text(), QString("メータデータ表"));
        QCOMPARE(w.Txt_ClinicName->text(), QString("Clinic"));
        QCOMPARE(w.Txt_EMail->text(), QString("clinic@example.org"));
        for (QLineEdit *t : w.Txt_Pass) {
            QVERIFY(t->text().isEmpty());
            QCOMPARE(t->echoMode(), QLineEdit::Password);
            QCOMPARE(t->maxLength(), 10);
        }
        QCOMPARE(w.Cmb_Keikoku->count(), 4);
        QCOMPARE(w.Cmb_Keikoku->currentText(), QString("２週間"));
        QCOMPARE(w.Cmb_Kaiseki->count(), 7);
        QCOMPARE(w.Cmb_Kaiseki->currentText(), QString("３ヶ月"));
        QCOMPARE(w.Cmb_PrintCount->currentText(), QString("3"));
        QVERIFY(w.Opt_Lock[1]->isChecked() && w.Opt_PrintPreview[0]->isChecked() && w.Opt_MailSend[0]->isChecked());
        QVERIFY(w.Opt_ReceiveMode[1]->isChecked() && w.Opt_AutoSave[0]->isChecked() && w.Opt_AutoDisp[1]->isChecked());
        QVERIFY(w.Opt_JikanGraphLine[1]->isChecked() && w.Opt_HL7Output[0]->isChecked());
        QCOMPARE(w.Txt_HL7Path->text(), G_HL7_SAVE_PATH);
        // Comment mail off: the attachments show their ticks but cannot be changed.
        for (int i = 0; i < 12; ++i) {
            QCOMPARE(w.Chk_MailAttach[i]->isChecked(), i == 1 || i == 11);
            QVERIFY(!w.Chk_MailAttach[i]->isEnabled());
        }
        QVERIFY(w.Cmb_Keikoku->isEnabled());
        QVERIFY(w.Txt_Password01->isHidden());
        QVERIFY(!w.F_Changed_Get());
        // Mail on enables them, and the window is changed.
        w.Opt_MailSend[1]->click();
        QVERIFY(w.Chk_MailAttach[0]->isEnabled());
        QVERIFY(w.F_Changed_Get());
    }

    // An automatic printout forces automatic save on and locks it, without marking a change.
    void autoPrintLocksAutoSave()
    {
        G_RETURN_PRINT_2 = "000100000000";
        Frm_EditMasterInf &w = opened();
        QVERIFY(w.Opt_AutoSave[1]->isChecked());
        QVERIFY(!w.Opt_AutoSave[0]->isEnabled() && !w.Opt_AutoSave[1]->isEnabled());
        QVERIFY(!w.F_Changed_Get());
        w.Chk_AutoPrint[3]->click();
        QVERIFY(w.Opt_AutoSave[0]->isEnabled() && w.Opt_AutoSave[1]->isEnabled());
        QVERIFY(w.Opt_AutoSave[1]->isChecked());
        w.Chk_AutoPrint[7]->click();
        w.Cmd_Save->click();
        QCOMPARE(fx.row("SELECT RETURN_PRINT_2, AUTO_SAVE FROM INF_MASTER"), (QStringList{"000000010000", "1"}));
    }

    // From the day table the warning period is locked and Enter skips it.
    void fromDayTable()
    {
        Frm_EditMasterInf &w = FormOf<Frm_EditMasterInf>();
        w.int_DataDisp1 = 1;
        w.Form_Load();
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.activateWindow();
        QVERIFY(!w.Cmb_Keikoku->isEnabled());
        const std::vector<std::pair<QWidget *, QWidget *>> moves = {
            {w.Txt_ClinicName, w.Txt_EMail}, {w.Txt_EMail, w.Txt_Pass[1]}, {w.Txt_Pass[1], w.Txt_Pass[2]},
            {w.Txt_Pass[2], w.Cmb_Kaiseki}, {w.Cmb_Kaiseki, w.Cmd_Save}, {w.Txt_Pass[0], w.Txt_Pass[0]}};
        for (const auto &m : moves) {
            m.first->setFocus();
            QTest::keyClick(m.first, Qt::Key_Return);
            QCOMPARE(QApplication::focusWidget(), m.second);
        }
        QVERIFY(MsgBoxScript::shown().isEmpty());
    }

    // Opened modal from the day table: the opener waits until the window has gone, and a new
    // analysis period is in the settings then.
    void modalFromDayTable()
    {
        bool locked = false;
        QTimer::singleShot(0, [&locked] {
            Frm_EditMasterInf &w = FormOf<Frm_EditMasterInf>();
            locked = !w.Cmb_Keikoku->isEnabled() && w.isModal();
            w.Cmb_Kaiseki->setCurrentIndex(5);
            w.Cmd_Save->click();
        });
        QCOMPARE(F_EditMasterInf_Open(1), static_cast<QWidget *>(nullptr));
        QVERIFY(locked);
        QVERIFY(!FormLoaded<Frm_EditMasterInf>());
        QCOMPARE(G_KAISEKI_KIKAN, QString("5"));
        QCOMPARE(fx.boxTexts(), QStringList{L_F_EDIT_MASTER_INF_MESSAGE_06});
    }

    // Another PC writing its changes into the file (a compaction) keeps the read out past the
    // wait: opened modal from the day table, one box says that the database is in use, and no
    // window opens with values that were not read. (From the menu: tests/app.)
    void openUnderAnotherPcsLock()
    {
        const int dataDisp = 1;
        const QString path = G_Db.databaseName();
        QVERIFY(RecordsDb::reopenWaiting(300));
        QVERIFY(SettingsHome::exec("UPDATE INF_MASTER SET CLINIC_NAME = 'Stored elsewhere'"));
        QWidget *w = nullptr;
        bool modalShown = false;
        {
            otherpc::Lock other(path, QStringLiteral("EXCLUSIVE"));
            QVERIFY(other.holding);
            MsgBoxScript::clear();
            // A modal window that opens all the same is closed again, so that the check can fail.
            QTimer guard;
            guard.setSingleShot(true);
            connect(&guard, &QTimer::timeout, [&modalShown] {
                if (QWidget *m = QApplication::activeModalWidget()) {
                    modalShown = true;
                    m->close();
                }
            });
            guard.start(0);
            w = F_EditMasterInf_Open(dataDisp);
            QVERIFY(other.release());
        }
        QCOMPARE(fx.boxTexts(), QStringList{L_C_MDL_MESSAGE_MESSAGE_DB_IN_USE_READ + "\r\n\r\n" + QDir::toNativeSeparators(path)});
        QVERIFY(!w);
        QVERIFY(!modalShown);
        QVERIFY(!FormLoaded<Frm_EditMasterInf>());
        QCOMPARE(G_CLINIC_NAME, QString("Clinic")); // nothing taken as read

        // Once the other PC is done the window opens with what the file holds.
        MsgBoxScript::clear();
        Frm_EditMasterInf &again = opened();
        QVERIFY(fx.boxTexts().isEmpty());
        QCOMPARE(again.Txt_ClinicName->text(), QString("Stored elsewhere"));
    }

    // Chinese, Korean and Polish have no mail-attachment row; Polish shows its long captions in
    // boxes over the labels.
    void languagesWithoutMailRow_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("Chinese") << "Chinese";
        QTest::newRow("Polish") << "Polish";
    }
    void languagesWithoutMailRow()
    {
        QFETCH(QString, language);
        G_Language = language;
        G_MAIL_SEND = "1";
        Frm_EditMasterInf &w = opened();
        QCOMPARE(w.height(), F_Twips(9495 - 1320));
        QCOMPARE(w.Cmd_Save->y(), F_Twips(7680));
        QCOMPARE(w.Frame_FolderHL7->y(), F_Twips(8190 - 1320));
        QCOMPARE(w.Frame5->height(), F_Twips(2760 - 1320));
        for (QCheckBox *c : w.Chk_MailAttach)
            QVERIFY(!c->isChecked());
        QCOMPARE(w.Txt_ClinicName->font().family(), QString("DejaVu Sans"));
        const bool polish = language == "Polish";
        QCOMPARE(w.Lbl_StartLock->isHidden(), polish);
        QCOMPARE(w.Txt_StartLock->isHidden(), !polish);
        if (polish) {
            QCOMPARE(w.Txt_StartLock->pos(), QPoint(F_Twips(120), F_Twips(285)));
            QCOMPARE(w.Txt_StartLock->text(), L_F_EDIT_MASTER_INF_LBL_START_LOCK_1);
            QCOMPARE(w.Txt_MailAttach->toPlainText(), L_F_EDIT_MASTER_INF_LBL_MAIL_ATTACH_1);
            QVERIFY(!w.Lbl_MeterAutoSave->isHidden() && !w.Lbl_Kaiseki->isHidden() && !w.Lbl_Timezone2[0]->isHidden());
        }
        // Mail with an empty address is refused here too; then the attachments are stored empty.
        w.Txt_EMail->clear();
        w.Cmd_Save->click();
        QCOMPARE(fx.boxTexts(), QStringList{L_F_EDIT_MASTER_INF_MESSAGE_04});
        w.Txt_EMail->setText("a@b.example");
        w.Cmd_Save->click();
        QCOMPARE(fx.row("SELECT MAIL_ATTACH_2 FROM INF_MASTER"), QStringList{"000000000000"});
    }

    // Unsaved changes blink the Save button and make closing ask; an untouched window closes quietly.
    void changesAndClosing()
    {
        Frm_EditMasterInf &w = opened();
        QCOMPARE(w.F_SaveColor_Get(), 0xFFC0C0u);
        w.Timer1_Timer();
        QCOMPARE(w.F_SaveColor_Get(), 0xFFC0C0u);
        w.Txt_GluMin[1]->setText("71");
        w.Timer1_Timer();
        QCOMPARE(w.F_SaveColor_Get(), 0x8080FFu);
        w.Timer1_Timer();
        QCOMPARE(w.F_SaveColor_Get(), 0xFFC0C0u);
        MsgBoxScript::answer(vbNo);
        w.Cmd_Close->click();
        QCOMPARE(fx.boxTexts(), QStringList{L_F_SMBG_DATA_DISP_D_MESSAGE_01});
        QCOMPARE(MsgBoxScript::shown()[0].style, int(vbYesNo | vbQuestion | vbDefaultButton2));
        QVERIFY(w.isVisible());
        MsgBoxScript::answer(vbYes);
        w.Cmd_Close->click();
        QTRY_VERIFY(!FormLoaded<Frm_EditMasterInf>());
        QCOMPARE(fx.row("SELECT NORMAL_MIN2 FROM INF_MASTER"), QStringList{"70"});

        MsgBoxScript::clear();
        opened().Cmd_Close->click();
        QTRY_VERIFY(!FormLoaded<Frm_EditMasterInf>());
        QVERIFY(MsgBoxScript::shown().isEmpty());
    }

    void folderButton()
    {
        Frm_EditMasterInf &w = opened();
        const QString saved = G_HL7_SAVE_PATH;
        w.Txt_HL7Path->setText("/typed/elsewhere/");
        w.Cmd_SelectFolder->click(); // cancelled
        QCOMPARE(w.Txt_HL7Path->text(), saved);
        FileDialogScript::answer("/chosen/folder");
        w.Cmd_SelectFolder->click();
        QCOMPARE(w.Txt_HL7Path->text(), QString("/chosen/folder/"));
    }

    // Every entry lands in its column; a new warning period rebuilds the patient list; the
    // settings read back from the file in a fresh connection show the same in a new window.
    void saveTableAndReload()
    {
        G_Language = "English"; // Japanese always loads mg/dL
        G_UNIT_FLG = "0";
        QVERIFY(S_Master_Save());
        Frm_EditMasterInf &w = opened();
        const QString folder = fx.home->file("hl7out");
        QVERIFY(QDir().mkpath(folder));
        w.Txt_ClinicName->setText("O'Brien 内科");
        w.Txt_EMail->setText("doc@example.org");
        w.Cmb_Keikoku->setCurrentIndex(3);
        w.Cmb_Kaiseki->setCurrentIndex(6);
        w.Txt_GluMax[0]->setText("16.8");
        w.Txt_GluMax[1]->setText("10");
        w.Txt_GluMin[0]->setText("3.84");
        w.Txt_GluMin[1]->setText("4");
        w.Opt_Lock[0]->click();
        w.Opt_PrintPreview[1]->click();
        w.Opt_MailSend[1]->click();
        w.Opt_ReceiveMode[0]->click();
        w.Opt_AutoDisp[0]->click();
        w.Opt_JikanGraphLine[0]->click();
        w.Opt_HL7Output[1]->click();
        w.Cmb_PrintCount->setCurrentIndex(4);
        w.Chk_AutoPrint[0]->click();
        w.Chk_AutoPrint[11]->click();
        w.Chk_MailAttach[0]->click();
        w.Chk_MailAttach[1]->click();
        w.Txt_HL7Path->setText(folder);
        QVERIFY(fx.exec("DELETE FROM WA_SELECT_PATIENT_LOCAL"));
        w.Cmd_Save->click();

        QCOMPARE(fx.boxTexts(), (QStringList{L_F_EDIT_MASTER_INF_MESSAGE_06, L_F_EDIT_MASTER_INF_MESSAGE_07}));
        QCOMPARE(masterRow(), QString("O'Brien 内科|doc@example.org|4|6|168|100|38|40|1|0|100000000001|100000000001|0|1|1|0|0|1|5"));
        QCOMPARE(fx.row("SELECT HL7_SAVE_PATH FROM INF_MASTER"), QStringList{folder + "/"});
        QCOMPARE(fx.row("SELECT COUNT(*) FROM WA_SELECT_PATIENT_LOCAL"), QStringList{"4"});
        QTRY_VERIFY(!FormLoaded<Frm_EditMasterInf>());
        QCOMPARE(G_CLINIC_NAME, QString("O'Brien 内科"));

        // As at the next start: a fresh connection, the settings read from the file.
        S_SharedDb_Close();
        S_MasterGlobals_Clear();
        QVERIFY(F_SharedDb_Open());
        S_Master_Load();
        Frm_EditMasterInf &again = opened();
        QCOMPARE(again.Txt_ClinicName->text(), QString("O'Brien 内科"));
        QCOMPARE(again.Txt_GluMax[0]->text(), QString("16.8"));
        QCOMPARE(again.Txt_GluMin[0]->text(), QString("3.8"));
        QCOMPARE(again.Cmb_Kaiseki->currentIndex(), 6);
        QCOMPARE(again.Cmb_Keikoku->currentIndex(), 3);
        QCOMPARE(again.Cmb_PrintCount->currentText(), QString("5"));
        QVERIFY(again.Opt_HL7Output[1]->isChecked() && again.Opt_AutoSave[1]->isChecked());
        QVERIFY(again.Chk_AutoPrint[11]->isChecked() && again.Chk_MailAttach[0]->isChecked() && !again.Chk_MailAttach[1]->isChecked());
        QCOMPARE(again.Txt_HL7Path->text(), folder + "/");
    }

    // The checks in their order: the first failure alone shows, with the focus on its box, and
    // nothing is stored.
    void checks_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("passwords");
        QTest::addColumn<bool>("mailOn");
        QTest::addColumn<QString>("mail");
        QTest::addColumn<QString>("high");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("focus");
        QTest::newRow("no name, wrong password") << "" << QStringList{"bad", "", ""} << false << "x" << "301"
                                                 << L_F_EDIT_MASTER_INF_MESSAGE_01 << "name";
        QTest::newRow("wrong password") << "C" << QStringList{"bad", "", ""} << false << "x" << "301"
                                        << L_F_EDIT_MASTER_INF_MESSAGE_02 << "pass0";
        QTest::newRow("only the new password") << "C" << QStringList{"", "new", "new"} << false << "x" << "301"
                                               << L_F_EDIT_MASTER_INF_MESSAGE_02 << "pass0";
        QTest::newRow("confirmation differs") << "C" << QStringList{"secret", "new", "neW"} << false << "x" << "301"
                                              << L_F_EDIT_MASTER_INF_MESSAGE_03 << "pass1";
        QTest::newRow("mail on, no address") << "C" << QStringList{"", "", ""} << true << "" << "301"
                                             << L_F_EDIT_MASTER_INF_MESSAGE_04 << "mail";
        QTest::newRow("high not above low") << "C" << QStringList{"", "", ""} << false << "x" << "70"
                                            << L_F_EDIT_PATIENT_INF_MESSAGE_09 << "min0";
    }
    void checks()
    {
        QFETCH(QString, name);
        QFETCH(QStringList, passwords);
        QFETCH(bool, mailOn);
        QFETCH(QString, mail);
        QFETCH(QString, high);
        QFETCH(QString, box);
        QFETCH(QString, focus);
        G_PASSWORD = F_PasswordHash_Get("secret");
        QVERIFY(S_Master_Save());
        const QString before = masterRow();
        const QString storedPassword = G_PASSWORD;
        Frm_EditMasterInf &w = opened();
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.activateWindow();
        w.Txt_ClinicName->setText(name);
        for (int i = 0; i < 3; ++i)
            w.Txt_Pass[i]->setText(passwords[i]);
        w.Opt_MailSend[mailOn ? 1 : 0]->click();
        w.Txt_EMail->setText(mail);
        w.Txt_GluMax[0]->setText(high);
        w.Cmd_Save->click();
        QCOMPARE(fx.boxTexts(), QStringList{box});
        QCOMPARE(MsgBoxScript::shown()[0].style, int(vbOKOnly | vbExclamation));
        const std::map<QString, QWidget *> boxes = {{"name", w.Txt_ClinicName}, {"pass0", w.Txt_Pass[0]},
                                                   {"pass1", w.Txt_Pass[1]}, {"mail", w.Txt_EMail},
                                                   {"min0", w.Txt_GluMin[0]}};
        QCOMPARE(QApplication::focusWidget(), boxes.at(focus));
        QVERIFY(w.isVisible() && w.F_Changed_Get());
        QCOMPARE(w.Txt_ClinicName->text(), name);
        QCOMPARE(masterRow(), before);
        QCOMPARE(G_PASSWORD, storedPassword);
        QCOMPARE(G_CLINIC_NAME, QString("Clinic"));
    }

    // The lock password: kept as a salted hash, set, changed, removed, never shown.
    void passwords_data()
    {
        QTest::addColumn<QString>("stored"); // as the row holds it before
        QTest::addColumn<QStringList>("typed");
        QTest::addColumn<QString>("unlocks"); // what opens the lock afterwards; "<none>" for nothing typed
        QTest::newRow("set a first password") << "" << QStringList{"", "new1", "new1"} << "new1";
        QTest::newRow("change") << "HASH:old" << QStringList{"old", "new2", "new2"} << "new2";
        QTest::newRow("remove") << "HASH:old" << QStringList{"old", "", ""} << "<none>";
        QTest::newRow("untouched hash") << "HASH:old" << QStringList{"", "", ""} << "old";
        QTest::newRow("untouched older plain password") << "plain" << QStringList{"", "", ""} << "plain";
    }
    void passwords()
    {
        QFETCH(QString, stored);
        QFETCH(QStringList, typed);
        QFETCH(QString, unlocks);
        const QString storedForm = stored.startsWith("HASH:") ? F_PasswordHash_Get(stored.mid(5)) : stored;
        QVERIFY(fx.exec("UPDATE INF_MASTER SET PASSWORD = '" + storedForm + "'"));
        S_Master_Load();
        Frm_EditMasterInf &w = opened();
        for (int i = 0; i < 3; ++i) {
            QVERIFY(w.Txt_Pass[i]->text().isEmpty());
            w.Txt_Pass[i]->setText(typed[i]);
        }
        w.Cmd_Save->click();
        QCOMPARE(fx.boxTexts(), QStringList{L_F_EDIT_MASTER_INF_MESSAGE_06});
        const QString now = fx.row("SELECT PASSWORD FROM INF_MASTER").value(0);
        QCOMPARE(now, G_PASSWORD);
        if (unlocks == "<none>") {
            QVERIFY(now.isEmpty());
        } else {
            QVERIFY(F_PasswordHashed(now));
            QVERIFY(!now.contains(unlocks));
            QVERIFY(F_Password_Check(unlocks, now));
            QVERIFY(!F_Password_Check(unlocks + "x", now));
        }
    }

    // A write that fails says so and keeps the window open with its edits and the settings as
    // they were; the next try can succeed.
    void failedSaveKeepsEdits()
    {
        Frm_EditMasterInf &w = opened();
        w.Txt_ClinicName->setText("Renamed");
        w.Txt_Pass[1]->setText("pw");
        w.Txt_Pass[2]->setText("pw");
        QVERIFY(fx.exec("ALTER TABLE INF_MASTER RENAME TO INF_MASTER_AWAY"));
        QVERIFY(fx.exec("CREATE TABLE INF_MASTER (CLINIC_NAME VARCHAR(50))"));
        QVERIFY(fx.exec("INSERT INTO INF_MASTER VALUES ('Clinic')"));
        w.Cmd_Save->click();
        QCOMPARE(MsgBoxScript::shown().size(), 1);
        QCOMPARE(MsgBoxScript::shown()[0].icon(), int(vbCritical));
        QVERIFY(w.isVisible() && w.F_Changed_Get());
        QCOMPARE(w.Txt_ClinicName->text(), QString("Renamed"));
        QCOMPARE(w.Txt_Pass[1]->text(), QString("pw"));
        QCOMPARE(G_CLINIC_NAME, QString("Clinic"));
        QVERIFY(G_PASSWORD.isEmpty());

        QVERIFY(fx.exec("DROP TABLE INF_MASTER"));
        QVERIFY(fx.exec("ALTER TABLE INF_MASTER_AWAY RENAME TO INF_MASTER"));
        MsgBoxScript::clear();
        w.Cmd_Save->click();
        QCOMPARE(fx.boxTexts(), QStringList{L_F_EDIT_MASTER_INF_MESSAGE_06});
        QCOMPARE(fx.row("SELECT CLINIC_NAME FROM INF_MASTER"), QStringList{"Renamed"});
        QVERIFY(F_Password_Check("pw", G_PASSWORD));
    }

    // Two PCs with the settings editor open: the other PC saves print preview Yes while this
    // PC's editor holds a new address. This PC's save writes only the address, so the other PC's
    // choice stays, and this PC then holds both.
    void otherPcsSettingStays()
    {
        Frm_EditMasterInf &w = opened();
        w.Txt_EMail->setText("desk@example.org");
        std::unique_ptr<QProcess> other(testkit::helperStart("otherPcEditorSave", {G_DbPath, "preview"}));
        QVERIFY(other->waitForFinished(60000));
        QCOMPARE(other->exitCode(), 0);
        QCOMPARE(QString::fromUtf8(other->readAllStandardOutput()).trimmed(), "box " + L_F_EDIT_MASTER_INF_MESSAGE_06);
        QCOMPARE(fx.row("SELECT PRINT_PREVIEW, MAIL_ADDR FROM INF_MASTER"), (QStringList{"1", "clinic@example.org"}));

        w.Cmd_Save->click();
        QCOMPARE(fx.boxTexts(), QStringList{L_F_EDIT_MASTER_INF_MESSAGE_06});
        QCOMPARE(fx.row("SELECT PRINT_PREVIEW, MAIL_ADDR FROM INF_MASTER"), (QStringList{"1", "desk@example.org"}));
        QCOMPARE(G_PRINT_PREVIEW, QString("1"));
        QCOMPARE(G_MASTER_MAIL_ADDR, QString("desk@example.org"));
    }

    // The editor opens on what the database holds: a clinic name another PC saved since this PC
    // read its settings shows, and a save of other boxes leaves it as the other PC stored it.
    void otherPcsNameShows()
    {
        std::unique_ptr<QProcess> other(testkit::helperStart("otherPcEditorSave", {G_DbPath, "name", "Other desk clinic"}));
        QVERIFY(other->waitForFinished(60000));
        QCOMPARE(other->exitCode(), 0);
        QCOMPARE(G_CLINIC_NAME, QString("Clinic"));

        Frm_EditMasterInf &w = opened();
        QCOMPARE(w.Txt_ClinicName->text(), QString("Other desk clinic"));
        QVERIFY(!w.F_Changed_Get());
        w.Txt_EMail->setText("desk@example.org");
        w.Cmd_Save->click();
        QCOMPARE(fx.boxTexts(), QStringList{L_F_EDIT_MASTER_INF_MESSAGE_06});
        QCOMPARE(fx.row("SELECT CLINIC_NAME, MAIL_ADDR FROM INF_MASTER"), (QStringList{"Other desk clinic", "desk@example.org"}));
        QCOMPARE(G_CLINIC_NAME, QString("Other desk clinic"));
    }

    // A PC started before another PC entered the basic settings: its check reads the clinic
    // name from the database before it refuses, and then lets the user go on.
    void otherPcsBasicSettings()
    {
        QVERIFY(fx.exec("UPDATE INF_MASTER SET CLINIC_NAME = ''"));
        S_Master_Load();
        QVERIFY(!F_BasicInf_Check());
        QCOMPARE(fx.boxTexts(), QStringList{L_C_MDL_MESSAGE_MESSAGE_14});

        std::unique_ptr<QProcess> other(testkit::helperStart("otherPcEditorSave", {G_DbPath, "name", "Other desk clinic"}));
        QVERIFY(other->waitForFinished(60000));
        QCOMPARE(other->exitCode(), 0);
        QCOMPARE(QString::fromUtf8(other->readAllStandardOutput()).trimmed(), "box " + L_F_EDIT_MASTER_INF_MESSAGE_06);
        QVERIFY(F_BasicInf_Check());
        QCOMPARE(fx.boxTexts(), QStringList{L_C_MDL_MESSAGE_MESSAGE_14});
        QCOMPARE(G_CLINIC_NAME, QString("Other desk clinic"));
        // This PC's other settings stay as it holds them.
        QCOMPARE(G_MASTER_MAIL_ADDR, QString("clinic@example.org"));
    }

    // The clinic's HL7 folder, set on another PC, does not exist on this one. A save of another
    // setting here keeps it as stored (this PC's HL7 output uses its own default and says so); a
    // folder typed here that does not exist is replaced by the stored one.
    void otherPcsFolderStays_data()
    {
        QTest::addColumn<QString>("typed"); // empty: the folder box is left as it is
        QTest::newRow("untouched") << "";
        QTest::newRow("typed, missing") << "/no/such/folder/";
    }
    void otherPcsFolderStays()
    {
        QFETCH(QString, typed);
        // The other PC's folder exists only while that PC saves it.
        const QString clinicFolder = fx.home->file("clinic-share/hl7/");
        QVERIFY(QDir().mkpath(clinicFolder));
        std::unique_ptr<QProcess> other(testkit::helperStart("otherPcEditorSave", {G_DbPath, "folder", clinicFolder}));
        QVERIFY(other->waitForFinished(60000));
        QCOMPARE(other->exitCode(), 0);
        QVERIFY(QDir(fx.home->file("clinic-share")).removeRecursively());
        QCOMPARE(fx.row("SELECT HL7_SAVE_PATH FROM INF_MASTER"), QStringList{clinicFolder});

        Frm_EditMasterInf &w = opened();
        QCOMPARE(w.Txt_HL7Path->text(), clinicFolder);
        w.Txt_EMail->setText("desk@example.org");
        if (!typed.isEmpty())
            w.Txt_HL7Path->setText(typed);
        w.Cmd_Save->click();
        QCOMPARE(fx.boxTexts(), QStringList{L_F_EDIT_MASTER_INF_MESSAGE_06});
        QCOMPARE(fx.row("SELECT HL7_SAVE_PATH, MAIL_ADDR FROM INF_MASTER"), (QStringList{clinicFolder, "desk@example.org"}));
        QCOMPARE(G_HL7_SAVE_PATH, clinicFolder);
    }

    // The day table's period box sets the period for this PC's session without storing it: the
    // editor shows that period, and its save stores it, though nothing was touched in the window.
    // A setting this PC holds as the file does is not written.
    void dayTablePeriodStored()
    {
        G_KAISEKI_KIKAN = "5"; // as the day table's period box leaves it
        QVERIFY(fx.exec("UPDATE INF_MASTER SET PRINT_COUNT = '4'")); // another PC, meanwhile
        Frm_EditMasterInf &w = opened();
        QCOMPARE(w.Cmb_Kaiseki->currentIndex(), 5);
        QCOMPARE(w.Cmb_PrintCount->currentText(), QString("4"));
        QVERIFY(fx.exec("UPDATE INF_MASTER SET PRINT_COUNT = '2'")); // again, while the editor is open
        w.Cmd_Save->click();
        QCOMPARE(fx.boxTexts(), QStringList{L_F_EDIT_MASTER_INF_MESSAGE_06});
        QCOMPARE(fx.row("SELECT KAISEKI_KIKAN, PRINT_COUNT FROM INF_MASTER"), (QStringList{"5", "2"}));
    }

    // An emptied address with the mail off is stored empty; a missing folder typed falls back to
    // the saved one, and a saved folder that is missing is kept when the box is left as it is.
    void emptiedAddressAndFolders()
    {
        G_HL7_SAVE_PATH = fx.home->file("gone/");
        QVERIFY(S_Master_Save());
        Frm_EditMasterInf &w = opened();
        w.Txt_EMail->clear();
        w.Txt_HL7Path->setText(fx.home->file("never"));
        w.Cmd_Save->click();
        QCOMPARE(fx.row("SELECT MAIL_ADDR, HL7_SAVE_PATH FROM INF_MASTER"), (QStringList{"", fx.home->file("gone/")}));

        Frm_EditMasterInf &again = opened();
        again.Txt_EMail->setText("desk@example.org");
        again.Cmd_Save->click();
        QCOMPARE(fx.row("SELECT HL7_SAVE_PATH FROM INF_MASTER"), QStringList{fx.home->file("gone/")});
        QCOMPARE(fx.boxTexts(), (QStringList{L_F_EDIT_MASTER_INF_MESSAGE_06, L_F_EDIT_MASTER_INF_MESSAGE_06}));
    }
};
KELVANE_TEST(EditMasterTests);
#include "editmaster_tests.moc"
