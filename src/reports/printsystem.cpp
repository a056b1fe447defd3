#include "reports/printsystem.h"
#include "reports/reportdoc.h"

#include <QBuffer>
#include <QDir>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

#include <cups/cups.h>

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

// CUPS through libcups, on the server the environment names (CUPS_SERVER, client.conf). The
// document goes as the same colour PDF that a saved file holds, so paper and file agree; the
// job's fate is what the server answers, never what the local rendering thought.
class T_CupsPrintSystem : public T_PrintSystem {
public:
    QStringList Printers() override
    {
        QStringList names;
        forEachDest([&](const cups_dest_t &d) { names << QString::fromUtf8(d.name); });
        return names;
    }
    QString DefaultPrinter() override
    {
        QString name;
        forEachDest([&](const cups_dest_t &d) {
            if (d.is_default)
                name = QString::fromUtf8(d.name);
        });
        return name;
    }
    bool Submit(const T_ReportDoc &doc, const QString &printer, int copies, const QString &docName, QString *error,
                const std::function<bool(int)> &page) override
    {
        auto fail = [&](const QString &why) {
            if (error)
                *error = why;
            return false;
        };
        QByteArray pdf;
        QString why;
        if (!F_ReportPdf_Make(doc, &pdf, &why, page))
            return fail(why);
        http_t *http = connectServer();
        if (!http)
            return fail(QString::fromUtf8(cupsLastErrorString()));
        const QByteArray name = printer.toUtf8(), title = docName.toUtf8();
        int num = 0;
        cups_option_t *options = nullptr;
        num = cupsAddOption("copies", QByteArray::number(qBound(1, copies, 99)).constData(), num, &options);
        // The pages are A4; a queue set up for Letter would otherwise shrink them to fit.
        num = cupsAddOption("media", "A4", num, &options);
        if (isColour(http, name))
            num = cupsAddOption("print-color-mode", "color", num, &options);
        const int job = cupsCreateJob(http, name.constData(), title.constData(), num, options);
        cupsFreeOptions(num, options);
        bool ok = job > 0;
        if (ok)
            ok = cupsStartDocument(http, name.constData(), job, title.constData(), CUPS_FORMAT_PDF, 1)
                 == HTTP_STATUS_CONTINUE;
        if (ok)
            ok = cupsWriteRequestData(http, pdf.constData(), size_t(pdf.size())) == HTTP_STATUS_CONTINUE;
        if (job > 0)
            ok = cupsFinishDocument(http, name.constData()) <= IPP_STATUS_OK_EVENTS_COMPLETE && ok;
        if (!ok)
            why = QString::fromUtf8(cupsLastErrorString());
        if (!ok && job > 0)
            cupsCancelJob2(http, name.constData(), job, 0);
        httpClose(http);
        return ok || fail(why.isEmpty() ? printer : why);
    }

private:
    static http_t *connectServer()
    {
        // The server is read again each time: the environment may name another one since.
        cupsSetServer(nullptr);
        return httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, 10000, nullptr);
    }
    // The queues, without the instances of lpoptions (a name with "/"), which are no queues.
    static void forEachDest(const std::function<void(const cups_dest_t &)> &f)
    {
        http_t *http = connectServer();
        if (!http)
            return;
        cups_dest_t *dests = nullptr;
        const int n = cupsGetDests2(http, &dests);
        for (int i = 0; i < n; ++i)
            if (!dests[i].instance)
                f(dests[i]);
        cupsFreeDests(n, dests);
        httpClose(http);
    }
    static bool isColour(http_t *http, const QByteArray &printer)
    {
        cups_dest_t *dests = nullptr;
        const int n = cupsGetDests2(http, &dests);
        const cups_dest_t *d = cupsGetDest(printer.constData(), nullptr, n, dests);
        const char *type = d ? cupsGetOption("printer-type", d->num_options, d->options) : nullptr;
        const bool colour = type && (QByteArray(type).toUInt() & CUPS_PRINTER_COLOR);
        cupsFreeDests(n, dests);
        return colour;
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

bool F_ReportPdf_Make(const T_ReportDoc &doc, QByteArray *bytes, QString *error,
                      const std::function<bool(int)> &page)
{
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
        ok = painter.begin(&writer) && renderPages(doc, writer, painter, page);
        ok = (!painter.isActive() || painter.end()) && ok;
    }
    if (!ok) {
        if (error)
            *error = QString();
        return false;
    }
    *bytes = pdf.data();
    S_PdfTildeMap_Fix(bytes);
    return true;
}

// The Japanese fonts draw the full-width tilde (U+FF5E, the period sign "～") and the wave dash
// (U+301C) with one glyph, and the PDF writer maps a shared glyph back to the lower code point:
// a saved report would read "2024/01/01〜2024/01/31", and a search for the period finds nothing.
// The texts of the reports never hold the wave dash, so every map entry of it is the tilde. The
// maps are written uncompressed, and the replacement keeps every byte offset of the file.
void S_PdfTildeMap_Fix(QByteArray *pdf)
{
    static const QByteArray begin("begincmap"), end("endcmap"), wave("<301C>"), tilde("<FF5E>");
    qsizetype from = 0;
    while ((from = pdf->indexOf(begin, from)) >= 0) {
        const qsizetype stop = pdf->indexOf(end, from);
        if (stop < 0)
            break;
        for (qsizetype at = pdf->indexOf(wave, from); at >= 0 && at < stop; at = pdf->indexOf(wave, at + 1)) {
            // A range "<first> <last> <301C>" of several glyphs counts on from the wave dash: its
            // start cannot change alone.
            const qsizetype lineStart = pdf->lastIndexOf('\n', at) + 1;
            const QList<QByteArray> parts = pdf->mid(lineStart, at - lineStart).simplified().split(' ');
            if (parts.size() == 2 && parts[0].startsWith('<') && parts[0] != parts[1])
                continue;
            pdf->replace(at, wave.size(), tilde);
        }
        from = stop;
    }
}

bool F_ReportPdf_Write(const T_ReportDoc &doc, const QString &path, QString *error)
{
    // The whole file is made in memory first: the writer does not report a short write, so the
    // bytes are then written in one piece and counted before the file takes the name.
    QByteArray bytes;
    if (!F_ReportPdf_Make(doc, &bytes, error, {})) {
        if (error)
            *error = path;
        return false;
    }
    QSaveFile file(path);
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
