/*
 * Holds the clinic's settings as globals and moves them between memory and the table INF_MASTER.
 * One list ties each column name to its global, and loading, saving, clearing and lookup by name
 * all go through it. A load reads the raw texts, converts them by kind, fills in defaults and then
 * records the result as the file's state. A successful write renews that record, so comparing a
 * global with it finds changes not yet stored. The full save writes whatever the globals hold, so
 * a load has to come first; it also turns a plain lock password into a salted hash.
 */
#include "settings/master.h"
#include "frame/db.h"
#include "frame/globals.h"
#include "frame/locale_format.h"
#include "frame/units.h"
#include "platform/apppath.h"
#include "platform/errors.h"
#include "uitexts/uitexts_gen.h"

#include <QCryptographicHash>
#include <QHash>
#include <QPasswordDigestor>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>

QString G_CLINIC_NAME;
QString G_PASSWORD;
QString G_MASTER_MAIL_ADDR;
QString G_KEIKOKU_KIKAN;
QString G_KAISEKI_KIKAN;
// The four limits are texts in the stored unit: whole mg/dL or tenths of mmol/L, so "168" stands
// for 16.8 mmol/L.
QString G_NORMAL_MAX1;
QString G_NORMAL_MAX2;
QString G_NORMAL_MIN1;
QString G_NORMAL_MIN2;
QString G_RETURN_PRINT_2;
QString G_MAIL_SEND;
QString G_MAIL_ATTACH_2;
QString G_START_LOCK;
QString G_PRINT_PREVIEW;
QString G_PRINT_COUNT;
QString G_SMBG_GRID_MODE;
QString G_RECEIVE_MODE;
QString G_HL7_SAVE_PATH;
// After a load this is "1" for mg/dL or "0" for mmol/L; the limit defaults depend on it.
QString G_UNIT_FLG;
QString G_AUTO_SAVE;
QString G_AUTO_DISP;
QString G_JIKAN_GRAPH_LINE;
QString G_CONDITION_MODE1;
// The five condition flags are numbers, not texts; after a load each is 0 or 1.
short G_CONDITION_C_ID1 = 0;
short G_CONDITION_C_KANA1 = 0;
short G_CONDITION_C_SEX1 = 0;
short G_CONDITION_C_DTYPE1 = 0;
short G_CONDITION_C_LOWGLU1 = 0;
QString G_CONDITION_ID1;
QString G_CONDITION_KANA1;
QString G_CONDITION_SEX1;
QString G_CONDITION_DTYPE1;
QString G_HL7_OUTPUT_FLG;
QString G_HL7_TYPE;
QString G_HL7_OTHERSYS;
QString G_HL7_FILLTER;
QString G_HL7_COMMENT_ADD;
QString G_HL7_COMMENT_INFO;
QString G_HL7_COMMENT_TYPE;
QString G_HL7_FILE_NM_FMT;
QString G_HL7_FILE_NM_ADD;
QString G_HL7_FILE_NM_PREFIX;
QString G_HL7_FILE_NM_SUFFIX;

