#include "app/dbreplica.h"

#include "frame/compact.h"
#include "frame/dbcopy.h"
#include "platform/apppath.h"
#include "platform/filedialog.h"
#include "platform/forms.h"
#include "platform/msgbox.h"
#include "uitexts/uitexts_gen.h"

#include <QFileInfo>
#include <QTimer>

Frm_DBReplica::Frm_DBReplica()
{
    Cmd_Create = F_ActionButton_Get();
    connect(Cmd_OpenFile, &QPushButton::clicked, this, [this] { Cmd_OpenFile_Click(); });
    connect(Cmd_Create, &QPushButton::clicked, this, [this] { Cmd_Create_Click(); });
    S_FormText_Apply(L_F_DB_REPLICA_FRM_CAPTION_1, L_F_DB_REPLICA_LBL_MESSAGE_1, L_F_DB_REPLICA_Lbl_Message_2,
                     L_F_DB_REPLICA_CMD_FOLDER_1, L_F_DB_REPLICA_Cmd_Save_1, L_F_DB_REPLICA_CMD_CLOSE_1);
}

void Frm_DBReplica::S_Unload_Later()
{
    FormUnloadLater(this);
}

void Frm_DBReplica::Cmd_OpenFile_Click()
{
    // The save dialog itself asks before an existing file is chosen.
    S_DialogFile_Take(F_FileSave_Dialog(QString(), F_AppPath() + QStringLiteral("/Database/"),
                                         F_MdbFilter_Get()));
}

void Frm_DBReplica::Cmd_Create_Click()
{
    const QString source = Lbl_DbNameFrom->text();
    const QString target = Txt_DbNameTo->text();
    if (source.isEmpty())
        return;
    if (target.isEmpty()) {
        F_MsgBox(L_F_DB_REPLICA_MESSAGE_01, vbOKOnly | vbExclamation);
        return;
    }
    if (target.right(4).toUpper() != QLatin1String(".MDB")) {
        F_MsgBox(L_F_DB_REPLICA_MESSAGE_02, vbOKOnly | vbExclamation);
        return;
    }
    if (QFileInfo(target).isFile()) {
        // The same file however the path is written: its own text, another spelling or a link.
        if (target.trimmed() == source.trimmed() || F_SameFile_Get(target, source)) {
            F_MsgBox(L_F_DB_REPLICA_MESSAGE_09 + QStringLiteral("\r\n") + L_F_DB_REPLICA_MESSAGE_10, vbOKOnly | vbExclamation);
            return;
        }
        if (F_MsgBox(L_F_DB_REPLICA_MESSAGE_03 + QLatin1Char(' ') + L_F_DB_REPLICA_MESSAGE_04, vbYesNo | vbQuestion) != vbYes) {
            F_MsgBox(L_F_DB_REPLICA_MESSAGE_05, vbOKOnly | vbExclamation);
            return;
        }
    }
    bool inUse = false;
    if (!F_Database_Copy(source, target, &inUse)) {
        // Locked by another PC the copy's target is not the matter, so the hint about its free
        // space gives way to the reason.
        F_MsgBox(inUse ? F_DbFileInUse_Add(L_F_DB_REPLICA_MESSAGE_06, inUse)
                       : L_F_DB_REPLICA_MESSAGE_06 + QLatin1Char(' ') + L_F_DB_REPLICA_MESSAGE_07,
                 vbOKOnly | vbExclamation);
        return;
    }
    F_MsgBox(L_F_DB_REPLICA_MESSAGE_08, vbOKOnly | vbInformation);
    close();
}
