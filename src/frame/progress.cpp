#include "frame/progress.h"

#include "frame/globals.h"
#include "frame/language.h"
#include "platform/forms.h"
#include "platform/screen.h"
#include "uitexts/uitexts_gen.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>

Frm_ProgressBar::Frm_ProgressBar()
{
    // No close box: only the work that opened the window puts it away.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(F_Twips(7695), F_Twips(405));
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setGeometry(F_TwipsRect(0, 0, 7725, 435));
    ProgressBar1->setTextVisible(false);
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    Form_Load();
}

Frm_ProgressBar::~Frm_ProgressBar() = default;

void Frm_ProgressBar::Form_Load()
{
    if (G_Language != QLatin1String("Japanese"))
        setFont(QFont(G_FONT_NAME_1, G_FONT_SIZE_1));
    setWindowTitle(L_F_PROGRESS_BAR_FRM_CAPTION_0);
    if (QScreen *s = QGuiApplication::primaryScreen()) {
        const QRect g = s->geometry();
        move(g.left() + (g.width() - width()) / 2, g.top() + (g.height() - height()) / 2);
    }
}

void Frm_ProgressBar::closeEvent(QCloseEvent *e) { e->ignore(); }

ProgressTask::ProgressTask(QWidget *owner) : m_owner(owner) {}

ProgressTask::ProgressTask(const QString &taskText, int steps, QWidget *owner) : m_owner(owner)
{
    Show(taskText);
    S_Max_Set(steps);
}

ProgressTask::~ProgressTask() { Unload(); }

void ProgressTask::Show(const QString &taskText)
{
    // Each task starts from the window's own caption.
    FormUnload<Frm_ProgressBar>();
    Frm_ProgressBar &w = FormOf<Frm_ProgressBar>();
    if (m_owner)
        w.setParent(m_owner, w.windowFlags());
    w.show();
    w.setWindowTitle(taskText + QLatin1Char(' ') + w.windowTitle());
    m_max = 0;
    m_value = 0;
    S_Bar_Apply();
    w.repaint();
}

void ProgressTask::S_Max_Set(int steps)
{
    m_max = qMax(0, steps);
    m_value = 0;
    S_Bar_Apply();
}

void ProgressTask::S_Step_Set(int n)
{
    const int before = m_value;
    m_value = qBound(0, n, m_max);
    // The bar repaints itself, at once, whenever a step changes what it shows, and a repaint
    // costs more than a row of most tasks' own work: a bar a few hundred pixels wide repainted
    // for every pixel it moves cost the patient list of 2,000 patients a third of its opening
    // time. Over a task of more than a thousand steps the bar hears of a step only when it moves
    // by a hundredth of the way, and of the first and the last; asking the bar itself would cost
    // a few microseconds a step, which half a million readings turn into a second.
    if (m_max > 1000 && m_value != 0 && m_value != m_max
        && qint64(before) * 100 / m_max == qint64(m_value) * 100 / m_max)
        return;
    if (FormLoaded<Frm_ProgressBar>())
        FormOf<Frm_ProgressBar>().ProgressBar1->setValue(m_value);
}

void ProgressTask::Unload() { FormUnload<Frm_ProgressBar>(); }

void ProgressTask::S_Bar_Apply()
{
    if (!FormLoaded<Frm_ProgressBar>())
        return;
    QProgressBar *bar = FormOf<Frm_ProgressBar>().ProgressBar1;
    // A range of 0 to 0 is Qt's moving "busy" bar; no steps means an empty bar instead.
    bar->setRange(0, qMax(1, m_max));
    bar->setValue(m_value);
    bar->repaint();
}