namespace {

// How a text from the file becomes a global: taken as it is, with the blanks around it cut, or
// read as a number into a short.
enum class Kind { Text, Trimmed, Flag };

// Exactly one of `text` and `flag` is set in a row. Code that finds no `flag` uses `text` without
// a test, so a row with neither would crash.
struct Setting {
    const char *column;
    QString *text;
    short *flag;
    // Has to agree with the pointers: valuesApply chooses the pointer by kind, while valueOf and
    // the clearing choose it by whether `flag` is set.
    Kind kind;
};

// The columns in the order in which the load reads them.
const std::vector<Setting> &settings()
{
    // Holds the globals' addresses, not their values, so one list built at the first call stays
    // current. A new setting needs a row here, or valueOf gives the empty text for it and
    // S_MasterColumn_Update refuses it.
    static const std::vector<Setting> s = {
        {"CLINIC_NAME", &G_CLINIC_NAME, nullptr, Kind::Text},
        {"PASSWORD", &G_PASSWORD, nullptr, Kind::Text},
        {"MAIL_ADDR", &G_MASTER_MAIL_ADDR, nullptr, Kind::Text},
        {"KEIKOKU_KIKAN", &G_KEIKOKU_KIKAN, nullptr, Kind::Text},
        {"KAISEKI_KIKAN", &G_KAISEKI_KIKAN, nullptr, Kind::Text},
        {"NORMAL_MAX1", &G_NORMAL_MAX1, nullptr, Kind::Text},
        {"NORMAL_MAX2", &G_NORMAL_MAX2, nullptr, Kind::Text},
        {"NORMAL_MIN1", &G_NORMAL_MIN1, nullptr, Kind::Text},
        {"NORMAL_MIN2", &G_NORMAL_MIN2, nullptr, Kind::Text},
        {"RETURN_PRINT_2", &G_RETURN_PRINT_2, nullptr, Kind::Text},
        {"MAIL_SEND", &G_MAIL_SEND, nullptr, Kind::Text},
        {"MAIL_ATTACH_2", &G_MAIL_ATTACH_2, nullptr, Kind::Text},
        {"START_LOCK", &G_START_LOCK, nullptr, Kind::Text},
        {"PRINT_PREVIEW", &G_PRINT_PREVIEW, nullptr, Kind::Text},
        {"PRINT_COUNT", &G_PRINT_COUNT, nullptr, Kind::Text},
        {"SMBG_GRID_MODE", &G_SMBG_GRID_MODE, nullptr, Kind::Text},
        {"RECEIVE_MODE", &G_RECEIVE_MODE, nullptr, Kind::Text},
        {"HL7_SAVE_PATH", &G_HL7_SAVE_PATH, nullptr, Kind::Text},
        {"UNIT_FLG", &G_UNIT_FLG, nullptr, Kind::Text},
        {"AUTO_SAVE", &G_AUTO_SAVE, nullptr, Kind::Text},
        {"AUTO_DISP", &G_AUTO_DISP, nullptr, Kind::Text},
        {"JIKAN_GRAPH_LINE", &G_JIKAN_GRAPH_LINE, nullptr, Kind::Text},
        {"CONDITION_MODE1", &G_CONDITION_MODE1, nullptr, Kind::Text},
        {"CONDITION_C_ID1", nullptr, &G_CONDITION_C_ID1, Kind::Flag},
        {"CONDITION_C_KANA1", nullptr, &G_CONDITION_C_KANA1, Kind::Flag},
        {"CONDITION_C_SEX1", nullptr, &G_CONDITION_C_SEX1, Kind::Flag},
        {"CONDITION_C_DTYPE1", nullptr, &G_CONDITION_C_DTYPE1, Kind::Flag},
        {"CONDITION_C_LOWGLU1", nullptr, &G_CONDITION_C_LOWGLU1, Kind::Flag},
        {"CONDITION_ID1", &G_CONDITION_ID1, nullptr, Kind::Trimmed},
        {"CONDITION_KANA1", &G_CONDITION_KANA1, nullptr, Kind::Trimmed},
        {"CONDITION_SEX1", &G_CONDITION_SEX1, nullptr, Kind::Text},
        {"CONDITION_DTYPE1", &G_CONDITION_DTYPE1, nullptr, Kind::Text},
        {"HL7_OUTPUT_FLG", &G_HL7_OUTPUT_FLG, nullptr, Kind::Text},
        {"HL7_TYPE", &G_HL7_TYPE, nullptr, Kind::Text},
        {"HL7_OTHERSYS", &G_HL7_OTHERSYS, nullptr, Kind::Text},
        {"HL7_FILLTER", &G_HL7_FILLTER, nullptr, Kind::Text},
        {"HL7_COMMENT_ADD", &G_HL7_COMMENT_ADD, nullptr, Kind::Text},
        {"HL7_COMMENT_INFO", &G_HL7_COMMENT_INFO, nullptr, Kind::Text},
        {"HL7_COMMENT_TYPE", &G_HL7_COMMENT_TYPE, nullptr, Kind::Text},
        {"HL7_FILE_NM_FMT", &G_HL7_FILE_NM_FMT, nullptr, Kind::Text},
        {"HL7_FILE_NM_ADD", &G_HL7_FILE_NM_ADD, nullptr, Kind::Text},
        {"HL7_FILE_NM_PREFIX", &G_HL7_FILE_NM_PREFIX, nullptr, Kind::Text},
        {"HL7_FILE_NM_SUFFIX", &G_HL7_FILE_NM_SUFFIX, nullptr, Kind::Text},
    };
    return s;
}

// The columns that the save writes, in insert order; the HL7 partner settings are never
// written, so that what the file holds for them stays.
const QStringList &savedColumns()
{
    // Each name here must also be in settings(): valueOf gives the empty text for an unknown name,
    // and the save would store that without any error.
    static const QStringList c = {
        "CLINIC_NAME", "PASSWORD", "MAIL_ADDR", "KEIKOKU_KIKAN", "KAISEKI_KIKAN", "NORMAL_MAX1", "NORMAL_MAX2",
        "NORMAL_MIN1", "NORMAL_MIN2", "RETURN_PRINT_2", "MAIL_SEND", "MAIL_ATTACH_2", "START_LOCK",
        "PRINT_PREVIEW", "PRINT_COUNT", "SMBG_GRID_MODE", "RECEIVE_MODE", "HL7_SAVE_PATH", "UNIT_FLG",
        "AUTO_SAVE", "AUTO_DISP", "JIKAN_GRAPH_LINE", "HL7_OUTPUT_FLG", "CONDITION_MODE1", "CONDITION_C_ID1",
        "CONDITION_C_KANA1", "CONDITION_C_SEX1", "CONDITION_C_DTYPE1", "CONDITION_C_LOWGLU1", "CONDITION_ID1",
        "CONDITION_KANA1", "CONDITION_SEX1", "CONDITION_DTYPE1"};
    return c;
}

// The current global as text, a flag as its decimal number. An unknown column gives the empty
// text, which looks just like an emptied setting, so functions that build a statement check the
// names first.
QString valueOf(const QString &column)
{
    for (const Setting &s : settings())
        if (column == QLatin1String(s.column))
            return s.flag ? QString::number(*s.flag) : *s.text;
    return QString();
}

void defaultIfEmpty(QString &g, const char *value)
{
    if (g.isEmpty())
        g = QString::fromUtf8(value);
}

// The pattern in splitHash spells this prefix out again, so the two have to change together;
// otherwise new hashes would be taken for plain passwords.
const QString hashPrefix = QStringLiteral("$pbkdf2-sha256$");
// Strong enough for a ten-character lock password on a clinic PC, quick enough for the unlock box.
const int hashIterations = 60000;
// Length of a new hash only. A check derives as many bytes as the stored hash has, so existing
// hashes still match after a change here.
const int hashBytes = 32;

// A stored password hash taken apart, with salt and hash already decoded from Base64.
struct HashParts {
    int iterations = 0;
    QByteArray salt;
    QByteArray hash;
};

// True only for a text that is a complete hash: prefix, iteration count, salt and hash, separated
// by "$". With `parts` null it only tests the form; on false, `parts` is left untouched.
bool splitHash(const QString &stored, HashParts *parts)
{
    // At most seven digits keep the count within an int. "\z" ends the match at the very end of
    // the text, where "$" would also let a trailing line break pass.
    static const QRegularExpression re(
        QStringLiteral("^\\$pbkdf2-sha256\\$([0-9]{1,7})\\$([A-Za-z0-9+/=]+)\\$([A-Za-z0-9+/=]+)\\z"));
    const QRegularExpressionMatch m = re.match(stored);
    if (!m.hasMatch())
        return false;
    HashParts p;
    p.iterations = m.captured(1).toInt();
    p.salt = QByteArray::fromBase64(m.captured(2).toLatin1());
    p.hash = QByteArray::fromBase64(m.captured(3).toLatin1());
    // The pattern lets a count of "0" pass, and "=" as Base64 decodes to nothing. An empty hash
    // must not get through: the check would derive zero bytes and find any password equal.
    if (p.iterations < 1 || p.salt.isEmpty() || p.hash.isEmpty())
        return false;
    if (parts)
        *parts = p;
    return true;
}

// Making and checking a hash both come through here, so the password is turned into bytes the same
// way. Another encoding than UTF-8 would make stored hashes of passwords with non-ASCII characters
// fail.
QByteArray derive(const QString &password, const QByteArray &salt, int iterations, int bytes)
{
    return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, password.toUtf8(), salt, iterations, bytes);
}

