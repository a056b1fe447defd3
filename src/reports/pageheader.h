#pragma once
// The page header of the graph and data reports: the title, an empty line and the patient at the
// left, the creation date at the right.
#include <QString>

// title CR LF CR LF "患者ＩＤ：" id "  " "患者名：" name "   " tail "||" "作成日：" today.
QString F_PatientHeader_Get(const QString &title, const QString &id, const QString &name,
                            const QString &tail = QString());
