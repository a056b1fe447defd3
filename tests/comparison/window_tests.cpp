// The two comparison windows on sample patient D: the statistics of both periods against values
// read straight from the database, the slot boxes and their stored row, the enlarge geometry and
// the scale switch, the day selection and tips, the print button, and closing with the day table.
#include "app/windows_patientclose.h"
#include "common/recordsfixture.h"
#include "common/printfixture.h"
#include "common/testkit.h"
#include "app/windows_print.h"
#include "reports/printpreview.h"
#include "settings/master.h"
#include "comparison/jikancompare.h"
#include "comparison/jikeicompare.h"
#include "frame/language.h"
#include "frame/patientwindows.h"
#include "frame/slots.h"
#include "frame/units.h"
#include "graphs/graphcommon.h"
#include "graphs/graphprint.h"
#include "platform/forms.h"
#include "records/carriers.h"
#include "records/graphs.h"
#include "records/patient.h"
#include "reports/printer.h"
#include "uitexts/uitexts_gen.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QtTest>
#include <algorithm>
#include <cmath>


namespace {
const QString kPatient = QStringLiteral("999999999999999");
const QString kFrom = QStringLiteral("20250120"), kTo = QStringLiteral("20250202");

// The values of the patient's slots from `from` to `to`, read without the program's loaders.
QVector<double> values(const QString &from, const QString &to, const QSet<int> &wanted = {1, 2, 3, 4, 5, 6, 7, 8})
{
    QSqlQuery q(G_Db);
    q.prepare("SELECT GLUCOSE_01, GLUCOSE_02, GLUCOSE_03, GLUCOSE_04, GLUCOSE_05, GLUCOSE_06, GLUCOSE_07, "
              "GLUCOSE_08 FROM DATA_MEAS WHERE PATIENT_ID = ? AND MEAS_DAY BETWEEN ? AND ?");
    q.addBindValue(kPatient);
    q.addBindValue(from);
    q.addBindValue(to);
    QVector<double> v;
    if (q.exec())
        while (q.next())
            for (int k = 0; k < 8; ++k)
                if (!q.value(k).isNull() && wanted.contains(k + 1))
                    v << q.value(k).toDouble();
    std::sort(v.begin(), v.end());
    return v;
}

// Max, min, median, mean, SD and count as numbers, worked out from the values.
QVector<double> expected(const QVector<double> &v)
{
    const int n = v.size();
    double sum = 0, sq = 0;
    for (double x : v)
        sum += x;
    const double mean = sum / n;
    for (double x : v)
        sq += (x - mean) * (x - mean);
    const double median = n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
    return {v.last(), v.first(), median, std::round(mean * 10) / 10, std::round(std::sqrt(sq / (n - 1)) * 10) / 10,
            double(n)};
}

QVector<double> panel(const T_CompareForm &w, int i)
{
    QVector<double> out;
    for (QLabel *l : {w.Lbl_TotalMax[i], w.Lbl_TotalMin[i], w.Lbl_TotalMid[i], w.Lbl_TotalAve[i], w.Lbl_TotalSDv[i],
                      w.Lbl_TotalNnn[i]})
        out << F_Num_Get(l->text());
    return out;
}
} // namespace

class CompareWindowTest : public QObject {
    Q_OBJECT
    RecordsDb db;

private slots:
    void initTestCase() { S_PatientWindowClasses_Register(); }

