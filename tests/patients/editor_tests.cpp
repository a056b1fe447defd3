/*
 * Opens the patient editor on a records database holding three patients, presses its buttons and
 * keys, and compares the fields shown, the message boxes and the stored rows. The setup is rebuilt
 * for each test method and each data row, so rows, triggers and locks made by one are set up on
 * fresh patients in the next. Where the editor runs modally and blocks its caller, a zero-delay
 * timer set beforehand does the clicking from inside the editor's event loop. Writes by a second
 * PC go through otherpc::run, timed so that what this program holds is already out of date.
 * Answers to questions are scripted before the click that asks.
 */
#include "app/menumainte.h"
#include "app/windows_patients.h"
#include "common/otherpc.h"
#include "editorfixture.h"
#include "frame/language.h"
#include "meterlink/linkglobals.h"
#include "platform/apppath.h"
#include "patients/identify.h"
#include "patients/patientlock.h"
#include "records/csvtext.h"
#include "settings/master.h"
#include "uitexts/uitexts_gen.h"

#include <QTimer>

namespace {
// The save button's two colours: blue at rest, and red in alternate timer ticks while there is
// unsaved input.
const QColor kBlue(0xC0, 0xC0, 0xFF);
const QColor kRed(0xFF, 0x80, 0x80);

// The key event goes straight to the widget given, so a test can press Enter in a field without
// focusing it first. Where the focus lands afterwards is then the work of the Enter chain.
void pressEnter(QWidget *w) { QTest::keyClick(w, Qt::Key_Return); }
} // namespace

// The editor's three modes driven as a user would: lists, Enter chain, unsaved changes, save,
// delete, clear, the glucose CSV window and closing.
class PatientEditorTests : public QObject {
    Q_OBJECT
    EditorFixture fx;

private slots:
    // Qt Test calls this before each test method and again before each data row; if a check fails
    // here, that test is not run. The three patients differ in their meter: A001 has a serial with
    // product code, A002 a bare serial number, A003 "0" for no meter. The tests address them by
    // list index 0, 1 and 2, so a patient added here that sorts between them would shift those
    // indexes.
    void init()
    {
        QVERIFY(fx.open());
        QVERIFY(fx.patient("A001", "Sato", "6342-1234567", "6342-"));
        QVERIFY(fx.patient("A002", "Suzuki", "1234568"));
        QVERIFY(fx.patient("A003", "Sato", "0", "0"));
        // The time is stored as the three digits '930' on purpose: the editor has to show it as
        // 09:30, which editingKeepsTheListsInStep checks.
        QVERIFY(RecordsDb::exec("UPDATE INF_PATIENT SET ADDRESS = 'Tokyo', BIRTHDAY = '19700105', SEIBETU = '2', "
                                "DM_TYPE = '1', LAST_METER_DATE = '20260102', LAST_METER_TIME = '930' "
                                "WHERE PATIENT_ID = 'A001'"));
        // These zones differ from the 06:00 with which an editor without a patient opens, so a
        // test can tell a loaded patient's times from the initial ones.
        QVERIFY(RecordsDb::exec("INSERT INTO INF_TIMEZONE (PATIENT_ID, ZONE_01, ZONE_02, ZONE_03, ZONE_04, ZONE_05) "
                                "VALUES ('A001', '0630', '1130', '1630', '2230', '0130')"));
    }
    void cleanup() { fx.close(); }

    void registersFromTheTemplate()
    {
        // The rows under G_NEW_PATIENT_KEY are the template for a new patient. They must exist
        // before the editor opens, because the checks below expect their times in the fields at
        // once.
        QVERIFY(RecordsDb::exec("INSERT INTO INF_TIMEZONE (PATIENT_ID, ZONE_01, ZONE_02, ZONE_03, ZONE_04, ZONE_05) "
                                "VALUES (?, '0700', '1200', '1700', '2300', '0200')", {G_NEW_PATIENT_KEY}));
        QVERIFY(RecordsDb::exec("INSERT INTO INF_CONFIG (PATIENT_ID, TZ_TYPE, ZONE_11, ZONE_12, ZONE_13) "
                                "VALUES (?, '1', '0900', '1400', '1900')", {G_NEW_PATIENT_KEY}));
        Frm_EditPatientInf &f = fx.editor();
        QCOMPARE(f.Cmb_PatientID->count(), 3);
        // The list is filled but nothing is chosen: -1 means no entry, so the fields below show
        // the template and not the first patient.
        QCOMPARE(f.F_ListIndex(f.Cmb_PatientID), -1);
        QCOMPARE(f.ImTime_TZ1[0]->text(), QString("07:00"));
        QCOMPARE(f.ImTime_TZ2[2]->text(), QString("19:00"));
        // TZ_TYPE '1' in the template's INF_CONFIG row ticks the box, and the ticked box is what
        // makes the after-meal times visible.
        QVERIFY(f.Chk_TZType->isChecked());
        QVERIFY(f.ImTime_TZ2[0]->isVisible());
        QCOMPARE(f.Lbl_TzName1[0]->text(), QString("朝食前"));
        QVERIFY(f.Opt_DMType[2]->isChecked());
        QVERIFY(f.Opt_Seibetsu[0]->isChecked());
        QCOMPARE(f.Txt_GluMax[0]->text(), QString("301"));
        QCOMPARE(f.Txt_GluMin[1]->text(), QString("70"));
        QCOMPARE(f.Txt_GluMax[0]->maxLength(), 3);
        QCOMPARE(f.saveButtonColor(), kBlue);

        EditorFixture::typeNew(f, "A010", "Takahashi", "6342-7777777");
        // A click goes through the same path as a user's choice. The second option is stored as
        // SEIBETU '2', since the stored code is the option's index plus one.
        QTest::mouseClick(f.Opt_Seibetsu[1], Qt::LeftButton);
        // A leap day, so the date has to pass as valid for 1980; it is shown with slashes and
        // stored without them as 19800229.
        f.ImDate_Birthday->S_Text_Set("1980/02/29");
        // The edit flag uses -1 for true and 0 for false, held in a short, hence the casts in the
        // comparisons.
        QCOMPARE(f.m_intEditFlg, short(-1));
        QTest::mouseClick(f.Cmd_Save, Qt::LeftButton);
        QCOMPARE(EditorFixture::boxTexts(), QStringList{L_F_EDIT_PATIENT_INF_MESSAGE_14});
        // The one name typed fills both PATIENT_NM and NAME_KANJI. DM_TYPE '3' comes from the
        // untouched option at index 2, and PRODUCT_CD '6342-' is the part of the typed serial up
        // to and including the hyphen.
        QCOMPARE(RecordsDb::row("SELECT PATIENT_NM, NAME_KANJI, SEIBETU, BIRTHDAY, DM_TYPE, METER_SERIAL, PRODUCT_CD "
                                "FROM INF_PATIENT WHERE PATIENT_ID = 'A010'"),
                 (QStringList{"Takahashi", "Takahashi", "2", "19800229", "3", "6342-7777777", "6342-"}));
        // Nobody typed these times: they travelled from the template row through the form's fields
        // into the new patient's own row, where '0700' was shown as 07:00 on the way.
        QCOMPARE(RecordsDb::row("SELECT ZONE_01, ZONE_05 FROM INF_TIMEZONE WHERE PATIENT_ID = 'A010'"),
                 (QStringList{"0700", "0200"}));
        QCOMPARE(RecordsDb::row("SELECT TZ_TYPE, ZONE_13, NORMAL_MAX1, MEALTIME_AFTER_2 FROM INF_CONFIG "
                                "WHERE PATIENT_ID = 'A010'"),
                 (QStringList{"1", "1900", "301", "4"}));
        // Still open, the new patient selected in both lists, nothing unsaved.
        QVERIFY(f.isVisible());
        // Saving adds the new patient to the lists without reopening the editor: the count goes
        // from 3 to 4, and A010 stands at index 3 in both boxes. The two lists must stay parallel,
        // as one index is expected to mean the same patient in each.
        QCOMPARE(f.Cmb_PatientID->count(), 4);
        QCOMPARE(f.F_ListIndex(f.Cmb_PatientID), 3);
        QCOMPARE(f.F_ListIndex(f.Cmb_PatientNM), 3);
        QCOMPARE(f.m_intEditFlg, short(0));
        QCOMPARE(f.saveButtonColor(), kBlue);
        // No row in the list's work table until its next rebuild.
        QCOMPARE(RecordsDb::count("WA_SELECT_PATIENT_LOCAL"), 0);
    }

