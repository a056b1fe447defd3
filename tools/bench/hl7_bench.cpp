// HL7 output of a full reception (999 readings) in both modes, and of a year of readings from the
// readings table: each run builds one message and appends it to its file.
#include "bench.h"
#include "exchange/hl7.h"
#include "frame/basedb.h"
#include "frame/db.h"
#include "frame/globals.h"
#include "frame/locale_format.h"
#include "platform/msgbox.h"
#include "records/patient.h"
#include "records/zones.h"
#include "settings/master.h"
#include "uitexts/uitexts_gen.h"

#include <QDate>
#include <QElapsedTimer>
#include <algorithm>
#include <QDir>
#include <QFileInfo>
#include <QSqlQuery>
#include <QVariant>

namespace {

// 2024 is a leap year, so the 366 days hl7Db writes from here end on 2024-12-31, exactly the range
// the readings-table run asks for.
const QDate kFirst(2024, 1, 1);
constexpr int kPerDay = 4;
// kTimes, kZones and kSlots run in parallel: index k is the same reading of the day in each. A
// change to one of them, or to kPerDay, has to be carried through the others and through the
// glucose columns 01, 03, 05 and 07 in hl7Db.
const char *const kTimes[kPerDay] = {"07:30", "12:10", "18:40", "22:30"};
const char *const kZones[kPerDay] = {"1", "2", "3", "4"};
const int kSlots[kPerDay] = {1, 3, 5, 7};

// Depends on day and k alone, so the day rows, the readings and the reception rows agree on each
// value. The result lies between 70 and 299: day 1, k 2 gives 70 + (37 + 106) % 230 = 213.
int value(int day, int k) { return 70 + (day * 37 + k * 53) % 230; }

// Day rows and readings of `days` days, open as G_Db.
bool hl7Db(int days)
{
    const QString path = Bench::scratchDir() + "/hl7.mdb";
    if (!F_BaseDbSchema_Create(path) || !F_Db_Open(path, G_DbConnName, &G_Db))
        return false;
    // One transaction around the whole fill; the commit is reached only when each insert
    // succeeded.
    bool ok = G_Db.transaction();
    QSqlQuery meas(G_Db), read(G_Db);
    ok = ok && meas.prepare(QStringLiteral(
        "INSERT INTO DATA_MEAS (PATIENT_ID, MEAS_DAY, GLUCOSE_01, GLUTIME_01, GLUCOSE_03, GLUTIME_03, GLUCOSE_05, "
        "GLUTIME_05, GLUCOSE_07, GLUTIME_07) VALUES ('P0001', ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    ok = ok && read.prepare(QStringLiteral(
        "INSERT INTO DATA_HINKAI (PATIENT_ID, MEAS_DAY, MEAS_TIME, SEQ, GLUCOSE, MARK, SAVE_DAY, SAVE_TZ) "
        "VALUES ('P0001', ?, ?, '0', ?, '0', ?, ?)"));
    for (int d = 0; ok && d < days; ++d) {
        const QString day = kFirst.addDays(d).toString(QStringLiteral("yyyyMMdd"));
        // Values are bound by position. The day comes first, then the inner loop adds a glucose
        // and time pair per reading, in the order of the column list; the row can run only after
        // all four pairs.
        meas.addBindValue(day);
        for (int k = 0; k < kPerDay; ++k) {
            // The tables take the time as 0730, while the reception rows keep the colon.
            const QString hhnn = QString::fromLatin1(kTimes[k]).remove(':');
            meas.addBindValue(value(d, k));
            meas.addBindValue(hhnn);
            read.addBindValue(day);
            read.addBindValue(hhnn);
            read.addBindValue(value(d, k));
            // The reading names its own day and the slot whose day-row column holds the same
            // value, so each reading has its counterpart in DATA_MEAS.
            read.addBindValue(day);
            read.addBindValue(QString::number(kSlots[k]));
            ok = ok && read.exec();
        }
        ok = ok && meas.exec();
    }
    return ok && G_Db.commit();
}

QList<T_Hl7Row> receptionRows(int count)
{
    QList<T_Hl7Row> rows;
    for (int i = 0; i < count; ++i) {
        // Four consecutive rows share a day. With 999 rows the last has i = 998, so d = 249 and k
        // = 2: 250 days, the last one a reading short, all within the days hl7Db filled.
        const int d = i / kPerDay, k = i % kPerDay;
        const QString day = kFirst.addDays(d).toString(QStringLiteral("yyyy/MM/dd"));
        rows << T_Hl7Row{day, QString::fromLatin1(kTimes[k]), QString::number(value(d, k)), QString(), day,
                         QString::fromLatin1(kZones[k]), QString(), true};
    }
    return rows;
}

void settings()
{
    G_Language = QStringLiteral("Japanese");
    S_LocaleFormat_Apply(QStringLiteral("yyyy/MM/dd"), QStringLiteral("/"), QStringLiteral("."));
    G_UNIT_FLG = QStringLiteral("1");
    // The closing slash matters: the bench joins a file name directly to this path.
    G_HL7_SAVE_PATH = Bench::scratchDir() + "/out/";
    QDir().mkpath(G_HL7_SAVE_PATH);
    G_HL7_TYPE = QStringLiteral("1");
    G_HL7_COMMENT_ADD = QStringLiteral("1");
    G_HL7_COMMENT_INFO = QStringLiteral("0");
    G_HL7_COMMENT_TYPE = QStringLiteral("1");
    G_HL7_FILE_NM_FMT = QStringLiteral("YYYYMMDDHHNNSS-");
    G_HL7_FILE_NM_ADD = QStringLiteral("1");
    G_HL7_FILE_NM_PREFIX.clear();
    G_HL7_FILE_NM_SUFFIX = QStringLiteral("_00.txt");
    G_PATIENT_ID = QStringLiteral("P0001");
    G_PATIENT_NM = QStringLiteral("山田 太郎");
    G_NAME_KANA = QStringLiteral("ﾔﾏﾀﾞ ﾀﾛｳ");
    G_ZoneTime = {QStringLiteral("06:00"), QStringLiteral("11:00"), QStringLiteral("16:00"), QStringLiteral("22:00"),
                  QStringLiteral("01:00")};
}

template <class Run> bool timed(const QString &what, Run run)
{
    bool ok = true;
    const Bench::Figure f = Bench::repeat([&] {
        QElapsedTimer t;
        t.start();
        // run() stands left of the &&, so a failed run does not stop the later ones and the number
        // of calls stays the same.
        ok = run() && ok;
        return t.nsecsElapsed() / 1e6;
    });
    Bench::report(what, f);
    return ok;
}

} // namespace

