// The comparison windows and the weekday graphs on sample patient D (mg/dL): the last two weeks of the sample month
// against the two weeks before, as they open, and with a canvas enlarged (the by-time-of-day one
// with a plotted day selected from the supper slot); as they open and print also for the other
// clinics of the gallery (an mmol/L clinic, and the meter simulator's ten days).
#include "gallery.h"
#include "comparison/histogram.h"
#include "comparison/jikancompare.h"
#include "comparison/jikeicompare.h"
#include "comparison/weekday.h"
#include "frame/globals.h"
#include "frame/locale_format.h"
#include "frame/slots.h"
#include "platform/forms.h"
#include "records/carriers.h"
#include "records/patient.h"
#include "uitexts/uitexts_gen.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>

namespace {
// Puts everything the windows start from into globals: clinic, slot table, patient and period. It
// has to run before the form is made. The clinic comes first, because it decides the patient and
// may replace the period: Meter60 ignores the dates passed here and gives 1 to 10 January 2024.
void comparisonData(T_ShotClinic clinic)
{
    // Both ends count: 20 to 31 January is 12 days, and 2 days of February make the 14.
    const T_ShotData d = F_ShotClinic_Set(clinic, QDate(2025, 1, 20), QDate(2025, 2, 2));
    S_SlotTable_Init();
    // Loaded from the returned data, as an mmol clinic has another patient in English than in
    // Japanese.
    S_CurrentPatient_Load(d.patientId);
    // The period is kept as text, here "20250120" to "20250202".
    G_SmbgPeriodStart = d.first.toString(QStringLiteral("yyyyMMdd"));
    G_SmbgPeriodEnd = d.last.toString(QStringLiteral("yyyyMMdd"));
}

// Opens any of the graph windows on a clinic's data. The default clinic serves the shots that are
// registered only once.
template <class W> W &opened(T_ShotClinic clinic = T_ShotClinic::Shipped)
{
    comparisonData(clinic);
    W &w = FormOf<W>();
    w.show();
    return w;
}

// A click on the first value of the upper graph's second plotted day.
void selectDay(Frm_SmbgGraphGluJB1 &w)
{
    // Takes the first row dated after the first row's date, which is the second plotted day as
    // long as the rows are in date order. With rows of the 20th, 20th and 21st the third is taken.
    // Rows of time zone 9 are passed over, so a day that has only those gives way to a later one.
    // Rows.first() is read inside the loop only, so an empty list is harmless and simply selects
    // nothing.
    const T_GluStatistics &s = w.m_typGluStats[0];
    for (const T_GluRow &r : s.Rows)
        if (r.MeasDate > s.Rows.first().MeasDate && r.TimeZone != 9) {
            w.S_Day_Select(0, r.X, r.Y);
            return;
        }
}

// The weekday names as the language load makes them from its text table: the language's names of a
// Monday-to-Sunday week.
Frm_SmbgGraphGluWeek &weekdayOpened(T_ShotClinic clinic = T_ShotClinic::Shipped)
{
    // Both arrays run from Monday to Sunday, so index 5 is Saturday (L_C_COMMON_13) and index 6
    // Sunday (L_C_COMMON_14), the two names S_ShotLocale_Set also writes.
    QString *shorts[7] = {&L_C_COMMON_8, &L_C_COMMON_9, &L_C_COMMON_10, &L_C_COMMON_11,
                          &L_C_COMMON_12, &L_C_COMMON_13, &L_C_COMMON_14};
    QString *longs[7] = {&L_C_COMMON_1, &L_C_COMMON_2, &L_C_COMMON_3, &L_C_COMMON_4,
                         &L_C_COMMON_5, &L_C_COMMON_6, &L_C_COMMON_7};
    const bool ja = G_Language == QLatin1String("Japanese");
    for (int k = 0; k < 7; ++k) {
        // 3 January 2005 was a Monday, so k = 0 gives Monday and k = 5 gives the 8th, a Saturday.
        const QDate day = QDate(2005, 1, 3).addDays(k);
        *shorts[k] = F_Date_Format(day, ja ? QStringLiteral("aaa") : QStringLiteral("ddd"));
        *longs[k] = F_Date_Format(day, ja ? QStringLiteral("aaaa") : QStringLiteral("dddd"));
    }
    // The window is opened last, when all fourteen names are in place.
    return opened<Frm_SmbgGraphGluWeek>(clinic);
}
} // namespace

// With no clinic list given this makes three shots: the plain name, "_mmol" and "_meter60".
KELVANE_GALLERY_CLINIC_SHOT(compareJikei, "Frm_SmbgGraphGluJK1",
                            [](T_ShotClinic c) { return static_cast<QWidget *>(&opened<Frm_SmbgGraphGluJK1>(c)); },
                            [] { FormUnload<Frm_SmbgGraphGluJK1>(); });
KELVANE_GALLERY_SHOT(compareJikeiBig, {"Frm_SmbgGraphGluJK1_lower_enlarged", [] {
                                           auto &w = opened<Frm_SmbgGraphGluJK1>();
                                           // click() rather than setChecked(), so that the box's
                                           // clicked handlers run as for a user.
                                           w.Chk_TimeZone[7]->click(); // late night left out
                                           w.S_Canvas_Toggle(1);
                                           return static_cast<QWidget *>(&w);
                                       },
                                       [] { FormUnload<Frm_SmbgGraphGluJK1>(); }});
KELVANE_GALLERY_CLINIC_SHOT(compareJikan, "Frm_SmbgGraphGluJB1",
                            [](T_ShotClinic c) {
                                auto &w = opened<Frm_SmbgGraphGluJB1>(c);
                                // Needs the open window, since the day is looked up in the
                                // window's own statistics.
                                selectDay(w);
                                return static_cast<QWidget *>(&w);
                            },
                            [] { FormUnload<Frm_SmbgGraphGluJB1>(); });
