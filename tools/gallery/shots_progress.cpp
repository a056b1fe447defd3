// The progress window: a task half done, and a task without steps (an empty bar).
#include "gallery.h"
#include "frame/progress.h"
#include "platform/forms.h"
#include "uitexts/uitexts_gen.h"

#include <memory>

namespace {
std::unique_ptr<ProgressTask> g_task;

QWidget *progressShown(int steps, int step)
{
    g_task = std::make_unique<ProgressTask>(L_F_PROGRESS_BAR_FRM_CAPTION_1, steps);
    g_task->S_Step_Set(step);
    return &FormOf<Frm_ProgressBar>();
}
} // namespace

KELVANE_GALLERY_SHOT(progressHalf, {"Frm_ProgressBar", [] { return progressShown(10, 4); }, [] { g_task.reset(); }});
KELVANE_GALLERY_SHOT(progressEmpty, {"Frm_ProgressBar_nosteps", [] { return progressShown(0, 0); }, [] { g_task.reset(); }});
