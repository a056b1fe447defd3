/*
 * Builds the common body of the two glucose analysis windows, told apart by the constructor's smbg
 * flag, and handles their captions, enlarging, mouse input and closing. place() records each
 * control's twips in m_twips, and the size toggles read that record to tell a normal chart from an
 * enlarged one. S_Header_Set stores the period and fills the header labels, so it has to run
 * before S_CircleCanvas_Draw, which reads them back. A press on a chart changes the axis division
 * or a global selection and then redraws through a Before/After pair that shrinks an enlarged
 * chart while it is drawn. Clicks and tooltips find their record by the point coordinates held in
 * the global row lists.
 */
#include "graphs/analysisform.h"
#include "platform/forms.h"
#include "reports/printpreview.h"
#include "frame/globals.h"
#include "frame/language.h"
#include "frame/locale_format.h"
#include "frame/slots.h"
#include "frame/units.h"
#include "graphs/circle.h"
#include "graphs/graphcommon.h"
#include "graphs/graphstate.h"
#include "graphs/jikei.h"
#include "platform/screen.h"
#include "records/carriers.h"
#include "records/config.h"
#include "records/dbquery.h"
#include "records/patient.h"
#include "uitexts/uitexts_gen.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>

namespace {

// Normal chart sizes in twips. The toggles compare the recorded sizes with kNormalH and kSideW, so
// a chart placed larger than these at normal size would be taken for an enlarged one.
const int kNormalH = 4005, kSeriesW = 9000, kSideW = 5340;
// The period labels under the circle charts: wider than drawn (2295) about the same centre, so
// that a whole period fits with the installed fonts; the current one at normal size ends inside
// its picture (drawn, it stood out past the picture's right edge).
const int kPeriodW = 2370, kPeriodLeft = (kPeriodW - 2295) / 2, kNowLeft = kSideW - kPeriodW;
// Enlarged sizes: 1.4 times, cut to whole twips after the product in double precision.
int enlarged(int twips) { return int(twips * 1.4); }

// The fill flag is needed because a child label otherwise lets its parent show through instead of
// painting its own background.
QLabel *valueLabel(QWidget *parent)
{
    auto *l = new QLabel(parent);
    l->setAutoFillBackground(true);
    S_BackColor_Set(l, Qt::white);
    return l;
}

// The arrow from the previous to the current chart.
QPixmap arrowPicture()
{
    QPixmap pm(F_Twips(420), F_Twips(465));
    pm.fill(Qt::white);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(F_VbColor(0x808080));
    const double w = pm.width(), h = pm.height();
    // Corners as fractions of the pixmap, so the shape holds at any pixel size: the shaft lies
    // between 38 and 62 percent of the height, the head between 20 and 80 percent, with its tip at
    // 92 percent of the width.
    const QPointF pts[7] = {{w * 0.1, h * 0.38}, {w * 0.55, h * 0.38}, {w * 0.55, h * 0.2}, {w * 0.92, h * 0.5},
                            {w * 0.55, h * 0.8}, {w * 0.55, h * 0.62}, {w * 0.1, h * 0.62}};
    p.drawPolygon(pts, 7);
    return pm;
}

// Fixed day format for the tooltips; the header labels use the language's own format instead.
QString dayText(const QDate &d) { return F_Date_Format(d, QStringLiteral("yyyy/mm/dd")); }

} // namespace

// Both end days count, hence the + 1: 20240101 to 20240107 is 6 days apart but gives n = 7 for the
// column split.
void S_PeriodColumns_Get(const QString &first, const QString &last, double &columns, double &daysPerColumn)
{
    const long n = F_StoredDay_Get(first).daysTo(F_StoredDay_Get(last)) + 1;
    S_JikeiColumns_Get(n, columns, daysPerColumn);
}

// Gives the period of equal length that ends the day before `first`. For 20240308 to 20240314 the
// span is 6, so the previous period ends on 20240307 and starts 6 days earlier, on 20240301.
void S_PreviousPeriod_Get(const QString &first, const QString &last, QString &prevFirst, QString &prevLast)
{
    const QDate f = F_StoredDay_Get(first), l = F_StoredDay_Get(last);
    const long span = f.daysTo(l);
    const QDate pl = f.addDays(-1);
    prevLast = pl.toString(QStringLiteral("yyyyMMdd"));
    prevFirst = pl.addDays(-span).toString(QStringLiteral("yyyyMMdd"));
}