bool sameBytes(const QByteArray &a, const QByteArray &b)
{
    // Every byte is compared, whatever the first difference, so the time tells nothing.
    unsigned char diff = static_cast<unsigned char>(a.size() != b.size());
    // A difference in length is already held in `diff`; the shorter length only keeps the reads
    // inside both arrays.
    const int n = qMin(a.size(), b.size());
    for (int i = 0; i < n; ++i)
        diff |= static_cast<unsigned char>(a.at(i) ^ b.at(i));
    return diff == 0;
}

bool isLimit(const QString &v) { return F_IsNumeric(v); }

// Each setting's value as this PC last read it from the file (after the load's rules) or wrote it:
// a global that differs holds a change of this PC's that is not stored.
QHash<QString, QString> &fileValues()
{
    // Only columns read or written so far have an entry. A missing entry means that the file's
    // value is unknown, not that it is empty.
    static QHash<QString, QString> v;
    return v;
}

// Called after the defaults are filled in, so that a default put in place of an empty value does
// not count as an unstored change.
void fileValuesTake(const QStringList &columns)
{
    for (const QString &c : columns)
        fileValues().insert(c, valueOf(c));
}

// The engine's error for a column name that INF_MASTER (or the settings) does not have.
void S_ColumnNotFound_Show(const QString &column)
{
    S_Error_Show(3265, QStringLiteral("Item not found in this collection. (") + column + QLatin1Char(')'));
}

} // namespace

