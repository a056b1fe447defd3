#include "common/testkit.h"
#include "platform/strconv.h"
#include "platform/textcut.h"

#include <QtTest>

// The full-width and half-width conversions of names: both directions of one table.
class StrConvTests : public QObject
{
    Q_OBJECT
private slots:
    void conversions_data()
    {
        QTest::addColumn<QString>("narrow");
        QTest::addColumn<QString>("wide");
        QTest::newRow("letters, digits, symbols") << "Ab1 |^~\\&" << "Ａｂ１　｜＾～＼＆";
        QTest::newRow("katakana") << "ﾔﾏﾀﾞ ﾀﾛｳ" << "ヤマダ　タロウ";
        QTest::newRow("voiced and semi-voiced") << "ｶﾞｷﾞﾊﾟﾎﾟｳﾞﾂﾞ" << "ガギパポヴヅ";
        QTest::newRow("small kana, long vowel, punctuation") << "ｧｯｰ｡｢｣､･" << "ァッー。「」、・";
        QTest::newRow("kanji and hiragana stay") << "山田やまだ" << "山田やまだ";
    }
    void conversions()
    {
        QFETCH(QString, narrow);
        QFETCH(QString, wide);
        QCOMPARE(F_WideText_Get(narrow), wide);
        QCOMPARE(F_NarrowText_Get(wide), narrow);
    }

    void marksThatTakeNoVoicing()
    {
        // A voicing mark after a kana that takes none stays a mark of its own.
        QCOMPARE(F_WideText_Get(QStringLiteral("ｱﾞﾏﾟ")), QStringLiteral("ア゛マ゜"));
        QCOMPARE(F_NarrowText_Get(QStringLiteral("ア゛")), QStringLiteral("ｱﾞ"));
    }

    // A cut to a width keeps whole characters: one of two UTF-16 units at the cut goes whole.
    void cutToWidth_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("cut");
        const QString pair = QStringLiteral("\U0002000B"); // 𠀋, two units
        QTest::newRow("shorter") << "山田" << 15 << "山田";
        QTest::newRow("one-unit characters") << "山田太郎" << 3 << "山田太";
        QTest::newRow("pair at the cut") << "ab" + pair + "c" << 3 << "ab";
        QTest::newRow("pair before the cut") << "ab" + pair + "c" << 4 << "ab" + pair;
        QTest::newRow("nothing left") << pair << 1 << "";
        QTest::newRow("line break at the cut") << "ab\r\nc" << 3 << "ab";
        QTest::newRow("line break before the cut") << "ab\r\nc" << 4 << "ab\r\n";
    }
    void cutToWidth()
    {
        QFETCH(QString, text);
        QFETCH(int, width);
        QFETCH(QString, cut);
        QCOMPARE(F_Text_Cut(text, width), cut);
    }
};
KELVANE_TEST(StrConvTests);

#include "strconv_tests.moc"
