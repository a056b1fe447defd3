#pragma once
#include "frame/db.h" // F_Bind_Text, F_BindOrNull_Text
// Small helpers of the records subsystem around the shared connection: statements with bound
// values that raise a failure instead of returning a flag, and the checks of stored day texts.
#include <QDate>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <functional>
#include <stdexcept>
#include "platform/errors.h" // RunTimeError, DbFailure


// Prepares `sql` on G_Db, binds `values` in order and executes it forward-only (the rows are read
// as the caller walks them). Throws DbFailure on any error.
QSqlQuery F_Query_Exec(const QString &sql, const QVariantList &values = {});

// Statements that many rows repeat: inside a transaction of this helper each SQL text is prepared
// once and reused until the transaction ends; outside one it is prepared for the call. Both are
// done with the statement when they return (the rows are read, up to `rowLimit` when it is not
// -1), so no result stays open on a reused statement. Throw DbFailure.
void S_Statement_Exec(const QString &sql, const QVariantList &values = {});
QList<QVariantList> F_StatementRows_Get(const QString &sql, const QVariantList &values = {}, int rowLimit = -1);

// Runs `work` inside one transaction of G_Db, which takes the write lock when it begins and waits
// for another PC's write through the busy timeout (F_WriteTransaction_Begin): commit when it
// returns, roll back when it throws (the exception goes on to the caller). Inside an outer
// transaction of this helper it simply runs; inside one that other code began on G_Db it runs as a
// savepoint. A begin or commit that fails throws DbFailure with SQLite's own code.
template <class Work> void S_Transaction_Run(Work &&work);

// Whether a transaction of this helper is open on G_Db.
bool F_TransactionOpen();
// Begin, commit and roll back one level. A begin inside an open transaction (of this helper or of
// other code) is a savepoint of its own level, which its commit releases and its roll-back undoes,
// leaving the outer level open; only the outermost level commits or rolls back the file.
void S_TransactionBegin_Exec();
void S_TransactionCommit_Exec();
void S_TransactionRollback_Exec();

template <class Work> void S_Transaction_Run(Work &&work)
{
    if (F_TransactionOpen()) {
        work();
        return;
    }
    S_TransactionBegin_Exec();
    try {
        work();
    } catch (...) {
        S_TransactionRollback_Exec();
        throw;
    }
    S_TransactionCommit_Exec();
}

// A save of a patient's data found no INF_PATIENT row for the patient: another PC deleted it
// while this PC had it open. Nothing of the save is stored; F_Reported_Run shows the message.
struct PatientGone : std::runtime_error {
    PatientGone() : std::runtime_error("patient deleted") {}
};
// Whether `patientId` has an INF_PATIENT row. Throws DbFailure.
bool F_PatientStored(const QString &patientId);
// Throws PatientGone when `patientId` has no INF_PATIENT row.
void S_PatientRow_Check(const QString &patientId);
// The message of PatientGone (an exclamation box): a save's says that the data was not saved; a
// read's (a patient being opened) only that the patient was deleted on another PC.
void S_PatientGone_Show(T_DbWork work = T_DbWork::Save);

// Every save of one patient's data goes through these: a transaction level as above in which,
// with the write lock held, the patient's row is checked first, so that another PC's delete
// cannot come between the check and the writes. A missing row rolls the level back and throws
// PatientGone.
void S_PatientTransactionBegin_Exec(const QString &patientId);
template <class Work> void S_PatientTransaction_Run(const QString &patientId, Work &&work)
{
    S_Transaction_Run([&] {
        S_PatientRow_Check(patientId);
        work();
    });
}

// A number outside the range of its integer type (run-time error 6, overflow).
struct ValueOverflow : RunTimeError {
    ValueOverflow() : RunTimeError(6, QStringLiteral("Overflow")) {}
};

// A text longer than its column allows (the engine's error 3163).
struct FieldTooLong : RunTimeError {
    explicit FieldTooLong(const QString &column)
        : RunTimeError(3163, QStringLiteral("The field is too small to accept the amount of data you attempted to add. (")
                                 + column + QStringLiteral(")")) {}
};
// Throws FieldTooLong when `value` has more than `width` characters.
void S_Width_Check(const QString &column, const QString &value, int width);

// Runs `work`; a failure it raises is shown as the critical error box ("number:description"), a
// deleted patient or another PC's lock as their messages, and the result is false. `use` says
// whether the work saves (the messages say that nothing was saved) or only reads.
bool F_Reported_Run(const std::function<void()> &work, T_DbWork use = T_DbWork::Save);
// Runs `work`, which follows a commit (the data it completes is stored already); a failure is
// appended to the error log under `place` and shown to no one, as no box may say then that the
// data was not saved. False when it failed.
bool F_Logged_Run(const QString &place, const std::function<void()> &work);


// A column value as text; Null gives the empty text.
QString F_Text_Get(const QVariant &value);
// Whether a column value is a number (a numeric type, or a text that reads as one).
bool F_ValueNumeric(const QVariant &value);
// The value of a numeric column as a 16-bit integer (rounded half to even as the run time does);
// throws TypeMismatch when it is no number, and an overflow failure outside the 16-bit range.
short F_Short_Get(const QVariant &value);

// A stored day "yyyymmdd" as a date; an invalid date when it forms none.
QDate F_StoredDay_Get(const QString &text);
// A date as the stored day "yyyymmdd", as QDate::toString writes it (the years 1 to 9999 without
// the calendar's formatter: the stores and the patient list write it for every row).
QString F_StoredDay_Text(const QDate &date);
// A date text as G_DateMaskYmd forms it ("yyyy/mm/dd" with the locale's date separator) as a date;
// an invalid date when it is none.
QDate F_DateText_Get(const QString &text);
// The stored day put through G_DateMaskYmd.
QString F_StoredDay_Mask(const QString &text);