const QStringList &F_MasterColumns_Get()
{
    static const QStringList c = [] {
        QStringList l;
        for (const Setting &s : settings())
            l << QString::fromLatin1(s.column);
        return l;
    }();
    return c;
}

// With a drive letter the folder lies at the root of the program's drive: a program in
// "D:\Apps\Clinic" gets a folder directly under "D:". Any other path gets the folder below the
// program's own, with forward slashes.
QString F_Hl7SavePathDefault_Get()
{
    const QString app = F_AppPath();
    if (app.size() >= 2 && app.at(1) == QLatin1Char(':'))
        return app.left(2) + QStringLiteral("\\Kelvane") + QStringLiteral("\\SaveData\\");
    return app + QStringLiteral("/Kelvane") + QStringLiteral("/SaveData/");
}

// An empty password stays empty instead of becoming a hash. The salt is new at each call, so the
// same password gives a different text every time; compare with F_Password_Check, never text with
// text.
QString F_PasswordHash_Get(const QString &password)
{
    if (password.isEmpty())
        return QString();
    QByteArray salt(16, Qt::Uninitialized);
    // Fills the 16 bytes as four 32-bit numbers. The salt's size has to stay a multiple of 4, or
    // the last bytes would remain uninitialized.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(salt.data()), salt.size() / 4);
    const QByteArray hash = derive(password, salt, hashIterations, hashBytes);
    // The count and the salt are stored with the hash, so a later check needs nothing but this
    // text.
    return hashPrefix + QString::number(hashIterations) + QLatin1Char('$') + QString::fromLatin1(salt.toBase64()) +
           QLatin1Char('$') + QString::fromLatin1(hash.toBase64());
}

bool F_PasswordHashed(const QString &stored) { return splitHash(stored, nullptr); }

bool F_Password_Check(const QString &typed, const QString &stored)
{
    HashParts p;
    // Count, salt and length come from the stored text, not from the constants above, so raising
    // the constants does not invalidate existing passwords.
    if (splitHash(stored, &p))
        return sameBytes(derive(typed, p.salt, p.iterations, p.hash.size()), p.hash);
    // A stored text that is not in hash form is compared as plain text, case included; an empty
    // entry matches an empty stored password.
    return typed == stored;
}

