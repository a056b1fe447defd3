/*
 * Splits one period's rows by day of the week and plots each share by time of day on eight
 * canvases, with a printed page of the same pictures. The constructor does the whole load in a
 * fixed order: it reads the days, flattens them into list 0, derives lists 1 to 7 from that, sets
 * one scale for all eight and then draws. Later clicks and scale changes work on these lists
 * without loading again. The selected day sits in two globals that S_Canvas_Draw reads. Printing
 * takes the pictures as last drawn, so it shows the scale and selection they had then.
 */
#include "comparison/weekday.h"
#include "frame/canvas.h"
#include "frame/globals.h"
#include "frame/language.h"
#include "frame/locale_format.h"
#include "frame/marks.h"
#include "frame/units.h"
#include "graphs/graphcommon.h"
#include "platform/clock.h"
#include "platform/forms.h"
#include "platform/msgbox.h"
#include "platform/screen.h"
#include "records/carriers.h"
#include "records/dbquery.h"
#include "records/measlists.h"
#include "records/patient.h"
#include "reports/printblocks.h"
#include "reports/printer.h"
#include "reports/printpage.h"
#include "reports/reportdoc.h"
#include "uitexts/uitexts_gen.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <algorithm>
#include <cmath>

// Both are written together by S_Day_Select. The close button resets the slot alone, so the date
// means something only while the slot is not 0.
QDate G_WeekSelDate;
short G_WeekSelZone = 0;

namespace {
// The enlarged size is 1.99 times the normal one: 4800 * 1.99 = 9552 and 2505 * 1.99 = 4984.95.
// S_Canvas_Toggle tells the two states apart by height.
const double kW = 4800, kH = 2505, kBigW = 9552, kBigH = 4984.95;
const char *const kDesignFont = "ＭＳ Ｐゴシック";
// The design places of canvases 0 (all days) and 1 to 7 (Monday to Sunday).
const int kLeft[8] = {9585, 15, 4800, 9585, 15, 4800, 9585, 15};
const int kTop[8] = {5835, 855, 855, 855, 3345, 3345, 3345, 5835};

bool polish() { return G_Language == QLatin1String("Polish"); }

void legendDraw(T_DrawCanvas &canvas)
{
    const T_LegendScope legend(canvas);
    const bool pl = polish();
    const double x0 = 3600, y0 = 110;
    double x, y;
    S_GluCaption_Draw(canvas);
    // Each text ends before its sample, however long the language's word is.
    x = x0 + 440 - 700, y = y0 + 80;
    S_LegendText_Put(canvas, pl ? x0 - 1400 : x0 - 700, y0, L_C_COMMON_BEFORE_FOOD_1, x - 55);
    S_Mark_Circle(canvas, x, y, 55, GraphBeforeMeal);
    x = x0 + 450 - 700, y = y0 + 60 + 219;
    // The last argument is the square's left edge, 3600 + 450 - 700 - 40 = 3310. squareRight
    // further down is the same centre plus 40, so the square's size and both limits must change
    // together.
    S_LegendText_Put(canvas, pl ? x0 - 1400 : x0 - 700, y0 + 200, L_C_COMMON_AFTER_FOOD_1, x - 40);
    S_Mark_Square(canvas, x, y, 40, GraphAfterMeal);
    x = x0 + 450, y = y0 + 200 - 145;
    S_LegendText_Put(canvas, pl ? x0 - 150 : x0, y0, L_F_SMBG_DATA_DISP_D_COL1_08_1, x - 50);
    S_Mark_Triangle(canvas, x, y, 50, GraphLateNight);
    QString mean = L_F_OTHER_DATA_Chk_AVERAGE_LINE_1;
    // Polish breaks the mean caption before its last seven characters; a shorter one stays whole.
    if (pl && mean.size() >= 7)
        mean = mean.left(mean.size() - 7) + QStringLiteral("\r\n") + mean.right(7);
    // A longer mean text than the design's moves left, but not onto the after-meal square, and its
    // sample then starts behind it.
    double meanX = pl ? x0 - 150 : x0, sampleLeft = pl ? x0 + 800 : x0 + 600;
    if (!pl) {
        const double width = canvas.TextWidth(mean);
        const double squareRight = x0 + 450 - 700 + 40;
        // The room S_LegendText_Put keeps between a text and its sample.
        const double room = 60;
        // The design puts the text at 3600 and the sample at 4200. A text 600 wide moves left to
        // 4200 - 60 - 600 = 3540 and the sample stays. One 800 wide would need 3340, is stopped at
        // 3390 + 30 = 3420, and pushes the start of the sample to 3420 + 800 + 60 = 4280. The
        // sample's right end stays at 4600.
        meanX = std::max(std::min(meanX, sampleLeft - room - width), squareRight + 30);
        sampleLeft = std::max(sampleLeft, meanX + width + room);
    }
    S_GraphText_Put(canvas, meanX, y0 + 210, mean, 0);
    S_ThickLine_Draw(canvas, sampleLeft, y0 + 60 + 215, x0 + 1000, y0 + 60 + 215, GraphAverage);
}

void titleDraw(T_DrawCanvas &canvas, const QString &title)
{
    // The title starts after the unit it stands beside: "mmol/L" in a wider font than the
    // design's reaches where the title was placed.
    const double x = std::max(660.0, F_GluCaptionRight_Get(canvas) + 30);
    canvas.TextColor = F_WeekTitleColor_Get(title);
    canvas.TextSize = 175;
    canvas.TextBold = true;
    S_GraphText_Put(canvas, x, 380, title, 0);
    // The plot is drawn on the same canvas next, so the title's look must not carry over. The 165
    // repeats the size set in S_WeekGraph_Draw and has to follow it if that changes.
    canvas.TextColor = 0;
    canvas.TextSize = 165;
    canvas.TextBold = false;
}
} // namespace

