#include "app/menumain.h"
#include "frame/compact.h"
#include "frame/db.h"
#include "frame/globals.h"
#include "frame/language.h"
#include "app/menumainte.h"
#include "app/password.h"
#include "frame/locale_format.h"
#include "frame/schema.h"
#include "frame/slots.h"
#include "frame/errlog.h"
#include "frame/progfolder.h"
#include "app/startup.h"
#include "exchange/dialup.h"
#include "meterlink/commform.h"
#include "patients/patientlock.h"
#include "records/patient.h"
#include "reports/printer.h"
#include "settings/master.h"
#include "settings/unitsetting.h"
#include "platform/apppath.h"
#include "platform/errors.h"
#include "platform/forms.h"
#include "platform/msgbox.h"
#include "platform/progend.h"
#include "platform/screen.h"
#include "uitexts/uitexts_gen.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QFileInfo>
#include <QOperatingSystemVersion>
#include <QScreen>
#include <QSqlQuery>

QString F_VersionText()
{
    return QString::number(KELVANE_VERSION_MAJOR) + "." + QString::number(KELVANE_VERSION_MINOR) +
           QString::number(KELVANE_VERSION_PATCH);
}

Frm_MenuMain::Frm_MenuMain()
{
    S_MainMenu_Set(this);
    setFixedSize(F_Twips(11850), F_Twips(8295));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);

    Picture1 = new QWidget(this);
    Picture1->setGeometry(F_TwipsRect(975, 720, 10785, 1965));
    // Above the strip that the white box covers in the other languages.
    Lbl_Title_01 = F_Label_New(Picture1, 1200, 880, 8000, 500);
    Lbl_Title_02 = F_Label_New(this, 120, 120, 9000, 500);
    QFont tf = Lbl_Title_02->font();
    tf.setBold(true);
    tf.setPointSize(18);
    Lbl_Title_02->setFont(tf);
    Pic_Dummy1 = new QWidget(this);
    Pic_Dummy1->setGeometry(F_TwipsRect(975, 2220, 7000, 495));
    Pic_Dummy1->setAutoFillBackground(true);
    Pic_Dummy1->hide();

    const int rowTop[3] = {3465, 4335, 5205};
    const int barTop[3] = {3390, 4260, 5130};
    const int barWidth[3] = {7320, 4530, 4530};
    const int cmdTop[3] = {3435, 4305, 5175};
    for (int i = 0; i < 3; ++i) {
        Lbl_MenuList[i] = F_Label_New(this, 120, rowTop[i], 1650, 600);
        Lbl_Bar1[i] = new QFrame(this);
        Lbl_Bar1[i]->setGeometry(F_TwipsRect(120, barTop[i], barWidth[i], 45));
        Lbl_Bar1[i]->setAutoFillBackground(true);
        QPalette p = Lbl_Bar1[i]->palette();
        p.setColor(QPalette::Window, F_VbColor(0xC08000));
        Lbl_Bar1[i]->setPalette(p);
        Txt_MenuList[i] = new QLineEdit(this);
        Txt_MenuList[i]->setGeometry(F_TwipsRect(120, rowTop[i], 1650, 600));
        Txt_MenuList[i]->setFrame(false);
        Txt_MenuList[i]->setReadOnly(true);
        Txt_MenuList[i]->hide();
    }
    Cmd_DataDisp_Local = F_Button_New(this, 1830, cmdTop[0], 2760, 720);
    Cmd_DataReceive_Local = F_Button_New(this, 1830, cmdTop[1], 2760, 720);
    Cmd_MenuMainte = F_Button_New(this, 1830, cmdTop[2], 2760, 720);
    Cmd_DataDisp_Orvio = F_Button_New(this, 4620, cmdTop[0], 2760, 720);
    Txt_MenuMainte = new QLineEdit(this);
    Txt_MenuMainte->setGeometry(F_TwipsRect(1900, cmdTop[2] + 200, 2620, 320));
    Txt_MenuMainte->setFrame(false);
    Txt_MenuMainte->setReadOnly(true);
    Txt_MenuMainte->hide();
    Cmd_Lock = F_Button_New(this, 8220, 7530, 1695, 495);
    Cmd_UnLock = F_Button_New(this, 8220, 7530, 1695, 495);
    Cmd_Exit = F_Button_New(this, 10035, 7530, 1695, 495);

    Frame_DispLock = new QFrame(this);
    Frame_DispLock->setGeometry(F_TwipsRect(60, 3135, 11715, 3585));
    Frame_DispLock->setAutoFillBackground(true);
    Picture_Lock = new QWidget(Frame_DispLock);
    Picture_Lock->setGeometry(0, 0, Frame_DispLock->width(), Frame_DispLock->height());
    Picture_Lock->setAutoFillBackground(true);
    Picture_ImageLock = F_Label_New(Picture_Lock, 120, 120, 1500, 1500);
    Frm_DispMesLock = new QFrame(Picture_Lock);
    Frm_DispMesLock->setGeometry(F_TwipsRect(1800, 60, 9700, 2600));
    Frm_DispMesLock->setFrameShape(QFrame::Box);
    Frm_DispMesLock_Caption = F_Label_New(Frm_DispMesLock, 120, 0, 3000, 300);
    // Steps 1 and 2 carry an indented note on a second line.
    const int msgTop[5] = {300, 660, 1260, 1860, 2220};
    const int msgHeight[5] = {340, 580, 580, 340, 340};
    for (int i = 0; i < 5; ++i) {
        Lbl_Message[i] = F_Label_New(Frm_DispMesLock, 240, msgTop[i], 9300, msgHeight[i]);
        QPalette p = Lbl_Message[i]->palette();
        p.setColor(QPalette::WindowText, Qt::blue);
        Lbl_Message[i]->setPalette(p);
    }
    // The instruction picture lies over the step labels; Polish shows it instead of them.
    Pic_Message = F_Label_New(Frm_DispMesLock, 120, 280, 9460, 2280);
    Pic_Message->setAutoFillBackground(true);
    Pic_Message->hide();
    Lbl_QM5731_Mes1 = F_Label_New(Picture_Lock, 1800, 2760, 9700, 300);
    Lbl_QM5731_Mes2 = F_Label_New(Picture_Lock, 1800, 3060, 9700, 300);
    Frame_DispLock->hide();

    Lst_Message = new QListWidget(this);
    Lst_Message->hide();
    Lst_Message2 = new QListWidget(this);
    Lst_Message2->hide();
    Lbl_Version = F_Label_New(this, 120, 7980, 3000, 255);
    Lbl_Attention = F_Label_New(this, 3200, 7980, 5000, 255);
    Lbl_Notice = F_Label_New(this, 8300, 7980, 3400, 255);
    Label1 = F_Label_New(this, 120, 2800, 6000, 300);
    Label1->hide();
    Lbl_Url = F_Label_New(this, 120, 7700, 8000, 255);
    Lbl_Url->hide();

    connect(Cmd_Exit, &QPushButton::clicked, this, &Frm_MenuMain::Cmd_Exit_Click);
    connect(Cmd_Lock, &QPushButton::clicked, this, [this] { Cmd_Lock_Click(); });
    connect(Cmd_UnLock, &QPushButton::clicked, this, [this] { Cmd_UnLock_Click(); });
    connect(Cmd_DataDisp_Local, &QPushButton::clicked, this, [this] { Cmd_DataDisp_Local_Click(); });
    connect(Cmd_DataReceive_Local, &QPushButton::clicked, this, [this] { Cmd_DataReceive_Local_Click(); });
    connect(Cmd_MenuMainte, &QPushButton::clicked, this, [this] { Cmd_MenuMainte_Click(); });
    Txt_MenuMainte->installEventFilter(this);
}