KELVANE_GALLERY_SHOT(compareJikanBig, {"Frm_SmbgGraphGluJB1_upper_enlarged", [] {
                                           auto &w = opened<Frm_SmbgGraphGluJB1>();
                                           // The start slot is changed before the day is picked,
                                           // so the row's position is read after the change;
                                           // enlarging comes last.
                                           w.Cmb_StartTZ->setCurrentIndex(2);
                                           selectDay(w);
                                           w.S_Canvas_Toggle(0);
                                           return static_cast<QWidget *>(&w);
                                       },
                                       [] { FormUnload<Frm_SmbgGraphGluJB1>(); }});
KELVANE_GALLERY_CLINIC_SHOT(compareHistogram, "Frm_SmbgGraphGluHG1",
                            [](T_ShotClinic c) { return static_cast<QWidget *>(&opened<Frm_SmbgGraphGluHG1>(c)); },
                            [] { FormUnload<Frm_SmbgGraphGluHG1>(); });
KELVANE_GALLERY_CLINIC_SHOT(weekday, "Frm_SmbgGraphGluWeek",
                            [](T_ShotClinic c) {
                                   auto &w = weekdayOpened(c);
                                   // A Tuesday value selected: its plotted day stands out.
                                   const T_GluStatistics &s = w.m_typGluStats[2];
                                   // Rows[1] is the second value, so at least two are needed; with
                                   // none or one the window is shown without a selection. Index 2
                                   // is Tuesday and 6 Saturday, one more than the day's place in
                                   // the name arrays above.
                                   if (s.RowCount > 1)
                                       w.S_Canvas_Press(2, 1, 0, s.Rows[1].X, s.Rows[1].Y);
                                   return static_cast<QWidget *>(&w);
                               },
                               [] {
                                   // This selection is a global and outlives the window, so it is
                                   // cleared here by hand.
                                   G_WeekSelZone = 0;
                                   FormUnload<Frm_SmbgGraphGluWeek>();
                               });
KELVANE_GALLERY_SHOT(weekdayBig, {"Frm_SmbgGraphGluWeek_saturday_enlarged", [] {
                                      auto &w = weekdayOpened();
                                      w.S_Canvas_Toggle(6);
                                      // Puts the enlarged canvas on top of its siblings, which
                                      // could otherwise cover it.
                                      w.DrawGraph_Jikan[6]->raise();
                                      return static_cast<QWidget *>(&w);
                                  },
                                  [] { FormUnload<Frm_SmbgGraphGluWeek>(); }});

// Their printouts, as the print buttons make them into the preview.
namespace {
// Returns the preview that the click opened, not the window itself. The preview is looked up
// straight after the click, so it must be open by then; if there is none the result is nullptr,
// which the gallery reports as a window that did not open.
template <class W> QWidget *printed(W &w)
{
    w.Cmd_Print->click();
    return F_ShotPreview_Get();
}
template <class W> void printClosed()
{
    S_ShotPrinter_Reset();
    if (FormLoaded<W>())
        FormUnload<W>();
}
} // namespace

KELVANE_GALLERY_CLINIC_SHOT(compareJikeiPrint, "Frm_PrintPreview_compare_jikei",
                            [](T_ShotClinic c) {
                                S_ShotPrinter_Set();
                                return printed(opened<Frm_SmbgGraphGluJK1>(c));
                            },
                            printClosed<Frm_SmbgGraphGluJK1>);
// A slot box clicked while a canvas is enlarged, then printed: the page has the normal-size drawing.
KELVANE_GALLERY_SHOT(compareJikeiBigPrint, {"Frm_PrintPreview_compare_jikei_after_enlarged_slot", [] {
                                                S_ShotPrinter_Set();
                                                auto &w = opened<Frm_SmbgGraphGluJK1>();
                                                w.S_Canvas_Toggle(0);
                                                w.Chk_TimeZone[7]->click();
                                                return printed(w);
                                            },
                                            printClosed<Frm_SmbgGraphGluJK1>});
KELVANE_GALLERY_CLINIC_SHOT(compareJikanPrint, "Frm_PrintPreview_compare_jikan",
                            [](T_ShotClinic c) {
                                S_ShotPrinter_Set();
                                auto &w = opened<Frm_SmbgGraphGluJB1>(c);
                                // The day is selected before printing, so the page is made from a
                                // window with a selection, like the screen shot of the same
                                // window.
                                selectDay(w);
                                return printed(w);
                            },
                            printClosed<Frm_SmbgGraphGluJB1>);
KELVANE_GALLERY_CLINIC_SHOT(compareHistogramPrint, "Frm_PrintPreview_compare_histogram",
                            [](T_ShotClinic c) {
                                S_ShotPrinter_Set();
                                return printed(opened<Frm_SmbgGraphGluHG1>(c));
                            },
                            printClosed<Frm_SmbgGraphGluHG1>);
KELVANE_GALLERY_CLINIC_SHOT(weekdayPrint, "Frm_PrintPreview_weekday",
                            [](T_ShotClinic c) {
                                S_ShotPrinter_Set();
                                auto &w = weekdayOpened(c);
                                // The day table's count, which opened the window.
                                G_GluRowCount = w.m_typGluStats[0].RowCount;
                                // click() runs the button's handlers before it returns, so the row
                                // count has to be set by now.
                                return printed(w);
                            },
                            printClosed<Frm_SmbgGraphGluWeek>);
