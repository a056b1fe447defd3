#pragma once
// The progress window of long work. The work runs in one piece without letting other events
// through; the window only shows how far it has come. The routine doing the work drives it.
#include <QProgressBar>
#include <QWidget>

class Frm_ProgressBar : public QWidget {
    Q_OBJECT
public:
    Frm_ProgressBar();
    ~Frm_ProgressBar() override;

    QProgressBar *ProgressBar1;

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    void Form_Load();
};

// One long task shown in the progress window: shows it (in front of `owner` when given) with the
// task text before the window's own caption and `steps` as the bar's maximum, and unloads it when
// the task object goes, whichever way the work ends.
class ProgressTask {
public:
    ProgressTask(const QString &taskText, int steps, QWidget *owner = nullptr);
    ~ProgressTask();
    ProgressTask(const ProgressTask &) = delete;
    ProgressTask &operator=(const ProgressTask &) = delete;

    // Sets the bar to step n (never beyond the maximum) and repaints at once.
    void S_Step_Set(int n);
    // One step further.
    void S_Step_Next();
    // A new maximum, for work that learns its size after the window is up; the bar restarts at 0.
    void S_Max_Set(int steps);
    int value() const { return m_value; }

private:
    int m_value = 0;
    int m_max = 0;
};
