/*
 * Builds the windows that set a glucose period against the one before it, and holds the
 * calculations for their scale, texts and legend. A derived window sets its texts, loads the
 * periods, has its statistics put into the panels and then draws; the panels must be filled before
 * drawing, since that step also chooses the axis scale both canvases share. Placement is kept in
 * twips in one map, which also tells whether a canvas is enlarged. Later redraws shrink enlarged
 * canvases first and enlarge them again afterwards.
 */
#include "comparison/comparecommon.h"
#include "frame/canvas.h"
#include "frame/globals.h"
#include "frame/marks.h"
#include "frame/language.h"
#include "frame/locale_format.h"
#include "frame/units.h"
#include "graphs/analysisform.h"
#include "graphs/graphcommon.h"
#include "platform/msgbox.h"
#include "platform/screen.h"
#include "records/carriers.h"
#include "records/dbquery.h"
#include "records/patient.h"
#include "reports/printer.h"
#include "uitexts/uitexts_gen.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

namespace {
// In twips. The enlarged canvas is about 1.3 times the normal one: 9000 to 11700 wide, 4005 to
// 5206 high.
const int kNormalW = 9000, kNormalH = 4005, kBigW = 11700, kBigH = 5206, kPanelW = 3765;
const int kLowerOffset = 4020; // top of the lower canvas below the upper one
const char *const kDesignFont = "ＭＳ Ｐゴシック";
} // namespace

T_ComparePeriods F_ComparePeriods_Get(const QString &first, const QString &last)
{
    T_ComparePeriods p;
    p.first[0] = first;
    p.last[0] = last;
    S_PreviousPeriod_Get(first, last, p.first[1], p.last[1]);
    return p;
}

// One high value in either period widens the scale for both, so the two canvases stay comparable.
// The test is strict: in mg/dL 300 keeps 3 divisions and 301 gives 6. The row loop stops at the
// shorter of RowCount and the list's real size, so it cannot read past the end.
int F_CompareDivisions_Get(const std::array<T_GluStatistics, 2> &stats, double &step)
{
    const bool mg = F_UnitMgdl();
    step = mg ? 100 : 10;
    const short above = mg ? 300 : 167;
    for (const T_GluStatistics &s : stats)
        for (long r = 0; r < s.RowCount && r < s.Rows.size(); ++r)
            if (s.Rows[r].Glucose > above)
                return mg ? 6 : 4;
    return mg ? 3 : 2;
}

// Any count other than the small one falls back to the small one, so the result is always one of
// the unit's two scales.
int F_CompareDivisions_Toggle(int divisions)
{
    if (F_UnitMgdl())
        return divisions == 3 ? 6 : 3;
    return divisions == 2 ? 4 : 2;
}

// The order max, min, median, mean, SD, count is a contract with S_Panels_Fill, which assigns the
// texts to its labels by position.
std::array<QString, 6> F_CompareStatTexts_Get(const T_GluStatistics &s)
{
    const QString n = QString::number(s.Count);
    if (F_UnitMgdl())
        return {QString::number(s.Max), QString::number(s.Min), s.Median, s.Mean, s.SD, n};
    // In mmol/L the statistics are held in tenths, so a maximum of 167 shows as 16.7. Median, mean
    // and SD arrive as texts and are turned back into numbers first; they keep two decimals, so
    // "85.5" becomes 8.55.
    auto tenth = [](double v, int decimals) { return F_Round_Format(v / 10, decimals); };
    return {tenth(s.Max, 1), tenth(s.Min, 1), tenth(F_Num_Get(s.Median), 2), tenth(F_Num_Get(s.Mean), 2),
            tenth(F_Num_Get(s.SD), 2), n};
}

