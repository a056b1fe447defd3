/*
 * Runs the window that shows the day table's glucose values as a time-series graph, a
 * by-time-of-day graph, a histogram and a circle graph, with their statistics and print buttons.
 * The constructor builds the controls and then loads them from the patient's settings, and from
 * then on changes to the slots or the glucose band redraw the by-time-of-day graph. The settings
 * live in globals that the drawing code shares, while copies taken at construction let the
 * destructor save only what differs. The band reaches its global solely through F_RangeGlu_Check,
 * which stores it when it is valid.
 */
#include "graphs/smbggraphall.h"
#include "frame/globals.h"
#include "frame/language.h"
#include "frame/slots.h"
#include "frame/units.h"
#include "graphs/graphcommon.h"
#include "graphs/graphprint.h"
#include "graphs/graphstate.h"
#include "graphs/histogram.h"
#include "graphs/jikansmbg.h"
#include "graphs/jikei.h"
#include "platform/forms.h"
#include "platform/screen.h"
#include "records/carriers.h"
#include "records/config.h"
#include "records/dbquery.h"
#include "records/graphs.h"
#include "records/patient.h"
#include "uitexts/uitexts_gen.h"

#include <QComboBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <cmath>
#include <limits>

// Besides answering, it stores an accepted range in G_GraphJbRange, in the stored unit; a refused
// one leaves the global as it was. Callers can therefore redraw straight after a true result.
bool F_RangeGlu_Check(const QString &low, const QString &high)
{
    if (!F_IsNumeric(low) || !F_IsNumeric(high))
        return false;
    const bool mg = F_UnitMgdl();
    // In the unit other than mg/dL the stored value is ten times the displayed one: 3.9 and 10.0
    // become 39 and 100, and the upper limit 400 stands for 40.0.
    const double f = mg ? 1 : 10, limit = mg ? 600 : 400;
    const double lo = std::nearbyint(F_Num_Get(low) * f), hi = std::nearbyint(F_Num_Get(high) * f);
    // A bound beyond the stored integer range is no range (it would not fit the stored value).
    if (lo < std::numeric_limits<short>::min())
        return false;
    // Compared after rounding, so 5.01 and 5.04 both become 50 and are refused. The upper bound
    // needs no check of its own against the integer range, since it lies between the lower bound
    // and the limit.
    if (!(lo < hi && hi <= limit))
        return false;
    G_GraphJbRange = {short(lo), short(hi)};
    return true;
}

// The order is maximum, minimum, median, mean, SD, count. SD is handed on as stored in both units,
// while the other glucose figures are formatted for the unit.
std::array<QString, 6> F_SmbgStatTexts_Get(const T_GluSummary &s)
{
    if (F_UnitMgdl())
        return {QString::number(s.Max), QString::number(s.Min), s.Median, F_Round_Format(s.Mean, 1), s.SD,
                QString::number(s.Count)};
    return {F_GluDisp1_Get(s.Max), F_GluDisp1_Get(s.Min), F_GluDisp2_Get(s.Median), F_GluDisp2_Get(s.Mean), s.SD,
            QString::number(s.Count)};
}

double F_SmbgGluDivision_Get()
{
    const bool mg = F_UnitMgdl();
    // Compared with stored values, so 167 means 16.7. One value above the threshold is enough for
    // the taller axis: with the steps set in S_Form_Load it ends at 600 instead of 300, or at 40
    // instead of 20. A stored 167 keeps 2 divisions, 168 gives 4.
    const short above = mg ? 300 : 167;
    // Rows count from 1, and the size test keeps the index inside the list even if the count is
    // larger.
    for (long i = 1; i <= G_GluRowCount && i < G_GluRows.size(); ++i)
        if (G_GluRows[i].Glucose > above)
            return mg ? 6 : 4;
    return mg ? 3 : 2;
}

