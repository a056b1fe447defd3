/*
 * Lets the user tie the meter link to no port or to COM1 to COM16, and makes the choice permanent
 * only once the port has opened. The combo box index doubles as the COM number, with 0 for no
 * port. A click in the device list sets both that index and m_device, while a choice in the combo
 * box drops m_device again. Either one sets m_intChangeFlg to -1, which makes the save button
 * blink and the close handler ask first. A successful save closes the window; a failed open leaves
 * it up, set back to no port.
 */
#include "meterlink/commsetup.h"

#include "frame/globals.h"
#include "frame/language.h"
#include "frame/errlog.h"
#include "frame/progfolder.h"
#include "meterlink/commform.h"
#include "meterlink/linkglobals.h"
#include "meterlink/linkhooks.h"
#include "platform/forms.h"
#include "platform/inisettings.h"
#include "platform/msgbox.h"
#include "platform/screen.h"
#include "uitexts/uitexts_gen.h"

#include <QCloseEvent>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>

bool F_PortFile_Write(const QString &path, short port)
{
    QFile f(path);
    // ReadWrite does not truncate, so whatever follows the first two bytes of an existing file
    // survives the write.
    if (!f.open(QIODevice::ReadWrite))
        return false;
    // The cast to unsigned keeps the shift below free of sign bits. Port 16 is written as the
    // bytes 10 00 in hexadecimal.
    const unsigned short v = static_cast<unsigned short>(port);
    const char bytes[2] = {char(v & 0xFF), char(v >> 8)};
    const bool ok = f.seek(0) && f.write(bytes, 2) == 2;
    f.close();
    return ok;
}

CommSetup::CommSetup()
{
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // Wider and taller than the choice alone needs: the devices present are listed below it.
    setFixedSize(F_Twips(9000), F_Twips(4200));
    Lbl_Comm = new QLabel(this);
    Lbl_Comm->setGeometry(F_TwipsRect(240, 300, 1500, 300));
    cmbCommNo = new QComboBox(this);
    cmbCommNo->setGeometry(F_TwipsRect(1800, 240, 2400, 360));
    Lbl_Devices = new QLabel(this);
    Lbl_Devices->setGeometry(F_TwipsRect(240, 780, 8520, 300));
    Lst_Devices = new QListWidget(this);
    Lst_Devices->setGeometry(F_TwipsRect(240, 1080, 8520, 2280));
    Cmd_DevMgmt = new QPushButton(this);
    Cmd_DevMgmt->setGeometry(F_TwipsRect(240, 3570, 1300, 420));
    Cmd_Save = new QPushButton(this);
    Cmd_Save->setGeometry(F_TwipsRect(6000, 3570, 1300, 420));
    Cmd_Close = new QPushButton(this);
    Cmd_Close->setGeometry(F_TwipsRect(7460, 3570, 1300, 420));
    Timer1 = new QTimer(this);
    Timer1->setInterval(500);

    // Must run before the index is set below, because it empties and refills the combo box.
    S_CommSetupText_Set();
    if (QScreen *s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
    if (G_MeterLinkHooks().mainteMenuVisible)
        G_MeterLinkHooks().mainteMenuVisible(false);
    // A value outside 0 to 16 has no entry, and the combo box then stays on its first one, no
    // port.
    if (G_CommPortOpen >= 0 && G_CommPortOpen <= 16)
        cmbCommNo->setCurrentIndex(G_CommPortOpen);
    // Comes after the index is set, since filling the list also marks the row that belongs to the
    // chosen number.
    S_Devices_Fill();
    // There is no device manager to start on this system.
    Cmd_DevMgmt->setEnabled(false);
    m_intChangeFlg = 0;
    S_SaveColor_Set(0xFFC0C0);

    // The activated signal fires on user choices only. The setCurrentIndex calls in this class
    // therefore do not reach cmbCommNo_Click, which would clear the device that a list click has
    // just stored.
    connect(cmbCommNo, QOverload<int>::of(&QComboBox::activated), this, [this] { cmbCommNo_Click(); });
    connect(Lst_Devices, &QListWidget::itemClicked, this,
            [this](QListWidgetItem *it) { Lst_Devices_Click(Lst_Devices->row(it)); });
    connect(Cmd_Save, &QPushButton::clicked, this, [this] { Cmd_Save_Click(); });
    connect(Cmd_Close, &QPushButton::clicked, this, [this] { Cmd_Close_Click(); });
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1_Timer(); });
    Timer1->start();
}