void S_WeekdayList_Make(const T_GluStatistics &all, T_GluStatistics &out, int weekday)
{
    // The result is cleared before `all` is read, so `out` must be a different object from `all`.
    out = T_GluStatistics();
    const long n = std::min<long>(all.RowCount, all.Rows.size());
    for (long r = 0; r < n; ++r) {
        const T_GluRow &row = all.Rows[r];
        // A slot-9 row dated on a Monday counts as Sunday and goes into list 7. A row with an
        // invalid date has day number 0 in Qt and so lands in none of the seven lists, though it
        // stays in the all-days list.
        const QDate day = row.TimeZone == 9 ? row.MeasDate.addDays(-1) : row.MeasDate;
        if (day.dayOfWeek() == weekday)
            out.Rows.append(row);
    }
    out.Count = out.RowCount = out.Rows.size();
}

QString F_WeekTitle_Get(int i)
{
    // The table is built on each call, so the titles follow the current language texts. The index
    // must be 0 to 7.
    const QString *titles[8] = {&L_C_COMMON_WEEK_ALL_1, &L_C_COMMON_1, &L_C_COMMON_2, &L_C_COMMON_3,
                                &L_C_COMMON_4,          &L_C_COMMON_5, &L_C_COMMON_6, &L_C_COMMON_7};
    return *titles[i];
}

unsigned F_WeekTitleColor_Get(const QString &title)
{
    // The values are in blue-green-red order, so 0xFF0000 is blue and 0xFF is red. The choice goes
    // by the title's text, so a caller must pass a string that came from F_WeekTitle_Get.
    if (title == L_C_COMMON_6)
        return 0xFF0000;
    if (title == L_C_COMMON_7)
        return 0xFF;
    if (title == L_C_COMMON_WEEK_ALL_1)
        return 0;
    return 0x808000; // the classic desktop teal
}

