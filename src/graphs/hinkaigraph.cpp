/*
 * Fills and runs the window for single meter readings: the constructor loads the statistics and
 * draws the graphs, and later print clicks are passed on as page requests. Loading fixes the
 * glucose step and division count before any drawing, and both line graphs read them, so they
 * share one axis scale. The two radio buttons mirror G_GRAPH_TYPE_HINKAI, which the destructor
 * compares with the stored choice and saves when it changed. G_HinkaiGraphOpen is set at the end
 * of loading and cleared on destruction.
 */
#include "graphs/hinkaigraph.h"
#include "frame/globals.h"
#include "frame/language.h"
#include "frame/units.h"
#include "graphs/graphcommon.h"
#include "graphs/graphprint.h"
#include "graphs/graphstate.h"
#include "graphs/histogram.h"
#include "graphs/jikanhinkai.h"
#include "graphs/jikei.h"
#include "platform/forms.h"
#include "platform/screen.h"
#include "records/carriers.h"
#include "records/config.h"
#include "uitexts/uitexts_gen.h"

#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>

namespace {
// A stored value divided by ten with `decimals` decimals; empty stays empty.
QString tenths(const QString &stored, int decimals)
{
    // Tested before the conversion so that a missing statistic gives a blank label and not a
    // formatted number.
    if (stored.trimmed().isEmpty())
        return QString();
    return F_Round_Format(F_Num_Get(stored) / 10, decimals);
}
} // namespace

std::array<QString, 6> F_HinkaiStatTexts_Get(const T_GluSummary &s)
{
    if (F_UnitMgdl())
        return {QString::number(s.Max), QString::number(s.Min), s.Median, s.Mean,
                s.SD.trimmed().isEmpty() ? QString() : F_Round_Format(s.SD, 1), QString::number(s.Count)};
    // In mmol/L the summary holds tenths: a Max of 167 shows as 16.7 and a Median of 85 as 8.50.
    return {F_Round_Format(s.Max / 10.0, 1), F_Round_Format(s.Min / 10.0, 1), tenths(s.Median, 2), tenths(s.Mean, 2),
            tenths(s.SD, 2), QString::number(s.Count)};
}

double F_HinkaiGluDivision_Get()
{
    const bool mg = F_UnitMgdl();
    const short above = mg ? 300 : 167;
    // One reading above the limit is enough for the taller axis. With the window's step of 100, a
    // reading of 301 mg/dL gives 6 divisions, so 0 to 600, while 300 stays at 3 divisions.
    // Readings start at index 1, and the size test keeps the loop inside the array if the count
    // runs ahead of it.
    for (long i = 1; i <= G_HinkaiDataCount && i < G_HinkaiData.size(); ++i)
        if (G_HinkaiData[i].Glucose > above)
            return mg ? 6 : 4;
    return mg ? 3 : 2;
}

Frm_HinkaiGraphGlu::Frm_HinkaiGraphGlu() : T_AnalysisForm(false)
{
    connect(Cmd_Print[0], &QPushButton::clicked, this, [this] { Cmd_HinkaiGraphPrint_01_Click(); });
    connect(Cmd_Print[1], &QPushButton::clicked, this, [this] { Cmd_HinkaiGraphPrint_02_Click(); });
    connect(Cmd_Print[2], &QPushButton::clicked, this, [this] { Cmd_HinkaiGraphPrint_03_Click(); });
    for (int i = 0; i < 2; ++i)
        connect(Opt_GraphType[i], &QRadioButton::toggled, this, [i](bool on) {
            // A change fires both buttons; only the one switched on writes, so the order of the
            // two signals does not matter.
            if (on)
                G_GRAPH_TYPE_HINKAI = i == 1 ? QStringLiteral("1") : QStringLiteral("0");
        });
    S_Form_Load();
}

Frm_HinkaiGraphGlu::~Frm_HinkaiGraphGlu()
{
    // Only the printed graph choice belongs to this window, and only to the patient it shows.
    G_HinkaiGraphOpen = false;
    if (!F_OwnPatientCurrent())
        return;
    G_GRAPH_TYPE_HINKAI = Opt_GraphType[0]->isChecked() ? QStringLiteral("0") : QStringLiteral("1");
    // An unchanged choice causes no save.
    if (G_GRAPH_TYPE_HINKAI != m_storedGraphType)
        S_ConfigGraphType_Save(T_GraphTypeColumn::Hinkai);
}

