#include "app/dbchange.h"
#include "app/menumain.h"
#include "app/menumainte.h"

#include "frame/compact.h"
#include "frame/db.h"
#include "frame/globals.h"
#include "frame/progfolder.h"
#include "frame/schema.h"
#include "platform/apppath.h"
#include "platform/errors.h"
#include "platform/filedialog.h"
#include "platform/forms.h"
#include "platform/msgbox.h"
#include "settings/master.h"
#include "settings/unitsetting.h"
#include "uitexts/uitexts_gen.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTimer>

namespace {
const QString kDbFileName = QStringLiteral("Pradix.mdb");

void useFile(const QString &path)
{
    G_DbPath = path;
    G_DbTempPath = F_DbTempPath_Get(path);
}
} // namespace

bool F_DbLocation_Change(const QString &path)
{
    const QString oldPath = G_DbPath;

    // The new file is upgraded on a connection of its own while the program stays on the old one.
    G_DbPath = path;
    QSqlError err;
    const T_DbUpgrade upgrade = F_DbSchemaUpgrade_Run(&err);
    G_DbPath = oldPath;
    if (upgrade != T_DbUpgrade::Done) {
        S_DbError_Show(err, path, T_DbWork::Read);
        // The upgrade message only after a step failed, not for a file in use or one that does
        // not open.
        if (upgrade == T_DbUpgrade::Failed)
            F_MsgBox(L_F_MENU_MAIN_D_MESSAGE_07, vbOKOnly | vbExclamation);
        return false;
    }

    S_SharedDb_Close();
    useFile(path);
    bool moved = F_SharedDb_Open(&err);
    if (!moved) {
        S_DbError_Show(err, T_DbWork::Read);
    } else if (!F_DbWritable_Check(G_Db, &err)) {
        // A file that opens but takes no write (read-only file or mount) would fail every save; one
        // that another PC keeps writing past the busy timeout is in use, not read-only.
        if (F_DbBusy(err))
            S_DbError_Show(err, T_DbWork::Read);
        else
            F_MsgBox(L_F_DB_CHANGE_MESSAGE_06 + QStringLiteral("\r\n") + path, vbOKOnly | vbExclamation);
        moved = false;
    } else {
        // The unit rule of every PC, as at a start: a Japanese PC refuses an mmol/L file (the box
        // names it), and an unset unit is stored as mg/dL. Its reads and refusal come first, then
        // the pointer file, the last step that can fail for a reason of this PC's: only then is
        // anything written to the new file or to this PC's settings.
        const T_UnitPlan unit = F_UnitArrival_Plan(false);
        if (unit.result != T_UnitArrival::Go) {
            moved = false;
        } else if (!F_DbPointer_Write(path)) {
            // Later starts follow the pointer file: it names the new file only once that file works.
            S_Error_Show(75, QStringLiteral("Path/File access error"));
            moved = false;
        } else if (F_UnitArrival_Apply(unit) != T_UnitArrival::Go) {
            // The store failed (its error shown) and wrote nothing: the pointer names the old
            // file again.
            if (!F_DbPointer_Write(oldPath))
                S_Error_Show(75, QStringLiteral("Path/File access error"));
            moved = false;
        }
    }
    if (!moved) {
        S_SharedDb_Close();
        useFile(oldPath);
        if (!F_SharedDb_Open(&err)) {
            // Nothing can go on without a database: leave the event loop with an error code.
            S_DbError_Show(err, T_DbWork::Read);
            QCoreApplication::exit(1);
        }
        return false;
    }
    S_Master_Load();
    return true;
}

Frm_DBChange::Frm_DBChange()
{
    Cmd_Save = F_ActionButton_Get();
    connect(Cmd_OpenFile, &QPushButton::clicked, this, [this] { Cmd_OpenFile_Click(); });
    connect(Cmd_Save, &QPushButton::clicked, this, [this] { Cmd_Save_Click(); });
    S_FormText_Apply(L_F_DB_CHANGE_FRM_CAPTION_1, L_F_DB_CHANGE_LBL_MESSAGE_1, L_F_DB_CHANGE_Lbl_Message_2,
                     L_F_DB_CHANGE_CMD_FOLDER_1, L_F_DB_CHANGE_Cmd_Save_1, L_F_DB_CHANGE_CMD_CLOSE_1);
}

void Frm_DBChange::S_Unload_Later()
{
    FormUnloadLater(this);
}

void Frm_DBChange::Cmd_OpenFile_Click()
{
    S_DialogFile_Take(F_FileOpen_Dialog(QString(), F_AppPath() + QStringLiteral("/Database/"),
                                        F_MdbFilter_Get()));
}

void Frm_DBChange::Cmd_Save_Click()
{
    const QString path = Txt_DbNameTo->text();
    if (path.isEmpty()) {
        F_MsgBox(L_F_DB_CHANGE_MESSAGE_01, vbOKOnly | vbExclamation);
        return;
    }
    const QString named = L_F_DB_CHANGE_MESSAGE_02 + QStringLiteral(" < ") + kDbFileName + QStringLiteral(" > ");
    if (!F_DbName_Check(path)) {
        F_MsgBox(named + L_F_DB_CHANGE_MESSAGE_03, vbOKOnly | vbExclamation);
        return;
    }
    if (!F_DbFile_Exists(path) || QFileInfo(path).fileName().compare(kDbFileName, Qt::CaseInsensitive) != 0) {
        F_MsgBox(named + L_F_DB_CHANGE_MESSAGE_04, vbOKOnly | vbExclamation);
        return;
    }
    // Said in the user's words, not as the engine's error of the file's header.
    if (!F_DbFile_IsDatabase(path)) {
        F_MsgBox(L_F_DB_CHANGE_NOT_DATABASE + QStringLiteral("\r\n") + path, vbOKOnly | vbExclamation);
        return;
    }
    if (!F_DbLocation_Change(path))
        return;
    Lbl_DbNameFrom->setText(G_DbPath);
    // The menus' titles show the unit of the file the program is on now.
    if (FormLoaded<Frm_MenuMain>())
        FormOf<Frm_MenuMain>().S_TitleUnit_Refresh();
    if (FormLoaded<Frm_MenuMainte>())
        FormOf<Frm_MenuMainte>().S_TitleUnit_Refresh();
    F_MsgBox(L_F_DB_CHANGE_MESSAGE_05, vbOKOnly | vbInformation);
    close();
}