void S_CompareLegend_Draw(T_DrawCanvas &canvas, short circle, short square, short triangle, bool trend)
{
    // Polish texts start further left and their line samples further right to gain room: the trend
    // sample then runs from 8300 to 8500 instead of from 8100.
    const bool pl = G_Language == QLatin1String("Polish");
    double x, y;
    // A named object, so it lasts until the function returns and covers every text and mark drawn
    // below.
    const T_LegendScope legend(canvas);
    S_GluCaption_Draw(canvas);
    // Each text ends before its sample, however long the language's word is.
    x = 6240, y = 190;
    S_LegendText_Put(canvas, pl ? 5100 : 5800, 110, L_C_COMMON_BEFORE_FOOD_1, x - circle);
    S_Mark_Circle(canvas, x, y, circle, GraphBeforeMeal);
    x = 6250, y = 389;
    S_LegendText_Put(canvas, pl ? 5100 : 5800, 310, L_C_COMMON_AFTER_FOOD_1, x - square);
    S_Mark_Square(canvas, x, y, square, GraphAfterMeal);
    x = 6950, y = 165;
    S_LegendText_Put(canvas, pl ? 6350 : 6500, 110, L_F_SMBG_DATA_DISP_D_COL1_08_1, x - triangle);
    S_Mark_Triangle(canvas, x, y, triangle, GraphLateNight);
    if (trend) {
        S_LegendText_Put(canvas, pl ? 7150 : 7300, 110, L_F_OTHER_DATA_Chk_TREND_LINE_1, pl ? 8300 : 8100);
        S_ThickLine_Draw(canvas, pl ? 8300 : 8100, 175, 8500, 175, GraphTrend);
    }
    S_LegendText_Put(canvas, pl ? 7000 : 7300, 320, L_F_OTHER_DATA_Chk_AVERAGE_LINE_1, pl ? 8300 : 8100);
    S_ThickLine_Draw(canvas, pl ? 8300 : 8100, 385, 8500, 385, GraphAverage);
}

T_GraphWindow::T_GraphWindow(int width, int height, QPoint header, int printLeft, QWidget *parent) : QWidget(parent)
{
    setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowTitleHint);
    setFixedSize(F_Twips(width), F_Twips(height));
    setAutoFillBackground(true);
    S_BackColor_Set(this, Qt::white);
    auto label = [&](int l, int t, int w) {
        auto *x = new QLabel(this);
        place(x, l, t, w, 210);
        return x;
    };
    const int x = header.x(), y = header.y();
    Lbl_Patient01 = label(x, y + 15, 360);
    Lbl_PatientID = label(x + 375, y, 1590);
    Lbl_Patient02 = label(x + 2130, y, 780);
    Lbl_PatientNM = label(x + 2910, y, 2490);
    Txt_PatientNM = new QLineEdit(this);
    Txt_PatientNM->setFrame(false);
    Txt_PatientNM->setReadOnly(true);
    Txt_PatientNM->hide();
    auto button = [&](int l) {
        auto *b = new QPushButton(this);
        place(b, l, 60, 1800, 375);
        S_BackColor_Set(b, F_VbColor(0xFFC0C0));
        return b;
    };
    Cmd_Print = button(printLeft);
    Cmd_Close = button(printLeft + 1815);
}

// Records the twips before setting the geometry. S_Canvas_Resize and S_Canvas_Toggle read the size
// from this record and not from the widget, so a canvas resized without this method would be taken
// for its former size.
void T_GraphWindow::place(QWidget *w, int left, int top, int width, int height)
{
    m_twips[w] = QRect(left, top, width, height);
    if (auto *g = qobject_cast<T_DrawGraph *>(w))
        g->S_Twips_Place(left, top, width, height);
    else
        w->setGeometry(F_TwipsRect(left, top, width, height));
}

// The flags run parallel to the canvas list, so both are replaced together.
void T_GraphWindow::S_Canvases_Set(const QVector<T_DrawGraph *> &canvases, QSize normal, QSize enlarged)
{
    m_canvases = canvases;
    m_normal = normal;
    m_enlarged = enlarged;
    m_enlargedNow = QVector<bool>(canvases.size(), false);
}

