#include "frame/errlog.h"
#include "frame/globals.h"
#include "platform/apppath.h"
#include "platform/clock.h"
#include "platform/codepage.h"
#include "platform/msgbox.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QSysInfo>

// ---- error log ---------------------------------------------------------------------------------

void S_ErrLog_Write(long line, int number, const QString &place, const QString &description)
{
    G_MsgBoxOpen = 1;
    F_MsgBox(QStringLiteral("ERROR № = '") + QString::number(number) + QStringLiteral("'ERROR FORM = '") + place +
                 QStringLiteral("' ERROR POINT = '") + QString::number(line) + QStringLiteral("'") +
                 QStringLiteral("\r\n") + description,
             vbOKOnly);
    G_MsgBoxOpen = 0;

    // From here on nothing is reported: the box has been shown, the log is best effort.
    S_ErrLog_Append(line, number, place);
}

void F_ComputerName_Get()
{
    const QString name = QSysInfo::machineHostName().left(100);
    G_TERM_ID = name;
}

