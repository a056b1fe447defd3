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
#include <iterator>
#include <vector>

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

    // The sums of a period whose values are all whole numbers from 0 to 32767 and whose week
    // holds only readable days, as the grouped query of the list gives them. Every value being 0
    // or more, the running highest and lowest are the period's maximum and minimum, and the
    // single-precision sum of whole numbers stays exact below 2^24 (the caller checks).
    void S_Totals_Set(long positive, short highest, short lowest, double sum, short lowCount, short highCount,
                      const short (&slotLow)[8])
    {
        m_positive = positive;
        m_highest = highest;
        m_lowest = lowest;
        m_sum = float(sum);
        m_lowCount = lowCount;
        m_highCount = highCount;
        std::copy(std::begin(slotLow), std::end(slotLow), std::begin(m_slotLow));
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

// The periods of the listed patients, one row each, in a temporary table of the connection (it
// never reaches the file): N the row's place in the list, the patient, the period bounds, the
// week bound, the four limits and the seven days of the week. Binding them all to one statement
// would cost the driver a search through the statement's parameters for every one of them.
const QString kPeriodTable = QStringLiteral("KELVANE_LIST_PERIOD");

void periodTable_Fill(const QVector<int> &members, const QVector<PeriodWindow> &windows, const QVector<Limits> &limits,
                      const QStringList &ids)
{
    S_Statement_Exec(QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS %1 (N INTEGER PRIMARY KEY, PID VARCHAR(15), LO VARCHAR(8), "
                                    "HI VARCHAR(8), WK VARCHAR(8), L1 INTEGER, H1 INTEGER, L2 INTEGER, H2 INTEGER, "
                                    "D1 VARCHAR(8), D2 VARCHAR(8), D3 VARCHAR(8), D4 VARCHAR(8), D5 VARCHAR(8), "
                                    "D6 VARCHAR(8), D7 VARCHAR(8))")
                         .arg(kPeriodTable));
    S_Statement_Exec(QStringLiteral("DELETE FROM %1").arg(kPeriodTable));
    const QString insert = QStringLiteral("INSERT INTO %1 VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)").arg(kPeriodTable);
    for (const int i : members) {
        const PeriodWindow &w = windows[i];
        QVariantList values{i, ids[i], w.lower, w.upper, w.week, int(limits[i].low1), int(limits[i].high1),
                            int(limits[i].low2), int(limits[i].high2)};
        for (int d = 6; d >= 0; --d)
            values << F_StoredDay_Text(w.last.addDays(-d));
        S_Statement_Exec(insert, values);
    }
}

// The grouped queries over the period table, in the table's order (N is its key, so the groups
// come without a sort). The period's: per row the number of day rows; the counts of values above
// 0, at or below the low limit, at or above the high limit and of odd values (not whole numbers),
// packed into one sum of 16-bit fields; the sum of the values; per slot the maximum and minimum.
// The week's, over its few rows only: their number, those on one of the week's seven days, and
// the low values per slot packed in 3-bit fields (a week has seven days). The packing keeps the
// statements' work per day row small.
constexpr qint64 kLowField = Q_INT64_C(1) << 16, kHighField = Q_INT64_C(1) << 32, kOddField = Q_INT64_C(1) << 48;

QString groupedPeriodSql()
{
    QStringList counts, sum, extremes;
    for (int k = 1; k <= 8; ++k) {
        const QString g = QStringLiteral("D.GLUCOSE_0%1").arg(k);
        const QString lo = k >= 7 ? QStringLiteral("W.L2") : QStringLiteral("W.L1");
        const QString hi = k >= 7 ? QStringLiteral("W.H2") : QStringLiteral("W.H1");
        counts << QStringLiteral("CASE WHEN %1 > 0 THEN 1 ELSE 0 END + CASE WHEN %1 <= %2 THEN %4 ELSE 0 END + "
                                 "CASE WHEN %1 >= %3 THEN %5 ELSE 0 END + CASE WHEN %1 <> CAST(%1 AS INTEGER) THEN %6 ELSE 0 END")
                      .arg(g, lo, hi)
                      .arg(kLowField)
                      .arg(kHighField)
                      .arg(kOddField);
        sum << QStringLiteral("COALESCE(%1, 0)").arg(g);
        extremes << QStringLiteral("MAX(%1), MIN(%1)").arg(g);
    }
    const QString plus = QStringLiteral(" + ");
    return QStringLiteral("SELECT W.N, COUNT(*), SUM(%2), SUM(%3), %4 FROM %1 W JOIN DATA_MEAS D "
                          "ON D.PATIENT_ID = W.PID AND D.MEAS_DAY > W.LO AND D.MEAS_DAY <= W.HI GROUP BY W.N")
        .arg(kPeriodTable, counts.join(plus), sum.join(plus), extremes.join(QStringLiteral(", ")));
}

QString groupedWeekSql()
{
    QStringList week;
    for (int k = 1; k <= 8; ++k)
        week << QStringLiteral("CASE WHEN D.GLUCOSE_0%1 <= %2 THEN %3 ELSE 0 END")
                    .arg(k)
                    .arg(k >= 7 ? QStringLiteral("W.L2") : QStringLiteral("W.L1"))
                    .arg(Q_INT64_C(1) << (3 * (k - 1)));
    return QStringLiteral("SELECT W.N, COUNT(*), SUM(CASE WHEN D.MEAS_DAY IN (W.D1, W.D2, W.D3, W.D4, W.D5, W.D6, W.D7) "
                          "THEN 1 ELSE 0 END), SUM(%2) FROM %1 W JOIN DATA_MEAS D ON D.PATIENT_ID = W.PID "
                          "AND D.MEAS_DAY > W.WK AND D.MEAS_DAY > W.LO AND D.MEAS_DAY <= W.HI GROUP BY W.N")
        .arg(kPeriodTable, week.join(QStringLiteral(" + ")));
}

// Columns of the period's grouped query.
enum GroupedColumn { kN, kRows, kCounts, kSum, kExtremes };

// Fills `tally` from a row of the period's grouped query and the packed week lows; false when the
// row's period needs the row-by-row tally: odd values (texts, fractions, negative values, values
// past 16 bits), or more rows than the packed fields hold.
bool groupedTotals(const QSqlQuery &q, qint64 weekLows, PeriodTally &tally)
{
    if (q.value(kRows).toLongLong() >= 3000) // 8 values a row stay below 2^15 in every field
        return false;
    const qint64 counts = q.value(kCounts).toLongLong();
    if (counts >= kOddField)
        return false;
    int highest = -1, lowest = -1;
    for (int k = 0; k < 8; ++k) {
        const QVariant mx = q.value(kExtremes + 2 * k), mn = q.value(kExtremes + 2 * k + 1);
        if (mx.isNull())
            continue;
        const int typeMax = mx.typeId(), typeMin = mn.typeId();
        if ((typeMax != QMetaType::LongLong && typeMax != QMetaType::Int) || (typeMin != QMetaType::LongLong && typeMin != QMetaType::Int))
            return false;
        const qint64 hi = mx.toLongLong(), lo = mn.toLongLong();
        if (lo < 0 || hi > 32767)
            return false;
        highest = std::max<int>(highest, int(hi));
        lowest = lowest == -1 ? int(lo) : std::min<int>(lowest, int(lo));
    }
    const double sum = q.value(kSum).toDouble();
    if (sum > 16777216.0)
        return false;
    short slotLow[8];
    for (int k = 0; k < 8; ++k)
        slotLow[k] = short((weekLows >> (3 * k)) & 7);
    tally.S_Totals_Set(long(counts & 0xFFFF), short(highest), short(lowest), sum, short((counts >> 16) & 0xFFFF),
                       short((counts >> 32) & 0xFFFF), slotLow);
    return true;
}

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
        // The periods of all patients at once, summed by the database per patient: two grouped
        // statements (the period, its week) instead of every day row of every patient. A patient
        // whose period holds values the sums cannot stand for is tallied row by row, as for one
        // patient.
        QVector<PeriodWindow> windows(rows.size());
        QVector<Limits> limits(rows.size());
        QVector<int> members; // the rows with a dated last day
        QStringList ids;
        for (int i = 0; i < rows.size(); ++i) {
            const Row &r = rows[i];
            ids << r.id;
            // Limits are read for every row, dated or not: a limit that is no number fails the
            // rebuild whatever the row's days.
            limits[i] = {limitOr(r.max1, G_NORMAL_MAX1), limitOr(r.min1, G_NORMAL_MIN1), limitOr(r.max2, G_NORMAL_MAX2),
                         limitOr(r.min2, G_NORMAL_MIN2)};
            if (windows[i].Set(F_StoredDay_Mask(r.lastMeas), period))
                members << i;
        }
        // 0 nothing to write (no period row), 1 totals read, 2 row by row
        QVector<char> state(rows.size(), 0);
        std::vector<PeriodTally> tallies;
        tallies.reserve(rows.size());
        for (int i = 0; i < rows.size(); ++i)
            tallies.emplace_back(windows[i], limits[i]);
        if (!members.isEmpty()) {
            periodTable_Fill(members, windows, limits, ids);
            // The week first: a week row on no day of the week (a day text that is no date) sends
            // the patient to the row-by-row tally.
            QVector<qint64> weekLows(rows.size(), 0);
            QVector<bool> weekOdd(rows.size(), false);
            {
                QSqlQuery w = F_Query_Exec(groupedWeekSql());
                while (w.next()) {
                    const int i = w.value(0).toInt();
                    weekOdd[i] = w.value(1).toLongLong() != w.value(2).toLongLong();
                    weekLows[i] = w.value(3).toLongLong();
                }
            }
            QSqlQuery q = F_Query_Exec(groupedPeriodSql());
            while (q.next()) {
                const int i = q.value(kN).toInt();
                state[i] = !weekOdd[i] && groupedTotals(q, weekLows[i], tallies[i]) ? 1 : 2;
            }
        }
        for (int i = 0; i < rows.size(); ++i) {
            if (progress)
                progress->S_Step_Set(i);
            PeriodTally &tally = tallies[i];
            if (state[i] == 0)
                continue;
            if (state[i] == 2)
                for (const QVariantList &row : F_StatementRows_Get(kPeriodSql, {rows[i].id, windows[i].lower, windows[i].upper}))
                    tally.Add(row, 0);
            tally.S_Result_Write(kTable, rows[i].id, F_StoredDay_Mask(rows[i].lastDoctor), period);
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
    }, T_DbWork::Read);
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
    F_Query_Exec(QStringLiteral("UPDATE WA_SELECT_PATIENT_LOCAL SET LAST_MEAS_DATE = ?, LAST_DOCTOR_DATE = ?, "
                                "PATIENT_NM = COALESCE((SELECT P.PATIENT_NM FROM INF_PATIENT P WHERE P.PATIENT_ID = ?), "
                                "PATIENT_NM) WHERE PATIENT_ID = ?"),
                 {F_Bind_Text(G_LastMeasDate), F_Bind_Text(G_LastDoctorDate), G_PATIENT_ID, G_PATIENT_ID});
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