// Creates every control in code at twips positions, a few of which depend on smbg. Most texts are
// still empty afterwards: S_CommonCaption_Set, S_Header_Set and S_StatLabels_Set fill them.
T_AnalysisForm::T_AnalysisForm(bool smbg, QWidget *parent)
    : QWidget(parent), m_storedGraphType(smbg ? G_GRAPH_TYPE_SMBG : G_GRAPH_TYPE_HINKAI), m_smbg(smbg)
{
    setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowTitleHint);
    setFixedSize(F_Twips(14400), F_Twips(9840));
    S_BackColor_Set(this, Qt::white);
    setAutoFillBackground(true);

    // Without a width the label is only moved, and its recorded size stays 0 by 0; its real size
    // comes from adjustSize() once S_CommonCaption_Set has given it a text.
    auto label = [&](int l, int t, int w = 0, int h = 195) {
        auto *x = new QLabel(this);
        if (w)
            place(x, l, t, w, h);
        else {
            x->move(F_Twips(l), F_Twips(t));
            m_twips[x] = QRect(l, t, 0, 0);
        }
        return x;
    };
    auto value = [&](int l, int t, int w, int h = 195) {
        QLabel *x = valueLabel(this);
        place(x, l, t, w, h);
        return x;
    };
    Lbl_Patient01 = label(165, 150);
    // Wider than drawn (1590): 15 digits need it with the installed fonts; the name label starts at 2280.
    Lbl_PatientID = value(540, 135, 1725);
    Lbl_Patient02 = label(2280, 135);
    Lbl_PatientNM = value(3060, 135, smbg ? 3045 : 3195);
    Txt_PatientNM = new QLineEdit(this);
    Txt_PatientNM->setFrame(false);
    Txt_PatientNM->setReadOnly(true);
    place(Txt_PatientNM, smbg ? 3000 : 3120, 0, 3960, 180);
    Txt_PatientNM->hide();
    Lbl_Period = label(7215, 150);
    Lbl_StrDay = value(8115, 135, 1125);
    Lbl_StrDay->setAlignment(Qt::AlignCenter);
    Lbl_Kikan = label(9345, 150);
    Lbl_Kikan->setText(QStringLiteral("～"));
    QFont bold = Lbl_Kikan->font();
    bold.setBold(true);
    Lbl_Kikan->setFont(bold);
    Lbl_EndDay = value(9645, 135, 1125);
    Lbl_EndDay->setAlignment(Qt::AlignCenter);
    Lbl_Nnn = label(10875, 150);
    Lbl_TotalNnn = value(smbg ? 11790 : 11760, 135, 600);
    const int capLeft[5] = {135, 1905, 3675, 5445, 7215}, valLeft[5] = {765, 2535, 4305, 6075, 8040};
    // Addresses of the member pointers, so that one loop creates each caption with its value
    // label. The two arrays and the two position lists must keep the same order.
    QLabel **caps[5] = {&Lbl_Max, &Lbl_Min, &Lbl_Med, &Lbl_Ave, &Lbl_SDx};
    QLabel **vals[5] = {&Lbl_TotalMax, &Lbl_TotalMin, &Lbl_TotalMid, &Lbl_TotalAve, &Lbl_TotalSDv};
    for (int i = 0; i < 5; ++i) {
        *caps[i] = label(capLeft[i], 450);
        *vals[i] = value(valLeft[i], 435, 495);
        (*vals[i])->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    Lbl_TotalNnn->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    auto button = [&](int l, int t) {
        auto *b = new QPushButton(this);
        place(b, l, t, 1800, 375);
        S_BackColor_Set(b, F_VbColor(0xFFC0C0));
        return b;
    };
    Cmd_Close = button(12540, 60);
    Cmd_Print = {button(8910, 450), button(10725, 450), button(12540, 450)};

    DrawGraph_Jikei = new T_DrawGraph(this);
    place(DrawGraph_Jikei, 15, 960, kSeriesW, kNormalH);
    DrawGraph_Histogram = new T_DrawGraph(this);
    place(DrawGraph_Histogram, 9045, 960, kSideW, kNormalH);
    DrawGraph_Jikan = new T_DrawGraph(this);
    place(DrawGraph_Jikan, 15, 4995, kSeriesW, kNormalH);
    Pict_Circle = new QWidget(this);
    Pict_Circle->setAutoFillBackground(true);
    S_BackColor_Set(Pict_Circle, Qt::white);
    place(Pict_Circle, 9045, 4995, kSideW, kNormalH);
    // The circle charts, the arrow and the period labels are children of Pict_Circle: their
    // positions are relative to it, and they move and rise together with it.
    for (int i = 0; i < 2; ++i)
        DrawGraph_Circle[i] = new T_DrawGraph(Pict_Circle);
    place(DrawGraph_Circle[0], 60, 345, 2280, 3015);
    place(DrawGraph_Circle[1], smbg ? 2940 : 2820, 345, 2280, 3015);
    Pict_Yajirushi = new QLabel(Pict_Circle);
    Pict_Yajirushi->setPixmap(arrowPicture());
    place(Pict_Yajirushi, smbg ? 2415 : 2355, 1530, 420, 465);
    Lbl_Zenkikan = valueLabel(Pict_Circle);
    Lbl_Nowkikan = valueLabel(Pict_Circle);
    // Taking off kPeriodLeft (75 / 2, cut to 37) keeps the widened label centred where the
    // narrower one stood: 210 becomes 173.
    place(Lbl_Zenkikan, (smbg ? 210 : 195) - kPeriodLeft, smbg ? 3390 : 3405, kPeriodW, 225);
    place(Lbl_Nowkikan, kNowLeft, smbg ? 3390 : 3405, kPeriodW, 225);
    for (QLabel *l : {Lbl_Zenkikan, Lbl_Nowkikan})
        l->setAlignment(Qt::AlignCenter);

    Frame_PrintGraph = new QGroupBox(this);
    Frame_PrintGraph->setAutoFillBackground(true);
    S_BackColor_Set(Frame_PrintGraph, Qt::white);
    place(Frame_PrintGraph, 9045, 9120, 5355, 720);
    for (int i = 0; i < 2; ++i) {
        Opt_GraphType[i] = new QRadioButton(Frame_PrintGraph);
        place(Opt_GraphType[i], i == 0 ? 855 : 3255, 285, 1500, 210);
    }
    Opt_GraphType[0]->setChecked(true);

    // Mouse handling of the graph areas.
    connect(DrawGraph_Jikei, &T_DrawGraph::DblClick, this, &T_AnalysisForm::S_JikeiSize_Toggle);
    connect(DrawGraph_Jikan, &T_DrawGraph::DblClick, this, &T_AnalysisForm::S_JikanSize_Toggle);
    connect(DrawGraph_Histogram, &T_DrawGraph::DblClick, this, &T_AnalysisForm::S_HistogramSize_Toggle);
    // Enlarged charts overlap their neighbours, so a click brings the chart to the front.
    connect(DrawGraph_Histogram, &T_DrawGraph::Click, this, [this] { DrawGraph_Histogram->raise(); });
    for (T_DrawGraph *c : DrawGraph_Circle) {
        connect(c, &T_DrawGraph::DblClick, this, &T_AnalysisForm::S_CircleSize_Toggle);
        connect(c, &T_DrawGraph::Click, this, [this] { Pict_Circle->raise(); });
    }
    connect(DrawGraph_Jikei, &T_DrawGraph::MouseDown, this, &T_AnalysisForm::DrawGraph_Jikei_MouseDown);
    connect(DrawGraph_Jikan, &T_DrawGraph::MouseDown, this, &T_AnalysisForm::DrawGraph_Jikan_MouseDown);
    connect(DrawGraph_Jikei, &T_DrawGraph::MouseMove, this,
            [this](int, int, double x, double y) { DrawGraph_Jikei_MouseMove(x, y); });
    connect(DrawGraph_Jikan, &T_DrawGraph::MouseMove, this,
            [this](int, int, double x, double y) { DrawGraph_Jikan_MouseMove(x, y); });
    // These are plain widgets without the chart signals, so their double clicks and releases are
    // caught in eventFilter.
    for (QWidget *w : {Pict_Circle, static_cast<QWidget *>(Pict_Yajirushi), static_cast<QWidget *>(Lbl_Zenkikan),
                       static_cast<QWidget *>(Lbl_Nowkikan)})
        w->installEventFilter(this);
    connect(Cmd_Close, &QPushButton::clicked, this, [this] { close(); });
}