    void editingKeepsTheListsInStep()
    {
        Frm_EditPatientInf &f = fx.editor();
        f.Cmb_PatientNM->setCurrentIndex(0);
        // Setting the index in code does not emit activated, which Qt sends only for a user's
        // choice. It is emitted by hand so that the editor loads the patient picked by name.
        emit f.Cmb_PatientNM->activated(0);
        QCOMPARE(f.Cmb_PatientID->currentText(), QString("A001"));
        QCOMPARE(f.Txt_Address->toPlainText(), QString("Tokyo"));
        QCOMPARE(f.ImDate_Birthday->F_Text_Get(), QString("1970/01/05"));
        // Stored codes count from one and the option arrays from zero: SEIBETU '2' checks index 1
        // and DM_TYPE '1' checks index 0.
        QVERIFY(f.Opt_Seibetsu[1]->isChecked());
        QVERIFY(f.Opt_DMType[0]->isChecked());
        QCOMPARE(f.Txt_Serial->text(), QString("6342-1234567"));
        QCOMPARE(f.Txt_LastMeterDateTime->text(), QString("2026/01/02 09:30"));
        QCOMPARE(f.ImTime_TZ1[0]->text(), QString("06:30"));
        // Filling the fields from the database sets their texts too, but must not count as input;
        // otherwise each patient looked at would raise the unsaved-changes question.
        QCOMPARE(f.m_intEditFlg, short(0));

        // A serial stored without product code is shown as a QM-6331's; "0" as no meter.
        f.S_ListIndex_Set(f.Cmb_PatientID, 1);
        QCOMPARE(f.Cmb_PatientNM->currentText(), QString("Suzuki"));
        QCOMPARE(f.Txt_Serial->text(), QString("6331-1234568"));
        QCOMPARE(f.Lbl_ProductCode->text(), QString("6331-"));
        f.S_ListIndex_Set(f.Cmb_PatientID, 2);
        QCOMPARE(f.Txt_Serial->text(), QString("0"));

        // Enter with an exact ID loads it and moves on; another letter case resets to a new patient.
        f.Cmb_PatientID->lineEdit()->setFocus();
        // setEditText only places the text; the lookup is expected from the Enter that follows.
        f.Cmb_PatientID->setEditText("A001");
        pressEnter(f.Cmb_PatientID->lineEdit());
        QCOMPARE(f.Cmb_PatientNM->currentText(), QString("Sato"));
        QCOMPARE(f.Txt_Address->toPlainText(), QString("Tokyo"));
        QCOMPARE(f.focusWidget(), static_cast<QWidget *>(f.Cmb_PatientNM));
        // The name box gets a name from the list first, so that its emptying below is seen as the
        // work of the failed ID lookup.
        f.Cmb_PatientNM->setEditText("Sato");
        // The comparison is case-sensitive: "a001" is not A001, so the ID stays as typed and the
        // address loaded for A001 has to go.
        f.Cmb_PatientID->setEditText("a001");
        pressEnter(f.Cmb_PatientID->lineEdit());
        QCOMPARE(f.Cmb_PatientID->currentText(), QString("a001"));
        QCOMPARE(f.Cmb_PatientNM->currentText(), QString()); // a name taken from the list is dropped
        QCOMPARE(f.Txt_Address->toPlainText(), QString());
        QCOMPARE(f.ImTime_TZ1[0]->text(), QString("06:30")); // the zones shown stay

        // Two patients named alike: Enter in the name box takes the lower ID.
        f.Cmb_PatientNM->setEditText("Sato");
        // A001 and A003 are both named Sato. The name alone cannot decide, and A001 is the one
        // taken.
        pressEnter(f.Cmb_PatientNM->lineEdit());
        QCOMPARE(f.Cmb_PatientID->currentText(), QString("A001"));
    }

