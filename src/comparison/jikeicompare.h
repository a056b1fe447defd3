#pragma once
// The time-series comparison: the day table's values of the current and the previous period as two
// time series one above the other, each with its statistics panel; eight boxes choose the slots
// shown and counted, stored per patient.
#include "comparison/comparecommon.h"

class QCheckBox;
class T_DrawCanvas;

// One period on one canvas: legend, day columns, glucose axis, limit lines, the values joined in
// time order, the trend line, the period's mean line with its value and one marker per value. The
// canvas point of every row goes into its X and Y. `first` and `last` are "yyyymmdd".
void S_JikeiCompare_Draw(T_DrawCanvas &canvas, T_GluStatistics &stats, const QString &first, const QString &last,
                         int divisions, double step);

class Frm_SmbgGraphGluJK1 : public T_CompareForm {
    Q_OBJECT
public:
    Frm_SmbgGraphGluJK1();
    ~Frm_SmbgGraphGluJK1() override;

    std::array<T_DrawGraph *, 2> &DrawGraph_Jikei = DrawGraph;
    QWidget *Frame_MailAttachment;
    std::array<QCheckBox *, 8> Chk_TimeZone{};

    // Loads both periods of the ticked slots, fills the panels, sets the scale and draws.
    void S_GluData_Load();
    void Chk_TimeZone_Click(int index);
    // The tip of the value within 50 units of (x, y) on canvas i; empty when there is none.
    QString F_Tip_Get(int i, double x, double y) const;
    void S_Canvases_Draw() override;

protected:
    void closeEvent(QCloseEvent *e) override;
    QString F_FormName_Get() const override { return QStringLiteral("Frm_SmbgGraphGluJK1"); }
    bool S_Page_Print() override { return F_GraphPage_Print(T_GraphPage::CompareJikei, this, F_FormName_Get()); }

private:
    void S_FormText_Set();
    T_ComparePeriods m_periods;
    std::array<short, 8> m_storedSlots{}; // the slot flags as the window found them stored
};
