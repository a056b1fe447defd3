#include "meterlink/commport.h"

#include "platform/inisettings.h"
#include "uitexts/uitexts_gen.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSerialPortInfo>

#include <algorithm>
#include <grp.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {
std::function<QList<SerialPortEntry>()> g_portSource;

QList<SerialPortEntry> systemPorts()
{
    QList<SerialPortEntry> list;
    for (const QSerialPortInfo &info : QSerialPortInfo::availablePorts()) {
        SerialPortEntry e;
        e.location = info.systemLocation();
        e.hasIds = info.hasVendorIdentifier() && info.hasProductIdentifier();
        e.vendorId = info.vendorIdentifier();
        e.productId = info.productIdentifier();
        e.description = info.description();
        e.manufacturer = info.manufacturer();
        list << e;
    }
    return list;
}

const QString kMapGroup = QStringLiteral("SerialPorts");

// Paths in order with their numbers compared as numbers: ttyS2 before ttyS10. (QCollator's
// numeric mode does nothing without ICU's collation for the C locale.)
bool pathLess(const QString &a, const QString &b)
{
    qsizetype i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (a[i].isDigit() && b[j].isDigit()) {
            qsizetype ie = i, je = j;
            while (ie < a.size() && a[ie].isDigit())
                ++ie;
            while (je < b.size() && b[je].isDigit())
                ++je;
            const qulonglong x = a.mid(i, ie - i).toULongLong(), y = b.mid(j, je - j).toULongLong();
            if (x != y)
                return x < y;
            i = ie;
            j = je;
        } else {
            if (a[i] != b[j])
                return a[i] < b[j];
            ++i;
            ++j;
        }
    }
    return a.size() - i < b.size() - j;
}
QString mapKey(int n) { return QStringLiteral("COM%1").arg(n); }
} // namespace

void S_SerialPortSource_Set(std::function<QList<SerialPortEntry>()> source) { g_portSource = std::move(source); }

QList<SerialPortEntry> F_SerialPorts_Get()
{
    QList<SerialPortEntry> list = g_portSource ? g_portSource() : systemPorts();
    std::stable_sort(list.begin(), list.end(), [](const SerialPortEntry &a, const SerialPortEntry &b) {
        return pathLess(a.location, b.location);
    });
    QList<SerialPortEntry> unique;
    for (const SerialPortEntry &e : list)
        if (unique.isEmpty() || unique.last().location != e.location)
            unique << e;
    return unique;
}

QStringList F_SerialDevices_List()
{
    QStringList list;
    for (const SerialPortEntry &e : F_SerialPorts_Get())
        list << e.location;
    return list;
}

QMap<int, QString> F_CommMap_Get()
{
    QMap<int, QString> map;
    QStringList taken;
    for (int n = 1; n <= 16; ++n) {
        const QString env = qEnvironmentVariable(qPrintable(QStringLiteral("KELVANE_COM%1").arg(n)));
        if (!env.isEmpty()) {
            map.insert(n, env);
            taken << env;
        }
    }
    const QMap<QString, QString> stored = F_IniGroup_Get(kMapGroup);
    for (int n = 1; n <= 16; ++n) {
        const QString dev = stored.value(mapKey(n)).trimmed();
        if (dev.isEmpty() || taken.contains(dev))
            continue;
        taken << dev;
        if (!map.contains(n))
            map.insert(n, dev);
    }
    int next = 1;
    for (const QString &dev : F_SerialDevices_List()) {
        if (taken.contains(dev))
            continue;
        while (next <= 16 && map.contains(next))
            ++next;
        if (next > 16)
            break;
        map.insert(next, dev);
    }
    return map;
}

QString F_CommDevice_Get(int n)
{
    if (n < 1 || n > 16) {
        // beyond the window's numbers only the variable names a device
        return n < 1 ? QString() : qEnvironmentVariable(qPrintable(QStringLiteral("KELVANE_COM%1").arg(n)));
    }
    return F_CommMap_Get().value(n);
}

int F_CommNumber_Get(const QString &location)
{
    if (location.isEmpty())
        return 0;
    const QMap<int, QString> map = F_CommMap_Get();
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        if (it.value() == location)
            return it.key();
    return 0;
}

