/*
 * Pins down how numbers and glucose values become display text, how typed text is read back, and
 * how the text helpers treat quotes, byte lengths and line breaks. Glucose is held in tenths of
 * the displayed mmol/L figure, so display divides by ten and storing multiplies. Separator, unit
 * flag and language are globals that the functions read at call time; tests set them first and the
 * fixture restores them. Most expectations are exact texts, leading blanks included.
 */
#include "common/testkit.h"
#include "frame/globals.h"
#include "frame/locale_format.h"
#include "frame/units.h"
#include "records/dbquery.h"
#include "settings/master.h"

#include <limits>

class UnitsTests : public QObject
{
    Q_OBJECT
    QString m_sep, m_unit, m_language;

private slots:
    // The unit flag and language are saved but not preset, so a test that depends on them must set
    // them itself.
    void init()
    {
        m_sep = G_DecimalSep;
        m_unit = G_UNIT_FLG;
        m_language = G_Language;
        G_DecimalSep = ".";
    }
    void cleanup()
    {
        G_DecimalSep = m_sep;
        G_UNIT_FLG = m_unit;
        G_Language = m_language;
    }

    // The whole part is right-aligned in three places and longer numbers keep their digits. Halves
    // round away from zero, and an empty value stays empty instead of becoming 0.
    void roundFormat_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QString>("expected");
        QTest::newRow("empty") << QVariant(QString()) << 1 << "";
        QTest::newRow("0, 1") << QVariant(0) << 1 << "  0.0";
        QTest::newRow("0, 0") << QVariant(0) << 0 << "  0";
        QTest::newRow("5") << QVariant(5) << 1 << "  5.0";
        QTest::newRow("12.345") << QVariant(12.345) << 1 << " 12.3";
        // The double nearest 12.35 lies slightly below it, so rounding the binary value would give
        // 12.3. Rounding has to work on the short decimal text, as the 2.675 row also shows.
        QTest::newRow("12.35") << QVariant(12.35) << 1 << " 12.4";
        QTest::newRow("1.05") << QVariant(1.05) << 1 << "  1.1";
        QTest::newRow("0.04") << QVariant(0.04) << 1 << "  0.0";
        QTest::newRow("0.05") << QVariant(0.05) << 1 << "  0.1";
        // The carry adds a whole digit, and the padding shrinks with it: one blank before 10.0,
        // none before 100.0.
        QTest::newRow("9.96") << QVariant(9.96) << 1 << " 10.0";
        QTest::newRow("99.96") << QVariant(99.96) << 1 << "100.0";
        QTest::newRow("1.996") << QVariant(1.996) << 2 << "  2.00";
        QTest::newRow("1.096") << QVariant(1.096) << 2 << "  1.10";
        QTest::newRow("2.675") << QVariant(2.675) << 2 << "  2.68";
        QTest::newRow("7.5") << QVariant(7.5) << 0 << "  8";
        QTest::newRow("9.5") << QVariant(9.5) << 0 << " 10";
        QTest::newRow("12.4") << QVariant(12.4) << 0 << " 12";
        QTest::newRow("123.45") << QVariant(123.45) << 1 << "123.5";
        QTest::newRow("four integer places") << QVariant(12345.67) << 1 << "12345.7";
        QTest::newRow("-1.25") << QVariant(-1.25) << 1 << "  -1.3";
        // Negative results here keep two blanks before the sign even when the carry adds a digit,
        // unlike 9.96, which gives one blank.
        QTest::newRow("-9.96") << QVariant(-9.96) << 1 << "  -10.0";
        QTest::newRow("text 16.85") << QVariant(QString("16.85")) << 1 << " 16.9";
        QTest::newRow("168 / 10") << QVariant(168 / 10.0) << 1 << " 16.8";
        // Typed texts without an integer digit or with nothing after the separator.
        QTest::newRow("text .5, 0") << QVariant(QString(".5")) << 0 << "  1";
        QTest::newRow("text -.5, 0") << QVariant(QString("-.5")) << 0 << "  -1";
        QTest::newRow("text .96, 1") << QVariant(QString(".96")) << 1 << "  1.0";
        QTest::newRow("text .4, 0") << QVariant(QString(".4")) << 0 << "  0";
        QTest::newRow("text 5., 0") << QVariant(QString("5.")) << 0 << "  5";
        QTest::newRow("text 12., 1") << QVariant(QString("12.")) << 1 << " 12.0";
    }
    void roundFormat()
    {
        QFETCH(QVariant, value);
        QFETCH(int, decimals);
        QFETCH(QString, expected);
        QCOMPARE(F_Round_Format(value, decimals), expected);
    }

    // The global separator governs both directions: it is written on display and accepted when a
    // typed value is stored. Text that is not a number throws instead of formatting as zero.
    void roundFormatWithCommaSeparatorAndBadInput()
    {
        G_DecimalSep = ",";
        QCOMPARE(F_Round_Format(12.35, 1), QStringLiteral(" 12,4"));
        QCOMPARE(F_GluDisp1_Get(168), QStringLiteral(" 16,8"));
        // 16,8 times ten is stored as 168, a whole number without a separator.
        QCOMPARE(F_GluStore_Get(QString("16,8")), QStringLiteral("168"));
        G_DecimalSep = ".";
        QVERIFY_THROWS_EXCEPTION(TypeMismatch, F_Round_Format(QString("abc"), 1));
        QVERIFY_THROWS_EXCEPTION(TypeMismatch, F_GluDisp1_Get(QString("1x")));
    }

    // The number test takes plain decimal numerals only; Qt's own parser would also take the
    // words and so let "inf" stand as a glucose limit.
    void numberTest_data()
    {
        QTest::addColumn<QString>("sep");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("numeric");
        QTest::addColumn<double>("value");
        QTest::newRow("whole") << "." << "120" << true << 120.0;
        QTest::newRow("blanks and sign") << "." << "  -7 " << true << -7.0;
        QTest::newRow("plus") << "." << "+3" << true << 3.0;
        QTest::newRow("decimal") << "." << "16.8" << true << 16.8;
        QTest::newRow("leading point") << "." << ".5" << true << 0.5;
        QTest::newRow("trailing point") << "." << "5." << true << 5.0;
        // The exponent may be written with E or e and may be negative: 25e-1 reads as 2.5.
        QTest::newRow("exponent") << "." << "1.5E2" << true << 150.0;
        QTest::newRow("negative exponent") << "." << "25e-1" << true << 2.5;
        QTest::newRow("comma separator") << "," << "16,8" << true << 16.8;
        QTest::newRow("empty") << "." << "" << false << 0.0;
        QTest::newRow("blanks only") << "." << "   " << false << 0.0;
        QTest::newRow("point only") << "." << "." << false << 0.0;
        QTest::newRow("sign only") << "." << "-" << false << 0.0;
        QTest::newRow("inf") << "." << "inf" << false << 0.0;
        QTest::newRow("-inf") << "." << "-inf" << false << 0.0;
        QTest::newRow("INF") << "." << "INF" << false << 0.0;
        QTest::newRow("infinity") << "." << "infinity" << false << 0.0;
        QTest::newRow("nan") << "." << "nan" << false << 0.0;
        // The blanks around the word are permitted, so it is the word itself that must be refused.
        QTest::newRow("NaN") << "." << " NaN " << false << 0.0;
        QTest::newRow("hex 0x10") << "." << "0x10" << false << 0.0;
        QTest::newRow("hex &H10") << "." << "&H10" << false << 0.0;
        // The numeral is well formed but too large for a double, and it counts as not numeric
        // rather than as infinity.
        QTest::newRow("overflow") << "." << "1e999" << false << 0.0;
        QTest::newRow("two points") << "." << "1.2.3" << false << 0.0;
        QTest::newRow("blank inside") << "." << "1 2" << false << 0.0;
        // Group separators are not accepted, even where the comma is the decimal separator.
        QTest::newRow("thousands") << "," << "1.000,5" << false << 0.0;
        QTest::newRow("letters after") << "." << "12abc" << false << 0.0;
        QTest::newRow("exponent without digits") << "." << "1e" << false << 0.0;
    }
    void numberTest()
    {
        QFETCH(QString, sep);
        QFETCH(QString, text);
        QFETCH(bool, numeric);
        QFETCH(double, value);
        // Must precede the calls below, which read the separator from this global.
        G_DecimalSep = sep;
        QCOMPARE(F_IsNumeric(text), numeric);
        // Starts as the opposite of the expected result, so the comparison passes only if
        // F_Num_Get writes the flag itself. A refused text returns 0.0, which the flag alone tells
        // apart from a real zero.
        bool ok = !numeric;
        QCOMPARE(F_Num_Get(text, &ok), value);
        QCOMPARE(ok, numeric);
    }

    // Every text the number test accepts is formatted, under either separator and either unit:
    // leading or trailing blanks, a sign before a bare separator, the point under a comma locale,
    // exponents, and values whose short text carries an exponent. The helper column names the
    // formatter: F_Round_Format with the given decimals, F_GluDisp1_Get or F_GluDisp2_Get by the
    // decimals, or the label text F_GluUnit_Disp.
    void numberTextsFormat_data()
    {
        QTest::addColumn<QString>("helper");
        QTest::addColumn<QVariant>("input");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QString>("sep");
        QTest::addColumn<QString>("unit"); // "0" mmol/L, "1" mg/dL
        QTest::addColumn<QString>("expected");
        // Keeps a row to one line. The expected text is what the named helper returns under that
        // row's separator and unit.
        const auto row = [](const char *name, const char *helper, const QVariant &input, int decimals,
                            const char *sep, const char *unit, const char *expected) {
            QTest::newRow(name) << QString(helper) << input << decimals << QString(sep) << QString(unit)
                                << QString::fromUtf8(expected);
        };
        const auto text = [](const char *t) { return QVariant(QString::fromUtf8(t)); };
        // No integer digit before the separator.
        row(".5", "round", text(".5"), 0, ".", "0", "  1");
        row("-.5", "round", text("-.5"), 0, ".", "1", "  -1");
        row("+.5", "round", text("+.5"), 0, ".", "0", "  1");
        row("blank .5", "round", text(" .5"), 0, ".", "1", "  1");
        row(",5 comma", "round", text(",5"), 0, ",", "0", "  1");
        row("+,5 comma", "round", text("+,5"), 0, ",", "1", "  1");
        row(".5 comma", "round", text(".5"), 0, ",", "0", "  1");
        // -.5 divided by ten is -0.05, which rounds away from zero to -0.1. Label text is not
        // padded.
        row("label -.5 mmol", "label", text("-.5"), 1, ".", "0", "-0.1");
        // Under unit "1" the label returns the text as typed, with its plus sign and without an
        // added zero.
        row("label +.5 mg", "label", text("+.5"), 1, ".", "1", "+.5");
        // The point under a comma locale.
        row("12.5 comma 1", "round", text("12.5"), 1, ",", "0", " 12,5");
        // The point is accepted next to the comma, but the output uses the locale's comma.
        row("12.5 comma 2", "round", text("12.5"), 2, ",", "1", " 12,50");
        row("-0.05 comma 1", "round", text("-0.05"), 1, ",", "0", "  -0,1");
        row("-0.05 comma 2", "round", text("-0.05"), 2, ",", "1", "  -0,05");
        row(".2 comma 1", "round", text(".2"), 1, ",", "0", "  0,2");
        row(".2 comma 2", "round", text(".2"), 2, ",", "0", "  0,20");
        // 12.5 tenths is 1.25, and the half rounds up to 1,3.
        row("disp1 12.5 comma", "glu", text("12.5"), 1, ",", "0", "  1,3");
        row("label 168.0 comma", "label", text("168.0"), 1, ",", "0", "16,8");
        // A trailing blank or line break.
        row("5 blank 1", "round", text("5 "), 1, ".", "0", "  5.0");
        row("5 newline 2", "round", text("5\n"), 2, ".", "1", "  5.00");
        row("5 blank comma 2", "round", text("5 "), 2, ",", "0", "  5,00");
        row("5 newline comma 1", "round", text("5\n"), 1, ",", "1", "  5,0");
        // The line break is dropped before scaling: 55 tenths is 5.5, shown with two decimals.
        row("disp2 55 newline", "glu", text("55\n"), 2, ".", "0", "  5.50");
        row("label 55 blank", "label", text("55 "), 1, ",", "0", "5,5");
        // Exponents, rounded on their digits as written.
        row("1e3", "round", text("1e3"), 1, ".", "0", "1000.0");
        // The number is written out in full: no exponent appears, although the value has 21 whole
        // digits.
        row("1e20", "round", text("1e20"), 1, ".", "1", "100000000000000000000.0");
        row("1e3 2", "round", text("1e3"), 2, ",", "1", "1000,00");
        row("1e20 2", "round", text("1e20"), 2, ".", "0", "100000000000000000000.00");
        row("1.5e3 1", "round", text("1.5e3"), 1, ",", "0", "1500,0");
        row("1.5e3 2", "round", text("1.5e3"), 2, ".", "0", "1500.00");
        row("1,5e3 comma", "round", text("1,5e3"), 1, ",", "1", "1500,0");
        // The exponent first moves the separator, giving 12.345, and the rounding to two decimals
        // follows.
        row("1.2345e1 2", "round", text("1.2345e1"), 2, ".", "0", " 12.35");
        // 25E-1 is 2.5, so rounding to no decimals gives 3.
        row("25E-1 0", "round", text("25E-1"), 0, ",", "0", "  3");
        row("label 1.68e2", "label", text("1.68e2"), 1, ",", "0", "16,8");
        // Values whose short text has an exponent: below 1e-4, from 1e15 up.
        row("1e-5", "round", QVariant(1e-5), 1, ".", "0", "  0.0");
        // A negative value that rounds to zero loses its sign.
        row("-1e-5 comma", "round", QVariant(-1e-5), 1, ",", "1", "  0,0");
        row("1e15", "round", QVariant(1e15), 1, ".", "0", "1000000000000000.0");
        row("1.5e20 comma", "round", QVariant(1.5e20), 1, ",", "1", "150000000000000000000,0");
        // The carry runs through fifteen nines and reaches 1e15, where the short text of a number
        // would switch to an exponent.
        row("carry to 1e15", "round", text("999999999999999.96"), 1, ".", "0", "1000000000000000.0");
        row("disp1 0.0001", "glu", QVariant(0.0001), 1, ".", "0", "  0.0");
        // Dividing by ten leaves 1e15, still large enough to need writing out in full.
        row("disp2 1e16", "glu", QVariant(1e16), 2, ",", "0", "1000000000000000,00");
        row("label 1e-4", "label", QVariant(1e-4), 1, ".", "0", "0.0");
    }
    void numberTextsFormat()
    {
        QFETCH(QString, helper);
        QFETCH(QVariant, input);
        QFETCH(int, decimals);
        QFETCH(QString, sep);
        QFETCH(QString, unit);
        QFETCH(QString, expected);
        // Separator and unit must be in place before the number test and the formatter run, since
        // both depend on globals.
        G_DecimalSep = sep;
        G_UNIT_FLG = unit;
        // Guards the table itself: a row whose text the number test refuses would not belong here.
        QVERIFY(F_IsNumeric(F_ValueText_Get(input)));
        QString shown;
        // An exception leaving a test function can end the whole run. Catching it turns a mismatch
        // into one failed row.
        try {
            if (helper == QLatin1String("round"))
                shown = F_Round_Format(input, decimals);
            else if (helper == QLatin1String("glu"))
                shown = decimals == 1 ? F_GluDisp1_Get(input) : F_GluDisp2_Get(input);
            else
                shown = F_GluUnit_Disp(input);
        } catch (const TypeMismatch &) {
            QFAIL("type mismatch on a number text");
        }
        QCOMPARE(shown, expected);
    }

    // Next to the largest number: its text reads back, formats, and stored tenths overflow.
    void extremeValues()
    {
        const double largest = std::numeric_limits<double>::max();
        QVERIFY(F_IsNumeric(F_NumText_Get(largest)));
        QVERIFY(F_IsNumeric(F_NumText_Get(-largest)));
        QCOMPARE(F_Num_Get(F_NumText_Get(largest)), largest);
        // Very large numbers use an upper-case E with a signed exponent, a form that must read
        // back as a number.
        QCOMPARE(F_NumText_Get(1.5e300), QStringLiteral("1.5E+300"));
        // The 17 digits of the short text are followed by zeros, 309 digits in total, not by the
        // exact binary expansion.
        QCOMPARE(F_Round_Format(largest, 0), QStringLiteral("17976931348623157") + QString(292, QLatin1Char('0')));
        // 2^1024 - 2^970 - 1, the largest integer that still reads as a number: rounded up it lands
        // on the overflow threshold, and the formatter writes the largest number instead of throwing.
        const QString nearMax = QStringLiteral(
            "17976931348623158079372897140530341507993413271003782693617377898044496829276475094664901797758720709"
            "63302864166928879109465555478519404026306574886715058206819089020007083836762738548458177115317644757"
            "30270069855571366959622842914819860834936475292719074168444365510704342711559699508093042880177904174"
            "497791");
        // The fraction keeps the value just under the point where reading would overflow, so the
        // text still counts as numeric.
        QVERIFY(F_IsNumeric(nearMax + ".9"));
        QCOMPARE(F_Round_Format(nearMax + ".9", 0), F_Round_Format(largest, 0));
        QCOMPARE(F_Round_Format("-" + nearMax + ".9", 0), F_Round_Format(-largest, 0));
        // With one decimal there is nothing to round, so the digits come back as typed instead of
        // being replaced by those of the nearest double.
        QCOMPARE(F_Round_Format(nearMax + ".9", 1), nearMax + ".9");
        // 1e308 itself fits in a double, but the tenfold value to be stored does not. This is
        // reported as an overflow, not as a type mismatch.
        QVERIFY_THROWS_EXCEPTION(ValueOverflow, F_GluStore_Get(QStringLiteral("1e308")));
        QCOMPARE(F_GluStore_Get(QStringLiteral("1e300")), QStringLiteral("1E+301"));
    }

    void glucoseUnits()
    {
        // 168 tenths is 16.8; the two display functions differ in showing one or two decimals.
        QCOMPARE(F_GluDisp1_Get(168), QStringLiteral(" 16.8"));
        QCOMPARE(F_GluDisp2_Get(168), QStringLiteral(" 16.80"));
        QCOMPARE(F_GluDisp1_Get(QString()), QString());
        // Blank text and a null variant count as no reading and give an empty text, not 0.0.
        QCOMPARE(F_GluDisp1_Get(QString("   ")), QString());
        QCOMPARE(F_GluDisp1_Get(QVariant()), QString());
        QCOMPARE(F_GluStore_Get(QString("16.8")), QStringLiteral("168"));
        QCOMPARE(F_GluStore_Get(QString("3.85")), QStringLiteral("38.5")); // not rounded
        QCOMPARE(F_GluStore_Get(QString()), QString());
        G_UNIT_FLG = "0";
        // For unit "0" the label divides by ten and keeps one decimal, without the leading blanks
        // F_GluDisp1_Get adds.
        QCOMPARE(F_GluUnit_Disp(168), QStringLiteral("16.8"));
        QCOMPARE(F_GluUnit_Disp(QString("38")), QStringLiteral("3.8"));
        G_UNIT_FLG = "1";
        // For unit "1" the stored figure is already the displayed one and passes through
        // undivided.
        QCOMPARE(F_GluUnit_Disp(168), QStringLiteral("168"));
        QCOMPARE(F_GluUnit_Disp(QString("301")), QStringLiteral("301"));
    }

    void textHelpers()
    {
        // A single quote is doubled so that it stays inside an SQL string literal. Quotes already
        // in pairs are doubled as well, so quoting a text twice changes it again.
        QCOMPARE(F_SqlQuote("O'Neil"), QStringLiteral("O''Neil"));
        QCOMPARE(F_SqlQuote("''"), QStringLiteral("''''"));
        G_Language = "Japanese";
        // Under Japanese these characters take two bytes each, so three give 6, while half-width
        // kana and digits take one. The language must be set before the call.
        QCOMPARE(F_ByteLen_Get(QStringLiteral("日本語")), 6);
        QCOMPARE(F_ByteLen_Get(QStringLiteral("ｱｲ12")), 4); // half-width kana are single bytes
        QCOMPARE(F_ByteLen_Get(QVariant()), 0);
        G_Language = "English";
        QCOMPARE(F_ByteLen_Get(QStringLiteral("abc")), 3);
        // An existing CR LF pair stays as it is, so normalizing twice does no harm.
        QCOMPARE(F_CrLf_Normalize("a\r\nb"), QStringLiteral("a\r\nb"));
        QCOMPARE(F_CrLf_Normalize("a\nb\r\nc"), QStringLiteral("a\r\nb\r\nc"));
        // A line feed at the very start has no character before it to inspect and must still gain
        // its carriage return.
        QCOMPARE(F_CrLf_Normalize("\nx"), QStringLiteral("\r\nx"));
        // Overlapping matches count: "aa" is found at positions 0 and 1.
        QCOMPARE(F_StrCount_Get("aaa", "aa"), 2);
        QCOMPARE(F_StrCount_Get("abc", "x"), 0);
    }
};

KELVANE_TEST(UnitsTests);
#include "units_tests.moc"