Frm_MenuMain::~Frm_MenuMain() = default;

void Frm_MenuMain::S_FormText_Apply()
{
    setWindowTitle(L_F_MENU_MAIN_D_FRM_CAPTION_1);
    Lbl_Title_02->setText(" " + L_F_MENU_MAIN_D_Lbl_Title_02);
    Lbl_MenuList[0]->setText(L_F_MENU_MAIN_D_LBL_MENU_LIST_0);
    Lbl_MenuList[1]->setText(L_F_MENU_MAIN_D_LBL_MENU_LIST_1);
    Lbl_MenuList[2]->setText(L_F_MENU_MAIN_D_LBL_MENU_LIST_2);
    Lbl_Message[0]->setText(L_F_MENU_MAIN_D_Lbl_Message_0);
    Lbl_Message[1]->setText(L_F_MENU_MAIN_D_LBL_MESSAGE_1 + "\r\n   " + L_F_MENU_MAIN_D_Lbl_Message_5);
    Lbl_Message[2]->setText(L_F_MENU_MAIN_D_Lbl_Message_2 + "\r\n   " + L_F_MENU_MAIN_D_Lbl_Message_6);
    Lbl_Message[3]->setText(L_F_MENU_MAIN_D_Lbl_Message_3);
    Lbl_Message[4]->setText(L_F_MENU_MAIN_D_Lbl_Message_4);
    Frm_DispMesLock_Caption->setText(L_F_MENU_MAIN_D_FRM_DISP_MESLOCK_1);
    Lbl_Attention->setText(L_F_MENU_MAIN_D_LBL_ATTENTION_1);
    Lbl_QM5731_Mes1->setText(L_F_MENU_MAIN_D_Lbl_QM5731_Mes_1);
    Lbl_QM5731_Mes2->setText(L_F_MENU_MAIN_D_Lbl_QM5731_Mes_2);
    Cmd_DataDisp_Local->setText(L_F_MENU_MAIN_D_CMD_DATA_DISP_1);
    Cmd_DataReceive_Local->setText(L_F_MENU_MAIN_D_CMD_DATA_RECEIVE_1);
    Cmd_MenuMainte->setText(L_F_MENU_MAIN_D_CMD_MENU_MAINTE_1);
    Cmd_Lock->setText(L_F_MENU_MAIN_D_CMD_LOCK_1);
    Cmd_UnLock->setText(L_F_MENU_MAIN_D_CMD_UNLOCK_1);
    Cmd_Exit->setText(L_F_MENU_MAIN_D_CMD_EXIT_1);

    const bool japanese = G_Language == QLatin1String("Japanese");
    const bool polish = G_Language == QLatin1String("Polish");
    const auto sized = S_ControlFont_Set;
    if (japanese) {
        for (QLabel *l : Lbl_MenuList)
            sized(l, QString(), 10);
    } else {
        setFont(QFont(G_FONT_NAME_1, G_FONT_SIZE_1));
        sized(Lbl_Title_01, G_FONT_NAME_1, 14);
        sized(Lbl_Title_02, G_FONT_NAME_1, 16);
        for (QLabel *l : Lbl_MenuList)
            sized(l, G_FONT_NAME_1, 9);
        sized(Txt_MenuList[2], G_FONT_NAME_1, 9);
        for (QLabel *l : Lbl_Message)
            sized(l, G_FONT_NAME_1, 9);
        for (QWidget *w : std::initializer_list<QWidget *>{Lbl_Version, Lbl_Attention, Lbl_Notice, Lbl_QM5731_Mes1,
                                                           Lbl_QM5731_Mes2, Cmd_DataDisp_Local, Cmd_DataReceive_Local,
                                                           Cmd_MenuMainte, Cmd_Lock, Cmd_UnLock, Cmd_Exit,
                                                           Frm_DispMesLock, Frm_DispMesLock_Caption})
            sized(w, G_FONT_NAME_1, G_FONT_SIZE_1);
        if (polish) {
            Txt_MenuList[2]->setText(L_F_MENU_MAIN_D_LBL_MENU_LIST_2);
            Txt_MenuList[2]->move(Lbl_MenuList[2]->pos());
            Lbl_MenuList[2]->hide();
            Lbl_QM5731_Mes1->hide();
            Lbl_QM5731_Mes2->hide();
            Txt_MenuMainte->setText(L_F_MENU_MAIN_D_CMD_MENU_MAINTE_1);
            Txt_MenuMainte->move(Txt_MenuMainte->x(), F_Twips(5460));
            sized(Txt_MenuMainte, G_FONT_NAME_1, G_FONT_SIZE_1);
            Txt_MenuMainte->raise();
        } else {
            Txt_MenuList[2]->hide();
            Txt_MenuMainte->hide();
            Lst_Message->hide();
            Lst_Message2->hide();
            Pic_Message->hide();
        }
    }

    QPalette p = Pic_Dummy1->palette();
    p.setColor(QPalette::Window, Qt::white);
    Pic_Dummy1->setPalette(p);
    if (!japanese) {
        Pic_Dummy1->show();
        Pic_Dummy1->raise();
        const bool italic = G_Language == QLatin1String("English") || polish;
        if (italic) {
            QFont f = Lbl_Title_02->font();
            f.setItalic(true);
            Lbl_Title_02->setFont(f);
        }
        QList<QWidget *> rows(Lbl_MenuList.begin(), Lbl_MenuList.end());
        rows << Txt_MenuList[2];
        for (QWidget *w : rows) {
            QFont f = w->font();
            f.setItalic(italic);
            f.setBold(true);
            w->setFont(f);
        }
    }
}