// The settings are copied in the initializer list, before any control can change the globals; the
// destructor compares against these copies to decide what to save.
Frm_SmbgGraphGluAll::Frm_SmbgGraphGluAll()
    : T_AnalysisForm(true), m_storedStartTz(G_START_TZ), m_storedRangeTz(G_RANGE_TZ), m_storedRange(G_GraphJbRange)
{
    Picture1 = new QWidget(this);
    place(Picture1, 15, 8985, 9000, 840);
    Frame_GrapohGluJB_Config = new QWidget(Picture1);
    Frame_GrapohGluJB_Config->setAutoFillBackground(true);
    S_BackColor_Set(Frame_GrapohGluJB_Config, Qt::white);
    place(Frame_GrapohGluJB_Config, 0, 0, 9015, 945); // the frame's caption strip is not shown
    QWidget *f = Frame_GrapohGluJB_Config;
    // Positions include the missing caption strip, so everything in the frame moves up by 105
    // twips. Labels start with no size and get theirs in S_FormCaption_Set once the texts are
    // known.
    auto label = [&](int l, int t) {
        auto *x = new QLabel(f);
        place(x, l, t, 0, 0);
        x->move(F_Twips(l), F_Twips(t) - F_Twips(105));
        return x;
    };
    auto at = [&](QWidget *w, int l, int t, int wd, int h) {
        place(w, l, t, wd, h);
        w->move(F_Twips(l), F_Twips(t) - F_Twips(105));
    };
    Lbl_StartTZ = label(90, 255);
    Cmb_StartTZ = new QComboBox(f);
    at(Cmb_StartTZ, 1800, 195, 1350, 300);
    Lbl_RangeTZ = label(3240, 255);
    Cmb_RangeTZ = new QComboBox(f);
    at(Cmb_RangeTZ, 5670, 195, 1590, 300);
    S_BackColor_Set(Cmb_RangeTZ, F_VbColor(0x80FFFF));
    Lbl_RangeGlu = label(3225, 615);
    Txt_GraphGluJB_S = new QLineEdit(f);
    at(Txt_GraphGluJB_S, 5670, 570, 435, 285);
    Lbl_Kara = label(6195, 600);
    Lbl_Kara->setText(QStringLiteral("～"));
    Txt_GraphGluJB_E = new QLineEdit(f);
    at(Txt_GraphGluJB_E, 6510, 570, 435, 285);
    for (QLineEdit *t : {Txt_GraphGluJB_S, Txt_GraphGluJB_E}) {
        t->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        t->installEventFilter(this);
    }
    Cmd_Requery = new QPushButton(f);
    at(Cmd_Requery, 7125, 495, 1800, 375);
    S_BackColor_Set(Cmd_Requery, F_VbColor(0xFFC0C0));

    // Connected before the lists are filled, so filling them already fires the signal;
    // S_Combo_Changed ignores it until m_blnLoaded is set.
    connect(Cmb_StartTZ, &QComboBox::currentIndexChanged, this, &Frm_SmbgGraphGluAll::S_Combo_Changed);
    connect(Cmb_RangeTZ, &QComboBox::currentIndexChanged, this, &Frm_SmbgGraphGluAll::S_Combo_Changed);
    connect(Cmd_Requery, &QPushButton::clicked, this, &Frm_SmbgGraphGluAll::Cmd_Requery_Click);
    connect(Cmd_Print[0], &QPushButton::clicked, this, [this] { Cmd_SmbgGraphPrint_01_Click(); });
    connect(Cmd_Print[1], &QPushButton::clicked, this, [this] { Cmd_SmbgGraphPrint_02_Click(); });
    connect(Cmd_Print[2], &QPushButton::clicked, this, [this] { Cmd_SmbgGraphPrint_03_Click(); });
    // Removes every handler already on the button, so that a click runs only Cmd_Close_Click,
    // which has to note the range before the window closes.
    disconnect(Cmd_Close, &QPushButton::clicked, nullptr, nullptr);
    connect(Cmd_Close, &QPushButton::clicked, this, &Frm_SmbgGraphGluAll::Cmd_Close_Click);
    for (int i = 0; i < 2; ++i)
        connect(Opt_GraphType[i], &QRadioButton::toggled, this, [this, i](bool on) {
            // Switching from one radio button to the other fires toggled for both; only the one
            // turned on may raise its picture and set the type.
            if (!on)
                return;
            (i == 1 ? Pict_Circle : static_cast<QWidget *>(DrawGraph_Histogram))->raise();
            G_GRAPH_TYPE_SMBG = i == 1 ? QStringLiteral("1") : QStringLiteral("0");
        });
    // Last, because it fills and reads the controls created above.
    S_Form_Load();
}

