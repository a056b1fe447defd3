// The port window's device list: which device each COM number names, the mapping a choice
// stores, and why a device cannot be opened, in words.
#include "linkrig.h"

#include "meterlink/commsetup.h"
#include "platform/inisettings.h"
#include "uitexts/uitexts_gen.h"

#include <QListWidget>
#include <QSerialPort>
#include <QTemporaryDir>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
SerialPortEntry device(const QString &path, const QString &about, bool cable = false)
{
    SerialPortEntry e;
    e.location = path;
    e.description = about;
    e.hasIds = cable;
    e.vendorId = cable ? kMeterCableVendorId : 0;
    e.productId = cable ? kMeterCableProductId : 0;
    return e;
}

// COMn free of the variable that points every test's ports nowhere, for one test.
struct ComFree {
    QList<int> numbers;
    explicit ComFree(QList<int> n) : numbers(std::move(n))
    {
        for (int i : numbers)
            qunsetenv(qPrintable(QStringLiteral("KELVANE_COM%1").arg(i)));
    }
    ~ComFree()
    {
        for (int i : numbers)
            testkit::comReset(i);
    }
};
} // namespace

class PortListTest : public QObject {
    Q_OBJECT
private slots:
    void cleanup()
    {
        S_SerialPortSource_Set({});
        FormUnload<CommSetup>();
    }

    // Present devices take the free numbers in path order; a stored mapping keeps its number,
    // also for a device that is gone; KELVANE_COM<n> wins over both.
    void mapping()
    {
        testkit::TempHome home(false);
        ComFree free({1, 2, 3, 4, 5, 6});
        S_SerialPortSource_Set([] {
            return QList<SerialPortEntry>{device("/dev/ttyUSB0", "USB-Serial", true), device("/dev/ttyS10", ""),
                                          device("/dev/ttyACM0", "Modem"), device("/dev/ttyS2", "")};
        });
        QCOMPARE(F_SerialDevices_List(), (QStringList{"/dev/ttyACM0", "/dev/ttyS2", "/dev/ttyS10", "/dev/ttyUSB0"}));
        QCOMPARE(F_CommDevice_Get(4), QString("/dev/ttyUSB0"));

        QVERIFY(F_CommMapping_Store(5, "/dev/ttyUSB0"));
        QVERIFY(F_CommMapping_Store(1, "/dev/ttyGONE"));
        const QMap<int, QString> map = F_CommMap_Get();
        QCOMPARE(map.value(1), QString("/dev/ttyGONE"));
        QCOMPARE(map.value(2), QString("/dev/ttyACM0"));
        QCOMPARE(map.value(3), QString("/dev/ttyS2"));
        QCOMPARE(map.value(4), QString("/dev/ttyS10"));
        QCOMPARE(map.value(5), QString("/dev/ttyUSB0"));
        QCOMPARE(F_CommNumber_Get("/dev/ttyUSB0"), 5);
        // a device stored again moves: no two numbers name it
        QVERIFY(F_CommMapping_Store(6, "/dev/ttyUSB0"));
        QCOMPARE(F_CommNumber_Get("/dev/ttyUSB0"), 6);
        QCOMPARE(F_CommDevice_Get(5), QString());
        QVERIFY(home.read("Resource/Kelvane.ini").contains("COM6=/dev/ttyUSB0"));

        qputenv("KELVANE_COM6", "/dev/ttyOTHER");
        QCOMPARE(F_CommDevice_Get(6), QString("/dev/ttyOTHER"));
        QCOMPARE(F_CommNumber_Get("/dev/ttyOTHER"), 6);
    }

    // The window lists the devices with their numbers and marks the cable; choosing the cable
    // chooses its number, and saving opens it and keeps it on that number.
    void chooseDevice()
    {
        LinkRig rig;
        metersim::Pty cable;
        G_PortFile = rig.home.file("Resource/Qmcomm.mas");
        ComFree free({2, 3});
        const QString path = cable.slavePath();
        S_SerialPortSource_Set([path] {
            return QList<SerialPortEntry>{device("/dev/ttyS0", "Built-in"), device(path, "USB-Serial", true)};
        });
        CommSetup &w = FormOf<CommSetup>();
        QCOMPARE(w.Lst_Devices->count(), 2);
        const int cableRow = w.Lst_Devices->item(0)->text().contains(path) ? 0 : 1;
        const QString text = w.Lst_Devices->item(cableRow)->text();
        QVERIFY2(text.startsWith("COM") && text.contains(L_F_COMM_SETUP_DEVICE_CABLE), qPrintable(text));
        QVERIFY(!w.Lst_Devices->item(1 - cableRow)->text().contains(L_F_COMM_SETUP_DEVICE_CABLE));
        const int n = F_CommNumber_Get(path);
        QVERIFY(n == 2 || n == 3);

        w.Lst_Devices_Click(cableRow);
        QCOMPARE(w.cmbCommNo->currentIndex(), n);
        QCOMPARE(w.m_intChangeFlg, short(-1));
        w.Cmd_Save_Click();
        QCOMPARE(MsgBoxScript::shown().last().text, QStringLiteral("変更しました。 <COM%1>").arg(n));
        QCOMPARE(G_CommPort, n);
        QVERIFY(FormOf<CommForm>().Comm->PortOpen());
        QCOMPARE(F_IniValue(QStringLiteral("SerialPorts/COM%1").arg(n), QString()), path);
        QCOMPARE(rig.home.read("Resource/Qmcomm.mas"), QByteArray(1, char(n)) + QByteArray(1, '\0'));
        QTRY_VERIFY(!FormLoaded<CommSetup>());
    }

