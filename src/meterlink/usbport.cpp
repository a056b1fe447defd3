// The meter's USB cable: found by its USB vendor and product identifiers among the serial
// devices, then test-opened so that a cable whose port is busy counts as absent.
#include "meterlink/commform.h"

#include <QSerialPort>

int F_UsbCommPort_Find(const QList<SerialPortEntry> &ports, const std::function<bool(const QString &)> &probe)
{
    for (const SerialPortEntry &p : ports) {
        if (!F_MeterCable_Is(p))
            continue;
        const int n = F_CommNumber_Get(p.location);
        if (n == 0)
            return 0;
        return probe(p.location) ? n : 0;
    }
    return 0;
}

int F_UsbCommPort_Get()
{
    return F_UsbCommPort_Find(F_SerialPorts_Get(), [](const QString &location) {
        QSerialPort probe;
        probe.setPortName(location);
        if (!probe.open(QIODevice::ReadWrite))
            return false;
        probe.close();
        return true;
    });
}
