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

// What long work reports while it runs. ProgressTask shows it in the progress window; work that
// runs without a window (or a test that records the calls) gets another implementation or none.
class T_ProgressSink {
public:
    virtual ~T_ProgressSink() = default;
    // Shows the window with the task text in front of its caption, the bar empty.
    virtual void Show(const QString &taskText) = 0;
    // A new maximum, for work that learns its size after the window is up; the bar restarts at 0.
    virtual void S_Max_Set(int steps) = 0;
    // Sets the bar to step n (never beyond the maximum).
    virtual void S_Step_Set(int n) = 0;
    // Unloads the window; also called when nothing was shown.
    virtual void Unload() = 0;
};

// The one way to drive Frm_ProgressBar: one long task at a time, shown in front of `owner` when
// given, unloaded when the task object goes, whichever way the work ends. A task with no steps
// shows an empty bar (never the moving "busy" bar).
class ProgressTask : public T_ProgressSink {
public:
    // Nothing shown until Show.
    explicit ProgressTask(QWidget *owner = nullptr);
    // Shown at once with `steps` as the bar's maximum.
    ProgressTask(const QString &taskText, int steps, QWidget *owner = nullptr);
    ~ProgressTask() override;
    ProgressTask(const ProgressTask &) = delete;
    ProgressTask &operator=(const ProgressTask &) = delete;

    void Show(const QString &taskText) override;
    void S_Max_Set(int steps) override;
    void S_Step_Set(int n) override;
    void Unload() override;
    // One step further.
    void S_Step_Next() { S_Step_Set(m_value + 1); }
    int value() const { return m_value; }

private:
    // Puts m_max and m_value on the bar and paints it at once: the work does not yield.
    void S_Bar_Apply();
    QWidget *m_owner = nullptr;
    int m_value = 0;
    int m_max = 0;
};
