#include "import/patientimport.h"
#include "platform/textcut.h"
#include "import/csvreader.h"

#include "frame/units.h"
#include "patients/patientchecks.h"
#include "platform/errors.h"
#include "platform/msgbox.h"
#include "reception/recvrow.h"
#include "records/config.h"
#include "records/dbquery.h"
#include "records/graphs.h"
#include "records/patient.h"
#include "records/zones.h"
#include "settings/glulimit.h"
#include "settings/master.h"
#include "frame/slots.h"
#include "uitexts/uitexts_gen.h"
#include <climits>

#include <QSet>
#include <QSqlQuery>
#include <cmath>

namespace {

// The values a new patient starts from that the file does not give: the clinic's settings for a
// new patient, read once before the import.
struct Defaults {
    QString startTz, rangeTz;
    QString graphSmbg, graphHinkai, sjBefore, sjAfter, sjSyokuji;
    // The clinic's limits as numbers, read when the first record needs them.
    std::array<short, 2> high{}, low{};
};

void limits_Read(Defaults &d)
{
    d.high = {F_Short_Get(G_NORMAL_MAX1), F_Short_Get(G_NORMAL_MAX2)};
    d.low = {F_Short_Get(G_NORMAL_MIN1), F_Short_Get(G_NORMAL_MIN2)};
}

Defaults defaults_Read()
{
    const QString keep = G_PATIENT_ID;
    G_PATIENT_ID = G_NEW_PATIENT_KEY;
    S_Patient_Read();
    S_Config_Read();
    Defaults d{G_START_TZ, G_RANGE_TZ, G_GRAPH_TYPE_SMBG, G_GRAPH_TYPE_HINKAI,
               G_GRAPH_SJ_BEFORE_H, G_GRAPH_SJ_AFTER__H, G_GRAPH_SJ_SYOKUJI};
    G_PATIENT_ID = keep;
    return d;
}

void S_PatientData_Init(const Defaults &d)
{
    for (QString *g : {&G_PATIENT_ID, &G_PATIENT_NM, &G_NAME_KANA, &G_BIRTHDAY, &G_SEIBETU, &G_DM_TYPE, &G_POSTNO,
                       &G_ADDRESS, &G_TELNO, &G_MAIL_ADDR, &G_RENRAKU_NAME, &G_RENRAKU_TEL, &G_RENRAKU_KANKEI,
                       &G_PRODUCT_CD, &G_ORVIO_ID, &G_LAST_METER_DATE, &G_LAST_METER_TIME})
        g->clear();
    G_METER_SERIAL = QStringLiteral("0");
    G_REPORT_FLG = QStringLiteral("0");
    G_NORMAL_MAX = G_NORMAL_MIN = -1;
    G_START_TZ = d.startTz;
    G_RANGE_TZ = d.rangeTz;
    G_GluHighLimit = d.high;
    G_GluLowLimit = d.low;
    G_ZoneTime = {QStringLiteral("06:00"), QStringLiteral("11:00"), QStringLiteral("16:00"), QStringLiteral("22:00"),
                  QStringLiteral("01:00")};
    G_ZoneAfterTime = {QStringLiteral("08:00"), QStringLiteral("13:00"), QStringLiteral("18:00")};
    G_TZ_TYPE = QStringLiteral("0");
    G_SMBG_UP_TYPE = QStringLiteral("0");
    G_MEALTIME_AFTER_1 = QStringLiteral("1");
    G_MEALTIME_AFTER_2 = QStringLiteral("4");
    G_GraphJbRange = {0, 600};
    G_GRAPH_TYPE_SMBG = d.graphSmbg;
    G_GRAPH_TYPE_HINKAI = d.graphHinkai;
    G_GRAPH_SJ_BEFORE_H = d.sjBefore;
    G_GRAPH_SJ_AFTER__H = d.sjAfter;
    G_GRAPH_SJ_SYOKUJI = d.sjSyokuji;
}

// A limit in the clinic's stored unit; the clinic default when the text is no number, and in
// mmol/L for a number of 100 or more. A number the limit boxes would refuse (a sign, an exponent,
// a stored value beyond their range) sets `refused`: the record is not imported.
short limit(const QString &text, short current, const QString &clinicDefault, bool *refused)
{
    bool ok = false;
    const double v = F_Num_Get(text, &ok);
    if (!ok || text.isEmpty())
        return current;
    bool unitOk = false;
    const double unit = F_Num_Get(G_UNIT_FLG, &unitOk);
    double stored = v;
    if (!unitOk || unit == 0) {
        if (v >= 100)
            return F_Short_Get(clinicDefault);
        stored = v * 10;
    }
    const double r = std::nearbyint(stored); // halves to the even integer
    // The text is a number already: a sign or an exponent is all that can make it no plain one.
    const bool plain = !text.contains(QLatin1Char('e'), Qt::CaseInsensitive) && !text.contains(QLatin1Char('+'))
                       && !text.contains(QLatin1Char('-'));
    if (!plain || r < 0 || r > kGluLimitStoredMax) {
        *refused = true;
        return current;
    }
    return short(r);
}

QString dmType(const QString &v)
{
    if (v.startsWith(QLatin1Char('1')))
        return QStringLiteral("1");
    if (v.startsWith(QLatin1Char('2')))
        return QStringLiteral("2");
    static const QStringList one{QStringLiteral("ＩＤＤＭ"), QStringLiteral("ｉｄｄｍ"), QStringLiteral("iddm"), QStringLiteral("IDDM")};
    static const QStringList two{QStringLiteral("ＮＩＤＤＭ"), QStringLiteral("ｎｉｄｄｍ"), QStringLiteral("niddm"), QStringLiteral("NIDDM")};
    if (one.contains(v))
        return QStringLiteral("1");
    if (two.contains(v))
        return QStringLiteral("2");
    return QStringLiteral("3");
}

QString sex(const QString &v)
{
    if (v.isEmpty())
        return QString();
    if (QStringLiteral("1男MmｍＭ").contains(v.at(0)))
        return QStringLiteral("1");
    if (QStringLiteral("2女FfＦｆ").contains(v.at(0)))
        return QStringLiteral("2");
    return QString();
}

// An ID as the summary lists it: a control or invisible character as its code ("<00>"), so that
// the user sees why the ID was refused.
QString idShown(const QString &id)
{
    QString out;
    for (QChar c : id) {
        if (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format)
            out += QStringLiteral("<%1>").arg(c.unicode(), 2, 16, QLatin1Char('0')).toUpper();
        else
            out += c;
    }
    return out;
}

// What the limit boxes would refuse in a record's limits.
struct LimitProblems {
    bool high = false, low = false;
};

// A text cut to the width of its INF_PATIENT column, which the row's writer would refuse beyond.
QString cut(const QString &v, const char *column)
{
    return F_Text_Cut(v, F_PatientColumn_Width(QLatin1String(column)));
}

// Puts the value of one item into its current-patient value.
void item_Apply(int item, const QString &v, LimitProblems &limits)
{
    switch (item) {
    case 1: G_PATIENT_ID = cut(v, "PATIENT_ID"); break;
    case 2: G_PATIENT_NM = cut(v, "PATIENT_NM"); break;
    case 3: G_NAME_KANA = cut(v, "NAME_KANA"); break;
    case 4: G_METER_SERIAL = F_Text_Cut(v, 10); break;
    case 5: G_GluHighLimit[0] = limit(v, G_GluHighLimit[0], G_NORMAL_MAX1, &limits.high); break;
    case 6: G_GluHighLimit[1] = limit(v, G_GluHighLimit[1], G_NORMAL_MAX2, &limits.high); break;
    case 7: G_GluLowLimit[0] = limit(v, G_GluLowLimit[0], G_NORMAL_MIN1, &limits.low); break;
    case 8: G_GluLowLimit[1] = limit(v, G_GluLowLimit[1], G_NORMAL_MIN2, &limits.low); break;
    case 9: case 10: case 11: case 12: case 13:
        if (F_IsTime(v))
            G_ZoneTime[item - 9] = v;
        break;
    case 14: G_DM_TYPE = dmType(v); break;
    case 15: G_MAIL_ADDR = cut(v, "MAIL_ADDR"); break;
    case 16: G_SEIBETU = sex(v); break;
    case 17: {
        const QDate d = F_DispDate_Get(v.left(10));
        G_BIRTHDAY = d.isValid() ? d.toString(QStringLiteral("yyyyMMdd")) : QString();
        break;
    }
    case 18: G_POSTNO = cut(v, "POSTNO"); break;
    case 19: G_ADDRESS = cut(F_CrLf_Normalize(v), "ADDRESS"); break;
    case 20: G_TELNO = cut(v, "TELNO"); break;
    case 21: G_RENRAKU_NAME = cut(v, "RENRAKU_NAME"); break;
    case 22: G_RENRAKU_TEL = cut(v, "RENRAKU_TEL"); break;
    case 23: G_RENRAKU_KANKEI = cut(v, "RENRAKU_KANKEI"); break;
    default: break;
    }
}

} // namespace

