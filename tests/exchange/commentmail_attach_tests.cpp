// The comment mail's attachments on sample patient D: each ticked kind's window opened, its print
// button pressed with the prints held on the preview, its page written as a PDF file and the
// windows closed again; the mail hands over exactly the files made. The report pages are stand-ins
// that name their page and the current patient, so each file can be told apart by its text.
#include "commentmailfixture.h"

#include "app/windows.h"
#include "common/printfixture.h"
#include "comparison/jikancompare.h"
#include "comparison/jikeicompare.h"
#include "daytable/daytable.h"
#include "daytable/smbgdatadisp.h"
#include "exchange/commentmail.h"
#include "frame/windowtable.h"
#include "graphs/graphprint.h"
#include "graphs/hinkaigraph.h"
#include "graphs/smbggraphall.h"
#include "platform/errors.h"
#include "platform/forms.h"
#include "platform/mailclient.h"
#include "platform/msgbox.h"
#include "readings/hinkaidatadisp.h"
#include "reports/printer.h"
#include "reports/printpreview.h"
#include "reports/printsystem.h"
#include "reports/reportdoc.h"
#include "uitexts/uitexts_gen.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

namespace {

const QString kSampleD = QStringLiteral("999999999999999");

QString run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// A one-page report naming its page and the patient current while it was made.
bool namedPage(const QString &name)
{
    S_PrintPage_Setup(0);
    T_ReportDoc &d = F_PrintDoc();
    d.StartDoc();
    d.CurrentX = 1100;
    d.CurrentY = 2000;
    d.Text(name + QStringLiteral(" ") + G_PATIENT_ID);
    d.EndDoc();
    return S_PrintPage_End();
}

QString graphPageName(T_GraphPage p)
{
    static const char *names[] = {"SmbgAll", "SmbgJikei", "SmbgJikan", "HinkaiAll",
                                  "HinkaiJikei", "HinkaiJikan", "CompareJikei", "CompareJikan"};
    return QString::fromLatin1(names[int(p)]);
}

// The page each kind's print makes.
const QStringList kPageOfKind{"SmbgAll", "SmbgJikei", "SmbgJikan", "DayTable", "CompareJikei", "CompareJikan",
                              "Histogram", "Weekday", "HinkaiAll", "HinkaiJikei", "HinkaiJikan", "Readings"};

} // namespace

class CommentMailAttachTests : public QObject {
    Q_OBJECT
    CommentMailFixture fixture;
    RecordingMail *mail = nullptr;
    T_PrintSystemStandIn *printer = nullptr;
    QString failPage;      // the page whose routine fails
    bool failThrows = false; // ... by throwing, else by returning false
    QTemporaryDir jobs;
    std::optional<testkit::TempHome> home; // its own program folder, so Attach/ starts empty

    bool page(const QString &name)
    {
        if (name == failPage) {
            if (failThrows)
                throw RunTimeError(482, QStringLiteral("Printer error"));
            return false;
        }
        return namedPage(name);
    }

