// Text boxes stop at their column's width while the user types, so a save never refuses a text
// that the box let through.
#include "editorfixture.h"
#include "frame/textlimit.h"
#include "settings/editmasterinf.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

class TextLimitTests : public QObject {
    Q_OBJECT
    EditorFixture fx;

private slots:
    void init() { QVERIFY(fx.open()); }
    void cleanup() { fx.close(); }

    // 130 characters typed into the address: 120 stay, and the patient is saved with them.
    void addressStopsAtWidth()
    {
        Frm_EditPatientInf &f = fx.editor();
        EditorFixture::typeNew(f, "A100", "Tanaka");
        f.Txt_Address->setFocus();
        QTest::keyClicks(f.Txt_Address, QString(130, QLatin1Char('a')));
        QCOMPARE(f.Txt_Address->toPlainText().size(), 120);
        // A paste in the middle keeps what was there and drops what does not fit.
        QTextCursor c = f.Txt_Address->textCursor();
        c.setPosition(10);
        f.Txt_Address->setTextCursor(c);
        f.Txt_Address->insertPlainText("住所X");
        QCOMPARE(f.Txt_Address->toPlainText(), QString(120, QLatin1Char('a')));
        QTest::mouseClick(f.Cmd_Save, Qt::LeftButton);
        QCOMPARE(RecordsDb::row("SELECT LENGTH(ADDRESS) FROM INF_PATIENT WHERE PATIENT_ID = 'A100'"),
                 QStringList{"120"});
    }

    // Every text box of the editor and the settings editor takes its column's declared width.
    void boxesTakeColumnWidths()
    {
        Frm_EditPatientInf &f = fx.editor();
        const std::pair<QLineEdit *, int> lines[] = {
            {f.Cmb_PatientID->lineEdit(), 15}, {f.Cmb_PatientNM->lineEdit(), 40}, {f.Txt_NameKana, 50},
            {f.Txt_Serial, 12}, {f.Txt_EMail, 50}, {f.Txt_PostNo, 8}, {f.Txt_TelNo, 13},
            {f.Txt_RenrakuName, 50}, {f.Txt_RenrakuTel, 13}, {f.Txt_RenrakuKankei, 50}, {f.Txt_OrvioLoginID, 7}};
        for (const auto &[box, width] : lines)
            QCOMPARE(box->maxLength(), width);
        FormUnload<Frm_EditPatientInf>();

        auto &m = FormOf<Frm_EditMasterInf>();
        QCOMPARE(m.Txt_ClinicName->maxLength(), 50);
        QCOMPARE(m.Txt_EMail->maxLength(), 50);
        QCOMPARE(m.Txt_HL7Path->maxLength(), 255);
        FormUnload<Frm_EditMasterInf>();
    }

    // The width comes from the database file; without one the box keeps the width it was given.
    void widthFromDatabase()
    {
        QVERIFY(RecordsDb::exec("CREATE TABLE T_WIDE (NOTE VARCHAR(4), FREE TEXT)"));
        QLineEdit a, b, c;
        QCOMPARE(S_TextBox_Limit(&a, "T_WIDE", "NOTE", 99), 4);
        QCOMPARE(a.maxLength(), 4);
        QCOMPARE(S_TextBox_Limit(&b, "T_WIDE", "FREE", 9), 9);
        QCOMPARE(S_TextBox_Limit(&c, "T_WIDE", "MISSING"), 0);
        QCOMPARE(c.maxLength(), 32767);
    }
};

KELVANE_TEST(TextLimitTests);
#include "textlimit_tests.moc"