void S_WeekGraph_Draw(T_DrawCanvas &canvas, T_GluStatistics &stats, T_JikanColumns &columns, int divisions,
                      double step, const QString &title, const QDate &selDate, short selZone)
{
    // The caller passes the same columns on each redraw, so the sums and counts of the previous
    // drawing are cleared first.
    for (T_JikanColumn &c : columns) {
        c.Sum = 0;
        c.Count = 0;
    }
    S_GraphCanvas_Reset(canvas);
    canvas.TextSize = 165;
    T_PlotFrame f = T_PlotFrame::of(canvas.ScaleWidth, canvas.ScaleHeight);
    const double H = canvas.ScaleHeight;
    // On a canvas 2505 high the plot runs from 626.25 down to 2129.25, which leaves the top
    // quarter to legend and title. Polish ends it at 1878.75 to give its slot names more room
    // below.
    f.T = H / 20 * 5;
    f.B = polish() ? H / 20 * 15 : H / 20 * 17;
    legendDraw(canvas);
    titleDraw(canvas, title);
    T_JikanLook look;
    look.labelOdd = 50;
    // Other languages' slot names are wider than a column: the second row keeps clear of the first.
    look.labelEven = G_Language == QLatin1String("Japanese") ? 150 : 200;
    look.polishX = 200;
    look.polishOdd = 15;
    look.polishEven = 350;
    look.polishSize = 160;
    look.triangle = 40;
    look.circle = 30;
    look.square = 30;
    S_JikanPlot_Draw(canvas, f, stats, columns, 0, divisions, step, selDate, selZone, look);
}

// ---- the window

