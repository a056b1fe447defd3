#include "reports/printsystem.h"
#include "reports/reportdoc.h"

#include <QBuffer>
#include <QDir>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QSaveFile>

namespace {

QPageLayout a4Layout(const T_ReportDoc &doc)
{
    return QPageLayout(QPageSize(QPageSize::A4), doc.Portrait ? QPageLayout::Portrait : QPageLayout::Landscape,
                       QMarginsF(0, 0, 0, 0));
}

// Replays every page onto a paged device that starts on its first page.
bool renderPages(const T_ReportDoc &doc, QPagedPaintDevice &device, QPainter &painter,
                 const std::function<bool(int)> &page)
{
    for (int i = 0; i < doc.PageCount(); ++i) {
        if (page && !page(i + 1))
            return false;
        if (i > 0 && !device.newPage())
            return false;
        const QRectF target(0, 0, device.width(), device.height());
        doc.RenderPage(painter, i, target);
    }
    return true;
}

class T_CupsPrintSystem : public T_PrintSystem {
public:
    QStringList Printers() override { return QPrinterInfo::availablePrinterNames(); }
    QString DefaultPrinter() override { return QPrinterInfo::defaultPrinterName(); }
    bool Submit(const T_ReportDoc &doc, const QString &printer, int copies, const QString &docName, QString *error,
                const std::function<bool(int)> &page) override
    {
        QPrinter p(QPrinter::HighResolution);
        p.setPrinterName(printer);
        if (!p.isValid() || p.printerName() != printer) {
            if (error)
                *error = printer;
            return false;
        }
        p.setFullPage(true);
        p.setPageLayout(a4Layout(doc));
        p.setCopyCount(qMax(1, copies));
        p.setDocName(docName);
        QPainter painter;
        if (!painter.begin(&p)) {
            if (error)
                *error = printer;
            return false;
        }
        const bool all = renderPages(doc, p, painter, page);
        if (!all)
            p.abort();
        const bool ended = painter.end();
        if ((!all || !ended) && error)
            *error = printer;
        return all && ended;
    }
};

std::unique_ptr<T_PrintSystem> &slot()
{
    static std::unique_ptr<T_PrintSystem> s;
    return s;
}

} // namespace

T_PrintSystem &G_PrintSystem()
{
    if (!slot())
        slot() = std::make_unique<T_CupsPrintSystem>();
    return *slot();
}

void S_PrintSystem_Set(std::unique_ptr<T_PrintSystem> system) { slot() = std::move(system); }

bool F_ReportPdf_Write(const T_ReportDoc &doc, const QString &path, QString *error)
{
    // The whole file is made in memory first: the writer does not report a short write, so the
    // bytes are then written in one piece and counted before the file takes the name.
    QBuffer pdf;
    pdf.open(QIODevice::WriteOnly);
    bool ok = true;
    {
        QPdfWriter writer(&pdf);
        writer.setPageLayout(a4Layout(doc));
        writer.setResolution(1440);
        writer.setTitle(doc.DocName);
        writer.setCreator(QStringLiteral("Tamrex Kelvane"));
        QPainter painter;
        ok = painter.begin(&writer) && renderPages(doc, writer, painter, {});
        ok = (!painter.isActive() || painter.end()) && ok;
    }
    if (!ok) {
        if (error)
            *error = path;
        return false;
    }
    QSaveFile file(path);
    const QByteArray &bytes = pdf.data();
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.flush() || !file.commit()) {
        if (error)
            *error = file.errorString();
        file.cancelWriting();
        return false;
    }
    return true;
}

T_PrintSystemStandIn::T_PrintSystemStandIn(QStringList printers, QString defaultPrinter, QString folder)
    : m_printers(std::move(printers)), m_default(std::move(defaultPrinter)), m_folder(std::move(folder))
{
}

bool T_PrintSystemStandIn::Submit(const T_ReportDoc &doc, const QString &printer, int copies,
                                  const QString &docName, QString *error, const std::function<bool(int)> &page)
{
    if (FailNext || !m_printers.contains(printer)) {
        FailNext = false;
        if (error)
            *error = printer;
        return false;
    }
    for (int i = 1; i <= doc.PageCount(); ++i)
        if (page && !page(i))
            return false;
    Job j{printer, docName, QDir(m_folder).filePath(QStringLiteral("job-%1.pdf").arg(Jobs.size() + 1)), copies,
          doc.PageCount()};
    if (!F_ReportPdf_Write(doc, j.file, error))
        return false;
    Jobs.append(j);
    return true;
}
