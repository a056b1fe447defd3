/*
 * Shows an error to the user and then logs it, and works out the computer name kept in G_TERM_ID.
 * That name comes from the machine's host name unless S_HostName_Set has put another in its place;
 * F_ComputerName_Make shortens it either way.
 */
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

namespace {
QString g_hostName; // null: the machine's
} // namespace

void S_HostName_Set(const QString &hostName) { g_hostName = hostName; }

QString F_ComputerName_Make(const QString &hostName)
{
    // "ward3.local" gives "ward3"; a name without a dot stays whole up to the width.
    return hostName.section(QLatin1Char('.'), 0, 0).left(kComputerNameWidth);
}

void F_ComputerName_Get()
{
    // Tests for null, not for empty: an empty text that was set counts as a host name and gives an
    // empty G_TERM_ID.
    G_TERM_ID = F_ComputerName_Make(g_hostName.isNull() ? QSysInfo::machineHostName() : g_hostName);
}