Frm_SmbgGraphGluWeek::Frm_SmbgGraphGluWeek() : T_GraphWindow(14400, 8355, QPoint(165, 165), 10725)
{
    auto label = [&](int l, int t, int w, int h) {
        auto *x = new QLabel(this);
        place(x, l, t, w, h);
        return x;
    };
    QFont headerFont(QString::fromUtf8(kDesignFont));
    headerFont.setPointSizeF(9.75);
    Lbl_Period = label(7155, 165, 855, 210);
    Lbl_StrDay = label(8055, 150, 1125, 195);
    Lbl_Kikan = label(9255, 165, 255, 255);
    Lbl_EndDay = label(9525, 150, 1125, 195);
    Lbl_StartTZ = label(150, 585, 1560, 210);
    for (QLabel *l : {Lbl_Patient01, Lbl_PatientID, Lbl_Patient02, Lbl_PatientNM, Lbl_Period, Lbl_StrDay, Lbl_EndDay})
        l->setFont(headerFont);
    QFont kikanFont = headerFont;
    kikanFont.setPointSizeF(9);
    kikanFont.setBold(true);
    Lbl_Kikan->setFont(kikanFont);
    Lbl_Kikan->setText(QStringLiteral("～"));
    Lbl_StrDay->setAlignment(Qt::AlignCenter);
    Lbl_EndDay->setAlignment(Qt::AlignCenter);
    place(Txt_PatientNM, 3240, 0, 3960, 180);
    Cmb_StartTZ = new QComboBox(this);
    place(Cmb_StartTZ, 1545, 525, 765, 300);
    for (int i = 0; i < 8; ++i) {
        DrawGraph_Jikan[i] = new T_DrawGraph(this);
        place(DrawGraph_Jikan[i], kLeft[i], kTop[i], int(kW), int(kH));
        T_DrawGraph *g = DrawGraph_Jikan[i];
        connect(g, &T_DrawGraph::DblClick, this, [this, i] { S_Canvas_Toggle(i); });
        connect(g, &T_DrawGraph::MouseDown, this,
                [this, i](int button, int shift, double x, double y) { S_Canvas_Press(i, button, shift, x, y); });
        // The tip is set anew on each move. Away from a value it becomes empty, so the last
        // value's tip does not linger.
        connect(g, &T_DrawGraph::MouseMove, this,
                [this, i](int, int, double x, double y) { DrawGraph_Jikan[i]->setToolTip(F_Tip_Get(i, x, y)); });
    }
    S_Canvases_Set(QVector<T_DrawGraph *>(DrawGraph_Jikan.begin(), DrawGraph_Jikan.end()), QSize(int(kW), int(kH)),
                   QSize(int(kBigW), qRound(kBigH)));
    connect(Cmd_Print, &QPushButton::clicked, this, [this] { Cmd_Print_Click(); });
    connect(Cmd_Close, &QPushButton::clicked, this, [this] { Cmd_Close_Click(); });

    // The load.
    S_FormText_Set();
    S_Header_Load();
    m_blnNormalSize.fill(true);
    Lbl_StrDay->setText(F_Date_Format(F_StoredDay_Get(G_SmbgPeriodStart), L_S_DATE_FORMAT_IMPUTMAN_01));
    Lbl_EndDay->setText(F_Date_Format(F_StoredDay_Get(G_SmbgPeriodEnd), L_S_DATE_FORMAT_IMPUTMAN_01));
    // This has to wait until the texts are in: the placing of the period labels and the room
    // measured for the ID both depend on the fitted sizes.
    S_LabelsToText_Fit(this);
    S_PeriodLabels_Fit(Lbl_Period, Lbl_StrDay, Lbl_Kikan, Lbl_EndDay, Cmd_Print->x());
    // A whole 15-digit ID in this window's font is wider than its design place: the name and its
    // caption make room rather than run into it.
    const int room = Lbl_PatientID->geometry().right() + F_Twips(45) - Lbl_Patient02->x();
    if (room > 0)
        for (QLabel *l : {Lbl_Patient02, Lbl_PatientNM})
            l->move(l->x() + room, l->y());

    T_GraphWaitCursor hourglass;
    S_DayArray_Load(m_typGluDays, G_SmbgPeriodStart, G_SmbgPeriodEnd);
    S_DayArray_ToList(m_typGluDays, m_typGluStats[0], 0);
    // The day table's count opened the window; with no row stored for the period after all (the
    // rows went meanwhile) there is nothing to split or draw.
    if (m_typGluStats[0].RowCount <= 0 || m_typGluStats[0].Rows.isEmpty()) {
        F_MsgBox(L_C_COMMON_ERR_NO_DATA_1, vbExclamation);
        return;
    }
    for (int k = 1; k <= 7; ++k)
        S_WeekdayList_Make(m_typGluStats[0], m_typGluStats[k], k);
    // Every weekday row is also an all-days row: the scale over the all-days list is the one over
    // all eight.
    const std::array<T_GluStatistics, 2> both{m_typGluStats[0], T_GluStatistics()};
    // The function takes a pair of periods, so an empty list fills the second place.
    m_intDivisions = F_CompareDivisions_Get(both, m_dblYStep);
    m_strYBase = QStringLiteral("0");
    Cmb_StartTZ->addItems({L_F_SMBG_DATA_DISP_D_COL1_02_1, L_F_SMBG_DATA_DISP_D_COL1_03_1,
                           L_F_SMBG_DATA_DISP_D_COL1_04_1, L_F_SMBG_DATA_DISP_D_COL1_07_1});
    Cmb_StartTZ->setCurrentIndex(0);
    Cmb_StartTZ->hide();
    Lbl_StartTZ->hide();
    S_Canvases_Draw();
    // Set last, so that F_Loaded() is true only after lists, scale and drawings are all there.
    m_loaded = true;
}

void Frm_SmbgGraphGluWeek::S_FormText_Set()
{
    setWindowTitle(L_F_SMBG_GRAPH_GLU_WEEK_FRM_CAPTION_1);
    Lbl_Patient01->setText(L_F_SMBG_DATA_DISP_D_LBL_PATIENT_01);
    Lbl_Patient02->setText(L_F_SMBG_DATA_DISP_D_LBL_PATIENT_02);
    Lbl_Period->setText(L_F_SMBG_DATA_DISP_D_LBL_PERIOD_1);
    Lbl_StartTZ->setText(L_F_SMBG_GRAPH_GLU_ALL_LBL_START_TZ);
    Cmd_Print->setText(L_F_SMBG_GRAPH_GLU_WEEK_CMD_PRINT_1);
    Cmd_Close->setText(L_F_SMBG_GRAPH_GLU_WEEK_CMD_CLOSE_1);
    // Japanese keeps the wave dash the constructor gave Lbl_Kikan. This function therefore has to
    // run after that text is set, or the other languages' period character would be overwritten.
    if (G_Language == QLatin1String("Japanese"))
        return;
    S_OtherLanguage_Set();
    Lbl_Kikan->setText(G_PERIOD_CHAR_1);
}

