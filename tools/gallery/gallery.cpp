/*
 * Holds the shot list and the helpers that bring the program's global state to what a shot needs.
 * The registrars fill the list before main runs. The locale and printer helpers are pairs: the set
 * call goes before the window is opened, the reset after it is done with. The day table helper
 * writes the patient, dates and modes into globals first and only then loads the form.
 */
#include "gallery.h"
#include "app/windows.h"
#include "daytable/smbgdatadisp.h"
#include "reports/printer.h"
#include "reports/printpreview.h"
#include "reports/printsystem.h"
#include "platform/forms.h"
#include "records/patient.h"
#include "records/worktable.h"
#include "settings/master.h"
#include "frame/globals.h"
#include "frame/locale_format.h"
#include "uitexts/uitexts_gen.h"

#include <QDate>
#include <QDir>
#include <QLocale>

std::vector<GalleryShot> &G_GalleryShots()
{
    // A local static is built on first use, so a registrar in another source file can add its shot
    // whatever the order of static initialisation.
    static std::vector<GalleryShot> shots;
    return shots;
}

namespace {
// Room for one saved state: a second set without a reset between would save the shot's own locale
// over the program's.
QLocale g_locale;
QString g_sat, g_sun;
} // namespace

// The weekday names of the date columns follow the locale of the language shown, as a text database
// of that language would give them.
void S_ShotLocale_Set()
{
    g_locale = F_UserLocale();
    g_sat = L_C_COMMON_13;
    g_sun = L_C_COMMON_14;
    S_UserLocale_Set(G_Language == QLatin1String("Japanese") ? QLocale(QLocale::Japanese, QLocale::Japan)
                                                             : QLocale(QLocale::English, QLocale::UnitedStates));
    // 1 January 2005 was a Saturday, 2 January a Sunday.
    L_C_COMMON_13 = F_Date_Format(QDate(2005, 1, 1), QStringLiteral("aaa"));
    L_C_COMMON_14 = F_Date_Format(QDate(2005, 1, 2), QStringLiteral("aaa"));
}

void S_ShotLocale_Reset()
{
    S_UserLocale_Set(g_locale);
    L_C_COMMON_13 = g_sat;
    L_C_COMMON_14 = g_sun;
}


Frm_SmbgDataDisp &F_ShotDayTable_Open(const QString &patientId, const QDate &last)
{
    S_CurrentPatient_Load(patientId);
    G_LastMeasDate = last.toString(QStringLiteral("yyyyMMdd"));
    G_LastDoctorDate = G_LastMeasDate;
    G_KAISEKI_KIKAN = QStringLiteral("1");
    G_SMBG_GRID_MODE = QStringLiteral("0");
    if (G_TERM_ID.isEmpty())
        G_TERM_ID = QStringLiteral("GALLERY");
    G_AutoPrintFlg = true; // no patient list to hide
    Frm_SmbgDataDisp &w = FormOf<Frm_SmbgDataDisp>();
    w.Form_Load();
    w.show();
    G_AutoPrintFlg = false;
    return w;
}

void S_ShotPrinter_Set()
{
    S_WindowTable_Fill();
    S_PrintSystem_Set(std::make_unique<T_PrintSystemStandIn>(QStringList{QStringLiteral("Office Laser")},
                                                             QStringLiteral("Office Laser"), QDir::tempPath()));
    G_PRINTER_NAME = QStringLiteral("Office Laser");
    G_PRINT_PREVIEW = QStringLiteral("1");
}

// FormLoaded is asked first, because FormOf would make a preview where there is none.
QWidget *F_ShotPreview_Get() { return FormLoaded<Frm_PrintPreview>() ? &FormOf<Frm_PrintPreview>() : nullptr; }

void S_ShotPrinter_Reset()
{
    FormUnload<Frm_PrintPreview>();
    S_PrintSystem_Set(nullptr);
}
