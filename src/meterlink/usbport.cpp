// The meter's USB cable: found by its USB vendor and product identifiers among the serial
// devices, then test-opened so that a cable whose port is busy counts as absent.
#include "meterlink/commform.h"

#include <QSerialPort>
#include <QSerialPortInfo>

int F_UsbCommPort_Find(const QList<SerialPortEntry> &ports, const std::function<bool(const QString &)> &probe)
{
    for (const SerialPortEntry &p : ports) {
        if (!p.hasIds || p.vendorId != kMeterCableVendorId || p.productId != kMeterCableProductId)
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
    QList<SerialPortEntry> ports;
    for (const QSerialPortInfo &info : QSerialPortInfo::availablePorts()) {
        SerialPortEntry e;
        e.location = info.systemLocation();
        e.hasIds = info.hasVendorIdentifier() && info.hasProductIdentifier();
        e.vendorId = info.vendorIdentifier();
        e.productId = info.productIdentifier();
        ports << e;
    }
    return F_UsbCommPort_Find(ports, [](const QString &location) {
        QSerialPort probe;
        probe.setPortName(location);
        if (!probe.open(QIODevice::ReadWrite))
            return false;
        probe.close();
        return true;
    });
}
