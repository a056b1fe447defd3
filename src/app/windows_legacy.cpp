/*
 * Registers the opening of the old-data import window; raise brings an already open one forward.
 */
#include "app/windows_legacy.h"

#include "frame/windowtable.h"
#include "import/olddataconv.h"
#include "platform/forms.h"

void S_LegacyWindows_Register()
{
    G_MenuWindowHooks().oldDataConv = []() -> QWidget * {
        Frm_OldDataConv &w = FormOf<Frm_OldDataConv>();
        w.show();
        w.raise();
        return &w;
    };
}