bool F_CommMapping_Store(int n, const QString &location)
{
    if (n < 1 || n > 16)
        return false;
    const QMap<QString, QString> stored = F_IniGroup_Get(kMapGroup);
    for (auto it = stored.cbegin(); it != stored.cend(); ++it)
        if (it.key() != mapKey(n) && !location.isEmpty() && it.value().trimmed() == location)
            S_IniValue_Set(kMapGroup + QLatin1Char('/') + it.key(), QString());
    S_IniValue_Set(kMapGroup + QLatin1Char('/') + mapKey(n), location);
    return F_IniGroup_Get(kMapGroup).value(mapKey(n)) == location;
}

T_PortUser T_PortUser::current()
{
    T_PortUser u;
    u.uid = uint(::geteuid());
    u.gid = uint(::getegid());
    const int n = ::getgroups(0, nullptr);
    if (n > 0) {
        std::vector<gid_t> g(size_t(n), 0);
        const int got = ::getgroups(n, g.data());
        for (int i = 0; i < got; ++i)
            u.groups << uint(g[size_t(i)]);
    }
    return u;
}

T_PortFailure F_PortFailure_Get(const QString &device, QSerialPort::SerialPortError error, const QString &errorText,
                                const T_PortUser &user)
{
    T_PortFailure f;
    f.device = device;
    struct stat st {};
    if (device.isEmpty() || ::stat(QFile::encodeName(device).constData(), &st) != 0
        || error == QSerialPort::DeviceNotFoundError) {
        f.kind = PortProblem::NotPresent;
        return f;
    }
    // The mode bits as the kernel applies them (the superuser passes).
    bool allowed = true;
    if (user.uid != 0) {
        const mode_t m = st.st_mode;
        if (st.st_uid == user.uid)
            allowed = (m & S_IRUSR) && (m & S_IWUSR);
        else if (st.st_gid == user.gid || user.groups.contains(uint(st.st_gid)))
            allowed = (m & S_IRGRP) && (m & S_IWGRP);
        else
            allowed = (m & S_IROTH) && (m & S_IWOTH);
    }
    if (!allowed) {
        f.kind = PortProblem::NoPermission;
        const struct group *gr = ::getgrgid(st.st_gid);
        f.group = gr ? QString::fromLocal8Bit(gr->gr_name) : QString::number(st.st_gid);
        return f;
    }
    // Allowed, yet refused: another program holds the device (its lock or exclusive open).
    if (error == QSerialPort::PermissionError || error == QSerialPort::OpenError) {
        f.kind = PortProblem::InUse;
        return f;
    }
    f.kind = PortProblem::Other;
    f.detail = errorText;
    return f;
}

QString F_PortFailure_Text(const T_PortFailure &failure)
{
    const QString dev = failure.device.isEmpty() ? QString() : QStringLiteral(" (") + failure.device + QLatin1Char(')');
    switch (failure.kind) {
    case PortProblem::None: return QString();
    case PortProblem::NotPresent: return L_F_COMM_SETUP_PORT_NOT_PRESENT + dev;
    case PortProblem::InUse: return L_F_COMM_SETUP_PORT_IN_USE + dev;
    case PortProblem::NoPermission:
        return L_F_COMM_SETUP_PORT_NO_PERMISSION_1 + failure.group + L_F_COMM_SETUP_PORT_NO_PERMISSION_2 + dev;
    case PortProblem::Other: return L_F_COMM_SETUP_PORT_OTHER + failure.detail + dev;
    }
    return QString();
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
    m_failure = T_PortFailure();
    const QString dev = F_CommDevice_Get(CommPort);
    if (dev.isEmpty()) {
        m_failure.kind = PortProblem::NotPresent;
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
        m_failure = F_PortFailure_Get(dev, m_port.error(), m_port.errorString());
        if (error)
            *error = m_port.errorString();
        return false;
    }
    m_device = dev;
    // Listening starts now. What the device kept while the port was closed (a meter's call while
    // the patient list was open) is from a meter that has given up since: answered now, it would
    // start an exchange that nobody finishes, and the meter's next call would go unanswered.
    InBufferClear();
    return true;
}

