/*
 * Shows the glucose values of two periods as by-time-of-day graphs, one canvas per period. The
 * constructor loads each period's day table, flattens it to a row list, calculates the statistics
 * and draws. Drawing also leaves canvas points in the rows, and the click and the tip search those
 * points, so a rebuilt list must be drawn before it is searched. Choosing another start slot
 * rebuilds the lists from the day tables kept in the window, without a new query. The marked day
 * is held in two globals that each drawing reads.
 */
#include "comparison/jikancompare.h"
#include "frame/canvas.h"
#include "frame/globals.h"
#include "frame/language.h"
#include "frame/locale_format.h"
#include "frame/marks.h"
#include "frame/slots.h"
#include "frame/units.h"
#include "graphs/graphcommon.h"
#include "platform/forms.h"
#include "platform/screen.h"
#include "records/carriers.h"
#include "records/dbquery.h"
#include "records/measlists.h"
#include "records/patient.h"
#include "records/slotstats.h"
#include "uitexts/uitexts_gen.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <cmath>

// Only the zone is reset when the window opens or the start slot changes. The date keeps its last
// value and counts for nothing while the zone is 0.
QDate G_JB1SelDate;
short G_JB1SelZone = 0;

namespace {

const double kTextSize = 165;

bool polish() { return G_Language == QLatin1String("Polish"); }

// The nine columns with their labels; fills the column records. The plot edges and the column
// width may come back rounded (for the grey column's point list) and stay so for the rest.
void zoneAxisDraw(T_DrawCanvas &canvas, T_PlotFrame &f, double &w, T_JikanColumns &cols, int U, const T_JikanLook &look)
{
    // f and w are references: the glucose axis and the values drawn afterwards must use the same
    // edges as the columns, rounded or not.
    const bool pl = polish();
    w = (f.R - f.L) / 9;
    auto edge = [&](double x) {
        S_Pen_Set(canvas, CanvasPenDot, GraphGrid);
        canvas.DrawLine(x, f.B, x, f.T);
        S_Pen_Set(canvas, CanvasPenSolid, 0);
        canvas.DrawLine(x, f.B - 30, x, f.B + 35);
    };
    for (int i = 1; i <= 9; ++i) {
        double x = f.L + (i - 1) * w;
        if (i == 9) {
            // The grey area is painted before this column's edge line and label, which it would
            // otherwise cover.
            S_Pen_Set(canvas, CanvasPenSolid, 0xD0D0D0);
            canvas.BrushStyle = 0;
            canvas.BrushColor = 0xD0D0D0;
            if (F_MarkRounding_Needed())
                for (double *v : {&x, &w, &f.B, &f.T})
                    *v = std::nearbyint(*v);
            canvas.DrawPolygon(F_PointList_Text(QPolygonF{{x, f.T}, {x, f.B}, {x + w, f.B}, {x + w, f.T}}));
        }
        edge(x);
        // Column i reads entry U + i - 1. With U = 2, columns 1 to 8 take entries 2 to 9 and
        // column 9 takes entry 10, so the table must reach eight entries beyond the largest start
        // offset.
        const T_Slot &slot = G_SlotTable[U + i - 1];
        if (!pl) {
            S_GraphText_Put(canvas, x + w / 2 - 150, f.B + (i % 2 == 1 ? look.labelOdd : look.labelEven), slot.Label, 0);
        } else {
            // The label size applies to this label alone: the old size is put back because the
            // axis texts that follow use the same canvas.
            const double size = canvas.TextSize;
            if (look.polishSize > 0)
                canvas.TextSize = look.polishSize;
            if (i % 2 == 1)
                S_GraphText_Put(canvas, x + w / 2 - look.polishX, f.B + look.polishOdd,
                                QString(slot.Label).replace(QLatin1Char(' '), QStringLiteral("\r\n")), 0);
            else
                S_GraphText_Put(canvas, x + w / 2 - look.polishX, f.B + look.polishEven, slot.Label, 0);
            canvas.TextSize = size;
        }
        T_JikanColumn &c = cols[i];
        c.Code = short(slot.Code);
        c.X = x + w / 2;
        c.Ref = x + f.L;
    }
    edge(f.L + 9 * w);
    S_Pen_Set(canvas, CanvasPenSolid, 0);
    canvas.DrawLine(f.L, f.B, f.R, f.B);
}

} // namespace