// Moves a control and records its twips. Changes of size or position have to go through here: the
// toggles decide from m_twips, not from the pixel geometry, and a direct setGeometry() would leave
// that record stale.
void T_AnalysisForm::place(QWidget *w, int left, int top, int width, int height)
{
    m_twips[w] = QRect(left, top, width, height);
    if (auto *g = qobject_cast<T_DrawGraph *>(w))
        g->S_Twips_Place(left, top, width, height);
    else
        w->setGeometry(F_TwipsRect(left, top, width, height));
}

// Sets the fixed captions and the two option texts. Japanese keeps the default fonts and returns
// early; the other languages get the user-interface font, after which the captions are measured
// again.
void T_AnalysisForm::S_CommonCaption_Set(const QString &optionText1, const QString &optionText2)
{
    Lbl_Patient01->setText(L_F_SMBG_DATA_DISP_D_LBL_PATIENT_01);
    Lbl_Patient02->setText(L_F_SMBG_DATA_DISP_D_LBL_PATIENT_02);
    Lbl_Period->setText(L_F_SMBG_DATA_DISP_D_LBL_PERIOD_1);
    Lbl_Max->setText(L_C_COMMON_VAL_MAX_1);
    Lbl_Min->setText(L_C_COMMON_VAL_MIN_1);
    Lbl_Med->setText(L_C_COMMON_VAL_MED_1);
    Lbl_Ave->setText(L_C_COMMON_VAL_AVE_1);
    Lbl_SDx->setText(L_C_COMMON_VAL_SDX_1);
    Lbl_Nnn->setText(L_C_COMMON_VAL_NNN_1);
    Opt_GraphType[0]->setText(optionText1);
    Opt_GraphType[1]->setText(optionText2);
    for (QLabel *l : {Lbl_Patient01, Lbl_Patient02, Lbl_Period, Lbl_Max, Lbl_Min, Lbl_Med, Lbl_Ave, Lbl_SDx, Lbl_Nnn})
        l->adjustSize();
    const bool japanese = G_Language == QLatin1String("Japanese");
    if (japanese)
        return;
    // Every other language: the user-interface font on every control and canvas.
    for (QWidget *w : findChildren<QWidget *>())
        S_ControlFont_Set(w, G_FONT_NAME_1, G_FONT_SIZE_1);
    // findChildren() does not return the window itself, so its font is set separately.
    S_ControlFont_Set(this, G_FONT_NAME_1, G_FONT_SIZE_1);
    // A canvas draws with its own font name, which the control font set above does not stand for.
    for (T_DrawGraph *g : findChildren<T_DrawGraph *>())
        g->canvas.FontName = G_FONT_NAME_1;
    Lbl_Kikan->setText(G_PERIOD_CHAR_1);
    // The first adjustSize() measured the old font; without this second pass texts in the new font
    // could be cut off.
    for (QLabel *l : {Lbl_Patient01, Lbl_Patient02, Lbl_Period, Lbl_Max, Lbl_Min, Lbl_Med, Lbl_Ave, Lbl_SDx, Lbl_Nnn,
                      Lbl_Kikan})
        l->adjustSize();
    if (G_Language == QLatin1String("Polish")) {
        // Polish gets a shifted patient id, a font one point smaller on the second and third print
        // buttons, and the name in the read-only edit box.
        place(Lbl_PatientID, 705, 135, 1590, 195);
        for (int i = 1; i < 3; ++i)
            S_ControlFont_Set(Cmd_Print[i], G_FONT_NAME_1, G_FONT_SIZE_1 - 1);
        // The edit box takes the label's recorded corner but is 3960 twips wide, against 3045 or
        // 3195 for the label it replaces.
        const QRect nm = m_twips.value(Lbl_PatientNM);
        place(Txt_PatientNM, nm.left(), nm.top(), 3960, 180);
        Txt_PatientNM->show();
        Lbl_PatientNM->hide();
    }
}