    Frm_CommentMail &openMail(const QString &ticks)
    {
        G_MAIL_ATTACH_2 = ticks;
        Frm_SmbgDataDisp &t = FormOf<Frm_SmbgDataDisp>();
        t.Form_Load();
        t.show();
        t.S_CellEditor_Open(2, DAYCOL_COMMENT);
        Frm_CommentMail &w = FormOf<Frm_CommentMail>();
        w.Txt_Comment->setPlainText(QStringLiteral("検査値を添付します"));
        return w;
    }
    // The text of kind k's file: its page, the patient and the clinic in the footer.
    static QString pageText(int kind) { return kPageOfKind.at(kind - 1) + " " + kSampleD + " Kelvane Clinic"; }
    static QString file(int kind)
    {
        static const QStringList stems{"全体_", "時系列_", "時間別_", "データ表_", "時系列比較_", "時間別比較_",
                                       "ヒストグラム_", "曜日別_", "メータ全体_", "メータ時系列_", "メータ時間別_",
                                       "メータデータ表_"};
        return F_AttachFolder_Get(kSampleD) + stems.at(kind - 1) + "250203.pdf";
    }
    // The windows the attachments opened are all closed again, the preview too.
    static void noWindowLeft()
    {
        QVERIFY(!FormLoaded<Frm_SmbgGraphGluAll>());
        QVERIFY(!FormLoaded<Frm_SmbgGraphGluJK1>());
        QVERIFY(!FormLoaded<Frm_SmbgGraphGluJB1>());
        QVERIFY(!FormLoaded<Frm_HinkaiGraphGlu>());
        QVERIFY(!FormLoaded<Frm_HinkaiDataDisp>());
        QVERIFY(!FormLoaded<Frm_PrintPreview>());
    }
    // The missing-attachments box naming `kinds`, or no box when none.
    static void missingNamed(const QList<int> &kinds, int box = 0)
    {
        if (kinds.isEmpty()) {
            QCOMPARE(MsgBoxScript::shown().size(), box);
            return;
        }
        static const QStringList captions{
            L_F_EDIT_MASTER_INF_CHK_MAIL_ATTACH_01, L_F_EDIT_MASTER_INF_CHK_MAIL_ATTACH_02,
            L_F_EDIT_MASTER_INF_CHK_MAIL_ATTACH_03, L_F_EDIT_MASTER_INF_CHK_MAIL_ATTACH_04,
            L_F_EDIT_MASTER_INF_CHK_MAIL_ATTACH_05, L_F_EDIT_MASTER_INF_CHK_MAIL_ATTACH_06,
            L_F_EDIT_MASTER_INF_CHK_MAIL_ATTACH_07, L_F_EDIT_MASTER_INF_CHK_MAIL_ATTACH_08,
            L_F_EDIT_MASTER_INF_CHK_MAIL_ATTACH_09, L_F_EDIT_MASTER_INF_CHK_MAIL_ATTACH_10,
            L_F_EDIT_MASTER_INF_CHK_MAIL_ATTACH_11, L_F_EDIT_MASTER_INF_CHK_MAIL_ATTACH_12};
        QString text = L_F_COMMENT_MAIL_MESSAGE_ATTACH_MISSING + "\r\n";
        for (int k : kinds)
            text += "\r\n" + captions.at(k - 1);
        QCOMPARE(MsgBoxScript::shown().size(), box + 1);
        QCOMPARE(MsgBoxScript::shown().at(box).text, text);
    }

private slots:
    void init()
    {
        home.emplace(false);
        QVERIFY(jobs.isValid());
        QVERIFY(fixture.open(QDateTime(QDate(2025, 2, 3), QTime(9, 0))));
        mail = fixture.mail;
        G_GraphPagePrinter() = [this](T_GraphPage p, QWidget *) { return page(graphPageName(p)); };
        G_MenuWindowHooks().dayTablePrint = [this] { return page("DayTable"); };
        G_MenuWindowHooks().hinkaiListPrint = [this](QWidget *, QWidget *) { return page("Readings"); };
        failPage.clear();
        failThrows = false;
        S_CurrentPatient_Load(kSampleD);
        G_LastMeasDate = "20250202";
        G_MAIL_ADDR = "d@example.org";
        G_PRINT_PREVIEW = "0"; // the clinic prints directly: the attachments must not reach a printer
        G_PRINTER_NAME = "Office";
        auto system = std::make_unique<T_PrintSystemStandIn>(QStringList{"Office"}, "Office", jobs.path());
        printer = system.get();
        S_PrintSystem_Set(std::move(system));
    }
    void cleanup()
    {
        FormUnload<Frm_PrintPreview>();
        FormUnload<Frm_SmbgGraphGluAll>();
        FormUnload<Frm_HinkaiDataDisp>();
        fixture.close();
        S_PrintSystem_Set(nullptr);
        G_GraphPagePrinter() = nullptr;
        G_PRINTER_NAME.clear();
        home.reset();
    }

