// The two analysis windows on the sample patient: statistics texts per unit, the previous period,
// the axis rule, the narrowing check, the enlarge geometry, tips, the axis switch, the print
// buttons without a printer, and what is stored when the windows unload.
#include "common/pixels.h"
#include "common/recordsfixture.h"
#include "common/testkit.h"
#include "frame/language.h"
#include "frame/slots.h"
#include "frame/units.h"
#include "graphfixture.h"
#include "graphs/graphprint.h"
#include "app/windows_print.h"
#include "common/printfixture.h"
#include "reports/printpreview.h"
#include "settings/master.h"
#include "graphs/graphstate.h"
#include "graphs/hinkaigraph.h"
#include "graphs/smbggraphall.h"
#include "platform/forms.h"
#include "records/config.h"
#include "records/graphs.h"
#include "records/patient.h"
#include "reports/printer.h"
#include "uitexts/uitexts_gen.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

namespace {
// Every test uses this one patient: loadPatient loads it, and the two SQL helpers below bind it in
// their queries.
const QString kPatient = QStringLiteral("999999999999999");
// 6 January to 2 February 2025 is 28 days with both ends counted, so the previous period the
// windows must show runs from 9 December to 5 January.
const QString kFrom = QStringLiteral("20250106"), kTo = QStringLiteral("20250202");

QString configValue(const QString &column)
{
    QSqlQuery q(G_Db);
    // A bound placeholder can stand for a value but not for a column name, so the name is spliced
    // into the text and only the patient ID is bound.
    q.prepare(QStringLiteral("SELECT %1 FROM INF_CONFIG WHERE PATIENT_ID = ?").arg(column));
    q.addBindValue(kPatient);
    return q.exec() && q.next() ? q.value(0).toString() : QStringLiteral("<none>");
}
// Same contract as configValue, for the settings kept in the patient's own row, such as START_TZ
// and RANGE_TZ.
QString patientValue(const QString &column)
{
    QSqlQuery q(G_Db);
    q.prepare(QStringLiteral("SELECT %1 FROM INF_PATIENT WHERE PATIENT_ID = ?").arg(column));
    q.addBindValue(kPatient);
    return q.exec() && q.next() ? q.value(0).toString() : QStringLiteral("<none>");
}
// Left, top, width and height, not two corners; F_Twips_Get results are compared with it directly.
QRect twips(int l, int t, int w, int h) { return QRect(l, t, w, h); }
} // namespace

// The windows work on global carriers, so each test starts from a fresh load in init and ends with
// both windows unloaded in cleanup. Globals that steer a window are set before FormOf opens it,
// because the window takes them over while loading.
class AnalysisWindowTest : public QObject {
    Q_OBJECT
    RecordsDb db;

    // Loads the patient, the day and reading carriers, and the same period for both windows. The
    // summary is then overwritten with fixed numbers, so the expected statistics do not depend on
    // the sample readings.
    void loadPatient()
    {
        S_CurrentPatient_Load(kPatient);
        graphfixture::S_DayCarriers_Load(kFrom, kTo);
        graphfixture::S_ReadingCarriers_Load(kPatient, kFrom, kTo);
        G_SmbgPeriodStart = G_HinkaiPeriodStart = kFrom;
        G_SmbgPeriodEnd = G_HinkaiPeriodEnd = kTo;
        // Reset as a whole first, so fields not set below hold their defaults and nothing from an
        // earlier test.
        G_GluSummary[0] = T_GluSummary();
        G_GluSummary[0].Max = 250;
        G_GluSummary[0].Min = 60;
        G_GluSummary[0].Median = "120";
        G_GluSummary[0].Mean = "130.45";
        G_GluSummary[0].SD = "35.2";
        G_GluSummary[0].Count = 10;
    }

private slots:
    // Qt Test runs this before each test function and again before each data row. The database has
    // to be open before loadPatient reads from it, and the empty printer name is the starting
    // state printWithoutPrinter relies on.
    void init()
    {
        QVERIFY(db.open(true));
        S_SlotTable_Init();
        G_PERIOD_CHAR_1 = QStringLiteral("～");
        G_PRINTER_NAME.clear();
        loadPatient();
    }
    // Runs after each test and data row, including failed ones. The windows go first because
    // unloading writes settings, which needs the open database. The unit returns to mg/dL because
    // several tests leave it on mmol/L.
    void cleanup()
    {
        FormUnload<Frm_SmbgGraphGluAll>();
        FormUnload<Frm_HinkaiGraphGlu>();
        G_UNIT_FLG = "1";
        db.close();
    }

