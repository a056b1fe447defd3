#pragma once
// The by-time-of-day comparison: the day table's values of the current and the previous period as
// two by-time-of-day graphs one above the other, each with its statistics panel. The user chooses
// the slot a plotted day begins with, and a click on a value marks its plotted day.
#include "comparison/comparecommon.h"
#include "graphs/graphcommon.h"
#include "graphs/jikansmbg.h"

#include <QDate>

class QComboBox;
class T_DrawCanvas;

// The selected value's day and zone (1 to 9); zone 0 = no day selected.
extern QDate G_JB1SelDate;
extern short G_JB1SelZone;

using T_JikanColumns = std::array<T_JikanColumn, 10>; // columns 1 to 9; element 0 unused

// Where a by-time-of-day graph writes its column labels and how big its markers are.
struct T_JikanLook {
    double labelOdd = 100, labelEven = 250;                 // below the axis, odd / even columns
    double polishX = 250, polishOdd = 100, polishEven = 350; // Polish: left of the centre, below the axis
    double polishSize = 0;                                   // Polish label text size; 0 keeps it
    short triangle = 45, circle = 48, square = 38;
};

// The columns, the glucose axis and the values of a by-time-of-day graph inside the plot frame f
// (legend and title are the caller's); see S_JikanCompare_Draw.
void S_JikanPlot_Draw(T_DrawCanvas &canvas, T_PlotFrame f, T_GluStatistics &stats, T_JikanColumns &columns,
                      int startOffset, int divisions, double step, const QDate &selDate, short selZone,
                      const T_JikanLook &look);

// One period on one canvas: nine columns from slot startOffset + 1 (the ninth, grey, the next day's
// start slot), every row of the list as a marker in its column, the rows of one plotted day joined
// (when the clinic asks for lines), the plotted day of the selected value (selDate, selZone) as a
// thick orange line, a mean bar per column, the limits and the legend. Rows get their canvas
// points; the columns their codes, centres, sums, counts and means.
void S_JikanCompare_Draw(T_DrawCanvas &canvas, T_GluStatistics &stats, T_JikanColumns &columns, int startOffset,
                         int divisions, double step, const QDate &selDate, short selZone);

// The first row whose point lies within r of (x, y) in both directions; -1 when none.
long F_JikanRow_Hit(const T_GluStatistics &s, double x, double y, float r);
// The tip of a plotted value: date, slot label (the start slot's for column 9), value, insulin, memo.
QString F_JikanTip_Get(const T_GluRow &row, int startOffset);

class Frm_SmbgGraphGluJB1 : public T_CompareForm {
    Q_OBJECT
public:
    Frm_SmbgGraphGluJB1();
    ~Frm_SmbgGraphGluJB1() override;

    std::array<T_DrawGraph *, 2> &DrawGraph_Jikan = DrawGraph;
    QLabel *Lbl_StartTZ;
    QComboBox *Cmb_StartTZ;
    std::array<QVector<T_GluDay>, 2> m_typGluDays;
    std::array<T_JikanColumns, 2> m_typJikanCols{};

    void Cmb_StartTZ_Click();
    // Left click at (x, y) on canvas i: the value within 30 units selects its plotted day.
    void S_Day_Select(int i, double x, double y);
    // The tip of the value within 40 units of (x, y) on canvas i; empty when there is none.
    QString F_Tip_Get(int i, double x, double y) const;
    void S_Canvases_Draw() override;
    void S_Canvas_Draw(int i);

protected:
    void closeEvent(QCloseEvent *e) override;
    QString F_FormName_Get() const override { return QStringLiteral("Frm_SmbgGraphGluJB1"); }
    bool S_Page_Print() override { return F_GraphPage_Print(T_GraphPage::CompareJikan, this, F_FormName_Get()); }

private:
    void S_FormText_Set();
    int startOffset() const;
};