void S_MasterGlobals_Clear()
{
    // Without the file's record F_MasterUnstored_Get reports nothing, so the emptied globals do
    // not look like changes waiting to be saved.
    fileValues().clear();
    for (const Setting &s : settings()) {
        if (s.flag)
            *s.flag = 0;
        else
            s.text->clear();
    }
}

namespace {
// The file's texts of `columns`, in their order (Null as the empty text); `hasRow` false and no
// value on an empty table. A database error or a column the file lacks shows the box and gives
// false: the columns before it have their values.
bool rawRead(const QStringList &columns, QHash<QString, QString> *values, bool *hasRow)
{
    QSqlQuery q(G_Db);
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("SELECT * FROM INF_MASTER"))) {
        S_DbError_Show(q.lastError(), T_DbWork::Read);
        return false;
    }
    *hasRow = q.next();
    // An empty table is a success without values: the globals keep what they hold, and the
    // defaults then fill the empty ones.
    if (!*hasRow)
        return true;
    const QSqlRecord rec = q.record();
    for (const QString &c : columns) {
        const int i = rec.indexOf(c);
        if (i < 0) {
            S_ColumnNotFound_Show(c);
            return false;
        }
        const QVariant v = q.value(i);
        values->insert(c, v.isNull() ? QString() : v.toString());
    }
    return true;
}

// Copies read texts into their globals (the columns that `values` holds).
void valuesApply(const QHash<QString, QString> &values)
{
    // Goes through all settings but touches only those with an entry in `values`, so a partial
    // read leaves the other globals, and changes in them, alone.
    for (const Setting &s : settings()) {
        const auto it = values.constFind(QLatin1String(s.column));
        if (it == values.cend())
            continue;
        const QString &text = *it;
        switch (s.kind) {
        case Kind::Text:
            *s.text = text;
            break;
        case Kind::Trimmed:
            *s.text = text.trimmed();
            break;
        case Kind::Flag: {
            bool numOk = false;
            // "1" gives 1, "-1" gives -1, and a text that is no number gives 0. So does "40000":
            // converting a double beyond the range of short is undefined, hence the test first.
            // defaultsSettle later turns everything but 1 into 0.
            const double d = F_Num_Get(text, &numOk);
            *s.flag = numOk && d == 1 ? 1 : static_cast<short>(numOk && std::abs(d) < 32768 ? d : 0);
            break;
        }
        }
    }
}

// Copies the row's values of `only` (every column when empty) into their globals. A database error
// or a column the file lacks shows the box and gives false: what was copied so far stays.
bool rowRead(const QStringList &only)
{
    // Built in the order of settings(), not of `only`, so that order decides which columns already
    // have values when one is missing.
    QStringList columns;
    for (const Setting &s : settings())
        if (only.isEmpty() || only.contains(QLatin1String(s.column)))
            columns << QLatin1String(s.column);
    QHash<QString, QString> values;
    bool hasRow = false;
    // The result is kept aside so that the values read before a missing column still reach their
    // globals.
    const bool ok = rawRead(columns, &values, &hasRow);
    valuesApply(values);
    return ok;
}

