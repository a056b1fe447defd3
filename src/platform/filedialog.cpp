#include "platform/filedialog.h"
#include <QFileDialog>
#include <QRegularExpression>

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

namespace {
// "*.CSV;*.txt" -> "*.CSV *.csv *.txt *.TXT": every pattern in its written, lower and upper case.
QString patternsOf(const QString &text)
{
    QStringList out;
    for (const QString &p : text.split(QRegularExpression(QStringLiteral("[;\\s]+")), Qt::SkipEmptyParts))
        for (const QString &v : {p, p.toLower(), p.toUpper()})
            if (!out.contains(v))
                out << v;
    return out.join(QLatin1Char(' '));
}

// "CSV Files (*.CSV)" -> "CSV Files": Qt takes its patterns from the last bracket.
QString descriptionOf(const QString &text)
{
    static const QRegularExpression tail(QStringLiteral("\\s*\\([^()]*\\)\\s*\\z"));
    QString d = text;
    d.remove(tail);
    return d.trimmed();
}

QString entryOf(const QString &description, const QString &patterns)
{
    const QString d = descriptionOf(description);
    const QString p = patternsOf(patterns);
    return d.isEmpty() ? p : d + QStringLiteral(" (") + p + QLatin1Char(')');
}
} // namespace

QString F_FileFilter_Qt(const QString &filter)
{
    QStringList entries;
    if (filter.contains(QLatin1Char('|'))) {
        const QStringList parts = filter.split(QLatin1Char('|'));
        for (int i = 0; i + 1 < parts.size(); i += 2)
            entries << entryOf(parts[i], parts[i + 1]);
        if (parts.size() % 2 == 1 && !parts.last().trimmed().isEmpty())
            entries << parts.last().trimmed();
    } else {
        static const QRegularExpression bracket(QStringLiteral("\\(([^()]*)\\)\\s*\\z"));
        for (const QString &e : filter.split(QStringLiteral(";;"), Qt::SkipEmptyParts)) {
            const QRegularExpressionMatch m = bracket.match(e);
            entries << (m.hasMatch() ? entryOf(e, m.captured(1)) : e);
        }
    }
    return entries.join(QStringLiteral(";;"));
}

QString F_FileOpen_Dialog(const QString &title, const QString &dir, const QString &filter)
{
    QString r;
    if (scripted("open", title, dir, F_FileFilter_Qt(filter), &r))
        return r;
    return QFileDialog::getOpenFileName(nullptr, title, dir, F_FileFilter_Qt(filter));
}

QString F_FileSave_Dialog(const QString &title, const QString &path, const QString &filter)
{
    QString r;
    if (scripted("save", title, path, F_FileFilter_Qt(filter), &r))
        return r;
    return QFileDialog::getSaveFileName(nullptr, title, path, F_FileFilter_Qt(filter));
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
