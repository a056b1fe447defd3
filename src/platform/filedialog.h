#pragma once
#include <QString>
#include <QStringList>

// The open, save and folder dialogs. Tests script the answers (an empty answer is a cancel).
QString F_FileOpen_Dialog(const QString &title, const QString &dir, const QString &filter);
QString F_FileSave_Dialog(const QString &title, const QString &path, const QString &filter);
QString F_Folder_Dialog(const QString &title, const QString &dir);

namespace FileDialogScript {
void begin();
void end();
void answer(const QString &path);
struct Asked { QString kind, title, dir, filter; };
const QList<Asked> &asked();
}
