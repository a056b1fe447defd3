#pragma once
#include <QMap>
#include <QString>

// Values of the program's own settings file, Resource/Kelvane.ini. Keys are "Group/Name".
QString F_IniValue(const QString &key, const QString &defaultValue);
void S_IniValue_Set(const QString &key, const QString &value);
// Every key of one group (its names without the group) with its value.
QMap<QString, QString> F_IniGroup_Get(const QString &group);
