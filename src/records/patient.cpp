/*
 * Holds the current patient in global variables and moves them between the database and the
 * program. Opening a patient sets G_PATIENT_ID first, because the reads that follow take the
 * patient from it, and then fills the patient, configuration, graph and time zone data. Functions
 * named for a row write raise their failures and can run inside a caller's transaction; the save
 * functions wrap them in a patient transaction and report failures themselves. A load counter and
 * a sign of the last row read let other code notice that the patient or the row has changed.
 */
#include "records/patient.h"
#include "records/config.h"
#include "records/dbquery.h"
#include "records/graphs.h"
#include "records/zones.h"
#include "platform/msgbox.h"
#include "uitexts/uitexts_gen.h"

#include <QSqlRecord>

QString G_PATIENT_ID;
QString G_PATIENT_NM;
QString G_NAME_KANA;
QString G_REPORT_FLG;
QString G_MAIL_ADDR;
QString G_SEIBETU;
QString G_BIRTHDAY;
QString G_POSTNO;
QString G_ADDRESS;
QString G_TELNO;
QString G_RENRAKU_NAME;
QString G_RENRAKU_TEL;
QString G_RENRAKU_KANKEI;
short G_NORMAL_MAX = -1;
short G_NORMAL_MIN = -1;
QString G_METER_SERIAL;
QString G_PRODUCT_CD;
QString G_DM_TYPE;
QString G_START_TZ;
QString G_RANGE_TZ;
QString G_LAST_METER_DATE;
QString G_LAST_METER_TIME;
QString G_ORVIO_ID;