void Frm_MenuMain::S_Menu_Lock()
{
    const bool polish = G_Language == QLatin1String("Polish");
    G_OperationLock = true;
    Frame_DispLock->show();
    Frame_DispLock->raise();
    for (QPushButton *b : {Cmd_DataDisp_Local, Cmd_DataReceive_Local, Cmd_MenuMainte, Cmd_Lock, Cmd_Exit})
        b->hide();
    Cmd_DataDisp_Orvio->hide();
    Cmd_UnLock->show();
    Pic_Message->setVisible(polish);
    Txt_MenuList[2]->hide();
    Txt_MenuMainte->hide();
}

void Frm_MenuMain::Menu_UnLock()
{
    const bool polish = G_Language == QLatin1String("Polish");
    G_OperationLock = false;
    Frame_DispLock->hide();
    for (QPushButton *b : {Cmd_DataDisp_Local, Cmd_DataReceive_Local, Cmd_MenuMainte, Cmd_Lock, Cmd_Exit})
        b->show();
    Cmd_DataDisp_Orvio->setVisible(G_Language == QLatin1String("Japanese"));
    Cmd_UnLock->hide();
    Pic_Message->hide();
    Txt_MenuList[2]->setVisible(polish);
    Txt_MenuMainte->setVisible(polish);
    if (polish)
        Txt_MenuMainte->raise();
}


