// The design fonts of the layouts are drawn with the installed fonts of the same widths (the
// install script puts them there): the screen's fonts and the family the reports ask for.
#include "common/testkit.h"
#include "platform/designfonts.h"

#include <QFont>
#include <QFontInfo>
#include <QtTest>

class DesignFontsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { S_FontSubstitutions_Install(); }

    void mappedToSameWidths_data()
    {
        QTest::addColumn<QString>("design");
        QTest::addColumn<QString>("family");
        QTest::newRow("MS PGothic") << QStringLiteral("ＭＳ Ｐゴシック") << QStringLiteral("IPAPGothic");
        QTest::newRow("MS Gothic") << QStringLiteral("ＭＳ ゴシック") << QStringLiteral("IPAGothic");
        QTest::newRow("MS PGothic, Latin name") << QStringLiteral("MS PGothic") << QStringLiteral("IPAPGothic");
        QTest::newRow("Tahoma") << QStringLiteral("Tahoma") << QStringLiteral("Tahoma");
        QTest::newRow("not a design font") << QStringLiteral("DejaVu Serif") << QStringLiteral("DejaVu Serif");
    }
    void mappedToSameWidths()
    {
        QFETCH(QString, design);
        QFETCH(QString, family);
        QCOMPARE(F_DesignFont_Family(design), family);
        // What a window's control gets when it names the design font.
        QCOMPARE(QFontInfo(QFont(design, 9)).family(), family);
    }

    // Running it again (the gallery and tests do) keeps the mapping as it was.
    void installAgain()
    {
        S_FontSubstitutions_Install();
        QCOMPARE(QFontInfo(QFont(QStringLiteral("Tahoma"), 8)).family(), QStringLiteral("Tahoma"));
        // Qt keeps substitutes in lower case; the list is not doubled.
        QCOMPARE(QFont::substitutes(QStringLiteral("ＭＳ Ｐゴシック")),
                 QStringList({"ipapgothic", "noto sans cjk jp", "noto sans mono cjk jp"}));
    }
};

KELVANE_TEST(DesignFontsTest);
#include "designfonts_tests.moc"
