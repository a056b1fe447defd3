#pragma once
#include <QString>
#include <QStringList>

// The open, save and folder dialogs. Tests script the answers (an empty answer is a cancel) and
// read what was asked (the filter as Qt gets it).
QString F_FileOpen_Dialog(const QString &title, const QString &dir, const QString &filter);
QString F_FileSave_Dialog(const QString &title, const QString &path, const QString &filter);
QString F_Folder_Dialog(const QString &title, const QString &dir);

// A filter in the old "description|patterns|description|patterns" form becomes Qt's
// "description (patterns);;..." form; patterns are matched in either case (*.CSV finds a.csv).
// A filter that is already in Qt's form keeps its entries, with the same case rule.
QString F_FileFilter_Qt(const QString &filter);

namespace FileDialogScript {
void begin();
void end();
void answer(const QString &path);
struct Asked { QString kind, title, dir, filter; };
const QList<Asked> &asked();
}
