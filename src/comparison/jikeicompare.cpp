/*
 * Plots the glucose values of two periods along a date axis, one canvas per period, with joining
 * lines, a trend line and the mean. Eight check boxes mirror the slot choice in G_GraphJkTz; the
 * constructor reads it for the patient, and each click changes it and runs the whole load again:
 * values, statistics, panels, drawing. Drawing stores canvas points in the rows, and the tips
 * search them, so they are valid only for a list that has been drawn. The choice is saved when the
 * window is destroyed, not at each click.
 */
#include "comparison/jikeicompare.h"
#include "frame/canvas.h"
#include "frame/globals.h"
#include "frame/language.h"
#include "frame/locale_format.h"
#include "frame/marks.h"
#include "frame/slots.h"
#include "frame/units.h"
#include "graphs/graphcommon.h"
#include "graphs/jikei.h"
#include "platform/forms.h"
#include "platform/screen.h"
#include "records/carriers.h"
#include "records/dbquery.h"
#include "records/graphs.h"
#include "records/measlists.h"
#include "records/patient.h"
#include "records/slotstats.h"
#include "uitexts/uitexts_gen.h"

#include <QCheckBox>
#include <algorithm>
#include <QLineEdit>
#include <QCloseEvent>
#include <cmath>

namespace {

const double kTextSize = 165;

// The drawing's frame and scale; the plot edges may be rounded for the shading and are set again
// from the scale once the trend line is drawn.
struct Frame {
    T_PlotFrame f;
    // Number of columns and days per column; their product is the number of days the plot's width
    // stands for.
    double columns = 1, perColumn = 1;
    QDate start;
    int divisions = 3;
    double step = 100;
    double top() const { return divisions * step; }
    // Canvas units per shown unit, signed from the base line towards the top: f.B + v * k() gives
    // f.B for 0 and f.T for top(). It is worked out at each call, so it follows the edges when
    // they are rounded or set again.
    double k() const { return (f.T - f.B) / top(); }
};

void dateAxisDraw(T_DrawCanvas &canvas, Frame &s)
{
    T_PlotFrame &f = s.f;
    const int n = int(s.columns);
    const double w = (f.R - f.L) / s.columns;
    // Shading goes by single days, so it is drawn only when a column is one day, and before the
    // grid so that the lines lie over it.
    if (s.perColumn == 1)
        S_DayShading_Draw(canvas, f, n);
    const double shift = s.perColumn == 1 ? 50 : 210;
    QStringList labels;
    // Runs to n inclusive because n columns have n + 1 edges: 7 columns give 8 lines but 7 labels.
    // The last edge gets its tick and leaves the loop before a label is added.
    for (int i = 0; i <= n; ++i) {
        const double x = f.L + i * w;
        S_Pen_Set(canvas, CanvasPenDot, GraphGrid);
        canvas.DrawLine(x, f.B, x, f.T);
        S_Pen_Set(canvas, CanvasPenSolid, 0);
        if (i == n) {
            canvas.DrawLine(x, f.B - 35, x, f.B + 35);
            break;
        }
        canvas.DrawLine(x, f.B - 30, x, f.B + 35);
        // Each column is named after its first day: with 7 days per column, column index 2 shows
        // the start day plus 14.
        labels << F_Date_Format(s.start.addDays(qint64(i * s.perColumn)), L_S_DATE_FORMAT_GRAPH_01);
    }
    S_ColumnLabels_Put(canvas, f, labels, w, shift, 100, 330);
    canvas.DrawLine(f.L, f.B, f.R, f.B);
}

void plotDraw(T_DrawCanvas &canvas, Frame &s, T_GluStatistics &stats)
{
    // Outside mg/dL the stored number is ten times the shown one: 55 is plotted as 5.5. The rows
    // and the mean are both divided by u to match the axis.
    const double u = F_UnitMgdl() ? 1 : 10;
    S_LimitLines_Draw(canvas, s.f, s.k(), s.top());
    // An empty period keeps its axes and limit lines and gets nothing else.
    if (stats.Count == 0)
        return;
    const long n = std::min<long>(stats.Count, stats.Rows.size());
    // The width of one day, whatever number of days a column holds.
    const double g = (s.f.R - s.f.L) / (s.columns * s.perColumn);
    QVector<double> xs, ys, vs;
    for (long r = 0; r < n; ++r) {
        T_GluRow &row = stats.Rows[r];
        const double v = row.Glucose / u;
        // The zone places the value within its day in eighths: two days after the start, zone 4
        // lies at 2.5 day widths. Zone 8 falls on the boundary to the next day. The point is kept
        // in the row for the markers below and for F_Tip_Get.
        row.X = s.f.L + s.start.daysTo(row.MeasDate) * g + row.TimeZone * g / 8;
        row.Y = v * s.k() + s.f.B;
        xs << row.X;
        ys << row.Y;
        vs << v;
    }
    S_JoinLines_Draw(canvas, xs, ys);
    F_TrendLine_Draw(canvas, s.f, s.k(), s.top(), xs, vs);
    // The rows keep the points worked out with the earlier edges; only the mean line and its label
    // use the edges set again here.
    s.f = T_PlotFrame::of(canvas.ScaleWidth, canvas.ScaleHeight);

    const double m = F_Num_Get(stats.Mean) / u;
    const double y = s.f.B + s.k() * m;
    S_ThickLine_Draw(canvas, s.f.L, y, s.f.R, y, GraphAverage);
    // A second pass, so that the markers lie over the joining lines, the trend line and the mean
    // line.
    for (long r = 0; r < n; ++r) {
        const T_GluRow &row = stats.Rows[r];
        S_SlotMark_Draw(canvas, row.X, row.Y, row.TimeZone, row.MealLabel, 40, 40, 35);
    }
    // The mean's value after the values, so that where it must go into the plot it finds a free place.
    S_Pen_Set(canvas, CanvasPenSolid, 0);
    S_MeanLabel_Put(canvas, s.f, y, F_NumText_Get(m));
}

} // namespace

