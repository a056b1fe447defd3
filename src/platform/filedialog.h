#pragma once
#include <QString>
#include <QStringList>
#include <memory>

class QFileDialog;

// The open, save and folder dialogs. Tests script the answers (an empty answer is a cancel) and
// read what was asked (the filter as Qt gets it).
QString F_FileOpen_Dialog(const QString &title, const QString &dir, const QString &filter);
QString F_FileSave_Dialog(const QString &title, const QString &path, const QString &filter);
QString F_Folder_Dialog(const QString &title, const QString &dir);

// The dialog that the three functions show: Qt's own (never the desktop's), in the interface
// language whatever the desktop's locale: Qt's translation of its words, the type and size columns
// in the interface language's locale, the dates in the program's date format (the desktop's date
// order and separator, L_S_DATE_FORMAT_IMPUTMAN_01, and a 24-hour time), every column as wide as
// its texts. `kind` is "open", "save" or "folder"; `filter` as the functions take it. Shown, it
// lists `dir` in the detail view.
std::unique_ptr<QFileDialog> F_FileDialog_Make(const QString &kind, const QString &title, const QString &dir,
                                               const QString &filter);

// The file types the program offers, named in the interface language: "CSV ファイル (*.CSV)".
QString F_CsvFilter_Get();
QString F_PdfFilter_Get();
QString F_MdbFilter_Get();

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
