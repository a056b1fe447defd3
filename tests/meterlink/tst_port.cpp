// Port naming, the USB cable's detection and the port set-up window.
#include "linkrig.h"

#include "meterlink/commsetup.h"
#include "uitexts/uitexts_gen.h"

// The tests name devices through the KELVANE_COM variables. These belong to the whole process, so
// each number that is changed goes back through testkit::comReset.
class MeterPortTest : public QObject {
    Q_OBJECT
private slots:
    void deviceNaming()
    {
        qputenv("KELVANE_COM7", "/dev/ttyTEST7");
        QCOMPARE(F_CommDevice_Get(7), QStringLiteral("/dev/ttyTEST7"));
        QCOMPARE(F_CommNumber_Get("/dev/ttyTEST7"), 7);
        testkit::comReset(7);
        QCOMPARE(F_CommDevice_Get(0), QString());
        // without the variable COMn is the n-th listed device
        const QStringList list = F_SerialDevices_List();
        // The variable wins over the device list, so it has to go before the list can decide.
        qunsetenv("KELVANE_COM1");
        const QString first = F_CommDevice_Get(1);
        // Put back before the comparison, since a failing QCOMPARE leaves the function at once.
        testkit::comReset(1);
        // A machine without serial devices has nothing to compare with.
        if (!list.isEmpty())
            QCOMPARE(first, list.first());
    }

    void usbCable_data()
    {
        QTest::addColumn<int>("vendor");
        QTest::addColumn<int>("product");
        QTest::addColumn<bool>("opens");
        QTest::addColumn<int>("expect");
        // Only a matching cable that can also be opened yields its number; every other row expects
        // 0.
        QTest::newRow("cable, port free") << 0x0d5a << 0x0011 << true << 12;
        QTest::newRow("cable, port busy") << 0x0d5a << 0x0011 << false << 0;
        // This row and the next differ from the cable in one id each, so a match on vendor or
        // product alone would be caught.
        QTest::newRow("another device") << 0x0d5a << 0x0012 << true << 0;
        QTest::newRow("another vendor") << 0x0403 << 0x0011 << true << 0;
    }
    void usbCable()
    {
        QFETCH(int, vendor);
        QFETCH(int, product);
        QFETCH(bool, opens);
        QFETCH(int, expect);
        // The expected 12 comes from here: the path of the found cable is turned back into the
        // number of this variable.
        qputenv("KELVANE_COM12", "/dev/ttyCABLE");
        QList<SerialPortEntry> ports;
        ports << SerialPortEntry{"/dev/ttyS0", false, 0, 0}
              << SerialPortEntry{"/dev/ttyCABLE", true, quint16(vendor), quint16(product)};
        QStringList probed;
        // The lambda stands in for opening the device: it notes the path and answers with the
        // row's value.
        const int n = F_UsbCommPort_Find(ports, [&](const QString &p) {
            probed << p;
            return opens;
        });
        testkit::comReset(12);
        QCOMPARE(n, expect);
        // Ports that are not the cable must not be opened just to look for it.
        QVERIFY(probed.size() <= 1);
    }
};
KELVANE_TEST(MeterPortTest);

