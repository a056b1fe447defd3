// The two HL7 output runs: a reception's received rows, and the readings table's DATA_HINKAI rows.
#include "exchange/hl7.h"
#include "exchange/zentiqhl7.h"

#include "frame/slots.h"
#include "frame/units.h"
#include "platform/msgbox.h"
#include "records/dbquery.h"
#include "records/patient.h"
#include "settings/master.h"
#include "uitexts/uitexts_gen.h"

#include <QCursor>
#include <QGuiApplication>

namespace {

constexpr int kMaxRows = 999; // the received grid holds at most 999 readings

// The all-readings mode's group of one reading (the run has chosen it).
void allReadings_Add(const QString &obsDateTime, const QString &zone, const QString &afterMeal, int stored)
{
    // The limit is applied to the stored value here, which the reception run derives separately
    // from the displayed text that it tests with above999.
    if (stored > 999)
        return;
    const int slot = F_HL7Slot_Get(zone, afterMeal);
    const bool zoneName = G_HL7_COMMENT_ADD == QLatin1String("1") && G_HL7_COMMENT_INFO == QLatin1String("0");
    // The slot number becomes a two-digit code, so slot 3 is looked up as "03".
    const QString code = QStringLiteral("%1").arg(slot, 2, 10, QLatin1Char('0'));
    m_strBody += F_HL7Obr_Get(G_PATIENT_ID, obsDateTime, zoneName ? F_HL7TzText_Get(code, QStringLiteral("NNN")) : QString());
    m_strBody += F_HL7Obx_Get(stored);
    // The meal comment follows its reading's OBX segment. It needs the setting "2", so it cannot
    // occur together with the zone text above, which needs "1".
    if (G_HL7_COMMENT_ADD == QLatin1String("2") && !afterMeal.isEmpty())
        m_strBody += F_HL7MealComment_Get(G_PATIENT_ID, obsDateTime);
}

// Every value other than "1", an empty one included, selects the slot-filtered mode.
bool filtered() { return G_HL7_FILLTER != QLatin1String("1"); }

// Whether the text is a number above 999 (blanks around it ignored).
bool above999(const QString &value)
{
    bool ok = false;
    const double v = F_Num_Get(value, &ok);
    // Throwing leaves the whole row loop: a value that is no number is not passed over the way one
    // above the limit is.
    if (!ok)
        throw TypeMismatch();
    return v > 999;
}

} // namespace

