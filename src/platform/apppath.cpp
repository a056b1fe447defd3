/*
 * Works out the program folder on the first call and keeps it as an absolute path until reset.
 */
#include "platform/apppath.h"
#include <QCoreApplication>
#include <QDir>

static QString g_appPath;

QString F_AppPath()
{
    if (g_appPath.isEmpty()) {
        const QString env = qEnvironmentVariable("KELVANE_HOME");
        QString p = env.isEmpty() ? QCoreApplication::applicationDirPath() : env;
        g_appPath = QDir(p).absolutePath();
    }
    return g_appPath;
}

void F_AppPath_Reset() { g_appPath.clear(); }
