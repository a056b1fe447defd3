/*
 * Opens the patient editor in four languages and checks which captions, fonts, heights and
 * controls each one shows, then checks that saving keeps data whose controls are hidden. Each test
 * gets a fresh database through the shared fixture. The font and period settings are process-wide,
 * so they are saved, replaced by recognisable values and restored afterwards. The language has to
 * be set before the editor is prepared.
 */
#include "editorfixture.h"
#include "platform/screen.h"
#include "uitexts/uitexts_gen.h"

// The editor's captions, fonts and substitutes per language.
class PatientEditorLayoutTests : public QObject {
    Q_OBJECT
    EditorFixture fx;
    QString font;
    short size = 0;
    QString period;

private slots:
    void init()
    {
        QVERIFY(fx.open());
        font = G_FONT_NAME_1;
        size = G_FONT_SIZE_1;
        period = G_PERIOD_CHAR_2;
        // A font name and size that the checks can recognise, so they can tell whether a control
        // took the language's font or kept its own.
        G_FONT_NAME_1 = "DejaVu Sans";
        G_FONT_SIZE_1 = 11;
        G_PERIOD_CHAR_2 = "-";
    }
    void cleanup()
    {
        G_FONT_NAME_1 = font;
        G_FONT_SIZE_1 = size;
        G_PERIOD_CHAR_2 = period;
        fx.close();
    }

    void perLanguage_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("Japanese") << "Japanese";
        QTest::newRow("English") << "English";
        QTest::newRow("Korean") << "Korean";
        QTest::newRow("Polish") << "Polish";
    }
    void perLanguage()
    {
        QFETCH(QString, language);
        G_Language = language;
        Frm_EditPatientInf &f = fx.editor();
        const bool japanese = language == "Japanese", polish = language == "Polish";

        // These captions are expected to be the same in all four rows, because the fixture
        // supplies the built-in texts whatever the language.
        QCOMPARE(f.windowTitle(), QString("患者情報 登録"));
        QCOMPARE(f.Lbl_Timezone1[1]->text(), QString("朝食・昼食・夕食"));
        QCOMPARE(f.Cmd_CsvGluData->property("caption").toString(),
                 QString("      CSVファイル           (血糖データ)     読み込み・保存"));
        // The hyphen is the period character set in init, so the label must take it from the
        // setting.
        QCOMPARE(f.Lbl_Nami1[4]->text(), QString("-"));
        QCOMPARE(f.Frame_Orvio->isVisible(), japanese);
        QCOMPARE(f.Lbl_Optional->isVisible(), !japanese);
        QCOMPARE(f.Txt_Address->height(), F_Twips(japanese ? 450 : 480));
        // Comparing with !japanese checks both directions: the other languages must use the set
        // font, and Japanese must not.
        QCOMPARE(f.Txt_NameKana->font().family() == "DejaVu Sans", !japanese);
        QCOMPARE(f.Opt_DMType[2]->font().pointSize() == 11, !japanese);

        // Polish shows the long labels in boxes at their places.
        const QList<std::pair<QWidget *, QLabel *>> subs = {
            {f.Txt_Patient02, f.Lbl_Patient02},       {f.Txt_MeterNo2, f.Lbl_MeterNo2},
            {f.Txt_Abnormal_Hi, f.Lbl_Abnormal_Hi},   {f.Txt_Abnormal_Lo, f.Lbl_Abnormal_Lo},
            {f.Txt_Timezone1[0], f.Lbl_Timezone1[0]}, {f.Txt_Timezone1[1], f.Lbl_Timezone1[1]},
            {f.Txt_Sex, f.Lbl_Sex},                   {f.Txt_AddrRelation, f.Lbl_AddrRelation}};
        // Exactly one of each pair may be visible. The label keeps its text even when hidden, and
        // in Polish the box has to stand exactly where the label is.
        for (const auto &[box, label] : subs) {
            QCOMPARE(box->isVisible(), polish);
            QCOMPARE(label->isVisible(), !polish);
            QVERIFY(!label->text().isEmpty());
            if (polish) {
                QCOMPARE(box->pos(), label->pos());
                QCOMPARE(box->font().family(), QString("DejaVu Sans"));
            }
        }
        if (polish) {
            QCOMPARE(f.Txt_Sex->text(), QString("性別"));
            QCOMPARE(f.Txt_AddrRelation->toPlainText(), QString("本人との関係"));
        }
    }

    // English hides the frame checked in perLanguage. Only the telephone number is changed, so a
    // save that wrote the hidden field back as empty would lose the stored "L01".
    void loginSurvivesWhereItIsHidden()
    {
        QVERIFY(EditorFixture::patient("A001", "One", "0", "0"));
        QVERIFY(RecordsDb::exec("INSERT INTO INF_ORVIO (PATIENT_ID, ORVIO_ID) VALUES ('A001', 'L01')"));
        G_Language = "English";
        Frm_EditPatientInf &f = fx.editor();
        // A001 is the only patient added, so it is looked for at index 0.
        f.S_ListIndex_Set(f.Cmb_PatientID, 0);
        f.Txt_TelNo->setText("1");
        QTest::mouseClick(f.Cmd_Save, Qt::LeftButton);
        QCOMPARE(RecordsDb::row("SELECT ORVIO_ID FROM INF_ORVIO WHERE PATIENT_ID = 'A001'").value(0), QString("L01"));
    }
};
KELVANE_TEST(PatientEditorLayoutTests);
#include "layout_tests.moc"