// The load's rules and defaults. Each only fills an empty or invalid value, so running them again
// after a partial read changes nothing else.
void defaultsSettle()
{
    // The unit: only exactly "1" is mg/dL; the Japanese screens always work in mg/dL.
    if (G_UNIT_FLG != QLatin1String("1"))
        G_UNIT_FLG = QStringLiteral("0");
    // Comes after the flag is reduced to "0" or "1" and before the limits, whose defaults are
    // chosen by the unit.
    if (G_Language == QLatin1String("Japanese"))
        G_UNIT_FLG = QStringLiteral("1");

    defaultIfEmpty(G_KEIKOKU_KIKAN, "2");
    defaultIfEmpty(G_KAISEKI_KIKAN, "1");
    const bool mgdl = G_UNIT_FLG == QLatin1String("1");
    // Replaces only texts that are no number. In mmol/L the defaults are tenths, so "168" and "38"
    // are 16.8 and 3.8; a numeric limit is kept and not converted.
    for (QString *g : {&G_NORMAL_MAX1, &G_NORMAL_MAX2})
        if (!isLimit(*g))
            *g = mgdl ? QStringLiteral("301") : QStringLiteral("168");
    for (QString *g : {&G_NORMAL_MIN1, &G_NORMAL_MIN2})
        if (!isLimit(*g))
            *g = mgdl ? QStringLiteral("70") : QStringLiteral("38");
    defaultIfEmpty(G_MAIL_SEND, "0");
    // Twelve characters, as many as the editor window has check boxes for attachments and for
    // printouts.
    defaultIfEmpty(G_MAIL_ATTACH_2, "000000000000");
    defaultIfEmpty(G_RETURN_PRINT_2, "000000000000");
    defaultIfEmpty(G_START_LOCK, "0");
    defaultIfEmpty(G_PRINT_PREVIEW, "0");
    defaultIfEmpty(G_PRINT_COUNT, "1");
    defaultIfEmpty(G_SMBG_GRID_MODE, "0");
    defaultIfEmpty(G_RECEIVE_MODE, "0");
    if (G_HL7_SAVE_PATH.isEmpty())
        G_HL7_SAVE_PATH = F_Hl7SavePathDefault_Get();
    defaultIfEmpty(G_AUTO_SAVE, "0");
    defaultIfEmpty(G_AUTO_DISP, "0");
    defaultIfEmpty(G_JIKAN_GRAPH_LINE, "1");
    defaultIfEmpty(G_CONDITION_MODE1, "0");
    // The file may hold other numbers in these columns; anything but 1 counts as off.
    for (short *f : {&G_CONDITION_C_ID1, &G_CONDITION_C_KANA1, &G_CONDITION_C_SEX1, &G_CONDITION_C_DTYPE1,
                     &G_CONDITION_C_LOWGLU1})
        if (*f != 1)
            *f = 0;
    defaultIfEmpty(G_CONDITION_SEX1, "0");
    defaultIfEmpty(G_CONDITION_DTYPE1, "2");
    defaultIfEmpty(G_HL7_OUTPUT_FLG, "0");
    defaultIfEmpty(G_HL7_TYPE, "0");
    defaultIfEmpty(G_HL7_FILLTER, "0");
    defaultIfEmpty(G_HL7_COMMENT_ADD, "1");
    defaultIfEmpty(G_HL7_COMMENT_INFO, "0");
    defaultIfEmpty(G_HL7_COMMENT_TYPE, "0");
    // English builds the date part from the localized input format without its separators, since
    // one such as "/" cannot stand in a file name: "MM/DD/YYYY" would become "MMDDYYYYHHNNSS-".
    // Other languages use year, month, day order.
    if (G_HL7_FILE_NM_FMT.isEmpty()) {
        if (G_Language == QLatin1String("English")) {
            QString fmt = L_S_DATE_FORMAT_IMPUTMAN_01;
            if (!G_DateSep.isEmpty())
                fmt.remove(G_DateSep);
            G_HL7_FILE_NM_FMT = fmt + QStringLiteral("HHNNSS-");
        } else {
            G_HL7_FILE_NM_FMT = QStringLiteral("YYYYMMDDHHNNSS-");
        }
    }
    defaultIfEmpty(G_HL7_FILE_NM_ADD, "1");
    defaultIfEmpty(G_HL7_FILE_NM_SUFFIX, ".txt");

    // This receiving system reads only files named "Result" and a sequence number.
    if (G_HL7_OTHERSYS == QLatin1String("SORANEX")) {
        // Has to come after the defaults, which would otherwise refill the emptied format. It
        // replaces whatever the file holds for these four settings, at each load and each reload.
        G_HL7_FILE_NM_FMT.clear();
        G_HL7_FILE_NM_ADD = QStringLiteral("0");
        G_HL7_FILE_NM_PREFIX = QStringLiteral("Result");
        G_HL7_FILE_NM_SUFFIX = QStringLiteral("00.dat");
    }
}

} // namespace