    // All twelve kinds: each file holds its own page of patient D, in kind order, and nothing
    // else is handed over; no print reaches the printer and the clinic's setting is back.
    void allTwelveKinds()
    {
        Frm_CommentMail &w = openMail("111111111111");
        w.Cmd_Send_Click();
        QCoreApplication::processEvents();

        // A kind whose window the program does not have yet cannot be printed.
        QList<int> absent;
        if (!G_MenuWindowHooks().smbgGraphGluHG1)
            absent << 7;
        if (!G_MenuWindowHooks().smbgGraphGluWeek)
            absent << 8;
        QStringList expected;
        for (int k = 1; k <= 12; ++k)
            if (!absent.contains(k))
                expected << file(k);
        QCOMPARE(mail->handed.size(), 1);
        QCOMPARE(mail->handed.at(0).attachments, expected);
        QCOMPARE(mail->handed.at(0).subject, QStringLiteral("Kelvane Clinic コメント送信"));
        for (int k = 1; k <= 12; ++k) {
            if (absent.contains(k)) {
                QVERIFY(!QFile::exists(file(k)));
                continue;
            }
            QVERIFY2(run("pdfinfo", {file(k)}).contains(QRegularExpression("Pages:\\s+1\\n")), qPrintable(file(k)));
            const QString text = run("pdftotext", {file(k), "-"}).simplified();
            if (k == 7 || k == 8) // the histogram and weekday windows print their own pages
                QVERIFY2(text.contains(QStringLiteral("999999999999999")), qPrintable(text));
            else
                QCOMPARE(text, pageText(k));
        }
        missingNamed(absent);
        QVERIFY(printer->Jobs.isEmpty());
        QCOMPARE(G_PRINT_PREVIEW, QStringLiteral("0"));
        noWindowLeft();
        QVERIFY(FormOf<Frm_SmbgDataDisp>().isEnabled());
        QVERIFY(!FormLoaded<Frm_CommentMail>());
    }