QString F_MenuTitle_Get() { return QStringLiteral("for Brelmonta V Series  Version ") + F_VersionText(); }

namespace {
// The patients as the reception and the data view count them; -1 after a database error (shown).
int patientCount()
{
    QSqlQuery q(G_Db);
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("SELECT PATIENT_ID, PATIENT_NM, LAST_METER_DATE, LAST_METER_TIME "
                               "FROM INF_PATIENT ORDER BY PATIENT_ID"))) {
        S_DbError_Show(q.lastError());
        return -1;
    }
    int n = 0;
    while (q.next())
        ++n;
    return n;
}
} // namespace

void Frm_MenuMain::Cmd_DataReceive_Local_Click()
{
    G_DispMode = QStringLiteral("Local_Disp");
    if (!F_BasicInf_Check())
        return;
    if (G_CommPort == 0) {
        F_MsgBox(L_F_MENU_MAIN_D_MESSAGE_03, vbOKOnly | vbExclamation);
        return;
    }
    G_PATIENT_ID.clear();
    if (G_RECEIVE_MODE == QLatin1String("0")) {
        CommForm &c = FormOf<CommForm>();
        c.show();
        c.Label1->setText(QString());
        c.Label2->setText(QString());
        c.Label3->setText(QStringLiteral("0"));
        const QColor face = QApplication::palette().color(QPalette::Button);
        c.S_BarColor_Set(unsigned(face.red()) | unsigned(face.green()) << 8 | unsigned(face.blue()) << 16);
        c.setWindowState(c.windowState() & ~Qt::WindowMinimized);
        setEnabled(false);
        return;
    }
    const int n = patientCount();
    if (n < 0)
        return;
    if (n == 0) {
        F_MsgBox(L_F_MENU_MAIN_D_MESSAGE_04, vbOKOnly | vbExclamation);
        return;
    }
    if (G_MenuWindowHooks().selectPatient1)
        G_MenuWindowHooks().selectPatient1();
}

