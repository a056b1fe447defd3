#pragma once
// Reading report PDFs back: the words of a page with their boxes (pdftotext -bbox, points), and a
// page as an image (pdftoppm).
#include <QDir>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QXmlStreamReader>

namespace pdftext {

inline QString run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

struct Word {
    QString text;
    double x1, y1, x2, y2;
};
inline QList<Word> words(const QString &pdf, int page = 1)
{
    const QString html = run("pdftotext", {"-bbox", "-f", QString::number(page), "-l", QString::number(page), pdf, "-"});
    QList<Word> out;
    QXmlStreamReader x(html);
    while (!x.atEnd())
        if (x.readNext() == QXmlStreamReader::StartElement && x.name() == QLatin1String("word")) {
            const auto a = x.attributes();
            Word w{QString(), a.value("xMin").toDouble(), a.value("yMin").toDouble(), a.value("xMax").toDouble(),
                   a.value("yMax").toDouble()};
            // Fonts that share one glyph between the wave dash and the full-width tilde give
            // either back; both read as the period sign.
            w.text = x.readElementText().normalized(QString::NormalizationForm_KC).replace(QChar(0x301C), QLatin1Char('~'));
            out << w;
        }
    return out;
}
inline const Word *find(const QList<Word> &ws, const QString &text)
{
    for (const Word &w : ws)
        if (w.text == text)
            return &w;
    return nullptr;
}
// Number of pages of a PDF.
inline int pages(const QString &pdf)
{
    const QString info = run("pdfinfo", {pdf});
    for (const QString &l : info.split('\n'))
        if (l.startsWith("Pages:"))
            return l.mid(6).trimmed().toInt();
    return 0;
}

inline QImage pageImage(const QString &pdf, int dpi, int page = 1)
{
    QTemporaryDir d;
    run("pdftoppm", {"-r", QString::number(dpi), "-f", QString::number(page), "-l", QString::number(page), "-png",
                     pdf, d.filePath("p")});
    const QStringList f = QDir(d.path()).entryList({"p*.png"});
    return f.isEmpty() ? QImage() : QImage(d.filePath(f.first()));
}

} // namespace pdftext
