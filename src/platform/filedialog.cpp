#include "platform/filedialog.h"
#include "frame/locale_format.h"
#include "uitexts/uitexts_gen.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QGuiApplication>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QListView>
#include <QScrollBar>
#include <QSplitter>
#include <QRegularExpression>
#include <QScreen>
#include <QTreeView>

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

namespace {

// Qt 6 keeps the words of the type column ("Folder", "Drive") in a context of their own that some
// of Qt's translations (Japanese among them) do not have yet; the file dialog's context of Qt 5
// still holds them.
QString qtWord(const char *source, const char *disambiguation = nullptr)
{
    const QString t = QCoreApplication::translate("QAbstractFileIconProvider", source, disambiguation);
    return t != QLatin1String(source) ? t : QCoreApplication::translate("QFileDialog", source, disambiguation);
}

// Qt's file list writes sizes and dates in the desktop's locale, and its word for a folder may be
// missing from the translation; these are the interface's (dates in the program's date format).
class InterfaceColumns : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;
    QVariant data(const QModelIndex &index, int role) const override
    {
        const auto *files = qobject_cast<const QFileSystemModel *>(sourceModel());
        if (role != Qt::DisplayRole || !files || index.column() < 1 || index.column() > 3)
            return QIdentityProxyModel::data(index, role);
        const QModelIndex source = mapToSource(index);
        switch (index.column()) {
        case 1:
            return files->isDir(source) ? QString() : F_LanguageLocale_Get().formattedDataSize(files->size(source));
        case 2: {
            // A file's type is its MIME type's name, in the default locale's language.
            const QFileInfo info = files->fileInfo(source);
            if (info.isRoot())
                return qtWord("Drive");
            if (info.isDir())
                return qtWord("Folder", "All other platforms");
            return QIdentityProxyModel::data(index, role);
        }
        default:
            // The program's own date order and separator, as its other windows write dates: the
            // interface language's locale would put an English interface into the American order.
            return F_Date_Format(files->lastModified(source), L_S_DATE_FORMAT_IMPUTMAN_01 + QStringLiteral(" hh:nn"));
        }
    }
};

// The interface language's locale as the default one for as long as a dialog lives: Qt reads the
// language of the MIME types' names from there. Set before the dialog makes its file list, which
// names the types as it reads them; the desktop's locale comes back after the dialog's end.
struct DefaultLocaleHold {
    const QLocale before;
    DefaultLocaleHold() { QLocale::setDefault(F_LanguageLocale_Get()); }
    ~DefaultLocaleHold() { QLocale::setDefault(before); }
};

class InterfaceFileDialog : private DefaultLocaleHold, public QFileDialog {
public:
    InterfaceFileDialog(const QString &title, const QString &dir, const QString &filter)
        : DefaultLocaleHold(), QFileDialog(nullptr, title, dir, filter)
    {
    }
};

// Every column as wide as its texts; the name takes the rest, and the dialog grows (within the
// screen) where the rest would be too little for the names.
void fitColumns(QFileDialog *dialog, QTreeView *view)
{
    // The places on the left ("Computer" in a longer word) get the width of their names too.
    auto *places = dialog->findChild<QListView *>(QStringLiteral("sidebar"));
    auto *splitter = dialog->findChild<QSplitter *>(QStringLiteral("splitter"));
    if (places && splitter && splitter->count() == 2) {
        const int need = static_cast<const QAbstractItemView *>(places)->sizeHintForColumn(0) + 2 * places->frameWidth() +
                         (places->verticalScrollBar()->isVisible() ? places->verticalScrollBar()->width() : 0);
        QList<int> sizes = splitter->sizes();
        if (sizes[0] < need) {
            sizes[1] -= need - sizes[0];
            sizes[0] = need;
            splitter->setSizes(sizes);
        }
    }

    QHeaderView *header = view->header();
    int others = 0;
    for (int c = 1; c < header->count(); ++c)
        others += header->isSectionHidden(c) ? 0 : header->sectionSize(c);
    const int names = std::max(static_cast<const QAbstractItemView *>(view)->sizeHintForColumn(0), header->sectionSizeHint(0));
    const int missing = others + names - view->viewport()->width();
    if (missing <= 0)
        return;
    const QScreen *screen = dialog->screen() ? dialog->screen() : QGuiApplication::primaryScreen();
    const int most = screen ? screen->availableGeometry().width() - (dialog->frameGeometry().width() - dialog->width()) : dialog->width() + missing;
    dialog->resize(std::min(dialog->width() + missing, std::max(dialog->width(), most)), dialog->height());
}

} // namespace