void Frm_HinkaiGraphGlu::S_Form_Load()
{
    S_FormCaption_Set();
    if (QScreen *s = QGuiApplication::primaryScreen()) {
        const QRect a = s->geometry();
        move((a.width() - width()) / 2 - F_Twips(150), (a.height() - height()) / 2 + F_Twips(30));
    }
    // Cleared before the drawing, or a day clicked earlier would come up as the thick line.
    G_HinkaiSelDay.clear();
    m_blnJikeiNormal = m_blnJikanNormal = true;
    S_Header_Set(G_HinkaiPeriodStart, G_HinkaiPeriodEnd);
    S_StatLabels_Set(F_HinkaiStatTexts_Get(G_GluSummary[9]));
    m_dblGluStep = F_UnitMgdl() ? 100 : 10;
    m_dblGluDivision = F_HinkaiGluDivision_Get();
    S_JikeiCanvas_Draw();
    S_JikanCanvas_Draw();
    S_HinkaiHistogram_Draw(DrawGraph_Histogram->canvas);
    S_CircleCanvas_Draw();
    const int type = int(F_Num_Get(G_GRAPH_TYPE_HINKAI));
    // Any other stored number leaves the buttons as they were built and keeps the array index in
    // range.
    if (type == 0 || type == 1)
        Opt_GraphType[type]->setChecked(true);
    G_HinkaiGraphOpen = true;
}

void Frm_HinkaiGraphGlu::S_FormCaption_Set()
{
    setWindowTitle(L_F_HINKAI_GRAPH_GLU_FRM_CAPTION_1);
    Frame_PrintGraph->setTitle(L_F_HINKAI_GRAPH_GLU_FRAME_PRINT_GRAPH);
    Cmd_Print[0]->setText(L_F_HINKAI_GRAPH_GLU_CMD_PRINT_1);
    Cmd_Print[1]->setText(L_F_HINKAI_GRAPH_GLU_CMD_PRINT_2);
    Cmd_Print[2]->setText(L_F_HINKAI_GRAPH_GLU_CMD_PRINT_3);
    Cmd_Close->setText(L_F_HINKAI_GRAPH_GLU_CMD_CLOSE_1);
    S_CommonCaption_Set(L_F_HINKAI_GRAPH_GLU_OPT_GRAPH_TYPE_1, L_F_HINKAI_GRAPH_GLU_OPT_GRAPH_TYPE_2);
    if (G_Language != QLatin1String("Japanese"))
        for (T_DrawGraph *g : findChildren<T_DrawGraph *>())
            g->canvas.TextSize = G_FONT_SIZE_1;
}

void Frm_HinkaiGraphGlu::S_JikeiCanvas_Draw()
{
    double columns, perColumn;
    S_PeriodColumns_Get(G_HinkaiPeriodStart, G_HinkaiPeriodEnd, columns, perColumn);
    S_JikeiGraph_Draw(QStringLiteral("HINKAI"), DrawGraph_Jikei->canvas, columns, perColumn, G_HinkaiPeriodStart,
                      m_dblGluDivision, m_dblGluStep, QStringLiteral("0"));
    DrawGraph_Jikei->update();
}

void Frm_HinkaiGraphGlu::S_JikanCanvas_Draw()
{
    S_HinkaiJikanGraph_Draw(DrawGraph_Jikan->canvas, m_dblGluDivision, m_dblGluStep);
    DrawGraph_Jikan->update();
}

void Frm_HinkaiGraphGlu::S_Form_Close() { FormUnloadLater(this); }

namespace {
bool printFrom(Frm_HinkaiGraphGlu *w, T_GraphPage page)
{
    return F_GraphPage_Print(page, w, QStringLiteral("Frm_HinkaiGraphglu"));
}
} // namespace

bool Frm_HinkaiGraphGlu::Cmd_HinkaiGraphPrint_01_Click() { return printFrom(this, T_GraphPage::HinkaiAll); }
bool Frm_HinkaiGraphGlu::Cmd_HinkaiGraphPrint_02_Click() { return printFrom(this, T_GraphPage::HinkaiJikei); }
bool Frm_HinkaiGraphGlu::Cmd_HinkaiGraphPrint_03_Click() { return printFrom(this, T_GraphPage::HinkaiJikan); }