void Frm_SmbgGraphGluWeek::S_Canvas_Draw(int i)
{
    S_WeekGraph_Draw(DrawGraph_Jikan[i]->canvas, m_typGluStats[i], m_typJikanCols[i], m_intDivisions, m_dblYStep,
                     F_WeekTitle_Get(i), G_WeekSelDate, G_WeekSelZone);
    // update() only queues a repaint, so the new drawing appears once control is back in the event
    // loop.
    DrawGraph_Jikan[i]->update();
}

void Frm_SmbgGraphGluWeek::S_Canvases_Draw()
{
    for (int i = 0; i < 8; ++i)
        S_Canvas_Draw(i);
}

void Frm_SmbgGraphGluWeek::S_Canvas_Press(int i, int button, int shift, double x, double y)
{
    DrawGraph_Jikan[i]->raise();
    if (button == 1) {
        S_Day_Select(i, x, y);
    } else if (button == 2 && shift == 2) {
        T_GraphWaitCursor hourglass;
        // Only the number of divisions changes and the step stays, so the top of the axis moves.
        // The scale is shared: a press on one canvas changes it for all eight.
        m_intDivisions = F_CompareDivisions_Toggle(m_intDivisions);
        S_NormalSize_Draw();
    }
}

void Frm_SmbgGraphGluWeek::S_Day_Select(int i, double x, double y)
{
    const T_GluStatistics &s = m_typGluStats[i];
    // A list with a single row offers no selection. A press that hits no value likewise leaves the
    // earlier selection as it is.
    if (s.RowCount < 2)
        return;
    const long r = F_JikanRow_Hit(s, x, y, 30);
    if (r < 0)
        return;
    // This is the row's own date. For a slot-9 row it is the day after the one it is plotted with,
    // so the date must be read together with the slot.
    G_WeekSelDate = s.Rows[r].MeasDate;
    G_WeekSelZone = s.Rows[r].TimeZone;
    T_GraphWaitCursor hourglass;
    S_Canvas_Resize(QStringLiteral("Before"));
    S_Canvas_Draw(i);
    S_Canvas_Resize(QStringLiteral("After"));
}

QString Frm_SmbgGraphGluWeek::F_Tip_Get(int i, double x, double y) const
{
    const T_GluStatistics &s = m_typGluStats[i];
    // The reach is 40 here but 30 for a selection: a value 35 units away shows its tip, yet a
    // click there selects nothing.
    const long r = F_JikanRow_Hit(s, x, y, 40);
    return r < 0 ? QString() : F_JikanTip_Get(s.Rows[r], 0);
}

