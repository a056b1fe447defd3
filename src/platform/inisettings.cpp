#include "platform/inisettings.h"
#include "platform/apppath.h"
#include <QSettings>

static QString iniPath() { return F_AppPath() + QStringLiteral("/Resource/Kelvane.ini"); }

QString F_IniValue(const QString &key, const QString &defaultValue)
{
    QSettings s(iniPath(), QSettings::IniFormat);
    return s.value(key, defaultValue).toString();
}

void S_IniValue_Set(const QString &key, const QString &value)
{
    QSettings s(iniPath(), QSettings::IniFormat);
    s.setValue(key, value);
}