KELVANE_BENCH(hl7_output, "HL7 files of a 999-reading reception (both modes) and of a year of readings")
{
    settings();
    if (!hl7Db(366))
        return false;
    // Built once, outside the clock, so that both modes are timed on identical input.
    const QList<T_Hl7Row> rows = receptionRows(999);
    // The two modes alternate, five times each, so that neither gets the warm file alone; the
    // unfiltered run is the filtered run's reference.
    Bench::Figure filtered, all;
    bool ok = true;
    for (int run = 0; run < Bench::runs(); ++run) {
        for (const bool filter : {true, false}) {
            // "0" turns the day-table filter on, "1" sends all readings.
            G_HL7_FILLTER = filter ? QStringLiteral("0") : QStringLiteral("1");
            QElapsedTimer t;
            t.start();
            // After a failure ok skips the remaining outputs, and the bench returns false whatever
            // the times say.
            ok = ok && F_HL7_ReceiveData_Output(G_PATIENT_ID, rows);
            (filter ? filtered : all).add(t.nsecsElapsed() / 1e6);
        }
    }
    Bench::report(QStringLiteral("reception, 999 readings, day-table filter"), filtered);
    Bench::report(QStringLiteral("reception, 999 readings, all readings"), all);
    // The filtered mode may take up to twice as long as the unfiltered one. The check stands
    // before ok so that its line is reported even after an earlier failure.
    ok = Bench::atMost(QStringLiteral("filter against all readings"), Bench::percent(filtered, all), 200) && ok;
    // The loop above ends on the unfiltered mode, so the filter has to be switched on again.
    G_HL7_FILLTER = QStringLiteral("0");
    G_HL7_FILLTER = QStringLiteral("0");
    // Emptied here so that the count of boxes below covers the readings-table runs alone.
    MsgBoxScript::clear();
    ok = ok && timed(QStringLiteral("readings table, 1,464 readings of a year, filter"),
                     [&] { return F_HL7_HinkaiRows_Output(G_PATIENT_ID, F_HL7HinkaiRows_Get(G_PATIENT_ID, "20240101", "20241231")); });
    // the readings table's output says it is done, once a file
    ok = ok && Bench::boxesShown(L_F_HINKAI_DATA_DISP_MESSAGE_07, Bench::runs());
    // Every reading of the reception went out in the filtered run.
    const QString first = G_HL7_SAVE_PATH + QDir(G_HL7_SAVE_PATH).entryList(QDir::Files, QDir::Name).value(0);
    // A lower bound on the size, 150 bytes for each of the 999 readings or 149,850 in all; a file
    // that lost much of the reception falls below it.
    ok = ok && QFileInfo(first).size() > 999 * 150;
    S_SharedDb_Close();
    return ok;
}