// After a failed read neither the defaults nor the record of the file's values are touched, while
// globals already read keep their new values.
void S_Master_Load()
{
    if (rowRead(QStringList())) {
        defaultsSettle();
        fileValuesTake(F_MasterColumns_Get());
    }
}

// Refreshes just the named settings, for example after another PC may have changed them; changes
// waiting in other globals survive. On false the record of the file's values stays as it was.
bool S_MasterColumns_Reload(const QStringList &columns)
{
    // No column named reads none (an empty list would read them all).
    if (columns.isEmpty())
        return true;
    if (!rowRead(columns))
        return false;
    defaultsSettle();
    fileValuesTake(columns);
    return true;
}

// Lists the columns whose global differs from the file's last known value. With "2" read, setting
// the global to "3" lists the column, and setting it back to "2" removes it. A column never read
// or written is not listed.
QStringList F_MasterUnstored_Get(const QStringList &columns)
{
    QStringList out;
    for (const QString &c : columns) {
        const auto it = fileValues().constFind(c);
        if (it != fileValues().cend() && *it != valueOf(c))
            out << c;
    }
    return out;
}

// One read serves two purposes, so both see the same state of the file: `stored` gets the raw
// texts of `columns`, before trimming and defaults, and the globals in `reload` are renewed.
// `reload` should lie within `columns`, because only values read here can be taken over.
bool F_MasterOpen_Read(const QStringList &columns, const QStringList &reload, QHash<QString, QString> *stored)
{
    QHash<QString, QString> values;
    bool hasRow = false;
    // Leaves before any global or `stored` has changed, so a failed read has no effect beyond the
    // error box.
    if (!rawRead(columns, &values, &hasRow))
        return false;
    if (!reload.isEmpty()) {
        QHash<QString, QString> taken;
        for (const QString &c : reload)
            if (values.contains(c))
                taken.insert(c, values.value(c));
        valuesApply(taken);
        defaultsSettle();
        fileValuesTake(reload);
    }
    // Gives every asked column an entry, so the caller sees empty texts for an empty table just as
    // for empty settings.
    if (!hasRow)
        for (const QString &c : columns)
            values.insert(c, QString());
    *stored = values;
    return true;
}


QString F_MasterValue_Get(const QString &column) { return valueOf(column); }