    void enterChainAndBlinking()
    {
        Frm_EditPatientInf &f = fx.editor();
        QVERIFY(f.Timer1->isActive());
        QCOMPARE(f.Timer1->interval(), 500);
        // With an empty ID the address does not count as a change; a key in the kana box does.
        f.Txt_Address->setFocus();
        QTest::keyClicks(f.Txt_Address, "x");
        QCOMPARE(f.m_intEditFlg, short(0));
        // The slot is called directly, so the colour is checked without waiting for the 500 ms
        // interval. With the flag at 0 a tick leaves the button blue; with -1 the ticks turn it
        // red and then blue again.
        f.Timer1_Timer();
        QCOMPARE(f.saveButtonColor(), kBlue);
        QTest::keyClicks(f.Txt_NameKana, "k");
        QCOMPARE(f.m_intEditFlg, short(-1));
        f.Timer1_Timer();
        QCOMPARE(f.saveButtonColor(), kRed);
        f.Timer1_Timer();
        QCOMPARE(f.saveButtonColor(), kBlue);

        // The address box takes several lines, so Enter could also have put a line break into the
        // text. Comparing the text before and after shows that the key only moved the focus.
        const QString address = f.Txt_Address->toPlainText();
        pressEnter(f.Txt_Address);
        QCOMPARE(f.focusWidget(), static_cast<QWidget *>(f.Txt_TelNo));
        QCOMPARE(f.Txt_Address->toPlainText(), address);
        pressEnter(f.ImTime_TZ1[0]);
        QCOMPARE(f.focusWidget(), static_cast<QWidget *>(f.ImTime_TZ1[1]));
        // The check box changes the order of the chain. Before this click Enter in the first time
        // goes to the second one; after it, Enter goes to the first after-meal time instead.
        f.Chk_TZType->click();
        pressEnter(f.ImTime_TZ1[0]);
        QCOMPARE(f.focusWidget(), static_cast<QWidget *>(f.ImTime_TZ2[0]));
        // The fifth time is the last of its row, and from there the chain ends on the save button
        // without pressing it.
        pressEnter(f.ImTime_TZ1[4]);
        QCOMPARE(f.focusWidget(), static_cast<QWidget *>(f.Cmd_Save));
        // Enter where the chain has no next field presses no button.
        MsgBoxScript::clear();
        // The flag is still set from the kana box, so a close set off by Enter would have asked
        // its question. An empty list of boxes shows that none was shown.
        f.Txt_OrvioLoginID->setFocus();
        pressEnter(f.Txt_OrvioLoginID);
        pressEnter(f.Opt_DMType[0]);
        QVERIFY(MsgBoxScript::shown().isEmpty());

        // The ID box takes 15 typed characters; Backspace still works at the cap.
        f.Cmb_PatientID->setEditText(QString());
        // Sixteen letters, A to P, are typed; the fifteenth is O, so the P is refused. Real key
        // clicks are needed because the limit concerns typed characters.
        QTest::keyClicks(f.Cmb_PatientID->lineEdit(), "ABCDEFGHIJKLMNOP");
        QCOMPARE(f.Cmb_PatientID->currentText(), QString("ABCDEFGHIJKLMNO"));
        // A limit that swallowed every key at 15 characters would trap the user, so Backspace has
        // to get through and leave 14.
        QTest::keyClick(f.Cmb_PatientID->lineEdit(), Qt::Key_Backspace);
        QCOMPARE(f.Cmb_PatientID->currentText().size(), 14);

        // Toggling the after-meal zones brings back the loaded times.
        f.ImTime_TZ1[0]->setText("05:00");
        // The second click on this box. The typed 05:00 is lost and the first time returns to
        // 06:00, the value it had when the editor opened.
        f.Chk_TZType->click();
        QCOMPARE(f.ImTime_TZ1[0]->text(), QString("06:00"));

        // Loading a patient stops the blinking.
        f.S_ListIndex_Set(f.Cmb_PatientID, 0);
        QCOMPARE(f.m_intEditFlg, short(0));
        QCOMPARE(f.saveButtonColor(), kBlue);
    }

    void closingAsksAndKeepsTheTemplate()
    {
        Frm_EditPatientInf &f = fx.editor();
        f.S_ListIndex_Set(f.Cmb_PatientID, 0);
        // A change to a time alone is enough for the question on closing, and the same edited time
        // is later looked for in the template row.
        f.ImTime_TZ1[0]->setText("05:30");
        MsgBoxScript::clear();
        // Scripts the answer for the question that the next click raises; it has to be queued
        // before that click.
        MsgBoxScript::answer(vbNo);
        QTest::mouseClick(f.Cmd_Close, Qt::LeftButton);
        QCOMPARE(EditorFixture::boxTexts(), QStringList{L_F_SMBG_DATA_DISP_D_MESSAGE_01});
        // The default is the second button, No, so an accidental Enter keeps the window and its
        // input.
        QCOMPARE(MsgBoxScript::shown()[0].style, vbYesNo | vbQuestion | vbDefaultButton2);
        QVERIFY(f.isVisible());
        QCOMPARE(f.ImTime_TZ1[0]->text(), QString("05:30"));
        MsgBoxScript::answer(vbYes);
        QTest::mouseClick(f.Cmd_Close, Qt::LeftButton);
        QVERIFY(!f.isVisible());
        // The patient keeps its times; the next new patient starts with the edited ones.
        QCOMPARE(RecordsDb::row("SELECT ZONE_01 FROM INF_TIMEZONE WHERE PATIENT_ID = 'A001'").value(0), QString("0630"));
        // Closing writes the times shown into the template row, although Yes discards the
        // patient's own edits: 05:30 arrives here as 0530, while A001 keeps 0630. This test
        // inserted no template row itself.
        QCOMPARE(RecordsDb::row("SELECT ZONE_01 FROM INF_TIMEZONE WHERE PATIENT_ID = ?", {G_NEW_PATIENT_KEY}).value(0),
                 QString("0530"));
        QVERIFY(G_PATIENT_ID.isEmpty());
        // The window is hidden first and may be unloaded from the event queue, so pending events
        // are run before checking that it is gone.
        QCoreApplication::processEvents();
        QVERIFY(!FormLoaded<Frm_EditPatientInf>());
    }

    void deleteAsksAndRemovesEverything()
    {
        // A measurement and a comment give the patient rows outside the main table, so the delete
        // has something to remove there and something to lose when it fails.
        QVERIFY(RecordsDb::meas("A001", "20260101", {100}));
        QVERIFY(RecordsDb::exec("INSERT INTO WA_COMMENT_SEND (PATIENT_ID, MEAS_DAY, COMMENT_01) VALUES ('A001', '20260101', 'c')"));
        Frm_EditPatientInf &f = fx.editor();
        // Nothing chosen: which message depends on unsaved input.
        QTest::mouseClick(f.Cmd_Delete, Qt::LeftButton);
        // A typed ID that was not taken from the list names no stored patient. The first click,
        // with nothing entered, gives message 15, and this one, with unsaved input, gives message
        // 22.
        f.Cmb_PatientID->setEditText("NEW");
        QTest::mouseClick(f.Cmd_Delete, Qt::LeftButton);
        QCOMPARE(EditorFixture::boxTexts(), (QStringList{L_F_EDIT_PATIENT_INF_MESSAGE_15, L_F_EDIT_PATIENT_INF_MESSAGE_22}));

        f.S_ListIndex_Set(f.Cmb_PatientID, 0);
        MsgBoxScript::clear();
        MsgBoxScript::answer(vbNo);
        QTest::mouseClick(f.Cmd_Delete, Qt::LeftButton);
        QCOMPARE(EditorFixture::boxTexts(),
                 QStringList{"ＩＤ：A001 , 患者名：Sato 様のデータを削除します。\r\n\r\n削除すると元には戻せません。 削除してよろしいですか？"});
        // The default is No here as well, with a warning icon, since the delete cannot be undone.
        QCOMPARE(MsgBoxScript::shown()[0].style, vbYesNo | vbExclamation | vbDefaultButton2);
        QCOMPARE(RecordsDb::count("INF_PATIENT"), 3);
        QCOMPARE(f.Cmb_PatientID->currentText(), QString("A001"));

        // A failing statement keeps every row and the window as it was.
        QVERIFY(RecordsDb::exec("CREATE TRIGGER refuse BEFORE DELETE ON WA_COMMENT_SEND BEGIN SELECT RAISE(ABORT, 'no'); END"));
        // The trigger refuses only the delete on WA_COMMENT_SEND. The three patients and the
        // measurement must still be there afterwards, so the statements have to stand or fall
        // together: a patient left with half of its data is what this guards against.
        MsgBoxScript::answer(vbYes);
        QTest::mouseClick(f.Cmd_Delete, Qt::LeftButton);
        QVERIFY(criticalShown());
        QCOMPARE(RecordsDb::count("INF_PATIENT"), 3);
        QCOMPARE(RecordsDb::count("DATA_MEAS"), 1);
        // The list is changed only after the database has accepted the delete; otherwise A001
        // would vanish from the window while its rows remain.
        QCOMPARE(f.Cmb_PatientID->count(), 3);
        // The trigger would refuse the successful delete below too.
        QVERIFY(RecordsDb::exec("DROP TRIGGER refuse"));

        f.Txt_EMail->setText("x@y"); // unsaved input goes with the patient
        MsgBoxScript::clear();
        MsgBoxScript::answer(vbYes);
        QTest::mouseClick(f.Cmd_Delete, Qt::LeftButton);
        // Only the last box is compared, as the question comes before it in the list.
        QCOMPARE(EditorFixture::boxTexts().last(), L_F_EDIT_PATIENT_INF_MESSAGE_19);
        // The counts are limited to A001, so the other two patients' rows do not disturb them.
        for (const char *t : {"INF_PATIENT", "DATA_MEAS", "INF_TIMEZONE", "WA_COMMENT_SEND"})
            QCOMPARE(RecordsDb::row(QString("SELECT COUNT(*) FROM %1 WHERE PATIENT_ID = 'A001'").arg(t)).value(0),
                     QString("0"));
        QCOMPARE(f.Cmb_PatientID->findText("A001"), -1);
        QCOMPARE(f.Cmb_PatientNM->count(), 2);
        // After the delete the form is empty like a new one, so the address and mail of the
        // deleted patient cannot be saved under another ID.
        QCOMPARE(f.Cmb_PatientID->currentText(), QString());
        QCOMPARE(f.Txt_EMail->text(), QString());
        QCOMPARE(f.m_intEditFlg, short(0));
        QCOMPARE(f.saveButtonColor(), kBlue);
    }

