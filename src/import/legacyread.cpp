/*
 * Runs the reader program on the old database file and turns its tab-separated output into
 * patient, day and reading lists. F_OldTable_Query starts the child through runReader, checks the
 * output's frame, line by line and field by field, and fills a T_OldRows. The three list reads go
 * over those rows in the sequence given by ordered, so the file's own row order matters only
 * between equal keys. A Null where a value is required travels as a NullValue exception to the
 * read that started the loop, which empties its list and returns false. The column lists, the
 * index offsets and the struct fields must be changed together.
 */
#include "import/legacyread.h"

#include "frame/language.h"
#include "frame/locale_format.h"
#include "frame/progress.h"
#include "platform/clock.h"
#include "platform/errors.h"
#include "platform/msgbox.h"
#include "records/dbquery.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <algorithm>
#include <numeric>

namespace {

// Jet's type codes of the number columns; others (texts, dates as the reader writes them) sort
// as texts.
bool numericType(int type) { return type >= 2 && type <= 7; }

// Undoes the reader's escapes on the raw bytes, before the UTF-8 decoding; a backslash byte is
// never part of a multi-byte UTF-8 character. It must run after the output was split at tabs and
// newlines, because it puts such characters back into the value.
QString unescape(const QByteArray &field)
{
    if (!field.contains('\\'))
        return QString::fromUtf8(field);
    QByteArray out;
    out.reserve(field.size());
    for (int i = 0; i < field.size(); ++i) {
        char c = field[i];
        // A backslash at the very end has nothing to escape and is kept. An escaped character
        // other than t, n or r stands for itself, so two backslashes give one.
        if (c == '\\' && i + 1 < field.size()) {
            const char n = field[++i];
            c = n == 't' ? '\t' : n == 'n' ? '\n' : n == 'r' ? '\r' : n;
        }
        out.append(c);
    }
    return QString::fromUtf8(out);
}

T_OldReadError readError(OldReadStatus status, int number, const QString &description)
{
    return {status, number, description};
}

// One status and number for a reader that timed out, crashed, ended with an unknown code or wrote
// output that does not add up.
T_OldReadError damaged(const QString &path)
{
    return readError(OldReadStatus::Damaged, 3049,
                     QStringLiteral("旧データのファイル '%1' は壊れているため読み取れません。").arg(path));
}

// Runs the reader program; false with the reason when it did not end well.
bool runReader(const QStringList &args, QByteArray *out, T_OldReadError *error)
{
    // The callers put the path first and the table second in `args`; the messages below rely on
    // those places.
    const QString path = args.value(0);
    QProcess p;
    p.setProgram(F_MdbReader_Path());
    p.setArguments(args);
    p.start(QIODevice::ReadOnly);
    if (!p.waitForStarted(-1)) {
        *error = readError(OldReadStatus::Damaged, 53,
                           QStringLiteral("旧データの読み取りプログラム '%1' を起動できません。").arg(p.program()));
        return false;
    }
    // The limit is taken from the file's size, so a large file is not taken for a hanging reader.
    if (!p.waitForFinished(F_MdbReader_Timeout(QFileInfo(path).size()))) {
        // The killed process is waited for, so that it is gone before the QProcess object is
        // destroyed.
        p.kill();
        p.waitForFinished(-1);
        *error = damaged(path);
        return false;
    }
    *out = p.readAllStandardOutput();
    // The error output is used only in the message about missing columns.
    const QString detail = QString::fromUtf8(p.readAllStandardError()).trimmed();
    // The exit code means something only after a normal exit, so a crash is sorted out before the
    // switch.
    if (p.exitStatus() != QProcess::NormalExit) {
        *error = damaged(path);
        return false;
    }
    switch (p.exitCode()) {
    case 0: return true;
    case 2:
        *error = readError(OldReadStatus::NotDatabase, 3343,
                           QStringLiteral("'%1' は旧データのデータベースファイルとして認識できません。").arg(path));
        return false;
    case 3:
        *error = readError(OldReadStatus::NoTable, 3078,
                           QStringLiteral("入力テーブル '%1' が見つかりません。").arg(args.value(1)));
        return false;
    case 4:
        *error = readError(OldReadStatus::NoColumn, 3265,
                           QStringLiteral("テーブル '%1' に必要な列がありません。(%2)").arg(args.value(1), detail));
        return false;
    default: *error = damaged(path); return false;
    }
}

// Row indexes in the order of the key columns, ascending: Null first, number columns as
// numbers, texts without regard to case; rows with equal keys keep the file's order. The numbers
// are read once per row, not at every comparison, and equal texts (most neighbours share the
// patient and the day) need no case-blind walk.
QList<int> ordered(const T_OldRows &rows, const QList<int> &keys)
{
    const int n = int(rows.values.size());
    QList<int> order(n);
    std::iota(order.begin(), order.end(), 0);
    QVector<QVector<double>> numbers(keys.size());
    for (int i = 0; i < keys.size(); ++i) {
        // A text column leaves its entry in `numbers` empty, and the comparison below takes that
        // as the sign to compare texts.
        if (!numericType(rows.types.value(keys[i])))
            continue;
        // A Null cell gives 0 here, but that number is never compared, since the Null test comes
        // first.
        numbers[i].resize(n);
        for (int r = 0; r < n; ++r)
            numbers[i][r] = rows.values[r][keys[i]].toDouble();
    }
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        for (int i = 0; i < keys.size(); ++i) {
            const int k = keys[i];
            const bool na = rows.isNull(a, k), nb = rows.isNull(b, k);
            if (na || nb) {
                // With one Null the row holding it goes first; with two the key is a tie and the
                // next key decides.
                if (na != nb)
                    return na;
                continue;
            }
            int c = 0;
            if (!numbers[i].isEmpty()) {
                const double da = numbers[i][a], db = numbers[i][b];
                c = da < db ? -1 : da > db ? 1 : 0;
            } else {
                const QString &ta = rows.values[a][k], &tb = rows.values[b][k];
                c = ta == tb ? 0 : ta.compare(tb, Qt::CaseInsensitive);
            }
            if (c)
                return c < 0;
        }
        return false;
    });
    return order;
}

