#include "comparison/histogram.h"
#include "platform/progend.h"
#include "frame/canvas.h"
#include "frame/globals.h"
#include "frame/language.h"
#include "frame/locale_format.h"
#include "frame/marks.h"
#include "frame/slots.h"
#include "graphs/graphcommon.h"
#include "platform/clock.h"
#include "platform/errors.h"
#include "platform/forms.h"
#include "records/carriers.h"
#include "records/measlists.h"
#include "records/slotstats.h"
#include "reports/printblocks.h"
#include "reports/printer.h"
#include "reports/printpage.h"
#include "reports/reportdoc.h"
#include "uitexts/uitexts_gen.h"

#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <cmath>

namespace {
const unsigned kLow = 0xFFC000, kNormal = 0xA0FFA0, kHigh = 0x0000FF;

bool polish() { return G_Language == QLatin1String("Polish"); }

void rect(T_DrawCanvas &canvas, double x1, double x2, double y1, double y2, unsigned colour)
{
    S_Mark_Rect(canvas, x1, x2, y1, y2, colour);
}

// Grid line (dotted grey) of a slot boundary with its black tick on the base line.
void boundaryDraw(T_DrawCanvas &canvas, const T_PlotFrame &f, double x)
{
    S_Pen_Set(canvas, CanvasPenDot, GraphGrid);
    canvas.DrawLine(x, f.B, x, f.T);
    S_Pen_Set(canvas, CanvasPenSolid, 0);
    canvas.DrawLine(x, f.B - 30, x, f.B + 35);
}
} // namespace

double F_HistogramStep_Get(long maxTotal)
{
    if (maxTotal <= 10)
        return 1;
    double step = std::nearbyint(maxTotal / 10.0); // halves to the even number
    if (step * 10 < maxTotal)
        step += 1;
    return step;
}

void S_HistogramMax_Share(std::array<T_GluHiLo, 2> &counts)
{
    const long m = std::max(counts[0].MaxTotal, counts[1].MaxTotal);
    counts[0].MaxTotal = counts[1].MaxTotal = m;
}