    // The patient's other PCs are named in the delete question; this PC's own lock is not.
    void deleteQuestionNamesTheOtherPcs()
    {
        const QString term = G_TERM_ID;
        // A fixed name for this PC, so that one of the locks inserted below is its own.
        G_TERM_ID = "PC-HERE";
        // Four locks, each with its purpose: PC-HERE must be left out as this PC, PC-3 stands
        // before PC-2 to show that the names come out sorted, and PC-4 holds A002, which is not
        // the patient being deleted.
        QVERIFY(RecordsDb::exec("INSERT INTO INF_LOCK_PATIENT (TERM_ID, PATIENT_ID) VALUES ('PC-HERE', 'A001'), "
                                "('PC-3', 'A001'), ('PC-2', 'A001'), ('PC-4', 'A002')"));
        Frm_EditPatientInf &f = fx.editor();
        f.S_ListIndex_Set(f.Cmb_PatientID, 0);
        const QString head = "ＩＤ：A001 , 患者名：Sato 様のデータを削除します。\r\n\r\n";
        const QString tail = "削除すると元には戻せません。 削除してよろしいですか？";
        MsgBoxScript::clear();
        MsgBoxScript::answer(vbNo);
        QTest::mouseClick(f.Cmd_Delete, Qt::LeftButton);
        QCOMPARE(EditorFixture::boxTexts(),
                 QStringList{head + L_F_EDIT_PATIENT_INF_MESSAGE_OPEN_ELSEWHERE + " [PC-2][PC-3]\r\n\r\n" + tail});

        // With only its own lock left, the question must drop the whole extra paragraph and not
        // show the sentence with an empty list of names.
        QVERIFY(RecordsDb::exec("DELETE FROM INF_LOCK_PATIENT WHERE TERM_ID <> 'PC-HERE'"));
        MsgBoxScript::clear();
        MsgBoxScript::answer(vbNo);
        QTest::mouseClick(f.Cmd_Delete, Qt::LeftButton);
        QCOMPARE(EditorFixture::boxTexts(), QStringList{head + tail});
        QCOMPARE(RecordsDb::count("INF_PATIENT"), 3);
        G_TERM_ID = term;
    }

    // This editor was opened before another PC registered the ID that it is now given for a new
    // patient: the save is refused as for an ID in use, and the other PC's patient stays as it was.
    void newIdRegisteredMeanwhileIsRefused()
    {
        // The editor has to be open before the other PC registers A010: its list then lacks that
        // ID, so only a look at the database during the save can find the clash.
        Frm_EditPatientInf &f = fx.editor();
        QVERIFY(otherpc::run("register", "A010", "Other"));
        // The whole row is kept, so a change to a column that this test does not name would be
        // noticed too.
        const QStringList before = RecordsDb::row("SELECT * FROM INF_PATIENT WHERE PATIENT_ID = 'A010'");
        EditorFixture::typeNew(f, "A010", "Takahashi");
        // The focus is put away from the ID box first, so that finding it there afterwards is the
        // effect of the refusal.
        f.Txt_GluMax[0]->setFocus();
        QTest::mouseClick(f.Cmd_Save, Qt::LeftButton);
        QCOMPARE(EditorFixture::boxTexts(), QStringList{L_F_EDIT_PATIENT_INF_MESSAGE_11});
        // Either widget is accepted, because an editable combo box and the line edit inside it can
        // both stand for the ID box.
        QVERIFY(f.focusWidget() == f.Cmb_PatientID || f.focusWidget() == f.Cmb_PatientID->lineEdit());
        QCOMPARE(RecordsDb::row("SELECT * FROM INF_PATIENT WHERE PATIENT_ID = 'A010'"), before);
        QCOMPARE(RecordsDb::row("SELECT PATIENT_NM FROM INF_PATIENT WHERE PATIENT_ID = 'A010'"), QStringList{"Other"});
        // A refused save must not leave side rows behind, where they would attach themselves to
        // the other PC's patient.
        for (const char *t : {"INF_CONFIG", "INF_TIMEZONE"})
            QCOMPARE(RecordsDb::row(QString("SELECT COUNT(*) FROM %1 WHERE PATIENT_ID = 'A010'").arg(t)).value(0),
                     QString("0"));
        QCOMPARE(f.m_intEditFlg, short(-1)); // the input stays, unsaved
    }

    // A patient taken from the list that another PC deleted since is not brought back by the save.
    void updateOfAPatientDeletedMeanwhileIsRefused()
    {
        Frm_EditPatientInf &f = fx.editor();
        // The patient is loaded before it is deleted elsewhere, so the editor holds a full set of
        // fields that a careless insert could write back.
        f.S_ListIndex_Set(f.Cmb_PatientID, 0);
        QVERIFY(otherpc::run("delete", "A001"));
        f.Txt_TelNo->setText("0311112222");
        QTest::mouseClick(f.Cmd_Save, Qt::LeftButton);
        QCOMPARE(EditorFixture::boxTexts(), QStringList{L_C_MDL_MESSAGE_MESSAGE_PATIENT_DELETED});
        // The save is checked in each of these tables, since a row recreated in any one of them
        // would be an orphan without its patient.
        for (const char *t : {"INF_PATIENT", "INF_CONFIG", "INF_TIMEZONE", "INF_ORVIO"})
            QCOMPARE(RecordsDb::row(QString("SELECT COUNT(*) FROM %1 WHERE PATIENT_ID = 'A001'").arg(t)).value(0),
                     QString("0"));
    }

