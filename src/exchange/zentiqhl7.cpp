/*
 * Writes the ticked, unmarked readings of a reception as one HL7 message. F_ZentiqHL7_Output
 * appends an OBR and an OBX segment per reading to m_strBody, plus a meal comment where AfterMeal
 * is set, and calls S_ZentiqHL7File_Write only after the message was built.
 */
#include "exchange/zentiqhl7.h"

#include "frame/files.h"
#include "frame/units.h"
#include "records/dbquery.h"
#include "records/patient.h"

bool F_ZentiqHL7_Output(const QList<T_Hl7Row> &rows)
{
    HourglassCursor busy;
    QString ts, message;
    // This receiver wants the names full-width in every language.
    const bool built = F_HL7Message_Build(true, ts, message, [&] {
        const int n = qMin(int(rows.size()), 999);
        for (int i = 0; i < n; ++i) {
            const T_Hl7Row &r = rows.at(i);
            // The mark is tested before the value is parsed, so an unreadable value in a marked
            // row cannot raise TypeMismatch.
            if (!r.Ticked || r.Value.trimmed().isEmpty() || !r.Mark.isEmpty())
                continue;
            bool ok = false;
            const double shown = F_Num_Get(r.Value, &ok);
            if (!ok)
                throw TypeMismatch();
            if (shown > 999)
                continue;
            const QString obs = F_Hl7Day_Get(r.MeasDate) + F_Hl7Hhnn_Get(r.MeasTime);
            m_strBody += F_HL7Obr_Get(G_PATIENT_ID, obs, QString());
            m_strBody += F_HL7Obx_Get(F_HL7StoredValue_Get(r.Value));
            if (!r.AfterMeal.isEmpty())
                m_strBody += F_HL7MealComment_Get(G_PATIENT_ID, obs);
        }
    });
    return built && S_ZentiqHL7File_Write(ts, message);
}

bool S_ZentiqHL7File_Write(const QString &timeStamp, const QString &message)
{
    const QString folder = F_HL7Folder_Get(false);
    // Without a folder the name below would be a relative path.
    if (folder.isEmpty())
        return false;
    return F_HL7Append_Write(folder + timeStamp + QLatin1Char('-') + F_SafeFileName(G_PATIENT_ID) +
                                 QStringLiteral(".txt"),
                             message);
}