    void statisticsTexts()
    {
        // A copy, so the SD changed further down does not reach the global summary.
        T_GluSummary s = G_GluSummary[0];
        auto mg = F_SmbgStatTexts_Get(s);
        // The order is maximum, minimum, median, mean, SD, count. The mean is compared with the
        // formatter's own output, including any padding; the next check pins the number itself.
        QCOMPARE(QStringList(mg.begin(), mg.end()),
                 QStringList({"250", "60", "120", F_Round_Format("130.45", 1), "35.2", "10"}));
        // Halves round up: 130.45 becomes 130.5, where rounding half to even would give 130.4.
        QCOMPARE(mg[3].trimmed(), QStringLiteral("130.5"));
        // In mmol/L the values are divided by ten, with one decimal for the maximum and two for
        // median and mean: 250 gives 25.0, 120 gives 12.00, and 130.45 gives 13.045, rounded to
        // 13.05.
        G_UNIT_FLG = "0";
        auto mmol = F_SmbgStatTexts_Get(s);
        QCOMPARE(mmol[0].trimmed(), QStringLiteral("25.0"));
        QCOMPARE(mmol[2].trimmed(), QStringLiteral("12.00"));
        QCOMPARE(mmol[3].trimmed(), QStringLiteral("13.05"));
        QCOMPARE(mmol[4], QStringLiteral("35.2")); // SD as stored
        // Meter readings: SD rounded to one decimal in mg/dL, everything divided by ten in mmol/L.
        s.SD = "35.25";
        G_UNIT_FLG = "1";
        // 35.25 rounds up to 35.3, while the mean on the next line keeps its stored text 130.45.
        // The other window's function does the reverse: it rounds the mean and leaves the SD
        // alone.
        QCOMPARE(F_HinkaiStatTexts_Get(s)[4].trimmed(), QStringLiteral("35.3"));
        QCOMPARE(F_HinkaiStatTexts_Get(s)[3], QStringLiteral("130.45"));
        G_UNIT_FLG = "0";
        // Here the SD is converted too: 35.25 / 10 = 3.525, rounded up to 3.53.
        QCOMPARE(F_HinkaiStatTexts_Get(s)[4].trimmed(), QStringLiteral("3.53"));
        QCOMPARE(F_HinkaiStatTexts_Get(s)[1].trimmed(), QStringLiteral("6.0"));
    }