// The two steps belong in pairs: "After" enlarges only what the preceding "Before" marked, and
// clears the mark so that a second "After" changes nothing. Any text other than "Before" counts as
// "After".
void T_GraphWindow::S_Canvas_Resize(const QString &when)
{
    const bool before = when == QLatin1String("Before");
    for (int i = 0; i < m_canvases.size(); ++i) {
        T_DrawGraph *g = m_canvases[i];
        // The height changes with the top kept, as the enlarged canvas's top stays where it is.
        const QRect now = m_twips.value(g);
        if (before) {
            m_enlargedNow[i] = now.height() > m_normal.height();
            if (!m_enlargedNow[i])
                continue;
            g->hide();
            place(g, now.left(), now.top(), m_normal.width(), m_normal.height());
        } else if (m_enlargedNow[i]) {
            place(g, now.left(), now.top(), m_enlarged.width(), m_enlarged.height());
            g->show();
            m_enlargedNow[i] = false;
        }
    }
}

// The drawing has to sit between the two steps, because S_Canvases_Draw works at whatever size the
// canvases have at that moment.
void T_GraphWindow::S_NormalSize_Draw()
{
    S_Canvas_Resize(QStringLiteral("Before"));
    S_Canvases_Draw();
    S_Canvas_Resize(QStringLiteral("After"));
}

void T_GraphWindow::S_Header_Load()
{
    // Centred, then shifted 150 twips left and 50 up. Without a primary screen the window keeps
    // its position.
    if (QScreen *s = QGuiApplication::primaryScreen()) {
        const QRect a = s->geometry();
        move((a.width() - width()) / 2 - F_Twips(150), (a.height() - height()) / 2 - F_Twips(50));
    }
    m_patientId = G_PATIENT_ID;
    S_PatientLabels_Set(Lbl_PatientID, Lbl_PatientNM, Txt_PatientNM);
}

void T_GraphWindow::S_OtherLanguage_Set()
{
    S_ControlFont_Set(this, G_FONT_NAME_1, G_FONT_SIZE_1);
    for (QWidget *w : findChildren<QWidget *>())
        S_ControlFont_Set(w, G_FONT_NAME_1, G_FONT_SIZE_1);
    // A canvas draws with a font name of its own, which the widget fonts set above do not reach.
    for (T_DrawGraph *g : findChildren<T_DrawGraph *>())
        g->canvas.FontName = G_FONT_NAME_1;
    if (G_Language == QLatin1String("Polish")) {
        for (QLabel *l : {Lbl_Patient01, Lbl_Patient02, Lbl_PatientID})
            l->adjustSize();
        const QRect id = m_twips.value(Lbl_PatientID);
        place(Lbl_PatientID, 705, id.top(), id.width(), id.height());
        const QRect nm = m_twips.value(Lbl_PatientNM);
        const QRect box = m_twips.value(Txt_PatientNM);
        place(Txt_PatientNM, nm.left(), nm.top(), box.width(), box.height());
        Txt_PatientNM->show();
        Lbl_PatientNM->hide();
    }
}

// The empty test keeps a window that has not loaded a patient from matching when no patient is
// current either.
bool T_GraphWindow::F_OwnPatientCurrent() const { return !m_patientId.isEmpty() && m_patientId == G_PATIENT_ID; }