void S_Histogram_Draw(T_DrawCanvas &canvas, T_GluHiLo &counts)
{
    // Frame and scale.
    S_GraphCanvas_Reset(canvas);
    canvas.TextSize = 165;
    const double W = canvas.ScaleWidth, H = canvas.ScaleHeight;
    T_PlotFrame f;
    f.L = W / 20 * 2;
    f.R = W / 20 * 19;
    f.B = H / 20 * 17;
    f.T = H / 20 * 3;
    const double step = F_HistogramStep_Get(counts.MaxTotal);
    const bool pl = polish();

    // Legend above the plot.
    const double P = f.B - f.T;
    const double ty = f.T - 0.14 * P + 140, sy1 = f.T - 0.16 * P + 140, sy2 = f.T - 0.09 * P + 140;
    const double L = f.L + (f.R - f.L) / 10 * 5 + 1600;
    S_GraphText_Put(canvas, 100, ty, L_C_COMMON_VAL_NNN_1, 0);
    canvas.Legend = true;
    // Where the legend's texts and samples lie, for the totals below it.
    QVector<QRectF> legend;
    const auto legendText = [&](double x, const QString &text) {
        S_GraphText_Put(canvas, x, ty, text, 0);
        legend << canvas.TextInk(text).translated(x, ty);
    };
    const auto legendSample = [&](double x1, double x2, unsigned colour) {
        rect(canvas, x1, x2, sy1, sy2, colour);
        legend << QRectF(QPointF(x1, sy1), QPointF(x2, sy2));
    };
    legendText(L, L_C_COMMON_GLUCOSE_LOW_1);
    legendSample(L - 200, L - 80, kLow);
    // The next sample keeps room after the low text, however long its word.
    const double ns = std::max(pl ? L + 500 : L + 700, L + canvas.TextWidth(L_C_COMMON_GLUCOSE_LOW_1) + 60), nx = ns + 200;
    legendText(nx, QLatin1Char(' ') + L_C_COMMON_GLUCOSE_NORMAL_1 + QLatin1Char(' '));
    legendSample(ns, ns + 120, kNormal);
    legendText(L + 1800, L_C_COMMON_GLUCOSE_HI_1);
    legendSample(L + 1600, L + 1720, kHigh);
    canvas.Legend = false;

    // Slot columns.
    canvas.TextSize = 165;
    const double A = (f.R - f.L) / 8;
    for (int i = 0; i < 8; ++i) {
        const double x = f.L + i * A, c = x + A / 2;
        boundaryDraw(canvas, f, x);
        const QString label = G_SlotTable[i].Label;
        if (!pl)
            S_GraphText_Put(canvas, c - 150, f.B + (i % 2 == 0 ? 150 : 300), label, 0);
        else if (i % 2 == 0)
            S_GraphText_Put(canvas, c - 250, f.B + 150, QString(label).replace(QLatin1Char(' '), QStringLiteral("\r\n")), 0);
        else
            S_GraphText_Put(canvas, c - 250, f.B + 400, label, 0);
        counts.Slots[i].X = c;
    }
    boundaryDraw(canvas, f, f.R);
    S_Pen_Set(canvas, CanvasPenSolid, 0);
    canvas.DrawLine(f.L, f.B, f.R, f.B);

    // Count axis.
    canvas.MarkPlot(f.L, f.T, f.R, f.B);
    canvas.DrawLine(f.L, f.B, f.L, f.T);
    auto level = [&](int k) { return f.B + k * (f.T - f.B) / 10; };
    for (int k = 1; k <= 10; ++k) {
        S_Pen_Set(canvas, CanvasPenDot, GraphGrid);
        canvas.DrawLine(f.L, level(k), f.R, level(k));
    }
    for (int k = 0; k <= 10; ++k) {
        S_Pen_Set(canvas, CanvasPenSolid, 0);
        canvas.DrawLine(f.L - 30, level(k), f.L + 35, level(k));
        const QString text = F_RightAlign(QString::number(qlonglong(k * step)), 4);
        S_GraphText_Put(canvas, f.L - 100, level(k) - 70, text, F_TextOffset_Get(canvas, text));
    }

    // Bars: low from the base line, normal on it, high on top; each part's count beside it.
    const double u = (f.T - f.B) / (10 * step);
    for (const T_GluHiLoSlot &s : counts.Slots) {
        const double X = s.X;
        const double y1 = f.B + s.Low * u, y2 = f.B + (s.Low + s.Normal) * u, y3 = f.B + (s.Low + s.Normal + s.High) * u;
        const struct {
            long n;
            double from, to, dx;
            unsigned colour;
        } parts[3] = {{s.Low, f.B, y1, 100, kLow}, {s.Normal, y1, y2, 150, kNormal}, {s.High, y2, y3, 200, kHigh}};
        QString topCount;
        double topCountY = 0;
        for (const auto &p : parts) {
            if (p.n <= 0)
                continue;
            rect(canvas, X - 70, X + 70, p.from, p.to, p.colour);
            canvas.TextSize = 135;
            // Each count stands clear above the count of the part below it.
            const QString n = QString::number(p.n);
            topCountY = topCount.isEmpty() ? p.to - 30 : F_TextAbove_Y(canvas, p.to - 30, n, 135, topCountY, topCount);
            topCount = n;
            S_GraphText_Put(canvas, X + p.dx, topCountY, topCount, 0);
        }
        const long T = s.Low + s.Normal + s.High;
        if (T > 0) {
            canvas.TextSize = 165;
            // The total stands clear above the top part's count. A bar that reaches the top of the
            // scale under the legend would put it on a legend text: it stands left of the bar's top.
            const QString total = F_RightAlign(QString::number(T), 3);
            const QRectF ink = canvas.TextInk(total);
            double x = X - 60, top = F_TextAbove_Y(canvas, f.B + T * u - 150, total, 135, topCountY, topCount);
            for (const QRectF &item : legend)
                if (ink.translated(x, top).adjusted(-15, -15, 15, 15).intersects(item)) {
                    x = X - 70 - 30 - canvas.TextWidth(total);
                    top = y3 - (ink.top() + ink.bottom()) / 2;
                    break;
                }
            S_GraphText_Put(canvas, x, top, total, 0);
        }
    }
    S_Pen_Set(canvas, CanvasPenSolid, 0);
    canvas.DrawLine(f.L, f.B, f.R, f.B);
}

// ---- the window

