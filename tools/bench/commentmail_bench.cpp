// The comment mail's Send with all twelve attachment kinds for a 90-day period: from the press of
// Send to the hand-over to the mail client (target: under 5 s). The windows open, print to the
// preview and write their PDF files as they do for the user; a report page the program does not
// fill yet is stood in for by a one-page table of the period.
#include "app/windows.h"
#include "bench.h"
#include "daytable/daytable.h"
#include "daytable/smbgdatadisp.h"
#include "exchange/commentmail.h"
#include "frame/db.h"
#include "frame/globals.h"
#include "frame/locale_format.h"
#include "frame/slots.h"
#include "frame/windowtable.h"
#include "graphs/graphprint.h"
#include "platform/apppath.h"
#include "platform/clock.h"
#include "platform/forms.h"
#include "platform/mailclient.h"
#include "records/patient.h"
#include "records/worktable.h"
#include "reports/printer.h"
#include "reports/printpage.h"
#include "reports/printsystem.h"
#include "reports/reportdoc.h"
#include "settings/master.h"

#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSqlQuery>

namespace {

// Takes the mail in place of a real client and notes when it arrived. It doesn't own the clock,
// which must be set before the first hand-over and outlive this object.
struct TimedMail : T_MailClient {
    QElapsedTimer *clock = nullptr;
    double handedMs = -1;
    int files = 0;
    bool F_Mail_Hand(const T_Mail &mail, int &, QString &) override
    {
        // Read first, so that looking at the file sizes below doesn't count as sending time.
        handedMs = clock->nsecsElapsed() / 1e6;
        files = 0;
        // only the files that were made count
        for (const QString &f : mail.attachments)
            files += QFileInfo(f).size() > 0;
        return true;
    }
};

// Builds one table of 90 rows, from "0|100|200" to "89|189|111", through the same page set-up and
// end as a real report. The result is that of S_PrintPage_End.
bool standInPage()
{
    S_PrintPage_Setup(0);
    T_ReportDoc &d = F_PrintDoc();
    d.StartDoc();
    QStringList rows;
    for (int i = 0; i < 90; ++i)
        rows << QStringLiteral("%1|%2|%3").arg(i).arg(100 + i).arg(200 - i);
    d.StartTable();
    // Each row ends in a semicolon; join only puts them between rows, so the last one is added by
    // hand.
    d.AddTable(QStringLiteral("<+1500|>+1500|>+1500;"), QStringLiteral("Day|Before|After"), rows.join(QLatin1Char(';')) + QLatin1Char(';'));
    d.EndTable();
    d.EndDoc();
    return S_PrintPage_End();
}

// Four readings a day over the period, so that the readings table and its graphs have pages.
bool readings(const QString &patient, int days)
{
    QSqlQuery q(G_Db);
    // One transaction for all the inserts, 480 of them for 120 days, keeps the set-up short.
    bool ok = G_Db.transaction()
              && q.prepare(QStringLiteral("INSERT INTO DATA_HINKAI (PATIENT_ID, MEAS_DAY, MEAS_TIME, SEQ, GLUCOSE, "
                                          "MARK, SAVE_DAY, SAVE_TZ) VALUES (?, ?, ?, '0', ?, '0', ?, ?)"));
    static const char *times[] = {"0730", "1210", "1840", "2230"};
    for (int d = 0; ok && d < days; ++d) {
        const QString day = Bench::kLastDay.addDays(-d).toString(QStringLiteral("yyyyMMdd"));
        for (int k = 0; ok && k < 4; ++k) {
            q.addBindValue(patient);
            q.addBindValue(day);
            q.addBindValue(QString::fromLatin1(times[k]));
            // Values run from 80 to 279: three days back, third reading, gives 93 + 94 = 187, so
            // 267.
            q.addBindValue(80 + (d * 31 + k * 47) % 200);
            q.addBindValue(day);
            q.addBindValue(QString::number(1 + 2 * k));
            ok = q.exec();
        }
    }
    return ok && G_Db.commit();
}

} // namespace