void CommSetup::S_CommSetupText_Set()
{
    setWindowTitle(L_F_COMM_SETUP_FRM_CAPTION_1);
    Lbl_Comm->setText(L_F_COMM_SETUP_FRM_COMM_1);
    Lbl_Devices->setText(L_F_COMM_SETUP_LBL_DEVICES_1);
    Cmd_DevMgmt->setText(L_F_COMM_SETUP_CMD_DEVICE_MGR_1);
    Cmd_Save->setText(L_F_COMM_SETUP_Cmd_Save_1);
    Cmd_Close->setText(L_F_COMM_SETUP_CMD_CLOSE_1);
    if (G_Language != QLatin1String("Japanese")) {
        const QFont f(G_FONT_NAME_1, G_FONT_SIZE_1);
        for (QWidget *w : std::initializer_list<QWidget *>{this, Lbl_Comm, cmbCommNo, Lbl_Devices, Lst_Devices, Cmd_DevMgmt, Cmd_Save, Cmd_Close})
            w->setFont(f);
    }
    // The entries must stay in this order without gaps: the index is used directly as the port
    // number, so entry 0 is no port and entry 5 is COM5.
    cmbCommNo->clear();
    cmbCommNo->addItem(L_F_COMM_SETUP_OPT_COMM_NO_0);
    for (int i = 1; i <= 16; ++i)
        cmbCommNo->addItem(QStringLiteral("COM%1").arg(i));
}

void CommSetup::S_SaveColor_Set(unsigned bbggrr)
{
    // The colour is kept as a number beside the style sheet so that the timer can tell which of
    // the two blink colours is showing.
    m_saveColor = bbggrr;
    Cmd_Save->setStyleSheet(QStringLiteral("background:%1;").arg(F_VbColor(bbggrr).name()));
}

void CommSetup::S_Devices_Fill()
{
    Lst_Devices->clear();
    const QList<SerialPortEntry> ports = F_SerialPorts_Get();
    if (ports.isEmpty()) {
        auto *it = new QListWidgetItem(L_F_COMM_SETUP_DEVICE_NONE, Lst_Devices);
        // Without flags the placeholder row cannot be selected, and Lst_Devices_Click ignores it
        // through its ItemIsEnabled test.
        it->setFlags(Qt::NoItemFlags);
        return;
    }
    for (const SerialPortEntry &p : ports) {
        // A device without a COM number shows "-". The first column is padded to seven characters,
        // so "COM3" is followed by three spaces and "COM16" by two.
        const int n = F_CommNumber_Get(p.location);
        QString text = (n > 0 ? QStringLiteral("COM%1").arg(n) : QStringLiteral("-")).leftJustified(7)
                       + p.location;
        QString about = p.description;
        // The manufacturer is added only when the description does not already contain it, and the
        // comma only when there is a description to separate it from.
        if (!p.manufacturer.isEmpty() && !about.contains(p.manufacturer))
            about += (about.isEmpty() ? QString() : QStringLiteral(", ")) + p.manufacturer;
        if (!about.isEmpty())
            text += QStringLiteral("  ") + about;
        if (F_MeterCable_Is(p))
            text += QStringLiteral("  ★") + L_F_COMM_SETUP_DEVICE_CABLE;
        auto *it = new QListWidgetItem(text, Lst_Devices);
        // The row carries its location and COM number as item data, so that clicks and row marking
        // need not parse the displayed text.
        it->setData(Qt::UserRole, p.location);
        it->setData(Qt::UserRole + 1, n);
        if (F_MeterCable_Is(p)) {
            QFont f = it->font();
            f.setBold(true);
            it->setFont(f);
        }
    }
    S_DeviceRow_Mark();
}

// The row of the chosen number's device is the current one; none when no device has it.
void CommSetup::S_DeviceRow_Mark()
{
    const int n = cmbCommNo->currentIndex();
    Lst_Devices->setCurrentRow(-1);
    for (int r = 0; r < Lst_Devices->count(); ++r) {
        const QListWidgetItem *it = Lst_Devices->item(r);
        // Index 0 matches nothing, otherwise devices without a number would be marked for no port.
        // When a device was picked from the list, its location must match as well as the number.
        if (n > 0 && it->data(Qt::UserRole + 1).toInt() == n
            && (m_device.isEmpty() || m_device == it->data(Qt::UserRole).toString()))
            Lst_Devices->setCurrentRow(r);
    }
}

void CommSetup::Lst_Devices_Click(int row)
{
    const QListWidgetItem *it = Lst_Devices->item(row);
    if (!it || !(it->flags() & Qt::ItemIsEnabled))
        return;
    m_device = it->data(Qt::UserRole).toString();
    int n = it->data(Qt::UserRole + 1).toInt();
    if (n == 0) {
        // More than sixteen devices: this one takes the first number no device has.
        const QMap<int, QString> map = F_CommMap_Get();
        // The loop has no body; it stops at the first free number. With 1, 2 and 4 taken it ends
        // at 3. With all sixteen taken it ends at 17, which is brought back to 16, and a save then
        // stores this device under COM16.
        for (n = 1; n <= 16 && map.contains(n); ++n) {
        }
        if (n > 16)
            n = 16;
    }
    cmbCommNo->setCurrentIndex(n);
    // Set directly, not through S_DeviceRow_Mark: a device that has just been given a number still
    // has 0 in its row data and would not be found.
    Lst_Devices->setCurrentRow(row);
    m_intChangeFlg = -1;
}