namespace {

// The registration sign of the row that S_Patient_Read last read, with the ID it read.
QString g_signId;
// It describes the row as it was read; the saves here do not renew it.
T_PatientSign g_sign;

// Columns that no window shows and only their own steps move: an update of an existing row leaves
// them as the file holds them (another PC's reception may have moved the last meter date since
// the row was read).
bool keptOnUpdate(const char *column)
{
    // These three are written when the row is first inserted and left out of each later update.
    for (const char *kept : {"REPORT_FLG", "LAST_METER_DATE", "LAST_METER_TIME"})
        if (qstrcmp(column, kept) == 0)
            return true;
    return false;
}

struct PatientColumn {
    const char *name;
    QString *global;
    int width;
};

// The nineteen written columns in the order of the statements, with their widths.
const PatientColumn kSaved[] = {
    {"PATIENT_ID", &G_PATIENT_ID, 15},       {"PATIENT_NM", &G_PATIENT_NM, 40},
    {"NAME_KANA", &G_NAME_KANA, 50},         {"NAME_KANJI", &G_PATIENT_NM, 40},
    {"REPORT_FLG", &G_REPORT_FLG, 1},        {"MAIL_ADDR", &G_MAIL_ADDR, 50},
    {"SEIBETU", &G_SEIBETU, 1},              {"BIRTHDAY", &G_BIRTHDAY, 8},
    {"POSTNO", &G_POSTNO, 8},                {"ADDRESS", &G_ADDRESS, 120},
    {"TELNO", &G_TELNO, 13},                 {"RENRAKU_NAME", &G_RENRAKU_NAME, 50},
    {"RENRAKU_TEL", &G_RENRAKU_TEL, 13},     {"RENRAKU_KANKEI", &G_RENRAKU_KANKEI, 50},
    {"METER_SERIAL", &G_METER_SERIAL, 12},   {"PRODUCT_CD", &G_PRODUCT_CD, 5},
    {"DM_TYPE", &G_DM_TYPE, 1},              {"LAST_METER_DATE", &G_LAST_METER_DATE, 8},
    {"LAST_METER_TIME", &G_LAST_METER_TIME, 4},
};

// Resets every patient global except G_PATIENT_ID, which the reads still need. START_TZ "4" and
// RANGE_TZ "1" are also the fallbacks that S_Patient_Read gives zoneChoice.
void patientDefaults_Set()
{
    G_REPORT_FLG = QStringLiteral("0");
    G_SEIBETU = QStringLiteral("1");
    G_DM_TYPE = QStringLiteral("3");
    G_START_TZ = QStringLiteral("4");
    G_RANGE_TZ = QStringLiteral("1");
    G_NORMAL_MAX = -1;
    G_NORMAL_MIN = -1;
    for (QString *g : {&G_PATIENT_NM, &G_NAME_KANA, &G_MAIL_ADDR, &G_BIRTHDAY, &G_POSTNO, &G_ADDRESS, &G_TELNO,
                       &G_RENRAKU_NAME, &G_RENRAKU_TEL, &G_RENRAKU_KANKEI, &G_METER_SERIAL, &G_PRODUCT_CD,
                       &G_LAST_METER_DATE, &G_LAST_METER_TIME})
        g->clear();
    G_ORVIO_ID.clear();
}

// A zone choice: the stored text when it is a number within [lo, hi], else the default.
QString zoneChoice(const QVariant &v, int lo, int hi, const QString &def)
{
    if (!F_ValueNumeric(v))
        return def;
    // The rounded number only serves the range test; the stored text itself is returned. A
    // START_TZ of 5 lies outside 1 to 4 and becomes "4".
    const short n = F_Short_Get(v);
    return (n < lo || n > hi) ? def : F_Text_Get(v);
}

// -1 stands for no limit set, the same value the defaults use.
short limitOf(const QVariant &v) { return F_ValueNumeric(v) ? F_Short_Get(v) : short(-1); }

// Raises its failure, so callers wrap it in F_Reported_Run. The ID is cleared first, so a patient
// without a row does not keep the previous one's.
void orvioRead()
{
    G_ORVIO_ID.clear();
    QSqlQuery q = F_Query_Exec(QStringLiteral("SELECT ORVIO_ID FROM INF_ORVIO WHERE PATIENT_ID = ?"), {G_PATIENT_ID});
    if (q.next())
        G_ORVIO_ID = F_Text_Get(q.value(0));
}

void patientRow_Write()
{
    // Every width is checked before anything is written, so a text that is too long stops the save
    // with the row untouched.
    for (const PatientColumn &c : kSaved)
        S_Width_Check(QLatin1String(c.name), *c.global, c.width);
    // The insert branch is reached only through S_PatientRow_Write: S_Patient_Save checks the row
    // first and throws PatientGone when it is missing.
    const bool exists = F_PatientStored(G_PATIENT_ID);
    QVariantList values;
    QStringList names;
    for (const PatientColumn &c : kSaved) {
        if (exists && keptOnUpdate(c.name))
            continue;
        // Names and values must grow together, as the placeholders are bound by position. An
        // insert carries all 19 columns, an update 16.
        names << QLatin1String(c.name);
        const QString name = QLatin1String(c.name);
        // The ID and the name are always texts; every other column is Null when empty.
        if (name == QLatin1String("PATIENT_ID") || name == QLatin1String("PATIENT_NM"))
            values << F_Bind_Text(*c.global);
        else
            values << F_BindOrNull_Text(*c.global);
    }
    QString sql;
    if (!exists) {
        sql = QStringLiteral("INSERT INTO INF_PATIENT (%1) VALUES (%2)")
                  .arg(names.join(QLatin1String(", ")), QStringList(names.size(), QStringLiteral("?")).join(QLatin1String(", ")));
    } else {
        QStringList sets;
        for (const QString &n : names)
            sets << n + QLatin1String(" = ?");
        sql = QStringLiteral("UPDATE INF_PATIENT SET %1 WHERE PATIENT_ID = ?").arg(sets.join(QLatin1String(", ")));
        // The ID is bound a second time, last, for the WHERE clause: 16 values for SET and this
        // one make 17.
        values << G_PATIENT_ID;
    }
    S_Statement_Exec(sql, values);
}

void orvioRow_Write()
{
    S_Width_Check(QStringLiteral("ORVIO_ID"), G_ORVIO_ID, 7);
    // Delete and insert together replace the row whether or not one existed; an empty ORVIO_ID
    // still leaves a row.
    S_Transaction_Run([] {
        S_Statement_Exec(QStringLiteral("DELETE FROM INF_ORVIO WHERE PATIENT_ID = ?"), {G_PATIENT_ID});
        S_Statement_Exec(QStringLiteral("INSERT INTO INF_ORVIO (PATIENT_ID, ORVIO_ID) VALUES (?, ?)"),
                     {G_PATIENT_ID, F_Bind_Text(G_ORVIO_ID)});
    });
}

} // namespace