void CommControl::Close()
{
    m_reopen.stop();
    m_fed = false;
    if (m_port.isOpen()) {
        outputDropped();
        m_port.close();
    }
    m_in.clear();
}

void CommControl::S_Input_Feed(const QByteArray &bytes)
{
    m_fed = true;
    m_in.append(bytes);
    pump();
}

QByteArray CommControl::Input()
{
    const int n = InputLen <= 0 ? int(m_in.size()) : qMin(InputLen, int(m_in.size()));
    QByteArray out = m_in.left(n);
    m_in.remove(0, n);
    return out;
}

int CommControl::s_writeWaitMs = 200;

void CommControl::Output(const QByteArray &bytes)
{
    if (!m_port.isOpen())
        return;
    m_port.write(bytes);
    m_given += bytes.size();
    // The answer leaves now, not when the event loop next runs: the step that wrote it may go
    // on to a save and printouts while the meter waits with a patience of its own. The port
    // writes only when the device can take bytes (a write that would block counts as an error
    // there); what the device has not taken within the short limit leaves from the event loop,
    // and a write error closes the port through onError.
    QElapsedTimer t;
    t.start();
    while (m_port.isOpen() && m_port.bytesToWrite() > 0) {
        pollfd p{int(m_port.handle()), POLLOUT, 0};
        if (::poll(&p, 1, int(qMax<qint64>(0, s_writeWaitMs - t.elapsed()))) <= 0 || !m_port.flush())
            break;
    }
}

qint64 CommControl::BytesSent() const { return m_given - (m_port.isOpen() ? m_port.bytesToWrite() : 0); }

void CommControl::outputDropped() { m_given -= m_port.bytesToWrite(); }

void CommControl::InBufferClear()
{
    m_in.clear();
    if (m_port.isOpen()) {
        // What waits is read and thrown away rather than flushed, so that every byte thrown away
        // is counted: the meter may answer while the buffer is cleared, and a flush would drop
        // a byte that came after the count. One that comes after the reads is read as usual.
        m_taken += m_port.readAll().size();
        char buf[4096];
        for (ssize_t n; (n = ::read(int(m_port.handle()), buf, sizeof buf)) > 0;)
            m_taken += n;
    }
}

void CommControl::OutBufferClear()
{
    if (m_port.isOpen()) {
        outputDropped();
        m_port.clear(QSerialPort::Output);
    }
}

void CommControl::onReadyRead()
{
    const QByteArray got = m_port.readAll();
    m_read += got.size();
    m_in.append(got);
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
            m_taken += m_read;
            m_read = 0;
        },
        Qt::QueuedConnection);
}

bool CommControl::F_DeviceGone() const
{
    // The node is gone (a USB adapter unplugged, a pseudo-terminal whose other side closed), its
    // path now names another device, or the device hung up on the open port.
    struct stat node {}, opened {};
    if (::stat(QFile::encodeName(m_device).constData(), &node) != 0 || ::fstat(int(m_port.handle()), &opened) != 0
        || node.st_rdev != opened.st_rdev)
        return true;
    pollfd p{int(m_port.handle()), 0, 0};
    return ::poll(&p, 1, 0) > 0 && (p.revents & (POLLHUP | POLLERR | POLLNVAL));
}

void CommControl::onError(QSerialPort::SerialPortError e)
{
    // A device that has gone away leaves the port readable with nothing to read: left open, it
    // keeps the event loop busy. Errors of an open port other than these are not the device's.
    if (!m_port.isOpen()
        || (e != QSerialPort::ResourceError && e != QSerialPort::ReadError && e != QSerialPort::WriteError
            && e != QSerialPort::UnknownError))
        return;
    // A read that finds nothing raises the same error: the clear at the end of an exchange may
    // take the byte that had just made the port readable. The port stays, and reads again (the
    // port stops reading on that error).
    if (!F_DeviceGone()) {
        m_port.clearError();
        m_port.setReadBufferSize(m_port.readBufferSize());
        return;
    }
    // closed outside the port's own notification, which is still running
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (!m_port.isOpen())
                return;
            outputDropped();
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
    while (PortOpen() && RThreshold > 0 && m_in.size() >= RThreshold) {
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
