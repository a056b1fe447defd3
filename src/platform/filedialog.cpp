#include "platform/filedialog.h"
#include <QFileDialog>

namespace {
bool g_active = false;
QStringList g_answers;
QList<FileDialogScript::Asked> g_asked;

bool scripted(const QString &kind, const QString &title, const QString &dir, const QString &filter, QString *out)
{
    if (!g_active)
        return false;
    g_asked.append({kind, title, dir, filter});
    *out = g_answers.isEmpty() ? QString() : g_answers.takeFirst();
    return true;
}
}

QString F_FileOpen_Dialog(const QString &title, const QString &dir, const QString &filter)
{
    QString r;
    if (scripted("open", title, dir, filter, &r))
        return r;
    return QFileDialog::getOpenFileName(nullptr, title, dir, filter);
}

QString F_FileSave_Dialog(const QString &title, const QString &path, const QString &filter)
{
    QString r;
    if (scripted("save", title, path, filter, &r))
        return r;
    return QFileDialog::getSaveFileName(nullptr, title, path, filter);
}

QString F_Folder_Dialog(const QString &title, const QString &dir)
{
    QString r;
    if (scripted("folder", title, dir, QString(), &r))
        return r;
    return QFileDialog::getExistingDirectory(nullptr, title, dir);
}

namespace FileDialogScript {
void begin() { g_active = true; g_answers.clear(); g_asked.clear(); }
void end() { g_active = false; g_answers.clear(); }
void answer(const QString &path) { g_answers.append(path); }
const QList<Asked> &asked() { return g_asked; }
}
