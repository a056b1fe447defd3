// The HL7 result message: segments, the slot filter of the filtered mode and the comments.
#include "exchange/hl7.h"

#include "frame/globals.h"
#include "frame/locale_format.h"
#include "frame/units.h"
#include "platform/clock.h"
#include "platform/codepage.h"
#include "platform/strconv.h"
#include "records/dbquery.h"
#include "records/patient.h"
#include "settings/master.h"
#include "uitexts/uitexts_gen.h"

#include <QHash>
#include <QRegularExpression>

// Builds the text of one result message in module-wide state. F_HL7Message_Build resets the slot
// names, unit tail and body, makes the header and then runs its visitor, which appends observation
// groups to m_strBody. S_HL7SlotReading_Add adds a group only for a reading that matches its
// day-table slot, found in g_slotRows or else by a query. Because the state is shared, two runs
// must not overlap, and S_HL7Builder_Reset has to run before a group is built, as the names and
// the unit tail are empty until then.
std::array<QString, 8> m_strTzName;
QString m_strUnitTail;
QString m_strBody;

namespace {

const QString kGluCode = QStringLiteral("3D010000001926101");
// OBR-8 to OBR-47 after the observation time; "NNN" is OBR-39.
const QString kObrTail = QStringLiteral("||||||||||||||||||||^^^^^R||||||||||||NNN||||||||");
// "Z99" and "NNN" in these two templates are placeholders that F_HL7TzText_Get fills; this one
// carries the slot name only, kZoneCe the slot code as well.
const QString kZoneSt = QStringLiteral("OBX|1|ST|3D010000001926101&TCM^^JC10||NNN||||||F||||||||");
const QString kZoneCe = QStringLiteral("OBX|1|CE|3D010000001926101&TCM^^JC10||Z99^NNN^L||||||F||||||||");
const QString kCrLf = QStringLiteral("\r\n");

// Any setting other than "1" counts as mmol/L, where stored integers are tenths.
bool mgdl() { return G_UNIT_FLG == QLatin1String("1"); }

// Family and given part of a name: split at half-width blanks, else at full-width ones.
std::pair<QString, QString> nameParts(const QString &name)
{
    QStringList parts;
    if (name.contains(QLatin1Char(' ')))
        parts = name.split(QLatin1Char(' '));
    else if (name.contains(QChar(0x3000)))
        parts = name.split(QChar(0x3000));
    else
        parts = QStringList{name};
    // value() gives an empty string for a missing index, so a name without a blank has an empty
    // given part.
    return {parts.value(0), parts.value(1)};
}

// The full-width form of a name part where the system code page holds it. A Western code page
// has no full-width letters: there the part keeps its own characters instead of losing them.
QString wideForFile(const QString &text)
{
    const QString wide = F_WideText_Get(text);
    // The round trip through the code page shows whether every character survives; only if one
    // does not is the text decided character by character below, which can mix wide and original
    // characters.
    if (F_SysDecode(F_SysEncode(wide)) == wide)
        return wide;
    QString out;
    for (const QChar c : text) {
        const QString w = F_WideText_Get(QString(c));
        out += F_SysDecode(F_SysEncode(w)) == w ? w : QString(c);
    }
    return out;
}

// Slot 3 gives "03", which serves both as the column suffix (GLUCOSE_03) and as the zone code
// (Z03).
QString slotCode(int slot) { return QStringLiteral("%1").arg(slot, 2, 10, QLatin1Char('0')); }

// The day rows that a T_Hl7SlotRows read: per stored day, GLUCOSE_01 to _08 then GLUTIME_01 to _08.
struct SlotRows {
    // Tells "rows were read" from "nothing was read": when set, a day absent from `days` has no
    // row and no query follows.
    bool on = false;
    QString patientId;
    QHash<QString, QVariantList> days;
};
SlotRows g_slotRows;

} // namespace

QString F_HL7Version_Get()
{
    // Only the major number is set off by a point: 3, 1 and 4 give "3.14".
    return QString::number(KELVANE_VERSION_MAJOR) + QLatin1Char('.') + QString::number(KELVANE_VERSION_MINOR) +
           QString::number(KELVANE_VERSION_PATCH);
}

