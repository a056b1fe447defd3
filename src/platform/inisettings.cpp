/*
 * Each call works through its own QSettings object on the same path; its destruction at the end of
 * S_IniValue_Set writes the change out.
 */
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

QMap<QString, QString> F_IniGroup_Get(const QString &group)
{
    QSettings s(iniPath(), QSettings::IniFormat);
    s.beginGroup(group);
    QMap<QString, QString> out;
    // Takes only the keys directly in the group; keys of nested groups do not appear.
    for (const QString &k : s.childKeys())
        out.insert(k, s.value(k).toString());
    return out;
}