// The handlers are called by hand. A test picks an entry, calls cmbCommNo_Click to register the
// change and then saves or closes.
class CommSetupTest : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        // Otherwise the path could still point into the home directory of an earlier test.
        G_PortFile = QString();
        G_MeterExchangeState = 0;
    }

    void saveNone()
    {
        LinkRig rig;
        G_PortFile = rig.home.file("Resource/Qmcomm.mas");
        G_CommPortOpen = 1;
        CommSetup &w = FormOf<CommSetup>();
        // Entry 0 means no port and entry n means COMn, so 17 entries reach up to COM16.
        QCOMPARE(w.cmbCommNo->count(), 17);
        QCOMPARE(w.cmbCommNo->currentIndex(), 1);
        w.cmbCommNo->setCurrentIndex(0);
        w.cmbCommNo_Click();
        w.Cmd_Save_Click();
        // The number is stored as two bytes. The length is given because the literal consists of
        // NULs, at which a plain C string would end.
        QCOMPARE(rig.home.read("Resource/Qmcomm.mas"), QByteArray("\0\0", 2));
        QCOMPARE(G_CommPort, 0);
        QVERIFY(!FormLoaded<CommForm>());
        QCOMPARE(MsgBoxScript::shown().last().text, QStringLiteral("変更しました。 <なし>"));
        // The window goes away through the event loop, not within the click, hence the retry.
        QTRY_VERIFY(!FormLoaded<CommSetup>());
    }

    void savePort()
    {
        LinkRig rig;
        // A second pseudo-terminal gives COM2 a device that really opens.
        metersim::Pty second;
        qputenv("KELVANE_COM2", second.slavePath().toLocal8Bit());
        G_PortFile = rig.home.file("Resource/Qmcomm.mas");
        // Two records of two bytes, low byte first: 5 and 7. Saving COM2 may only turn the 5 into
        // a 2.
        rig.home.write("Resource/Qmcomm.mas", QByteArray("\x05\x00\x07\x00", 4));
        CommSetup &w = FormOf<CommSetup>();
        w.cmbCommNo->setCurrentIndex(2);
        w.cmbCommNo_Click();
        w.Cmd_Save_Click();
        testkit::comReset(2);
        // record 1 replaced, the rest of the file left as it was
        QCOMPARE(rig.home.read("Resource/Qmcomm.mas"), QByteArray("\x02\x00\x07\x00", 4));
        QCOMPARE(G_CommPort, 2);
        QCOMPARE(G_CommPortOpen, 2);
        QVERIFY(FormOf<CommForm>().Comm->PortOpen());
        QCOMPARE(FormOf<CommForm>().Label4->text(), QStringLiteral("COM = 2"));
        QCOMPARE(MsgBoxScript::shown().last().text, QStringLiteral("変更しました。 <COM2>"));
        QCOMPARE(int(G_MsgBoxOpen), 0);
    }

    void saveBusyPort()
    {
        LinkRig rig;
        // No such device exists, so opening it fails.
        qputenv("KELVANE_COM3", "/nonexistent/ttyNONE");
        G_PortFile = rig.home.file("Resource/Qmcomm.mas");
        rig.home.write("Resource/Qmcomm.mas", QByteArray("\x01\x00", 2));
        CommSetup &w = FormOf<CommSetup>();
        w.cmbCommNo->setCurrentIndex(3);
        w.cmbCommNo_Click();
        w.Cmd_Save_Click();
        testkit::comReset(3);
        QVERIFY(MsgBoxScript::shown().last().text.contains(QStringLiteral("COM3 ")));
        QCOMPARE(MsgBoxScript::shown().last().icon(), int(vbExclamation));
        // After the failure the running program has no port, while the file keeps its old number
        // 1.
        QCOMPARE(w.cmbCommNo->currentIndex(), 0);
        QCOMPARE(rig.home.read("Resource/Qmcomm.mas"), QByteArray("\x01\x00", 2));
        QCOMPARE(G_CommPort, 0);
        QCOMPARE(FormOf<CommForm>().Label4->text(), QStringLiteral("COM = ?"));
        // The failed choice no longer counts as a pending change.
        QCOMPARE(w.m_intChangeFlg, short(0));
        QVERIFY(FormLoaded<CommSetup>());
        // A failed save leaves the window open, so the test unloads it itself.
        FormUnload<CommSetup>();
    }

    void saveIgnoredDuringDownload()
    {
        LinkRig rig;
        G_PortFile = rig.home.file("Resource/Qmcomm.mas");
        G_MeterExchangeState = 2;
        CommSetup &w = FormOf<CommSetup>();
        w.cmbCommNo->setCurrentIndex(0);
        w.Cmd_Save_Click();
        QVERIFY(!rig.home.exists("Resource/Qmcomm.mas"));
        // Entry 0 would unload this form, as in saveNone; during a download the save does nothing.
        QVERIFY(FormLoaded<CommForm>());
        G_MeterExchangeState = 0;
        FormUnload<CommSetup>();
    }

    void closeAsksAboutChange()
    {
        testkit::TempHome home(false);
        CommSetup &w = FormOf<CommSetup>();
        w.show();
        w.cmbCommNo_Click();
        const unsigned before = w.SaveColor();
        // One tick by hand: while a change is pending the save button's colour has to alternate.
        w.Timer1_Timer();
        QVERIFY(w.SaveColor() != before);
        // The answer is laid down before the click that raises the box. No keeps the window, Yes
        // closes it.
        MsgBoxScript::answer(vbNo);
        w.Cmd_Close_Click();
        QVERIFY(w.isVisible());
        QCOMPARE(MsgBoxScript::shown().last().text, L_F_SMBG_DATA_DISP_D_MESSAGE_01);
        MsgBoxScript::answer(vbYes);
        w.Cmd_Close_Click();
        QTRY_VERIFY(!FormLoaded<CommSetup>());
    }
};
KELVANE_TEST(CommSetupTest);

#include "tst_port.moc"
