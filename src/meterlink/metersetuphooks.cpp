// The link's seams into the set-up and memory-clear windows, filled at start-up.
#include "meterlink/dataclear.h"
#include "meterlink/metersetup.h"

#include "meterlink/linkglobals.h"
#include "meterlink/linkhooks.h"
#include "platform/forms.h"

// Fills the shared hook table once, so the link can reach windows without owning them. Each lambda
// checks FormLoaded first because FormOf makes a window when none is loaded, as F_MeterSetup_Show
// relies on; without the check, a link event would bring up a set-up window nobody opened.
void S_MeterSetupHooks_Install()
{
    MeterLinkHooks &h = G_MeterLinkHooks();
    h.closeMeterWindows = [] {
        if (FormLoaded<MeterSetup>())
            FormOf<MeterSetup>().close();
        if (FormLoaded<DataClearF>())
            FormOf<DataClearF>().close();
    };
    h.settingsReadEnd = [] {
        if (FormLoaded<MeterSetup>())
            FormOf<MeterSetup>().S_ReadOptions_Select();
    };
    h.settingsReadEndIndexed = [] {
        if (FormLoaded<MeterSetup>())
            FormOf<MeterSetup>().S_IndexedRows_Show();
    };
    h.meterSetupTimerStart = [](int ms) {
        if (FormLoaded<MeterSetup>()) {
            MeterSetup &w = FormOf<MeterSetup>();
            // The delay is in milliseconds; a call while Timer1 is still running begins the wait
            // again.
            w.Timer1->setInterval(ms);
            w.Timer1->start();
        }
    };
    h.meterSetupReceive = [] {
        if (FormLoaded<MeterSetup>())
            FormOf<MeterSetup>().Cmd_Receive_Click();
    };
}

QWidget *F_MeterSetup_Show()
{
    MeterSetup &w = FormOf<MeterSetup>();
    w.show();
    return &w;
}

QWidget *F_DataClear_Show()
{
    DataClearF &w = FormOf<DataClearF>();
    w.show();
    return &w;
}
