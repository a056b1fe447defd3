// A 999-reading download from the simulator over a pseudo-terminal into the received-data window,
// and its save: from the link's hand-off of the last frame to the filled, judged window, and the
// save of all 999 ticked rows (both tables, the last meter date, the list row), with two years of
// stored history against an empty file. Each must stay well under a second, and the history must
// not make either much slower.
#include "bench.h"
#include "metersim.h"

#include "frame/globals.h"
#include "frame/locale_format.h"
#include "meterlink/commform.h"
#include "meterlink/linkglobals.h"
#include "meterlink/linkhooks.h"
#include "platform/forms.h"
#include "platform/msgbox.h"
#include "records/config.h"
#include "records/dbquery.h"
#include "records/patient.h"
#include "reception/datareceive2.h"
#include "reception/recvhandoff.h"
#include "settings/master.h"
#include "uitexts/uitexts_gen.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSqlQuery>

#include <atomic>
#include <cstdio>
#include <thread>

namespace {

const QString kPatient = QStringLiteral("P001000");

QList<metersim::Reading> download999()
{
    QList<metersim::Reading> out;
    const QDateTime first(QDate(2024, 4, 1), QTime(6, 30));
    for (int n = 0; n < 999; ++n) {
        metersim::Reading r;
        r.value = 70 + (n * 37) % 250;
        r.dateTime = first.addSecs(qint64(n) * 8640 + 60 * (n % 7)).toString(QStringLiteral("yyyyMMddHHmm"));
        out << r;
    }
    return out;
}

// The file of one variant, open as G_Db, with the patient who receives (the history holds a row
// of that ID already: it takes the meter's serial number).
bool setUp(bool history)
{
    if (!Bench::historyDb(history ? QStringLiteral("history.mdb") : QStringLiteral("empty.mdb"), history))
        return false;
    QSqlQuery q(G_Db);
    return q.exec(QStringLiteral("INSERT OR REPLACE INTO INF_PATIENT (PATIENT_ID, PATIENT_NM, METER_SERIAL) "
                                 "VALUES ('P001000', 'Bench', '6342-1234567')"))
           && q.exec(QStringLiteral("INSERT INTO WA_SELECT_PATIENT_LOCAL (PATIENT_ID) VALUES ('P001000')"));
}

// Takes back what one run stored, so that the next run stores the same rows again.
bool undoRun()
{
    QSqlQuery q(G_Db);
    return q.exec(QStringLiteral("DELETE FROM DATA_HINKAI WHERE PATIENT_ID = 'REF' OR (PATIENT_ID = 'P001000' AND MEAS_DAY >= '20240401')"))
           && q.exec(QStringLiteral("DELETE FROM DATA_MEAS WHERE PATIENT_ID = 'REF' OR (PATIENT_ID = 'P001000' AND MEAS_DAY >= '20240401')"))
           && q.exec(QStringLiteral("UPDATE INF_PATIENT SET LAST_METER_DATE = NULL, LAST_METER_TIME = NULL WHERE PATIENT_ID = 'P001000'"));
}

// One download and save into the open file; false when the run went wrong.
bool runOnce(double &fillMs, double &saveMs, double &referenceMs)
{
    QSqlQuery q(G_Db);

    metersim::Pty pty;
    if (!pty.ok())
        return false;
    qputenv("KELVANE_COM1", pty.slavePath().toLocal8Bit());
    G_CommPort = 1;
    G_RECEIVE_MODE = QStringLiteral("0");
    G_PATIENT_ID.clear();
    G_MeterRequest = 0;
    m_dblReTime = 0;
    fillMs = -1;
    G_MeterLinkHooks() = MeterLinkHooks();
    G_MeterLinkHooks().recvDataDisp = [&fillMs] {
        QElapsedTimer t;
        t.start();
        S_RecvData_Disp();
        fillMs = t.nsecsElapsed() / 1e6;
    };
    G_RecvReview_Hook() = S_RecvReview_Open;
    FormUnload<CommForm>();
    FormOf<CommForm>();

    metersim::Config c;
    c.model = QStringLiteral("QM-6342");
    c.productCode = QStringLiteral("6342-");
    c.serial = QStringLiteral("1234567");
    c.replyTimeoutMs = 10000;
    c.readings = download999();
    metersim::Meter meter(c);
    std::atomic<bool> stop{false};
    std::thread t([&] { meter.run(pty.masterFd(), &stop); });
    QElapsedTimer wall;
    wall.start();
    while (fillMs < 0 && wall.elapsed() < 120000)
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    stop = true;
    t.join();
    FormUnload<CommForm>();
    qunsetenv("KELVANE_COM1");
    if (!FormLoaded<DataReceive2>() || FormOf<DataReceive2>().rows().size() != 999) {
        std::printf("%-28s the window holds %lld rows\n", "reception_window_999",
                    FormLoaded<DataReceive2>() ? (long long)FormOf<DataReceive2>().rows().size() : -1LL);
        return false;
    }
    QElapsedTimer s;
    s.start();
    FormOf<DataReceive2>().Cmd_Save_Click();
    saveMs = s.nsecsElapsed() / 1e6;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    q.exec(QStringLiteral("SELECT COUNT(*) FROM DATA_HINKAI WHERE PATIENT_ID = 'P001000' AND MEAS_DAY >= '20240401'"));
    const int stored = q.next() ? q.value(0).toInt() : -1;
    q.finish();
    // The save's reference: the same number of readings and day rows as bare inserts, under
    // another patient of the same file.
    referenceMs = Bench::bareInsertMs(
        {{QStringLiteral("INSERT INTO DATA_HINKAI (PATIENT_ID, MEAS_DAY, MEAS_TIME, SEQ, GLUCOSE, SAVE_DAY, SAVE_TZ, "
                         "HYPO_FLG, BEFORE_MEAL, MEAL_ELAPSED_TIME, MEAL_AMOUNT, AFTER_EXERCISE, MEAL, MARK) "
                         "VALUES ('REF', ?, ?, '0', ?, ?, ?, NULL, NULL, NULL, NULL, NULL, NULL, '0')"),
          999,
          [](int n) {
              const QString day = QDate(2024, 4, 1).addDays(n / 10).toString(QStringLiteral("yyyyMMdd"));
              return QVariantList{day, QStringLiteral("%1").arg(n % 10 * 230, 4, 10, QLatin1Char('0')), 70 + (n * 37) % 250,
                                  day, QString::number(1 + n % 8)};
          }},
         {QStringLiteral("INSERT INTO DATA_MEAS (PATIENT_ID, MEAS_DAY, GLUCOSE_01, GLUTIME_01) VALUES ('REF', ?, ?, ?)"),
          100,
          [](int d) {
              return QVariantList{QDate(2024, 4, 1).addDays(d).toString(QStringLiteral("yyyyMMdd")), 100, QStringLiteral("0630")};
          }}});
    G_MeterLinkHooks() = MeterLinkHooks();
    G_RecvReview_Hook() = nullptr;
    if (stored != 999) {
        std::printf("%-28s %d readings stored\n", "reception_window_999", stored);
        return false;
    }
    // the save says it is done, and nothing else
    return Bench::boxesShown(L_F_DATA_RECEIVE_2_MESSAGE_05 + QLatin1Char(' ') + L_F_DATA_RECEIVE_2_MESSAGE_04, 1);
}

} // namespace

