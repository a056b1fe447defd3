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
        // The last day with data, one indexed look-up per listed patient: the cost does not grow
        // with the length of the history.
        QStringList ids;
        {
            QSqlQuery q = F_Query_Exec(QStringLiteral("SELECT PATIENT_ID FROM WA_SELECT_PATIENT_LOCAL ORDER BY PATIENT_ID"));
            while (q.next())
                ids << F_Text_Get(q.value(0));
        }
        QSqlQuery upd(G_Db);
        if (!upd.prepare(QStringLiteral("UPDATE WA_SELECT_PATIENT_LOCAL SET LAST_MEAS_DATE = ? WHERE PATIENT_ID = ?")))
            throw DbFailure(upd.lastError());
        for (const QString &id : ids) {
            const QString last = F_LastMeasDayQuery_Get(id);
            if (last.isNull())
                continue;
            upd.addBindValue(F_Bind_Text(last));
            upd.addBindValue(id);
            if (!upd.exec())
                throw DbFailure(upd.lastError());
        }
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
        for (int i = 0; i < rows.size(); ++i) {
            if (progress)
                progress->S_Step_Set(i);
            const Row &r = rows[i];
            const short period = F_KeikokuDays_Get();
            S_SelectPatient_Keikoku_Calc(r.id, F_StoredDay_Mask(r.lastMeas), F_StoredDay_Mask(r.lastDoctor), period,
                                         limitOr(r.max1, G_NORMAL_MAX1), limitOr(r.min1, G_NORMAL_MIN1),
                                         limitOr(r.max2, G_NORMAL_MAX2), limitOr(r.min2, G_NORMAL_MIN2), kTable);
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
    const QDate d = F_DateText_Get(lastMeasDay);
    if (!d.isValid())
        return;
    const QString upper = F_StoredDay_Text(d);
    const QString lower = F_StoredDay_Text(d.addDays(-periodDays));
    const QString week = F_StoredDay_Text(d.addDays(-7));

    long positive = 0;
    short highest = -1, lowest = -1;
    float sum = 0;
    short lowCount = 0, highCount = 0;
    short slotLow[8] = {0, 0, 0, 0, 0, 0, 0, 0};

    const QList<QVariantList> period = F_StatementRows_Get(
        QStringLiteral("SELECT MEAS_DAY, GLUCOSE_01, GLUCOSE_02, GLUCOSE_03, GLUCOSE_04, GLUCOSE_05, GLUCOSE_06, "
                       "GLUCOSE_07, GLUCOSE_08 FROM DATA_MEAS WHERE PATIENT_ID = ? AND MEAS_DAY > ? AND MEAS_DAY <= ?"),
        {patientId, lower, upper});
    for (const QVariantList &row : period) {
        const QString measDay = F_Text_Get(row[0]);
        const bool inWeek = measDay > week && storedDayReadable(measDay);
        for (int k = 0; k < 8; ++k) {
            const QVariant &cell = row[k + 1];
            if (!F_ValueNumeric(cell))
                continue;
            const short v = F_Short_Get(cell);
            const short hiLimit = k >= 6 ? high2 : high1;
            const short loLimit = k >= 6 ? low2 : low1;
            if (v > 0)
                ++positive;
            if (highest == -1 || v > highest)
                highest = v;
            if (lowest == -1 || v < lowest)
                lowest = v;
            sum += float(v);
            if (v <= loLimit) {
                ++lowCount;
                if (inWeek)
                    ++slotLow[k];
            }
            if (v >= hiLimit)
                ++highCount;
        }
    }
    if (positive == 0)
        return;

    const float mean = float(F_Num_Get(F_Round_Format(double(sum) / positive, 1)));
    QString marks;
    for (short c : slotLow) {
        if (c >= 2) {
            marks = G_MarkLowGlu;
            break;
        }
    }
    const QDate c = F_DateText_Get(lastViewDay);
    if (!c.isValid() || d >= c.addDays(periodDays))
        marks += G_MarkNoView;

    // The shortest text of the single-precision mean, always with "." as decimal point.
    const QString ave = QString::number(double(mean), 'g', 7);
    S_Statement_Exec(QStringLiteral("UPDATE %1 SET KEIKOKU_MOJI = ?, ABNOMAL_CNT_L = ?, ABNOMAL_CNT_H = ?, GLUCOSE_HI = ?, "
                                "GLUCOSE_LOW = ?, GLUCOSE_AVE = ? WHERE PATIENT_ID = ?")
                     .arg(target),
                 {F_Bind_Text(marks), int(lowCount), int(highCount), int(highest), int(lowest), ave, patientId});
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
