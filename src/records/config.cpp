/*
 * Moves one patient's settings between the INF_CONFIG row and the globals. Loading runs in three
 * steps: defaults_Set overwrites what the previous patient left, row_Read lays the stored values
 * over that, and fallback_Apply fills limits and times that are still open. Saving goes the other
 * way: the globals become texts, are checked against the column widths and are then inserted or
 * updated. A graph choice can also be stored alone, without touching the other columns. The
 * functions work on G_PATIENT_ID and the clinic's globals, so these must be set first.
 */
#include "records/config.h"
#include "frame/locale_format.h"
#include "frame/slots.h"
#include "records/dbquery.h"
#include "records/patient.h"
#include "settings/master.h"

#include <QSqlRecord>

QString G_SMBG_UP_TYPE;
QString G_GRAPH_TYPE_SMBG;
QString G_GRAPH_TYPE_HINKAI;
QString G_MEALTIME_AFTER_1;
QString G_MEALTIME_AFTER_2;
QString G_TZ_TYPE;
// -1 marks a limit that is still open; fallback_Apply replaces it.
std::array<short, 2> G_GluHighLimit{-1, -1};
std::array<short, 2> G_GluLowLimit{-1, -1};
QString G_GRAPH_SJ_BEFORE_H;
QString G_GRAPH_SJ_AFTER__H;
QString G_GRAPH_SJ_SYOKUJI;
std::array<QString, 3> G_ZoneAfterTime;
const QString G_NEW_PATIENT_KEY = QStringLiteral("???????????????");

namespace {

const QString kAfterDefaults[3] = {QStringLiteral("08:00"), QStringLiteral("13:00"), QStringLiteral("18:00")};

// Ties a column to the global it fills and to the text used when the column gives nothing usable.
struct TextSetting {
    const char *column;
    QString *global;
    const char *def;
    bool numericOnly; // meal-graph settings keep only numeric texts
};

// An entry here gives a setting its default and its reading; saving it also needs an entry in the
// lists of S_ConfigRow_Write.
const TextSetting kTexts[] = {
    {"SMBG_UP_TYPE", &G_SMBG_UP_TYPE, "0", false},       {"GRAPH_TYPE_SMBG", &G_GRAPH_TYPE_SMBG, "0", false},
    {"GRAPH_TYPE_HINKAI", &G_GRAPH_TYPE_HINKAI, "0", false}, {"MEALTIME_AFTER_1", &G_MEALTIME_AFTER_1, "1", false},
    {"MEALTIME_AFTER_2", &G_MEALTIME_AFTER_2, "4", false}, {"TZ_TYPE", &G_TZ_TYPE, "0", false},
    {"GRAPH_SJ_BEFORE_H", &G_GRAPH_SJ_BEFORE_H, "2", true}, {"GRAPH_SJ_AFTER__H", &G_GRAPH_SJ_AFTER__H, "4", true},
    {"GRAPH_SJ_SYOKUJI", &G_GRAPH_SJ_SYOKUJI, "7", true},
};

void defaults_Set()
{
    for (const TextSetting &t : kTexts)
        *t.global = QLatin1String(t.def);
    G_GluHighLimit = {-1, -1};
    G_GluLowLimit = {-1, -1};
    for (int j = 0; j < 3; ++j)
        G_ZoneAfterTime[j] = kAfterDefaults[j];
}

// Null or non-numeric gives -1, the mark for an open limit. A number outside the range of short
// raises ValueOverflow and ends row_Read at that point.
short limitOf(const QVariant &v) { return F_ValueNumeric(v) ? F_Short_Get(v) : short(-1); }

void row_Read()
{
    QSqlQuery q = F_Query_Exec(QStringLiteral("SELECT * FROM INF_CONFIG WHERE PATIENT_ID = ?"), {G_PATIENT_ID});
    // Without a row the globals keep what defaults_Set gave them.
    if (!q.next())
        return;
    const QSqlRecord r = q.record();
    // Looks a column up by name, so the column order of the table does not matter.
    auto value = [&](const char *c) { return q.value(r.indexOf(QLatin1String(c))); };
    for (const TextSetting &t : kTexts) {
        const QVariant v = value(t.column);
        const QString text = F_Text_Get(v);
        // A numeric-only setting falls back to its default for Null or a text such as "x"; the
        // others do so just for an empty text.
        if (t.numericOnly)
            *t.global = F_ValueNumeric(v) ? text : QLatin1String(t.def);
        else
            *t.global = text.isEmpty() ? QLatin1String(t.def) : text;
    }
    G_GluHighLimit[0] = limitOf(value("NORMAL_MAX1"));
    G_GluLowLimit[0] = limitOf(value("NORMAL_MIN1"));
    G_GluHighLimit[1] = limitOf(value("NORMAL_MAX2"));
    G_GluLowLimit[1] = limitOf(value("NORMAL_MIN2"));
    const char *zones[3] = {"ZONE_11", "ZONE_12", "ZONE_13"};
    // The row keeps "0830", the global "08:30". A result that is no time is replaced by
    // fallback_Apply.
    for (int j = 0; j < 3; ++j)
        G_ZoneAfterTime[j] = F_Mask_Format(F_Text_Get(value(zones[j])), QStringLiteral("@@:@@"));
}

void fallback_Apply()
{
    const QString *clinicHigh[2] = {&G_NORMAL_MAX1, &G_NORMAL_MAX2};
    const QString *clinicLow[2] = {&G_NORMAL_MIN1, &G_NORMAL_MIN2};
    for (int i = 0; i < 2; ++i) {
        // High and low limits are resolved separately. With NORMAL_MAX1 = 140 and NORMAL_MIN1
        // Null, the high limit stays 140 while the low one comes from G_NORMAL_MIN or, if that is
        // -1, from G_NORMAL_MIN1. The single limits serve both pairs; the clinic's differ by pair.
        if (G_GluHighLimit[i] == -1)
            G_GluHighLimit[i] = G_NORMAL_MAX != -1 ? G_NORMAL_MAX : F_Short_Get(*clinicHigh[i]);
        if (G_GluLowLimit[i] == -1)
            G_GluLowLimit[i] = G_NORMAL_MIN != -1 ? G_NORMAL_MIN : F_Short_Get(*clinicLow[i]);
    }
    for (int j = 0; j < 3; ++j) {
        if (!F_IsTime(G_ZoneAfterTime[j]))
            G_ZoneAfterTime[j] = kAfterDefaults[j];
    }
    // "4" is not kept for the first window and becomes its default "1"; the second window has "4"
    // as its own default.
    if (G_MEALTIME_AFTER_1 == QLatin1String("4"))
        G_MEALTIME_AFTER_1 = QStringLiteral("1");
}

// Pads with zeros to the four characters of the ZONE columns, so 800 becomes "0800".
QString hhnn(const QString &time) { return QStringLiteral("%1").arg(F_TimeHhmm_Get(time), 4, 10, QLatin1Char('0')); }

} // namespace

