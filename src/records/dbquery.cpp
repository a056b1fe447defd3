#include "records/dbquery.h"
#include "frame/globals.h"
#include "frame/locale_format.h"
#include "frame/units.h"
#include "platform/errlogfile.h"
#include "platform/errors.h"
#include "platform/msgbox.h"
#include "uitexts/uitexts_gen.h"

#include <QHash>
#include <QVector>
#include <QRegularExpression>
#include <QSqlRecord>
#include <cmath>

namespace {
// One entry per open level of this helper's transactions: true when the level is a savepoint
// (a begin inside a transaction that is already open, this helper's or other code's), false for
// the real transaction. Each level ends its own way, so an inner begin and commit never leave the
// outer transaction open or end it early.
QVector<bool> g_levels;
// The savepoint of a level; one name per level, so that an inner level releases only its own.
QString savepointName(int level) { return QStringLiteral("KELVANE_RECORDS_%1").arg(level); }

bool exec(const QString &sql)
{
    QSqlQuery q(G_Db);
    return q.exec(sql);
}

// The statements prepared inside the open transaction of this helper. They are finalised before
// it ends, so none outlives the connection or holds the file.
QHash<QString, QSqlQuery> g_statements;

// ":k0", ":k1", ...: the names the reused statements bind by.
const QString &bindName(int i)
{
    static QStringList names;
    while (names.size() <= i)
        names << QStringLiteral(":k%1").arg(names.size());
    return names[i];
}

// `sql` with each "?" outside quotes named ":k0", ":k1", ... in order. Qt makes up a name for every
// value bound by position, on every execution; a statement that many rows run binds by name.
QString named(const QString &sql)
{
    QString out;
    out.reserve(sql.size() + 64);
    QChar quote;
    int n = 0;
    for (const QChar c : sql) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
        } else if (c == QLatin1Char('?')) {
            out += bindName(n++);
            continue;
        }
        out += c;
    }
    return out;
}

// The statement of `sql` with `values` bound and executed; its rows are still to be read.
QSqlQuery &statement_Exec(const QString &sql, const QVariantList &values, QSqlQuery &single)
{
    QSqlQuery *q = &single;
    bool prepared = false;
    if (!g_levels.isEmpty()) {
        auto it = g_statements.find(sql);
        prepared = it != g_statements.end();
        if (!prepared)
            it = g_statements.insert(sql, QSqlQuery(G_Db));
        q = &it.value();
    }
    if (!prepared) {
        q->setForwardOnly(true);
        if (!q->prepare(named(sql))) {
            const QSqlError e = q->lastError();
            g_statements.remove(sql);
            throw DbFailure(e);
        }
    }
    for (int i = 0; i < values.size(); ++i)
        q->bindValue(bindName(i), values[i]);
    if (!q->exec()) {
        const QSqlError e = q->lastError();
        q->finish();
        throw DbFailure(e);
    }
    return *q;
}

void statements_Clear() { g_statements.clear(); }
} // namespace

void S_Statement_Exec(const QString &sql, const QVariantList &values)
{
    QSqlQuery single(G_Db);
    statement_Exec(sql, values, single).finish();
}

QList<QVariantList> F_StatementRows_Get(const QString &sql, const QVariantList &values, int rowLimit)
{
    QSqlQuery single(G_Db);
    QSqlQuery &q = statement_Exec(sql, values, single);
    QList<QVariantList> rows;
    const int columns = q.record().count();
    while (rows.size() != rowLimit && q.next()) {
        QVariantList row;
        row.reserve(columns);
        for (int c = 0; c < columns; ++c)
            row << q.value(c);
        rows << row;
    }
    q.finish();
    return rows;
}

QSqlQuery F_Query_Exec(const QString &sql, const QVariantList &values)
{
    QSqlQuery q(G_Db);
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        throw DbFailure(q.lastError());
    for (const QVariant &v : values)
        q.addBindValue(v);
    if (!q.exec())
        throw DbFailure(q.lastError());
    return q;
}

bool F_TransactionOpen() { return !g_levels.isEmpty(); }

void S_TransactionBegin_Exec()
{
    const QString savepoint = savepointName(g_levels.size() + 1);
    bool nested = !g_levels.isEmpty();
    if (!nested) {
        QSqlError e;
        if (!F_WriteTransaction_Begin(G_Db, &e)) {
            // SQLITE_ERROR from BEGIN: other code holds a transaction open on G_Db (a lock or a
            // full disk has codes of their own and fails here).
            if (F_DbErrorNumber(e) != 1)
                throw DbFailure(e);
            nested = true;
        }
    }
    if (nested) {
        QSqlQuery q(G_Db);
        if (!q.exec(QStringLiteral("SAVEPOINT ") + savepoint))
            throw DbFailure(q.lastError());
    }
    g_levels.append(nested);
}

void S_TransactionCommit_Exec()
{
    const QString savepoint = savepointName(g_levels.size());
    const bool nested = !g_levels.isEmpty() && g_levels.takeLast();
    if (g_levels.isEmpty())
        statements_Clear();
    if (nested) {
        QSqlQuery q(G_Db);
        if (!q.exec(QStringLiteral("RELEASE SAVEPOINT ") + savepoint)) {
            const QSqlError e = q.lastError();
            exec(QStringLiteral("ROLLBACK TO SAVEPOINT ") + savepoint);
            exec(QStringLiteral("RELEASE SAVEPOINT ") + savepoint);
            throw DbFailure(e);
        }
        return;
    }
    QSqlError e;
    if (!F_Transaction_Commit(G_Db, &e))
        throw DbFailure(e);
}

