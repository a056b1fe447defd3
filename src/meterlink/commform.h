#pragma once
#include <QFrame>
#include <QLabel>
#include <QWidget>

class QSerialPort;

// The communication window: hosts the meter link on the serial port for the whole run.
class CommForm : public QWidget {
    Q_OBJECT
public:
    CommForm();
    QLabel *Label1;
    QLabel *Label2;
    QLabel *Label3;
    QFrame *Bar;
    QSerialPort *Comm;
    // Closes the serial port when it is open.
    void S_Port_Close();
};

// The COM port number of the meter's USB cable, 0 when there is none.
int F_UsbCommPort_Get();
