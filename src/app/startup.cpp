#include "app/startup.h"
#include "frame/globals.h"

#include <QStringList>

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