namespace {
// Writes `columns` from their globals in one statement: an update of the row, or on an empty
// table the insert of every owned column. Every value is stored as text: an empty setting is the
// empty text, never Null.
bool columnsWrite(const QStringList &columns)
{
    QSqlQuery look(G_Db);
    look.setForwardOnly(true);
    if (!look.exec(QStringLiteral("SELECT CLINIC_NAME FROM INF_MASTER"))) {
        S_DbError_Show(look.lastError());
        return false;
    }
    const bool hasRow = look.next();
    // Ends the read before the same connection writes; an open result could hold a lock on the
    // table.
    look.finish();

    // An insert of only the asked columns would leave the other owned ones Null, so the first
    // write stores them all.
    const QStringList &cols = hasRow ? columns : savedColumns();
    QString sql;
    if (!hasRow) {
        QStringList marks;
        for (int i = 0; i < cols.size(); ++i)
            marks << QStringLiteral("?");
        sql = QStringLiteral("INSERT INTO INF_MASTER (") + cols.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (") +
              marks.join(QStringLiteral(", ")) + QStringLiteral(")");
    } else {
        QStringList sets;
        for (const QString &c : cols)
            sets << c + QStringLiteral(" = ?");
        // Joining names into the statement is possible only because callers pass checked column
        // names; the values are always bound.
        sql = QStringLiteral("UPDATE INF_MASTER SET ") + sets.join(QStringLiteral(", "));
    }
    QSqlQuery q(G_Db);
    if (!q.prepare(sql)) {
        S_DbError_Show(q.lastError());
        return false;
    }
    // The placeholders go by position, so the values must be bound in the order of `cols` that
    // built the statement.
    for (const QString &c : cols)
        q.addBindValue(F_Bind_Text(valueOf(c)));
    if (!q.exec()) {
        S_DbError_Show(q.lastError());
        return false;
    }
    // Only after the write succeeded, and for `cols` rather than `columns`, since an insert stores
    // more than was asked for.
    fileValuesTake(cols);
    return true;
}
} // namespace

// Can run any number of times: an empty password and one already hashed stay as they are, so a
// hash is never hashed again.
void S_MasterPassword_Hash()
{
    if (!G_PASSWORD.isEmpty() && !F_PasswordHashed(G_PASSWORD))
        G_PASSWORD = F_PasswordHash_Get(G_PASSWORD);
}

// Both steps before the write change the globals themselves: an empty HL7 folder becomes the
// default, and from then on G_PASSWORD holds the hash instead of the typed password.
bool S_Master_Save()
{
    if (G_HL7_SAVE_PATH.isEmpty())
        G_HL7_SAVE_PATH = F_Hl7SavePathDefault_Get();
    S_MasterPassword_Hash();
    // Every owned column is written, an emptied one as the empty text.
    return columnsWrite(savedColumns());
}

// Writes the globals as they stand, without the preparation of S_Master_Save: when PASSWORD is
// among the columns, S_MasterPassword_Hash has to run first.
bool S_MasterColumns_Save(const QStringList &columns)
{
    // The names become part of the statement, so only the owned columns pass.
    for (const QString &c : columns) {
        // All names are checked before anything is written, so one wrong name stores nothing. The
        // HL7 partner columns are refused too, as the save does not own them.
        if (!savedColumns().contains(c)) {
            S_ColumnNotFound_Show(c);
            return false;
        }
    }
    // No columns is a success without a statement; an update with nothing to set would be invalid
    // SQL.
    return columns.isEmpty() || columnsWrite(columns);
}

// Stores a given value rather than the global's, and also takes the HL7 partner columns that
// S_MasterColumns_Save refuses.
void S_MasterColumn_Update(const QString &column, const QString &value)
{
    // The column name becomes part of the statement, so only INF_MASTER's own names pass.
    if (!F_MasterColumns_Get().contains(column)) {
        S_ColumnNotFound_Show(column);
        return;
    }
    QSqlQuery q(G_Db);
    if (!q.prepare(QStringLiteral("UPDATE INF_MASTER SET ") + column + QStringLiteral(" = ?"))) {
        S_DbError_Show(q.lastError());
        return;
    }
    q.addBindValue(F_Bind_Text(value));
    if (!q.exec()) {
        S_DbError_Show(q.lastError());
        return;
    }
    // The global is not set here. Until it holds the same value, F_MasterUnstored_Get lists the
    // column as changed.
    fileValues().insert(column, value);
}

// A snapshot of the owned settings as texts. S_MasterValues_Set puts it back, and
// S_MasterChanged_Save compares against it.
QList<QPair<QString, QString>> F_MasterValues_Get()
{
    QList<QPair<QString, QString>> out;
    for (const QString &c : savedColumns())
        out.append({c, valueOf(c)});
    return out;
}

// Changes memory only: neither the table nor the record of the file's values is touched, and no
// defaults are applied. Unknown columns are passed over.
void S_MasterValues_Set(const QList<QPair<QString, QString>> &values)
{
    for (const auto &[column, value] : values) {
        for (const Setting &s : settings()) {
            if (column != QLatin1String(s.column))
                continue;
            // A flag text that is no number, or lies outside the range of short, becomes 0.
            if (s.flag)
                *s.flag = value.toShort();
            else
                *s.text = value;
        }
    }
}

// Writes only what changed since the snapshot `before`, so columns that another PC stored
// meanwhile are not overwritten with old values. If nothing differs, nothing is written and the
// result is true.
bool S_MasterChanged_Save(const QList<QPair<QString, QString>> &before)
{
    QStringList changed;
    for (const auto &[column, value] : before)
        if (valueOf(column) != value)
            changed << column;
    return S_MasterColumns_Save(changed);
}