// Gives 0 for a column that patientRow_Write does not handle, such as START_TZ, so 0 does not mean
// that no text fits.
int F_PatientColumn_Width(const QString &column)
{
    for (const PatientColumn &c : kSaved)
        if (column == QLatin1String(c.name))
            return c.width;
    return 0;
}

bool S_Patient_Read()
{
    // Defaults and a blank sign come first, so a missing row or a failed query leaves nothing of
    // the previous patient. A missing row is no failure: the result is then still true.
    patientDefaults_Set();
    g_signId = G_PATIENT_ID;
    g_sign = T_PatientSign();
    return F_Reported_Run([] {
        QSqlQuery q = F_Query_Exec(QStringLiteral("SELECT *, rowid AS KELVANE_ROW_NO FROM INF_PATIENT WHERE PATIENT_ID = ?"),
                                   {G_PATIENT_ID});
        if (q.next()) {
            const QSqlRecord r = q.record();
            auto text = [&](const char *c) { return F_Text_Get(q.value(r.indexOf(QLatin1String(c)))); };
            G_PATIENT_NM = text("PATIENT_NM");
            G_NAME_KANA = text("NAME_KANA");
            G_REPORT_FLG = text("REPORT_FLG");
            G_MAIL_ADDR = text("MAIL_ADDR");
            const QVariant sex = q.value(r.indexOf(QLatin1String("SEIBETU")));
            // Only Null falls back to "1"; a stored empty text stays empty. DM_TYPE differs: its
            // Null becomes the empty text, and the default "3" holds only without a row.
            G_SEIBETU = sex.isNull() ? QStringLiteral("1") : F_Text_Get(sex);
            G_BIRTHDAY = text("BIRTHDAY");
            G_POSTNO = text("POSTNO");
            G_ADDRESS = text("ADDRESS");
            G_TELNO = text("TELNO");
            G_RENRAKU_NAME = text("RENRAKU_NAME");
            G_RENRAKU_TEL = text("RENRAKU_TEL");
            G_RENRAKU_KANKEI = text("RENRAKU_KANKEI");
            G_NORMAL_MAX = limitOf(q.value(r.indexOf(QLatin1String("NORMAL_MAX"))));
            G_NORMAL_MIN = limitOf(q.value(r.indexOf(QLatin1String("NORMAL_MIN"))));
            G_METER_SERIAL = text("METER_SERIAL").trimmed();
            G_PRODUCT_CD = text("PRODUCT_CD");
            G_DM_TYPE = text("DM_TYPE");
            G_START_TZ = zoneChoice(q.value(r.indexOf(QLatin1String("START_TZ"))), 1, 4, QStringLiteral("4"));
            G_RANGE_TZ = zoneChoice(q.value(r.indexOf(QLatin1String("RANGE_TZ"))), 1, 8, QStringLiteral("1"));
            G_LAST_METER_DATE = text("LAST_METER_DATE");
            G_LAST_METER_TIME = text("LAST_METER_TIME");
            // The row number and the trimmed last meter date make up the sign. It is set last, so
            // a column that throws above leaves it blank.
            g_sign = {q.value(r.indexOf(QLatin1String("KELVANE_ROW_NO"))).toLongLong(), G_LAST_METER_DATE.trimmed()};
        }
        // Closes the finished SELECT before the next statement runs on the same connection.
        q.finish();
        orvioRead();
    }, T_DbWork::Read);
}

