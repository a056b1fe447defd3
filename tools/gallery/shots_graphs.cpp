// The graphs of the analysis windows, each on a plain canvas control of the analysis window's
// canvas size, for sample patient D (mg/dL) over the sample month: the time series of the day
// table and of the meter readings, and both by-time-of-day graphs with a day selected.
#include "gallery.h"
#include "../../tests/graphs/graphfixture.h"
#include "frame/canvaswidget.h"
#include "frame/slots.h"
#include "frame/units.h"
#include "graphs/graphstate.h"
#include "graphs/jikanhinkai.h"
#include "graphs/jikansmbg.h"
#include "graphs/jikei.h"
#include "records/patient.h"

#include <QDate>
#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

namespace {
// Draws the glucose graphs on a bare canvas and opens the two analysis windows, using one sample
// patient and month. For a bare graph, graphShown loads the slots, the patient and both sets of
// carriers, sizes a new canvas, runs the draw function it was given and shows the result; this
// pointer owns that canvas until the shot's closing function resets it. For the windows,
// analysisData loads the same carriers and adds the period bounds and summary statistics, which
// have to be ready before the window is asked for.
std::unique_ptr<T_DrawGraph> g_graph;
const QString kPatient = QStringLiteral("999999999999999");
// Both ends count: 6 January to 2 February 2025 is 28 days.
const QString kFrom = QStringLiteral("20250106"), kTo = QStringLiteral("20250202");

// The returned pointer is only borrowed, since g_graph keeps ownership. Both sets of carriers are
// loaded whichever graph is drawn, so the draw function can use the day table or the meter
// readings.
QWidget *graphShown(const std::function<void(T_DrawCanvas &)> &draw)
{
    S_SlotTable_Init(); // the slot labels of the loaded language
    S_CurrentPatient_Load(kPatient);
    graphfixture::S_DayCarriers_Load(kFrom, kTo);
    graphfixture::S_ReadingCarriers_Load(kPatient, kFrom, kTo);
    g_graph = std::make_unique<T_DrawGraph>();
    // At 1440 twips to the inch this is 640 by 320 pixels on a 96 dpi screen. It comes before the
    // drawing so that the draw function gets the canvas at its final size.
    g_graph->S_Twips_Place(0, 0, 9600, 4800);
    draw(g_graph->canvas);
    g_graph->show();
    return g_graph.get();
}

void timeSeries(T_DrawCanvas &c, const char *kind)
{
    // Left unset here because the call below fills both.
    double columns, perColumn;
    // daysTo leaves out the first day: it gives 27, and the added 1 makes 28. The dates repeat
    // kFrom and kTo, so a change to the sample month has to be made here as well.
    S_JikeiColumns_Get(QDate(2025, 1, 6).daysTo(QDate(2025, 2, 2)) + 1, columns, perColumn);
    S_JikeiGraph_Draw(QString::fromLatin1(kind), c, columns, perColumn, kFrom, 4, 100, QStringLiteral("0"));
}
} // namespace

// Two months: two days a column, the date labels of a long period.
KELVANE_GALLERY_SHOT(graphJikeiSmbg62, {"DrawGraph_Jikei_SMBG_62days", [] {
                                            return graphShown([](T_DrawCanvas &c) {
                                                double columns, perColumn;
                                                S_JikeiColumns_Get(62, columns, perColumn);
                                                // Sixty-two days from 3 December 2024 end on 2
                                                // February 2025, the same last day as the sample
                                                // month. graphShown loads the carriers from 6
                                                // January on, so they cover the last 28 of these
                                                // days.
                                                S_JikeiGraph_Draw(QStringLiteral("SMBG"), c, columns, perColumn,
                                                                  QStringLiteral("20241203"), 4, 100, QStringLiteral("0"));
                                            });
                                        },
                                        [] { g_graph.reset(); }});
KELVANE_GALLERY_SHOT(graphJikeiSmbg, {"DrawGraph_Jikei_SMBG", [] { return graphShown([](T_DrawCanvas &c) { timeSeries(c, "SMBG"); }); },
                                      [] { g_graph.reset(); }});
KELVANE_GALLERY_SHOT(graphJikeiHinkai, {"DrawGraph_Jikei_HINKAI", [] { return graphShown([](T_DrawCanvas &c) { timeSeries(c, "HINKAI"); }); },
                                        [] { g_graph.reset(); }});
KELVANE_GALLERY_SHOT(graphJikanSmbg, {"DrawGraph_Jikan_SMBG", [] {
                                          return graphShown([](T_DrawCanvas &c) {
                                              G_JikanStartOffset = 0;
                                              G_JikanRangeIndex = 0;
                                              // The selection travels through globals, not
                                              // arguments, so it must be set before the draw call.
                                              // The day has to lie within the sample month to be
                                              // on the graph.
                                              G_JikanSelDate = QDate(2025, 1, 20);
                                              G_JikanSelZone = 3;
                                              S_SmbgJikanGraph_Draw(c, 4, 100, 0, 600);
                                          });
                                      },
                                      [] {
                                          // Put back so that the zone selected here does not carry
                                          // over to a later shot.
                                          G_JikanSelZone = 0;
                                          g_graph.reset();
                                      }});