KELVANE_BENCH(comment_mail_send, "comment mail Send with all twelve attachments for a 90-day period, to the hand-over")
{
    const QByteArray oldHome = qgetenv("KELVANE_HOME");
    // Sends the program's files to the case's scratch folder. F_AppPath_Reset follows each change
    // of the variable, here and when the old value is put back.
    qputenv("KELVANE_HOME", Bench::scratchDir().toLocal8Bit());
    F_AppPath_Reset();
    const QString patient = QStringLiteral("P000000");
    bool ok = Bench::dayTableDb(QStringLiteral("mail.mdb"), 1, 120) && readings(patient, 120);
    Bench::clinicSettings();
    S_SlotTable_Init();
    S_WindowTable_Fill();
    MenuWindowHooks &h = G_MenuWindowHooks();
    h.selectPatient2Hide = [] {};
    h.selectPatient2Return = [] {};
    if (!G_GraphPagePrinter())
        G_GraphPagePrinter() = [](T_GraphPage, QWidget *) { return standInPage(); };
    if (!h.dayTablePrint)
        h.dayTablePrint = standInPage;
    if (!h.hinkaiListPrint)
        h.hinkaiListPrint = [](QWidget *, QWidget *) { return standInPage(); };
    S_PrintSystem_Set(std::make_unique<T_PrintSystemStandIn>(QStringList{QStringLiteral("Bench")}, QStringLiteral("Bench"),
                                                             Bench::scratchDir()));
    G_PRINTER_NAME = QStringLiteral("Bench");
    G_PRINT_PREVIEW = QStringLiteral("0");
    // Fixes the time at 9:00 on the day after the last readings, so the period doesn't depend on
    // when the benchmark runs.
    Clock_Set(QDateTime(Bench::kLastDay.addDays(1), QTime(9, 0)));
    S_CurrentPatient_Load(patient);
    G_LastMeasDate = Bench::kLastDay.toString(QStringLiteral("yyyyMMdd"));
    G_KAISEKI_KIKAN = QStringLiteral("3"); // three months back from the last day
    G_TERM_ID = QStringLiteral("BENCH");
    G_MAIL_SEND = QStringLiteral("1");
    G_OperationLock = false;
    G_MAIL_ADDR = QStringLiteral("patient@example.org");
    // Twelve ones, one for each attachment kind; the run below counts only with twelve files.
    G_MAIL_ATTACH_2 = QStringLiteral("111111111111");

    QElapsedTimer clock;
    auto client = std::make_unique<TimedMail>();
    // The plain pointer is taken before ownership moves away, and is good until the client is
    // replaced after the loop.
    TimedMail *mail = client.get();
    mail->clock = &clock;
    S_MailClient_Set(std::move(client));
    Bench::Figure send;
    int files = 0;
    for (int run = 0; ok && run < Bench::runs(); ++run) {
        // Cleared for each run, so a Send that never reaches the client counts as failed instead
        // of repeating the last time.
        mail->handedMs = -1;
        Frm_SmbgDataDisp &table = FormOf<Frm_SmbgDataDisp>();
        table.Form_Load();
        table.show();
        G_MAIL_ADDR = QStringLiteral("patient@example.org"); // the patient's row has none
        // Opening the comment cell is what brings up the mail window; if it doesn't appear, the
        // loop ends and the case fails.
        table.S_CellEditor_Open(2, DAYCOL_COMMENT);
        QApplication::processEvents();
        ok = FormLoaded<Frm_CommentMail>();
        if (ok) {
            // Started just before the click, so opening the two windows isn't counted.
            clock.start();
            FormOf<Frm_CommentMail>().Cmd_Send_Click();
            QApplication::processEvents();
        }
        // Asks first whether the day table is still loaded, as the reference may only be used
        // while it is.
        if (FormLoaded<Frm_SmbgDataDisp>()) {
            table.G_ReDrawFlg = 0;
            table.F_Unload();
        }
        // processEvents leaves deleteLater requests pending here, so they are carried out now and
        // the next run starts with fresh windows.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        files = mail->files;
        // Fewer than twelve non-empty files turns the run into a failed one, however fast it was,
        // and that makes the figure invalid.
        send.add(files == 12 ? mail->handedMs : -1);
    }
    // The client goes before this function returns, since it points to the local clock.
    S_MailClient_Set(nullptr);
    S_PrintSystem_Set(nullptr);
    S_SharedDb_Close();
    Clock_Reset();
    qputenv("KELVANE_HOME", oldHome);
    F_AppPath_Reset();
    if (!ok)
        return false;
    return Bench::below(QStringLiteral("Send to hand-over, %1 files").arg(files), send, 5000);
}