// A value taken as it is: a Null cannot be converted and fails the read.
struct NullValue {
    QString column;
};
// For columns that must have a value. The exception carries the column's name for the message;
// whoever calls this has to catch NullValue, as the reads below do.
QString asIs(const T_OldRows &rows, int row, int col, const QStringList &names)
{
    if (rows.isNull(row, col))
        throw NullValue{names[col]};
    return rows.values[row][col];
}
QString nullAsEmpty(const T_OldRows &rows, int row, int col)
{
    return rows.isNull(row, col) ? QString() : rows.values[row][col];
}
QString nullDescription(const QString &table, const NullValue &n)
{
    return QStringLiteral("Null の使い方が不正です。(%1.%2)").arg(table, n.column);
}

// The order is shared with the pointer array in F_OldPatient_Read, which also names columns 0 and
// 12 by index.
const QStringList &patientColumns()
{
    static const QStringList c{"PatientID", "PatientKana", "PatientKanji", "Address1", "Address2",
                               "Yubin", "Seibetu", "Birthday", "HomeTel", "Company",
                               "BusinessTel", "Email", "DType", "SNo", "Memo"};
    return c;
}

// Gives 30 columns: 0 and 1 are the key, then four groups of seven, MeasF at 2 to 8, MTime at 9 to
// 15, Eataf_MeasF at 16 to 22 and Eataf_MTime at 23 to 29. F_OldSmbgData_Read computes its indexes
// from this layout.
const QStringList &smbgColumns()
{
    static const QStringList c = [] {
        QStringList l{"PatientID", "rDate"};
        for (const char *stem : {"MeasF", "MTime", "Eataf_MeasF", "Eataf_MTime"})
            for (int k = 1; k <= 7; ++k)
                l << QString::fromLatin1(stem) + QString::number(k);
        return l;
    }();
    return c;
}

// rDate has to stay column 1, because readMeasurements filters on that index.
const QStringList &meterColumns()
{
    static const QStringList c{"PatientID", "rDate", "rTime", "Marker", "SyokugoFlg", "Meas"};
    return c;
}

// The part both measurement reads share: query, the no-row warning, the progress window, the
// filter on the day (column 1) and the order; `take` fills one entry from a kept row.
template <class Entry, class Take>
bool readMeasurements(const QString &path, const QString &table, const QStringList &columns, const QList<int> &keys,
                      const QString &noRows, QList<Entry> *list, T_ProgressSink *progress, Take take)
{
    T_OldRows rows;
    T_OldReadError e;
    if (!F_OldTable_Query(path, table, columns, &rows, &e)) {
        S_Error_Show(e.number, e.description);
        return false;
    }
    if (rows.values.isEmpty()) {
        F_MsgBox(noRows, vbExclamation);
        return false;
    }
    // The caller's list is touched only from here on; a failed query or an empty table leaves it
    // as it was passed.
    list->clear();
    list->reserve(rows.values.size());
    if (progress) {
        progress->Show(QStringLiteral("旧データ取り込み"));
        progress->S_Max_Set(int(rows.values.size()));
    }
    const QString today = F_StoredDay_Text(F_Today());
    const QList<int> order = ordered(rows, keys);
    try {
        int step = 0;
        for (int r : order) {
            // The filter runs before `take`, so a Null in a row that is left out does not fail the
            // read. A Null day becomes an empty text, which the filter drops.
            if (F_OldDay_Keep(nullAsEmpty(rows, r, 1), today))
                list->append(take(rows, r));
            // Rows left out count as steps too, so the bar reaches the maximum set from the full
            // row count.
            if (progress)
                progress->S_Step_Set(++step);
        }
    } catch (const NullValue &n) {
        // The window is closed before the error box is shown, and the list is emptied so that no
        // half-read list is left.
        if (progress)
            progress->Unload();
        list->clear();
        S_Error_Show(94, nullDescription(table, n));
        return false;
    }
    if (progress)
        progress->Unload();
    // True also when the filter dropped every row; the list is then empty.
    return true;
}

} // namespace

