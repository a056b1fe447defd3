// The reception picker and the patient list driven as the user drives them: what they list, how
// they sort and filter, the questions they ask, what they leave current, and what their closing
// writes back. The picker's choice is followed by a download from the simulator.
#include "common/otherpc.h"
#include "common/recordsfixture.h"
#include "app/linkseams.h"
#include "app/windows_patientlist.h"
#include "frame/units.h"
#include "platform/screen.h"
#include "frame/windowtable.h"
#include "meterlink/linkrig.h"
#include "patients/selectpatient1.h"
#include "patients/selectpatient2.h"
#include "records/patient.h"
#include "records/worktable.h"
#include "reception/recvhandoff.h"
#include "uitexts/uitexts_gen.h"

#include <QDir>
#include <QTest>

namespace {

// What the windows reach through the window table, as the test sees it.
struct Hooks {
    QStringList calls; // "dayTable:<patient>", "commReception", "commMinimize", "commPort:0/1", "dataReceive"
    void install()
    {
        S_PatientListWindows_Register();
        MenuWindowHooks &h = G_MenuWindowHooks();
        h.dayTable = [this]() -> QWidget * {
            calls << "dayTable:" + G_PATIENT_ID + ":" + G_PATIENT_NM + ":" + G_LastMeasDate + ":" + G_LastDoctorDate;
            return nullptr;
        };
        h.commReception = [this] { calls << "commReception"; };
        h.commMinimize = [this] { calls << "commMinimize"; };
        h.commPort = [this](bool open) { calls << QStringLiteral("commPort:%1").arg(open); };
        h.dataReceive = [this] { calls << "dataReceive"; };
    }
};

QStringList boxTexts()
{
    QStringList out;
    for (const ShownBox &b : MsgBoxScript::shown())
        out << b.text;
    return out;
}

// The patient rows of a grid, one text per row with the given columns joined by "|".
QStringList gridRows(const T_PatientGrid *g, QList<int> cols)
{
    QStringList out;
    for (int r = T_PatientGrid::kFixedRows; r < g->Rows(); ++r) {
        QStringList cells;
        for (int c : cols)
            cells << g->TextMatrix(r, c);
        out << cells.join('|');
    }
    return out;
}

QStringList sortMarks(const T_PatientGrid *g)
{
    QStringList out;
    for (int c = 0; c < g->columnCount(); ++c)
        out << g->F_SortMark_Get(c);
    return out;
}

bool day(const QString &patient, const QString &d, std::array<std::optional<int>, 8> glu)
{
    return RecordsDb::meas(patient, d, glu);
}

// A clinic of `patients` generated patients with `days` day rows each, some with low values,
// some viewed, both sexes and every diabetes type.
bool generatedClinic(int patients, int days)
{
    bool ok = G_Db.transaction();
    for (int i = 0; ok && i < patients; ++i) {
        const QString id = QStringLiteral("G%1").arg(i, 5, 10, QLatin1Char('0'));
        ok = RecordsDb::patient(id, QStringLiteral("Patient %1").arg(i), QStringLiteral("ｶﾅ%1").arg(i % 7),
                                i % 2 ? "2" : "1", QString::number(i % 4));
        if (ok && i % 3 == 0)
            ok = RecordsDb::exec("INSERT INTO INF_ETSURANLOG (PATIENT_ID, ETSURAN_DAY) VALUES (?, ?)",
                                 {id, QDate(2024, 3, 31).addDays(-(i % 30)).toString("yyyyMMdd")});
        for (int d = 0; ok && d < days; ++d) {
            std::array<std::optional<int>, 8> g;
            for (int k = 0; k < 8; ++k)
                g[k] = (i + d * 3 + k) % 11 == 0 ? std::nullopt : std::optional<int>(50 + (i * 7 + d * 13 + k * 29) % 280);
            ok = day(id, QDate(2024, 3, 31).addDays(-d - i % 5).toString("yyyyMMdd"), g);
        }
    }
    return ok && G_Db.commit();
}

} // namespace

class PatientListTests : public QObject {
    Q_OBJECT
    RecordsDb db;
    Hooks hooks;
    QWidget *menu = nullptr;