void S_TransactionRollback_Exec()
{
    const QString savepoint = savepointName(g_levels.size());
    const bool nested = !g_levels.isEmpty() && g_levels.takeLast();
    if (g_levels.isEmpty())
        statements_Clear();
    if (nested) {
        exec(QStringLiteral("ROLLBACK TO SAVEPOINT ") + savepoint);
        exec(QStringLiteral("RELEASE SAVEPOINT ") + savepoint);
        return;
    }
    S_Transaction_Rollback(G_Db);
}

bool F_PatientStored(const QString &patientId)
{
    return !F_StatementRows_Get(QStringLiteral("SELECT PATIENT_ID FROM INF_PATIENT WHERE PATIENT_ID = ?"), {patientId}, 1)
                .isEmpty();
}

void S_PatientRow_Check(const QString &patientId)
{
    if (!F_PatientStored(patientId))
        throw PatientGone();
}

void S_PatientGone_Show(T_DbWork work)
{
    F_MsgBox(work == T_DbWork::Read ? L_C_MDL_MESSAGE_MESSAGE_PATIENT_DELETED_OPEN : L_C_MDL_MESSAGE_MESSAGE_PATIENT_DELETED,
             vbOKOnly | vbExclamation);
}

void S_PatientTransactionBegin_Exec(const QString &patientId)
{
    S_TransactionBegin_Exec();
    try {
        S_PatientRow_Check(patientId);
    } catch (...) {
        S_TransactionRollback_Exec();
        throw;
    }
}

QString F_Text_Get(const QVariant &value) { return value.isNull() ? QString() : F_ValueText_Get(value); }

bool F_ValueNumeric(const QVariant &value)
{
    if (value.isNull())
        return false;
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
        return true;
    default:
        return F_IsNumeric(value.toString());
    }
}

short F_Short_Get(const QVariant &value)
{
    if (!F_ValueNumeric(value))
        throw TypeMismatch();
    double v = 0;
    if (value.typeId() == QMetaType::QString || value.typeId() == QMetaType::QByteArray)
        v = F_Num_Get(value.toString());
    else
        v = value.toDouble();
    const double r = std::nearbyint(v); // half to even, as the run time's integer conversion
    if (r < -32768 || r > 32767)
        throw ValueOverflow();
    return static_cast<short>(r);
}

QDate F_StoredDay_Get(const QString &text)
{
    // Eight ASCII digits and nothing else, read by hand: every stored day of an import passes here.
    if (text.size() != 8)
        return QDate();
    int digit[8];
    for (int i = 0; i < 8; ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9')
            return QDate();
        digit[i] = c - u'0';
    }
    return QDate(digit[0] * 1000 + digit[1] * 100 + digit[2] * 10 + digit[3], digit[4] * 10 + digit[5],
                 digit[6] * 10 + digit[7]);
}

QString F_StoredDay_Text(const QDate &date)
{
    int y = 0, m = 0, d = 0;
    date.getDate(&y, &m, &d);
    if (y < 1 || y > 9999)
        return date.toString(QStringLiteral("yyyyMMdd"));
    const char16_t text[8] = {char16_t('0' + y / 1000 % 10), char16_t('0' + y / 100 % 10), char16_t('0' + y / 10 % 10),
                              char16_t('0' + y % 10),        char16_t('0' + m / 10),       char16_t('0' + m % 10),
                              char16_t('0' + d / 10),        char16_t('0' + d % 10)};
    return QString(reinterpret_cast<const QChar *>(text), 8);
}

QDate F_DateText_Get(const QString &text)
{
    // The masks put the year first; the separator is the locale's (or "/" when it has none).
    const QString sep = G_DateSep.isEmpty() ? QStringLiteral("/") : G_DateSep;
    const QStringList parts = text.trimmed().split(sep);
    if (parts.size() != 3)
        return QDate();
    bool okY = false, okM = false, okD = false;
    const int y = parts[0].trimmed().toInt(&okY);
    const int m = parts[1].trimmed().toInt(&okM);
    const int d = parts[2].trimmed().toInt(&okD);
    if (!okY || !okM || !okD || parts[0].trimmed().size() != 4)
        return QDate();
    return QDate(y, m, d);
}

QString F_StoredDay_Mask(const QString &text) { return F_Mask_Format(text, G_DateMaskYmd); }

void S_Width_Check(const QString &column, const QString &value, int width)
{
    if (value.size() > width)
        throw FieldTooLong(column);
}

bool F_Reported_Run(const std::function<void()> &work, T_DbWork use)
{
    try {
        work();
        return true;
    } catch (const DbFailure &e) {
        S_DbFailure_Show(e, use);
    } catch (const TypeMismatch &e) {
        S_Error_Show(e.number, QString::fromLatin1(e.what()));
    } catch (const ValueOverflow &e) {
        S_Error_Show(e.number, QString::fromLatin1(e.what()));
    } catch (const FieldTooLong &e) {
        S_Error_Show(e.number, QString::fromUtf8(e.what()));
    } catch (const PatientGone &) {
        S_PatientGone_Show(use);
    }
    return false;
}

bool F_Logged_Run(const QString &place, const std::function<void()> &work)
{
    try {
        work();
        return true;
    } catch (...) {
        S_HandledError_Log(place);
    }
    return false;
}

