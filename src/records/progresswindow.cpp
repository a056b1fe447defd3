/*
 * Forwards the caller's progress calls to a ProgressTask that exists only between Show and Unload;
 * range and value calls outside that span do nothing.
 */
#include "records/progresswindow.h"
#include "frame/progress.h"

T_ProgressWindow::T_ProgressWindow() = default;
T_ProgressWindow::~T_ProgressWindow() = default;

void T_ProgressWindow::Show(const QString &taskText) { m_task = std::make_unique<ProgressTask>(taskText, 0); }

void T_ProgressWindow::SetRange(int maximum)
{
    if (m_task)
        m_task->S_Max_Set(maximum);
}

void T_ProgressWindow::SetValue(int value)
{
    if (m_task)
        m_task->S_Step_Set(value);
}

void T_ProgressWindow::Unload() { m_task.reset(); }