    Frm_SelectPatient2 &list()
    {
        return FormOf<Frm_SelectPatient2>();
    }
    // Each patient row against the work table as it was computed.
    void compareWithWorkTable(const T_PatientGrid *g)
    {
        int painted = 0;
        for (int r = T_PatientGrid::kFixedRows; r < g->Rows(); ++r) {
            const QStringList w = RecordsDb::row(
                "SELECT COALESCE(KEIKOKU_MOJI, ''), COALESCE(ABNOMAL_CNT_H, ''), COALESCE(ABNOMAL_CNT_L, ''), "
                "COALESCE(GLUCOSE_HI, ''), COALESCE(GLUCOSE_LOW, ''), COALESCE(GLUCOSE_AVE, ''), "
                "COALESCE(LAST_MEAS_DATE, ''), COALESCE(LAST_DOCTOR_DATE, '') FROM WA_SELECT_PATIENT_LOCAL "
                "WHERE PATIENT_ID = ?",
                {g->TextMatrix(r, 1)});
            QCOMPARE(w.size(), 8);
            const QString ave = w[5].isEmpty() ? QString() : F_Round_Format(w[5].toDouble(), 1);
            QCOMPARE(QStringList({g->TextMatrix(r, 0), g->TextMatrix(r, 6), g->TextMatrix(r, 7), g->TextMatrix(r, 8),
                                  g->TextMatrix(r, 9), g->TextMatrix(r, 10), g->TextMatrix(r, 4), g->TextMatrix(r, 5)}),
                     QStringList({w[0], w[1], w[2], w[3], w[4], ave, F_DayCell_Text(w[6]), F_DayCell_Text(w[7])}));
            QCOMPARE(g->item(r - T_PatientGrid::kFixedRows, 4)->textAlignment(), int(Qt::AlignHCenter | Qt::AlignVCenter));
            const bool starred = w[0].contains(G_MarkLowGlu);
            const QTableWidgetItem *it = g->item(r - T_PatientGrid::kFixedRows, 9);
            QCOMPARE(it->background().color() == F_VbColor(0xC0CEFE), starred);
            painted += starred;
        }
        QVERIFY(g->Row() == 0);
        qInfo() << g->Rows() - 2 << "rows," << painted << "starred";
    }

private slots:
    void init()
    {
        QVERIFY(db.open());
        hooks = Hooks();
        hooks.install();
        menu = new QWidget;
        menu->show();
        S_MainMenu_Set(menu);
        G_CommPort = 1;
        G_RECEIVE_MODE = "1";
        G_MeterExchangeState = 0;
        G_AutoDispPatientId.clear();
        G_CmdLinePatientFlg = false;
        G_CONDITION_C_LOWGLU1 = 0;
        G_PATIENT_ID.clear();
        G_TERM_ID = "PC1";
    }
    void cleanup()
    {
        FormUnload<Frm_SelectPatient1>();
        FormUnload<Frm_SelectPatient2>();
        G_MenuWindowHooks() = MenuWindowHooks();
        S_MainMenu_Set(nullptr);
        delete menu;
        G_CommPort = 0;
        G_MeterExchangeState = 0;
        G_Language = "Japanese";
        testkit::S_BuiltinTexts_Restore();
        db.close();
    }

    // ---- the reception picker ----------------------------------------------------------------

    void pickerList()
    {
        QVERIFY(RecordsDb::patient("B2", "Beta", "ﾍﾞｰﾀ"));
        QVERIFY(RecordsDb::patient("A1", "Alpha", "ｱﾙﾌｧ"));
        QVERIFY(RecordsDb::patient("C3", "Gamma", "ｶﾞﾝﾏ"));
        QVERIFY(RecordsDb::exec("UPDATE INF_PATIENT SET LAST_METER_DATE = '20240305', LAST_METER_TIME = '0907' WHERE PATIENT_ID = 'A1'"));
        QVERIFY(RecordsDb::exec("UPDATE INF_PATIENT SET LAST_METER_DATE = '', LAST_METER_TIME = '1830' WHERE PATIENT_ID = 'B2'"));
        QVERIFY(RecordsDb::exec("UPDATE INF_PATIENT SET LAST_METER_DATE = '20231231', LAST_METER_TIME = '2359' WHERE PATIENT_ID = 'C3'"));
        L_S_DATE_FORMAT_IMPUTMAN_01 = "dd/mm/yyyy"; // a date order that texts would sort wrongly
        Frm_SelectPatient1 &w = FormOf<Frm_SelectPatient1>();
        T_PatientGrid *g = w.vfa_PatientList1;
        QVERIFY(menu->isHidden());
        QCOMPARE(gridRows(g, {0, 1, 2, 3, 4}), QStringList({"A1|Alpha|ｱﾙﾌｧ|05/03/2024|09:07", "B2|Beta|ﾍﾞｰﾀ||18:30",
                                                             "C3|Gamma|ｶﾞﾝﾏ|31/12/2023|23:59"}));
        QCOMPARE(sortMarks(g), QStringList({"Sort", "", "", "", ""}));
        QCOMPARE(g->F_Title_Get(0), QStringLiteral(" ID"));
        QCOMPARE(g->Row(), 0);
        g->S_Column_Sort(3, Qt::AscendingOrder);
        QCOMPARE(gridRows(g, {0}), QStringList({"B2", "C3", "A1"})); // no date first, then 2023 before 2024
        QCOMPARE(sortMarks(g), QStringList({"", "", "", "Sort", ""}));
        g->S_Row_Select(2);
        g->S_Column_Sort(1, Qt::DescendingOrder);
        QCOMPARE(gridRows(g, {0}), QStringList({"C3", "B2", "A1"}));
        QCOMPARE(sortMarks(g), QStringList({"", "Sort", "", "", ""}));
        QCOMPARE(g->Row(), 0); // a sort leaves no patient chosen
        w.Cmd_Select_Click();
        QVERIFY(MsgBoxScript::shown().isEmpty());
        QCOMPARE(G_PATIENT_ID, QString());

        w.close();
        QVERIFY(menu->isVisible() && menu->isEnabled());
        QCOMPARE(hooks.calls, QStringList({"commMinimize"}));
    }

