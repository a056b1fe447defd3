#pragma once
// The serial-port control of the communication window: a QSerialPort behind the properties the
// link is written against (receive threshold, input length, input, output, buffer counts). The
// receive event fires while at least the threshold's number of characters wait in the buffer
// that readyRead fills.
#include <QByteArray>
#include <QObject>
#include <QSerialPort>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QList>
#include <QMap>
#include <functional>

// A serial device of the system, as the port window lists it.
struct SerialPortEntry {
    QString location;     // device path, /dev/ttyUSB0
    bool hasIds = false;  // USB vendor and product identifiers known
    quint16 vendorId = 0, productId = 0;
    QString description;  // the adapter's own name, "USB-Serial Controller"
    QString manufacturer;
};
constexpr quint16 kMeterCableVendorId = 0x0d5a;
constexpr quint16 kMeterCableProductId = 0x0011;
inline bool F_MeterCable_Is(const SerialPortEntry &e)
{
    return e.hasIds && e.vendorId == kMeterCableVendorId && e.productId == kMeterCableProductId;
}

// The system's serial devices (USB serial adapters, ACM devices, built-in ports) in their stable
// order: by path, numbers compared as numbers.
QList<SerialPortEntry> F_SerialPorts_Get();
QStringList F_SerialDevices_List();
// Where the device list comes from: QSerialPortInfo unless a test sets a list of its own (an
// empty function puts QSerialPortInfo back).
void S_SerialPortSource_Set(std::function<QList<SerialPortEntry>()> source);

// COM1..COM16 and their devices: KELVANE_COM<n> when set (tests, special set-ups), then the
// mappings stored in Resource/Kelvane.ini ([SerialPorts] COM<n>=<device path>), then every other
// present device in path order on the lowest free numbers.
QMap<int, QString> F_CommMap_Get();
// The device path of COMn in that map. Empty when there is none.
QString F_CommDevice_Get(int n);
// The port number whose device is `location`, 0 when none of COM1..COM16 maps to it.
int F_CommNumber_Get(const QString &location);
// Stores COMn -> location in the program folder's settings (no other number keeps that device).
// An empty location removes COMn's mapping. False when the settings file cannot be written.
bool F_CommMapping_Store(int n, const QString &location);

// Why a device could not be opened.
enum class PortProblem { None, NotPresent, NoPermission, InUse, Other };
struct T_PortFailure {
    PortProblem kind = PortProblem::None;
    QString device;  // the path tried
    QString group;   // NoPermission: the group that owns the device
    QString detail;  // Other: the system's words
};
// Who opens the device: the process's user and groups; tests give another.
struct T_PortUser {
    uint uid = 0, gid = 0;
    QList<uint> groups;
    static T_PortUser current();
};
// Tells why opening `device` failed with `error`: gone, no permission for `user` (then the
// owning group), held by another program, or something else.
T_PortFailure F_PortFailure_Get(const QString &device, QSerialPort::SerialPortError error,
                                const QString &errorText, const T_PortUser &user = T_PortUser::current());
// The failure in the interface's words, one or two sentences.
QString F_PortFailure_Text(const T_PortFailure &failure);

class CommControl : public QObject {
    Q_OBJECT
public:
    explicit CommControl(QObject *parent = nullptr);
    ~CommControl() override;

    int CommPort = 0;    // COMn
    int InputLen = 0;    // most characters one Input() returns; 0 means all
    int RThreshold = 1;  // the receive event fires while at least this many wait
    int CommEvent = 0;   // 2 while a receive event runs

    bool PortOpen() const { return m_port.isOpen() || m_fed; }
    // Opens COM<CommPort> at 19200 baud, 8 data bits, no parity, 1 stop bit.
    bool Open(QString *error = nullptr);
    // Why the last Open failed.
    const T_PortFailure &LastFailure() const { return m_failure; }
    void Close();

    QByteArray Input();
    void Output(const QByteArray &bytes);
    int InBufferCount() const { return int(m_in.size()); }
    void InBufferClear();
    void OutBufferClear();

    // Bytes as if the port had read them, for a link run without a device: the port counts as
    // open until Close, nothing is sent anywhere, and the receive events run before this returns.
    void S_Input_Feed(const QByteArray &bytes);

    // How often a port whose device went away is tried again; tests shorten it.
    static int s_reopenMs;

    // Time spent inside the receive event handlers, for the benchmark.
    qint64 handlerNanos() const { return m_handlerNs; }
    void resetHandlerNanos() { m_handlerNs = 0; }

    // What the device has carried, so that tests wait for the link instead of for a time: bytes
    // taken from the device (read and their receive events run, or thrown away by a clear), and
    // bytes that have left for the device (those a clear or a close threw away never do).
    qint64 BytesTaken() const { return m_taken; }
    qint64 BytesSent() const;

    // How long Output waits for a device that takes its bytes slowly before it leaves the rest
    // to the event loop.
    static int s_writeWaitMs;

signals:
    void OnComm();
    // The device went away (hang-up, cable pulled): the port has been closed and is tried again
    // every s_reopenMs until the device is back.
    void PortLost();

private:
    void onReadyRead();
    void onError(QSerialPort::SerialPortError e);
    // Whether the open port's device has gone away.
    bool F_DeviceGone() const;
    void pump();
    void outputDropped();

    QSerialPort m_port;
    QString m_device;  // the path the port was opened on
    T_PortFailure m_failure;
    QTimer m_reopen;
    QByteArray m_in;
    qint64 m_handlerNs = 0;
    qint64 m_read = 0, m_taken = 0, m_given = 0;
    int m_depth = 0;
    bool m_pumpQueued = false;
    bool m_fed = false;
};
