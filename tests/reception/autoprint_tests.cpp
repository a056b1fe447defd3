// Printing after a reception: a download from the simulator saved unattended for sample patient D
// prints the chosen reports in their fixed order through the stand-in printer, and leaves no
// window open or disabled and the preview setting as it was; without a printer, or with a page
// failing half-way, the save names what did not print.
#include "app/autoprint.h"
#include "app/linkseams.h"
#include "app/windows.h"
#include "common/cupsserver.h"
#include "common/recordsfixture.h"
#include "comparison/histogram.h"
#include "comparison/jikancompare.h"
#include "comparison/jikeicompare.h"
#include "comparison/weekday.h"
#include "daytable/smbgdatadisp.h"
#include "frame/globals.h"
#include "frame/slots.h"
#include "frame/windowtable.h"
#include "graphs/graphprint.h"
#include "graphs/hinkaigraph.h"
#include "graphs/smbggraphall.h"
#include "meterlink/linkrig.h"
#include "meterlink/notices.h"
#include "platform/filedialog.h"
#include "platform/msgbox.h"
#include "readings/hinkaidatadisp.h"
#include "reception/datareceive2.h"
#include "reception/recvsave.h"
#include "records/patient.h"
#include "records/lastday.h"
#include "records/worktable.h"
#include "reports/printer.h"
#include "reports/printpage.h"
#include "reports/printpreview.h"
#include "reports/printsystem.h"
#include "reports/reportdoc.h"
#include "settings/master.h"
#include "uitexts/uitexts_gen.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QTemporaryDir>
#include <chrono>
#include <stdexcept>
#include <thread>

namespace {
const QString kPatient = QStringLiteral("999999999999999");

// The stand-in printer, noting the window each job came from.
class CallerPrinter : public T_PrintSystemStandIn {
public:
    using T_PrintSystemStandIn::T_PrintSystemStandIn;
    QStringList callers;
    std::function<void()> beforeJob; // runs inside the printout, as a slow printer would
    bool Submit(const T_ReportDoc &doc, const QString &printer, int copies, const QString &docName, QString *error,
                const std::function<bool(int)> &page) override
    {
        if (beforeJob)
            beforeJob();
        callers << G_PrintCallerForm + QLatin1Char('/') + docName;
        return T_PrintSystemStandIn::Submit(doc, printer, copies, docName, error, page);
    }
};

// A page routine standing in for a report page not there yet: one page named `name`; the one
// named in `failing` throws half-way.
QString failing;
bool fakePage(const QString &name)
{
    S_PrintPage_Setup(0);
    T_ReportDoc &d = F_PrintDoc();
    d.DocName = name;
    d.StartDoc();
    d.CurrentX = 1500;
    d.CurrentY = 1500;
    d.Text(name);
    if (name == failing)
        throw std::runtime_error("page failed");
    d.EndDoc();
    return S_PrintPage_End();
}

QString pageName(T_GraphPage p)
{
    const char *names[] = {"SmbgAll", "SmbgJikei", "SmbgJikan", "HinkaiAll", "HinkaiJikei", "HinkaiJikan",
                           "CompareJikei", "CompareJikan"};
    return QString::fromLatin1(names[int(p)]);
}

QList<metersim::Reading> readings(int n)
{
    QList<metersim::Reading> list;
    const QDateTime t0(QDate(2025, 2, 10), QTime(6, 5));
    for (int i = 0; i < n; ++i) {
        metersim::Reading r;
        r.value = 60 + (i * 37) % 250;
        r.dateTime = t0.addSecs(qint64(i) * 3 * 3600).toString("yyyyMMddHHmm");
        r.flagA = i % 2;
        r.unit = QStringLiteral("mg/dL");
        list << r;
    }
    return list;
}

QStringList openGraphWindows()
{
    QStringList out;
    if (FormLoaded<Frm_SmbgDataDisp>()) out << "Frm_SmbgDataDisp";
    if (FormLoaded<Frm_SmbgGraphGluAll>()) out << "Frm_SmbgGraphGluAll";
    if (FormLoaded<Frm_SmbgGraphGluJK1>()) out << "Frm_SmbgGraphGluJK1";
    if (FormLoaded<Frm_SmbgGraphGluJB1>()) out << "Frm_SmbgGraphGluJB1";
    if (FormLoaded<Frm_SmbgGraphGluHG1>()) out << "Frm_SmbgGraphGluHG1";
    if (FormLoaded<Frm_SmbgGraphGluWeek>()) out << "Frm_SmbgGraphGluWeek";
    if (FormLoaded<Frm_HinkaiDataDisp>()) out << "Frm_HinkaiDataDisp";
    if (FormLoaded<Frm_HinkaiGraphGlu>()) out << "Frm_HinkaiGraphGlu";
    if (FormLoaded<Frm_PrintPreview>()) out << "Frm_PrintPreview";
    return out;
}

QStringList disabledWindows()
{
    QStringList out;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (!w->isEnabled())
            out << QString::fromLatin1(w->metaObject()->className());
    return out;
}
} // namespace

