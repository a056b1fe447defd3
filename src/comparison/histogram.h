#pragma once
// The comparison histogram: per slot, how many of the current and of the previous period's values
// were low, normal and high, as stacked bars on two canvases that share one count scale.
#include "comparison/comparecommon.h"
#include "records/types.h"

// Counts per division of the count axis (ten divisions) for the largest slot total: 1 up to 10,
// otherwise the tenth of the total rounded up.
double F_HistogramStep_Get(long maxTotal);
// Both periods' largest totals made the larger of the two.
void S_HistogramMax_Share(std::array<T_GluHiLo, 2> &counts);
// One period's counts on a canvas: legend, slot columns, count axis, bars with their counts. Writes
// the bar centres into `counts`.
void S_Histogram_Draw(T_DrawCanvas &canvas, T_GluHiLo &counts);

class Frm_SmbgGraphGluHG1 : public T_CompareForm {
    Q_OBJECT
public:
    Frm_SmbgGraphGluHG1();

    std::array<T_DrawGraph *, 2> &DrawGraph_TzHistogram = DrawGraph;
    std::array<T_GluHiLo, 2> m_typHiLoCount{};

    // False when the load failed: it said so, and the window must not show.
    bool F_Loaded() const { return m_loaded; }
    void S_Canvases_Draw() override;
    void S_Canvas_Toggle(int i) override;

protected:
    void closeEvent(QCloseEvent *e) override;
    QString F_FormName_Get() const override { return QStringLiteral("Frm_SmbgGraphGluHG1"); }
    bool S_Page_Print() override;

private:
    void S_Load();
    bool m_loaded = false;
};

// The page: header with the patient, both canvases with their period texts beside them.
bool S_HistogramPage_Print(const Frm_SmbgGraphGluHG1 &w);
