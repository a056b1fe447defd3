// The two comparison windows on sample patient D (mg/dL): the last two weeks of the sample month
// against the two weeks before, as they open, and with a canvas enlarged (the by-time-of-day one
// with a plotted day selected from the supper slot).
#include "gallery.h"
#include "comparison/jikancompare.h"
#include "comparison/jikeicompare.h"
#include "frame/slots.h"
#include "platform/forms.h"
#include "records/carriers.h"
#include "records/patient.h"

#include <QCheckBox>
#include <QComboBox>

namespace {
void comparisonData()
{
    S_SlotTable_Init();
    S_CurrentPatient_Load(QStringLiteral("999999999999999"));
    G_SmbgPeriodStart = QStringLiteral("20250120");
    G_SmbgPeriodEnd = QStringLiteral("20250202");
}

template <class W> W &opened()
{
    comparisonData();
    W &w = FormOf<W>();
    w.show();
    return w;
}

// A click on the first value of the upper graph's second plotted day.
void selectDay(Frm_SmbgGraphGluJB1 &w)
{
    const T_GluStatistics &s = w.m_typGluStats[0];
    for (const T_GluRow &r : s.Rows)
        if (r.MeasDate > s.Rows.first().MeasDate && r.TimeZone != 9) {
            w.S_Day_Select(0, r.X, r.Y);
            return;
        }
}
} // namespace

KELVANE_GALLERY_SHOT(compareJikei, {"Frm_SmbgGraphGluJK1", [] { return static_cast<QWidget *>(&opened<Frm_SmbgGraphGluJK1>()); },
                                    [] { FormUnload<Frm_SmbgGraphGluJK1>(); }});
KELVANE_GALLERY_SHOT(compareJikeiBig, {"Frm_SmbgGraphGluJK1_lower_enlarged", [] {
                                           auto &w = opened<Frm_SmbgGraphGluJK1>();
                                           w.Chk_TimeZone[7]->click(); // late night left out
                                           w.S_Canvas_Toggle(1);
                                           return static_cast<QWidget *>(&w);
                                       },
                                       [] { FormUnload<Frm_SmbgGraphGluJK1>(); }});
KELVANE_GALLERY_SHOT(compareJikan, {"Frm_SmbgGraphGluJB1", [] {
                                        auto &w = opened<Frm_SmbgGraphGluJB1>();
                                        selectDay(w);
                                        return static_cast<QWidget *>(&w);
                                    },
                                    [] { FormUnload<Frm_SmbgGraphGluJB1>(); }});
KELVANE_GALLERY_SHOT(compareJikanBig, {"Frm_SmbgGraphGluJB1_upper_enlarged", [] {
                                           auto &w = opened<Frm_SmbgGraphGluJB1>();
                                           w.Cmb_StartTZ->setCurrentIndex(2);
                                           selectDay(w);
                                           w.S_Canvas_Toggle(0);
                                           return static_cast<QWidget *>(&w);
                                       },
                                       [] { FormUnload<Frm_SmbgGraphGluJB1>(); }});
