// The meter link's frame handling: whatever bytes a meter (or a broken cable) sends, the link
// engine neither crashes nor hangs, and never fills more readings than its arrays hold. The bytes
// go to the engine through the port's feed, without a device.
#include "fuzzkit.h"

#include "frame/globals.h"
#include "meterlink/linkengine.h"
#include "meterlink/linkglobals.h"
#include "meterlink/linkhooks.h"
#include "settings/master.h"

#include <QCoreApplication>

namespace {

void linkReset(uint8_t mode)
{
    G_MeterLinkHooks() = MeterLinkHooks();
    G_MeterHandOffs().clear();
    G_MeterRequest = short(mode & 3);
    G_MeterExchangeState = 0;
    G_MeterStoredCount = 0;
    G_MsgBoxOpen = 0;
    G_RECEIVE_MODE = (mode & 8) ? QStringLiteral("1") : QStringLiteral("0");
    m_dblReTime = 0;
    // A settings write needs the meter's clock and identity from an earlier read.
    G_MeterDate = QStringLiteral("240115");
    G_MeterTime = QStringLiteral("1230");
    G_MeterSerialNo = QStringLiteral("1234567");
    G_MeterProductCode = QStringLiteral("5214-");
    S_RcvArrays_Reset();
}

} // namespace

// After the settings byte: a mode byte (bits 0-1 the request: receive, write settings, clear,
// read settings; bit 2 bytes one at a time instead of all at once; bit 3 the receive mode), then
// the meter's bytes. Several exchanges may follow one another in one input.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray rest = F_FuzzSettings_Apply(data, size);
    if (rest.isEmpty() || rest.size() > 16384)
        return -1;
    const uint8_t mode = uint8_t(rest[0]);
    const QByteArray bytes = rest.mid(1);
    linkReset(mode);
    {
        T_MeterLink link;
        link.S_Link_Idle();
        if (mode & 4) {
            for (const char b : bytes)
                link.Comm->S_Input_Feed(QByteArray(1, b));
        } else {
            link.Comm->S_Input_Feed(bytes);
        }
        FUZZ_CHECK(link.m_intRecCount >= 0 && link.m_intRecCount <= kRcvSize,
                   QStringLiteral("%1 records counted").arg(link.m_intRecCount));
        FUZZ_CHECK(G_MeterStoredCount >= 0 && G_MeterStoredCount <= kRcvUsable,
                   QStringLiteral("%1 readings stored").arg(G_MeterStoredCount));
        for (const MeterHandOff &h : G_MeterHandOffs())
            FUZZ_CHECK(h.value.size() <= kRcvUsable, QStringLiteral("%1 readings handed off").arg(h.value.size()));
    }
    // Whatever the link left queued runs now, not in the next input's run.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    return 0;
}
