// The message box with a list longer than the screen: the text scrolls, the button stays in reach.
#include "gallery.h"

#include "platform/apppath.h"
#include "platform/filedialog.h"
#include "platform/msgbox.h"
#include "uitexts/uitexts_gen.h"

#include <QAbstractItemModel>
#include <QCoreApplication>
#include <QEventLoop>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QPointer>
#include <QTreeView>
#include <memory>

namespace {
QPointer<QMessageBox> g_box;
std::unique_ptr<QFileDialog> g_dialog;

// A folder of the program folder with what a clinic saves there: a folder, a day table's CSV file
// and a report's PDF file, all of one afternoon.
QString sampleFolder()
{
    const QString dir = F_AppPath() + QStringLiteral("/Export");
    QDir().mkpath(dir + QStringLiteral("/Reports"));
    const QDateTime when(QDate(2026, 12, 18), QTime(16, 45));
    for (const auto &[name, size] : {std::pair<const char *, int>{"999999999999999_20250202.CSV", 903},
                                     std::pair<const char *, int>{"999999999999999_20250202.pdf", 187392}}) {
        QFile f(dir + QLatin1Char('/') + QLatin1String(name));
        if (f.open(QIODevice::WriteOnly)) {
            f.write(QByteArray(size, ' '));
            f.flush(); // written before its time is set, or the write sets it again
            f.setFileTime(when, QFileDevice::FileModificationTime);
        }
    }
    return dir;
}

// The dialog as the program shows it, once its list has been read.
QWidget *dialogShown(const QString &kind, const QString &path, const QString &filter)
{
    g_dialog = F_FileDialog_Make(kind, QString(), path, filter);
    g_dialog->show();
    auto *view = g_dialog->findChild<QTreeView *>(QStringLiteral("treeView"));
    QElapsedTimer t;
    t.start();
    auto listed = [view] {
        const QAbstractItemModel *m = view ? view->model() : nullptr;
        if (!m || m->rowCount(view->rootIndex()) == 0)
            return false;
        for (int r = 0; r < m->rowCount(view->rootIndex()); ++r)
            if (m->index(r, 2, view->rootIndex()).data().toString().isEmpty())
                return false;
        return true;
    };
    while (!listed() && t.elapsed() < 20000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    for (int i = 0; i < 10; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return g_dialog.get();
}
} // namespace

// The file dialogs in the interface language: a CSV file saved, a PDF file saved, a folder chosen.
KELVANE_GALLERY_SHOT(fileDialogCsv, {"FileDialog_csv_save",
                                     [] {
                                         return dialogShown(QStringLiteral("save"),
                                                            sampleFolder() + QStringLiteral("/999999999999999_20250202.CSV"),
                                                            F_CsvFilter_Get());
                                     },
                                     [] { g_dialog.reset(); }});
KELVANE_GALLERY_SHOT(fileDialogPdf, {"FileDialog_pdf_save",
                                     [] { return dialogShown(QStringLiteral("save"), sampleFolder(), F_PdfFilter_Get()); },
                                     [] { g_dialog.reset(); }});
KELVANE_GALLERY_SHOT(fileDialogFolder, {"FileDialog_folder",
                                        [] { return dialogShown(QStringLiteral("folder"), sampleFolder(), QString()); },
                                        [] { g_dialog.reset(); }});

KELVANE_GALLERY_SHOT(msgBoxLong, {"MsgBox_longList",
                                  [] {
                                      QString text = L_F_CSV_PATIENT_MESSAGE_05 + QStringLiteral("\r\n\r\n");
                                      for (int i = 1; i <= 120; ++i)
                                          text += QStringLiteral("P%1 : ").arg(1000 + i) + L_F_CSV_PATIENT_MESSAGE_11
                                                  + QStringLiteral("\r\n");
                                      g_box = F_MsgBox_Make(text, vbOKOnly | vbExclamation, G_PRODUCT_TITLE);
                                      g_box->show();
                                      return static_cast<QWidget *>(g_box.data());
                                  },
                                  [] { delete g_box.data(); }});
