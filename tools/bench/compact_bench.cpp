// The maintenance menu's compaction and database copy on a clinic's file (2,000 patients with two
// years of readings, a quarter of them with their first year deleted) while another PC saves a
// patient's other-data values as its window does, every tenth of a second: how long each takes,
// and what the other PC's saves meanwhile do (wait, for how long, or fail with which message).
// No pass mark: the figures are for the clinic's instructions. On the full file a save that waits
// longer than the connection's busy timeout fails with the error box; that is printed, as found.
// The check mode's small file is compacted and copied within that time, so there every save must
// go through. The other PC is a second process of this program (--saves-beside).
#include "bench.h"
#include "frame/compact.h"
#include "frame/db.h"
#include "frame/dbcopy.h"
#include "frame/globals.h"
#include "frame/locale_format.h"
#include "otherdata/otherstore.h"
#include "platform/msgbox.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlQuery>
#include <QThread>
#include <algorithm>
#include <chrono>
#include <cstdio>

namespace {

const QString kPatient = QStringLiteral("P000123");

// Microseconds on the monotonic clock, which both processes share.
qint64 nowUs()
{
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The values one save writes; the first remark counts the saves, so that the last one can be
// found in the file.
QVector<T_OtherRow> values(int n)
{
    QVector<T_OtherRow> out;
    for (int i = 0; i < 30; ++i)
        out.push_back({Bench::kLastDay.addDays(-29 + i).toString(QStringLiteral("yyyy/MM/dd")), QString::number(60 + i % 9),
                       i ? QString() : QStringLiteral("save %1").arg(n)});
    return out;
}

void settings()
{
    G_Language = QStringLiteral("Japanese");
    S_LocaleFormat_Apply(QStringLiteral("yyyy/MM/dd"), QStringLiteral("/"), QStringLiteral("."));
}

struct Save {
    qint64 start = 0, end = 0;
    bool ok = false;
    int n = -1;
    QString box;
    double ms() const { return (end - start) / 1000.0; }
};

// One "save <start> <end> <ok> <n> <box>" line of the other PC.
bool parse(const QByteArray &line, Save &s)
{
    const QList<QByteArray> f = line.trimmed().split(' ');
    if (f.size() < 5 || f[0] != "save")
        return false;
    s.start = f[1].toLongLong();
    s.end = f[2].toLongLong();
    s.ok = f[3] == "1";
    s.n = f[4].toInt();
    s.box = QString::fromUtf8(line.trimmed().split(' ').mid(5).join(' '));
    return true;
}

// The other PC's saves read so far.
struct OtherPc {
    QProcess process;
    QList<Save> saves;
    QByteArray pending;

    void read()
    {
        pending += process.readAllStandardOutput();
        int nl;
        while ((nl = pending.indexOf('\n')) >= 0) {
            Save s;
            if (parse(pending.left(nl), s))
                saves << s;
            pending.remove(0, nl + 1);
        }
    }
    // Until a save that began after `after` has ended; false when the process ended first or
    // none came within a minute.
    bool saveAfter(qint64 after)
    {
        QElapsedTimer t;
        t.start();
        for (;;) {
            read();
            if (std::any_of(saves.begin(), saves.end(), [after](const Save &s) { return s.start > after; }))
                return true;
            if (process.state() == QProcess::NotRunning || t.elapsed() > 60000)
                return false;
            process.waitForReadyRead(1000);
        }
    }
};

// What the saves that overlapped [from, to] did.
void saysBeside(const QList<Save> &saves, qint64 from, qint64 to, const QString &what)
{
    int count = 0;
    double longest = 0;
    QStringList boxes;
    for (const Save &s : saves) {
        if (s.start >= to || s.end <= from)
            continue;
        ++count;
        if (s.ok)
            longest = std::max(longest, s.ms());
        else
            boxes << QStringLiteral("%1 ms: %2").arg(s.ms(), 0, 'f', 0).arg(s.box);
    }
    Bench::note(QStringLiteral("other PC's longest save that went through during the %1 (%2 saves, %3 failed)")
                    .arg(what).arg(count).arg(boxes.size()),
                longest);
    for (const QString &b : boxes)
        std::printf("%-28s failed save on the other PC after %s\n", "compact_beside_save", qPrintable(b));
}

double megabytes(const QString &path) { return QFileInfo(path).size() / 1048576.0; }

} // namespace

int Bench::savesBeside(const QStringList &args)
{
    settings();
    MsgBoxScript::begin();
    if (!F_Db_Open(args.value(0), G_DbConnName, &G_Db))
        return 2;
    const QString stop = args.value(1);
    for (int n = 0;; ++n) {
        const bool last = QFileInfo::exists(stop);
        MsgBoxScript::clear();
        const QVector<T_OtherRow> rows = values(n);
        const qint64 start = nowUs();
        const bool ok = F_OtherData_Save(kPatient, 0, QString(), QString(), rows);
        const qint64 end = nowUs();
        QStringList boxes;
        for (const ShownBox &b : MsgBoxScript::shown())
            boxes << QString(b.text).replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
        std::printf("save %lld %lld %d %d %s\n", (long long)start, (long long)end, ok ? 1 : 0, n, qPrintable(boxes.join(" | ")));
        std::fflush(stdout);
        if (last)
            break;
        // A busy reception desk, not a loop that never lets go of the file.
        QThread::msleep(100);
    }
    S_SharedDb_Close();
    return 0;
}

KELVANE_BENCH(compact_beside_save, "compaction and database copy of a 2,000-patient file while another PC saves a patient's data")
{
    settings();
    QElapsedTimer setup;
    setup.start();
    const QString path = Bench::scratchDir() + QStringLiteral("/clinic.mdb");
    if (!Bench::historyDb(QFileInfo(path).fileName(), true))
        return false;
    // Free space for the compaction to take back, as deletions leave it: the older half of the
    // history of every fourth patient.
    const QString cut = Bench::kLastDay.addDays(-Bench::sized(365, 5)).toString(QStringLiteral("yyyyMMdd"));
    QSqlQuery q(G_Db);
    for (const char *table : {"DATA_HINKAI", "DATA_MEAS"}) {
        if (!q.prepare(QStringLiteral("DELETE FROM %1 WHERE MEAS_DAY < ? AND CAST(SUBSTR(PATIENT_ID, 2) AS INTEGER) % 4 = 0")
                           .arg(QLatin1String(table))))
            return false;
        q.addBindValue(cut);
        if (!q.exec())
            return false;
    }
    q.finish();
    T_OtherInfo item;
    if (!F_OtherInfo_Save(kPatient, 0, {QStringLiteral("HbA1c"), QStringLiteral("%"), QStringLiteral("4"), QStringLiteral("12"), true, false}, item))
        return false;
    const int readings = Bench::rowCount(QStringLiteral("SELECT COUNT(*) FROM DATA_HINKAI"));
    S_SharedDb_Close();
    const double before = megabytes(path);
    Bench::note(QStringLiteral("set-up: %1 readings, %2 MB (not part of the case)").arg(readings).arg(before, 0, 'f', 0),
                setup.nsecsElapsed() / 1e6);

    OtherPc other;
    const QString stop = Bench::scratchDir() + QStringLiteral("/stop");
    other.process.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--saves-beside"), path, stop});
    bool ok = other.saveAfter(0);

    // As the maintenance menu does it: this PC's own connection closed, the file compacted.
    const qint64 c0 = nowUs();
    const bool compacted = ok && F_Database_Compact(path, F_DbTempPath_Get(path));
    const qint64 c1 = nowUs();
    ok = compacted && other.saveAfter(c1);
    const double after = megabytes(path);
    const QString copyPath = Bench::scratchDir() + QStringLiteral("/copy.mdb");
    const qint64 k0 = nowUs();
    const bool copied = ok && F_Database_Copy(path, copyPath);
    const qint64 k1 = nowUs();
    ok = copied && other.saveAfter(k1);

    QFile(stop).open(QIODevice::WriteOnly);
    const qint64 stopAt = nowUs();
    ok = other.saveAfter(stopAt) && ok;
    const bool ended = other.process.waitForFinished(60000) && other.process.exitStatus() == QProcess::NormalExit
                       && other.process.exitCode() == 0;
    other.read();
    if (!ended)
        other.process.kill();

    Bench::note(QStringLiteral("compaction, %1 MB to %2 MB%3").arg(before, 0, 'f', 0).arg(after, 0, 'f', 0)
                    .arg(compacted ? QString() : QStringLiteral(" FAILED")),
                (c1 - c0) / 1000.0);
    Bench::note(QStringLiteral("database copy%1").arg(copied ? QString() : QStringLiteral(" FAILED")), (k1 - k0) / 1000.0);
    QVector<double> alone;
    for (const Save &s : other.saves)
        if ((s.end <= c0 || s.start >= c1) && (s.end <= k0 || s.start >= k1))
            alone << s.ms();
    std::sort(alone.begin(), alone.end());
    if (!alone.isEmpty())
        Bench::note(QStringLiteral("other PC's save with nothing beside it (median of %1)").arg(alone.size()), alone[alone.size() / 2]);
    saysBeside(other.saves, c0, c1, QStringLiteral("compaction"));
    saysBeside(other.saves, k0, k1, QStringLiteral("copy"));
    const bool allSaved = std::all_of(other.saves.begin(), other.saves.end(), [](const Save &s) { return s.ok; });
    if (!ok || !ended || other.saves.isEmpty() || (Bench::checkMode() && !allSaved))
        return false;

    // The file lost its free space and kept every row; the copy holds them too; the other PC's
    // last save is the one the file holds.
    if (!F_Db_Open(path, G_DbConnName, &G_Db))
        return false;
    // the last save that went through is the one the file holds
    int last = -1;
    for (const Save &s : other.saves)
        if (s.ok)
            last = s.n;
    const QString lastRemark = QStringLiteral("save %1").arg(last);
    ok = after < before && Bench::rowCount(QStringLiteral("SELECT COUNT(*) FROM DATA_HINKAI")) == readings
         && Bench::rowCount(QStringLiteral("SELECT COUNT(*) FROM ") + F_OtherTable_Get(0)
                                + QStringLiteral(" WHERE PATIENT_ID = ? AND B01 = ?"),
                            {kPatient, lastRemark}) == 1;
    S_SharedDb_Close();
    ok = ok && F_Db_Open(copyPath, G_DbConnName, &G_Db) && Bench::rowCount(QStringLiteral("SELECT COUNT(*) FROM DATA_HINKAI")) == readings
         && Bench::rowCount(QStringLiteral("SELECT COUNT(*) FROM INF_PATIENT")) == 2000;
    S_SharedDb_Close();
    return ok;
}