Frm_SmbgGraphGluAll::~Frm_SmbgGraphGluAll()
{
    // Only what this window owns is stored: the start and narrowing slots, the printed graph and
    // the narrowing range the close button accepted, only under the patient the window shows, and
    // only what changed. One save holds them all: a patient that another PC deleted is then
    // reported once.
    G_SmbgGraphAllOpen = false;
    // With another patient current, the globals below are no longer this window's to write, so
    // nothing is stored.
    if (!F_OwnPatientCurrent())
        return;
    // The lists count from 0 and the stored slots from 1, the reverse of the step in S_Form_Load.
    G_START_TZ = QString::number(Cmb_StartTZ->currentIndex() + 1);
    G_RANGE_TZ = QString::number(Cmb_RangeTZ->currentIndex() + 1);
    G_GRAPH_TYPE_SMBG = Opt_GraphType[0]->isChecked() ? QStringLiteral("0") : QStringLiteral("1");
    const bool zones = G_START_TZ != m_storedStartTz || G_RANGE_TZ != m_storedRangeTz;
    const bool type = G_GRAPH_TYPE_SMBG != m_storedGraphType;
    // Without the close button's consent a changed range is not saved, even if the graph has
    // already been redrawn with it.
    const bool range = m_blnRangeSave && G_GraphJbRange != m_storedRange;
    if (!zones && !type && !range)
        return;
    F_Reported_Run([&] {
        S_PatientTransaction_Run(G_PATIENT_ID, [&] {
            if (range)
                S_GraphJBRow_Write();
            if (zones)
                S_PatientTzRow_Write();
            if (type)
                S_ConfigGraphTypeRow_Write(T_GraphTypeColumn::Smbg);
        });
    });
}

// The order matters: captions, unit-dependent limits and axis scale first, then the lists and
// their selection, then the drawings that use them. m_blnLoaded comes last, so the change handlers
// stay idle meanwhile.
void Frm_SmbgGraphGluAll::S_Form_Load()
{
    S_FormCaption_Set();
    if (QScreen *s = QGuiApplication::primaryScreen()) {
        const QRect a = s->geometry();
        move((a.width() - width()) / 2 - F_Twips(150), (a.height() - height()) / 2 - F_Twips(50));
    }
    // Slot 0 means that no point is selected, so no day window is drawn thick at the start.
    G_JikanSelZone = 0;
    m_blnJikeiNormal = m_blnJikanNormal = true;
    // Enough for the highest accepted entries, 600 in mg/dL and 40.0 otherwise.
    const int len = F_UnitMgdl() ? 3 : 4;
    Txt_GraphGluJB_S->setMaxLength(len);
    Txt_GraphGluJB_E->setMaxLength(len);
    S_Header_Set(G_SmbgPeriodStart, G_SmbgPeriodEnd);
    S_StatLabels_Set(F_SmbgStatTexts_Get(G_GluSummary[0]));
    m_dblGluStep = F_UnitMgdl() ? 100 : 10;
    m_dblGluDivision = F_SmbgGluDivision_Get();

    Cmb_StartTZ->addItems({L_F_SMBG_DATA_DISP_D_COL1_02_1, L_F_SMBG_DATA_DISP_D_COL1_03_1,
                           L_F_SMBG_DATA_DISP_D_COL1_04_1, L_F_SMBG_DATA_DISP_D_COL1_07_1});
    // Japanese puts each entry together from a meal name and a before or after word, the other
    // languages have whole phrases. Both branches must add six entries, because the two that
    // follow have to land on index 6 and 7 for index + 1 to be the slot.
    if (G_Language == QLatin1String("Japanese")) {
        const QString b = QStringLiteral(" ");
        Cmb_RangeTZ->addItems({L_C_COMMON_TZ_NAME_1 + b + L_F_SMBG_DATA_DISP_D_COL1_05_1,
                               L_C_COMMON_TZ_NAME_1 + b + L_F_SMBG_DATA_DISP_D_COL1_06_1,
                               L_C_COMMON_TZ_NAME_2 + b + L_F_SMBG_DATA_DISP_D_COL1_05_1,
                               L_C_COMMON_TZ_NAME_2 + b + L_F_SMBG_DATA_DISP_D_COL1_06_1,
                               L_C_COMMON_TZ_NAME_3 + b + L_F_SMBG_DATA_DISP_D_COL1_05_1,
                               L_C_COMMON_TZ_NAME_3 + b + L_F_SMBG_DATA_DISP_D_COL1_06_1});
    } else {
        Cmb_RangeTZ->addItems({L_C_COMMON_Bef_Bfast_2, L_C_COMMON_Aft_Bfast_2, L_C_COMMON_Bef_Lunch_2,
                               L_C_COMMON_Aft_Lunch_2, L_C_COMMON_Bef_Dinner_2, L_C_COMMON_Aft_Dinner_2});
    }
    Cmb_RangeTZ->addItems({L_F_SMBG_DATA_DISP_D_COL1_07_1, L_F_SMBG_DATA_DISP_D_COL1_08_1});
    Cmb_StartTZ->setCurrentIndex(int(F_Num_Get(G_START_TZ)) - 1);
    // Each start entry stands for two slots, so the third one (index 2) skips 4 and the columns
    // begin at slot 5. Set here because S_Combo_Changed does nothing during loading.
    G_JikanStartOffset = short(Cmb_StartTZ->currentIndex() * 2);
    Cmb_RangeTZ->setCurrentIndex(int(F_Num_Get(G_RANGE_TZ)) - 1);
    G_JikanRangeIndex = short(Cmb_RangeTZ->currentIndex());
    S_RangeBoxes_Show();

    if (G_GluRowCount > 0)
        S_JikanCanvas_Draw();
    S_JikeiCanvas_Draw();
    S_SmbgHistogram_Draw(DrawGraph_Histogram->canvas);
    S_CircleCanvas_Draw();
    const int type = int(F_Num_Get(G_GRAPH_TYPE_SMBG));
    // Other stored numbers would index past the two buttons and leave the choice as it is.
    if (type == 0 || type == 1) {
        Opt_GraphType[type]->setChecked(true);
        emit Opt_GraphType[type]->toggled(true); // the click's effect, also when it was already chosen
    }
    G_SmbgGraphAllOpen = true;
    m_blnLoaded = true;
}