class AutoPrintTests : public QObject {
    Q_OBJECT
    RecordsDb db;
    std::unique_ptr<QTemporaryDir> out;
    CallerPrinter *printer = nullptr;

    // A reception of `n` readings for sample patient D, saved unattended. The meter waits
    // `lastPatienceMs` for the answer to its last reading (-1: as long as for any other).
    bool receive(LinkRig &link, int n, int lastPatienceMs = -1)
    {
        metersim::Config c;
        c.model = "QM-6342";
        c.productCode = "6342-";
        c.serial = "1234567";
        c.readings = readings(n);
        c.replyTimeoutMs = LinkRig::kMeterPatienceMs;
        c.lastReplyTimeoutMs = lastPatienceMs;
        link.startMeter(c);
        return link.waitMeter() && link.outcome == metersim::Outcome::Done;
    }

private slots:
    void init()
    {
        QVERIFY(db.open(true));
        S_WindowTable_Fill();
        S_SlotTable_Init();
        QVERIFY(RecordsDb::exec("UPDATE INF_PATIENT SET METER_SERIAL = ? WHERE PATIENT_ID = ?",
                                {QStringLiteral("6342-1234567"), kPatient}));
        out = std::make_unique<QTemporaryDir>();
        auto s = std::make_unique<CallerPrinter>(QStringList{"Office"}, "Office", out->path());
        printer = s.get();
        S_PrintSystem_Set(std::move(s));
        G_PRINTER_NAME = "Office";
        G_PRINT_PREVIEW = "1";
        G_AUTO_SAVE = "1";
        G_AUTO_DISP = "0";
        G_HL7_OUTPUT_FLG = "0";
        G_OperationLock = false;
        G_TERM_ID = QStringLiteral("PC-01"); // the day table opens only with this terminal's patient lock
        G_RETURN_PRINT_2 = "111111111111";
        G_KAISEKI_KIKAN = "1"; // the day table's period: a month
        G_PATIENT_ID.clear();
        failing.clear();
        G_MenuWindowHooks().dayTablePrint = [] { return fakePage("DayTable"); };
        G_MenuWindowHooks().hinkaiListPrint = [](QWidget *, QWidget *) { return fakePage("Readings"); };
        G_GraphPagePrinter() = [](T_GraphPage p, QWidget *) { return fakePage(pageName(p)); };
    }
    void cleanup()
    {
        FormUnload<DataReceive2>();
        G_GraphPagePrinter() = nullptr;
        G_RETURN_PRINT_2 = "000000000000";
        G_AUTO_SAVE = "0";
        G_PRINT_PREVIEW = "0";
        G_PATIENT_ID.clear();
        db.close();
    }