    void clearDropsUnsavedInput()
    {
        Frm_EditPatientInf &f = fx.editor();
        f.S_ListIndex_Set(f.Cmb_PatientID, 0);
        f.Txt_TelNo->setText("123");
        QCOMPARE(f.m_intEditFlg, short(-1));
        MsgBoxScript::clear();
        QTest::mouseClick(f.Cmd_Clear, Qt::LeftButton);
        // Clear asks nothing, unlike closing with unsaved input: the typed number and the loaded
        // patient are dropped at once.
        QVERIFY(MsgBoxScript::shown().isEmpty());
        QCOMPARE(f.Cmb_PatientID->currentText(), QString());
        QCOMPARE(f.Txt_TelNo->text(), QString());
        QCOMPARE(f.Txt_Address->toPlainText(), QString());
        QCOMPARE(f.m_intEditFlg, short(0));
        // The row helper gives a NULL column as the text "<null>", so this says that the telephone
        // number was never written.
        QCOMPARE(RecordsDb::row("SELECT TELNO FROM INF_PATIENT WHERE PATIENT_ID = 'A001'").value(0), QString("<null>"));
    }

    void glucoseCsvOfTheChosenPatient()
    {
        QVERIFY(RecordsDb::meas("A001", "20260101", {123}));
        QVERIFY(RecordsDb::meas("A002", "20260101", {456}));
        QString exported;
        // Stands in for opening the CSV window: it takes the export text at the moment the window
        // would open and returns no window. What it catches therefore depends on the patient that
        // the editor made current before calling it.
        G_MenuWindowHooks().csvGluData = [&exported]() -> QWidget * {
            exported = F_CsvMeasText_Get(QString(), QString());
            return nullptr;
        };
        Frm_EditPatientInf &f = fx.editor();
        QTest::mouseClick(f.Cmd_CsvGluData, Qt::LeftButton);
        QCOMPARE(EditorFixture::boxTexts(), QStringList{L_F_EDIT_PATIENT_INF_MESSAGE_15});
        // Without a patient the hook is not reached, or exported text would have been recorded.
        QVERIFY(exported.isEmpty());
        f.S_ListIndex_Set(f.Cmb_PatientID, 0);
        f.Txt_Address->setPlainText("unsaved");
        QTest::mouseClick(f.Cmd_CsvGluData, Qt::LeftButton);
        // The two glucose values differ so that they identify their owners: 123 belongs to the
        // chosen A001, and 456 to A002, whose data must stay out.
        QVERIFY(exported.contains("123"));
        QVERIFY(!exported.contains("456"));
        QCOMPARE(f.Txt_Address->toPlainText(), QString("unsaved"));
    }

    void modeOneEditsTheDayTablesPatient()
    {
        // Gives the patient list's work table a row for A001, since the new limit can only be seen
        // there if the row exists.
        QVERIFY(RecordsDb::exec("INSERT INTO WA_SELECT_PATIENT_LOCAL (PATIENT_ID) VALUES ('A001')"));
        Frm_EditPatientInf &f = fx.editor(1, "A001");
        QCOMPARE(f.Cmb_PatientNM->currentText(), QString("Sato"));
        // This mode is tied to one patient, so the ways to change, delete or clear the patient are
        // all disabled.
        QVERIFY(!f.Cmb_PatientID->isEnabled());
        QVERIFY(!f.Cmb_PatientNM->isEnabled());
        QVERIFY(!f.Cmd_Delete->isEnabled());
        QVERIFY(!f.Cmd_Clear->isEnabled());
        f.Txt_TelNo->setText("0311112222");
        f.Txt_GluMax[0]->setText("250");
        QTest::mouseClick(f.Cmd_Save, Qt::LeftButton);
        // Here a save also closes the window, while mode 0 stays open for the next patient.
        QVERIFY(!f.isVisible());
        // The patient list's row takes the new limits at once.
        QCOMPARE(RecordsDb::row("SELECT NORMAL_MAX1 FROM WA_SELECT_PATIENT_LOCAL WHERE PATIENT_ID = 'A001'").value(0).toInt(),
                 250);
        // The patient stays current after the save, unlike on closing mode 0, where G_PATIENT_ID
        // is emptied.
        QCOMPARE(G_PATIENT_ID, QString("A001"));
        QCOMPARE(RecordsDb::row("SELECT TELNO FROM INF_PATIENT WHERE PATIENT_ID = 'A001'").value(0),
                 QString("0311112222"));
    }

    void modeTwoAsksBeforeTakingAnotherMetersPatient()
    {
        // The editor is prepared with a meter but no patient. The serial box is locked, since the
        // meter is given and only its owner is to be chosen.
        Frm_EditPatientInf &f = F_EditPatient_Prepare(2, QString(), "6342-9999999", QString("6342-"));
        f.show();
        QVERIFY(!f.Txt_Serial->isEnabled());
        // A patient without a meter takes the new one without a question.
        f.S_ListIndex_Set(f.Cmb_PatientID, 2);
        QVERIFY(MsgBoxScript::shown().isEmpty());
        QCOMPARE(f.Cmb_PatientID->currentText(), QString("A003"));
        QCOMPARE(f.Txt_Serial->text(), QString("6342-9999999"));
        // One with another meter: the question; No leaves a new patient.
        MsgBoxScript::answer(vbNo);
        f.S_ListIndex_Set(f.Cmb_PatientID, 0);
        // The question names both serials, old and new, so the user sees which meter would be
        // replaced. After No the meter is kept and the patient dropped: ID and address are empty,
        // but the new serial still stands.
        QCOMPARE(EditorFixture::boxTexts(),
                 QStringList{L_F_EDIT_PATIENT_INF_MESSAGE_25 + "\r\nメータシリアル番号:6342-1234567 --> 6342-9999999"});
        QCOMPARE(f.Cmb_PatientID->currentText(), QString());
        QCOMPARE(f.Txt_Address->toPlainText(), QString());
        QCOMPARE(f.Txt_Serial->text(), QString("6342-9999999"));
        // Enter in the kana box skips the locked serial box.
        pressEnter(f.Txt_NameKana);
        QCOMPARE(f.focusWidget(), static_cast<QWidget *>(f.Txt_GluMax[0]));
    }

    void maintenanceMenuOpensModeZero()
    {
        // Fills in the hooks by which other windows open the editor; without them the menu's
        // button has nothing to call.
        S_PatientWindowTable_Fill();
        G_CLINIC_NAME = "Clinic";
        Frm_MenuMainte &menu = FormOf<Frm_MenuMainte>();
        menu.show();
        QTest::mouseClick(menu.Cmd_EditPatient, Qt::LeftButton);
        QVERIFY(FormLoaded<Frm_EditPatientInf>());
        Frm_EditPatientInf &f = FormOf<Frm_EditPatientInf>();
        QCOMPARE(f.int_DataDisp1, short(0));
        QVERIFY(f.isVisible());
        // The menu hides itself and the editor opens non-modally, so this test can click on
        // directly without a timer.
        QVERIFY(!f.isModal());
        QVERIFY(!menu.isVisible());
        QTest::mouseClick(f.Cmd_Close, Qt::LeftButton);
        QVERIFY(menu.isVisible());
        // Runs pending events before checking that the closed editor has been unloaded.
        QCoreApplication::processEvents();
        QVERIFY(!FormLoaded<Frm_EditPatientInf>());
        FormUnload<Frm_MenuMainte>();
        G_CLINIC_NAME.clear();
    }