HourglassCursor::HourglassCursor()
{
    // An override cursor needs a QGuiApplication; under a plain QCoreApplication, or without an
    // application, the cast gives null. m_on keeps the answer so that the destructor pops exactly
    // what was pushed, which lets nested instances work on Qt's cursor stack.
    m_on = qobject_cast<QGuiApplication *>(QCoreApplication::instance()) != nullptr;
    if (m_on)
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

HourglassCursor::~HourglassCursor()
{
    if (m_on)
        QGuiApplication::restoreOverrideCursor();
}

bool F_HL7_ReceiveData_Output(const QString &receptionPid, const QList<T_Hl7Row> &rows)
{
    HourglassCursor busy;
    QString ts, message;
    const bool built = F_HL7Message_Build(false, ts, message, [&] {
        const int n = qMin(int(rows.size()), kMaxRows);
        // The days of the rows that take part must be known before slotRows is built, so the rows
        // are walked twice. In the all-readings mode the list stays empty. Repeated days are
        // passed on as they are.
        QStringList days;
        if (filtered())
            for (int i = 0; i < n; ++i)
                if (rows.at(i).Ticked && !rows.at(i).Value.trimmed().isEmpty())
                    days << rows.at(i).StorageDay;
        const T_Hl7SlotRows slotRows(receptionPid, days);
        for (int i = 0; i < n; ++i) {
            const T_Hl7Row &r = rows.at(i);
            if (!r.Ticked || r.Value.trimmed().isEmpty())
                continue;
            // In the filtered mode the mark goes on to S_HL7SlotReading_Add untested; the mark and
            // 999 checks below belong to the all-readings mode.
            if (filtered()) {
                S_HL7SlotReading_Add(receptionPid, r.MeasDate, r.MeasTime, r.Zone, r.AfterMeal,
                                     QString::number(F_HL7StoredValue_Get(r.Value)), r.Mark, r.StorageDay);
                continue;
            }
            if (!r.Mark.isEmpty() && r.Mark != L_C_COMMON_CHANGE_TIMEZONE_1)
                continue;
            // Tested after the mark, so that an unreadable value in a row excluded by its mark
            // does not raise TypeMismatch here.
            if (above999(r.Value))
                continue;
            allReadings_Add(F_Hl7Day_Get(r.MeasDate) + F_Hl7Hhnn_Get(r.MeasTime), r.Zone, r.AfterMeal,
                            F_HL7StoredValue_Get(r.Value));
        }
    });
    return built && S_HL7File_Write(message, false);
}

// The period matches the measuring day or the storage day, which is why from and to are bound
// twice. A reading taken at 02:30 on the day after `to` but stored under `to` is therefore
// included. Throws TypeMismatch for a GLUCOSE that does not convert to an integer.
QList<T_Hl7HinkaiRow> F_HL7HinkaiRows_Get(const QString &patientId, const QString &from, const QString &to)
{
    // Control-solution readings (mark 1), unknown marks and rows without a mark value are not read.
    QSqlQuery q = F_Query_Exec(
        QStringLiteral("SELECT MEAS_DAY, MEAS_TIME, SEQ, GLUCOSE, MARK, MEAL, SAVE_DAY, SAVE_TZ FROM DATA_HINKAI "
                       "WHERE PATIENT_ID = ? AND ((MEAS_DAY >= ? AND MEAS_DAY <= ?) OR (SAVE_DAY >= ? AND SAVE_DAY <= ?)) "
                       "AND MARK IN ('', '0', '2', '3', '4', '5', '6', '8', '9') "
                       "ORDER BY MEAS_DAY, MEAS_TIME, SEQ"),
        {patientId, from, to, from, to});
    QList<T_Hl7HinkaiRow> rows;
    while (q.next()) {
        T_Hl7HinkaiRow r;
        r.MEAS_DAY = F_Text_Get(q.value(0));
        r.MEAS_TIME = F_Text_Get(q.value(1));
        r.SEQ = F_Text_Get(q.value(2));
        // A reading without a value is treated like a meal-time record: it has nothing to report.
        bool ok = false;
        // -1 stands for a NULL value, and the output run skips it. ok stays false in that case, so
        // the check below must ask for NULL as well.
        r.GLUCOSE = q.value(3).isNull() ? -1 : q.value(3).toInt(&ok);
        if (!q.value(3).isNull() && !ok)
            throw TypeMismatch();
        r.MARK = F_Text_Get(q.value(4));
        r.MEAL = F_Text_Get(q.value(5));
        r.SAVE_DAY = F_Text_Get(q.value(6));
        r.SAVE_TZ = F_Text_Get(q.value(7));
        rows << r;
    }
    return rows;
}

bool F_HL7_HinkaiRows_Output(const QString &patientId, const QList<T_Hl7HinkaiRow> &rows)
{
    HourglassCursor busy;
    QString ts, message;
    const bool built = F_HL7Message_Build(false, ts, message, [&] {
        for (const T_Hl7HinkaiRow &r : rows) {
            // Rows that cannot be reported are passed over before anything is derived from them.
            if (!F_StoredDay_Get(r.MEAS_DAY).isValid() || r.MEAS_TIME.size() != 4 ||
                !F_IsTime(r.MEAS_TIME.left(2) + QLatin1Char(':') + r.MEAS_TIME.right(2)))
                continue;
            if (r.GLUCOSE == -1 || r.GLUCOSE > 999)
                continue;
            const QString time = r.MEAS_TIME.left(2) + QLatin1Char(':') + r.MEAS_TIME.right(2);
            QString zone, storageDay;
            // Index 0 is a filler, as the slots run from 1 to 8: slots 1 and 2 give zone 1, slot 7
            // gives zone 4 and slot 8 zone 5.
            static const int zoneOfSlot[] = {0, 1, 1, 2, 2, 3, 3, 4, 5};
            bool slotOk = false;
            // A usable stored slot wins over the measuring time; an empty, non-numeric or
            // out-of-range text falls back on F_TimeZone_Get.
            const int slot = r.SAVE_TZ.trimmed().toInt(&slotOk);
            if (slotOk && slot >= 1 && slot <= 8) {
                zone = QString::number(zoneOfSlot[slot]);
                storageDay = r.SAVE_DAY;
            } else {
                zone = QString::number(F_TimeZone_Get(time, r.MEAS_DAY, storageDay));
            }
            // Covers an empty SAVE_DAY as well as a storageDay that is still empty after
            // F_TimeZone_Get.
            if (storageDay.isEmpty())
                storageDay = r.MEAS_DAY;
            if (filtered()) {
                S_HL7SlotReading_Add(patientId, r.MEAS_DAY, time, zone, r.MEAL, QString::number(r.GLUCOSE), r.MARK,
                                     storageDay);
                continue;
            }
            // The query also lets through the empty mark and 2, 3, 4 and 9. In the all-readings
            // mode these are dropped here, while the filtered mode has already handed them on with
            // their mark.
            static const QStringList exported{QStringLiteral("0"), QStringLiteral("5"), QStringLiteral("6"),
                                              QStringLiteral("8")};
            if (exported.contains(r.MARK))
                allReadings_Add(r.MEAS_DAY + r.MEAS_TIME, zone, r.MEAL, r.GLUCOSE);
        }
    });
    return built && S_HL7File_Write(message, true);
}

bool F_HL7_HinkaiData_Output(const QString &patientId, const QString &from, const QString &to)
{
    QList<T_Hl7HinkaiRow> rows;
    {
        HourglassCursor busy;
        if (!F_Reported_Run([&] { rows = F_HL7HinkaiRows_Get(patientId, from, to); }, T_DbWork::Read))
            return false;
    }
    return F_HL7_HinkaiRows_Output(patientId, rows);
}

bool F_HL7_Reception_Output(const QString &receptionPid, const QList<T_Hl7Row> &rows)
{
    // Switched-off output counts as success, so the caller sees false just for a run that failed.
    if (G_HL7_OUTPUT_FLG != QLatin1String("1"))
        return true;
    if (G_HL7_OTHERSYS == QLatin1String("TIRAMEX"))
        return F_ZentiqHL7_Output(rows);
    return F_HL7_ReceiveData_Output(receptionPid, rows);
}

bool F_HinkaiHL7_Output(const QString &patientId, const QString &from, const QString &to)
{
    if (G_HL7_OUTPUT_FLG != QLatin1String("1"))
        return true;
    // This receiving system takes no files from the readings table (one letter differs from the
    // partner system of the reception).
    if (G_HL7_OTHERSYS == QLatin1String("TIREMEX"))
        return true;
    if (F_HL7_HinkaiData_Output(patientId, from, to))
        return true;
    F_MsgBox(L_F_HINKAI_DATA_DISP_MESSAGE_06, vbExclamation);
    return false;
}