// The texts must come in the order of this array, with the one for Lbl_TotalNnn last, although the
// constructor creates that label before the other five.
void T_AnalysisForm::S_StatLabels_Set(const std::array<QString, 6> &texts)
{
    QLabel *labels[6] = {Lbl_TotalMax, Lbl_TotalMin, Lbl_TotalMid, Lbl_TotalAve, Lbl_TotalSDv, Lbl_TotalNnn};
    for (int i = 0; i < 6; ++i)
        labels[i]->setText(texts[i]);
}

// Takes the period as stored days and remembers it with the current patient. The circle charts
// later use m_first, m_last and the text of the id label, so a change of patient or period has to
// pass through here before they are drawn.
void T_AnalysisForm::S_Header_Set(const QString &first, const QString &last)
{
    m_first = first;
    m_last = last;
    m_patientId = G_PATIENT_ID;
    S_PatientLabels_Set(Lbl_PatientID, Lbl_PatientNM, Txt_PatientNM);
    auto shown = [](const QString &day) { return F_Date_Format(F_StoredDay_Get(day), L_S_DATE_FORMAT_IMPUTMAN_01); };
    Lbl_StrDay->setText(shown(first));
    Lbl_EndDay->setText(shown(last));
    QString pf, pl;
    // The same calculation as in S_CircleCanvas_Draw, so the label under the left chart names the
    // period that is counted for it.
    S_PreviousPeriod_Get(first, last, pf, pl);
    Lbl_Zenkikan->setText(shown(pf) + G_PERIOD_CHAR_1 + shown(pl));
    Lbl_Nowkikan->setText(shown(first) + G_PERIOD_CHAR_1 + shown(last));
}

