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

// The device path of COMn: KELVANE_COM<n> when set, else the n-th serial device that the system
// lists, in the order of their names (numbers compared as numbers). Empty when there is none.
QString F_CommDevice_Get(int n);
// The port number whose device is `location`, 0 when none of COM1..COM16 maps to it.
int F_CommNumber_Get(const QString &location);
// The system's serial devices in their stable order.
QStringList F_SerialDevices_List();

class CommControl : public QObject {
    Q_OBJECT
public:
    explicit CommControl(QObject *parent = nullptr);
    ~CommControl() override;

    int CommPort = 0;    // COMn
    int InputLen = 0;    // most characters one Input() returns; 0 means all
    int RThreshold = 1;  // the receive event fires while at least this many wait
    int CommEvent = 0;   // 2 while a receive event runs

    bool PortOpen() const { return m_port.isOpen(); }
    // Opens COM<CommPort> at 19200 baud, 8 data bits, no parity, 1 stop bit.
    bool Open(QString *error = nullptr);
    void Close();

    QByteArray Input();
    void Output(const QByteArray &bytes);
    int InBufferCount() const { return int(m_in.size()); }
    void InBufferClear();
    void OutBufferClear();

    // How often a port whose device went away is tried again; tests shorten it.
    static int s_reopenMs;

    // Time spent inside the receive event handlers, for the benchmark.
    qint64 handlerNanos() const { return m_handlerNs; }
    void resetHandlerNanos() { m_handlerNs = 0; }

signals:
    void OnComm();
    // The device went away (hang-up, cable pulled): the port has been closed and is tried again
    // every s_reopenMs until the device is back.
    void PortLost();

private:
    void onReadyRead();
    void onError(QSerialPort::SerialPortError e);
    void pump();

    QSerialPort m_port;
    QTimer m_reopen;
    QByteArray m_in;
    qint64 m_handlerNs = 0;
    int m_depth = 0;
    bool m_pumpQueued = false;
};