QString F_HL7Escape_Get(const QString &value)
{
    QString out;
    out.reserve(value.size());
    // One pass over the source keeps the backslashes of inserted sequences from being escaped
    // again, as successive replacements would do; "a|b" becomes "a\F\b".
    for (const QChar c : value) {
        switch (c.unicode()) {
        case '|': out += QStringLiteral("\\F\\"); break;
        case '^': out += QStringLiteral("\\S\\"); break;
        case '~': out += QStringLiteral("\\R\\"); break;
        case '\\': out += QStringLiteral("\\E\\"); break;
        case '&': out += QStringLiteral("\\T\\"); break;
        case '\r': out += QStringLiteral("\\X0D\\"); break;
        case '\n': out += QStringLiteral("\\X0A\\"); break;
        default: out += c;
        }
    }
    return out;
}

QString F_HL7MarkCode_Get(const QString &mark)
{
    // Each code with its label and the other texts that name it; no list is built, as every
    // reading of a filtered output passes here.
    static const QString none, adopted = QStringLiteral("採用(ソフト)"), rejected = QStringLiteral("不採用(ソフト)");
    struct Row {
        const QString *label;
        const char *alias; // or nullptr
        const char *code;
    };
    // The rows point at the label strings instead of copying them. The first match wins, so the
    // row for the empty mark has to stay at the top.
    const Row table[] = {
        {&none, nullptr, "0"},
        {&L_C_COMMON_Control_1, nullptr, "1"},
        {&L_C_COMMON_Delete_1, "Delete", "2"},
        {&L_C_COMMON_Temperature_1, nullptr, "3"},
        {&L_C_COMMON_MEAL_TIME_1, "MealTime", "4"},
        {&adopted, nullptr, "5"},
        {&L_C_COMMON_CHANGE_TIMEZONE_1, nullptr, "6"},
        {&rejected, nullptr, "8"},
        {&L_C_COMMON_Delete_2, nullptr, "9"},
    };
    // exact and case-sensitive; the empty text only matches itself
    for (const Row &r : table)
        if (mark == *r.label || (r.alias && mark == QLatin1String(r.alias)) || mark == QLatin1String(r.code))
            return QString::fromLatin1(r.code);
    // The "!" keeps an unknown text from equalling a real code: "7" has no row, becomes "7!" and
    // is then dropped by S_HL7SlotReading_Add.
    return mark + QLatin1Char('!');
}

int F_HL7Slot_Get(const QString &zone, const QString &afterMeal)
{
    bool ok = false;
    const double z = F_Num_Get(zone, &ok);
    if (!ok)
        throw TypeMismatch();
    // Zones 4 and 5 have one slot each, so the after-meal mark plays no part.
    if (z == 4)
        return 7;
    if (z == 5)
        return 8;
    // Zones 1 to 3 have a before and an after slot: zone 2 gives 3 without the mark and 4 with it.
    if (z == 1 || z == 2 || z == 3)
        return afterMeal.isEmpty() ? int(2 * z - 1) : int(2 * z);
    return 0;
}

int F_HL7StoredValue_Get(const QString &shown)
{
    // Read the decimal text digit by digit: 1.1 mmol/L must give 11 tenths, which a binary
    // 1.1 * 10 does not.
    static const QRegularExpression re(QStringLiteral("^([+-]?)(\\d*)(?:[.,](\\d*))?\\z"));
    QString t = shown.trimmed();
    // A separator other than point or comma is turned into a point here, as the expression accepts
    // only those two.
    if (G_DecimalSep.size() == 1)
        t.replace(G_DecimalSep.at(0), QLatin1Char('.'));
    const QRegularExpressionMatch m = re.match(t);
    const QString whole = m.captured(2), frac = m.captured(3);
    // At most seven whole digits keep the later multiplication by ten within an int.
    if (!m.hasMatch() || (whole.isEmpty() && frac.isEmpty()) || whole.size() > 7)
        throw TypeMismatch();
    // The sign is applied last, so rounding works on the magnitude: in mmol/L "-1.25" gives -13.
    const int sign = m.captured(1) == QLatin1String("-") ? -1 : 1;
    if (mgdl()) {
        // A whole number; a fraction rounds half up.
        const int v = whole.toInt() + (frac.isEmpty() || frac.at(0) < QLatin1Char('5') ? 0 : 1);
        return sign * v;
    }
    // Only the second decimal decides the rounding, and the carry runs through: "5.96" gives 59,
    // then 60, which is 6.0.
    int tenths = whole.toInt() * 10 + (frac.isEmpty() ? 0 : frac.at(0).digitValue());
    if (frac.size() > 1 && frac.at(1) >= QLatin1Char('5'))
        ++tenths;
    return sign * tenths;
}