int g_mdbReaderBaseTimeoutMs = 60000;

// Only whole megabytes count, and an hour is the ceiling. With the base of 60000 ms, a file of 10
// MB gets 60000 + 10 * 2000 = 80000 ms, and one under 1 MB gets the base alone.
int F_MdbReader_Timeout(qint64 fileBytes)
{
    // Two seconds for every megabyte on top of the base: the reader itself needs about a tenth of that.
    return int(std::min<qint64>(g_mdbReaderBaseTimeoutMs + fileBytes / (1024 * 1024) * 2000, 3600000));
}

QString F_MdbReader_Path()
{
    const QString env = qEnvironmentVariable("KELVANE_MDBREAD");
    if (!env.isEmpty())
        return env;
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("kelvane_mdbread"));
}

bool F_OldDb_Open(const QString &path, T_OldReadError *error)
{
    // Listing the catalogue's patient table needs no more than the file opening as a database;
    // whether the tables are there is the reads' concern.
    QByteArray out;
    T_OldReadError e;
    // A missing table or column still proves that the file opened as a database. *error is written
    // only when the answer is false.
    if (runReader({path, QStringLiteral("patient"), QStringLiteral("PatientID")}, &out, &e)
        || e.status == OldReadStatus::NoTable || e.status == OldReadStatus::NoColumn)
        return true;
    *error = e;
    return false;
}

bool F_OldTable_Query(const QString &path, const QString &table, const QStringList &columns, T_OldRows *rows,
                      T_OldReadError *error)
{
    *rows = T_OldRows();
    QByteArray out;
    if (!runReader(QStringList{path, table} + columns, &out, error))
        return false;
    // Header, types, rows, and the closing line with the count: anything else is a reader that
    // stopped half-way.
    QList<QByteArray> lines = out.split('\n');
    // Four pieces are the least: header, types, closing line, and the empty piece after the last
    // newline. That is a table without rows, which is a valid answer.
    if (lines.size() < 4 || lines[0] != "KELVANE-MDB\t1" || !lines.last().isEmpty()) {
        *error = damaged(path);
        return false;
    }
    lines.removeLast();
    const QByteArray end = lines.takeLast();
    bool okCount = false;
    // With two rows the split gives six pieces; four are left after the two removals, and 4 - 2
    // must equal the count in the closing line.
    const qsizetype count = end.startsWith("END\t") ? end.mid(4).toLongLong(&okCount) : -1;
    const QList<QByteArray> types = lines[1].split('\t');
    // The limit of 64 columns comes from `nulls`, which keeps one bit per column in a quint64.
    if (!okCount || count != lines.size() - 2 || types.size() != columns.size() || columns.size() > 64) {
        *error = damaged(path);
        return false;
    }
    for (const QByteArray &t : types)
        rows->types << t.toInt();
    rows->values.reserve(count);
    rows->nulls.reserve(count);
    for (qsizetype i = 2; i < lines.size(); ++i) {
        const QList<QByteArray> fields = lines[i].split('\t');
        if (fields.size() != columns.size()) {
            *error = damaged(path);
            *rows = T_OldRows();
            return false;
        }
        QStringList values;
        values.reserve(fields.size());
        quint64 nulls = 0;
        for (int k = 0; k < fields.size(); ++k) {
            // Compared before unescaping, while the Null mark can still be told from a value. An
            // empty field is an empty text and not a Null.
            if (fields[k] == "\\N") {
                // The 1 is widened before the shift; as an int it could not reach the columns from
                // 32 on.
                nulls |= quint64(1) << k;
                values << QString();
            } else {
                values << unescape(fields[k]);
            }
        }
        rows->values << values;
        rows->nulls << nulls;
    }
    return true;
}