T_PatientSign F_PatientSign_Get(const QString &patientId)
{
    // Only the patient read last has a sign; any other ID gets a blank one, not that patient's.
    return patientId == g_signId ? g_sign : T_PatientSign();
}

void S_OrvioId_Read()
{
    G_ORVIO_ID.clear();
    F_Reported_Run([] { orvioRead(); }, T_DbWork::Read);
}

// Opens no transaction around the two writes, so they are stored together only when the caller
// holds one.
void S_PatientRow_Write()
{
    patientRow_Write();
    orvioRow_Write();
}

bool S_Patient_Save()
{
    // The patient row is committed before the ORVIO row is saved in a transaction of its own. The
    // result speaks for the patient row only; a failure of the second save shows its own message.
    const bool saved = F_Reported_Run([] { S_PatientTransaction_Run(G_PATIENT_ID, patientRow_Write); });
    if (saved)
        S_OrvioId_Save();
    return saved;
}

void S_OrvioId_Save()
{
    F_Reported_Run([] { S_PatientTransaction_Run(G_PATIENT_ID, orvioRow_Write); });
}

void S_PatientTz_Update()
{
    F_Reported_Run([] { S_PatientTransaction_Run(G_PATIENT_ID, S_PatientTzRow_Write); });
}

// An UPDATE that matches no row is no error in SQL, so a deleted patient is noticed only through
// the row check that S_PatientTz_Update runs first.
void S_PatientTzRow_Write()
{
    F_Query_Exec(QStringLiteral("UPDATE INF_PATIENT SET START_TZ = ?, RANGE_TZ = ? WHERE PATIENT_ID = ?"),
                 {F_Bind_Text(G_START_TZ), F_Bind_Text(G_RANGE_TZ), G_PATIENT_ID});
}

// Goes up with each load, open or reset, even for the same patient again, so a caller that kept an
// earlier count can tell that the globals were refilled.
static quint64 g_patientLoads = 0;

quint64 F_PatientLoad_Count() { return g_patientLoads; }

// Guards a window that was filled for one patient while the globals may since have moved to
// another; on a mismatch it shows the message and the caller gets false.
bool F_PatientCurrent_Check(const QString &windowPatientId)
{
    if (windowPatientId == G_PATIENT_ID)
        return true;
    F_MsgBox(L_C_MDL_MESSAGE_MESSAGE_OTHER_PATIENT, vbOKOnly | vbExclamation);
    return false;
}

// Runs all four reads even when one fails and reports no result; F_CurrentPatient_Open is the
// variant that stops and resets.
void S_CurrentPatient_Load(const QString &patientId)
{
    ++g_patientLoads;
    G_PATIENT_ID = patientId;
    S_Patient_Read();
    S_Config_Read();
    S_GraphJB_Read();
    S_TimeZone_Read();
}

bool F_CurrentPatient_Open(const QString &patientId)
{
    ++g_patientLoads;
    G_PATIENT_ID = patientId;
    // The chain stops at the first failed read, so no later read adds a second message.
    if (S_Patient_Read() && S_Config_Read() && S_GraphJB_Read() && S_TimeZone_Read())
        return true;
    // The reads after the failed one did not run: their globals still hold the previous patient's.
    S_PatientRecords_Default();
    return false;
}

// Leaves no patient selected, with an empty ID and defaults throughout. The sign goes too, or it
// would still answer for the patient just dropped.
void S_PatientRecords_Default()
{
    ++g_patientLoads;
    G_PATIENT_ID.clear();
    patientDefaults_Set();
    g_signId.clear();
    g_sign = T_PatientSign();
    S_ConfigDefaults_Set();
    S_GraphJBDefaults_Set();
    S_TimeZoneDefaults_Set();
}