void Frm_MenuMain::Cmd_DataDisp_Local_Click()
{
    G_DispMode = QStringLiteral("Local_Disp");
    if (!F_BasicInf_Check())
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const int n = patientCount();
    QApplication::restoreOverrideCursor();
    if (n < 0)
        return;
    if (n == 0) {
        F_MsgBox(L_F_MENU_MAIN_D_MESSAGE_04, vbOKOnly | vbInformation);
        return;
    }
    if (G_MenuWindowHooks().selectPatient2) {
        if (QWidget *w = G_MenuWindowHooks().selectPatient2())
            w->setWindowTitle(L_F_MENU_MAIN_D_SELECT_PATIENT2_1);
    }
}

void Frm_MenuMain::Cmd_MenuMainte_Click()
{
    G_DispMode = QStringLiteral("Local_Disp");
    FormOf<Frm_MenuMainte>().show();
}

void Frm_MenuMain::Txt_MenuMainte_Click() { Cmd_MenuMainte_Click(); }

void Frm_MenuMain::Cmd_Lock_Click()
{
    G_DispMode = QStringLiteral("Local_Disp");
    if (F_BasicInf_Check())
        S_Menu_Lock();
}

void Frm_MenuMain::Cmd_UnLock_Click()
{
    G_DispMode = QStringLiteral("Local_Disp");
    FormOf<Frm_Password>().show();
    setEnabled(false);
}

