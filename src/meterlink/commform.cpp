#include "meterlink/commform.h"
#include <QSerialPort>

CommForm::CommForm()
{
    Label1 = new QLabel(this);
    Label2 = new QLabel(this);
    Label3 = new QLabel(this);
    Bar = new QFrame(this);
    Comm = new QSerialPort(this);
}

void CommForm::S_Port_Close()
{
    if (Comm->isOpen())
        Comm->close();
}

int F_UsbCommPort_Get() { return 0; }