std::unique_ptr<QFileDialog> F_FileDialog_Make(const QString &kind, const QString &title, const QString &dir,
                                               const QString &filter)
{
    auto dialog = std::make_unique<InterfaceFileDialog>(title, dir, F_FileFilter_Qt(filter));
    // The desktop's own dialog speaks the desktop's language: Qt's dialog takes the interface's.
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setLocale(F_LanguageLocale_Get());
    dialog->setProxyModel(new InterfaceColumns(dialog.get()));
    if (kind == QLatin1String("save")) {
        dialog->setAcceptMode(QFileDialog::AcceptSave);
        dialog->setFileMode(QFileDialog::AnyFile);
    } else if (kind == QLatin1String("folder")) {
        dialog->setFileMode(QFileDialog::Directory);
        dialog->setOption(QFileDialog::ShowDirsOnly);
    } else {
        dialog->setFileMode(QFileDialog::ExistingFile);
    }
    dialog->setViewMode(QFileDialog::Detail);
    if (auto *view = dialog->findChild<QTreeView *>(QStringLiteral("treeView"))) {
        QHeaderView *header = view->header();
        header->setStretchLastSection(false);
        header->setSectionResizeMode(0, QHeaderView::Stretch);
        for (int c = 1; c < header->count(); ++c)
            header->setSectionResizeMode(c, QHeaderView::ResizeToContents);
        QFileDialog *d = dialog.get();
        if (auto *files = dialog->findChild<QFileSystemModel *>())
            QObject::connect(files, &QFileSystemModel::directoryLoaded, d, [d, view] { fitColumns(d, view); },
                             Qt::QueuedConnection);
    }
    return dialog;
}

QString F_CsvFilter_Get() { return L_C_COMMON_FILE_TYPE_CSV + QStringLiteral(" (*.CSV)"); }
QString F_PdfFilter_Get() { return L_C_COMMON_FILE_TYPE_PDF + QStringLiteral(" (*.pdf)"); }
QString F_MdbFilter_Get() { return L_C_COMMON_FILE_TYPE_MDB + QStringLiteral(" (*.mdb)"); }

namespace {
QString shown(const QString &kind, const QString &title, const QString &dir, const QString &filter)
{
    const std::unique_ptr<QFileDialog> dialog = F_FileDialog_Make(kind, title, dir, filter);
    if (dialog->exec() != QDialog::Accepted)
        return QString();
    return dialog->selectedFiles().value(0);
}
} // namespace

QString F_FileOpen_Dialog(const QString &title, const QString &dir, const QString &filter)
{
    QString r;
    if (scripted("open", title, dir, F_FileFilter_Qt(filter), &r))
        return r;
    return shown(QStringLiteral("open"), title, dir, filter);
}

QString F_FileSave_Dialog(const QString &title, const QString &path, const QString &filter)
{
    QString r;
    if (scripted("save", title, path, F_FileFilter_Qt(filter), &r))
        return r;
    return shown(QStringLiteral("save"), title, path, filter);
}

QString F_Folder_Dialog(const QString &title, const QString &dir)
{
    QString r;
    if (scripted("folder", title, dir, QString(), &r))
        return r;
    return shown(QStringLiteral("folder"), title, dir, QString());
}

namespace FileDialogScript {
void begin() { g_active = true; g_answers.clear(); g_asked.clear(); }
void end() { g_active = false; g_answers.clear(); }
void answer(const QString &path) { g_answers.append(path); }
const QList<Asked> &asked() { return g_asked; }
}