QString F_HL7Value_Text(int stored)
{
    if (mgdl())
        return QString::number(stored);
    // Splitting the absolute value keeps the sign in one place; -5 tenths give "-0.5", whereas -5
    // / 10 would lose the minus.
    const int a = qAbs(stored);
    return (stored < 0 ? QStringLiteral("-") : QString()) + QString::number(a / 10) + QLatin1Char('.') +
           QString::number(a % 10);
}

void S_HL7Builder_Reset()
{
    if (G_Language == QLatin1String("Japanese")) {
        // The position in the array is the slot number less one, so the order of the entries here
        // and below must follow the slots.
        m_strTzName = {QStringLiteral("朝食前"), QStringLiteral("朝食後"), QStringLiteral("昼食前"),
                       QStringLiteral("昼食後"), QStringLiteral("夕食前"), QStringLiteral("夕食後"),
                       QStringLiteral("寝前"),   QStringLiteral("深夜")};
    } else {
        m_strTzName = {L_C_COMMON_TZ_NAME_4, L_C_COMMON_TZ_NAME_7, L_C_COMMON_TZ_NAME_5,
                       L_C_COMMON_TZ_NAME_8, L_C_COMMON_TZ_NAME_6, L_C_COMMON_TZ_NAME_9,
                       L_F_SMBG_DATA_DISP_D_COL1_07_1, L_F_SMBG_DATA_DISP_D_COL1_08_1};
    }
    m_strUnitTail = mgdl() ? QStringLiteral("|mg/dL|||||F") : QStringLiteral("|mmol/L|||||F");
    m_strBody.clear();
}

QString F_HL7Header_Get(const QString &timeStamp, bool wideNames)
{
    const bool v24 = G_HL7_TYPE == QLatin1String("1");
    QString msh = QStringLiteral("MSH|^~\\&|KLX.XX||||");
    // The placeholder is filled before the time stamp is appended; version 3.14 turns "KLX.XX"
    // into "KL3.14".
    msh.replace(QStringLiteral("X.XX"), F_HL7Version_Get());
    msh += timeStamp + (v24 ? QStringLiteral("||OUL^R21|") : QStringLiteral("||ORU^R01|")) + timeStamp +
           (v24 ? QStringLiteral("|P|2.4|||NE|NE||~ISO IR87||ISO 2022-1994|")
                : QStringLiteral("|P|2.3.1|||NE|NE||~ISO IR87||ISO 2022-1994|")) +
           kCrLf;

    auto [family, given] = nameParts(G_PATIENT_NM);
    auto [kanaFamily, kanaGiven] = nameParts(G_NAME_KANA);
    QString *parts[] = {&family, &given, &kanaFamily, &kanaGiven};
    // Escaping comes after the widening, so that the conversion cannot alter the escape sequences.
    // Japanese output is widened without the code page check that wideForFile makes.
    for (QString *p : parts) {
        if (G_Language == QLatin1String("Japanese"))
            *p = F_WideText_Get(*p);
        else if (wideNames)
            *p = wideForFile(*p);
        *p = F_HL7Escape_Get(*p);
    }
    const QString id = F_HL7Escape_Get(G_PATIENT_ID);
    QString pid = QStringLiteral("PID|||") + id + QStringLiteral("||") + family + QLatin1Char('^') + given +
                  QStringLiteral("^^^^^L^I~") + kanaFamily + QLatin1Char('^') + kanaGiven +
                  QStringLiteral("^^^^^L^P") + QString(33, QLatin1Char('|')) + kCrLf;
    QString sac;
    if (v24)
        sac = QStringLiteral("SAC|||") + id + QStringLiteral("|||^^^^^^P") + QString(38, QLatin1Char('|')) + kCrLf;
    return msh + pid + sac;
}