    void pickerLanguages_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("idTitle");
        QTest::addColumn<int>("nameTwips");
        QTest::addColumn<int>("kanaTwips");
        QTest::newRow("Japanese") << "Japanese" << " ID" << 2205 << 3000;
        QTest::newRow("English") << "English" << " ID" << 3205 << 2000;
        QTest::newRow("Polish") << "Polish" << L_F_EDIT_PATIENT_INF_LBL_PATIENT_01 << 3205 << 2000;
    }
    void pickerLanguages()
    {
        QFETCH(QString, language);
        QFETCH(QString, idTitle);
        QFETCH(int, nameTwips);
        QFETCH(int, kanaTwips);
        QVERIFY(RecordsDb::patient("A1"));
        G_Language = language;
        Frm_SelectPatient1 &w = FormOf<Frm_SelectPatient1>();
        QCOMPARE(w.vfa_PatientList1->F_Title_Get(0), idTitle);
        QCOMPARE(w.vfa_PatientList1->columnWidth(1), F_Twips(nameTwips));
        QCOMPARE(w.vfa_PatientList1->columnWidth(2), F_Twips(kanaTwips));
        QCOMPARE(w.windowTitle(), L_F_SELECT_PATIENT_1_FRM_CAPTION_1);
    }

    // A name longer than the name column's design width shows whole, with the room the kana
    // column can spare: "サンプル　Ｃ (mg/dL)" once showed as "(mg/dL".
    void listShowsWholeNames()
    {
        const QString name = QStringLiteral("サンプル　Ｃ (mg/dL)");
        const QString kana = QStringLiteral("ｻﾝﾌﾟﾙ ｼｰ");
        QVERIFY(RecordsDb::patient("999999999999909", name, kana));
        G_Language = "Japanese";
        Frm_SelectPatient2 &w = list();
        const T_PatientGrid *g = w.vfa_PatientList2;
        QCOMPARE(g->TextMatrix(2, 2), name);
        const QFontMetrics fm(g->font());
        QVERIFY2(g->columnWidth(2) >= fm.horizontalAdvance(name) + 6,
                 qPrintable(QStringLiteral("%1 px for %2").arg(g->columnWidth(2)).arg(fm.horizontalAdvance(name))));
        QVERIFY(g->columnWidth(3) >= fm.horizontalAdvance(kana) + 6);
        QCOMPARE(g->columnWidth(2) + g->columnWidth(3), F_Twips(1800) + F_Twips(2400));
        // A text that still does not fit ends in "…" rather than losing its end unseen.
        QCOMPARE(g->textElideMode(), Qt::ElideRight);
    }

    void pickerChoice()
    {
        QVERIFY(RecordsDb::patient("P1", "First"));
        QVERIFY(RecordsDb::patient("p2", "Second"));
        Frm_SelectPatient1 &w = FormOf<Frm_SelectPatient1>();
        w.show();
        const QString question = L_F_SMBG_DATA_DISP_D_LBL_PATIENT_01 + "P1 , " + L_F_SMBG_DATA_DISP_D_LBL_PATIENT_02
                                 + "First " + L_F_SELECT_PATIENT_1_MESSAGE_01;
        // blanks around the ID: found by the button ...
        w.Txt_PatientID->setText("  P1 ");
        MsgBoxScript::answer(vbNo);
        w.Cmd_Select_Click();
        QCOMPARE(boxTexts(), QStringList({question}));
        QCOMPARE(MsgBoxScript::shown().first().style, vbYesNo | vbQuestion);
        QCOMPARE(G_PATIENT_ID, QString()); // No forgets the patient
        QCOMPARE(G_PATIENT_NM, QStringLiteral("First")); // the records read stay
        QCOMPARE(w.m_strSelectRow, QStringLiteral("2"));
        // ... not by Enter in the field
        MsgBoxScript::clear();
        w.Txt_PatientID->setFocus();
        QTest::keyClick(w.Txt_PatientID, Qt::Key_Return);
        QCOMPARE(boxTexts(), QStringList({L_F_SELECT_PATIENT_1_MESSAGE_02}));
        // letter case matters
        MsgBoxScript::clear();
        w.Txt_PatientID->setText("P2");
        w.Cmd_Select_Click();
        QCOMPARE(boxTexts(), QStringList({L_F_SELECT_PATIENT_1_MESSAGE_02}));
        QCOMPARE(MsgBoxScript::shown().first().icon(), vbExclamation);
        // Yes: the reception waits for the meter under this patient
        MsgBoxScript::clear();
        w.Txt_PatientID->setText("p2");
        QTest::keyClick(w.Txt_PatientID, Qt::Key_Return);
        QCOMPARE(G_PATIENT_ID, QStringLiteral("p2"));
        QCOMPARE(hooks.calls, QStringList({"commReception"}));
        QVERIFY(!menu->isEnabled());
        // a keypad digit on the list starts a new ID
        w.vfa_PatientList1->setFocus();
        QTest::keyClick(w.vfa_PatientList1, Qt::Key_7, Qt::KeypadModifier);
        QCOMPARE(w.Txt_PatientID->text(), QStringLiteral("7"));
        QCOMPARE(w.Txt_PatientID->cursorPosition(), 1);
        // Enter on the list chooses its current row
        MsgBoxScript::clear();
        w.Txt_PatientID->clear();
        w.vfa_PatientList1->S_Row_Select(2);
        w.vfa_PatientList1->setFocus();
        MsgBoxScript::answer(vbNo);
        QTest::keyClick(w.vfa_PatientList1, Qt::Key_Return);
        QCOMPARE(boxTexts(), QStringList({question}));
        // a double click chooses the row under the cursor, its ID put into the field
        MsgBoxScript::clear();
        MsgBoxScript::answer(vbNo);
        const QRect second = w.vfa_PatientList1->visualItemRect(w.vfa_PatientList1->item(1, 1));
        QTest::mouseClick(w.vfa_PatientList1->viewport(), Qt::LeftButton, {}, second.center());
        QTest::mouseDClick(w.vfa_PatientList1->viewport(), Qt::LeftButton, {}, second.center());
        QCOMPARE(w.Txt_PatientID->text(), QStringLiteral("p2"));
        QCOMPARE(MsgBoxScript::shown().size(), 1);
        QVERIFY(MsgBoxScript::shown().first().text.contains("Second"));
    }

    // A second choice while the meter is being read keeps the reception's patient.
    void pickerKeepsReceptionPatient()
    {
        QVERIFY(RecordsDb::patient("P1", "First"));
        QVERIFY(RecordsDb::patient("P2", "Second"));
        Frm_SelectPatient1 &w = FormOf<Frm_SelectPatient1>();
        w.Txt_PatientID->setText("P1");
        w.Cmd_Select_Click();
        QCOMPARE(G_PATIENT_ID, QStringLiteral("P1"));
        for (short state : {2, 1}) {
            G_MeterExchangeState = state;
            MsgBoxScript::clear();
            w.Txt_PatientID->setText("P2");
            w.Cmd_Select_Click();
            QCOMPARE(G_PATIENT_ID, QStringLiteral("P1"));
            QCOMPARE(G_PATIENT_NM, QStringLiteral("First"));
            QVERIFY(MsgBoxScript::shown().isEmpty());
        }
        G_MeterExchangeState = 0; // over: the next choice is taken
        w.Cmd_Select_Click();
        QCOMPARE(G_PATIENT_ID, QStringLiteral("P2"));
    }

    // A patient that another PC deleted after the picker was filled: choosing them says so, starts
    // no reception (an earlier choice is given up too), and drops their row.
    void pickerPatientDeletedElsewhere()
    {
        QVERIFY(RecordsDb::patient("P1", "One"));
        QVERIFY(RecordsDb::patient("P2", "Two"));
        Frm_SelectPatient1 &w = FormOf<Frm_SelectPatient1>();
        T_PatientGrid *g = w.vfa_PatientList1;
        w.Txt_PatientID->setText("P2");
        w.Cmd_Select_Click();
        QCOMPARE(G_PATIENT_ID, QStringLiteral("P2"));
        QVERIFY(otherpc::run("delete", "P1"));
        MsgBoxScript::clear();
        hooks.calls.clear();
        w.Txt_PatientID->clear();
        g->S_Row_Select(2);
        w.Cmd_Select_Click();
        QCOMPARE(boxTexts(), QStringList({L_C_MDL_MESSAGE_MESSAGE_PATIENT_DELETED_OPEN}));
        QCOMPARE(MsgBoxScript::shown().first().icon(), int(vbExclamation));
        QCOMPARE(G_PATIENT_ID, QString());
        QVERIFY(hooks.calls.isEmpty());
        QCOMPARE(gridRows(g, {0}), QStringList({"P2"}));
        QCOMPARE(g->Row(), 0);
    }

    // A patient that another PC registered after the picker was filled: a typed ID finds them in
    // the file, by the button and by Enter, and the list takes their row. An ID that the file
    // holds nowhere is still refused; a file that another PC keeps locked says only that the
    // database is in use.
    void pickerTypedIdRegisteredElsewhere()
    {
        QVERIFY(RecordsDb::patient("P1", "One"));
        Frm_SelectPatient1 &w = FormOf<Frm_SelectPatient1>();
        w.show();
        T_PatientGrid *g = w.vfa_PatientList1;
        QVERIFY(otherpc::run("register", "P5", "Five"));
        QVERIFY(otherpc::run("register", "P6", "Six"));

        MsgBoxScript::answer(vbNo);
        w.Txt_PatientID->setText(" P5");
        w.Cmd_Select_Click();
        QCOMPARE(boxTexts().size(), 1);
        QVERIFY(boxTexts()[0].contains("P5") && boxTexts()[0].contains("Five"));
        QCOMPARE(gridRows(g, {0, 1}), QStringList({"P1|One", "P5|Five"}));

        MsgBoxScript::clear();
        w.Txt_PatientID->setText("P6");
        w.Txt_PatientID->setFocus();
        QTest::keyClick(w.Txt_PatientID, Qt::Key_Return);
        QCOMPARE(G_PATIENT_ID, QStringLiteral("P6"));
        QCOMPARE(G_PATIENT_NM, QStringLiteral("Six"));
        QCOMPARE(hooks.calls, QStringList({"commReception"}));
        QCOMPARE(gridRows(g, {0, 1}), QStringList({"P1|One", "P5|Five", "P6|Six"}));

        G_PATIENT_ID.clear();
        MsgBoxScript::clear();
        w.Txt_PatientID->setText("P7");
        w.Cmd_Select_Click();
        QCOMPARE(boxTexts(), QStringList({L_F_SELECT_PATIENT_1_MESSAGE_02}));

        const QString path = G_Db.databaseName();
        QVERIFY(RecordsDb::reopenWaiting(300));
        QVERIFY(otherpc::run("register", "P8", "Eight"));
        {
            otherpc::Lock other(path, QStringLiteral("EXCLUSIVE"));
            QVERIFY(other.holding);
            MsgBoxScript::clear();
            w.Txt_PatientID->setText("P8");
            w.Cmd_Select_Click();
            QCOMPARE(boxTexts(), QStringList({L_C_MDL_MESSAGE_MESSAGE_DB_IN_USE_READ + "\r\n\r\n"
                                              + QDir::toNativeSeparators(path)}));
            QVERIFY(other.release());
        }
        QCOMPARE(G_PATIENT_ID, QString());
        QCOMPARE(gridRows(g, {0}), QStringList({"P1", "P5", "P6"}));
    }

    // Activation brings back the chosen patient's row with the reception as stored, also after a sort.
    void pickerActivation()
    {
        QVERIFY(RecordsDb::patient("A1", "Alpha"));
        QVERIFY(RecordsDb::patient("B2", "Beta"));
        Frm_SelectPatient1 &w = FormOf<Frm_SelectPatient1>();
        w.Txt_PatientID->setText("A1");
        w.Cmd_Select_Click();
        QVERIFY(RecordsDb::exec("UPDATE INF_PATIENT SET LAST_METER_DATE = '20240401', LAST_METER_TIME = '1015' WHERE PATIENT_ID = 'A1'"));
        w.vfa_PatientList1->S_Column_Sort(0, Qt::DescendingOrder);
        w.Form_Activate();
        QCOMPARE(w.vfa_PatientList1->Row(), 3);
        QCOMPARE(gridRows(w.vfa_PatientList1, {0, 3, 4}), QStringList({"B2||", "A1|2024/04/01|10:15"}));
    }

    // ---- the patient list --------------------------------------------------------------------

    void listOnShippedAndGenerated_data()
    {
        QTest::addColumn<bool>("shipped");
        QTest::addColumn<QString>("idPrefix");
        QTest::addColumn<QString>("kanaPrefix");
        QTest::newRow("shipped database") << true << "99999999999999" << "ｻﾝ";
        QTest::newRow("2,000 generated patients") << false << "G01" << "ｶﾅ1";
    }
    void listOnShippedAndGenerated()
    {
        QFETCH(bool, shipped);
        db.close();
        QVERIFY(db.open(shipped));
        G_KEIKOKU_KIKAN = "2";
        if (!shipped)
            QVERIFY(generatedClinic(2000, 20));
        Frm_SelectPatient2 &w = list();
        const T_PatientGrid *g = w.vfa_PatientList2;
        QCOMPARE(g->Rows() - 2, RecordsDb::count("INF_PATIENT"));
        QCOMPARE(RecordsDb::count("WA_SELECT_PATIENT_LOCAL"), g->Rows() - 2);
        compareWithWorkTable(g);
        QCOMPARE(sortMarks(g).first(), QStringLiteral("Sort"));
        QVERIFY(menu->isHidden());
        QCOMPARE(hooks.calls, QStringList({"commPort:0"}));
        // every column sorts, ascending then descending, and no row stays chosen
        w.show();
        T_PatientGrid *grid = w.vfa_PatientList2;
        for (int col = 0; col < 11; ++col) {
            for (int click = 0; click < 2; ++click) {
                QTest::mouseClick(grid->header->viewport(), Qt::LeftButton, {},
                                  QPoint(grid->header->sectionViewportPosition(col) + 5, 5));
                QCOMPARE(grid->F_SortMark_Get(col), L_F_SELECT_PATIENT_2_COL_SORT_1);
                QCOMPARE(grid->Row(), 0);
                for (int r = T_PatientGrid::kFixedRows + 1; r < grid->Rows(); ++r) {
                    const QTableWidgetItem *a = grid->item(r - 3, col), *b = grid->item(r - 2, col);
                    if (!a || !b)
                        continue; // empty cells stand at the end
                    QVERIFY2(click == 0 ? !(*b < *a) : !(*a < *b), qPrintable(QStringLiteral("column %1 row %2").arg(col).arg(r)));
                }
            }
        }
        // after a sort a refresh still puts each patient's values on its own row
        w.PS_VfaGrid2_DataSet02_Disp();
        compareWithWorkTable(g);

        // another terminal holds the patient of a row: the question names it
        grid->S_Row_Select(3);
        const QString held = grid->TextMatrix(3, 1);
        QVERIFY(RecordsDb::exec("INSERT INTO INF_LOCK_PATIENT (TERM_ID, PATIENT_ID) VALUES ('PC2', ?)", {held}));
        MsgBoxScript::clear();
        MsgBoxScript::answer(vbNo);
        w.Cmd_Select_Click();
        QCOMPARE(boxTexts().size(), 1);
        QVERIFY(boxTexts().first().startsWith(L_F_SELECT_PATIENT_2_MESSAGE_02 + " [PC2] "));
        QCOMPARE(G_PATIENT_ID, held);
        QVERIFY(hooks.calls.filter("dayTable").isEmpty());

        // every filter condition at once, then the low-glucose condition on top
        QFETCH(QString, idPrefix);
        QFETCH(QString, kanaPrefix);
        G_CONDITION_MODE1 = "1";
        G_CONDITION_C_ID1 = G_CONDITION_C_KANA1 = G_CONDITION_C_SEX1 = G_CONDITION_C_DTYPE1 = 1;
        G_CONDITION_ID1 = idPrefix;
        G_CONDITION_KANA1 = kanaPrefix;
        G_CONDITION_SEX1 = "1";
        G_CONDITION_DTYPE1 = "2";
        const QString expected = "SELECT group_concat(PATIENT_ID, ' ') FROM (SELECT P.PATIENT_ID FROM INF_PATIENT P "
                                 "JOIN WA_SELECT_PATIENT_LOCAL W ON W.PATIENT_ID = P.PATIENT_ID WHERE P.PATIENT_ID LIKE ? "
                                 "AND P.NAME_KANA LIKE ? AND P.SEIBETU = '2' AND P.DM_TYPE IN ('3', '0') %1 "
                                 "ORDER BY P.PATIENT_ID)";
        for (short lowGlu : {0, 1}) {
            G_CONDITION_C_LOWGLU1 = lowGlu;
            w.Cmd_Requery_Click();
            const QString listed = RecordsDb::row(expected.arg(lowGlu ? "AND W.KEIKOKU_MOJI LIKE '%★%'" : ""),
                                                  {idPrefix + "%", kanaPrefix + "%"}).value(0);
            QCOMPARE(gridRows(grid, {1}).join(' '), listed == "<null>" ? QString() : listed);
            if (!lowGlu) // the work table holds the filtered patients; the low-glucose condition only hides rows
                QCOMPARE(RecordsDb::count("WA_SELECT_PATIENT_LOCAL"), grid->Rows() - 2);
            compareWithWorkTable(grid);
        }
    }

    void listValues()
    {
        G_KEIKOKU_KIKAN = "1";
        QVERIFY(RecordsDb::patient("P1", "Low", "ﾛｰ"));
        QVERIFY(RecordsDb::patient("P2", "Fine", "ﾌｧｲﾝ"));
        QVERIFY(RecordsDb::patient("P3", "Empty", "ｴﾝﾌﾟﾃｨ"));
        QVERIFY(day("P1", "20240331", {100, 101, 60}));
        QVERIFY(day("P1", "20240328", {101, std::nullopt, 65}));
        QVERIFY(day("P2", "20240331", {120, 140}));
        QVERIFY(RecordsDb::exec("INSERT INTO INF_ETSURANLOG (PATIENT_ID, ETSURAN_DAY) VALUES ('P2', '20240330')"));
        Frm_SelectPatient2 &w = list();
        QCOMPARE(gridRows(w.vfa_PatientList2, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}),
                 QStringList({"★▲|P1|Low|ﾛｰ|2024/03/31||0|2|101|60| 85.4", "|P2|Fine|ﾌｧｲﾝ|2024/03/31|2024/03/30|0|0|140|120|130.0",
                              "|P3|Empty|ｴﾝﾌﾟﾃｨ|||||||"}));
        // mmol/L: stored tenths shown with one and two decimals
        G_UNIT_FLG = "0";
        w.PS_VfaGrid2_DataSet02_Disp();
        QCOMPARE(gridRows(w.vfa_PatientList2, {8, 9, 10}).first(), QStringLiteral(" 10.1|  6.0|  8.54"));
        // a reload keeps the sort mark and brings the rows back in ID order
        w.vfa_PatientList2->S_Column_Sort(2, Qt::AscendingOrder);
        w.Cmd_Requery_Click();
        QCOMPARE(gridRows(w.vfa_PatientList2, {1}), QStringList({"P1", "P2", "P3"}));
        QCOMPARE(sortMarks(w.vfa_PatientList2).at(2), L_F_SELECT_PATIENT_2_COL_SORT_1);
        // the legend names the warning period; none outside one to four weeks
        QCOMPARE(w.Lbl_Message2->text(), L_F_SELECT_PATIENT_2_LBL_MESSAGE_2_1 + "１週間" + L_F_SELECT_PATIENT_2_LBL_MESSAGE_2_2);
        G_KEIKOKU_KIKAN = "7";
        QCOMPARE(F_KeikokuKikan_Get(), QString());
        QVERIFY(w.Txt_Message->isHidden());
        // tool tips over the titles of columns 4 to 7 only
        QStringList tips;
        for (int c = 0; c < 11; ++c)
            tips << w.vfa_PatientList2->header->tipOf(c);
        QCOMPARE(tips, QStringList({"", "", "", "", "最終測定日", "最終確認日", "異常値数-高", "異常値数-低", "", "", ""}));
    }

    void listFilter_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("column"); // the switch turned on ("" none)
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QStringList>("listed");
        const QStringList all{"012", "1'2", "12", "123", "1299"};
        QTest::newRow("filter off") << "Japanese" << "CONDITION_C_ID1" << "12" << "0" << all;
        QTest::newRow("on, no switch") << "Japanese" << "" << "" << "1" << all;
        QTest::newRow("ID prefix 12") << "Japanese" << "CONDITION_C_ID1" << "12" << "1" << QStringList({"12", "123", "1299"});
        QTest::newRow("ID prefix with a quote") << "Japanese" << "CONDITION_C_ID1" << "1'" << "1" << QStringList({"1'2"});
        QTest::newRow("kana prefix") << "Japanese" << "CONDITION_C_KANA1" << "ｱ" << "1" << QStringList({"012", "123"});
        QTest::newRow("female") << "Japanese" << "CONDITION_C_SEX1" << "5" << "1" << QStringList({"12", "1299"});
        QTest::newRow("male") << "Japanese" << "CONDITION_C_SEX1" << "0" << "1" << QStringList({"012", "1'2", "123"});
        QTest::newRow("type other") << "Japanese" << "CONDITION_C_DTYPE1" << "2" << "1" << QStringList({"1'2", "1299"});
        QTest::newRow("type 2") << "Japanese" << "CONDITION_C_DTYPE1" << "1" << "1" << QStringList({"123"});
        QTest::newRow("low glucose") << "Japanese" << "CONDITION_C_LOWGLU1" << "" << "1" << QStringList({"12", "1299"});
        QTest::newRow("low glucose, English marks") << "English" << "CONDITION_C_LOWGLU1" << "" << "1" << QStringList({"12", "1299"});
    }
    void listFilter()
    {
        QFETCH(QString, language);
        QFETCH(QString, column);
        QFETCH(QString, value);
        QFETCH(QString, mode);
        QFETCH(QStringList, listed);
        G_Language = language;
        QVERIFY(RecordsDb::patient("012", "A", "ｱｲ", "1", "1"));
        QVERIFY(RecordsDb::patient("12", "B", "ｲｱ", "2", "1"));
        QVERIFY(RecordsDb::patient("123", "C", "ｱｳ", "1", "2"));
        QVERIFY(RecordsDb::patient("1299", "D", "ｳｱ", "2", "0"));
        QVERIFY(RecordsDb::patient("1'2", "E", "ｴ", "1", "3"));
        for (const char *starred : {"12", "1299"}) { // two lows in one slot within the week
            QVERIFY(day(starred, "20240331", {60}));
            QVERIFY(day(starred, "20240329", {60}));
        }
        QVERIFY(day("123", "20240331", {60, 60}));
        G_CONDITION_MODE1 = mode;
        if (column == "CONDITION_C_ID1") {
            G_CONDITION_C_ID1 = 1;
            G_CONDITION_ID1 = value;
        } else if (column == "CONDITION_C_KANA1") {
            G_CONDITION_C_KANA1 = 1;
            G_CONDITION_KANA1 = value;
        } else if (column == "CONDITION_C_SEX1") {
            G_CONDITION_C_SEX1 = 1;
            G_CONDITION_SEX1 = value;
        } else if (column == "CONDITION_C_DTYPE1") {
            G_CONDITION_C_DTYPE1 = 1;
            G_CONDITION_DTYPE1 = value;
        } else if (column == "CONDITION_C_LOWGLU1") {
            G_CONDITION_C_LOWGLU1 = 1;
        }
        Frm_SelectPatient2 &w = list();
        QCOMPARE(gridRows(w.vfa_PatientList2, {1}), listed);
        // the low-glucose condition leaves the work table whole
        if (column == "CONDITION_C_LOWGLU1")
            QCOMPARE(RecordsDb::count("WA_SELECT_PATIENT_LOCAL"), 5);
    }

    void listEmptyAfterFilter()
    {
        QVERIFY(RecordsDb::patient("A1"));
        G_CONDITION_MODE1 = "1";
        G_CONDITION_C_ID1 = 1;
        G_CONDITION_ID1 = "Z";
        Frm_SelectPatient2 &w = list();
        QCOMPARE(w.vfa_PatientList2->Rows(), 2);
        w.vfa_PatientList2->setFocus();
        QTest::keyClick(w.vfa_PatientList2, Qt::Key_Return);
        QCOMPARE(boxTexts(), QStringList({L_F_SELECT_PATIENT_2_MESSAGE_01}));
        QCOMPARE(MsgBoxScript::shown().first().icon(), vbExclamation);
        QVERIFY(hooks.calls.filter("dayTable").isEmpty());
    }

    // Another terminal holds the patient: the question, and what each answer leaves.
    void listLockQuestion()
    {
        QVERIFY(RecordsDb::patient("P1", "Held"));
        QVERIFY(day("P1", "20240331", {100}));
        QVERIFY(RecordsDb::exec("INSERT INTO INF_ETSURANLOG (PATIENT_ID, ETSURAN_DAY) VALUES ('P1', '20240320')"));
        QVERIFY(RecordsDb::exec("INSERT INTO INF_LOCK_PATIENT (TERM_ID, PATIENT_ID) VALUES ('PC2', 'P1')"));
        Frm_SelectPatient2 &w = list();
        w.vfa_PatientList2->S_Row_Select(2);
        MsgBoxScript::answer(vbNo);
        w.Cmd_Select_Click();
        const QString question = L_F_SELECT_PATIENT_2_MESSAGE_02 + " [PC2] " + L_F_SELECT_PATIENT_2_MESSAGE_03 + " "
                                 + L_F_SELECT_PATIENT_2_MESSAGE_04 + "\r\n\r\n" + L_F_SELECT_PATIENT_2_MESSAGE_05;
        QCOMPARE(boxTexts(), QStringList({question}));
        QCOMPARE(MsgBoxScript::shown().first().style, vbYesNo | vbQuestion);
        QCOMPARE(G_PATIENT_ID, QStringLiteral("P1")); // stays until the window closes
        QCOMPARE(hooks.calls, QStringList({"commPort:0"}));
        MsgBoxScript::answer(vbYes);
        w.Cmd_Select_Click();
        QCOMPARE(hooks.calls.last(), QStringLiteral("dayTable:P1:Held:20240331:20240320"));
        QCOMPARE(w.m_strSelectRow, QStringLiteral("2"));
    }

    // A patient that another PC deleted after the list was filled: choosing them says so, opens
    // nothing, writes no lock and drops their row; the others open as before.
    void listPatientDeletedElsewhere()
    {
        QVERIFY(RecordsDb::patient("P1", "One"));
        QVERIFY(RecordsDb::patient("P2", "Two"));
        Frm_SelectPatient2 &w = list();
        T_PatientGrid *g = w.vfa_PatientList2;
        QCOMPARE(gridRows(g, {1}), QStringList({"P1", "P2"}));
        QVERIFY(otherpc::run("delete", "P1"));
        g->S_Row_Select(2);
        w.Cmd_Select_Click();
        QCOMPARE(boxTexts(), QStringList({L_C_MDL_MESSAGE_MESSAGE_PATIENT_DELETED_OPEN}));
        QVERIFY(hooks.calls.filter("dayTable").isEmpty());
        QCOMPARE(RecordsDb::count("INF_LOCK_PATIENT"), 0);
        QCOMPARE(gridRows(g, {1}), QStringList({"P2"}));
        QCOMPARE(g->Row(), 0);
        g->S_Row_Select(2);
        w.Cmd_Select_Click();
        QCOMPARE(hooks.calls.filter("dayTable"), QStringList({"dayTable:P2:Two::"}));
    }

    // Closing writes back only what the window changed, so another PC's save stays.
    void listCloseKeepsOtherSettings()
    {
        QVERIFY(RecordsDb::patient("P1"));
        QVERIFY(RecordsDb::exec("INSERT INTO INF_MASTER (CLINIC_NAME, KEIKOKU_KIKAN, RECEIVE_MODE) VALUES ('Clinic', '1', '1')"));
        S_Master_Load();
        Frm_SelectPatient2 &w = list();
        QVERIFY(RecordsDb::exec("UPDATE INF_MASTER SET KEIKOKU_KIKAN = '4', CLINIC_NAME = 'Renamed'"));
        G_CONDITION_ID1 = "7"; // a setting changed on this PC while the list was open is written
        G_AutoDispPatientId = "GONE"; // not in the list: nothing opened, the next reception starts
        w.Form_Activate();
        w.close();
        QCOMPARE(RecordsDb::row("SELECT CLINIC_NAME, KEIKOKU_KIKAN, CONDITION_ID1 FROM INF_MASTER"),
                 QStringList({"Renamed", "4", "7"}));
        QCOMPARE(hooks.calls, QStringList({"commPort:0", "commPort:1", "dataReceive"}));
        QCOMPARE(G_PATIENT_ID, QString());
        QCOMPARE(G_AutoDispPatientId, QString());
        QVERIFY(menu->isVisible());
    }

    // A patient named beforehand is opened by the window itself; the command-line one only once.
    void listAutoDisplay_data()
    {
        QTest::addColumn<bool>("commandLine");
        QTest::newRow("after a reception") << false;
        QTest::newRow("command line") << true;
    }
    void listAutoDisplay()
    {
        QFETCH(bool, commandLine);
        QVERIFY(RecordsDb::patient("P1", "One"));
        QVERIFY(RecordsDb::patient("P2", "Two"));
        G_CmdLinePatientFlg = commandLine;
        G_AutoDispPatientId = "P2";
        Frm_SelectPatient2 &w = list();
        w.Form_Activate();
        QCOMPARE(hooks.calls.filter("dayTable"), QStringList({"dayTable:P2:Two::"}));
        QCOMPARE(G_AutoDispPatientId, commandLine ? QString() : QStringLiteral("P2"));
    }

    // Opened as the main menu opens it, the list chooses the patient when it becomes active.
    void listOpensNamedPatientWhenShown()
    {
        QVERIFY(RecordsDb::patient("P1", "One"));
        G_AutoDispPatientId = "P1";
        QWidget *w = G_MenuWindowHooks().selectPatient2();
        QVERIFY(QTest::qWaitForWindowActive(w));
        QTRY_COMPARE(hooks.calls.filter("dayTable"), QStringList({"dayTable:P1:One::"}));
    }
};
KELVANE_TEST(PatientListTests);