// Builds two identical rows, canvas on the left and statistics panel on the right, the second 4020
// twips below the first. With canvases 4005 high that leaves a gap of 15. The panel's labels are
// its children, so their coordinates count from the panel's corner and not from the window's.
T_CompareForm::T_CompareForm(int height, int canvasTop, QWidget *parent)
    : T_GraphWindow(12795, height, QPoint(150, 150), 9120, parent), m_canvasTop(canvasTop)
{
    auto label = [&](QWidget *parent, int l, int t, int w, int h) {
        auto *x = new QLabel(parent);
        place(x, l, t, w, h);
        return x;
    };
    QFont dayFont(QString::fromUtf8(kDesignFont));
    dayFont.setPointSizeF(9.75);
    QFont kikanFont(QString::fromUtf8(kDesignFont));
    kikanFont.setPointSizeF(9);
    kikanFont.setBold(true);
    for (int i = 0; i < 2; ++i) {
        const int top = canvasTop + i * kLowerOffset;
        DrawGraph[i] = new T_DrawGraph(this);
        place(DrawGraph[i], 15, top, kNormalW, kNormalH);
        QWidget *p = Picture1[i] = new QWidget(this);
        p->setAutoFillBackground(true);
        S_BackColor_Set(p, QApplication::palette().color(QPalette::Base));
        place(p, 9000, top, kPanelW, kNormalH);
        Lbl_Period[i] = label(p, 120, 135, 960, 210);
        Lbl_StrDay[i] = label(p, 1095, 120, 1125, 225);
        Lbl_Kikan[i] = label(p, 2220, 135, 285, 210);
        Lbl_EndDay[i] = label(p, 2520, 120, 1125, 225);
        Lbl_Kikan[i]->setText(QStringLiteral("～"));
        Lbl_Kikan[i]->setFont(kikanFont);
        for (QLabel *l : {Lbl_StrDay[i], Lbl_EndDay[i]})
            l->setFont(dayFont);
        // Pointers to the members let one loop create all the labels. The rows follow the order of
        // F_CompareStatTexts_Get, so a caption stands beside its own value.
        QLabel **caps[6] = {&Lbl_Max[i], &Lbl_Min[i], &Lbl_Med[i], &Lbl_Ave[i], &Lbl_SDx[i], &Lbl_Nnn[i]};
        QLabel **vals[6] = {&Lbl_TotalMax[i], &Lbl_TotalMin[i], &Lbl_TotalMid[i],
                            &Lbl_TotalAve[i], &Lbl_TotalSDv[i], &Lbl_TotalNnn[i]};
        // Marks the rows whose values end 150 twips further left, at 1515 instead of 1665: max,
        // min and count.
        const bool whole[6] = {true, true, false, false, false, true};
        for (int k = 0; k < 6; ++k) {
            const int y = 495 + 360 * k;
            *caps[k] = label(p, 120, y, 1500, 210);
            *vals[k] = label(p, whole[k] ? 1020 : 1170, y - 15, 495, 225);
            (*vals[k])->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            (*vals[k])->setFont(dayFont);
        }
        // The index is captured by value because the connection outlives the loop. S_Canvas_Toggle
        // is virtual, so a derived window's version is the one that runs.
        connect(DrawGraph[i], &T_DrawGraph::DblClick, this, [this, i] { S_Canvas_Toggle(i); });
        connect(DrawGraph[i], &T_DrawGraph::MouseDown, this,
                [this, i](int button, int shift, double, double) { S_Canvas_Press(i, button, shift); });
    }
    S_Canvases_Set({DrawGraph[0], DrawGraph[1]}, QSize(kNormalW, kNormalH), QSize(kBigW, kBigH));
    connect(Cmd_Print, &QPushButton::clicked, this, [this] { Cmd_Print_Click(); });
    connect(Cmd_Close, &QPushButton::clicked, this, [this] { close(); });
}