bool F_HL7Message_Build(bool wideNames, QString &timeStamp, QString &message, const std::function<void()> &visit)
{
    return F_Reported_Run([&] {
        // Taken once, so the header carries the same stamp in both of its places and the caller
        // gets that one too.
        timeStamp = F_Now().toString(QStringLiteral("yyyyMMddHHmmss"));
        S_HL7Builder_Reset();
        const QString header = F_HL7Header_Get(timeStamp, wideNames);
        // The visitor has to run after the reset, which empties the body, and before the body is
        // read. If an error ends the run here, `message` keeps its former content.
        visit();
        message = header + m_strBody;
    }, T_DbWork::Read);
}

QString F_HL7TzText_Get(const QString &slotCode, const QString &templ)
{
    bool ok = false;
    const int slot = slotCode.toInt(&ok);
    // Guards the array index below: the name is looked up only for a slot from 1 to 8.
    const bool known = ok && slotCode.size() == 2 && slot >= 1 && slot <= 8;
    const QString name = known ? F_HL7Escape_Get(m_strTzName[slot - 1]) : QStringLiteral("???");
    QString out = templ;
    // The code goes in before the name, so that a slot name containing "Z99" would stay as it is.
    out.replace(QStringLiteral("Z99"), QLatin1Char('Z') + slotCode);
    return out.replace(QStringLiteral("NNN"), name);
}

QString F_HL7Obr_Get(const QString &patientId, const QString &obsDateTime, const QString &zoneComment)
{
    // The comment is inserted as given, so the caller must have escaped it, as F_HL7TzText_Get
    // does; an empty one leaves the field empty.
    QString tail = kObrTail;
    tail.replace(QStringLiteral("NNN"), zoneComment);
    return QStringLiteral("OBR|1|") + F_HL7Escape_Get(patientId) + QStringLiteral("||") + kGluCode +
           QStringLiteral("^GLU^JC10|||") + obsDateTime + tail + kCrLf;
}

QString F_HL7Obx_Get(int stored)
{
    return QStringLiteral("OBX|1|NM|") + kGluCode + QStringLiteral("^GLU^JC10||") + F_HL7Value_Text(stored) +
           m_strUnitTail + QStringLiteral("||||||||") + kCrLf;
}

QString F_HL7MealComment_Get(const QString &patientId, const QString &obsDateTime)
{
    QString tail = kObrTail;
    tail.replace(QStringLiteral("NNN"), QString());
    return QStringLiteral("OBR|1|") + F_HL7Escape_Get(patientId) + QStringLiteral("||^COMMENT|||") + obsDateTime +
           tail + kCrLf + QStringLiteral("OBX|1|ST|^COMMENT||食後||||||F||||||||") + kCrLf;
}