void Frm_SmbgGraphGluAll::S_FormCaption_Set()
{
    setWindowTitle(L_F_SMBG_GRAPH_GLU_ALL_FRM_CAPTION_1);
    Frame_PrintGraph->setTitle(L_F_SMBG_DATA_DISP_D_FRAME_PRINT_GRAPH);
    Lbl_StartTZ->setText(L_F_SMBG_GRAPH_GLU_ALL_LBL_START_TZ);
    Lbl_RangeTZ->setText(L_F_SMBG_GRAPH_GLU_ALL_LBL_RANGE_TZ);
    Lbl_RangeGlu->setText(L_F_SMBG_GRAPH_GLU_ALL_LBL_RANGE_GLU);
    Cmd_Print[0]->setText(L_F_SMBG_GRAPH_GLU_ALL_CMD_PRINT_1);
    Cmd_Print[1]->setText(L_F_SMBG_GRAPH_GLU_ALL_CMD_PRINT_2);
    Cmd_Print[2]->setText(L_F_SMBG_GRAPH_GLU_ALL_CMD_PRINT_3);
    Cmd_Requery->setText(L_F_SMBG_GRAPH_GLU_ALL_CMD_REQUERY_1);
    Cmd_Close->setText(L_F_SMBG_GRAPH_GLU_ALL_CMD_CLOSE_1);
    S_CommonCaption_Set(L_F_SMBG_GRAPH_GLU_ALL_OPT_GRAPH_TYPE_1, L_F_SMBG_GRAPH_GLU_ALL_OPT_GRAPH_TYPE_2);
    if (G_Language != QLatin1String("Japanese"))
        Lbl_Kara->setText(G_PERIOD_CHAR_1);
    // Polish gets a font one size smaller for the three longer labels; this has to happen before
    // adjustSize, which measures text in the current font.
    if (G_Language == QLatin1String("Polish"))
        for (QWidget *w : {static_cast<QWidget *>(Lbl_StartTZ), static_cast<QWidget *>(Lbl_RangeTZ),
                           static_cast<QWidget *>(Lbl_RangeGlu)})
            S_ControlFont_Set(w, G_FONT_NAME_1, G_FONT_SIZE_1 - 1);
    for (QLabel *l : {Lbl_StartTZ, Lbl_RangeTZ, Lbl_RangeGlu, Lbl_Kara})
        l->adjustSize();
}

// The reverse of the conversion in F_RangeGlu_Check: a stored 39 shows as 3.9, or as 39 in mg/dL.
// It also puts the last accepted range back over a refused entry.
void Frm_SmbgGraphGluAll::S_RangeBoxes_Show()
{
    const double f = F_UnitMgdl() ? 1 : 10;
    Txt_GraphGluJB_S->setText(F_NumText_Get(G_GraphJbRange[0] / f));
    Txt_GraphGluJB_E->setText(F_NumText_Get(G_GraphJbRange[1] / f));
}