void S_JikanCompare_Draw(T_DrawCanvas &canvas, T_GluStatistics &stats, T_JikanColumns &columns, int U,
                         int divisions, double step, const QDate &selDate, short selZone)
{
    // The window passes the same column records at every redraw, so sums and counts start again
    // from zero each time.
    for (T_JikanColumn &c : columns) {
        c.Sum = 0;
        c.Count = 0;
    }
    S_GraphCanvas_Reset(canvas);
    canvas.TextSize = kTextSize;
    // Taken afresh from the canvas scale at each drawing and passed on by value, so a rounding
    // made for one drawing never carries over into the next.
    T_PlotFrame f = T_PlotFrame::of(canvas.ScaleWidth, canvas.ScaleHeight);
    S_CompareLegend_Draw(canvas, 63, 48, 55, false);
    S_JikanPlot_Draw(canvas, f, stats, columns, U, divisions, step, selDate, selZone, T_JikanLook());
}

// Compares with the points the last drawing stored in the rows. Where markers overlap, the row
// that comes first in the list wins. The result is an index into s.Rows and holds only until the
// list is rebuilt.
long F_JikanRow_Hit(const T_GluStatistics &s, double x, double y, float r)
{
    // Runs to its end without letting other events in: a reload or a closing handled in the
    // middle would change the list under it.
    for (long i = 0; i < s.RowCount && i < s.Rows.size(); ++i)
        if (F_PointNear(x, y, s.Rows[i].X, s.Rows[i].Y, r))
            return i;
    return -1;
}

QString F_JikanTip_Get(const T_GluRow &row, int startOffset)
{
    // Zones count from 1, table entries from 0: zone 3 reads entry 2. With a start offset of 2,
    // zone 9 reads entry 2 as well, since the ninth column repeats the start slot. An entry
    // outside 0 to 15 gives an empty label instead of a read past the bounds.
    const int entry = row.TimeZone == 9 ? startOffset : row.TimeZone - 1;
    const QString label = entry >= 0 && entry < 16 ? G_SlotTable[entry].Label : QString();
    const QChar b(QLatin1Char(' '));
    return F_Date_Format(row.MeasDate, QStringLiteral("yyyy/mm/dd")) + b + label + b + F_GluUnit_Disp(row.Glucose) +
           b + row.Insulin + b + row.Memo;
}

void S_JikanPlot_Draw(T_DrawCanvas &canvas, T_PlotFrame f, T_GluStatistics &stats, T_JikanColumns &columns, int U,
                      int divisions, double step, const QDate &selDate, short selZone, const T_JikanLook &look)
{
    double w = 0;
    // Must come first: it fills the column records and settles the plot edges that the next two
    // calls work with.
    zoneAxisDraw(canvas, f, w, columns, U, look);
    S_GluAxis_Draw(canvas, f, divisions, step, 0);
    // A period without counted values still gets its columns and axis, only with no rows.
    // Otherwise the smaller of the two lengths keeps the pointer passed below within the list.
    const long n = stats.Count == 0 ? 0 : std::min<long>(stats.RowCount, stats.Rows.size());
    S_JikanValues_Plot(canvas, f, divisions * step, stats.Rows.data(), n, columns, U, selDate, selZone,
                       {look.triangle, look.circle, look.square});
}

// ---- the window

Frm_SmbgGraphGluJB1::Frm_SmbgGraphGluJB1() : T_CompareForm(8550, 495)
{
    place(Txt_PatientNM, 3120, 0, 2760, 180);
    Lbl_StartTZ = new QLabel(this);
    place(Lbl_StartTZ, 6015, 165, 1560, 225);
    Cmb_StartTZ = new QComboBox(this);
    place(Cmb_StartTZ, 7650, 105, 1230, 300);
    for (int i = 0; i < 2; ++i) {
        connect(DrawGraph[i], &T_DrawGraph::MouseMove, this,
                [this, i](int, int, double x, double y) { DrawGraph[i]->setToolTip(F_Tip_Get(i, x, y)); });
        connect(DrawGraph[i], &T_DrawGraph::MouseDown, this, [this, i](int button, int, double x, double y) {
            if (button == 1)
                S_Day_Select(i, x, y);
        });
    }

    S_FormText_Set();
    S_Common_Load();
    G_JB1SelZone = 0;
    T_GraphWaitCursor hourglass;
    const T_ComparePeriods p = F_ComparePeriods_Get(G_SmbgPeriodStart, G_SmbgPeriodEnd);
    // The day tables stay in m_typGluDays so that a new start slot can regroup them later. The
    // first list uses offset 0, which matches the first entry selected in the box below.
    for (int i = 0; i < 2; ++i) {
        S_DayArray_Load(m_typGluDays[i], p.first[i], p.last[i]);
        S_DayArray_ToList(m_typGluDays[i], m_typGluStats[i], 0);
        S_Stats_Calc(m_typGluStats[i]);
    }
    S_Panels_Fill();
    {
        const QSignalBlocker quiet(Cmb_StartTZ);
        Cmb_StartTZ->addItems({L_F_SMBG_DATA_DISP_D_COL1_02_1, L_F_SMBG_DATA_DISP_D_COL1_03_1,
                               L_F_SMBG_DATA_DISP_D_COL1_04_1, L_F_SMBG_DATA_DISP_D_COL1_07_1});
        Cmb_StartTZ->setCurrentIndex(0);
    }
    S_Canvases_Draw();
    // Connected last, so that filling the box and the first drawing cannot set off another
    // rebuild.
    connect(Cmb_StartTZ, &QComboBox::currentIndexChanged, this, &Frm_SmbgGraphGluJB1::Cmb_StartTZ_Click);
}