    void unknownMeterRegistersItsPatient()
    {
        S_PatientWindowTable_Fill();
        QVERIFY(G_MenuWindowHooks().editPatientRegister);
        bool driven = false;
        // The hook below does not return until the editor is closed, so the steps are queued first
        // and run in its event loop. A failing check in here only leaves the lambda; driven then
        // stays false and the test fails at its own check.
        QTimer::singleShot(0, [&driven] {
            Frm_EditPatientInf &f = FormOf<Frm_EditPatientInf>();
            QCOMPARE(f.int_DataDisp1, short(2));
            QVERIFY(f.isModal());
            EditorFixture::typeNew(f, "A020", "New owner");
            // In this mode a successful save ends the window, which lets the hook return.
            QTest::mouseClick(f.Cmd_Save, Qt::LeftButton);
            driven = true;
        });
        G_MenuWindowHooks().editPatientRegister("6342-7654321", "6342-");
        QVERIFY(driven);
        QVERIFY(!FormLoaded<Frm_EditPatientInf>());
        QCOMPARE(G_PATIENT_ID, QString("A020"));
        // What the identification by serial looks for.
        QCOMPARE(RecordsDb::row("SELECT PATIENT_ID FROM INF_PATIENT WHERE METER_SERIAL = ? AND PRODUCT_CD = ?",
                                {"6342-7654321", "6342-"}),
                 QStringList{"A020"});

        // Closed without saving: no patient for the meter.
        QTimer::singleShot(0, [] { FormOf<Frm_EditPatientInf>().Cmd_Close_Click(); });
        // The previous registration left A020 current. Closing without a save must empty that as
        // well, or this meter's readings would be taken for A020's.
        G_MenuWindowHooks().editPatientRegister("6342-1111111", QString());
        QVERIFY(G_PATIENT_ID.isEmpty());
    }