Frm_SmbgGraphGluHG1::Frm_SmbgGraphGluHG1() : T_CompareForm(8535, 495)
{
    setWindowFlags(windowFlags() & ~Qt::WindowMinimizeButtonHint);
    place(Txt_PatientNM, 3120, 0, 4200, 180);
    // Counts only: the panels name their period and hold no statistics.
    for (int i = 0; i < 2; ++i) {
        for (QLabel *l : {Lbl_Max[i], Lbl_Min[i], Lbl_Med[i], Lbl_Ave[i], Lbl_SDx[i], Lbl_Nnn[i], Lbl_TotalMax[i],
                          Lbl_TotalMin[i], Lbl_TotalMid[i], Lbl_TotalAve[i], Lbl_TotalSDv[i], Lbl_TotalNnn[i]})
            l->hide();
        // A double click is the only canvas event here.
        disconnect(DrawGraph[i], &T_DrawGraph::MouseDown, this, nullptr);
    }
    S_Load();
}

void Frm_SmbgGraphGluHG1::S_Load()
{
    // A failing query or drawing is reported here, and the opener leaves the window unshown
    // rather than show half a graph.
    try {
        S_CommonText_Set(L_F_SMBG_GRAPH_GLU_HG1_FRM_CAPTION_1, L_F_SMBG_GRAPH_GLU_HG1_CMD_PRINT_1,
                         L_F_SMBG_GRAPH_GLU_HG1_CMD_CLOSE_1);
        S_Common_Load();
        T_GraphWaitCursor hourglass;
        const T_ComparePeriods p = F_ComparePeriods_Get(G_SmbgPeriodStart, G_SmbgPeriodEnd);
        for (int i = 0; i < 2; ++i) {
            S_SlotValues_Load(m_typGluStats[i], p.first[i], p.last[i], 1);
            S_SlotHiLo_Count(m_typGluStats[i], m_typHiLoCount[i]);
        }
        S_HistogramMax_Share(m_typHiLoCount);
        S_Canvases_Draw();
        m_loaded = true;
    } catch (const ProgramEnd &) {
        throw; // ending the program is no failure
    } catch (...) {
        S_HandledError_Report(QStringLiteral("Frm_SmbgGraphGluHG1"), T_DbWork::Read);
    }
}

void Frm_SmbgGraphGluHG1::S_Canvases_Draw()
{
    for (int i = 0; i < 2; ++i) {
        S_Histogram_Draw(DrawGraph[i]->canvas, m_typHiLoCount[i]);
        DrawGraph[i]->update();
    }
}

void Frm_SmbgGraphGluHG1::S_Canvas_Toggle(int i)
{
    T_CompareForm::S_Canvas_Toggle(i);
    // Shrunk back, the canvas goes behind the other; enlarged it stays in front.
    if (m_blnNormalSize[i])
        DrawGraph[i]->lower();
}

bool Frm_SmbgGraphGluHG1::S_Page_Print()
{
    return F_Print_Run(F_FormName_Get(), [this] { return S_HistogramPage_Print(*this); });
}

void Frm_SmbgGraphGluHG1::closeEvent(QCloseEvent *e)
{
    e->accept();
    FormUnloadLater(this);
}

// ---- the page

bool S_HistogramPage_Print(const Frm_SmbgGraphGluHG1 &w)
{
    S_PrintPage_Setup(0);
    T_ReportDoc &d = F_PrintDoc();
    d.Device = G_PRINTER_NAME;
    d.HeaderText = F_ReportHeader_Get(L_F_SMBG_GRAPH_GLU_HG1_FRM_CAPTION_1, w.Lbl_PatientID->text(),
                                      w.Lbl_PatientNM->text(), QString(), QString(), false);
    d.StartDoc();
    d.TableBorderSetting = 1;
    d.Font.Size = G_FONT_SIZE_1;
    // Both pictures at 113 % of the size the upper canvas was drawn at, whatever their size on screen.
    const T_DrawCanvas &upper = w.DrawGraph[0]->canvas;
    const double pw = std::nearbyint(upper.ScaleWidth * 113 / 100), ph = std::nearbyint(upper.ScaleHeight * 113 / 100);
    const double tops[2] = {1800, ph + 2100}, textY[2] = {2500, 7350};
    for (int i = 0; i < 2; ++i) {
        d.DrawPicture(w.DrawGraph[i]->canvas.Picture(), 1200, tops[i], 1200 + pw, tops[i] + ph);
        d.CurrentX = 12000;
        d.CurrentY = textY[i];
        d.Text(w.Lbl_Period[i]->text() + QStringLiteral(" : ") + w.Lbl_StrDay[i]->text() + QLatin1Char(' ') +
               G_PERIOD_CHAR_1 + QLatin1Char(' ') + w.Lbl_EndDay[i]->text());
    }
    d.EndDoc();
    return S_PrintPage_End();
}