// The picker's patient receives the download, whatever patient the meter's serial names.
class PatientPickerLinkTests : public QObject {
    Q_OBJECT
private slots:
    void downloadArrivesUnderPickedPatient()
    {
        LinkRig link;
        RecordsDb db;
        QVERIFY(db.open());
        S_LinkSeams_Install();
        QStringList reviews;
        G_RecvReview_Hook() = [&] {
            reviews << G_PATIENT_ID + ":" + G_PATIENT_NM + ":" + QString::number(F_MeterHandOff_Take().value.size());
            S_RcvArrays_Reset();
        };
        S_PatientListWindows_Register();
        QVERIFY(RecordsDb::patient("PICKED", "Picked one"));
        QVERIFY(RecordsDb::patient("OWNER", "Owner of the meter"));
        QVERIFY(RecordsDb::exec("UPDATE INF_PATIENT SET METER_SERIAL = '6342-1234567', PRODUCT_CD = '6342-' WHERE PATIENT_ID = 'OWNER'"));
        G_RECEIVE_MODE = "1";
        Frm_SelectPatient1 &w = FormOf<Frm_SelectPatient1>();
        w.show();
        w.Txt_PatientID->setText("PICKED");
        w.Cmd_Select_Click();
        QCOMPARE(G_PATIENT_ID, QStringLiteral("PICKED"));
        QVERIFY(link.form->isVisible()); // waiting for the meter

        metersim::Config c;
        c.model = "QM-6342";
        c.productCode = "6342-";
        c.serial = "1234567";
        c.readings = F_Readings(40);
        c.replyTimeoutMs = LinkRig::kMeterPatienceMs;
        // another choice while the readings come in: the reception keeps its patient. The choice
        // is made from the event loop as soon as the download has begun, however fast it runs.
        int stateAtChoice = -1;
        QString patientAfterChoice;
        const QMetaObject::Connection hook = QObject::connect(link.comm, &CommControl::OnComm, &w, [&] {
            if (stateAtChoice >= 0 || G_MeterExchangeState != 2)
                return;
            stateAtChoice = 0;
            QTimer::singleShot(0, &w, [&] {
                stateAtChoice = int(G_MeterExchangeState);
                w.Txt_PatientID->setText("OWNER");
                w.Cmd_Select_Click();
                patientAfterChoice = G_PATIENT_ID;
            });
        });
        link.startMeter(c);
        QVERIFY(link.waitMeter());
        QObject::disconnect(hook);
        QCOMPARE(stateAtChoice, 2);
        QCOMPARE(patientAfterChoice, QStringLiteral("PICKED"));
        QCOMPARE(reviews, QStringList({"PICKED:Picked one:40"}));

        FormUnload<Frm_SelectPatient1>();
        G_RecvReview_Hook() = nullptr;
        G_MenuWindowHooks() = MenuWindowHooks();
        G_PATIENT_ID.clear();
        db.close();
    }
};
KELVANE_TEST(PatientPickerLinkTests);

#include "patientlist_tests.moc"
