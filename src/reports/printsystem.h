#pragma once
// The machine's printers and print jobs, behind one interface: the program talks to CUPS through
// libcups; tests and the gallery use a stand-in that writes each job as a PDF file.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class T_ReportDoc;

class T_PrintSystem {
public:
    virtual ~T_PrintSystem() = default;
    // Installed printers' device names, in the system's order.
    virtual QStringList Printers() = 0;
    virtual QString DefaultPrinter() = 0;
    // Prints the document's pages on `printer`. `page` is told each page number before it goes
    // out and returns false to cancel. True only when the printer took the job; false with
    // `error` set (the print system's reason, else the printer) when it was refused or failed.
    virtual bool Submit(const T_ReportDoc &doc, const QString &printer, int copies, const QString &docName,
                        QString *error, const std::function<bool(int page)> &page = {}) = 0;
};

T_PrintSystem &G_PrintSystem();
// Puts another print system in place (nullptr: the machine's own again).
void S_PrintSystem_Set(std::unique_ptr<T_PrintSystem> system);

// The document as a PDF in memory, in colour. `page` as for Submit; false when cancelled or when
// the writer failed.
// Makes the text of a PDF written by the report renderer read the period sign "～" as written.
void S_PdfTildeMap_Fix(QByteArray *pdf);
bool F_ReportPdf_Make(const T_ReportDoc &doc, QByteArray *bytes, QString *error,
                      const std::function<bool(int page)> &page = {});
// Writes the document as a PDF file. Nothing is left at `path` when it fails: the file is written
// beside it and moved into place only when complete. `error` says why it failed.
bool F_ReportPdf_Write(const T_ReportDoc &doc, const QString &path, QString *error);

// A print system for tests and demonstrations: the printers it is given; each job is written as
// job-<n>.pdf into `folder`, and recorded.
class T_PrintSystemStandIn : public T_PrintSystem {
public:
    struct Job {
        QString printer, docName, file;
        int copies = 0;
        int pages = 0;
    };
    T_PrintSystemStandIn(QStringList printers, QString defaultPrinter, QString folder);
    QStringList Printers() override { return m_printers; }
    QString DefaultPrinter() override { return m_default; }
    bool Submit(const T_ReportDoc &doc, const QString &printer, int copies, const QString &docName, QString *error,
                const std::function<bool(int page)> &page = {}) override;
    QList<Job> Jobs;
    bool FailNext = false; // the next job fails as a printer that cannot start

private:
    QStringList m_printers;
    QString m_default, m_folder;
};