    // A meter that nobody owns: the reception goes on only with the patient that the registration
    // stored; every other end of the editor leaves no patient and nothing of its input current.
    void registrationGivesOnlyTheStoredPatient_data()
    {
        // The end column is a small script for the timer below: "pick" takes A003 from the list, a
        // word other than plain "pick" goes on to the save, and "taken" and "failed" prepare a
        // save that is refused.
        QTest::addColumn<QString>("end");
        QTest::addColumn<QString>("patient"); // the meter's patient afterwards ("" = none)
        QTest::newRow("ID registered on another PC meanwhile") << "taken" << "";
        QTest::newRow("save failed") << "failed" << "";
        QTest::newRow("listed patient picked, then closed") << "pick" << "";
        QTest::newRow("listed patient picked and saved") << "pick save" << "A003";
        QTest::newRow("new patient saved") << "save" << "A010";
    }
    void registrationGivesOnlyTheStoredPatient()
    {
        QFETCH(QString, end);
        QFETCH(QString, patient);
        S_PatientWindowTable_Fill();
        // The trigger lets the editor open and take input as usual and refuses only the insert of
        // the new patient.
        if (end == "failed")
            QVERIFY(RecordsDb::exec("CREATE TRIGGER refuse BEFORE INSERT ON INF_PATIENT "
                                    "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
        // The meter's identity in its two parts, matching the serial 6342-7654321 passed to the
        // identification below.
        G_MeterProductCode = "6342-";
        G_MeterSerialNo = "7654321";
        bool driven = false;
        QObject scope; // a timer that never ran goes with it
        QTimer::singleShot(0, &scope, [&] {
            Frm_EditPatientInf &f = FormOf<Frm_EditPatientInf>();
            if (end.startsWith("pick")) {
                f.S_ListIndex_Set(f.Cmb_PatientID, 2); // A003, no meter of its own
                // Picking a patient already makes it current before anything is saved. The "pick"
                // row shows that closing must take this back.
                QCOMPARE(G_PATIENT_ID, QString("A003"));
            } else {
                if (end == "taken")
                    QVERIFY(otherpc::run("register", "A010", "Other"));
                EditorFixture::typeNew(f, "A010", "Takahashi");
            }
            if (end != "pick")
                QTest::mouseClick(f.Cmd_Save, Qt::LeftButton);
            // FormLoaded is asked first because a successful save has ended the window; the short
            // circuit keeps f from being used once the form is gone.
            if (FormLoaded<Frm_EditPatientInf>() && f.isVisible())
                f.Cmd_Close_Click(); // the unsaved-input question takes its first answer, Yes
            driven = true;
        });
        // No patient owns this serial, so the identification opens the registration and waits for
        // it. Its result must agree with G_PATIENT_ID: true only with a stored patient.
        const bool found = F_PatientID_GetBySerial("6342-7654321", "6342-");
        QVERIFY(driven);
        QVERIFY(!FormLoaded<Frm_EditPatientInf>());
        QCOMPARE(found, !patient.isEmpty());
        QCOMPARE(G_PATIENT_ID, patient);
        // group_concat gives NULL when no row matches, which COALESCE turns into an empty text.
        // Had two patients received the meter, both IDs would appear here, so comparing with one
        // ID also proves that there is only one owner.
        const QString owners =
            RecordsDb::row("SELECT COALESCE(group_concat(PATIENT_ID), '') FROM INF_PATIENT WHERE METER_SERIAL = ?",
                           {"6342-7654321"})
                .value(0);
        if (patient.isEmpty()) {
            QCOMPARE(EditorFixture::boxTexts().last(),
                     L_C_MDL_MESSAGE_MESSAGE_19 + "\r\n\r\n" + L_C_MDL_MESSAGE_MESSAGE_20);
            // The current patient is none: no name or serial of a patient the editor showed.
            QCOMPARE(G_PATIENT_NM, QString());
            QCOMPARE(G_METER_SERIAL, QString());
            QVERIFY(owners.isEmpty());
        } else {
            QCOMPARE(owners, patient);
        }
        if (end == "taken")
            QCOMPARE(RecordsDb::row("SELECT PATIENT_NM FROM INF_PATIENT WHERE PATIENT_ID = 'A010'"),
                     QStringList{"Other"});
    }

    // The day table's patient deleted on another PC since the table opened: its editor says so and
    // opens nothing.
    void dayTableEditorOfAPatientDeletedElsewhere()
    {
        S_PatientWindowTable_Fill();
        G_PATIENT_ID = "A001";
        QVERIFY(otherpc::run("delete", "A001"));
        bool opened = false;
        QObject scope;
        // Notes whether an editor came up and closes it if so, as an unexpected modal window would
        // otherwise hold the test. If no event loop runs, the timer goes with scope and opened
        // stays false.
        QTimer::singleShot(0, &scope, [&opened] {
            opened = FormLoaded<Frm_EditPatientInf>();
            if (opened)
                FormOf<Frm_EditPatientInf>().Cmd_Close_Click();
        });
        G_MenuWindowHooks().editPatient(1, nullptr);
        QVERIFY(!opened);
        QCOMPARE(EditorFixture::boxTexts(), QStringList{L_C_MDL_MESSAGE_MESSAGE_PATIENT_DELETED_OPEN});
        // The attempt to open must not recreate the deleted patient either.
        QCOMPARE(RecordsDb::row("SELECT COUNT(*) FROM INF_PATIENT WHERE PATIENT_ID = 'A001'"), QStringList{"0"});
    }

    // The saved product code is the one that the serial as typed carries.
    void productCodeFollowsTheTypedSerial_data()
    {
        QTest::addColumn<QString>("storedSerial"); // "" = a new patient
        QTest::addColumn<QString>("storedCode");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("savedSerial");
        QTest::addColumn<QString>("savedCode"); // "<null>" = none
        QTest::newRow("6331 corrected to 5214") << "6331-7654321" << "6331-" << "5214-7654321" << "5214-7654321" << "5214-";
        // A bare 7654321 without a stored code is shown as 6331-7654321, and the typed 6342-
        // replaces that assumed model.
        QTest::newRow("bare serial shown as 6331, corrected") << "7654321" << "" << "6342-7654321" << "6342-7654321"
                                                              << "6342-";
        // The same bare number typed back keeps the assumed model, so the code 6331- is now
        // written out beside the unchanged serial.
        QTest::newRow("bare serial kept bare: QM-6331") << "7654321" << "" << "7654321" << "7654321" << "6331-";
        // The old code 5214- must not survive here, since the typed text no longer carries it;
        // none is stored in its place.
        QTest::newRow("5214 retyped as a serial number alone") << "5214-7654321" << "5214-" << "7654321" << "7654321"
                                                               << "<null>";
        // "0" means no meter and goes into both columns, which is different from a meter of
        // unknown model with its NULL code.
        QTest::newRow("meter removed") << "5214-7654321" << "5214-" << "0" << "0" << "0";
        QTest::newRow("new patient, serial number alone") << "" << "" << "7654321" << "7654321" << "<null>";
        QTest::newRow("new patient, no meter") << "" << "" << "0" << "0" << "0";
    }
    void productCodeFollowsTheTypedSerial()
    {
        QFETCH(QString, storedSerial);
        QFETCH(QString, storedCode);
        QFETCH(QString, typed);
        QFETCH(QString, savedSerial);
        QFETCH(QString, savedCode);
        // The patient is stored before the editor opens, because the list is read on opening.
        if (!storedSerial.isEmpty())
            QVERIFY(fx.patient("A030", "Ito", storedSerial, storedCode));
        Frm_EditPatientInf &f = fx.editor();
        if (storedSerial.isEmpty()) {
            EditorFixture::typeNew(f, "A030", "Ito", typed);
        } else {
            f.S_ListIndex_Set(f.Cmb_PatientID, f.Cmb_PatientID->findText("A030"));
            // Checks the starting point: a serial with a hyphen is shown as stored, and a bare one
            // gets 6331- put in front.
            QCOMPARE(f.Txt_Serial->text(), storedSerial.contains('-') ? storedSerial : "6331-" + storedSerial);
            f.Txt_Serial->setText(typed);
        }
        QTest::mouseClick(f.Cmd_Save, Qt::LeftButton);
        QCOMPARE(EditorFixture::boxTexts(), QStringList{L_F_EDIT_PATIENT_INF_MESSAGE_14});
        QCOMPARE(RecordsDb::row("SELECT METER_SERIAL, PRODUCT_CD FROM INF_PATIENT WHERE PATIENT_ID = 'A030'"),
                 QStringList({savedSerial, savedCode}));
    }

    // The meter set-up registers a meter as its serial number alone with the product code apart.
    // A later save in modes 0 and 1 that leaves the serial box alone keeps that code, so the
    // identification never takes another model's meter with the same serial number for the
    // patient, and still finds a model whose rows may hold the serial number alone.
    void serialLeftAsItWasKeepsItsProductCode_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("code");       // what the meter reported at the set-up
        QTest::addColumn<QString>("otherModel"); // another model's code, same serial number
        QTest::newRow("QM-6326, list") << 0 << "6326-" << "6342-";
        QTest::newRow("QM-6342, list") << 0 << "6342-" << "6331-";
        QTest::newRow("QM-6331, day table's editor") << 1 << "6331-" << "6342-";
        QTest::newRow("QM-6351, day table's editor") << 1 << "6351-" << "6331-";
    }
    void serialLeftAsItWasKeepsItsProductCode()
    {
        QFETCH(int, mode);
        QFETCH(QString, code);
        QFETCH(QString, otherModel);
        S_PatientWindowTable_Fill();
        QObject scope;
        QTimer::singleShot(0, &scope, [] {
            Frm_EditPatientInf &f = FormOf<Frm_EditPatientInf>();
            EditorFixture::typeNew(f, "A040", "Kato");
            QTest::mouseClick(f.Cmd_Save, Qt::LeftButton);
        });
        G_MenuWindowHooks().editPatientRegister("7654321", code); // as the meter set-up hands it over
        QCOMPARE(G_PATIENT_ID, QString("A040"));
        const QString row = "SELECT METER_SERIAL, PRODUCT_CD, TELNO FROM INF_PATIENT WHERE PATIENT_ID = 'A040'";
        // The serial box held only the number, yet the code was stored in its own column. This is
        // the state that the later save must not disturb.
        QCOMPARE(RecordsDb::row(row), QStringList({"7654321", code, "<null>"}));

        MsgBoxScript::clear();
        Frm_EditPatientInf &f = fx.editor(mode, "A040");
        // In mode 0 the patient has to be picked from the list; mode 1 opens with A040 already
        // loaded.
        if (mode == 0)
            f.S_ListIndex_Set(f.Cmb_PatientID, f.Cmb_PatientID->findText("A040"));
        // The number is shown bare even for the code 6331-. Only a row without any code gets the
        // prefix when shown, so the box alone does not tell the model.
        QCOMPARE(f.Txt_Serial->text(), QString("7654321"));
        f.Txt_TelNo->setText("0312345678");
        QTest::mouseClick(f.Cmd_Save, Qt::LeftButton);
        QCOMPARE(EditorFixture::boxTexts(), QStringList{L_F_EDIT_PATIENT_INF_MESSAGE_14});
        QCOMPARE(RecordsDb::row(row), QStringList({"7654321", code, "0312345678"}));
        // Mode 0 leaves the editor open after a save, so it is unloaded before the identification
        // is tried.
        FormUnload<Frm_EditPatientInf>();

        // No editor opens for a meter that nobody owns: the identification only says so.
        G_MenuWindowHooks() = MenuWindowHooks();
        G_OperationLock = true;
        // The same number under another model's code, for example 6342-7654321 against a patient
        // stored with 6326-, must find nobody. The lock is lifted right after the call, before a
        // failing check could leave the function.
        const bool other = F_PatientID_GetBySerial(otherModel + "7654321", otherModel);
        G_OperationLock = false;
        QVERIFY(!other);
        QCOMPARE(G_PATIENT_ID, QString());
        // For these two codes the full serial, such as 6342-7654321, must also find a row that
        // holds only 7654321 with the code apart.
        if (code == "6331-" || code == "6342-") {
            QVERIFY(F_PatientID_GetBySerial(code + "7654321", code));
            QCOMPARE(G_PATIENT_ID, QString("A040"));
        }
    }

    // Another PC stores a reception (the last meter date) and sets the report flag while this
    // editor holds the patient: the editor's save writes what it shows and leaves those columns
    // as the file holds them, neither put back to what it loaded nor emptied.
    void saveKeepsWhatTheEditorDoesNotShow_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("patient");
        QTest::newRow("list, a later reception") << 0 << "A001";
        QTest::newRow("list, a first reception") << 0 << "A003";
        // A003 has no meter, so taking it for the new one raises no question and the saved message
        // remains the only box.
        QTest::newRow("registration of a listed patient, a first reception") << 2 << "A003";
    }
    void saveKeepsWhatTheEditorDoesNotShow()
    {
        QFETCH(int, mode);
        QFETCH(QString, patient);
        // The order inside is the point: load the patient, let the other PC write its columns,
        // then save. The editor then holds the old reception date, or none for A003. The patient
        // is captured by value, so the timer's copy of this lambda has its own.
        const auto edit = [patient] {
            Frm_EditPatientInf &f = FormOf<Frm_EditPatientInf>();
            f.S_ListIndex_Set(f.Cmb_PatientID, f.Cmb_PatientID->findText(patient));
            QVERIFY(otherpc::run("exec", "UPDATE INF_PATIENT SET LAST_METER_DATE = '20260110', LAST_METER_TIME = '1200', "
                                         "REPORT_FLG = '1' WHERE PATIENT_ID = '" + patient + "'"));
            f.Txt_TelNo->setText("0312345678");
            QTest::mouseClick(f.Cmd_Save, Qt::LeftButton);
        };
        if (mode == 0) {
            // Opens the editor non-modally; edit then reaches the same form through FormOf.
            fx.editor();
            edit();
        } else {
            S_PatientWindowTable_Fill();
            QObject scope;
            QTimer::singleShot(0, &scope, [edit] {
                edit();
                Frm_EditPatientInf &f = FormOf<Frm_EditPatientInf>();
                if (FormLoaded<Frm_EditPatientInf>() && f.isVisible())
                    f.Cmd_Close_Click();
            });
            G_MenuWindowHooks().editPatientRegister("6342-7654321", "6342-");
        }
        QCOMPARE(EditorFixture::boxTexts(), QStringList{L_F_EDIT_PATIENT_INF_MESSAGE_14});
        // TELNO comes from this editor and the other three columns from the other PC. For A001 a
        // date of 20260102 would mean that the loaded value was written back, and "<null>" that
        // the column was emptied.
        QCOMPARE(RecordsDb::row("SELECT TELNO, LAST_METER_DATE, LAST_METER_TIME, REPORT_FLG FROM INF_PATIENT "
                                "WHERE PATIENT_ID = ?",
                                {patient}),
                 QStringList({"0312345678", "20260110", "1200", "1"}));
        // The registration still has to write its own purpose, the meter, into the patient's row.
        if (mode == 2)
            QCOMPARE(RecordsDb::row("SELECT METER_SERIAL FROM INF_PATIENT WHERE PATIENT_ID = ?", {patient}),
                     QStringList{"6342-7654321"});
    }