    // Every printout chosen: the jobs in their fixed order, each from its own window, straight to
    // the printer; afterwards nothing is left open or disabled and the preview setting is back.
    void allPrintoutsInOrder()
    {
        const int before = RecordsDb::row("SELECT COUNT(*) FROM DATA_HINKAI WHERE PATIENT_ID = ?", {kPatient})
                               .value(0).toInt();
        LinkRig link;
        S_LinkSeams_Install(); // the rig starts with empty link hooks
        QVERIFY(receive(link, 20));
        QCOMPARE(RecordsDb::row("SELECT COUNT(*) FROM DATA_HINKAI WHERE PATIENT_ID = ?", {kPatient}).value(0).toInt(),
                 before + 20);
        const QString doc = L_F_PRINT_PREVIEW_DOC_NAME;

        QCOMPARE(printer->callers,
                 QStringList({"Frm_SmbgGraphGluAll/SmbgAll", "Frm_SmbgGraphGluAll/SmbgJikei",
                              "Frm_SmbgGraphGluAll/SmbgJikan", "Frm_SmbgDataDisp/DayTable",
                              "Frm_SmbgGraphGluJK1/CompareJikei", "Frm_SmbgGraphGluJB1/CompareJikan",
                              "Frm_SmbgGraphGluHG1/" + doc, "Frm_SmbgGraphGluWeek/" + doc,
                              "Frm_HinkaiGraphglu/HinkaiAll", "Frm_HinkaiGraphglu/HinkaiJikei",
                              "Frm_HinkaiGraphglu/HinkaiJikan", "Frm_HinkaiDataDisp/Readings"}));
        QCOMPARE(printer->Jobs.size(), 12);
        QCOMPARE(printer->Jobs[6].pages, 1);
        QCOMPARE(openGraphWindows(), QStringList());
        QCOMPARE(disabledWindows(), QStringList());
        QCOMPARE(G_PRINT_PREVIEW, QStringLiteral("1"));
        QVERIFY(!G_AutoPrintFlg);
        QVERIFY(!Frm_TimerMsg::s_shown.join("\n").contains(L_F_DATA_RECEIVE_2_MESSAGE_NOT_PRINTED));
    }

    // The answer to the meter's last reading leaves before the save and the printouts start: a
    // meter that gives up soon after its last reading gets it although the printout holds the
    // program (without running its event loop) until the meter has finished or given up.
    void lastAnswerLeavesBeforePrintouts()
    {
        G_RETURN_PRINT_2 = "000100000000";
        LinkRig link;
        S_LinkSeams_Install(); // the rig starts with empty link hooks
        bool meterDoneFirst = false;
        printer->beforeJob = [&] {
            QDeadlineTimer limit(LinkRig::kMeterWaitMs);
            while (!link.runDone && !limit.hasExpired())
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            meterDoneFirst = link.runDone;
        };
        QVERIFY(receive(link, 30, 3000));
        QVERIFY(meterDoneFirst);
        QCOMPARE(printer->Jobs.size(), 1);
    }

    // No printer on the machine, or only the program's PDF printer (which would have to ask):
    // no job, no window opened, nothing asked, the save's message names every chosen printout.
    void withoutPrinter_data()
    {
        QTest::addColumn<bool>("pdfPrinter");
        QTest::newRow("no printer") << false;
        QTest::newRow("PDF printer") << true;
    }
    void withoutPrinter()
    {
        QFETCH(bool, pdfPrinter);
        G_PRINTER_NAME = pdfPrinter ? F_PdfPrinter_Name() : QString();
        FileDialogScript::begin();
        G_RETURN_PRINT_2 = "000100010000";
        LinkRig link;
        S_LinkSeams_Install(); // the rig starts with empty link hooks
        QVERIFY(receive(link, 6));
        QCOMPARE(printer->Jobs.size(), 0);
        const QString shown = Frm_TimerMsg::s_shown.join("\n");

        QVERIFY(shown.contains(L_F_DATA_RECEIVE_2_MESSAGE_NOT_PRINTED + "\r\n" + L_F_EDIT_MASTER_INF_CHK_MAIL_ATTACH_04 +
                               "\r\n" + L_F_EDIT_MASTER_INF_CHK_MAIL_ATTACH_08));
        QCOMPARE(openGraphWindows(), QStringList());
        QCOMPARE(disabledWindows(), QStringList());
        QCOMPARE(G_PRINT_PREVIEW, QStringLiteral("1"));
        QVERIFY(FileDialogScript::asked().isEmpty());
        FileDialogScript::end();
    }