void Frm_SmbgGraphGluAll::S_JikeiCanvas_Draw()
{
    double columns, perColumn;
    S_PeriodColumns_Get(G_SmbgPeriodStart, G_SmbgPeriodEnd, columns, perColumn);
    S_JikeiGraph_Draw(QStringLiteral("SMBG"), DrawGraph_Jikei->canvas, columns, perColumn, G_SmbgPeriodStart,
                      m_dblGluDivision, m_dblGluStep, QStringLiteral("0"));
    DrawGraph_Jikei->update();
}

// Reads the range from the global rather than from the text boxes, so a typed range shows only
// after F_RangeGlu_Check has accepted it.
void Frm_SmbgGraphGluAll::S_JikanCanvas_Draw()
{
    S_SmbgJikanGraph_Draw(DrawGraph_Jikan->canvas, m_dblGluDivision, m_dblGluStep, G_GraphJbRange[0],
                          G_GraphJbRange[1]);
    DrawGraph_Jikan->update();
}

void Frm_SmbgGraphGluAll::S_Combo_Changed()
{
    if (!m_blnLoaded)
        return;
    G_JikanStartOffset = short(Cmb_StartTZ->currentIndex() * 2);
    G_JikanRangeIndex = short(Cmb_RangeTZ->currentIndex());
    // The day window around a selected point depends on the start slot, so the selection is
    // dropped before the redraw.
    G_JikanSelZone = 0;
    if (G_GluRowCount > 0)
        S_JikanRedraw();
}

bool Frm_SmbgGraphGluAll::eventFilter(QObject *o, QEvent *e)
{
    if (o == Txt_GraphGluJB_S || o == Txt_GraphGluJB_E) {
        if (e->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(e)->key();
            // Enter jumps to the other box and goes no further. Leaving the box raises FocusOut,
            // so the key also applies the range by way of the branch below.
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                (o == Txt_GraphGluJB_S ? Txt_GraphGluJB_E : Txt_GraphGluJB_S)->setFocus();
                return true;
            }
        } else if (e->type() == QEvent::FocusOut && m_blnLoaded) {
            // An invalid pair is left as typed, because the user may be on the way to the other
            // box to complete it; only the requery button restores the old values.
            if (F_RangeGlu_Check(Txt_GraphGluJB_S->text(), Txt_GraphGluJB_E->text()))
                S_JikanRedraw();
        }
    }
    return T_AnalysisForm::eventFilter(o, e);
}

void Frm_SmbgGraphGluAll::Cmd_Requery_Click()
{
    if (F_RangeGlu_Check(Txt_GraphGluJB_S->text(), Txt_GraphGluJB_E->text()))
        S_JikanRedraw();
    else
        S_RangeBoxes_Show();
}

// The patient test comes first, so that the check, which writes G_GraphJbRange, does not run while
// another patient is current. The flag must be set before close(), since the destructor reads it.
void Frm_SmbgGraphGluAll::Cmd_Close_Click()
{
    // the range goes with the window's other settings when it unloads
    m_blnRangeSave = F_OwnPatientCurrent() && F_RangeGlu_Check(Txt_GraphGluJB_S->text(), Txt_GraphGluJB_E->text());
    close();
}

void Frm_SmbgGraphGluAll::S_Form_Close() { FormUnloadLater(this); }

namespace {
// The three print handlers differ only in the page. The result goes back to their caller, while
// the button connections in the constructor drop it.
bool printFrom(Frm_SmbgGraphGluAll *w, T_GraphPage page)
{
    return F_GraphPage_Print(page, w, QStringLiteral("Frm_SmbgGraphGluAll"));
}
} // namespace

bool Frm_SmbgGraphGluAll::Cmd_SmbgGraphPrint_01_Click() { return printFrom(this, T_GraphPage::SmbgAll); }
bool Frm_SmbgGraphGluAll::Cmd_SmbgGraphPrint_02_Click() { return printFrom(this, T_GraphPage::SmbgJikei); }
bool Frm_SmbgGraphGluAll::Cmd_SmbgGraphPrint_03_Click() { return printFrom(this, T_GraphPage::SmbgJikan); }