bool F_OldDay_Keep(const QString &day, const QString &today)
{
    // Eight plain digits are required first, which makes the text comparison below equal to a
    // comparison of dates: "20240105" sorts before "20240110". A day such as "20240230" passes
    // here and fails isValid.
    if (day.size() != 8 || !std::all_of(day.begin(), day.end(), [](QChar c) { return c >= '0' && c <= '9'; }))
        return false;
    return F_StoredDay_Get(day).isValid() && day <= today;
}

bool F_OldPatient_Read(const QString &path, QList<T_OldPatient> *list)
{
    const QString failed = QStringLiteral("\r\n\r\n旧データの患者情報の取得に失敗しました。");
    T_OldRows rows;
    T_OldReadError e;
    if (!F_OldTable_Query(path, QStringLiteral("patient"), patientColumns(), &rows, &e)) {
        // A database without a patient table gets its own message, since it is readable but not
        // one to import from.
        if (e.status == OldReadStatus::NoTable)
            F_MsgBox(QStringLiteral("このデータベースは取り込み出来ません。"), vbExclamation);
        else
            F_MsgBox(QString::number(e.number) + ':' + e.description + failed, vbExclamation);
        return false;
    }
    if (rows.values.isEmpty()) {
        F_MsgBox(QStringLiteral("指定された患者ＩＤは、旧データに登録されていません。"), vbExclamation);
        return false;
    }
    list->clear();
    list->reserve(rows.values.size());
    const QStringList &c = patientColumns();
    try {
        for (int r : ordered(rows, {0})) {
            T_OldPatient p;
            // Same order as patientColumns. LastMeterDate and LastMeterTime have no column there
            // and stay empty.
            QString *fields[] = {&p.PatientID, &p.PatientKana, &p.PatientKanji, &p.Address1, &p.Address2,
                                 &p.Yubin, &p.Seibetu, &p.Birthday, &p.HomeTel, &p.Company,
                                 &p.BusinessTel, &p.Email, &p.DType, &p.SNo, &p.Memo};
            // PatientID (0) and DType (12) must not be Null; one such Null fails the whole read.
            // Elsewhere a Null becomes an empty text.
            for (int k = 0; k < 15; ++k)
                *fields[k] = (k == 0 || k == 12) ? asIs(rows, r, k, c) : nullAsEmpty(rows, r, k);
            list->append(p);
        }
    } catch (const NullValue &n) {
        list->clear();
        F_MsgBox(QStringLiteral("94:") + nullDescription(QStringLiteral("patient"), n) + failed, vbExclamation);
        return false;
    }
    return true;
}

bool F_OldSmbgData_Read(const QString &path, QList<T_OldSmbgDay> *list, T_ProgressSink *progress)
{
    const QStringList &c = smbgColumns();
    return readMeasurements(path, QStringLiteral("PRDATA"), c, {0, 1}, QStringLiteral("旧データにデータがありません。(SMBG)"),
                            list, progress, [&c](const T_OldRows &rows, int r) {
                                T_OldSmbgDay d;
                                d.PatientID = asIs(rows, r, 0, c);
                                d.rDate = asIs(rows, r, 1, c);
                                // For k = 1 the indexes are 2, 9, 16 and 23, the first column of
                                // each group in smbgColumns.
                                for (int k = 1; k <= 7; ++k) {
                                    d.MeasF[k] = nullAsEmpty(rows, r, 1 + k);
                                    d.MTime[k] = nullAsEmpty(rows, r, 8 + k);
                                    d.Eataf_MeasF[k] = nullAsEmpty(rows, r, 15 + k);
                                    d.Eataf_MTime[k] = nullAsEmpty(rows, r, 22 + k);
                                }
                                return d;
                            });
}

bool F_OldMeterData_Read(const QString &path, QList<T_OldMeterRow> *list, T_ProgressSink *progress)
{
    const QStringList &c = meterColumns();
    return readMeasurements(path, QStringLiteral("GRDATA"), c, {0, 1, 2}, QStringLiteral("旧データにデータがありません。(Meter)"),
                            list, progress, [&c](const T_OldRows &rows, int r) {
                                T_OldMeterRow m;
                                m.PatientID = asIs(rows, r, 0, c);
                                m.rDate = asIs(rows, r, 1, c);
                                // A Null time stops the read, while a Null Meas only becomes an
                                // empty text and leaves the row in the list.
                                m.rTime = asIs(rows, r, 2, c);
                                m.Marker = nullAsEmpty(rows, r, 3);
                                // Only the exact text "1" gives the after-meal mark; other values
                                // give an empty one, and a Null fails the read.
                                m.AfterMeal = asIs(rows, r, 4, c) == QLatin1String("1") ? G_AFTERMEAL_MARK_1 : QString();
                                m.Meas = nullAsEmpty(rows, r, 5);
                                return m;
                            });
}