QStringList F_CsvPatientItems_Get()
{
    return {L_F_CSV_PATIENT_ROW_0000, L_F_CSV_PATIENT_ROW_00_0, L_F_CSV_PATIENT_ROW_01_0, L_F_CSV_PATIENT_ROW_02_0,
            L_F_CSV_PATIENT_ROW_06_0, L_F_CSV_PATIENT_ROW_15_0, L_F_CSV_PATIENT_ROW_15_1, L_F_CSV_PATIENT_ROW_16_0,
            L_F_CSV_PATIENT_ROW_16_1, L_F_CSV_PATIENT_ROW_17_0, L_F_CSV_PATIENT_ROW_18_0, L_F_CSV_PATIENT_ROW_19_0,
            L_F_CSV_PATIENT_ROW_20_0, L_F_CSV_PATIENT_ROW_21_0, L_F_CSV_PATIENT_ROW_05_0, L_F_CSV_PATIENT_ROW_11_0,
            L_F_CSV_PATIENT_ROW_04_0, L_F_CSV_PATIENT_ROW_03_0, L_F_CSV_PATIENT_ROW_07_0, L_F_CSV_PATIENT_ROW_08_0,
            L_F_CSV_PATIENT_ROW_09_0, L_F_CSV_PATIENT_ROW_12_0, L_F_CSV_PATIENT_ROW_13_0, L_F_CSV_PATIENT_ROW_14_0};
}

