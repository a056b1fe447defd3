#pragma once
// The progress window as the patient-list rebuild drives it.
#include "records/worktable.h"
#include <memory>

class ProgressTask;

class T_ProgressWindow : public T_ProgressSink {
public:
    T_ProgressWindow();
    ~T_ProgressWindow() override;
    void Show(const QString &taskText) override;
    void SetRange(int maximum) override;
    void SetValue(int value) override;
    void Unload() override;

private:
    std::unique_ptr<ProgressTask> m_task;
};