bool Frm_MenuMain::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Txt_MenuMainte && event->type() == QEvent::MouseButtonRelease) {
        Txt_MenuMainte_Click();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void Frm_MenuMain::Form_Load(const QString &commandLine)
{
    // 1. Place the window and build the title and version labels.
    if (QScreen *s = QGuiApplication::primaryScreen()) {
        const QRect g = s->availableGeometry();
        move(g.left() + (g.width() - width()) / 2, g.top() + (g.height() - height()) / 2);
    }
    for (QWidget *w : {static_cast<QWidget *>(Frame_DispLock), Picture_Lock}) {
        QPalette p = w->palette();
        p.setColor(QPalette::Window, Qt::white);
        w->setPalette(p);
    }
    Lbl_Title_01->setText(F_MenuTitle_Get());
    Lbl_Version->setText(QStringLiteral("Ver ") + F_VersionText() + QStringLiteral("  Build 2010.12.15"));
    Label1->hide();

    // 2. Windows version and the resource paths.
    const QOperatingSystemVersion os = QOperatingSystemVersion::current();
    if (os.majorVersion() >= 0)
        G_OsVersion = (os.majorVersion() * 10 + qMax(0, os.minorVersion())) / 10.0;
    S_ResourcePaths_Set();

    // 3. Language, texts, fonts, then the locale formats.
    S_Language_Load();
    S_LocaleFormat_Set();

    // 4. Only one running copy per program folder.
    if (!F_Instance_Lock()) {
        F_MsgBox(G_PRODUCT_TITLE + L_F_MENU_MAIN_D_MESSAGE_01, vbOKOnly | vbExclamation);
        S_Program_End(1);
    }

    // 5. The database file, then the window's texts.
    G_DbPath = F_DbPath_Get();
    G_DbTempPath = F_DbTempPath_Get(G_DbPath);
    S_FormText_Apply();

    // 6. Schema upgrade on a connection of its own.
    if (!F_DbSchema_Upgrade()) {
        F_MsgBox(L_F_MENU_MAIN_D_MESSAGE_07, vbOKOnly | vbExclamation);
        S_Program_End(1);
    }

    // 7. The shared connection. A file that cannot be opened stops the program: nothing may run
    //    without the database.
    QSqlError err;
    if (!F_SharedDb_Open(&err)) {
        S_DbError_Show(err);
        S_Program_End(1);
    }
    F_ComputerName_Get();
    S_PatientLock_Clear();

    // 8. The meter's port: the USB cable, else the port file.
    G_CommPort = F_UsbCommPort_Get();
    if (G_CommPort == 0)
        G_CommPort = F_PortFile_Port(F_PortFile_Read(G_PortFile));

    // 9. The communication window listens on that port from now on.
    G_CommPortOpen = G_CommPort;
    if (G_CommPort != 0) {
        FormOf<CommForm>().show();
        show();
    }

    // 10. Web-service address and command line.
    G_WebBaseUrl = F_WebBaseUrl_Get(QString());
    G_CmdLinePatientFlg = false;
    Lbl_Url->hide();
    S_CommandLine_Read(commandLine);

    // 11. Slot table and flags.
    S_SlotTable_Init();
    G_NetConnectFlg = false;
    G_DialUpFlg = false;
    G_SmbgGraphAllOpen = false;
    G_HinkaiGraphOpen = false;
    G_AutoPrintFlg = false;

    // 12. Clinic settings.
    S_Master_Load();

    // 13. Operation lock from the settings.
    if (G_START_LOCK.trimmed().toDouble() == 1)
        S_Menu_Lock();
    else
        Menu_UnLock();

    // 14. Printer choice.
    S_Printer_Load();
    G_SelectPatient1Flg = false;
    G_DispMode = QStringLiteral("Local_Disp");

    // 15. A clinic name must be registered before real work; start-up goes on either way.
    F_BasicInf_Check();

    // 16. Japanese: no unit in the title.
    if (G_Language == QLatin1String("Japanese")) {
        Lbl_Title_01->move(Lbl_Title_01->x() + F_Twips(1000), Lbl_Title_01->y());
        return;
    }

    // 17. Other languages: narrower first bar, no web-service button, unit at the first start.
    Lbl_Bar1[0]->resize(F_Twips(4530), Lbl_Bar1[0]->height());
    Cmd_DataDisp_Orvio->hide();
    const QString marker = F_AppPath() + QStringLiteral("/Resource/Version110");
    if (!QFileInfo::exists(marker)) {
        S_UnitSetting_Show();
    }

    // 18. The unit after the title.
    Lbl_Title_01->setText(Lbl_Title_01->text() +
                          (G_UNIT_FLG.trimmed().toDouble() == 0 ? QStringLiteral("  (mmol/L)") : QStringLiteral("  (mg/dL)")));
}

void Frm_MenuMain::Form_Unload(bool &cancel)
{
    if (F_MsgBox(L_F_MENU_MAIN_D_MESSAGE_02, vbYesNo | vbQuestion) == vbNo) {
        cancel = true;
        return;
    }
    cancel = false;
    G_CommFormClosing = 1;
    S_DialUp_Disconnect();
    if (FormLoaded<CommForm>()) {
        FormOf<CommForm>().S_Port_Close();
        FormUnload<CommForm>();
    }
    S_SharedDb_Close();
    S_Instance_Unlock();
    m_unloaded = true;
    // Every other window goes with the program, without its own questions.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w != this)
            w->hide();
    QCoreApplication::exit(0);
}

void Frm_MenuMain::Cmd_Exit_Click() { close(); }

void Frm_MenuMain::closeEvent(QCloseEvent *e)
{
    if (m_unloaded) {
        e->accept();
        return;
    }
    bool cancel = false;
    Form_Unload(cancel);
    if (cancel)
        e->ignore();
    else
        e->accept();
}