// Counts and draws the previous period in the left chart and the current one in the right. Each
// count runs in its own F_Reported_Run, so a failure in the first does not keep the second from
// being drawn.
void T_AnalysisForm::S_CircleCanvas_Draw()
{
    QString pf, pl;
    S_PreviousPeriod_Get(m_first, m_last, pf, pl);
    const QString id = Lbl_PatientID->text();
    // Both count functions share one signature, so the rest of the method is the same for either
    // window.
    const auto count = m_smbg ? S_SmbgRangeCount_Get : S_HinkaiRangeCount_Get;
    T_RangeCounts c;
    // A failed count leaves the chart of that period empty and shows the error box.
    F_Reported_Run([&] { count(id, pf, pl, c); }, T_DbWork::Read);
    S_CircleGraph_Draw(DrawGraph_Circle[0]->canvas, c, L_C_COMMON_ETC_TIME_3);
    // Cleared before the second count; otherwise a failing count could show the previous period's
    // numbers as the current ones.
    c = T_RangeCounts();
    F_Reported_Run([&] { count(id, m_first, m_last, c); }, T_DbWork::Read);
    S_CircleGraph_Draw(DrawGraph_Circle[1]->canvas, c, L_C_COMMON_ETC_TIME_2);
    for (T_DrawGraph *g : DrawGraph_Circle)
        g->update();
}

// ---- enlarging

void T_AnalysisForm::S_JikeiSize_Toggle()
{
    // `big` is the state before the toggle. Enlarged, the chart is 12600 by 5607 twips and reaches
    // from 960 down to 6567, over the chart below and the histogram beside it, hence raise() and
    // lower().
    const bool big = m_twips[DrawGraph_Jikei].height() > kNormalH;
    place(DrawGraph_Jikei, 15, 960, big ? kSeriesW : enlarged(kSeriesW), big ? kNormalH : enlarged(kNormalH));
    // A chart that was big is normal now, so the old state is the new flag. S_JikeiRedraw_Wrap
    // relies on it.
    m_blnJikeiNormal = big;
    big ? DrawGraph_Jikei->lower() : DrawGraph_Jikei->raise();
}

void T_AnalysisForm::S_JikanSize_Toggle()
{
    // This chart grows upward: the top goes from 4995 to 3393, and 3393 + 5607 ends at 9000, just
    // as 4995 + 4005 does.
    const QRect g = m_twips[DrawGraph_Jikan];
    const bool big = g.height() > kNormalH;
    const int move = enlarged(kNormalH) - kNormalH; // 1602: the bottom edge stays
    place(DrawGraph_Jikan, 15, big ? g.top() + move : g.top() - move, big ? kSeriesW : enlarged(kSeriesW),
          big ? kNormalH : enlarged(kNormalH));
    m_blnJikanNormal = big;
    big ? DrawGraph_Jikan->lower() : DrawGraph_Jikan->raise();
}

