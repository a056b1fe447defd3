#pragma once
// The weekday graphs: the day table's period by time of day, one graph per weekday (Monday to
// Sunday in a 3 x 3 grid, reading order) and one of all days in the bottom right cell. A click on a
// value marks its plotted day on the graph; the selection outlives the window until its close
// button clears it.
#include "comparison/comparecommon.h"
#include "comparison/jikancompare.h"
#include "frame/canvaswidget.h"
#include "records/types.h"

#include <QDate>
#include <QHash>
#include <QRect>
#include <QWidget>
#include <array>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

extern QDate G_WeekSelDate;
extern short G_WeekSelZone; // 1 to 9; 0 = no day selected

// The rows of `all` that belong to `weekday` (1 Monday .. 7 Sunday), in their order; a slot-9 row
// (the next day's first value) goes with the day before its date. Count and RowCount are the rows
// taken, slot-9 rows included. The day's number decides, not its name: the weekday texts of a
// language without its own rows stay Japanese while its dates are written in that language.
void S_WeekdayList_Make(const T_GluStatistics &all, T_GluStatistics &out, int weekday);

// The title of canvas i (0 all days, 1 Monday .. 7 Sunday) and its colour: Saturday blue, Sunday
// red, all days black, the working days the desktop colour of the classic scheme.
QString F_WeekTitle_Get(int i);
unsigned F_WeekTitleColor_Get(const QString &title);

// One weekday graph on a 4800 x 2505 canvas: the by-time-of-day graph from slot 1 with the next
// day's slot 1 in column 9, the legend, and the title in its colour.
void S_WeekGraph_Draw(T_DrawCanvas &canvas, T_GluStatistics &stats, T_JikanColumns &columns, int divisions,
                      double step, const QString &title, const QDate &selDate, short selZone);

class Frm_SmbgGraphGluWeek : public T_GraphWindow {
    Q_OBJECT
public:
    Frm_SmbgGraphGluWeek();

    QLabel *Lbl_Period, *Lbl_StrDay, *Lbl_Kikan, *Lbl_EndDay, *Lbl_StartTZ;
    QComboBox *Cmb_StartTZ;
    std::array<T_DrawGraph *, 8> DrawGraph_Jikan{};

    QVector<T_GluDay> m_typGluDays;
    std::array<T_GluStatistics, 8> m_typGluStats;
    std::array<T_JikanColumns, 8> m_typJikanCols{};
    int m_intDivisions = 3;
    double m_dblYStep = 100;
    QString m_strYBase = QStringLiteral("0");
    std::array<bool, 8> m_blnNormalSize{};

    // False when the period held no row to split: the load said so and the window must not show.
    bool F_Loaded() const { return m_loaded; }

    // The print button: no printer, no value in the day table, or the page through the protocol.
    bool Cmd_Print_Click();
    void Cmd_Close_Click();
    // Canvas i pressed: to the front; left selects the day under (x, y); Ctrl + right switches the scale.
    void S_Canvas_Press(int i, int button, int shift, double x, double y);
    // Double click on canvas i: enlarged over its neighbours, or back to its normal place.
    void S_Canvas_Toggle(int i);
    // The tip of the value within 40 units of (x, y) on canvas i; empty when there is none.
    QString F_Tip_Get(int i, double x, double y) const;
    void S_Canvas_Draw(int i);
    void S_Canvases_Draw() override;

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    void S_FormText_Set();
    void S_Day_Select(int i, double x, double y);
    bool m_loaded = false;
};

// The page: header with the patient and the period, the eight graphs in the window's grid.
bool S_WeekPage_Print(const Frm_SmbgGraphGluWeek &w);
