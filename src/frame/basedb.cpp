/*
 * Builds a new database file from SQL resources and, on request, fills it with generated sample
 * data. create does the work for both public creators: it makes the file, runs the schema,
 * samples.sql and writeSamples in one transaction, and deletes the file again if a step fails.
 * writeSamples derives each patient's readings from a seeded generator, groups them by storage day
 * for DATA_MEAS and writes them singly to DATA_HINKAI. The values depend on the order of the
 * generator calls, so a change of that order changes the samples.
 */
#include "frame/basedb.h"
#include "frame/db.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

QDate F_SampleLastDay_Get() { return QDate(2025, 2, 2); }

QStringList F_BaseDbSql_Get(const QString &name)
{
    QFile f(QStringLiteral(":/db/") + name);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QStringList lines;
    for (const QString &line : QString::fromUtf8(f.readAll()).split(QLatin1Char('\n')))
        if (!line.trimmed().startsWith(QLatin1String("--")))
            lines << line;
    QStringList statements;
    static const QRegularExpression end(QStringLiteral(";\\s*(\\n|$)"));
    for (const QString &s : lines.join(QLatin1Char('\n')).split(end))
        if (!s.trimmed().isEmpty())
            statements << s.trimmed();
    return statements;
}

namespace {

// A small fixed generator, so that every build ships the same sample values.
struct Lcg {
    quint32 state;
    // Both lo and hi are possible results. The low eight bits are discarded because they repeat
    // after short periods in a generator of this kind. Seed 908 first gives state 2525292923,
    // shifted 9864425, and for 420 to 450 (31 values) the remainder 8, so the result is 428.
    int next(int lo, int hi)
    {
        state = state * 1664525u + 1013904223u;
        return lo + static_cast<int>((state >> 8) % static_cast<quint32>(hi - lo + 1));
    }
};

struct SamplePatient {
    const char *id;
    bool mmol;
    bool insulin;
    quint32 seed;
};

const SamplePatient kSamplePatients[] = {
    {"999999999999908", true, false, 908u},
    {"999999999999998", true, true, 998u},
    {"999999999999909", false, false, 909u},
    {"999999999999999", false, true, 999u},
};

// measDay and saveDay differ for slot 8 alone, where a reading after midnight is stored under the
// day before. mgdl stays in mg/dL for every patient; the conversion happens on writing.
struct Reading {
    QDate measDay;
    int minutes; // time of day
    int slot;    // 1..8
    QDate saveDay;
    int mgdl;
    bool afterMeal;
};

QString hhnn(int minutes) { return QStringLiteral("%1%2").arg(minutes / 60, 2, 10, QLatin1Char('0')).arg(minutes % 60, 2, 10, QLatin1Char('0')); }

// Executes a prepared query with the values bound so far. Qt restarts positional binding after
// exec, so callers bind a full set again for each row.
bool run(QSqlQuery &q, QString *error)
{
    if (q.exec())
        return true;
    if (error)
        *error = q.lastError().text();
    return false;
}

bool writeSamples(QSqlDatabase &db, QString *error)
{
    QSqlQuery meas(db), hinkai(db), last(db);
    meas.prepare(QStringLiteral(
        "INSERT INTO DATA_MEAS (PATIENT_ID, MEAS_DAY, GLUCOSE_01, GLUCOSE_02, GLUCOSE_03, GLUCOSE_04, GLUCOSE_05, "
        "GLUCOSE_06, GLUCOSE_07, GLUCOSE_08, GLUTIME_01, GLUTIME_02, GLUTIME_03, GLUTIME_04, GLUTIME_05, GLUTIME_06, "
        "GLUTIME_07, GLUTIME_08, INSULIN_01, INSULIN_02, INSULIN_03, INSULIN_04, MEAL_01_1, MEAL_02_1, MEAL_03_1, "
        "EXERCISE_1, WEIGHT, MEMO_01, COMMENT_01) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
        "?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    hinkai.prepare(QStringLiteral(
        "INSERT INTO DATA_HINKAI (PATIENT_ID, MEAS_DAY, MEAS_TIME, SEQ, GLUCOSE, MARK, MEAL, SAVE_DAY, SAVE_TZ, "
        "HYPO_FLG, BEFORE_MEAL, MEAL_ELAPSED_TIME, MEAL_AMOUNT, AFTER_EXERCISE) "
        "VALUES (?, ?, ?, '0', ?, ?, ?, ?, ?, '', '', '', '', '')"));
    last.prepare(QStringLiteral("UPDATE INF_PATIENT SET LAST_METER_DATE = ?, LAST_METER_TIME = ? WHERE PATIENT_ID = ?"));

    const QDate lastDay = F_SampleLastDay_Get();
    // 27 days back from 2025-02-02 gives 2025-01-06. That makes 28 days with both ends, and dayNo
    // runs from 0 to 27.
    const QDate firstDay = lastDay.addDays(-27);
    for (const SamplePatient &p : kSamplePatients) {
        Lcg rnd{p.seed};
        const QString id = QString::fromLatin1(p.id);
        QList<Reading> readings;
        for (QDate d = firstDay; d <= lastDay; d = d.addDays(1)) {
            const int dayNo = static_cast<int>(firstDay.daysTo(d));
            // The calls inside the braces are evaluated left to right, time before value. Each one
            // moves the patient's number stream on, so inserting or reordering a reading changes
            // the samples after it.
            readings.append({d, rnd.next(420, 450), 1, d, rnd.next(92, 168), false});
            if (dayNo % 2 == 0)
                readings.append({d, rnd.next(540, 570), 2, d, rnd.next(150, 245), true});
            readings.append({d, rnd.next(705, 735), 3, d, rnd.next(88, 160), false});
            if (dayNo % 3 == 1)
                readings.append({d, rnd.next(800, 830), 4, d, rnd.next(140, 230), true});
            readings.append({d, rnd.next(1050, 1110), 5, d, rnd.next(95, 175), false});
            if (dayNo % 2 == 1)
                readings.append({d, rnd.next(1170, 1200), 6, d, rnd.next(150, 260), true});
            if (dayNo % 5 != 4)
                readings.append({d, rnd.next(1335, 1380), 7, d, rnd.next(105, 195), false});
            // A reading after midnight but before breakfast belongs to the day before.
            if (dayNo % 7 == 3 && d < lastDay)
                readings.append({d.addDays(1), rnd.next(150, 180), 8, d, rnd.next(80, 140), false});
        }
        // A low and a high value, so that the patient list shows its warnings.
        readings[readings.size() - 4].mgdl = 58;
        // Both positions depend on the schedule above. It yields 148 readings per patient, so the
        // low value lands on index 144, slot 3 of the last day, and the high one on index 74, slot
        // 7 of the day with dayNo 13.
        readings[readings.size() / 2].mgdl = 318;

        // Values in mmol/L are kept in tenths and rounded: 110 mg/dL gives 61.1 + 0.5, cut to 61,
        // which is 6.1 mmol/L.
        auto stored = [&p](int mgdl) { return p.mmol ? static_cast<int>(mgdl * 10.0 / 18.0 + 0.5) : mgdl; };
        // Grouped by storage day, so that a slot 8 reading joins the row of the day before its
        // measurement. QMap iterates in date order, and as every day has readings, the dayNo below
        // matches the calendar day.
        QMap<QDate, QList<Reading>> byDay;
        for (const Reading &r : readings)
            byDay[r.saveDay].append(r);
        int dayNo = 0;
        for (auto it = byDay.cbegin(); it != byDay.cend(); ++it, ++dayNo) {
            // Typed nulls, so that a slot without a reading is stored as NULL and not as 0.
            QVariant glu[8], time[8];
            for (int s = 0; s < 8; ++s) {
                glu[s] = QVariant(QMetaType::fromType<int>());
                time[s] = QVariant(QMetaType::fromType<QString>());
            }
            for (const Reading &r : it.value()) {
                glu[r.slot - 1] = stored(r.mgdl);
                time[r.slot - 1] = hhnn(r.minutes);
            }
            // The binding order must follow the column list of the INSERT: two keys, eight values,
            // eight times, four insulin fields, three meals, exercise, weight, memo and comment,
            // 29 in all.
            meas.addBindValue(id);
            meas.addBindValue(it.key().toString(QStringLiteral("yyyyMMdd")));
            for (const QVariant &v : glu)
                meas.addBindValue(v);
            for (const QVariant &v : time)
                meas.addBindValue(v);
            const QString units = p.insulin ? QString::number(6 + dayNo % 3) : QString();
            meas.addBindValue(units);
            meas.addBindValue(units);
            meas.addBindValue(p.insulin ? QString::number(7 + dayNo % 2) : QString());
            meas.addBindValue(p.insulin ? QStringLiteral("10") : QString());
            meas.addBindValue(QString());
            meas.addBindValue(QString());
            meas.addBindValue(QString());
            meas.addBindValue(QString());
            // The weight is set on days 0, 7, 14 and 21, as 62.0, 62.6, 63.2 and 62.3.
            meas.addBindValue(dayNo % 7 == 0 ? QVariant(62.0 + (dayNo % 5) * 0.3) : QVariant(QMetaType::fromType<double>()));
            meas.addBindValue(dayNo % 9 == 4 ? QVariant(QStringLiteral("30分散歩")) : QVariant(QMetaType::fromType<QString>()));
            meas.addBindValue(QString());
            if (!run(meas, error))
                return false;
            for (const Reading &r : it.value()) {
                hinkai.addBindValue(id);
                hinkai.addBindValue(r.measDay.toString(QStringLiteral("yyyyMMdd")));
                hinkai.addBindValue(hhnn(r.minutes));
                hinkai.addBindValue(stored(r.mgdl));
                hinkai.addBindValue(QStringLiteral("0"));
                hinkai.addBindValue(r.afterMeal ? QStringLiteral("○") : QString());
                hinkai.addBindValue(r.saveDay.toString(QStringLiteral("yyyyMMdd")));
                hinkai.addBindValue(QString::number(r.slot));
                if (!run(hinkai, error))
                    return false;
            }
        }
        // One control-solution check: a reading that never reaches the day table.
        hinkai.addBindValue(id);
        hinkai.addBindValue(firstDay.addDays(10).toString(QStringLiteral("yyyyMMdd")));
        hinkai.addBindValue(QStringLiteral("1000"));
        hinkai.addBindValue(stored(110));
        hinkai.addBindValue(QStringLiteral("1"));
        hinkai.addBindValue(QString());
        hinkai.addBindValue(firstDay.addDays(10).toString(QStringLiteral("yyyyMMdd")));
        hinkai.addBindValue(QStringLiteral("3"));
        if (!run(hinkai, error))
            return false;

        // Found by measuring day and time, not by storage day. The control-solution check is not
        // in readings, so it cannot become the patient's last meter date.
        Reading newest = readings.first();
        for (const Reading &r : readings)
            if (r.measDay > newest.measDay || (r.measDay == newest.measDay && r.minutes > newest.minutes))
                newest = r;
        last.addBindValue(newest.measDay.toString(QStringLiteral("yyyyMMdd")));
        last.addBindValue(hhnn(newest.minutes));
        last.addBindValue(id);
        if (!run(last, error))
            return false;
    }
    return true;
}

bool create(const QString &path, bool withRows, QString *error)
{
    // This test comes before the file is created, so the removal at the end can hit just a file
    // made by this call.
    if (QFileInfo::exists(path)) {
        if (error)
            *error = QStringLiteral("File already exists: ") + path;
        return false;
    }
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly)) {
            if (error)
                *error = f.errorString();
            return false;
        }
    }
    const QString conn = QStringLiteral("BaseDbCreate");
    bool ok = false;
    {
        // db and the queries must be destroyed before S_Db_Close runs: Qt counts a connection that
        // is still referenced as in use, and an open file cannot normally be deleted on Windows.
        QSqlDatabase db;
        QSqlError err;
        if (!F_Db_Open(path, conn, &db, &err)) {
            if (error)
                *error = err.text();
        } else if (!F_WriteTransaction_Begin(db, &err)) {
            if (error)
                *error = err.text();
        } else {
            QStringList statements = F_BaseDbSql_Get(QStringLiteral("schema.sql"));
            if (statements.isEmpty() && error)
                *error = QStringLiteral("The schema resource is missing.");
            ok = !statements.isEmpty();
            if (withRows)
                statements += F_BaseDbSql_Get(QStringLiteral("samples.sql"));
            for (const QString &s : statements) {
                if (!ok)
                    break;
                QSqlQuery q(db);
                if (!q.exec(s)) {
                    ok = false;
                    if (error)
                        *error = q.lastError().text() + QStringLiteral("\n") + s;
                }
            }
            // Runs after the SQL scripts because it updates INF_PATIENT: an UPDATE for a missing
            // row changes nothing and reports no error, so the patients have to be there first.
            if (ok && withRows)
                ok = writeSamples(db, error);
            if (ok && !F_Transaction_Commit(db, &err)) {
                ok = false;
                if (error)
                    *error = err.text();
            } else if (!ok) {
                S_Transaction_Rollback(db);
            }
        }
    }
    S_Db_Close(conn);
    if (!ok)
        QFile::remove(path);
    return ok;
}

} // namespace

bool F_BaseDb_Create(const QString &path, QString *error) { return create(path, true, error); }

bool F_BaseDbSchema_Create(const QString &path, QString *error) { return create(path, false, error); }

QStringList F_SamplePatientIds_Get(bool mmol)
{
    QStringList ids;
    for (const SamplePatient &p : kSamplePatients)
        if (p.mmol == mmol)
            ids << QString::fromLatin1(p.id);
    return ids;
}