void CommSetup::cmbCommNo_Click()
{
    m_intChangeFlg = -1;
    // Choosing by number gives up the picked device, so a save then leaves the stored mappings
    // alone.
    m_device.clear();
    S_DeviceRow_Mark();
}

void CommSetup::Timer1_Timer()
{
    // The timer runs all the time the window is up, but the colour swaps only while a change is
    // pending, once every 500 ms.
    if (m_intChangeFlg == -1)
        S_SaveColor_Set(m_saveColor == 0xFFC0C0 ? 0x8080FF : 0xFFC0C0);
}

void CommSetup::Cmd_Save_Click()
{
    // In this state the click has no effect at all: the window stays open and the pending change
    // is kept.
    if (G_MeterExchangeState == 2)
        return;
    const int i = cmbCommNo->currentIndex();
    bool saved = false;
    auto fileWrite = [](short port) {
        if (!F_PortFile_Write(G_PortFile, port))
            S_ErrLog_Write(0, 75, QStringLiteral("CommSetup"), QStringLiteral("Path/File access error"));
    };
    if (i == 0) {
        G_CommPortOpen = 0;
        G_CommPort = 0;
        F_MsgBox(L_F_COMM_SETUP_MESSAGE_01 + " <" + cmbCommNo->itemText(0) + ">", vbInformation);
        fileWrite(0);
        // The flag is raised just for the time in which the form closes its port and is unloaded,
        // and the port is closed first.
        G_CommFormClosing = 1;
        if (FormLoaded<CommForm>()) {
            FormOf<CommForm>().S_Port_Close();
            FormUnload<CommForm>();
        }
        G_CommFormClosing = 0;
        saved = true;
    } else if (i >= 1 && i <= 16) {
        // The chosen device goes onto the chosen number first, so that opening COMi opens it;
        // a failed open puts the stored mappings back, as the port file stays untouched.
        const QMap<QString, QString> mappings = F_IniGroup_Get(QStringLiteral("SerialPorts"));
        const bool mapped = !m_device.isEmpty();
        if (mapped && !F_CommMapping_Store(i, m_device))
            S_ErrLog_Write(0, 75, QStringLiteral("CommSetup"), QStringLiteral("Path/File access error"));
        const bool opened = F_CommPort_Open(i);
        if (!opened && mapped) {
            const QMap<QString, QString> now = F_IniGroup_Get(QStringLiteral("SerialPorts"));
            // Walks the keys as they are now, so a key that was added by the store is found too.
            // It has no value in the copy and is set to an empty string.
            for (auto it = now.cbegin(); it != now.cend(); ++it)
                S_IniValue_Set(QStringLiteral("SerialPorts/") + it.key(), mappings.value(it.key()));
        }
        if (opened) {
            G_CommPort = G_CommPortOpen;
            G_MsgBoxOpen = 1;
            F_MsgBox(L_F_COMM_SETUP_MESSAGE_01 + " <" + cmbCommNo->itemText(i) + ">", vbInformation);
            G_MsgBoxOpen = 0;
            fileWrite(short(i));
            CommForm &c = FormOf<CommForm>();
            c.show();
            c.setWindowState(c.windowState() | Qt::WindowMinimized);
            saved = true;
        } else {
            // After a failed open the choice returns to no port, and the list is rebuilt because
            // the mappings, and with them the numbers shown, may have changed back.
            cmbCommNo->setCurrentIndex(0);
            m_device.clear();
            S_Devices_Fill();
        }
    }
    // Cleared after a failed open too, so the blinking stops and closing the window then asks
    // nothing.
    m_intChangeFlg = 0;
    if (saved) {
        m_closing = true;
        close();
    }
}

void CommSetup::Cmd_Close_Click() { close(); }

void CommSetup::closeEvent(QCloseEvent *e)
{
    // Asks only when a change is pending and the close does not come from a save. No is the
    // default button and keeps the window open.
    if (!m_closing && m_intChangeFlg == -1
        && F_MsgBox(L_F_SMBG_DATA_DISP_D_MESSAGE_01, vbYesNo | vbQuestion | vbDefaultButton2) == vbNo) {
        e->ignore();
        return;
    }
    e->accept();
    // Undoes the call with false made in the constructor, so it belongs after the point where the
    // close can still be refused.
    if (G_MeterLinkHooks().mainteMenuVisible)
        G_MeterLinkHooks().mainteMenuVisible(true);
    // unloaded once the click that closed it has returned
    QTimer::singleShot(0, [] { FormUnload<CommSetup>(); });
}