void T_CompareForm::S_CommonText_Set(const QString &caption, const QString &print, const QString &close)
{
    setWindowTitle(caption);
    Cmd_Print->setText(print);
    Cmd_Close->setText(close);
    Lbl_Patient01->setText(L_F_SMBG_DATA_DISP_D_LBL_PATIENT_01);
    Lbl_Patient02->setText(L_F_SMBG_DATA_DISP_D_LBL_PATIENT_02);
    for (int i = 0; i < 2; ++i) {
        Lbl_Period[i]->setText((i == 0 ? L_C_COMMON_ETC_TIME_2 : L_C_COMMON_ETC_TIME_3) + L_C_COMMON_ETC_TIME_4);
        Lbl_Max[i]->setText(L_C_COMMON_VAL_MAX_1);
        Lbl_Min[i]->setText(L_C_COMMON_VAL_MIN_1);
        Lbl_Med[i]->setText(L_C_COMMON_VAL_MED_1);
        Lbl_Ave[i]->setText(L_C_COMMON_VAL_AVE_1);
        Lbl_SDx[i]->setText(L_C_COMMON_VAL_SDX_1);
        Lbl_Nnn[i]->setText(L_C_COMMON_VAL_NNN_1);
    }
    // Other languages replace the sign between the dates as well as the fonts. This comes before
    // the fitting, which measures the final texts in their final fonts.
    if (G_Language != QLatin1String("Japanese")) {
        S_OtherLanguage_Set();
        for (QLabel *l : Lbl_Kikan)
            l->setText(G_PERIOD_CHAR_1);
    }
    S_Labels_Fit();
}

namespace {
// Where a label's text ends, in its parent: its labels grow to their text, so a left-aligned text
// ends at its size hint and a centred one half its spare room before the label's end.
int textRight(const QLabel *l)
{
    // A text wider than its label counts only up to the label's width. For a centred label at 100,
    // 200 wide with a text of 120, the text ends at 260 and, in textLeft, starts at 140.
    const int need = std::min(l->width(), l->sizeHint().width());
    if (l->alignment() & Qt::AlignHCenter)
        return l->x() + (l->width() + need) / 2;
    // QRect::right() is the last pixel inside, so one is added to get the edge behind it, as the
    // other branches return.
    if (l->alignment() & Qt::AlignRight)
        return l->geometry().right() + 1;
    return l->x() + need;
}
int textLeft(const QLabel *l)
{
    const int need = std::min(l->width(), l->sizeHint().width());
    if (l->alignment() & Qt::AlignHCenter)
        return l->x() + (l->width() - need) / 2;
    if (l->alignment() & Qt::AlignRight)
        return l->geometry().right() + 1 - need;
    return l->x();
}
} // namespace

void S_PeriodLabels_Fit(QLabel *caption, QLabel *first, QLabel *sign, QLabel *last, int right)
{
    const int gap = F_Twips(60);
    const std::array<QLabel *, 4> row{caption, first, sign, last};
    // Each text keeps the gap to the one before it: a grown text pushes the rest to the right.
    for (int k = 1; k < 4; ++k) {
        // Overlap is measured between texts, not label boxes. If the caption's text ends at 100,
        // the gap is 4 and the first date's text starts at 96, then that date, the sign and the
        // last date all move by 8. The next pass measures from the moved positions.
        const int over = textRight(row[k - 1]) + gap - textLeft(row[k]);
        if (over > 0)
            for (int j = k; j < 4; ++j)
                row[j]->move(row[j]->x() + over, row[j]->y());
    }
    if (last->geometry().right() < right)
        return;
    // No room at the design's widths: the dates and their sign take their texts' widths, one
    // behind the other and closer together.
    int x = textRight(caption) + gap / 2;
    // Only x and width change; each label keeps its own top and height, so the slightly different
    // baselines of dates and sign survive.
    for (QLabel *l : {first, sign, last}) {
        l->setGeometry(x, l->y(), l->sizeHint().width(), l->height());
        x += l->width() + gap / 2;
    }
}

void T_CompareForm::S_Labels_Fit()
{
    // Labels are sized to their texts first, since the period row is then laid out from those
    // widths. Texts, dates and statistics each change the widths, so each of their setters ends
    // with this method.
    S_LabelsToText_Fit(this);
    for (int i = 0; i < 2; ++i)
        S_PeriodLabels_Fit(Lbl_Period[i], Lbl_StrDay[i], Lbl_Kikan[i], Lbl_EndDay[i], Picture1[i]->width());
}

