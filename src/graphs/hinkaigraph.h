#pragma once
// The meter-data analysis window: the single meter readings of the meter-data period as time
// series, by-time-of-day graph, value histogram and the circle charts of this period and the one
// before, with the period's statistics and three print buttons.
#include "graphs/analysisform.h"

class Frm_HinkaiGraphGlu : public T_AnalysisForm {
    Q_OBJECT
public:
    Frm_HinkaiGraphGlu();
    ~Frm_HinkaiGraphGlu() override;

    T_DrawGraph *&DrawGraph_HistogramVal = DrawGraph_Histogram;
    QPushButton *&Cmd_HinkaiGraphPrint_01 = Cmd_Print[0];
    QPushButton *&Cmd_HinkaiGraphPrint_02 = Cmd_Print[1];
    QPushButton *&Cmd_HinkaiGraphPrint_03 = Cmd_Print[2];

    bool Cmd_HinkaiGraphPrint_01_Click();
    bool Cmd_HinkaiGraphPrint_02_Click();
    bool Cmd_HinkaiGraphPrint_03_Click();

    void S_JikeiCanvas_Draw() override;
    void S_JikanCanvas_Draw() override;

protected:
    void S_Form_Close() override;

private:
    void S_Form_Load();
    void S_FormCaption_Set();
};

// The statistics label texts of the readings' summary in the clinic's unit: max, min, median, mean,
// SD, count.
std::array<QString, 6> F_HinkaiStatTexts_Get(const struct T_GluSummary &s);
// Divisions of the glucose axis for the readings (3 or 6 in mg/dL, 2 or 4 in mmol/L).
double F_HinkaiGluDivision_Get();