    // A print that made no page leaves its kind out (never the document of the kind before it),
    // and the kinds around it are still made; missing data or printer warns only through the one
    // box naming the missing attachments.
    void kindWithoutPage_data()
    {
        QTest::addColumn<QString>("ticks");
        QTest::addColumn<QString>("fail");      // page whose routine fails
        QTest::addColumn<bool>("throws");
        QTest::addColumn<QString>("condition"); // "", "no readings", "no printer"
        QTest::addColumn<QList<int>>("made");
        QTest::addColumn<QList<int>>("missing");
        QTest::addColumn<int>("errorBoxes");
        QTest::newRow("day table page refused") << "001100000000" << "DayTable" << false << "" << QList<int>{3}
                                                << QList<int>{4} << 0;
        QTest::newRow("graph page throws") << "111000000000" << "SmbgJikei" << true << "" << QList<int>{1, 3}
                                           << QList<int>{2} << 1;
        QTest::newRow("readings page refused") << "000000001001" << "Readings" << false << "" << QList<int>{9}
                                               << QList<int>{12} << 0;
        QTest::newRow("no readings in the period") << "000100001111" << "" << false << "no readings"
                                                   << QList<int>{4} << QList<int>{9, 10, 11, 12} << 0;
        QTest::newRow("no printer") << "100100000001" << "" << false << "no printer" << QList<int>{}
                                    << QList<int>{1, 4, 12} << 0;
        // A PC without a queue, the program's PDF printer chosen: made as with any printer.
        QTest::newRow("PDF printer only") << "100100000001" << "" << false << "PDF printer" << QList<int>{1, 4, 12}
                                          << QList<int>{} << 0;
    }
    void kindWithoutPage()
    {
        QFETCH(QString, ticks);
        QFETCH(QString, fail);
        QFETCH(bool, throws);
        QFETCH(QString, condition);
        QFETCH(QList<int>, made);
        QFETCH(QList<int>, missing);
        QFETCH(int, errorBoxes);
        failPage = fail;
        failThrows = throws;
        if (condition == "no readings")
            QVERIFY(RecordsDb::exec("DELETE FROM DATA_HINKAI WHERE PATIENT_ID = ?", {kSampleD}));
        if (condition == "no printer")
            G_PRINTER_NAME.clear();
        if (condition == "PDF printer") {
            G_PRINTER_NAME = F_PdfPrinter_Name();
            auto none = std::make_unique<T_PrintSystemStandIn>(QStringList{}, QString(), jobs.path());
            printer = none.get();
            S_PrintSystem_Set(std::move(none));
        }
        // Earlier files of the missing kinds must not be sent in their place.
        QVERIFY(QDir().mkpath(F_AttachFolder_Get(kSampleD)));
        for (int k : missing) {
            QFile f(file(k));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        Frm_CommentMail &w = openMail(ticks);
        w.Cmd_Send_Click();
        QCoreApplication::processEvents();

        QStringList expected;
        for (int k : made) {
            expected << file(k);
            const QString text = run("pdftotext", {file(k), "-"}).simplified();
            if (k == 7 || k == 8) // the histogram and weekday windows print their own pages
                QVERIFY2(text.contains(QStringLiteral("999999999999999")), qPrintable(text));
            else
                QCOMPARE(text, pageText(k));
        }
        QCOMPARE(mail->handed.size(), 1);
        QCOMPARE(mail->handed.at(0).attachments, expected);
        for (int k : missing)
            QVERIFY(!QFile::exists(file(k)));
        if (errorBoxes)
            QCOMPARE(MsgBoxScript::shown().at(0).text, QStringLiteral("482:Printer error"));
        missingNamed(missing, errorBoxes);
        QCOMPARE(G_PRINT_PREVIEW, QStringLiteral("0"));
        noWindowLeft();
    }

    // Once the day table shows another patient, nothing of the send runs: the attachments would
    // be that patient's pages under this patient's mail.
    void otherPatientRefused_data()
    {
        QTest::addColumn<bool>("tableMoved"); // the table's own patient changed, else only the current one
        QTest::newRow("current patient changed") << false;
        QTest::newRow("day table on another patient") << true;
    }
    void otherPatientRefused()
    {
        QFETCH(bool, tableMoved);
        Frm_CommentMail &w = openMail("111111111111");
        if (tableMoved)
            w.P_Table.showing = [] { return false; };
        else
            S_CurrentPatient_Load(DayTableDb::kPatient);
        w.Cmd_Send_Click();
        QCoreApplication::processEvents();
        QVERIFY(mail->handed.isEmpty());
        QCOMPARE(MsgBoxScript::shown().size(), 1);
        QCOMPARE(MsgBoxScript::shown().at(0).text, L_F_COMMENT_MAIL_MESSAGE_PATIENT_CHANGED);
        QVERIFY(!QDir(F_AttachFolder_Get(kSampleD)).exists());
        QVERIFY(!QDir(F_AttachFolder_Get(DayTableDb::kPatient)).exists());
        QCOMPARE(G_PRINT_PREVIEW, QStringLiteral("0"));
        QVERIFY(FormLoaded<Frm_CommentMail>() && w.Cmd_Send->isEnabled());
        noWindowLeft();
    }

    // A failure outside the prints ends the attachments with the error box; the clinic's setting
    // is back, nothing is handed over and the window stays locked.
    void failureWhileMakingRestoresThePreviewSetting()
    {
        G_MenuWindowHooks().smbgGraphAll = []() -> QWidget * {
            throw RunTimeError(7, QStringLiteral("Out of memory"));
            return nullptr;
        };
        Frm_CommentMail &w = openMail("100000000000");
        w.Cmd_Send_Click();
        QCoreApplication::processEvents();
        QVERIFY(mail->handed.isEmpty());
        QCOMPARE(MsgBoxScript::shown().size(), 1);
        QCOMPARE(MsgBoxScript::shown().at(0).text, QStringLiteral("7:Out of memory"));
        QCOMPARE(G_PRINT_PREVIEW, QStringLiteral("0"));
        QVERIFY(FormLoaded<Frm_CommentMail>());
        QVERIFY(!w.Cmd_Send->isEnabled());
    }
};

KELVANE_TEST(CommentMailAttachTests);
#include "commentmail_attach_tests.moc"
