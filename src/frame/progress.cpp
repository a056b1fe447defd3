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

ProgressTask::ProgressTask(const QString &taskText, int steps, QWidget *owner)
{
    // Each task starts from the window's own caption.
    FormUnload<Frm_ProgressBar>();
    Frm_ProgressBar &w = FormOf<Frm_ProgressBar>();
    if (owner) {
        w.setParent(owner, w.windowFlags());
    }
    w.show();
    w.setWindowTitle(taskText + QLatin1Char(' ') + w.windowTitle());
    m_max = qMax(0, steps);
    w.ProgressBar1->setRange(0, m_max);
    w.ProgressBar1->setValue(0);
    w.repaint();
}

ProgressTask::~ProgressTask() { FormUnload<Frm_ProgressBar>(); }

void ProgressTask::S_Step_Set(int n)
{
    m_value = qBound(0, n, m_max);
    if (!FormLoaded<Frm_ProgressBar>())
        return;
    Frm_ProgressBar &w = FormOf<Frm_ProgressBar>();
    w.ProgressBar1->setValue(m_value);
    // The work does not yield, so the bar is painted here and now.
    w.ProgressBar1->repaint();
}

void ProgressTask::S_Step_Next() { S_Step_Set(m_value + 1); }

void ProgressTask::S_Max_Set(int steps)
{
    m_max = qMax(0, steps);
    m_value = 0;
    if (!FormLoaded<Frm_ProgressBar>())
        return;
    Frm_ProgressBar &w = FormOf<Frm_ProgressBar>();
    w.ProgressBar1->setRange(0, m_max);
    w.ProgressBar1->setValue(0);
    w.ProgressBar1->repaint();
}