    // A CUPS queue that rejects jobs: every printout sent to it counts as not printed and is
    // named in the one list, with no box per job; the windows are gone and none disabled. The
    // day table's own direct print on it shows the print-failed box and gives the table back.
    void refusingQueue()
    {
        CupsServer cups;
        const QString why = cups.start();
        QVERIFY2(why.isEmpty(), qPrintable("The test's own CUPS server did not start: " + why));
        S_PrintSystem_Set(nullptr);
        G_PRINTER_NAME = "Refuse";
        S_CurrentPatient_Load(kPatient);
        G_LastMeasDate = F_LastMeasDay_Get(kPatient);
        G_RETURN_PRINT_2 = "000110000001";
        const int boxes = MsgBoxScript::shown().size();
        QStringList missed;
        QVERIFY(!S_AutoPrint_Exec(&missed));
        QCOMPARE(missed, QStringList({L_F_EDIT_MASTER_INF_CHK_MAIL_ATTACH_04, L_F_EDIT_MASTER_INF_CHK_MAIL_ATTACH_05,
                                      L_F_EDIT_MASTER_INF_CHK_MAIL_ATTACH_12}));
        QVERIFY2(MsgBoxScript::shown().size() == boxes, qPrintable(MsgBoxScript::shown().value(boxes).text));
        QCOMPARE(openGraphWindows(), QStringList());
        QCOMPARE(disabledWindows(), QStringList());

        G_PRINT_PREVIEW = "0";
        auto *day = qobject_cast<Frm_SmbgDataDisp *>(G_MenuWindowHooks().dayTable());
        QVERIFY(day);
        QVERIFY(!day->Cmd_Print_Click());
        QCOMPARE(MsgBoxScript::shown().size(), boxes + 1);
        QVERIFY(MsgBoxScript::shown().last().text.startsWith(L_F_PRINT_PREVIEW_MESSAGE_PRINT_FAILED.arg("Refuse")));
        QVERIFY(day->isEnabled());
        QVERIFY(!FormLoaded<Frm_PrintPreview>());
        FormUnload<Frm_SmbgDataDisp>();
        QVERIFY(cups.waitIdle());
        QVERIFY(cups.completed().isEmpty());
    }

    // A page failing half-way: the others still print, the failed one is named, and every window
    // opened is gone again and none disabled.
    void pageFailingHalfWay()
    {
        S_CurrentPatient_Load(kPatient);
        G_LastMeasDate = F_LastMeasDay_Get(kPatient);
        failing = QStringLiteral("CompareJikei");
        G_RETURN_PRINT_2 = "000111000001";
        QStringList missed;
        QVERIFY(!S_AutoPrint_Exec(&missed));

        QCOMPARE(missed, QStringList({L_F_EDIT_MASTER_INF_CHK_MAIL_ATTACH_05}));
        QCOMPARE(printer->callers.size(), 3);
        QVERIFY(printer->callers[0].startsWith("Frm_SmbgDataDisp/"));
        QVERIFY(printer->callers[1].startsWith("Frm_SmbgGraphGluJB1/"));
        QVERIFY(printer->callers[2].startsWith("Frm_HinkaiDataDisp/"));
        QCOMPARE(openGraphWindows(), QStringList());
        QCOMPARE(disabledWindows(), QStringList());
        QCOMPARE(G_PRINT_PREVIEW, QStringLiteral("1"));
        QVERIFY(!G_AutoPrintFlg);
        // Nothing chosen: nothing opened, nothing printed, and that is no failure.
        G_RETURN_PRINT_2 = "0000";
        QVERIFY(S_AutoPrint_Exec(&missed));
        QCOMPARE(printer->callers.size(), 3);
    }
};
KELVANE_TEST(AutoPrintTests);

#include "autoprint_tests.moc"
