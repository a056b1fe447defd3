#pragma once
// Reading a written PDF back: its words with their boxes (pdftotext -bbox, points) and a page as
// an image (pdftoppm).
#include <QDir>
#include <QImage>
#include <QList>
#include <QProcess>
#include <QString>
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

// The words of one page, in reading order.
inline QList<Word> words(const QString &pdf, int page = 1)
{
    const QString html =
        run("pdftotext", {"-bbox", "-f", QString::number(page), "-l", QString::number(page), pdf, "-"});
    QList<Word> out;
    QXmlStreamReader x(html);
    while (!x.atEnd())
        if (x.readNext() == QXmlStreamReader::StartElement && x.name() == QLatin1String("word")) {
            const auto a = x.attributes();
            Word w{QString(), a.value("xMin").toDouble(), a.value("yMin").toDouble(), a.value("xMax").toDouble(),
                   a.value("yMax").toDouble()};
            // As extracted, without any normalisation: a search in a viewer finds what it finds.
            w.text = x.readElementText();
            out << w;
        }
    return out;
}

// The first word that is exactly `text`, or nullptr.
inline const Word *find(const QList<Word> &ws, const QString &text)
{
    for (const Word &w : ws)
        if (w.text == text)
            return &w;
    return nullptr;
}

// The first word that holds `text`, or nullptr.
inline const Word *findIn(const QList<Word> &ws, const QString &text)
{
    for (const Word &w : ws)
        if (w.text.contains(text))
            return &w;
    return nullptr;
}

inline int pages(const QString &pdf)
{
    const QString info = run("pdfinfo", {pdf});
    for (const QString &line : info.split('\n'))
        if (line.startsWith("Pages:"))
            return line.mid(6).trimmed().toInt();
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

// Share of non-white pixels of `image` inside the rectangle given in twips (page at `dpi`).
inline double inked(const QImage &image, int dpi, double x1, double y1, double x2, double y2)
{
    const double k = dpi / 1440.0;
    int ink = 0, all = 0;
    for (int y = int(y1 * k); y < int(y2 * k); ++y)
        for (int x = int(x1 * k); x < int(x2 * k); ++x, ++all)
            if (QColor(image.pixel(x, y)).lightness() < 235)
                ++ink;
    return all ? double(ink) / all : 0;
}

} // namespace pdftext
