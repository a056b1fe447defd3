#include "records/worktable.h"
#include "frame/globals.h"
#include <QRegularExpression>
#include "frame/locale_format.h"
#include "frame/units.h"
#include "records/config.h"
#include "records/dbquery.h"
#include "records/lastday.h"
#include "records/patient.h"
#include "settings/master.h"
#include "uitexts/uitexts_gen.h"

#include <QHash>
#include <QVector>
#include <algorithm>
#include <cmath>

QString G_MarkLowGlu = QStringLiteral("★");
QString G_MarkNoView = QStringLiteral("▲");
QString G_LastMeasDate;
QString G_LastDoctorDate;

namespace {

const QString kTable = QStringLiteral("WA_SELECT_PATIENT_LOCAL");

// The work tables a computation may write; a name is never taken from elsewhere.
QString workTable(const QString &name)
{
    for (const char *t : {"WA_SELECT_PATIENT_LOCAL", "WA_SELECT_PATIENT_ORVIO"}) {
        if (name == QLatin1String(t))
            return QLatin1String(t);
    }
    throw DbFailure(QSqlError(QString(), QStringLiteral("Unknown work table: ") + name, QSqlError::StatementError));
}

// A prefix of the list filter as a regular expression anchored at the start. The prefix keeps the
// pattern characters of the filter's match: "*" any run, "?" any character, "#" a digit, "[...]" a
// character list ("[!...]" its complement); letters match in either case. Every other character
// stands for itself, "%" and "_" included; an unclosed "[" stands for itself as well. The match runs
// here rather than in SQL, whose LIKE knows only some of these.
QRegularExpression prefixPattern(const QString &prefix)
{
    QString p = QStringLiteral("^");
    for (int i = 0; i < prefix.size(); ++i) {
        const QChar c = prefix[i];
        if (c == QLatin1Char('*')) {
            p += QStringLiteral(".*");
        } else if (c == QLatin1Char('?')) {
            p += QLatin1Char('.');
        } else if (c == QLatin1Char('#')) {
            p += QStringLiteral("[0-9]");
        } else if (c == QLatin1Char('[') && prefix.indexOf(QLatin1Char(']'), i + 1) > i + 1) {
            const int close = prefix.indexOf(QLatin1Char(']'), i + 1);
            QString body = prefix.mid(i + 1, close - i - 1);
            i = close;
            const bool negate = body.startsWith(QLatin1Char('!'));
            if (negate)
                body.remove(0, 1);
            QString items;
            for (const QChar a : body) {
                if (a == QLatin1Char('\\') || a == QLatin1Char('^') || a == QLatin1Char('[') || a == QLatin1Char(']'))
                    items += QLatin1Char('\\');
                items += a;
            }
            if (items.isEmpty())
                continue; // "[]" and "[!]" match nothing extra
            p += QLatin1Char('[') + (negate ? QStringLiteral("^") : QString()) + items + QLatin1Char(']');
        } else {
            p += QRegularExpression::escape(QString(c));
        }
    }
    return QRegularExpression(p, QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
}

short limitOr(const QVariant &rowValue, const QString &clinic)
{
    return F_Text_Get(rowValue).isEmpty() ? F_Short_Get(clinic) : F_Short_Get(rowValue);
}

// Whether a stored day reads as a date through the display mask, remembered per day text: the
// list asks it for every day row of every patient, and the same days recur from patient to patient.
bool storedDayReadable(const QString &measDay)
{
    static QHash<QString, bool> known;
    static QString mask, sep;
    if (mask != G_DateMaskYmd || sep != G_DateSep || known.size() > 100000) {
        known.clear();
        mask = G_DateMaskYmd;
        sep = G_DateSep;
    }
    const auto it = known.constFind(measDay);
    if (it != known.cend())
        return *it;
    const bool readable = F_DateText_Get(F_StoredDay_Mask(measDay)).isValid();
    known.insert(measDay, readable);
    return readable;
}

struct UnloadGuard {
    T_ProgressSink *sink;
    ~UnloadGuard()
    {
        if (sink)
            sink->Unload();
    }
};

const QString kPeriodSql = QStringLiteral("SELECT MEAS_DAY, GLUCOSE_01, GLUCOSE_02, GLUCOSE_03, GLUCOSE_04, GLUCOSE_05, "
                                          "GLUCOSE_06, GLUCOSE_07, GLUCOSE_08 FROM DATA_MEAS WHERE PATIENT_ID = ? AND "
                                          "MEAS_DAY > ? AND MEAS_DAY <= ?");

// The warning period ending at the last measurement day, as stored days.
struct PeriodWindow {
    QDate last;
    QString lower, upper, week;
    // False when the last measurement day (a masked date text) is no date.
    bool Set(const QString &lastMeasDay, short periodDays)
    {
        last = F_DateText_Get(lastMeasDay);
        if (!last.isValid())
            return false;
        upper = F_StoredDay_Text(last);
        lower = F_StoredDay_Text(last.addDays(-periodDays));
        week = F_StoredDay_Text(last.addDays(-7));
        return true;
    }
};

struct Limits {
    short high1, low1, high2, low2;
};

// The marks and statistics of one patient's period, fed with its day rows in any order.
class PeriodTally
{
public:
    PeriodTally(const PeriodWindow &w, const Limits &l) : m_w(w), m_l(l) {}

    // A row of MEAS_DAY and GLUCOSE_01..08 starting at `first`.
    void Add(const QVariantList &row, int first)
    {
        const QString measDay = F_Text_Get(row[first]);
        const bool inWeek = measDay > m_w.week && storedDayReadable(measDay);
        for (int k = 0; k < 8; ++k) {
            const QVariant &cell = row[first + 1 + k];
            if (!F_ValueNumeric(cell))
                continue;
            const short v = F_Short_Get(cell);
            const short hiLimit = k >= 6 ? m_l.high2 : m_l.high1;
            const short loLimit = k >= 6 ? m_l.low2 : m_l.low1;
            if (v > 0)
                ++m_positive;
            if (m_highest == -1 || v > m_highest)
                m_highest = v;
            if (m_lowest == -1 || v < m_lowest)
                m_lowest = v;
            m_sum += float(v);
            if (v <= loLimit) {
                ++m_lowCount;
                if (inWeek)
                    ++m_slotLow[k];
            }
            if (v >= hiLimit)
                ++m_highCount;
        }
    }

    // Writes the patient's row of `table` (a checked work table); nothing when the period held no
    // value above 0.
    void S_Result_Write(const QString &table, const QString &patientId, const QString &lastViewDay,
                        short periodDays) const
    {
        if (m_positive == 0)
            return;
        const float mean = float(F_Num_Get(F_Round_Format(double(m_sum) / m_positive, 1)));
        QString marks;
        for (short c : m_slotLow) {
            if (c >= 2) {
                marks = G_MarkLowGlu;
                break;
            }
        }
        const QDate c = F_DateText_Get(lastViewDay);
        if (!c.isValid() || m_w.last >= c.addDays(periodDays))
            marks += G_MarkNoView;

        // The shortest text of the single-precision mean, always with "." as decimal point.
        const QString ave = QString::number(double(mean), 'g', 7);
        S_Statement_Exec(QStringLiteral("UPDATE %1 SET KEIKOKU_MOJI = ?, ABNOMAL_CNT_L = ?, ABNOMAL_CNT_H = ?, "
                                        "GLUCOSE_HI = ?, GLUCOSE_LOW = ?, GLUCOSE_AVE = ? WHERE PATIENT_ID = ?")
                             .arg(table),
                         {F_Bind_Text(marks), int(m_lowCount), int(m_highCount), int(m_highest), int(m_lowest), ave,
                          patientId});
    }

private:
    const PeriodWindow &m_w;
    Limits m_l;
    long m_positive = 0;
    short m_highest = -1, m_lowest = -1;
    float m_sum = 0;
    short m_lowCount = 0, m_highCount = 0;
    short m_slotLow[8] = {0, 0, 0, 0, 0, 0, 0, 0};
};

} // namespace

short F_KeikokuDays_Get()
{
    bool ok = false;
    const double weeks = F_Num_Get(G_KEIKOKU_KIKAN, &ok);
    if (!ok)
        throw TypeMismatch();
    const double days = std::nearbyint(weeks * 7);
    if (days < -32768 || days > 32767)
        throw ValueOverflow();
    return short(days);
}

QString F_PatientFilter_Get(QVariantList *values)
{
    Q_UNUSED(values);
    if (F_Num_Get(G_CONDITION_MODE1) != 1)
        return QString();
    QStringList conds;
    if (G_CONDITION_C_SEX1 == 1)
        conds << (F_Num_Get(G_CONDITION_SEX1) == 0 ? QStringLiteral("P.SEIBETU = '1'") : QStringLiteral("P.SEIBETU = '2'"));
    if (G_CONDITION_C_DTYPE1 == 1) {
        const double t = F_Num_Get(G_CONDITION_DTYPE1);
        conds << (t == 0 ? QStringLiteral("P.DM_TYPE = '1'")
                         : t == 1 ? QStringLiteral("P.DM_TYPE = '2'") : QStringLiteral("(P.DM_TYPE = '3' OR P.DM_TYPE = '0')"));
    }
    return conds.join(QLatin1String(" AND "));
}

bool F_PatientPrefix_Match(const QString &patientId, const QString &nameKana)
{
    if (F_Num_Get(G_CONDITION_MODE1) != 1)
        return true;
    if (G_CONDITION_C_ID1 == 1 && !G_CONDITION_ID1.isEmpty() && !prefixPattern(G_CONDITION_ID1).match(patientId).hasMatch())
        return false;
    if (G_CONDITION_C_KANA1 == 1 && !G_CONDITION_KANA1.isEmpty() &&
        !prefixPattern(G_CONDITION_KANA1).match(nameKana).hasMatch())
        return false;
    return true;
}

void S_PatientList_Build()
{
    S_Transaction_Run([] {
        F_Query_Exec(QStringLiteral("DELETE FROM WA_SELECT_PATIENT_LOCAL"));
        QVariantList values;
        const QString filter = F_PatientFilter_Get(&values);
        F_Query_Exec(QStringLiteral("INSERT INTO WA_SELECT_PATIENT_LOCAL (PATIENT_ID, PATIENT_NM, NORMAL_MAX1, "
                                    "NORMAL_MIN1, NORMAL_MAX2, NORMAL_MIN2) SELECT P.PATIENT_ID, P.PATIENT_NM, "
                                    "C.NORMAL_MAX1, C.NORMAL_MIN1, C.NORMAL_MAX2, C.NORMAL_MIN2 FROM INF_PATIENT P "
                                    "LEFT JOIN INF_CONFIG C ON P.PATIENT_ID = C.PATIENT_ID")
                         + (filter.isEmpty() ? QString() : QStringLiteral(" WHERE ") + filter),
                     values);
        // The ID and kana prefixes are matched here, row by row.
        {
            QStringList refused;
            QSqlQuery q = F_Query_Exec(QStringLiteral("SELECT W.PATIENT_ID, P.NAME_KANA FROM WA_SELECT_PATIENT_LOCAL W "
                                                      "JOIN INF_PATIENT P ON P.PATIENT_ID = W.PATIENT_ID"));
            while (q.next())
                if (!F_PatientPrefix_Match(F_Text_Get(q.value(0)), F_Text_Get(q.value(1))))
                    refused << F_Text_Get(q.value(0));
            for (const QString &id : refused)
                F_Query_Exec(QStringLiteral("DELETE FROM WA_SELECT_PATIENT_LOCAL WHERE PATIENT_ID = ?"), {id});
        }
        F_Query_Exec(QStringLiteral("UPDATE WA_SELECT_PATIENT_LOCAL SET LAST_DOCTOR_DATE = (SELECT E.ETSURAN_DAY "
                                    "FROM INF_ETSURANLOG E WHERE E.PATIENT_ID = WA_SELECT_PATIENT_LOCAL.PATIENT_ID)"));
        // The last day with data of every listed patient in one statement, each one indexed look-up
        // from the newest row down (the rule of F_LastMeasDayQuery_Get): the cost does not grow with
        // the length of the histories. A patient without such a row keeps the Null of the insert.
        F_Query_Exec(QStringLiteral("UPDATE WA_SELECT_PATIENT_LOCAL SET LAST_MEAS_DATE = (%1)")
                         .arg(F_LastMeasDaySql_Get(QStringLiteral("WA_SELECT_PATIENT_LOCAL.PATIENT_ID"))));
        F_Query_Exec(QStringLiteral("UPDATE WA_SELECT_PATIENT_LOCAL SET LAST_MEAS_DATE = LAST_DOCTOR_DATE "
                                    "WHERE LAST_MEAS_DATE IS NULL AND LAST_DOCTOR_DATE IS NOT NULL"));
    });
}

namespace {

void listCalc(T_ProgressSink *progress)
{
    struct Row {
        QString id, lastMeas, lastDoctor;
        QVariant max1, min1, max2, min2;
    };
    QVector<Row> rows;
    {
        QSqlQuery q = F_Query_Exec(QStringLiteral("SELECT PATIENT_ID, LAST_MEAS_DATE, LAST_DOCTOR_DATE, NORMAL_MAX1, "
                                                  "NORMAL_MIN1, NORMAL_MAX2, NORMAL_MIN2 FROM WA_SELECT_PATIENT_LOCAL "
                                                  "ORDER BY PATIENT_ID"));
        while (q.next())
            rows.append({F_Text_Get(q.value(0)), F_Text_Get(q.value(1)), F_Text_Get(q.value(2)), q.value(3), q.value(4),
                         q.value(5), q.value(6)});
    }
    if (rows.isEmpty())
        return;
    if (progress) {
        progress->Show(L_F_PROGRESS_BAR_FRM_CAPTION_1);
        progress->S_Max_Set(rows.size());
    }
    S_Transaction_Run([&] {
        const short period = F_KeikokuDays_Get();
        // The period rows of many patients at once, joined against their windows: one statement per
        // chunk instead of one per patient. Each row is still computed and written in list order.
        constexpr int kChunk = 200;
        QVector<PeriodWindow> windows(rows.size());
        QVector<bool> dated(rows.size());
        for (int i = 0; i < rows.size(); ++i)
            dated[i] = windows[i].Set(F_StoredDay_Mask(rows[i].lastMeas), period);
        for (int from = 0; from < rows.size(); from += kChunk) {
            const int to = std::min<int>(from + kChunk, rows.size());
            QStringList tuples;
            QVariantList values;
            for (int i = from; i < to; ++i) {
                if (!dated[i])
                    continue;
                tuples << QStringLiteral("(%1, ?, ?, ?)").arg(i);
                values << rows[i].id << windows[i].lower << windows[i].upper;
            }
            QVector<QList<QVariantList>> periodRows(to - from);
            if (!tuples.isEmpty()) {
                const QList<QVariantList> all = F_StatementRows_Get(
                    QStringLiteral("WITH W(N, PID, LO, HI) AS (VALUES %1) SELECT W.N, D.MEAS_DAY, D.GLUCOSE_01, "
                                   "D.GLUCOSE_02, D.GLUCOSE_03, D.GLUCOSE_04, D.GLUCOSE_05, D.GLUCOSE_06, D.GLUCOSE_07, "
                                   "D.GLUCOSE_08 FROM W JOIN DATA_MEAS D ON D.PATIENT_ID = W.PID AND D.MEAS_DAY > W.LO "
                                   "AND D.MEAS_DAY <= W.HI")
                        .arg(tuples.join(QLatin1String(", "))),
                    values);
                for (const QVariantList &row : all)
                    periodRows[row[0].toInt() - from] << row;
            }
            for (int i = from; i < to; ++i) {
                if (progress)
                    progress->S_Step_Set(i);
                const Row &r = rows[i];
                const Limits limits{limitOr(r.max1, G_NORMAL_MAX1), limitOr(r.min1, G_NORMAL_MIN1),
                                    limitOr(r.max2, G_NORMAL_MAX2), limitOr(r.min2, G_NORMAL_MIN2)};
                if (!dated[i])
                    continue;
                PeriodTally tally(windows[i], limits);
                for (const QVariantList &row : periodRows[i - from])
                    tally.Add(row, 1);
                tally.S_Result_Write(kTable, r.id, F_StoredDay_Mask(r.lastDoctor), period);
            }
        }
    });
    if (progress)
        progress->S_Step_Set(rows.size());
}

} // namespace

void S_PatientList_Calc(T_ProgressSink *progress)
{
    UnloadGuard guard{progress};
    listCalc(progress);
}

bool F_PatientList_Rebuild(T_ProgressSink *progress)
{
    UnloadGuard guard{progress};
    return F_Reported_Run([&] {
        S_Transaction_Run([&] {
            S_PatientList_Build();
            listCalc(progress);
        });
    });
}

void S_SelectPatient_Keikoku_Calc(const QString &patientId, const QString &lastMeasDay, const QString &lastViewDay,
                                  short periodDays, short high1, short low1, short high2, short low2,
                                  const QString &table)
{
    const QString target = workTable(table);
    PeriodWindow w;
    if (!w.Set(lastMeasDay, periodDays))
        return;
    PeriodTally tally(w, {high1, low1, high2, low2});
    for (const QVariantList &row : F_StatementRows_Get(kPeriodSql, {patientId, w.lower, w.upper}))
        tally.Add(row, 0);
    tally.S_Result_Write(target, patientId, lastViewDay, periodDays);
}

void S_SelectPatient_DateUpd()
{
    F_Query_Exec(QStringLiteral("UPDATE WA_SELECT_PATIENT_LOCAL SET LAST_MEAS_DATE = ?, LAST_DOCTOR_DATE = ? "
                                "WHERE PATIENT_ID = ?"),
                 {F_Bind_Text(G_LastMeasDate), F_Bind_Text(G_LastDoctorDate), G_PATIENT_ID});
    S_SelectPatient_Keikoku_Calc(G_PATIENT_ID, F_StoredDay_Mask(G_LastMeasDate), F_StoredDay_Mask(G_LastDoctorDate),
                                 F_KeikokuDays_Get(), G_GluHighLimit[0], G_GluLowLimit[0], G_GluHighLimit[1],
                                 G_GluLowLimit[1], kTable);
}

void S_SelectPatient_LimitUpd()
{
    QString lastMeas;
    {
        QSqlQuery q = F_Query_Exec(QStringLiteral("SELECT LAST_MEAS_DATE FROM WA_SELECT_PATIENT_LOCAL WHERE PATIENT_ID = ?"),
                                   {G_PATIENT_ID});
        if (!q.next())
            return;
        lastMeas = F_Text_Get(q.value(0));
    }
    F_Query_Exec(QStringLiteral("UPDATE WA_SELECT_PATIENT_LOCAL SET NORMAL_MAX1 = ?, NORMAL_MIN1 = ?, NORMAL_MAX2 = ?, "
                                "NORMAL_MIN2 = ? WHERE PATIENT_ID = ?"),
                 {QString::number(G_GluHighLimit[0]), QString::number(G_GluLowLimit[0]),
                  QString::number(G_GluHighLimit[1]), QString::number(G_GluLowLimit[1]), G_PATIENT_ID});
    S_SelectPatient_Keikoku_Calc(G_PATIENT_ID, F_StoredDay_Mask(lastMeas), F_StoredDay_Mask(F_LastViewDay_Get(G_PATIENT_ID)),
                                 F_KeikokuDays_Get(), G_GluHighLimit[0], G_GluLowLimit[0], G_GluHighLimit[1],
                                 G_GluLowLimit[1], kTable);
}
