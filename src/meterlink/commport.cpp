#include "meterlink/commport.h"

#include <QCollator>
#include <QElapsedTimer>
#include <QSerialPortInfo>

#include <algorithm>

QStringList F_SerialDevices_List()
{
    QStringList list;
    for (const QSerialPortInfo &info : QSerialPortInfo::availablePorts())
        list << info.systemLocation();
    QCollator coll(QLocale::c());
    coll.setNumericMode(true);
    std::sort(list.begin(), list.end(), [&](const QString &a, const QString &b) { return coll.compare(a, b) < 0; });
    list.removeDuplicates();
    return list;
}

QString F_CommDevice_Get(int n)
{
    if (n < 1)
        return QString();
    const QString env = qEnvironmentVariable(qPrintable(QStringLiteral("KELVANE_COM%1").arg(n)));
    if (!env.isEmpty())
        return env;
    const QStringList list = F_SerialDevices_List();
    return n <= list.size() ? list.at(n - 1) : QString();
}

int F_CommNumber_Get(const QString &location)
{
    if (location.isEmpty())
        return 0;
    for (int n = 1; n <= 16; ++n)
        if (F_CommDevice_Get(n) == location)
            return n;
    return 0;
}

int CommControl::s_reopenMs = 3000;

CommControl::CommControl(QObject *parent) : QObject(parent)
{
    connect(&m_port, &QSerialPort::readyRead, this, &CommControl::onReadyRead);
    connect(&m_port, &QSerialPort::errorOccurred, this, &CommControl::onError);
    m_reopen.setSingleShot(false);
    connect(&m_reopen, &QTimer::timeout, this, [this] {
        if (m_port.isOpen() || Open())
            m_reopen.stop();
    });
}

CommControl::~CommControl() { Close(); }

bool CommControl::Open(QString *error)
{
    const QString dev = F_CommDevice_Get(CommPort);
    if (dev.isEmpty()) {
        if (error)
            *error = QStringLiteral("no such port");
        return false;
    }
    m_port.setPortName(dev);
    m_port.setBaudRate(QSerialPort::Baud19200);
    m_port.setDataBits(QSerialPort::Data8);
    m_port.setParity(QSerialPort::NoParity);
    m_port.setStopBits(QSerialPort::OneStop);
    m_port.setFlowControl(QSerialPort::NoFlowControl);
    if (!m_port.open(QIODevice::ReadWrite)) {
        if (error)
            *error = m_port.errorString();
        return false;
    }
    m_in.clear();
    return true;
}

void CommControl::Close()
{
    m_reopen.stop();
    if (m_port.isOpen())
        m_port.close();
    m_in.clear();
}

QByteArray CommControl::Input()
{
    const int n = InputLen <= 0 ? int(m_in.size()) : qMin(InputLen, int(m_in.size()));
    QByteArray out = m_in.left(n);
    m_in.remove(0, n);
    return out;
}

void CommControl::Output(const QByteArray &bytes)
{
    if (m_port.isOpen())
        m_port.write(bytes);
}

void CommControl::InBufferClear()
{
    m_in.clear();
    if (m_port.isOpen())
        m_port.clear(QSerialPort::Input);
}

void CommControl::OutBufferClear()
{
    if (m_port.isOpen())
        m_port.clear(QSerialPort::Output);
}

void CommControl::onReadyRead()
{
    m_in.append(m_port.readAll());
    // The steps run outside this slot: the port raises no readyRead while its slot runs, so a
    // box opened by a step would hold back every byte that arrives while it stands.
    if (m_pumpQueued)
        return;
    m_pumpQueued = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_pumpQueued = false;
            pump();
        },
        Qt::QueuedConnection);
}

void CommControl::onError(QSerialPort::SerialPortError e)
{
    // A device that has gone away leaves the port readable with nothing to read: left open, it
    // keeps the event loop busy. Errors of an open port other than these are not the device's.
    if (!m_port.isOpen()
        || (e != QSerialPort::ResourceError && e != QSerialPort::ReadError && e != QSerialPort::WriteError
            && e != QSerialPort::UnknownError))
        return;
    // closed outside the port's own notification, which is still running
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (!m_port.isOpen())
                return;
            m_port.close();
            m_in.clear();
            m_reopen.start(s_reopenMs);
            emit PortLost();
        },
        Qt::QueuedConnection);
}

void CommControl::pump()
{
    // One event per step: keep raising it while a whole answer waits. A handler that takes
    // nothing and leaves the threshold as it was is waiting for more bytes.
    while (m_port.isOpen() && RThreshold > 0 && m_in.size() >= RThreshold) {
        const qsizetype before = m_in.size();
        const int thr = RThreshold;
        QElapsedTimer t;
        if (m_depth == 0)
            t.start();
        ++m_depth;
        CommEvent = 2;
        emit OnComm();
        CommEvent = 0;
        --m_depth;
        if (m_depth == 0)
            m_handlerNs += t.nsecsElapsed();
        if (m_in.size() == before && RThreshold == thr)
            break;
    }
}