void T_AnalysisForm::S_HistogramSize_Toggle()
{
    // This chart grows to the left and downward: the left edge goes from 9045 to 6910, and 6910 +
    // 7475 ends at 14385, as before.
    const bool big = m_twips[DrawGraph_Histogram].width() > kSideW;
    // In double precision 5340 * 1.4 falls just under 7476 and is cut to 7475, so the shift must
    // be taken from enlarged() and not worked out by hand.
    const int shift = enlarged(kSideW) - kSideW; // 2135: the right edge stays
    if (big)
        place(DrawGraph_Histogram, 9045, 960, kSideW, kNormalH);
    else
        place(DrawGraph_Histogram, 9045 - shift, 960, enlarged(kSideW), enlarged(kNormalH));
    // Back at normal size the chart goes behind the others only when m_smbg is false; otherwise it
    // stays in front.
    if (big && !m_smbg)
        DrawGraph_Histogram->lower();
    else
        DrawGraph_Histogram->raise();
}

// Enlarges the picture up and to the left, with its bottom right corner fixed, and rearranges its
// children inside it; a second call puts the normal layout back. The enlarged state is read from
// the picture's width in one window and from the first chart's height in the other.
void T_AnalysisForm::S_CircleSize_Toggle()
{
    const bool big = m_smbg ? m_twips[Pict_Circle].width() > kSideW : m_twips[DrawGraph_Circle[0]].height() > 3015;
    if (!big) {
        const int shift = enlarged(kSideW) - kSideW, move = enlarged(kNormalH) - kNormalH;
        place(Pict_Circle, 9045 - shift, 4995 - move, enlarged(kSideW), enlarged(kNormalH));
        const int w = enlarged(2280), h = enlarged(3015);
        place(DrawGraph_Circle[0], 60, 345, w, h);
        // With w = 3192 the second chart starts at 2940 + 912 + 400 = 4252 and ends at 7444,
        // inside the picture's 7475.
        place(DrawGraph_Circle[1], 2940 + (w - 2280) + 400, 345, w, h);
        // The picture must already be placed, because its new left edge is used here: 6910 / 2 +
        // 50 = 3505, which lies between the first chart's end at 3252 and the second chart's start
        // at 4252.
        place(Pict_Yajirushi, m_twips[Pict_Circle].left() / 2 + 50, int(1530 * 1.4) - 100, 420, 465);
        if (m_smbg) {
            place(Lbl_Zenkikan, 210 + 400 - kPeriodLeft, int(3390 * 1.4), kPeriodW, 225);
            place(Lbl_Nowkikan, 4368 + 400 - kPeriodLeft, int(3390 * 1.4), kPeriodW, 225);
        } else {
            place(Lbl_Zenkikan, int(2.38 * 273) - kPeriodLeft, int(3405 * 1.4), kPeriodW, 225);
            place(Lbl_Nowkikan, int(1.14 * h) - kPeriodLeft, int(3405 * 1.4), kPeriodW, 225);
        }
        Pict_Circle->raise();
        return;
    }
    place(Pict_Circle, 9045, 4995, kSideW, kNormalH);
    place(DrawGraph_Circle[0], 60, 345, 2280, 3015);
    place(DrawGraph_Circle[1], 2940, 345, 2280, 3015);
    place(Pict_Yajirushi, 2415, 1530, 420, 465);
    place(Lbl_Zenkikan, (m_smbg ? 210 : 195) - kPeriodLeft, m_smbg ? 3390 : 3405, kPeriodW, 225);
    place(Lbl_Nowkikan, kNowLeft, m_smbg ? 3390 : 3405, kPeriodW, 225);
    m_smbg ? Pict_Circle->raise() : Pict_Circle->lower();
}

// Shrinks an enlarged chart to normal size before it is drawn and enlarges it again afterwards,
// hidden in between so that the change of size is not seen. Any text but "Before" counts as the
// second step. The calls must come in pairs: a lone "Before" leaves the chart hidden and small
// while the flag still says enlarged. A chart at normal size is left alone.
void T_AnalysisForm::S_JikeiRedraw_Wrap(const QString &when)
{
    if (m_blnJikeiNormal)
        return;
    if (when == QLatin1String("Before")) {
        DrawGraph_Jikei->hide();
        place(DrawGraph_Jikei, 15, 960, kSeriesW, kNormalH);
    } else {
        place(DrawGraph_Jikei, 15, 960, enlarged(kSeriesW), enlarged(kNormalH));
        DrawGraph_Jikei->show();
    }
}