    // The previous period has the same length and ends the day before the first day. Up to 39 days
    // each day has its own column; at 40 days the graph changes to 31 columns of several days. Two
    // days a column cover 62 days, so 63 days need three.
    void previousPeriod_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("last");
        QTest::addColumn<QString>("prev");
        QTest::addColumn<double>("columns");
        QTest::addColumn<double>("perColumn");
        QTest::newRow("14 days") << "20101201" << "20101214" << "20101117-20101130" << 14.0 << 1.0;
        // The period before 1 March 2024 has to end on 29 February; 16 to 29 February is again 14
        // days.
        QTest::newRow("leap") << "20240301" << "20240314" << "20240216-20240229" << 14.0 << 1.0;
        QTest::newRow("39 days") << "20250101" << "20250208" << "20241123-20241231" << 39.0 << 1.0;
        QTest::newRow("40 days") << "20250101" << "20250209" << "20241122-20241231" << 31.0 << 2.0;
        QTest::newRow("42 days") << "20250101" << "20250211" << "20241120-20241231" << 31.0 << 2.0;
        QTest::newRow("63 days") << "20250101" << "20250304" << "20241030-20241231" << 31.0 << 3.0;
    }
    void previousPeriod()
    {
        QFETCH(QString, first);
        QFETCH(QString, last);
        QFETCH(QString, prev);
        QFETCH(double, columns);
        QFETCH(double, perColumn);
        QString pf, pl;
        // The results come back through the last two arguments, here and in S_PeriodColumns_Get
        // below.
        S_PreviousPeriod_Get(first, last, pf, pl);
        QCOMPARE(pf + "-" + pl, prev);
        double c, p;
        S_PeriodColumns_Get(first, last, c, p);
        QCOMPARE(c, columns);
        QCOMPARE(p, perColumn);
    }

    // The highest reading chooses the number of axis divisions, and the limit itself still gets
    // the short axis: 300 gives 3 and 301 gives 6. In mmol/L the readings are held as tenths, so
    // 167 stands for 16.7 and gives 2, while 168 gives 4.
    void axisRule_data()
    {
        QTest::addColumn<QString>("unit");
        QTest::addColumn<int>("max");
        QTest::addColumn<double>("divisions");
        QTest::newRow("300 mg") << "1" << 300 << 3.0;
        QTest::newRow("301 mg") << "1" << 301 << 6.0;
        QTest::newRow("16.7") << "0" << 167 << 2.0;
        QTest::newRow("16.8") << "0" << 168 << 4.0;
    }
    void axisRule()
    {
        QFETCH(QString, unit);
        QFETCH(int, max);
        QFETCH(double, divisions);
        G_UNIT_FLG = unit;
        T_GluDay d;
        d.MeasDate = QDate(2025, 1, 6);
        d.MeasDay = "20250106";
        // With -1 in all other slots, 100 and the row's maximum are the only positive values the
        // rule can find.
        d.Glucose.fill(-1);
        d.Glucose[1] = 100;
        d.Glucose[2] = short(max);
        graphfixture::S_DayCarriers_Set({d});
        QCOMPARE(F_SmbgGluDivision_Get(), divisions);
        // The same maximum now goes through the reading carriers, so both windows must switch axis
        // at the same value.
        graphfixture::S_ReadingCarriers_Set({graphfixture::reading("20250106", "0800", short(max))});
        QCOMPARE(F_HinkaiGluDivision_Get(), divisions);
    }

    // A pair is accepted only when the low end is below the high end and the high end is within
    // the limit, which is itself allowed: 600 passes, 601 does not. A low of -50 is accepted but
    // -99999 is not. In mmol/L the text is stored as tenths, so 3.9 becomes 39. There 40.1 would
    // be 401, under the mg/dL limit, yet it is refused: mmol/L has a lower limit of its own.
    void narrowingCheck_data()
    {
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QString>("low");
        QTest::addColumn<QString>("high");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<int>("storedLow");
        QTest::addColumn<int>("storedHigh");
        QTest::newRow("equal") << "1" << "70" << "70" << false << 0 << 600;
        QTest::newRow("above 600") << "1" << "0" << "601" << false << 0 << 600;
        QTest::newRow("text") << "1" << "abc" << "200" << false << 0 << 600;
        QTest::newRow("negative") << "1" << "-50" << "200" << true << -50 << 200;
        QTest::newRow("600") << "1" << "0" << "600" << true << 0 << 600;
        QTest::newRow("huge low") << "1" << "-99999" << "200" << false << 0 << 600;
        QTest::newRow("mmol") << "0" << "3.9" << "10" << true << 39 << 100;
        QTest::newRow("mmol 40.1") << "0" << "0" << "40.1" << false << 0 << 600;
    }
    void narrowingCheck()
    {
        QFETCH(QString, unit);
        QFETCH(QString, low);
        QFETCH(QString, high);
        QFETCH(bool, valid);
        QFETCH(int, storedLow);
        QFETCH(int, storedHigh);
        G_UNIT_FLG = unit;
        // Seeded for each row, so a rejected pair must leave exactly 0 and 600 behind.
        G_GraphJbRange = {0, 600};
        // The check also stores: an accepted pair goes into G_GraphJbRange, and a rejected one
        // leaves it untouched.
        QCOMPARE(F_RangeGlu_Check(low, high), valid);
        QCOMPARE(int(G_GraphJbRange[0]), storedLow);
        QCOMPARE(int(G_GraphJbRange[1]), storedHigh);
    }

    void smbgWindow()
    {
        // The settings count from 1 and the combo boxes from 0: "2" selects index 1 below, and "3"
        // gives range index 2.
        G_START_TZ = "2";
        G_RANGE_TZ = "3";
        G_GRAPH_TYPE_SMBG = "1";
        G_Language = "Japanese";
        auto &w = FormOf<Frm_SmbgGraphGluAll>();
        QVERIFY(G_SmbgGraphAllOpen);
        QCOMPARE(w.windowTitle(), L_F_SMBG_GRAPH_GLU_ALL_FRM_CAPTION_1);
        QCOMPARE(w.Lbl_PatientNM->text(), G_PATIENT_NM + " 様");
        QVERIFY(w.Txt_PatientNM->isHidden());
        QCOMPARE(w.Lbl_StrDay->text(), QStringLiteral("2025/01/06"));
        // 28 days, the length of the current period, ending the day before it starts.
        QCOMPARE(w.Lbl_Zenkikan->text(), QStringLiteral("2024/12/09～2025/01/05"));
        QCOMPARE(w.Lbl_Nowkikan->text(), QStringLiteral("2025/01/06～2025/02/02"));
        // Comes from the fixed summary of loadPatient: 130.45 shown with one decimal.
        QCOMPARE(w.Lbl_TotalAve->text().trimmed(), QStringLiteral("130.5"));
        QCOMPARE(w.Lbl_TotalNnn->text(), QStringLiteral("10"));
        QCOMPARE(w.Cmb_StartTZ->currentIndex(), 1);
        // The offset is twice the combo index: index 1 gives 2, and index 3 further down gives 6.
        QCOMPARE(G_JikanStartOffset, short(2));
        QCOMPARE(w.Cmb_RangeTZ->count(), 8);
        QCOMPARE(w.Cmb_RangeTZ->itemText(0), L_C_COMMON_TZ_NAME_1 + " " + L_F_SMBG_DATA_DISP_D_COL1_05_1);
        QCOMPARE(G_JikanRangeIndex, short(2));
        QVERIFY(w.Opt_GraphType[1]->isChecked());
        QCOMPARE(w.Txt_GraphGluJB_E->text(), F_NumText_Get(G_GraphJbRange[1]));

        // A combo change drops the day selection and redraws the by-time-of-day graph.
        G_JikanSelZone = 3;
        // The zone was set to 3 just before, so the 0 checked below can only come from this
        // change.
        w.Cmb_StartTZ->setCurrentIndex(3);
        QCOMPARE(G_JikanStartOffset, short(6));
        QCOMPARE(G_JikanSelZone, short(0));

        // Requery with a range that is not valid shows the stored range again.
        w.Txt_GraphGluJB_S->setText("200");
        // 200 to 100 runs backwards, so the check refuses it and the typed 200 has to give way to
        // the stored start.
        w.Txt_GraphGluJB_E->setText("100");
        w.Cmd_Requery_Click();
        QCOMPARE(w.Txt_GraphGluJB_S->text(), F_NumText_Get(G_GraphJbRange[0]));
    }

    // Each area grows by about 1.4 from its own corner of the window, over its neighbours, and a
    // second toggle must bring back the exact place.
    void enlargeGeometry()
    {
        auto &w = FormOf<Frm_SmbgGraphGluAll>();
        w.S_HistogramSize_Toggle();
        // The top right area keeps its top and right edges: 9045 + 5340 and 6910 + 7475 are both
        // 14385.
        QCOMPARE(w.F_Twips_Get(w.DrawGraph_HistogramTz), twips(6910, 960, 7475, 5607));
        w.S_HistogramSize_Toggle();
        QCOMPARE(w.F_Twips_Get(w.DrawGraph_HistogramTz), twips(9045, 960, 5340, 4005));
        w.S_JikanSize_Toggle();
        // The bottom left area keeps its left and bottom edges: 4995 + 4005 and 3393 + 5607 are
        // both 9000.
        QCOMPARE(w.F_Twips_Get(w.DrawGraph_Jikan), twips(15, 3393, 12600, 5607));
        QVERIFY(!w.m_blnJikanNormal);
        // A redraw while enlarged lays the graph out at its normal size and shows it enlarged.
        w.S_JikanRedraw();
        // The scale stays at 9000 while the control is 12600 wide. Mouse positions are reported in
        // scale units, so they still match the stored points of the graph.
        QCOMPARE(w.DrawGraph_Jikan->canvas.ScaleWidth, 9000.0);
        QCOMPARE(w.F_Twips_Get(w.DrawGraph_Jikan), twips(15, 3393, 12600, 5607));
        w.S_JikanSize_Toggle();
        QCOMPARE(w.F_Twips_Get(w.DrawGraph_Jikan), twips(15, 4995, 9000, 4005));
        w.S_JikeiSize_Toggle();
        // The top left area keeps its left and top edges, so only width and height change.
        QCOMPARE(w.F_Twips_Get(w.DrawGraph_Jikei), twips(15, 960, 12600, 5607));
        w.S_JikeiSize_Toggle();
        QVERIFY(w.m_blnJikeiNormal);

        w.S_CircleSize_Toggle();
        QCOMPARE(w.F_Twips_Get(w.Pict_Circle), twips(6910, 3393, 7475, 5607));
        // Places inside the circle area are relative to it. The charts grow by the same factor,
        // 2280 x 3015 to 3192 x 4221, and the second one moves right to make room.
        QCOMPARE(w.F_Twips_Get(w.DrawGraph_Circle[0]), twips(60, 345, 3192, 4221));
        QCOMPARE(w.F_Twips_Get(w.DrawGraph_Circle[1]), twips(4252, 345, 3192, 4221));
        QCOMPARE(w.F_Twips_Get(w.Pict_Yajirushi).topLeft(), QPoint(3505, 2042));
        // The period labels are wider than drawn (a whole period fits), about the same centre.
        QCOMPARE(w.F_Twips_Get(w.Lbl_Zenkikan), twips(610 - 37, 4746, 2370, 225));
        // The right end is 4731 + 2370 = 7101, inside the 7475 of the enlarged area. At normal
        // size there is less room, so the label is placed against the right edge instead.
        QCOMPARE(w.F_Twips_Get(w.Lbl_Nowkikan).topLeft(), QPoint(4768 - 37, 4746));
        w.S_CircleSize_Toggle();
        QCOMPARE(w.F_Twips_Get(w.Pict_Circle), twips(9045, 4995, 5340, 4005));
        QCOMPARE(w.F_Twips_Get(w.DrawGraph_Circle[1]), twips(2940, 345, 2280, 3015));
        QCOMPARE(w.F_Twips_Get(w.Lbl_Nowkikan).topLeft(), QPoint(5340 - 2370, 3390)); // ends inside its picture
        // A double click on a period label toggles the circle area too.
        QTest::mouseDClick(w.Lbl_Zenkikan, Qt::LeftButton);
        // The width alone tells the two states apart: 7475 enlarged, 5340 normal.
        QCOMPARE(w.F_Twips_Get(w.Pict_Circle).width(), 7475);
        QTest::mouseDClick(w.DrawGraph_Circle[1], Qt::LeftButton);
        QCOMPARE(w.F_Twips_Get(w.Pict_Circle).width(), 5340);

        // The meter-data window: its own label places, and the second chart comes back at 2940.
        auto &h = FormOf<Frm_HinkaiGraphGlu>();
        // Two toggles are not a round trip for this chart: it opens at 2820 and returns to 2940,
        // so the opening place has to be checked before the first toggle.
        QCOMPARE(h.F_Twips_Get(h.DrawGraph_Circle[1]).left(), 2820);
        h.S_CircleSize_Toggle();
        QCOMPARE(h.F_Twips_Get(h.Lbl_Zenkikan).topLeft(), QPoint(649 - 37, 4767));
        QCOMPARE(h.F_Twips_Get(h.Lbl_Nowkikan).topLeft(), QPoint(4811 - 37, 4767));
        h.S_CircleSize_Toggle();
        QCOMPARE(h.F_Twips_Get(h.DrawGraph_Circle[1]).left(), 2940);
        QCOMPARE(h.F_Twips_Get(h.Pict_Yajirushi).left(), 2415);
        QCOMPARE(h.F_Twips_Get(h.Lbl_Zenkikan).topLeft(), QPoint(195 - 37, 3405));
    }

    void tipsAndSelection()
    {
        auto &w = FormOf<Frm_SmbgGraphGluAll>();
        const T_GluRow p = G_GluRows[1];
        // A point is hit up to and including 40 units away on an axis. The move to 41 below must
        // also clear the tip already showing.
        w.DrawGraph_Jikei_MouseMove(p.X + 40, p.Y);
        // Time zones count from 1 and the slot table from 0, hence the minus one.
        const QString tip = F_Date_Format(p.MeasDate, "yyyy/mm/dd") + " " + G_SlotTable[p.TimeZone - 1].Label + " " +
                            F_GluUnit_Disp(p.Glucose) + " " + p.Insulin + " " + p.Memo;
        QCOMPARE(w.DrawGraph_Jikei->toolTip(), tip);
        w.DrawGraph_Jikei_MouseMove(p.X + 41, p.Y - 41);
        QCOMPARE(w.DrawGraph_Jikei->toolTip(), QString());

        // Left click on a point of the by-time-of-day graph selects its day; an empty spot keeps it.
        QVERIFY(G_JikanPointCount > 2);
        const T_GluRow q = G_JikanPoints[2];
        // Button 1 is the left one and shift state 0 means no key held; 30 units off the point is
        // still a hit.
        w.DrawGraph_Jikan_MouseDown(1, 0, q.X + 30, q.Y - 30);
        QCOMPARE(G_JikanSelDate, q.MeasDate);
        QCOMPARE(G_JikanSelZone, q.TimeZone);
        w.DrawGraph_Jikan_MouseDown(1, 0, -5000, -5000);
        QCOMPARE(G_JikanSelDate, q.MeasDate);

        // The meter-data tip: day, time, value, meal.
        auto &h = FormOf<Frm_HinkaiGraphGlu>();
        const T_HinkaiData r = G_HinkaiData[1];
        // 50 units off on both axes still hits here, a wider reach than the 40 tried on the other
        // window.
        h.DrawGraph_Jikan_MouseMove(r.DayTimeX - 50, r.DayTimeY + 50);
        // The time is stored as four digits, so "0800" is shown as 08:00.
        QCOMPARE(h.DrawGraph_Jikan->toolTip(), F_Date_Format(r.MeasDateTime.date(), "yyyy/mm/dd") + " " +
                                                   r.MeasTime.left(2) + ":" + r.MeasTime.mid(2) + " " +
                                                   F_GluUnit_Disp(r.Glucose) + " " + r.Meal);
    }

    // Ctrl + right click switches the axis of the clicked graph only; Ctrl + Shift does nothing.
    void axisSwitch()
    {
        auto &w = FormOf<Frm_SmbgGraphGluAll>();
        const double before = w.m_dblGluDivision;
        // In mg/dL the axis has 3 or 6 divisions, and switching goes to the other one.
        const double other = before == 3 ? 6 : 3;
        // Button 2 is the right one. Shift counts 1 and Ctrl 2, so 3 means both keys and 2 means
        // Ctrl alone.
        w.DrawGraph_Jikei_MouseDown(2, 3, 0, 0);
        QCOMPARE(w.m_dblGluDivision, before);
        // Each division is 100 mg/dL, so the top label reads 300 or 600. It is taken before the
        // switch, for comparison with the graph that was not clicked.
        const QString jikanTop = F_NumText_Get(before * 100);
        w.DrawGraph_Jikei_MouseDown(2, 2, 0, 0);
        QCOMPARE(w.m_dblGluDivision, other);
        // Looks through the texts recorded on the canvas, which tells which axis was drawn without
        // reading pixels.
        auto hasLabel = [](T_DrawGraph *g, const QString &t) {
            for (const QString &s : g->canvas.Recording().texts)
                if (s.trimmed() == t)
                    return true;
            return false;
        };
        QVERIFY(hasLabel(w.DrawGraph_Jikei, F_NumText_Get(other * 100)));
        // Going from 3 to 6, the other graph must not show 600. Going from 6 to 3, it rightly
        // keeps 600, so the check is waived and the last line covers that case.
        QVERIFY(!hasLabel(w.DrawGraph_Jikan, F_NumText_Get(std::max(other, before) * 100)) || other < before);
        QVERIFY(hasLabel(w.DrawGraph_Jikan, jikanTop));
    }

    void printWithoutPrinter()
    {
        auto &w = FormOf<Frm_SmbgGraphGluAll>();
        // Without a printer name the button reports false and shows exactly one message.
        QVERIFY(!w.Cmd_SmbgGraphPrint_01_Click());
        QCOMPARE(MsgBoxScript::shown().size(), 1);
        QCOMPARE(MsgBoxScript::shown().last().text, L_C_COMMON_ERR_NO_PRINTER_1);
        // A printer but no page printer: nothing printed, nothing disabled.
        G_PRINTER_NAME = "P";
        G_GraphPagePrinter() = nullptr;
        QVERIFY(!w.Cmd_SmbgGraphPrint_02_Click());
        QVERIFY(w.isEnabled());
        S_PrintWindows_Register();
        G_PRINT_PREVIEW = "1";
        T_GraphPage got{};
        G_GraphPagePrinter() = [&](T_GraphPage p, QWidget *) { got = p; return previewEmptyPage(); };
        QVERIFY(w.Cmd_SmbgGraphPrint_03_Click());
        QCOMPARE(got, T_GraphPage::SmbgJikan);
        QCOMPARE(G_PrintCallerForm, QStringLiteral("Frm_SmbgGraphGluAll"));
        QVERIFY(!w.isEnabled()); // until the preview closes
        // The window's closing takes its report with it, and the window comes back first.
        FormUnload<Frm_PrintPreview>();
        QVERIFY(w.isEnabled());
        G_GraphPagePrinter() = nullptr;
    }

    // Unloading stores only what the windows own: limits changed elsewhere and left unsaved stay out
    // of the database.
    void unloadStoresOwnSettings()
    {
        // Read before the limits in memory change, as the reference for what must still be stored
        // after closing.
        const QString high1 = configValue("NORMAL_MAX1"), low2 = configValue("NORMAL_MIN2");
        auto &w = FormOf<Frm_SmbgGraphGluAll>();
        G_GluHighLimit = {123, 234}; // abandoned in the readings table
        G_GluLowLimit = {45, 56};
        // Stored counting from 1: index 3 is saved as 4, and index 7 below as 8.
        w.Cmb_StartTZ->setCurrentIndex(3);
        w.Cmb_RangeTZ->setCurrentIndex(7);
        w.Opt_GraphType[1]->setChecked(true);
        // The range is only typed, without a requery, so closing the window has to take it over by
        // itself.
        w.Txt_GraphGluJB_S->setText("50");
        w.Txt_GraphGluJB_E->setText("250");
        w.Cmd_Close_Click();
        // The close button may unload the window only once events are processed, so the test waits
        // for it. FormUnload further down is checked straight away.
        QTRY_VERIFY(!FormLoaded<Frm_SmbgGraphGluAll>());
        QVERIFY(!G_SmbgGraphAllOpen);
        QCOMPARE(configValue("GRAPH_TYPE_SMBG"), QStringLiteral("1"));
        QCOMPARE(patientValue("START_TZ"), QStringLiteral("4"));
        QCOMPARE(patientValue("RANGE_TZ"), QStringLiteral("8"));
        QCOMPARE(configValue("NORMAL_MAX1"), high1);
        QCOMPARE(configValue("NORMAL_MIN2"), low2);
        // Reads the range back from where it is stored, so the next two checks do not just see
        // what was left in memory.
        S_GraphJB_Read();
        QCOMPARE(int(G_GraphJbRange[0]), 50);
        QCOMPARE(int(G_GraphJbRange[1]), 250);

        G_GRAPH_TYPE_HINKAI = "1";
        auto &h = FormOf<Frm_HinkaiGraphGlu>();
        QVERIFY(G_HinkaiGraphOpen);
        QVERIFY(h.Opt_GraphType[1]->isChecked());
        // The window opened with choice 1, so a stored 0 can only come from this change.
        h.Opt_GraphType[0]->setChecked(true);
        G_GluHighLimit = {111, 222};
        FormUnload<Frm_HinkaiGraphGlu>();
        QVERIFY(!G_HinkaiGraphOpen);
        QCOMPARE(configValue("GRAPH_TYPE_HINKAI"), QStringLiteral("0"));
        QCOMPARE(configValue("NORMAL_MAX1"), high1);
        // Re-reading the patient brings back the stored limits, not the abandoned ones.
        S_CurrentPatient_Load(kPatient);
        QVERIFY(G_GluHighLimit[0] != 111);
    }

    // A patient without a settings row gets one holding only the graph choice.
    void graphTypeWithoutRow()
    {
        QVERIFY(RecordsDb::exec("DELETE FROM INF_CONFIG WHERE PATIENT_ID = ?", {kPatient}));
        G_GRAPH_TYPE_HINKAI = "1";
        G_GluHighLimit = {111, 222};
        // Names a single column, so the limits set in memory just above must not travel with it.
        S_ConfigGraphType_Save(T_GraphTypeColumn::Hinkai);
        QCOMPARE(configValue("GRAPH_TYPE_HINKAI"), QStringLiteral("1"));
        QCOMPARE(configValue("NORMAL_MAX1"), QString());
    }

    void hinkaiWindow()
    {
        G_HinkaiPeriodStart = "20240301";
        G_HinkaiPeriodEnd = "20240314";
        // A day left selected from earlier use; opening the window must clear it.
        G_HinkaiSelDay = "20240305";
        auto &h = FormOf<Frm_HinkaiGraphGlu>();
        QCOMPARE(h.windowTitle(), L_F_HINKAI_GRAPH_GLU_FRM_CAPTION_1);
        QVERIFY(G_HinkaiSelDay.isEmpty());
        // The leap year case again, this time as the label shows it: 14 days ending on 29
        // February.
        QCOMPARE(h.Lbl_Zenkikan->text(), QStringLiteral("2024/02/16～2024/02/29"));
        QCOMPARE(h.Lbl_TotalNnn->text(), QString::number(G_HinkaiDataCount));
        QCOMPARE(h.Cmd_HinkaiGraphPrint_01->text(), L_F_HINKAI_GRAPH_GLU_CMD_PRINT_1);
    }

    // Polish: the name in the text box at the label's place; captions in the interface font.
    void polishLayout()
    {
        // Set before the window opens, since the layout is chosen while it loads.
        G_Language = "Polish";
        auto &w = FormOf<Frm_SmbgGraphGluAll>();
        QVERIFY(!w.Txt_PatientNM->isHidden());
        QVERIFY(w.Lbl_PatientNM->isHidden());
        QCOMPARE(w.Txt_PatientNM->text(), G_PATIENT_NM);
        QCOMPARE(w.F_Twips_Get(w.Txt_PatientNM).topLeft(), QPoint(3060, 135));
        QCOMPARE(w.F_Twips_Get(w.Lbl_PatientID).left(), 705);
        // One text names the whole entry here, where the Japanese list joins two.
        QCOMPARE(w.Cmb_RangeTZ->itemText(0), L_C_COMMON_Bef_Bfast_2);
        // Put back by hand, because cleanup resets only the unit.
        G_Language = "Japanese";
    }

    // Sector colours and bars as they appear in the grabbed window.
    void pictures()
    {
        auto &w = FormOf<Frm_SmbgGraphGluAll>();
        w.show();
        const QImage img = w.grab().toImage();
        // Saved for looking at by eye; the result is ignored, so an unwritable folder does not
        // fail the test.
        img.save("/tmp/kelvane_smbg_window.png");
        const QRect circles(w.Pict_Circle->geometry());
        // Counts pixels within 10 of the colour. The minimums are deliberately loose, since
        // smoothed edges and the sample's sector sizes change the exact count.
        QVERIFY(pixels::near(img, circles, QColor(0xA0, 0xFF, 0xA0), 10) > 200);
        QVERIFY(pixels::near(img, circles, QColor(0xFF, 0, 0), 10) > 50);
        const QRect hist(w.DrawGraph_HistogramTz->geometry());
        QVERIFY(pixels::near(img, hist, QColor(0xA0, 0xFF, 0xA0), 10) > 200);
        QVERIFY(pixels::near(img, hist, QColor(0x00, 0xC0, 0xFF), 10) > 20);
        auto &h = FormOf<Frm_HinkaiGraphGlu>();
        h.show();
        const QImage himg = h.grab().toImage();
        himg.save("/tmp/kelvane_hinkai_window.png");
        // The bars are looked for only inside the histogram's own rectangle, so the same colours
        // elsewhere in the window do not count.
        const QRect bars(h.DrawGraph_HistogramVal->geometry());
        QVERIFY(pixels::near(himg, bars, QColor(0, 0, 0xFF), 10) > 100);
        QVERIFY(pixels::near(himg, bars, QColor(0, 0xFF, 0x01), 10) > 50);
    }
};

// The include after this line brings in the meta-object code, which a Q_OBJECT class defined in a
// .cpp file needs in order to link.
KELVANE_TEST(AnalysisWindowTest);
#include "analysiswindow_tests.moc"