    // No device present: the list says so and cannot be chosen.
    void noDevices()
    {
        testkit::TempHome home(false);
        S_SerialPortSource_Set([] { return QList<SerialPortEntry>{}; });
        CommSetup &w = FormOf<CommSetup>();
        QCOMPARE(w.Lst_Devices->count(), 1);
        QCOMPARE(w.Lst_Devices->item(0)->text(), L_F_COMM_SETUP_DEVICE_NONE);
        w.Lst_Devices_Click(0);
        QCOMPARE(w.m_intChangeFlg, short(0));
    }

    // A device held by another program: the box says so; the mapping and the port file stay.
    void deviceInUse()
    {
        LinkRig rig;
        metersim::Pty held;
        ComFree free({2, 3});
        G_PortFile = rig.home.file("Resource/Qmcomm.mas");
        rig.home.write("Resource/Qmcomm.mas", QByteArray("\x01\x00", 2));
        QSerialPort other;
        other.setPortName(held.slavePath());
        QVERIFY(other.open(QIODevice::ReadWrite));
        const QString path = held.slavePath();
        S_SerialPortSource_Set([path] { return QList<SerialPortEntry>{device(path, "USB-Serial", true)}; });
        CommSetup &w = FormOf<CommSetup>();
        w.Lst_Devices_Click(0);
        QCOMPARE(w.cmbCommNo->currentIndex(), 2);
        w.Cmd_Save_Click();
        const QString box = MsgBoxScript::shown().last().text;
        QVERIFY2(box.contains("COM2 ") && box.contains(L_F_COMM_SETUP_PORT_IN_USE) && box.contains(path), qPrintable(box));
        QCOMPARE(G_CommPort, 0);
        QCOMPARE(w.cmbCommNo->currentIndex(), 0);
        QCOMPARE(F_IniValue("SerialPorts/COM2", QString()), QString());
        QCOMPARE(rig.home.read("Resource/Qmcomm.mas"), QByteArray("\x01\x00", 2));
    }

    // Why a device cannot be opened, from its file's owner, group and mode and who asks.
    void failureKinds()
    {
        QTemporaryDir dir;
        const QString dev = dir.filePath("ttyUSB9");
        QFile f(dev);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        const struct group *dialout = ::getgrnam("dialout");
        const gid_t gid = dialout ? dialout->gr_gid : ::getegid();
        const QString groupName = dialout ? QString("dialout") : QString::fromLocal8Bit(::getgrgid(gid)->gr_name);
        if (::geteuid() == 0)
            QCOMPARE(::chown(QFile::encodeName(dev).constData(), 0, gid), 0);
        QCOMPARE(::chmod(QFile::encodeName(dev).constData(), 0660), 0);
        struct stat st {};
        QCOMPARE(::stat(QFile::encodeName(dev).constData(), &st), 0);

        T_PortUser stranger{4242, 4242, {}};
        T_PortFailure f1 = F_PortFailure_Get(dev, QSerialPort::PermissionError, "Permission denied", stranger);
        QCOMPARE(int(f1.kind), int(PortProblem::NoPermission));
        QCOMPARE(f1.group, groupName);
        const QString words = F_PortFailure_Text(f1);
        QVERIFY(words.startsWith(L_F_COMM_SETUP_PORT_NO_PERMISSION_1 + groupName + L_F_COMM_SETUP_PORT_NO_PERMISSION_2));

        T_PortUser member{4242, 4242, {uint(st.st_gid)}};
        QCOMPARE(int(F_PortFailure_Get(dev, QSerialPort::PermissionError, "", member).kind), int(PortProblem::InUse));
        T_PortUser owner{uint(st.st_uid), 4242, {}};
        QCOMPARE(int(F_PortFailure_Get(dev, QSerialPort::PermissionError, "", owner).kind), int(PortProblem::InUse));
        T_PortFailure other = F_PortFailure_Get(dev, QSerialPort::UnsupportedOperationError, "Not a tty", owner);
        QCOMPARE(int(other.kind), int(PortProblem::Other));
        QVERIFY(F_PortFailure_Text(other).contains("Not a tty"));
        QCOMPARE(int(F_PortFailure_Get(dir.filePath("gone"), QSerialPort::DeviceNotFoundError, "").kind),
                 int(PortProblem::NotPresent));
    }
};
KELVANE_TEST(PortListTest);
#include "tst_portlist.moc"
