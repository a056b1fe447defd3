#include "platform/designfonts.h"

#include <QApplication>
#include <QDir>
#include <QFont>
#include <QFontDatabase>

namespace {
const QString kPGothic = QStringLiteral("ＭＳ Ｐゴシック");
const QString kGothic = QStringLiteral("ＭＳ ゴシック");
const QString kTahoma = QStringLiteral("Tahoma");

// Where Debian's fonts-wine puts Wine's own fonts.
const char *const kWineFontDirs[] = {"/usr/share/wine/fonts"};
} // namespace

QStringList F_DesignFont_Families(const QString &designName)
{
    const QString name = designName.trimmed();
    if (name == kPGothic || name.compare(QLatin1String("MS PGothic"), Qt::CaseInsensitive) == 0)
        return {QStringLiteral("IPAPGothic"), QStringLiteral("Noto Sans CJK JP"), QStringLiteral("Noto Sans Mono CJK JP")};
    if (name == kGothic || name.compare(QLatin1String("MS Gothic"), Qt::CaseInsensitive) == 0)
        return {QStringLiteral("IPAGothic"), QStringLiteral("Noto Sans Mono CJK JP"), QStringLiteral("Noto Sans CJK JP")};
    if (name.compare(kTahoma, Qt::CaseInsensitive) == 0)
        // Japanese texts shown in a Tahoma layout (a language whose rows still fall back to the
        // built-in texts) take the IPA font like every other Japanese text: its line height keeps
        // wrapped cells in their rows, and its glyphs read back from a PDF as the characters written.
        return {kTahoma, QStringLiteral("DejaVu Sans"), QStringLiteral("IPAPGothic"), QStringLiteral("Noto Sans CJK JP")};
    return {};
}

QString F_DesignFont_Family(const QString &designName)
{
    const QStringList installed = QFontDatabase::families();
    for (const QString &family : F_DesignFont_Families(designName))
        if (installed.contains(family, Qt::CaseInsensitive))
            return family;
    return designName;
}

QFont F_DesignFont_Default() { return QFont(kPGothic, 9); }

void S_FontSubstitutions_Install()
{
    static bool registered = false;
    if (!registered) {
        registered = true;
        if (!QFontDatabase::families().contains(kTahoma, Qt::CaseInsensitive)) {
            for (const char *dir : kWineFontDirs)
                for (const QString &file : QDir(QString::fromLatin1(dir)).entryList({QStringLiteral("tahoma*.ttf")}, QDir::Files))
                    QFontDatabase::addApplicationFont(QString::fromLatin1(dir) + QLatin1Char('/') + file);
        }
    }
    for (const QString &design : {kPGothic, kGothic, QStringLiteral("MS PGothic"), QStringLiteral("MS Gothic"), kTahoma}) {
        // Tahoma itself is installed once Wine's is registered; its stand-ins then only serve
        // the glyphs it lacks.
        QStringList families = F_DesignFont_Families(design);
        families.removeAll(design);
        QFont::removeSubstitutions(design);
        QFont::insertSubstitutions(design, families);
    }
    QApplication::setFont(F_DesignFont_Default());
}
