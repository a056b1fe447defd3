#pragma once
// The SMBG analysis window: the day table's values of the display period as time series,
// by-time-of-day graph (with its start slot and narrowing), zone histogram and the circle charts of
// this period and the one before, with the period's statistics and three print buttons.
#include "graphs/analysisform.h"

class QComboBox;

class Frm_SmbgGraphGluAll : public T_AnalysisForm {
    Q_OBJECT
public:
    Frm_SmbgGraphGluAll();
    ~Frm_SmbgGraphGluAll() override;

    T_DrawGraph *&DrawGraph_HistogramTz = DrawGraph_Histogram;
    QPushButton *&Cmd_SmbgGraphPrint_01 = Cmd_Print[0];
    QPushButton *&Cmd_SmbgGraphPrint_02 = Cmd_Print[1];
    QPushButton *&Cmd_SmbgGraphPrint_03 = Cmd_Print[2];
    QWidget *Picture1;
    QWidget *Frame_GrapohGluJB_Config;
    QLabel *Lbl_StartTZ, *Lbl_RangeTZ, *Lbl_RangeGlu, *Lbl_Kara;
    QComboBox *Cmb_StartTZ, *Cmb_RangeTZ;
    QLineEdit *Txt_GraphGluJB_S, *Txt_GraphGluJB_E;
    QPushButton *Cmd_Requery;

    // Print buttons, also pressed in code by the comment mail and the automatic printing; true when
    // a page went out.
    bool Cmd_SmbgGraphPrint_01_Click();
    bool Cmd_SmbgGraphPrint_02_Click();
    bool Cmd_SmbgGraphPrint_03_Click();
    void Cmd_Close_Click();
    void Cmd_Requery_Click();

    void S_JikeiCanvas_Draw() override;
    void S_JikanCanvas_Draw() override;

protected:
    bool eventFilter(QObject *o, QEvent *e) override;
    void S_Form_Close() override;

private:
    void S_Form_Load();
    void S_FormCaption_Set();
    void S_RangeBoxes_Show();
    void S_Combo_Changed();
    bool m_blnLoaded = false;
    // The slots and the narrowing range as the window found them stored, and whether the close
    // button accepted the range in the boxes.
    QString m_storedStartTz, m_storedRangeTz;
    std::array<short, 2> m_storedRange;
    bool m_blnRangeSave = false;
};

// The narrowing range of the boxes' texts: numbers by the locale, low below high and high at most
// 600 mg/dL (40.0 mmol/L, stored as tenths). When valid the range goes into G_GraphJbRange.
bool F_RangeGlu_Check(const QString &low, const QString &high);
// The statistics label texts of summary `s` in the clinic's unit: max, min, median, mean, SD, count.
std::array<QString, 6> F_SmbgStatTexts_Get(const struct T_GluSummary &s);
// Divisions of the glucose axis for the day table's values (3 or 6 in mg/dL, 2 or 4 in mmol/L).
double F_SmbgGluDivision_Get();
