#pragma once
// The day table against the readings: after any store, every slot of a patient's day rows that a
// meter reading filled holds what the readings stored in DATA_HINKAI for that day and slot give
// under the patient's rule (G_SMBG_UP_TYPE "1": the lowest value, else the reading taken last), and
// a slot that readings fill is not empty. A value typed by hand (no meter time) is the user's and
// is not checked. Also a download stored as the reception's save stores it, here or as another PC
// (a process of its own: `storeDownload`).
#include "common/recordsfixture.h"
#include "frame/slots.h"
#include "records/config.h"
#include "records/dbquery.h"
#include "records/zones.h"
#include "reception/measstore.h"

#include <QMap>
#include <QProcess>
#include <QSqlQuery>
#include <algorithm>
#include <memory>

namespace slotcheck {

// The slots that break the rule, one a line ("20250102 slot 3: 241 at 1100, readings give 278 at
// 1500"); empty when every slot keeps it.
inline QString violations(const QString &patientId)
{
    const bool lowest = G_SMBG_UP_TYPE == QLatin1String("1");
    struct Reading {
        QString moment; // MEAS_DAY + MEAS_TIME
        int value;
        QString time;
    };
    QMap<QString, QList<Reading>> best; // "day slot n" -> the readings as good as the best
    QSqlQuery q(G_Db);
    q.prepare("SELECT SAVE_DAY, SAVE_TZ, MEAS_DAY, MEAS_TIME, GLUCOSE FROM DATA_HINKAI WHERE PATIENT_ID = ? "
              "AND GLUCOSE IS NOT NULL AND COALESCE(MARK, '') IN ('', '0', '6')");
    q.addBindValue(patientId);
    q.exec();
    while (q.next()) {
        const QString key = q.value(0).toString() + " slot " + q.value(1).toString().trimmed();
        const Reading r{q.value(2).toString() + q.value(3).toString(), q.value(4).toInt(), q.value(3).toString()};
        QList<Reading> &b = best[key];
        const bool better = b.isEmpty() || (lowest ? r.value < b[0].value : r.moment > b[0].moment);
        const bool asGood = !b.isEmpty() && (lowest ? r.value == b[0].value : r.moment == b[0].moment);
        if (better)
            b = {r};
        else if (asGood)
            b << r;
    }
    const auto given = [](const QList<Reading> &b) {
        QStringList s;
        for (const Reading &r : b)
            s << QString("%1 at %2").arg(r.value).arg(r.time);
        return s.join(" or ");
    };
    QStringList out;
    QStringList cols;
    for (int n = 1; n <= 8; ++n)
        cols << QString("GLUCOSE_%1").arg(n, 2, 10, QChar('0'));
    for (int n = 1; n <= 8; ++n)
        cols << QString("GLUTIME_%1").arg(n, 2, 10, QChar('0'));
    q.prepare("SELECT MEAS_DAY, " + cols.join(", ") + " FROM DATA_MEAS WHERE PATIENT_ID = ? ORDER BY MEAS_DAY");
    q.addBindValue(patientId);
    q.exec();
    while (q.next()) {
        for (int n = 1; n <= 8; ++n) {
            const QString key = q.value(0).toString() + " slot " + QString::number(n);
            const QList<Reading> b = best.take(key);
            const QVariant value = q.value(n);
            const QString time = q.value(8 + n).toString().trimmed();
            if (value.isNull()) {
                if (!b.isEmpty())
                    out << key + ": empty, readings give " + given(b);
                continue;
            }
            if (time.isEmpty())
                continue; // typed by hand
            const bool held = std::any_of(b.cbegin(), b.cend(), [&](const Reading &r) {
                return r.value == value.toInt() && r.time == time;
            });
            if (!held)
                out << key + QString(": %1 at %2, readings give ").arg(value.toInt()).arg(time)
                           + (b.isEmpty() ? QString("none") : given(b));
        }
    }
    for (auto it = best.cbegin(); it != best.cend(); ++it)
        out << it.key() + ": no day row, readings give " + given(it.value());
    return out.join('\n');
}

// Stores a download as the reception's save does: both stores for every reading, in one write
// transaction with a store batch. A reading is "yyyymmdd hh:mm value"; its zone and storage day
// come from the patient's zone times (G_ZoneTime). False when something was refused.
inline bool storeDownload(const QString &patientId, const QStringList &readings)
{
    bool stored = true;
    const bool ran = F_Reported_Run([&] {
        S_Transaction_Run([&] {
            T_StoreBatch batch;
            for (const QString &line : readings) {
                const QStringList f = line.split(' ');
                const QDate day = QDate::fromString(f.value(0), "yyyyMMdd");
                const QString measDate = day.toString("yyyy/MM/dd");
                QString storage = measDate;
                const QString zone = QString::number(F_TimeZone_Get(f.value(1), f.value(0), storage));
                QString mark;
                stored = stored && S_SlotReading_Save(patientId, storage, f.value(1), zone, "", f.value(2), mark, "")
                         && S_Reading_Save(patientId, measDate, f.value(1), "", "", f.value(2), "", "", "", "", "", zone);
            }
        });
    });
    return ran && stored;
}

// The helper process: storeDownload <file> <patient> <slot rule> <reading>...
inline int storeDownloadMain(T_Application &, const QStringList &args)
{
    MsgBoxScript::begin();
    if (!F_Db_Open(args.value(0), G_DbConnName, &G_Db))
        return 2;
    S_LocaleFormat_Apply("yyyy/MM/dd", "/", ".");
    G_ZoneTime = {"06:00", "11:00", "16:00", "22:00", "01:00"};
    G_SMBG_UP_TYPE = args.value(2);
    const bool ok = storeDownload(args.value(1), args.mid(3));
    S_SharedDb_Close();
    return ok && MsgBoxScript::shown().isEmpty() ? 0 : 1;
}

// Starts another PC storing a download into the file of G_Db (the caller waits for it).
inline std::unique_ptr<QProcess> otherPcStore(const QString &patientId, const QStringList &readings)
{
    return std::unique_ptr<QProcess>(testkit::helperStart(
        "storeDownload", QStringList{G_Db.databaseName(), patientId, G_SMBG_UP_TYPE} + readings));
}
// Whether such a process ended having stored its download.
inline bool stored(QProcess &p)
{
    return p.waitForFinished(120000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

} // namespace slotcheck

KELVANE_TEST_HELPER(storeDownload, slotcheck::storeDownloadMain);