KELVANE_BENCH(reception_window_999,
              "999 readings from the link's hand-off to the judged window, and their save: two years of history vs none")
{
    G_Language = QStringLiteral("Japanese");
    S_LocaleFormat_Apply(QStringLiteral("yyyy/MM/dd"), QStringLiteral("/"), QStringLiteral("."));
    G_UNIT_FLG = QStringLiteral("1");
    G_AUTO_SAVE = QStringLiteral("0");
    G_AUTO_DISP = QStringLiteral("0");
    G_RETURN_PRINT_2 = QStringLiteral("000000000000");
    G_HL7_OUTPUT_FLG = QStringLiteral("0");
    G_OperationLock = false;
    // the patient list's limits and warning period, as a clinic has them
    G_KEIKOKU_KIKAN = QStringLiteral("1");
    G_NORMAL_MAX1 = G_NORMAL_MAX2 = QStringLiteral("301");
    G_NORMAL_MIN1 = G_NORMAL_MIN2 = QStringLiteral("70");
    MsgBoxScript::begin(); // the done message is answered, not shown
    bool ok = true;
    Bench::Figure fill[2], save[2];
    for (const bool history : {false, true}) {
        if (!setUp(history))
            return false;
        Bench::Figure reference;
        for (int run = 0; run < Bench::runs(); ++run) {
            double f = -1, s = -1, r = -1;
            if (!runOnce(f, s, r) || !undoRun())
                f = s = r = -1;
            fill[history].add(f);
            save[history].add(s);
            reference.add(r);
        }
        S_SharedDb_Close();
        const QString what = QString::fromLatin1(history ? "history" : "empty");
        ok = Bench::below(QStringLiteral("%1: hand-off to the judged window").arg(what), fill[history], 1000) && ok;
        ok = Bench::below(QStringLiteral("%1: save of 999 rows").arg(what), save[history], 60) && ok;
        Bench::report(QStringLiteral("%1: reference, the same rows as bare inserts").arg(what), reference);
        Bench::report(QStringLiteral("%1: save against the reference").arg(what), Bench::percent(save[history], reference),
                      Bench::Unit::Percent);
    }
    MsgBoxScript::end();
    Bench::report(QStringLiteral("history against empty: fill"), Bench::percent(fill[1], fill[0]), Bench::Unit::Percent);
    Bench::report(QStringLiteral("history against empty: save"), Bench::percent(save[1], save[0]), Bench::Unit::Percent);
    return ok;
}