void S_JikeiCompare_Draw(T_DrawCanvas &canvas, T_GluStatistics &stats, const QString &first, const QString &last,
                         int divisions, double step)
{
    Frame s;
    S_GraphCanvas_Reset(canvas);
    canvas.TextSize = kTextSize;
    s.start = F_StoredDay_Get(first);
    // Both end days count, hence the 1: from the 1st to the 7th is 6 days apart but 7 days to
    // plot. The call fills in the columns and the days per column.
    S_JikeiColumns_Get(s.start.daysTo(F_StoredDay_Get(last)) + 1, s.columns, s.perColumn);
    s.f = T_PlotFrame::of(canvas.ScaleWidth, canvas.ScaleHeight);
    s.divisions = divisions;
    s.step = step;
    S_CompareLegend_Draw(canvas, 55, 45, 50, true);
    // Set again after the legend, so that the axis texts do not depend on the size the legend
    // leaves behind.
    canvas.TextSize = kTextSize;
    // Comes before the glucose axis and the values because its shading may round the plot edges
    // that they use.
    dateAxisDraw(canvas, s);
    S_GluAxis_Draw(canvas, s.f, divisions, step, 0);
    plotDraw(canvas, s, stats);
}

// ---- the window

Frm_SmbgGraphGluJK1::Frm_SmbgGraphGluJK1() : T_CompareForm(8925, 870)
{
    Frame_MailAttachment = new QWidget(this);
    Frame_MailAttachment->setAutoFillBackground(true);
    S_BackColor_Set(Frame_MailAttachment, Qt::white);
    place(Frame_MailAttachment, 30, 330, 12765, 555);
    // Behind the header labels, whose text in a taller font reaches into the frame's top.
    Frame_MailAttachment->lower();
    for (int i = 0; i < 8; ++i) {
        auto *c = Chk_TimeZone[i] = new QCheckBox(Frame_MailAttachment);
        place(c, 195 + 1155 * i, 225, 1140, 320);
        c->setChecked(true);
        // The clicked signal comes from a click, not from setChecked, so setting the boxes from
        // the stored choice starts no load.
        connect(c, &QCheckBox::clicked, this, [this, i] { Chk_TimeZone_Click(i); });
    }
    place(Txt_PatientNM, 3240, 0, 3960, 180);
    for (int i = 0; i < 2; ++i)
        connect(DrawGraph[i], &T_DrawGraph::MouseMove, this,
                [this, i](int, int, double x, double y) { DrawGraph[i]->setToolTip(F_Tip_Get(i, x, y)); });

    S_FormText_Set();
    S_Common_Load();
    // Kept in the window because every box click loads the same two periods again.
    m_periods = F_ComparePeriods_Get(G_SmbgPeriodStart, G_SmbgPeriodEnd);
    S_GraphJkTz_Read(G_PATIENT_ID);
    // The choice as read, for the destructor to compare with before it writes.
    m_storedSlots = G_GraphJkTz;
    for (int i = 0; i < 8; ++i) {
        const QSignalBlocker quiet(Chk_TimeZone[i]);
        Chk_TimeZone[i]->setChecked(G_GraphJkTz[i] != 0);
    }
    S_GluData_Load();
}

Frm_SmbgGraphGluJK1::~Frm_SmbgGraphGluJK1()
{
    // The slot choice belongs to the patient the window was opened for, and goes nowhere else;
    // unchanged, it is not written again.
    if (F_OwnPatientCurrent() && G_GraphJkTz != m_storedSlots)
        S_GraphJkTz_Save();
    for (T_GluStatistics &s : m_typGluStats)
        s.Count = 0;
}