KELVANE_GALLERY_SHOT(graphJikanHinkai, {"DrawGraph_Jikan_HINKAI", [] {
                                            return graphShown([](T_DrawCanvas &c) {
                                                // This graph takes its selected day as yyyyMMdd
                                                // text, unlike the other by-time-of-day graph, which
                                                // takes a QDate and a zone.
                                                G_HinkaiSelDay = QStringLiteral("20250120");
                                                S_HinkaiJikanGraph_Draw(c, 4, 100);
                                            });
                                        },
                                        [] {
                                            G_HinkaiSelDay.clear();
                                            g_graph.reset();
                                        }});

// The two analysis windows on the same patient and month, with the period statistics the day
// table and the readings table would leave.
#include "graphs/hinkaigraph.h"
#include "graphs/smbggraphall.h"
#include "platform/forms.h"
#include "records/carriers.h"

namespace {
// Prepares the globals for either analysis window, so one call serves both. The carriers must be
// loaded before the statistics, which are worked out from them.
void analysisData()
{
    S_SlotTable_Init();
    S_CurrentPatient_Load(kPatient);
    graphfixture::S_DayCarriers_Load(kFrom, kTo);
    graphfixture::S_ReadingCarriers_Load(kPatient, kFrom, kTo);
    G_SmbgPeriodStart = G_HinkaiPeriodStart = kFrom;
    G_SmbgPeriodEnd = G_HinkaiPeriodEnd = kTo;
    // Period statistics as the loads compute them.
    for (int k : {0, 9}) {
        QVector<double> v;
        // Summary 0 is worked out from the day table rows and summary 9 from the meter readings.
        // Both arrays are read from index 1 up to and including their count.
        if (k == 0)
            for (long i = 1; i <= G_GluRowCount; ++i)
                v << G_GluRows[i].Glucose;
        else
            for (long i = 1; i <= G_HinkaiDataCount; ++i)
                v << G_HinkaiData[i].Glucose;
        // Without values there is no first or last element and the mean would divide by zero. The
        // summary then keeps whatever it held before.
        if (v.isEmpty())
            continue;
        // Ascending order is what lets the minimum, the maximum and the median be picked by
        // position below.
        std::sort(v.begin(), v.end());
        double sum = 0, sq = 0;
        for (double x : v)
            sum += x;
        const double mean = sum / v.size();
        for (double x : v)
            sq += (x - mean) * (x - mean);
        // A reference, so the assignments below write straight into the global summary.
        T_GluSummary &s = G_GluSummary[k];
        // The conversion to short cuts off a fraction instead of rounding it: 182.6 would become
        // 182.
        s.Max = short(v.last());
        s.Min = short(v.first());
        s.Count = v.size();
        // An odd count takes the middle value, an even count the average of the two middle ones.
        // For 90, 110, 130, 170 the size is 4, so v[1] and v[2] give (110 + 130) / 2 = 120.
        s.Median = F_NumText_Get(v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2);
        // Scaling by 10 around the rounding keeps one decimal: 123.46 becomes 1234.6, then 1235,
        // then 123.5.
        s.Mean = F_NumText_Get(std::round(mean * 10) / 10);
        // Divides by the count and not by the count less one, so a single value gives 0. For 90,
        // 110, 130, 170 the mean is 125 and the squares add up to 3500; 3500 / 4 = 875, whose root
        // 29.58 is rounded to 29.6.
        s.SD = F_NumText_Get(std::round(std::sqrt(sq / v.size()) * 10) / 10);
    }
}
} // namespace

KELVANE_GALLERY_SHOT(smbgGraphGluAll, {"Frm_SmbgGraphGluAll", [] {
                                           analysisData();
                                           auto &w = FormOf<Frm_SmbgGraphGluAll>();
                                           w.show();
                                           return static_cast<QWidget *>(&w);
                                       },
                                       [] { FormUnload<Frm_SmbgGraphGluAll>(); }});
KELVANE_GALLERY_SHOT(smbgGraphGluAllCircle, {"Frm_SmbgGraphGluAll_circle_enlarged", [] {
                                                 analysisData();
                                                 auto &w = FormOf<Frm_SmbgGraphGluAll>();
                                                 w.show();
                                                 // A toggle flips whatever size it finds, so the
                                                 // enlarged picture relies on the window opening with
                                                 // the circle at its normal size. Unloading the
                                                 // window after the shot helps to keep that true.
                                                 w.S_CircleSize_Toggle();
                                                 return static_cast<QWidget *>(&w);
                                             },
                                             [] { FormUnload<Frm_SmbgGraphGluAll>(); }});
KELVANE_GALLERY_SHOT(hinkaiGraphGlu, {"Frm_HinkaiGraphGlu", [] {
                                          analysisData();
                                          auto &w = FormOf<Frm_HinkaiGraphGlu>();
                                          w.show();
                                          return static_cast<QWidget *>(&w);
                                      },
                                      [] { FormUnload<Frm_HinkaiGraphGlu>(); }});
