/*
 * Builds the header as a single string in which "||" moves today's date to the right; the three
 * blanks after the name stay even when `tail` is empty.
 */
#include "reports/pageheader.h"

#include "frame/locale_format.h"
#include "platform/clock.h"
#include "uitexts/uitexts_gen.h"

QString F_PatientHeader_Get(const QString &title, const QString &id, const QString &name, const QString &tail)
{
    return title + QStringLiteral("\r\n\r\n") + L_F_OTHER_DATA_HEADER_01 + id + QStringLiteral("  ") +
           L_F_SMBG_DATA_DISP_D_LBL_PATIENT_02 + name + QStringLiteral("   ") + tail + QStringLiteral("||") +
           L_F_OTHER_DATA_HEADER_04 + F_Date_Format(F_Today(), L_S_DATE_FORMAT_PRINT_01);
}