    // A period caption grown past its place: its dates move behind it with the layout's gap, and
    // where the room ends they shrink to their texts; no text reaches into the next, none past
    // the room.
    void periodLabelsFit_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("room");
        QTest::newRow("design") << QStringLiteral("期間：") << 251;
        QTest::newRow("pushed") << QStringLiteral("Previous period") << 400;
        QTest::newRow("shrunk") << QStringLiteral("Previous period") << 0; // just the texts' room
    }
    void periodLabelsFit()
    {
        QFETCH(QString, caption);
        QFETCH(int, room);
        QWidget panel;
        panel.resize(room, 40);
        auto label = [&](const QString &text, int x, int w) {
            auto *l = new QLabel(text, &panel);
            l->setGeometry(x, 9, w, 14);
            l->resize(std::max(w, l->sizeHint().width()), 14); // grown to its text, as the windows do
            return l;
        };
        QLabel *c = label(caption, 8, 64), *first = label("06/01/2025", 73, 75), *sign = label("-", 148, 19),
               *last = label("19/01/2025", 168, 75);
        if (room == 0) {
            room = 8 + 4; // the texts behind each other, 2 px apart, and 2 px to spare
            for (QLabel *l : {c, first, sign, last})
                room += l->sizeHint().width() + 2;
            QVERIFY(room < 168 + 75 + (c->sizeHint().width() - 64)); // less than the pushed row needs
        }
        S_PeriodLabels_Fit(c, first, sign, last, room);
        const QList<QLabel *> row{c, first, sign, last};
        for (int k = 1; k < 4; ++k) {
            const int end = row[k - 1]->x() + row[k - 1]->sizeHint().width();
            QVERIFY2(row[k]->x() >= end + 1, qPrintable(row[k]->text()));
        }
        QVERIFY(last->x() + last->sizeHint().width() <= room);
        if (QTest::currentDataTag() == QLatin1String("design"))
            QCOMPARE(first->x(), 73);
    }
    void init()
    {
        QVERIFY(db.open(true));
        testkit::S_BuiltinTexts_Restore();
        S_SlotTable_Init();
        G_PERIOD_CHAR_1 = QStringLiteral("～");
        G_PRINTER_NAME.clear();
        G_JIKAN_GRAPH_LINE = "1";
        S_CurrentPatient_Load(kPatient);
        G_SmbgPeriodStart = kFrom;
        G_SmbgPeriodEnd = kTo;
    }
    void cleanup()
    {
        FormUnload<Frm_SmbgGraphGluJK1>();
        FormUnload<Frm_SmbgGraphGluJB1>();
        G_GraphPagePrinter() = nullptr;
        db.close();
    }

    // Both windows show the two periods' statistics as worked out from the stored values.
    void statisticsOfBothPeriods()
    {
        auto &jk = FormOf<Frm_SmbgGraphGluJK1>();
        auto &jb = FormOf<Frm_SmbgGraphGluJB1>();
        const QVector<double> now = expected(values(kFrom, kTo)), before = expected(values("20250106", "20250119"));
        QVERIFY(now[5] > 10 && before[5] > 10);
        for (const T_CompareForm *w : {static_cast<T_CompareForm *>(&jk), static_cast<T_CompareForm *>(&jb)}) {
            QCOMPARE(panel(*w, 0), now);
            QCOMPARE(panel(*w, 1), before);
            QCOMPARE(w->Lbl_StrDay[1]->text(), QStringLiteral("2025/01/06"));
            QCOMPARE(w->Lbl_EndDay[1]->text(), QStringLiteral("2025/01/19"));
            QCOMPARE(w->Lbl_Period[1]->text(), QStringLiteral("前回 期間"));
            QCOMPARE(w->Lbl_PatientNM->text(), G_PATIENT_NM + QStringLiteral(" 様"));
        }
        QCOMPARE(jk.windowTitle(), QStringLiteral("時系列 比較グラフ"));
        QCOMPARE(jb.windowTitle(), QStringLiteral("時間別 比較グラフ"));
    }

    // Unticking a slot takes its values out of both panels and graphs; the choice is stored under
    // the patient at closing, and a patient without a row starts with every slot.
    void slotBoxes()
    {
        auto &w = FormOf<Frm_SmbgGraphGluJK1>();
        for (int i : {0, 7})
            w.Chk_TimeZone[i]->click();
        const QSet<int> kept{2, 3, 4, 5, 6, 7};
        QCOMPARE(panel(w, 0), expected(values(kFrom, kTo, kept)));
        QCOMPARE(panel(w, 1), expected(values("20250106", "20250119", kept)));
        for (const T_GluRow &r : w.m_typGluStats[0].Rows)
            QVERIFY(r.TimeZone != 1 && r.TimeZone != 8);
        FormUnload<Frm_SmbgGraphGluJK1>();
        QCOMPARE(RecordsDb::row("SELECT TIMEZONE_1, TIMEZONE_2, TIMEZONE_8 FROM INF_GRAPH_JK_TZ WHERE PATIENT_ID = ?",
                                {kPatient}),
                 QStringList({"0", "1", "0"}));
        auto &again = FormOf<Frm_SmbgGraphGluJK1>();
        QVERIFY(!again.Chk_TimeZone[0]->isChecked() && again.Chk_TimeZone[1]->isChecked());
        // Every box unticked: empty lists, zero panels, and the print button finds no data.
        for (QCheckBox *c : again.Chk_TimeZone)
            if (c->isChecked())
                c->click();
        QCOMPARE(again.Lbl_TotalNnn[0]->text(), QStringLiteral("0"));
        QCOMPARE(again.Lbl_TotalAve[1]->text(), QStringLiteral("0.0"));
        G_PRINTER_NAME = "P";
        QVERIFY(!again.Cmd_Print_Click());
        QCOMPARE(MsgBoxScript::shown().last().text, L_C_COMMON_ERR_NO_DATA_1);
    }

    // The window keeps the patient it was opened for: once another patient is current, its closing
    // stores nothing under either of them.
    void closingStoresOnlyUnderOwnPatient()
    {
        const QStringList rows = RecordsDb::row("SELECT COUNT(*) FROM INF_GRAPH_JK_TZ");
        auto &w = FormOf<Frm_SmbgGraphGluJK1>();
        w.Chk_TimeZone[2]->click();
        G_PATIENT_ID = QStringLiteral("999999999999909");
        FormUnload<Frm_SmbgGraphGluJK1>();
        QCOMPARE(RecordsDb::row("SELECT COUNT(*) FROM INF_GRAPH_JK_TZ"), rows);
    }

    void enlargeGeometry_data()
    {
        QTest::addColumn<bool>("timeSeries");
        QTest::addColumn<int>("lowerTop");
        QTest::addColumn<int>("lowerBigTop");
        QTest::newRow("time series") << true << 4890 << 3689;
        QTest::newRow("by time of day") << false << 4515 << 3314;
    }
    // The lower canvas keeps its bottom edge; the scale switch draws at the normal size and leaves
    // the canvas enlarged.
    void enlargeGeometry()
    {
        QFETCH(bool, timeSeries);
        QFETCH(int, lowerTop);
        QFETCH(int, lowerBigTop);
        T_CompareForm *w = timeSeries ? static_cast<T_CompareForm *>(&FormOf<Frm_SmbgGraphGluJK1>())
                                      : static_cast<T_CompareForm *>(&FormOf<Frm_SmbgGraphGluJB1>());
        const int upperTop = timeSeries ? 870 : 495;
        w->S_Canvas_Toggle(1);
        QCOMPARE(w->F_Twips_Get(w->DrawGraph[1]), QRect(15, lowerBigTop, 11700, 5206));
        QVERIFY(!w->m_blnNormalSize[1]);
        w->S_Canvas_Toggle(0);
        QCOMPARE(w->F_Twips_Get(w->DrawGraph[0]), QRect(15, upperTop, 11700, 5206));
        const int before = w->m_intDivisions;
        emit w->DrawGraph[1]->MouseDown(2, 2, 100, 100);
        QCOMPARE(w->m_intDivisions, F_CompareDivisions_Toggle(before));
        QCOMPARE(w->DrawGraph[1]->canvas.ScaleWidth, 9000.0);
        QCOMPARE(w->DrawGraph[1]->canvas.ScaleHeight, 4005.0);
        QCOMPARE(w->F_Twips_Get(w->DrawGraph[1]), QRect(15, lowerBigTop, 11700, 5206));
        QVERIFY(!w->DrawGraph[1]->isHidden());
        w->S_Canvas_Toggle(1);
        QCOMPARE(w->F_Twips_Get(w->DrawGraph[1]), QRect(15, lowerTop, 9000, 4005));
        // Ctrl + Shift + right button switches nothing.
        emit w->DrawGraph[0]->MouseDown(2, 3, 100, 100);
        QCOMPARE(w->m_intDivisions, F_CompareDivisions_Toggle(before));
    }

    // Time-series tips: the first value within 50 units, nothing beyond.
    void seriesTip()
    {
        auto &w = FormOf<Frm_SmbgGraphGluJK1>();
        const T_GluRow r = w.m_typGluStats[1].Rows.first();
        const QString tip = w.F_Tip_Get(1, r.X + 50, r.Y - 50);
        QCOMPARE(tip, QStringLiteral("2025/01/06 ") + G_SlotTable[r.TimeZone - 1].Label + " " +
                          F_GluUnit_Disp(r.Glucose) + " " + r.Insulin + " " + r.Memo);
        QCOMPARE(w.F_Tip_Get(1, r.X - 51, r.Y), QString());
    }

    // A click within 30 units selects the value's plotted day and redraws that canvas with it; 31
    // units away selects nothing. Another start zone drops the selection and keeps the panels.
    void daySelection()
    {
        auto &w = FormOf<Frm_SmbgGraphGluJB1>();
        QCOMPARE(w.m_typJikanCols[0][1].X, 1325.0);
        QCOMPARE(w.m_typJikanCols[1][9].X, 8125.0);
        const T_GluRow r = w.m_typGluStats[0].Rows[5];
        w.S_Day_Select(0, r.X + 31, r.Y);
        QCOMPARE(G_JB1SelZone, short(0));
        w.S_Day_Select(0, r.X + 30, r.Y - 30);
        QCOMPARE(G_JB1SelZone, r.TimeZone);
        auto thick = [](const T_DrawCanvas &c) {
            int n = 0;
            for (const auto &op : c.Recording().ops)
                n += op.kind == T_CanvasPicture::Line && c.Recording().styles[op.style].PenColor == GraphSelected;
            return n;
        };
        QVERIFY(thick(w.DrawGraph_Jikan[0]->canvas) > 0);
        QCOMPARE(thick(w.DrawGraph_Jikan[1]->canvas), 0);
        const QString mean = w.Lbl_TotalAve[0]->text();
        const int divisions = w.m_intDivisions;
        w.Cmb_StartTZ->setCurrentIndex(2);
        QCOMPARE(G_JB1SelZone, short(0));
        QCOMPARE(thick(w.DrawGraph_Jikan[0]->canvas), 0);
        QCOMPARE(w.Lbl_TotalAve[0]->text(), mean);
        QCOMPARE(w.m_intDivisions, divisions);
        QCOMPARE(w.m_typJikanCols[0][1].Code, short(5));
        // A value of the grey ninth column tips with the start slot's label.
        for (const T_GluRow &p : w.m_typGluStats[0].Rows) {
            if (p.TimeZone != 9)
                continue;
            QVERIFY(w.F_Tip_Get(0, p.X - 40, p.Y + 40).contains(" 夕前 "));
            break;
        }
        // Reopened, the window starts without a selected day.
        w.S_Day_Select(0, w.m_typGluStats[0].Rows[0].X, w.m_typGluStats[0].Rows[0].Y);
        QVERIFY(G_JB1SelZone != 0);
        FormUnload<Frm_SmbgGraphGluJB1>();
        QCOMPARE(FormOf<Frm_SmbgGraphGluJB1>().Cmb_StartTZ->currentIndex(), 0);
        QCOMPARE(G_JB1SelZone, short(0));
    }

    // The searches under the pointer run to their end without letting other events in, so nothing
    // handled meanwhile (a reload, the window's closing) can change the list being searched.
    void searchesDoNotYield()
    {
        auto &jk = FormOf<Frm_SmbgGraphGluJK1>();
        auto &jb = FormOf<Frm_SmbgGraphGluJB1>();
        bool ran = false;
        QMetaObject::invokeMethod(qApp, [&] { ran = true; }, Qt::QueuedConnection);
        QCOMPARE(jk.F_Tip_Get(0, -1000, -1000), QString());
        QCOMPARE(jb.F_Tip_Get(0, -1000, -1000), QString());
        jb.S_Day_Select(0, -1000, -1000);
        emit jk.DrawGraph_Jikei[0]->MouseMove(0, 0, -1000, -1000);
        QVERIFY(!ran);
        QCoreApplication::processEvents();
        QVERIFY(ran);
    }

    // No printer: its box first. A printer and values: the page goes to the report pages under the
    // window's name; without a page printer nothing is printed and the window stays enabled.
    void printButton()
    {
        auto &w = FormOf<Frm_SmbgGraphGluJB1>();
        QVERIFY(!w.Cmd_Print_Click());
        QCOMPARE(MsgBoxScript::shown().last().text, L_C_COMMON_ERR_NO_PRINTER_1);
        G_PRINTER_NAME = "P";
        QVERIFY(!w.Cmd_Print_Click());
        QVERIFY(w.isEnabled());
        S_PrintWindows_Register();
        G_PRINT_PREVIEW = "1";
        T_GraphPage got{};
        G_GraphPagePrinter() = [&](T_GraphPage p, QWidget *) { got = p; return previewEmptyPage(); };
        QVERIFY(w.Cmd_Print_Click());
        QCOMPARE(got, T_GraphPage::CompareJikan);
        QCOMPARE(G_PrintCallerForm, QStringLiteral("Frm_SmbgGraphGluJB1"));
        QVERIFY(!w.isEnabled()); // until the preview closes
        // The other window's print takes the preview over: the first window comes back.
        auto &jk = FormOf<Frm_SmbgGraphGluJK1>();
        QVERIFY(jk.Cmd_Print_Click());
        QCOMPARE(got, T_GraphPage::CompareJikei);
        QVERIFY(w.isEnabled());
        QVERIFY(!jk.isEnabled());
        FormUnload<Frm_PrintPreview>();
        QVERIFY(jk.isEnabled());
        G_GraphPagePrinter() = nullptr;
    }

    // The day table's closing takes both windows with it.
    void closeWithDayTable()
    {
        FormOf<Frm_SmbgGraphGluJK1>().show();
        FormOf<Frm_SmbgGraphGluJB1>().show();
        QVERIFY(F_PatientWindows_Any(PW_DAYTABLE_CLOSE));
        QVERIFY(F_PatientWindows_Unload(PW_DAYTABLE_CLOSE));
        QCoreApplication::processEvents();
        QVERIFY(!FormLoaded<Frm_SmbgGraphGluJK1>());
        QVERIFY(!FormLoaded<Frm_SmbgGraphGluJB1>());
    }
};
KELVANE_TEST(CompareWindowTest);

#include "window_tests.moc"
