#include "app/startup.h"
#include "app/linkseams.h"
#include "frame/compact.h"
#include "frame/db.h"
#include "frame/errlog.h"
#include "frame/globals.h"
#include "frame/language.h"
#include "frame/locale_format.h"
#include "frame/progfolder.h"
#include "frame/schema.h"
#include "frame/slots.h"
#include "meterlink/commform.h"
#include "patients/patientlock.h"
#include "platform/apppath.h"
#include "platform/errors.h"
#include "platform/forms.h"
#include "platform/msgbox.h"
#include "platform/progend.h"
#include "reports/printer.h"
#include "settings/master.h"
#include "settings/unitsetting.h"
#include "uitexts/uitexts_gen.h"

#include <QDir>
#include <QFile>
#include <QOperatingSystemVersion>
#include <QSqlError>
#include <QStringList>

// ---- start-up -----------------------------------------------------------------------------------

namespace {
// Another PC or program held the database past the busy timeout (a long save, a compaction): the
// file is fine, and a later start will find it free.
void dbInUse_Show()
{
    F_MsgBox(L_F_MENU_MAIN_D_MESSAGE_08 + QStringLiteral("\r\n\r\n") + QDir::toNativeSeparators(G_DbPath),
             vbOKOnly | vbExclamation);
}
} // namespace

void S_Startup_Run(StartupWindow &window, const QString &commandLine)
{
    // 1. Place the window and build the title and version labels.
    window.S_Window_Place();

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
        return;
    }

    // 5. The database file, then the window's texts.
    G_DbPath = F_DbPath_Get();
    G_DbTempPath = F_DbTempPath_Get(G_DbPath);
    window.S_FormText_Apply();

    // 6. Schema upgrade on a connection of its own. The upgrade message only follows a step that
    //    failed; a file held by another PC is in use, and a file that does not open has its error.
    QSqlError err;
    switch (F_DbSchemaUpgrade_Run(&err)) {
    case T_DbUpgrade::Done:
        break;
    case T_DbUpgrade::InUse:
        dbInUse_Show();
        S_Program_End(1);
        return;
    case T_DbUpgrade::NotOpened:
        S_DbError_Show(err, G_DbPath);
        S_Program_End(1);
        return;
    case T_DbUpgrade::Failed:
        S_DbError_Show(err, G_DbPath);
        F_MsgBox(L_F_MENU_MAIN_D_MESSAGE_07, vbOKOnly | vbExclamation);
        S_Program_End(1);
        return;
    }

    // 7. The shared connection. A file that cannot be opened stops the program: nothing may run
    //    without the database.
    if (!F_SharedDb_Open(&err)) {
        if (F_DbBusy(err))
            dbInUse_Show();
        else
            S_DbError_Show(err);
        S_Program_End(1);
        return;
    }
    F_ComputerName_Get();
    // This PC's leftover patient locks are its first write: another PC's save or import holding
    // the write lock past the busy wait means the database is in use, as above.
    bool inUse = false;
    S_PatientLock_Clear(&inUse);
    if (inUse) {
        dbInUse_Show();
        S_Program_End(1);
        return;
    }

    // 8. The meter's port: the USB cable, else the port file. A finished exchange goes on to the
    //    reception's services.
    S_LinkSeams_Install();
    G_CommPort = F_UsbCommPort_Get();
    if (G_CommPort == 0)
        G_CommPort = F_PortFile_Port(F_PortFile_Read(G_PortFile));

    // 9. The communication window listens on that port from now on.
    G_CommPortOpen = G_CommPort;
    if (G_CommPort != 0) {
        FormOf<CommForm>().show();
        window.S_Window_Show();
    }

    // 10. Web-service address and command line.
    G_WebBaseUrl = F_WebBaseUrl_Get(QString());
    G_CmdLinePatientFlg = false;
    window.S_Url_Show(QString());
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
        window.S_Menu_Lock();
    else
        window.Menu_UnLock();

    // 14. Printer choice.
    S_Printer_Load();
    G_SelectPatient1Flg = false;
    G_DispMode = QStringLiteral("Local_Disp");

    // 15. The unit of the database, by the rule of every PC, is read first: a Japanese PC on an
    //     mmol/L database ends the program with that box alone. Then a clinic name must be
    //     registered before real work; start-up goes on either way.
    const T_UnitPlan unit = F_UnitStart_Plan();
    if (unit.result == T_UnitArrival::Refused) {
        S_Program_End(1);
        return;
    }
    F_BasicInf_Check();

    // 16. Other languages: narrower first bar, no web-service button. Then what the unit rule
    //     stores: it may ask (an asking language's first start on the shipped database). A failed
    //     read or write has shown its error and wrote no marker: the next start checks again.
    const bool japanese = G_Language == QLatin1String("Japanese");
    if (!japanese)
        window.S_LayoutOther_Apply();
    F_UnitArrival_Apply(unit);

    // 17. Japanese: no unit in the title; other languages: the unit after it.
    if (japanese)
        window.S_TitleJapanese_Move();
    else
        window.S_TitleUnit_Append();
}

// ---- command line ------------------------------------------------------------------------------

void S_CommandLine_Read(const QString &commandLine)
{
    const QStringList pieces = commandLine.split(QLatin1Char('-'));
    for (const QString &piece : pieces) {
        if (piece.trimmed().isEmpty())
            continue;
        const QStringList words = piece.split(QLatin1Char(' '));
        if (words.size() < 2)
            continue;
        if (words[0] == QLatin1String("Debug")) {
            G_WebBaseUrl = F_WebBaseUrl_Get(words[1]);
        } else if (words[0] == QLatin1String("Patient")) {
            // "Patient" followed only by a blank carries no id: it must not arm the one-patient run.
            if (words[1].trimmed().isEmpty())
                continue;
            G_AutoDispPatientId = words[1].trimmed();
            G_CmdLinePatientFlg = true;
        }
    }
}