bool S_Config_Read()
{
    // Comes before the read because row_Read may stop early, and the previous patient's settings
    // would then remain.
    defaults_Set();
    const bool read = F_Reported_Run(row_Read, T_DbWork::Read);
    // The fallback runs after a failed read too, so that no limit stays unresolved.
    return F_Reported_Run(fallback_Apply, T_DbWork::Read) && read;
}

void S_ConfigDefaults_Set()
{
    defaults_Set();
    F_Reported_Run(fallback_Apply, T_DbWork::Read);
}

// The limits are written as the globals hold them. After S_Config_Read these are the resolved
// values, so a save makes them the patient's own, and from then on they take precedence over the
// single and the clinic's limits.
void S_ConfigRow_Write()
{
    const QStringList limits = {QString::number(G_GluHighLimit[0]), QString::number(G_GluLowLimit[0]),
                                QString::number(G_GluHighLimit[1]), QString::number(G_GluLowLimit[1])};
    // names, texts and widths run in parallel, 16 entries each. A new setting must take the same
    // position in all three, and the loop bound and the count of placeholders must grow with it.
    QStringList names = {QStringLiteral("SMBG_UP_TYPE"), QStringLiteral("GRAPH_TYPE_SMBG"),
                         QStringLiteral("GRAPH_TYPE_HINKAI"), QStringLiteral("MEALTIME_AFTER_1"),
                         QStringLiteral("MEALTIME_AFTER_2"), QStringLiteral("TZ_TYPE"),
                         QStringLiteral("NORMAL_MAX1"), QStringLiteral("NORMAL_MIN1"),
                         QStringLiteral("NORMAL_MAX2"), QStringLiteral("NORMAL_MIN2"),
                         QStringLiteral("GRAPH_SJ_BEFORE_H"), QStringLiteral("GRAPH_SJ_AFTER__H"),
                         QStringLiteral("GRAPH_SJ_SYOKUJI"), QStringLiteral("ZONE_11"),
                         QStringLiteral("ZONE_12"), QStringLiteral("ZONE_13")};
    QStringList texts = {G_SMBG_UP_TYPE, G_GRAPH_TYPE_SMBG, G_GRAPH_TYPE_HINKAI, G_MEALTIME_AFTER_1,
                         G_MEALTIME_AFTER_2, G_TZ_TYPE};
    texts << limits << G_GRAPH_SJ_BEFORE_H << G_GRAPH_SJ_AFTER__H << G_GRAPH_SJ_SYOKUJI;
    for (int j = 0; j < 3; ++j)
        texts << hhnn(G_ZoneAfterTime[j]);
    const int widths[16] = {1, 1, 1, 1, 1, 1, 3, 3, 3, 3, 1, 1, 1, 4, 4, 4};
    // The checks come before the first statement, so a text that is too long raises FieldTooLong
    // with nothing written.
    S_Width_Check(QStringLiteral("PATIENT_ID"), G_PATIENT_ID, 15);
    for (int i = 0; i < 16; ++i)
        S_Width_Check(names[i], texts[i], widths[i]);

    QVariantList values;
    for (const QString &t : texts)
        values << F_Bind_Text(t);
    const bool exists =
        !F_StatementRows_Get(QStringLiteral("SELECT PATIENT_ID FROM INF_CONFIG WHERE PATIENT_ID = ?"), {G_PATIENT_ID})
             .isEmpty();
    if (!exists) {
        // The key goes first to match PATIENT_ID at the head of the column list: 1 + 16 values for
        // 17 placeholders.
        values.prepend(F_Bind_Text(G_PATIENT_ID));
        S_Statement_Exec(QStringLiteral("INSERT INTO INF_CONFIG (PATIENT_ID, %1) VALUES (?%2)")
                         .arg(names.join(QLatin1String(", ")), QString(QStringLiteral(", ?")).repeated(16)),
                     values);
    } else {
        QStringList sets;
        for (const QString &n : names)
            sets << n + QLatin1String(" = ?");
        // Here the key goes last, because its placeholder stands in the WHERE clause after the 16
        // settings.
        values << G_PATIENT_ID;
        S_Statement_Exec(QStringLiteral("UPDATE INF_CONFIG SET %1 WHERE PATIENT_ID = ?").arg(sets.join(QLatin1String(", "))),
                     values);
    }
}