void Frm_SmbgGraphGluJK1::S_FormText_Set()
{
    S_CommonText_Set(L_F_SMBG_GRAPH_GLU_JK1_FRM_CAPTION_1, L_F_SMBG_GRAPH_GLU_JK1_CMD_PRINT_1,
                     L_F_SMBG_GRAPH_GLU_JK1_CMD_CLOSE_1);
    const bool japanese = G_Language == QLatin1String("Japanese");
    const QString design[6] = {QStringLiteral("朝食前"), QStringLiteral("朝食後"), QStringLiteral("昼食前"),
                               QStringLiteral("昼食後"), QStringLiteral("夕食前"), QStringLiteral("夕食後")};
    const QString texts[6] = {L_C_COMMON_Bef_Bfast_2, L_C_COMMON_Aft_Bfast_2, L_C_COMMON_Bef_Lunch_2,
                              L_C_COMMON_Aft_Lunch_2, L_C_COMMON_Bef_Dinner_2, L_C_COMMON_Aft_Dinner_2};
    for (int i = 0; i < 6; ++i)
        Chk_TimeZone[i]->setText(japanese ? design[i] : texts[i]);
    Chk_TimeZone[6]->setText(L_F_SMBG_DATA_DISP_D_COL1_07_1);
    Chk_TimeZone[7]->setText(L_F_SMBG_DATA_DISP_D_COL1_08_1);
    // The slot names of other languages are longer than the design's boxes: the boxes share the
    // frame's whole width instead, each as wide as its name needs, and the room left over goes
    // evenly between them, so that no name comes up to the box after it.
    if (!japanese) {
        const int top = G_Language == QLatin1String("Polish") ? 165 : 225;
        // Gives the boxes their row and height, which setGeometry below takes over; left edge and
        // width are replaced there.
        for (int i = 0; i < 8; ++i)
            place(Chk_TimeZone[i], 195 + 1560 * i, top, 1545, 320);
        int names = 0;
        for (QCheckBox *c : Chk_TimeZone)
            names += c->sizeHint().width();
        const int left = F_Twips(195);
        // With a frame 800 wide, a left margin of 10 and names of 630 in all, each gap is (800 -
        // 10 - 630) / 8 = 20; a first box 80 wide then puts the second at 110. The eighth gap
        // stays free at the right. Names too wide for the frame give a gap of 0, never a negative
        // one that would make boxes overlap.
        const double gap = std::max(0.0, double(Frame_MailAttachment->width() - left - names) / 8);
        double x = left;
        for (QCheckBox *c : Chk_TimeZone) {
            // Cuts a box off at the frame's right edge when the names together are too wide.
            const int width = std::min(c->sizeHint().width(), Frame_MailAttachment->width() - int(x));
            c->setGeometry(qRound(x), c->y(), width, c->height());
            x += c->sizeHint().width() + gap;
        }
    }
}

void Frm_SmbgGraphGluJK1::S_GluData_Load()
{
    T_GraphWaitCursor hourglass;
    for (int i = 0; i < 2; ++i)
        S_SlotValues_Load(m_typGluStats[i], m_periods.first[i], m_periods.last[i], 0);
    // Both periods' statistics are worked out anew before the panels and the drawing, which would
    // otherwise show the previous slot choice.
    for (T_GluStatistics &s : m_typGluStats)
        S_Stats_Calc(s);
    S_Panels_Fill();
    S_NormalSize_Draw();
}

void Frm_SmbgGraphGluJK1::S_Canvases_Draw()
{
    for (int i = 0; i < 2; ++i) {
        S_JikeiCompare_Draw(DrawGraph[i]->canvas, m_typGluStats[i], m_periods.first[i], m_periods.last[i],
                            m_intDivisions, m_dblYStep);
        DrawGraph[i]->update();
    }
}

void Frm_SmbgGraphGluJK1::Chk_TimeZone_Click(int index)
{
    // Changed before the load, so that the global choice already agrees with the box when the
    // values are read. Both periods are loaded again, as one choice serves both.
    G_GraphJkTz[index] = Chk_TimeZone[index]->isChecked() ? 1 : 0;
    S_GluData_Load();
}

QString Frm_SmbgGraphGluJK1::F_Tip_Get(int i, double x, double y) const
{
    // The search runs to its end without letting other events in: a box click or a closing handled
    // in the middle would change the list under it.
    const T_GluStatistics &s = m_typGluStats[i];
    const QChar b(QLatin1Char(' '));
    // Takes the first row in list order that lies within 50 units, so of overlapping markers the
    // earlier row gives the tip. Both limits keep the index inside the list.
    for (long r = 0; r < s.Count && r < s.Rows.size(); ++r) {
        const T_GluRow &row = s.Rows[r];
        if (!F_PointNear(x, y, row.X, row.Y, 50))
            continue;
        const int slot = row.TimeZone - 1;
        // Zone 1 is table entry 0. A zone with no entry from 0 to 15 leaves the label empty and
        // the rest of the tip intact.
        const QString label = slot >= 0 && slot < 16 ? G_SlotTable[slot].Label : QString();
        return F_Date_Format(row.MeasDate, QStringLiteral("yyyy/mm/dd")) + b + label + b +
               F_GluUnit_Disp(row.Glucose) + b + row.Insulin + b + row.Memo;
    }
    // No value near: the empty text clears the tip left from the last one.
    return QString();
}

void Frm_SmbgGraphGluJK1::closeEvent(QCloseEvent *e)
{
    e->accept();
    FormUnloadLater(this);
}