    // A failure after the patient is stored (the patient list's copy of the limits) is only
    // logged: the save says that the data was saved, the editor is left with nothing unsaved, and
    // a registration goes on with its patient. Nothing says that the data was not saved.
    void failureAfterTheSaveIsOnlyLogged_data()
    {
        QTest::addColumn<int>("mode");
        QTest::newRow("list") << 0;
        QTest::newRow("registration of a listed patient") << 2;
    }
    void failureAfterTheSaveIsOnlyLogged()
    {
        QFETCH(int, mode);
        // Error logs are looked for under this temporary home, so the count at the end holds only
        // what this test caused.
        testkit::TempHome home(false);
        F_AppPath_Reset();
        // A row for A003 has to exist: the trigger fires per updated row, so without one the
        // update would change nothing and no failure would occur.
        QVERIFY(RecordsDb::exec("INSERT INTO WA_SELECT_PATIENT_LOCAL (PATIENT_ID) VALUES ('A003')"));
        QVERIFY(RecordsDb::exec("CREATE TRIGGER refuse BEFORE UPDATE ON WA_SELECT_PATIENT_LOCAL "
                                "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
        QString stored;
        if (mode == 0) {
            Frm_EditPatientInf &f = fx.editor();
            f.S_ListIndex_Set(f.Cmb_PatientID, f.Cmb_PatientID->findText("A003"));
            f.Txt_TelNo->setText("0312345678");
            QCOMPARE(f.m_intEditFlg, short(-1));
            QTest::mouseClick(f.Cmd_Save, Qt::LeftButton);
            QCOMPARE(f.m_intEditFlg, short(0));
            QCOMPARE(f.saveButtonColor(), kBlue);
            // Read while the editor is still open; in the other mode the stored patient is what
            // the hook leaves in G_PATIENT_ID.
            stored = f.F_StoredPatient_Get();
        } else {
            S_PatientWindowTable_Fill();
            QObject scope;
            QTimer::singleShot(0, &scope, [] {
                Frm_EditPatientInf &f = FormOf<Frm_EditPatientInf>();
                f.S_ListIndex_Set(f.Cmb_PatientID, f.Cmb_PatientID->findText("A003"));
                f.Txt_TelNo->setText("0312345678");
                QTest::mouseClick(f.Cmd_Save, Qt::LeftButton);
                if (FormLoaded<Frm_EditPatientInf>() && f.isVisible())
                    f.Cmd_Close_Click();
            });
            G_MenuWindowHooks().editPatientRegister("6342-7654321", "6342-");
            stored = G_PATIENT_ID;
        }
        // The log names are collected and the path reset before the first comparison, because a
        // failing check returns from the function at once.
        const QStringList logs = QDir(home.file("ErrorLogBox")).entryList({"Erlog*.log"}, QDir::Files);
        F_AppPath_Reset();
        QCOMPARE(stored, QString("A003"));
        // One box only, the saved message: the failed update of the work table must not add an
        // error box after it.
        QCOMPARE(EditorFixture::boxTexts(), QStringList{L_F_EDIT_PATIENT_INF_MESSAGE_14});
        QCOMPARE(RecordsDb::row("SELECT TELNO FROM INF_PATIENT WHERE PATIENT_ID = 'A003'"), QStringList{"0312345678"});
        // The failure is not swallowed either; it leaves exactly one log file.
        QCOMPARE(logs.size(), 1);
    }
};
// The class uses Q_OBJECT inside a .cpp file, so its generated meta-object code has to be included
// after the class, as below. Qt finds the private slots and their _data partners by name through
// it.
KELVANE_TEST(PatientEditorTests);
#include "editor_tests.moc"