Frm_SmbgGraphGluJB1::~Frm_SmbgGraphGluJB1()
{
    for (T_GluStatistics &s : m_typGluStats)
        s.Count = 0;
}

void Frm_SmbgGraphGluJB1::S_FormText_Set()
{
    S_CommonText_Set(L_F_SMBG_GRAPH_GLU_JB1_FRM_CAPTION_1, L_F_SMBG_GRAPH_GLU_JB1_CMD_PRINT_1,
                     L_F_SMBG_GRAPH_GLU_JB1_CMD_CLOSE_1);
    Lbl_StartTZ->setText(L_F_SMBG_GRAPH_GLU_ALL_LBL_START_TZ);
}

// Each choice moves the start on by two slots: index 3 gives offset 6. An empty box has index -1,
// which counts as offset 0.
int Frm_SmbgGraphGluJB1::startOffset() const { return std::max(0, Cmb_StartTZ->currentIndex()) * 2; }

void Frm_SmbgGraphGluJB1::S_Canvas_Draw(int i)
{
    // Both periods are drawn with the same divisions and step, so equal heights mean equal values
    // on the two canvases.
    S_JikanCompare_Draw(DrawGraph[i]->canvas, m_typGluStats[i], m_typJikanCols[i], startOffset(), m_intDivisions,
                        m_dblYStep, G_JB1SelDate, G_JB1SelZone);
    DrawGraph[i]->update();
}

void Frm_SmbgGraphGluJB1::S_Canvases_Draw()
{
    S_Canvas_Draw(0);
    S_Canvas_Draw(1);
}

void Frm_SmbgGraphGluJB1::Cmb_StartTZ_Click()
{
    // The days are grouped anew from the chosen slot, so a day marked under the old grouping is
    // dropped before the redraw.
    G_JB1SelZone = 0;
    // The panels and the scale stay: columns 1 to 8 hold the period's values whatever the start.
    for (int i = 0; i < 2; ++i)
        S_DayArray_ToList(m_typGluDays[i], m_typGluStats[i], short(startOffset()));
    S_NormalSize_Draw();
}

void Frm_SmbgGraphGluJB1::S_Day_Select(int i, double x, double y)
{
    const T_GluStatistics &s = m_typGluStats[i];
    // With fewer than two rows the click is ignored; like a click that hits no value, it leaves
    // the earlier selection as it was.
    if (s.RowCount < 2)
        return;
    const long r = F_JikanRow_Hit(s, x, y, 30);
    if (r < 0)
        return;
    // Set before the drawing, which takes the day to mark from these globals.
    G_JB1SelDate = s.Rows[r].MeasDate;
    G_JB1SelZone = s.Rows[r].TimeZone;
    T_GraphWaitCursor hourglass;
    S_Canvas_Resize(QStringLiteral("Before"));
    S_Canvas_Draw(i);
    S_Canvas_Resize(QStringLiteral("After"));
}

QString Frm_SmbgGraphGluJB1::F_Tip_Get(int i, double x, double y) const
{
    const T_GluStatistics &s = m_typGluStats[i];
    const long r = F_JikanRow_Hit(s, x, y, 40);
    // The empty text matters too: the mouse handler sets whatever comes back, so moving off a
    // value clears its tip.
    return r < 0 ? QString() : F_JikanTip_Get(s.Rows[r], startOffset());
}

void Frm_SmbgGraphGluJB1::closeEvent(QCloseEvent *e)
{
    e->accept();
    FormUnloadLater(this);
}