void Frm_SmbgGraphGluWeek::S_Canvas_Toggle(int i)
{
    // Canvas 1 keeps its top left corner in both sizes, so its place serves as the origin for the
    // others.
    const QRect one = m_twips.value(DrawGraph_Jikan[1]);
    const double L1 = one.left(), T1 = one.top();
    const QRect now = m_twips.value(DrawGraph_Jikan[i]);
    const bool enlarge = now.height() <= kH;
    // Column 0 left, 1 middle, 2 right; row 0 top, 1 middle, 2 bottom.
    const int col = i == 0 ? 2 : (i - 1) % 3, row = i == 0 ? 2 : (i - 1) / 3;
    double left = now.left(), top = now.top();
    if (enlarge) {
        // Enlarged canvases grow inwards to stay in the window. With the origin at 15, 855, canvas
        // 0 goes to left 15 + 9566 - 4752 = 4829 and top 855 + 4976 - 2479.95 = 3351.05, so it
        // ends at 14381 and 8336, just inside its normal right and bottom edges of 14385 and 8340.
        const double lefts[3] = {left, L1 + 17 + kW / 1.99, L1 + 9566 - 4752};
        const double tops[3] = {T1, T1 + 2505 + 17 - 2479.95 / 2, T1 + 4976 - 2479.95};
        left = lefts[col];
        if (row > 0 || col == 2)
            top = tops[row];
    } else {
        // Column 0 and row 0 keep the current value because enlarging did not shift them. Canvas 0
        // returns to 15 + 9600 - 30 = 9585 and 855 + 5010 - 30 = 5835.
        const double lefts[3] = {left, L1 + 4800 - 10, L1 + 9600 - 30};
        const double tops[3] = {top, T1 + 2505 - 10, T1 + 5010 - 30};
        left = lefts[col];
        top = tops[row];
    }
    if (i == 1)
        left = now.left(), top = now.top();
    m_blnNormalSize[i] = !enlarge;
    const double w = enlarge ? kBigW : kW, h = enlarge ? kBigH : kH;
    // The stored rectangle must match the placed one, since the next double click reads its
    // height: 2505 enlarges, 4985 shrinks.
    m_twips[DrawGraph_Jikan[i]] = QRect(qRound(left), qRound(top), qRound(w), qRound(h));
    DrawGraph_Jikan[i]->S_Twips_Place(qRound(left), qRound(top), qRound(w), qRound(h));
}

bool Frm_SmbgGraphGluWeek::Cmd_Print_Click()
{
    if (G_PRINTER_NAME.isEmpty()) {
        F_MsgBox(L_C_COMMON_ERR_NO_PRINTER_1, vbExclamation);
        return false;
    }
    if (G_GluRowCount == 0) {
        F_MsgBox(L_C_COMMON_ERR_NO_DATA_1, vbExclamation);
        return false;
    }
    return F_Print_Run(QStringLiteral("Frm_SmbgGraphGluWeek"), [this] { return S_WeekPage_Print(*this); });
}

void Frm_SmbgGraphGluWeek::Cmd_Close_Click()
{
    // Closing by the title bar skips this function and goes straight to closeEvent, which keeps
    // the selection for the next window.
    G_WeekSelZone = 0;
    close();
}

void Frm_SmbgGraphGluWeek::closeEvent(QCloseEvent *e)
{
    e->accept();
    // Qt still uses the widget after this handler returns, so it must not be destroyed here.
    FormUnloadLater(this);
}

// ---- the page

bool S_WeekPage_Print(const Frm_SmbgGraphGluWeek &w)
{
    S_PrintPage_Setup(0);
    T_ReportDoc &d = F_PrintDoc();
    d.Device = G_PRINTER_NAME;
    d.HeaderText = F_ReportHeader_Get(L_F_SMBG_GRAPH_GLU_WEEK_FRM_CAPTION_1, w.Lbl_PatientID->text(),
                                      w.Lbl_PatientNM->text(), w.Lbl_StrDay->text(), w.Lbl_EndDay->text(), false);
    d.StartDoc();
    d.TableBorderSetting = 1;
    d.Font.Size = G_FONT_SIZE_1;
    // Every picture at the size canvas 1 was drawn at, in the window's grid.
    const T_DrawCanvas &one = w.DrawGraph_Jikan[1]->canvas;
    const double pw = std::nearbyint(one.ScaleWidth), ph = std::nearbyint(one.ScaleHeight);
    const int order[8] = {1, 2, 3, 4, 5, 6, 7, 0};
    const int cells[8][2] = {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}, {2, 1}, {0, 2}, {2, 2}};
    for (int k = 0; k < 8; ++k) {
        // Neighbouring cells are 200 apart across and 360 down. At 4800 x 2505 the all-days
        // picture in cell 2, 2 starts at 1200 + 2 * 5000 = 11200 and 2100 + 2 * 2865 = 7830. The
        // cell to its left stays empty.
        const double x = 1200 + cells[k][0] * (pw + 200), y = 2100 + cells[k][1] * (ph + 360);
        d.DrawPicture(w.DrawGraph_Jikan[order[k]]->canvas.Picture(), x, y, x + pw, y + ph);
    }
    d.EndDoc();
    return S_PrintPage_End();
}