void S_HL7SlotReading_Add(const QString &patientId, const QString &measDate, const QString &time,
                          const QString &zone, const QString &afterMeal, const QString &value,
                          const QString &mark, const QString &storageDay)
{
    F_Reported_Run([&] {
        // All inputs are converted before any filter applies, so a malformed date, time or zone is
        // reported even for a reading that would be dropped anyway.
        const int slot = F_HL7Slot_Get(zone, afterMeal);
        const QString code = F_HL7MarkCode_Get(mark);
        const QString measDay = F_Hl7Day_Get(measDate);
        const QString saveDay = F_Hl7Day_Get(storageDay);
        const QString hhnn = F_Hl7Hhnn_Get(time);
        if (slot == 0) // a zone outside 1 to 5 has no day-table slot
            return;
        const QString s = slotCode(slot);
        QVariant slotValue;
        QString slotTime;
        // Rows held for another patient are not used; such a reading goes to the query.
        if (g_slotRows.on && g_slotRows.patientId == patientId) {
            const auto it = g_slotRows.days.constFind(saveDay);
            if (it == g_slotRows.days.cend())
                return;
            slotValue = it->at(slot - 1);
            slotTime = F_Text_Get(it->at(slot + 7));
        } else {
            // The column suffix cannot be bound, but it comes from slotCode and is one of "01" to
            // "08"; patient and day are bound.
            QSqlQuery q = F_Query_Exec(QStringLiteral("SELECT GLUCOSE_%1, GLUTIME_%1 FROM DATA_MEAS "
                                                      "WHERE PATIENT_ID = ? AND MEAS_DAY = ?").arg(s),
                                       {patientId, saveDay});
            if (!q.next())
                return;
            slotValue = q.value(0);
            slotTime = F_Text_Get(q.value(1));
        }
        if (slotValue.isNull() || slotTime.isEmpty())
            return;
        // Only codes 0, 5 and 6 pass; the other known codes and any unknown mark drop the reading.
        if (code != QLatin1String("0") && code != QLatin1String("5") && code != QLatin1String("6"))
            return;
        bool ok = false;
        const double stored = slotValue.toDouble(&ok);
        if (!ok)
            throw TypeMismatch();
        // The time is compared as text, so the slot has to hold four digits such as "0730" to
        // match.
        if (stored > 999 || slotTime != hhnn)
            return;
        bool numeric = false;
        const double reading = F_Num_Get(value, &numeric);
        if (!numeric)
            throw TypeMismatch();
        // Both numbers are compared without conversion, so `value` must be in the slot's stored
        // form: a slot of 55 matches "55".
        if (reading != stored)
            return;

        const bool comments = G_HL7_COMMENT_ADD == QLatin1String("1");
        const QString info = G_HL7_COMMENT_INFO;
        const QString obs = measDay + slotTime;
        // With info "0" the slot name goes into the OBR as well as into the zone OBX below. The
        // bare "NNN" template yields just the escaped name.
        const QString obr39 = comments && info == QLatin1String("0") ? F_HL7TzText_Get(s, QStringLiteral("NNN")) : QString();
        m_strBody += F_HL7Obr_Get(patientId, obs, obr39);
        m_strBody += F_HL7Obx_Get(int(stored));
        if (!comments)
            return;
        // Info "1" replaces the zone OBX with the meal comment, which is written only for a
        // reading with an after-meal mark.
        if (info != QLatin1String("1"))
            m_strBody += F_HL7TzText_Get(s, G_HL7_COMMENT_TYPE == QLatin1String("1") ? kZoneCe : kZoneSt) + kCrLf;
        else if (!afterMeal.isEmpty())
            m_strBody += F_HL7MealComment_Get(patientId, obs);
    }, T_DbWork::Read);
}

T_Hl7SlotRows::T_Hl7SlotRows(const QString &patientId, const QStringList &storageDays)
{
    // Text comparison finds the range, because "yyyymmdd" sorts by date. Days inside it that were
    // not asked for are read too, but lookups go by exact day.
    QString first, last;
    for (const QString &d : storageDays) {
        try {
            const QString day = F_Hl7Day_Get(d);
            if (first.isEmpty() || day < first)
                first = day;
            if (last.isEmpty() || day > last)
                last = day;
        } catch (const TypeMismatch &) {
            // the reading reports it when it is matched
        }
    }
    // Without a readable day the shared rows stay untouched.
    if (first.isEmpty())
        return;
    try {
        // Filled locally and published only after the whole read, so a failure midway leaves no
        // partial rows that would make existing days look absent.
        QHash<QString, QVariantList> days;
        QSqlQuery q = F_Query_Exec(
            QStringLiteral("SELECT MEAS_DAY, GLUCOSE_01, GLUCOSE_02, GLUCOSE_03, GLUCOSE_04, GLUCOSE_05, GLUCOSE_06, "
                           "GLUCOSE_07, GLUCOSE_08, GLUTIME_01, GLUTIME_02, GLUTIME_03, GLUTIME_04, GLUTIME_05, "
                           "GLUTIME_06, GLUTIME_07, GLUTIME_08 FROM DATA_MEAS "
                           "WHERE PATIENT_ID = ? AND MEAS_DAY >= ? AND MEAS_DAY <= ?"),
            {patientId, first, last});
        while (q.next()) {
            const QString day = q.value(0).toString();
            if (days.contains(day))
                continue; // the first row of a day, as the query per reading takes it
            QVariantList row;
            // Indexes 0 to 7 take the glucose values and 8 to 15 the times, so slot 3 sits at 2
            // and 10, as S_HL7SlotReading_Add expects.
            for (int c = 1; c <= 16; ++c)
                row << q.value(c);
            days.insert(day, row);
        }
        g_slotRows.days = std::move(days);
        g_slotRows.patientId = patientId;
        g_slotRows.on = true;
    } catch (const DbFailure &) {
        // each reading runs its own query and reports the failure
    }
}

// Clears the shared rows whichever object filled them, so two of these objects must not live at
// once.
T_Hl7SlotRows::~T_Hl7SlotRows() { g_slotRows = SlotRows(); }