void T_AnalysisForm::S_JikanRedraw_Wrap(const QString &when)
{
    if (m_blnJikanNormal)
        return;
    // The recorded corner is used for both steps, so an enlarged chart keeps its top at 3393 while
    // it is small, and the toggle can later add the 1602 back.
    const QRect g = m_twips[DrawGraph_Jikan];
    if (when == QLatin1String("Before")) {
        DrawGraph_Jikan->hide();
        place(DrawGraph_Jikan, g.left(), g.top(), kSeriesW, kNormalH);
    } else {
        place(DrawGraph_Jikan, g.left(), g.top(), enlarged(kSeriesW), enlarged(kNormalH));
        DrawGraph_Jikan->show();
    }
}

// The drawing has to lie between the two wrap calls; update() then asks for the repaint that shows
// the new canvas.
void T_AnalysisForm::S_JikeiRedraw()
{
    S_JikeiRedraw_Wrap(QStringLiteral("Before"));
    S_JikeiCanvas_Draw();
    S_JikeiRedraw_Wrap(QStringLiteral("After"));
    DrawGraph_Jikei->update();
}

void T_AnalysisForm::S_JikanRedraw()
{
    S_JikanRedraw_Wrap(QStringLiteral("Before"));
    S_JikanCanvas_Draw();
    S_JikanRedraw_Wrap(QStringLiteral("After"));
    DrawGraph_Jikan->update();
}

// ---- mouse

void T_AnalysisForm::S_AxisSwitch(bool jikei)
{
    // Flips the axis division between 6 and 3 in mg/dL and between 4 and 2 otherwise; any other
    // value goes to 6 or 4. Both charts share the field, but only the one pressed is redrawn here,
    // so the other keeps its old picture until its next redraw.
    if (F_UnitMgdl())
        m_dblGluDivision = m_dblGluDivision == 6 ? 3 : 6;
    else
        m_dblGluDivision = m_dblGluDivision == 4 ? 2 : 4;
    // A named local that lives to the end of the method and so spans the whole redraw.
    T_GraphWaitCursor hourglass;
    jikei ? S_JikeiRedraw() : S_JikanRedraw();
}

// Any press brings the chart to the front; button 2 with shift value 2 also switches the axis
// division. The readings window needs at least one record for that.
void T_AnalysisForm::DrawGraph_Jikei_MouseDown(int button, int shift, double, double)
{
    DrawGraph_Jikei->raise();
    // The day-table time series switches without looking at the data.
    if (button == 2 && shift == 2 && (m_smbg || G_HinkaiDataCount > 0))
        S_AxisSwitch(true);
}

// Button 1 selects the day under the pointer; button 2 with shift value 2 switches the axis
// division, here only when the window's own row count is above 0.
void T_AnalysisForm::DrawGraph_Jikan_MouseDown(int button, int shift, double x, double y)
{
    DrawGraph_Jikan->raise();
    if (button == 1)
        S_DaySelect(x, y);
    else if (button == 2 && shift == 2 && (m_smbg ? G_GluRowCount : G_HinkaiDataCount) > 0)
        S_AxisSwitch(false);
}

// Takes the first point in list order that F_PointNear accepts at distance 30, stores its day in
// the globals and redraws. A click that hits no point leaves the selection as it was, and with
// fewer than two points nothing can be selected. The lists are read from index 1.
void T_AnalysisForm::S_DaySelect(double x, double y)
{
    if (m_smbg) {
        if (G_JikanPointCount < 2)
            return;
        for (long i = 1; i <= G_JikanPointCount; ++i) {
            const T_GluRow &p = G_JikanPoints[i];
            if (!F_PointNear(x, y, p.X, p.Y, 30))
                continue;
            // The values are copied out before the redraw, and p, a reference into G_JikanPoints,
            // is not used after it.
            G_JikanSelDate = p.MeasDate;
            G_JikanSelZone = p.TimeZone;
            T_GraphWaitCursor hourglass;
            S_JikanRedraw();
            return;
        }
        return;
    }
    if (G_HinkaiDataCount < 2)
        return;
    for (long i = 1; i <= G_HinkaiDataCount; ++i) {
        const T_HinkaiData &r = G_HinkaiData[i];
        if (F_PointNear(x, y, r.DayTimeX, r.DayTimeY, 30)) {
            G_HinkaiSelDay = r.MeasDay;
            S_JikanRedraw();
            return;
        }
    }
}