T_PatientImportResult F_CsvPatients_Import(const QStringList &items, const QList<QStringList> &records,
                                           T_ProgressSink *progress)
{
    T_PatientImportResult res;
    const QString current = G_PATIENT_ID;
    Defaults d = defaults_Read();
    const QStringList list = F_CsvPatientItems_Get();
    QList<int> itemOf;
    for (const QString &t : items)
        itemOf << (t.isEmpty() ? 0 : std::max(0, int(list.indexOf(t))));
    const QString sep = QStringLiteral(" : ");
    const QString crlf = QStringLiteral("\r\n");

    const bool ok = F_Reported_Run([&] {
        // The serials in use, read once: a look-up per record in the table would make the import
        // grow with the square of the file. A new patient's serial is free exactly when no patient
        // holds it (the exact comparison of the serial check).
        QSet<QString> serials;
        QSqlQuery q = F_Query_Exec(QStringLiteral("SELECT METER_SERIAL FROM INF_PATIENT WHERE METER_SERIAL IS NOT NULL"));
        while (q.next())
            serials.insert(q.value(0).toString());
        q.finish();
        if (progress) {
            progress->Show(L_F_PROGRESS_BAR_FRM_CAPTION_5);
            progress->S_Max_Set(int(std::min<qsizetype>(records.size(), INT_MAX)));
        }
        S_Transaction_Run([&] {
            if (!records.isEmpty())
                limits_Read(d);
            qint64 number = 0;
            for (const QStringList &rec : records) {
                if (progress)
                    progress->S_Step_Set(int(std::min<qint64>(number, INT_MAX)));
                ++number;
                S_PatientData_Init(d);
                LimitProblems limits;
                for (int r = 0; r < itemOf.size() && r < rec.size(); ++r)
                    if (itemOf[r] > 0)
                        item_Apply(itemOf[r], F_CsvBlanks_Trim(rec[r]), limits);
                if (G_PATIENT_ID.isEmpty() || G_PATIENT_NM.isEmpty()) {
                    ++res.passedOver;
                    res.errorList += (G_PATIENT_ID.isEmpty() ? QStringLiteral("(%1)").arg(number) : G_PATIENT_ID) + sep
                                     + L_F_CSV_PATIENT_MESSAGE_13 + crlf;
                    continue;
                }
                // What the patient editor would refuse, in the order it checks.
                QString reason = F_PatientIdText_Check(G_PATIENT_ID);
                if (reason.isEmpty() && limits.low)
                    reason = L_F_EDIT_PATIENT_INF_MESSAGE_07;
                else if (reason.isEmpty() && limits.high)
                    reason = L_F_EDIT_PATIENT_INF_MESSAGE_08;
                else if (reason.isEmpty()
                         && (G_GluHighLimit[0] <= G_GluLowLimit[0] || G_GluHighLimit[1] <= G_GluLowLimit[1]))
                    reason = L_F_EDIT_PATIENT_INF_MESSAGE_09;
                if (reason.isEmpty())
                    reason = F_PatientBirthday_Check(QDate::fromString(G_BIRTHDAY, QStringLiteral("yyyyMMdd")));
                // Zone times out of order would file the patient's readings under the wrong zone and day.
                if (reason.isEmpty()
                    && F_ZoneTimes_Check(G_ZoneTime, G_ZoneAfterTime, G_TZ_TYPE == QLatin1String("1")) >= 0)
                    reason = L_F_HINKAI_DATA_DISP_MESSAGE_04;
                if (!reason.isEmpty()) {
                    ++res.refused;
                    res.errorList += idShown(G_PATIENT_ID) + sep + reason + crlf;
                    continue;
                }
                if (!F_PatientID_Check(G_PATIENT_ID))
                    reason = L_F_CSV_PATIENT_MESSAGE_11;
                else if (!G_METER_SERIAL.isEmpty() && G_METER_SERIAL != G_NO_METER_SERIAL
                         && serials.contains(G_METER_SERIAL))
                    reason = L_F_CSV_PATIENT_MESSAGE_12;
                if (!reason.isEmpty()) {
                    ++res.refused;
                    res.errorList += G_PATIENT_ID + sep + reason + crlf;
                    continue;
                }
                S_PatientRow_Write();
                S_ConfigRow_Write();
                S_GraphJBRow_Write();
                S_TimeZoneRow_Write();
                serials.insert(G_METER_SERIAL);
                ++res.written;
            }
            if (progress)
                progress->S_Step_Set(int(std::min<qint64>(number, INT_MAX)));
        });
    });
    if (progress)
        progress->Unload();
    if (!ok) {
        res.failed = true;
        res.written = 0;
    }
    // The patient that was current before is current again, with its own values.
    S_CurrentPatient_Load(current);
    return res;
}

QString F_CsvPatientSummary_Get(const T_PatientImportResult &r, int *style)
{
    const QString crlf = QStringLiteral("\r\n");
    if (r.failed) {
        *style = vbOKOnly | vbExclamation;
        return L_F_CSV_PATIENT_MESSAGE_14;
    }
    const QString note = F_CsvEncodingNote_Get(r.utf8, r.invalidBytes);
    if (r.errorList.isEmpty()) {
        *style = vbOKOnly | (r.invalidBytes ? vbExclamation : vbInformation);
        return L_F_CSV_PATIENT_MESSAGE_02 + note;
    }
    *style = vbOKOnly | vbExclamation;
    return L_F_CSV_PATIENT_MESSAGE_05 + crlf + crlf + r.errorList + note;
}