void S_Config_Save()
{
    F_Reported_Run([] { S_PatientTransaction_Run(G_PATIENT_ID, S_ConfigRow_Write); });
}

void S_ConfigGraphType_Save(T_GraphTypeColumn which)
{
    F_Reported_Run([&] { S_PatientTransaction_Run(G_PATIENT_ID, [&] { S_ConfigGraphTypeRow_Write(which); }); });
}

void S_ConfigGraphTypeRow_Write(T_GraphTypeColumn which)
{
    const bool smbg = which == T_GraphTypeColumn::Smbg;
    // A column name cannot be bound like a value, so it is put into the SQL text; it is one of
    // these two literals.
    const QString column = smbg ? QStringLiteral("GRAPH_TYPE_SMBG") : QStringLiteral("GRAPH_TYPE_HINKAI");
    const QString value = smbg ? G_GRAPH_TYPE_SMBG : G_GRAPH_TYPE_HINKAI;
    S_Width_Check(column, value, 1);
    QSqlQuery look =
        F_Query_Exec(QStringLiteral("SELECT PATIENT_ID FROM INF_CONFIG WHERE PATIENT_ID = ?"), {G_PATIENT_ID});
    const bool exists = look.next();
    // Ends the lookup so that no read statement is still open on the connection while the row is
    // written.
    look.finish();
    if (exists)
        F_Query_Exec(QStringLiteral("UPDATE INF_CONFIG SET %1 = ? WHERE PATIENT_ID = ?").arg(column),
                     {F_Bind_Text(value), G_PATIENT_ID});
    else
        S_Statement_Exec(QStringLiteral("INSERT INTO INF_CONFIG (PATIENT_ID, %1) VALUES (?, ?)").arg(column),
                         {F_Bind_Text(G_PATIENT_ID), F_Bind_Text(value)});
}