void T_CompareForm::S_Common_Load()
{
    S_Header_Load();
    const T_ComparePeriods p = F_ComparePeriods_Get(G_SmbgPeriodStart, G_SmbgPeriodEnd);
    for (int i = 0; i < 2; ++i) {
        const QDate f = F_StoredDay_Get(p.first[i]), l = F_StoredDay_Get(p.last[i]);
        // The members keep one fixed date format whatever the interface language; only the labels
        // below use the language's own.
        m_strStartDay[i] = F_Date_Format(f, QStringLiteral("yyyy/mm/dd"));
        m_strEndDay[i] = F_Date_Format(l, QStringLiteral("yyyy/mm/dd"));
        Lbl_StrDay[i]->setText(F_Date_Format(f, L_S_DATE_FORMAT_IMPUTMAN_01));
        Lbl_EndDay[i]->setText(F_Date_Format(l, L_S_DATE_FORMAT_IMPUTMAN_01));
    }
    m_blnNormalSize = {true, true};
    S_Labels_Fit();
}

// Expects m_typGluStats to be filled for both periods. The scale is chosen anew here, so a switch
// made by hand does not outlast the next filling.
void T_CompareForm::S_Panels_Fill()
{
    for (int i = 0; i < 2; ++i) {
        const auto t = F_CompareStatTexts_Get(m_typGluStats[i]);
        QLabel *labels[6] = {Lbl_TotalMax[i], Lbl_TotalMin[i], Lbl_TotalMid[i],
                             Lbl_TotalAve[i], Lbl_TotalSDv[i], Lbl_TotalNnn[i]};
        for (int k = 0; k < 6; ++k)
            labels[k]->setText(t[k]);
    }
    m_intDivisions = F_CompareDivisions_Get(m_typGluStats, m_dblYStep);
    m_strYBase = QStringLiteral("0");
    S_Labels_Fit();
}

// The lower canvas enlarges upwards: its top goes from 4020 to 4020 - 1201 = 2819 below the upper
// one's, and 2819 + 5206 gives the same bottom edge, 8025, as 4020 + 4005.
QRect T_CompareForm::canvasRect(int i, bool enlarged) const
{
    if (!enlarged)
        return QRect(15, m_canvasTop + i * kLowerOffset, kNormalW, kNormalH);
    // The upper canvas grows from its top-left corner, the lower one keeps its bottom edge.
    const int top = i == 0 ? m_canvasTop : m_canvasTop + kLowerOffset - (kBigH - kNormalH);
    return QRect(15, top, kBigW, kBigH);
}

void T_CompareForm::S_Canvas_Toggle(int i)
{
    // The recorded height decides the direction, and m_blnNormalSize only follows it.
    const bool enlarge = m_twips.value(DrawGraph[i]).height() <= kNormalH;
    const QRect r = canvasRect(i, enlarge);
    place(DrawGraph[i], r.left(), r.top(), r.width(), r.height());
    m_blnNormalSize[i] = !enlarge;
    // An enlarged canvas overlaps the other canvas and the panels, so it has to lie on top to be
    // seen whole.
    DrawGraph[i]->raise();
}

void T_CompareForm::S_YScale_Toggle()
{
    // The cursor object lives until the method returns, so it spans the whole redraw.
    T_GraphWaitCursor hourglass;
    m_intDivisions = F_CompareDivisions_Toggle(m_intDivisions);
    S_NormalSize_Draw();
}

void T_CompareForm::S_Canvas_Press(int i, int button, int shift)
{
    DrawGraph[i]->raise();
    if (button == 2 && shift == 2)
        S_YScale_Toggle();
}

bool T_CompareForm::Cmd_Print_Click()
{
    // The printer is checked before the data, so with both missing only the printer's message
    // appears. One period with values is enough for a page.
    if (G_PRINTER_NAME.isEmpty()) {
        F_MsgBox(L_C_COMMON_ERR_NO_PRINTER_1, vbExclamation);
        return false;
    }
    if (m_typGluStats[0].Count == 0 && m_typGluStats[1].Count == 0) {
        F_MsgBox(L_C_COMMON_ERR_NO_DATA_1, vbExclamation);
        return false;
    }
    return S_Page_Print();
}