// Builds the tooltip from the first record near the pointer and returns an empty text when there
// is none. The check against size() keeps the loop inside the list even if the separate counter is
// larger.
QString T_AnalysisForm::F_Tip_Get(bool jikei, double x, double y) const
{
    const QChar b(QLatin1Char(' '));
    if (m_smbg) {
        const QVector<T_GluRow> &list = jikei ? G_GluRows : G_JikanPoints;
        const long n = jikei ? G_GluRowCount : G_JikanPointCount;
        for (long i = 1; i <= n && i < list.size(); ++i) {
            const T_GluRow &p = list[i];
            // The reach is 40 in the series chart and 50 in the day-time chart, wider than the 30
            // used for selecting, so a tip can show where a click selects nothing.
            if (!F_PointNear(x, y, p.X, p.Y, jikei ? 40 : 50))
                continue;
            // Time zones count from 1 and the slot table from 0, so zone 3 reads slot 2. In the
            // day-time chart zone 9 takes the slot at G_JikanStartOffset instead; in the series
            // chart it reads slot 8. A slot outside 0 to 15 gives an empty label.
            const int slot = (!jikei && p.TimeZone == 9) ? G_JikanStartOffset : p.TimeZone - 1;
            const QString label = slot >= 0 && slot < 16 ? G_SlotTable[slot].Label : QString();
            return dayText(p.MeasDate) + b + label + b + F_GluUnit_Disp(p.Glucose) + b + p.Insulin + b + p.Memo;
        }
        return QString();
    }
    for (long i = 1; i <= G_HinkaiDataCount && i < G_HinkaiData.size(); ++i) {
        // Each record carries one position per chart, so the same list serves both and `jikei`
        // picks the pair to compare.
        const T_HinkaiData &r = G_HinkaiData[i];
        if (!F_PointNear(x, y, jikei ? r.SeriesX : r.DayTimeX, jikei ? r.SeriesY : r.DayTimeY, 50))
            continue;
        return dayText(r.MeasDateTime.date()) + b + F_Mask_Format(r.MeasTime, QStringLiteral("@@:@@")) + b +
               F_GluUnit_Disp(r.Glucose) + b + r.Meal;
    }
    return QString();
}

// The tip is set anew on every move; the empty text clears it once the pointer has left a point.
void T_AnalysisForm::DrawGraph_Jikei_MouseMove(double x, double y) { DrawGraph_Jikei->setToolTip(F_Tip_Get(true, x, y)); }
void T_AnalysisForm::DrawGraph_Jikan_MouseMove(double x, double y) { DrawGraph_Jikan->setToolTip(F_Tip_Get(false, x, y)); }

// Gives the picture, its arrow and its period labels the same double click as the charts inside
// them.
bool T_AnalysisForm::eventFilter(QObject *o, QEvent *e)
{
    const bool circleArea = o == Pict_Circle || o == Pict_Yajirushi || o == Lbl_Zenkikan || o == Lbl_Nowkikan;
    if (circleArea && e->type() == QEvent::MouseButtonDblClick) {
        S_CircleSize_Toggle();
        // Handled here for good: passed on, a double click on a label could reach Pict_Circle as
        // well and toggle the size straight back.
        return true;
    }
    // The release only raises the picture and still goes on to the normal handling below.
    if ((o == Pict_Circle || o == Pict_Yajirushi) && e->type() == QEvent::MouseButtonRelease)
        Pict_Circle->raise();
    return QWidget::eventFilter(o, e);
}

// Accepts the close, then unloads the print preview before S_Form_Close runs this window's own
// closing steps.
void T_AnalysisForm::closeEvent(QCloseEvent *e)
{
    e->accept();
    // A report of this window must not outlive it.
    FormUnload<Frm_PrintPreview>();
    S_Form_Close();
}
