/*
 * Writes small byte strings to one CSV file and checks how the import reader cuts them into
 * records and fields. A data row gives a separator, the raw bytes and the expected records; the
 * bytes go through the record reader, then its records go through the field splitter, and the
 * whole list is compared. The separator is global state shared with the splitter, so it goes back
 * to a comma after each test. Limits are checked apart: an unclosed quote, too many fields and a
 * missing file.
 */
#include "common/testkit.h"
#include "frame/globals.h"
#include "frame/locale_format.h"
#include "import/csvreader.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using Records = QList<QStringList>;
// Qt keeps test columns as meta types, so the record list must be declared before addColumn and
// QFETCH can use it.
Q_DECLARE_METATYPE(Records)

class CsvReaderTests : public QObject
{
    Q_OBJECT
    QTemporaryDir dir;

    // Rewrites the same file on each call; Truncate keeps bytes of a longer earlier case from
    // staying behind the new ones.
    Records readAll(const QByteArray &bytes, QString *unfinished = nullptr)
    {
        const QString path = dir.filePath("r.csv");
        QFile f(path);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(bytes);
        f.close();
        CsvRecordReader reader(path);
        Records out;
        QString record;
        while (reader.F_CsvRecord_Get(record))
            out << F_CsvFields_Get(record);
        // Asked only after the loop, when the reader has no further complete record to give.
        if (unfinished)
            *unfinished = reader.unfinished();
        return out;
    }

private slots:
    void cleanup() { G_CsvSeparator = ","; }

    void rules_data()
    {
        QTest::addColumn<QString>("separator");
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<Records>("records");
        QTest::newRow("plain") << "," << QByteArray("1,a,b\r\n") << Records{{"1", "a", "b"}};
        QTest::newRow("trailing separator") << "," << QByteArray("a,\r\n") << Records{{"a", ""}};
        QTest::newRow("empty between") << "," << QByteArray("a,,b") << Records{{"a", "", "b"}};
        QTest::newRow("quoted separator") << "," << QByteArray("\"a,b\",c") << Records{{"a,b", "c"}};
        QTest::newRow("begins with separator") << "," << QByteArray("\",a\",\"a,\"") << Records{{",a", "a,"}};
        QTest::newRow("doubled quotes") << "," << QByteArray("\"x\"\"y\",a\"\"b") << Records{{"x\"y", "a\"b"}};
        QTest::newRow("empty quoted") << "," << QByteArray("\"\",x") << Records{{"", "x"}};
        QTest::newRow("line break CR LF") << "," << QByteArray("\"a\r\nb\",c\r\nd\r\n") << Records{{"a\r\nb", "c"}, {"d"}};
        // A lone CR ends a record like CR LF does, and inside quotes it comes back as CR LF.
        QTest::newRow("line break lone CR") << "," << QByteArray("\"a\rb\",c\rd") << Records{{"a\r\nb", "c"}, {"d"}};
        QTest::newRow("lone LF stays in the line") << "," << QByteArray("a\nb,c\nd\r\n") << Records{{"a\nb", "c\nd"}};
        // An empty line is a record with no fields, not a record with one empty field.
        QTest::newRow("empty line") << "," << QByteArray("a\r\n\r\nb\r\n") << Records{{"a"}, {}, {"b"}};
        // Text after the closing quote costs the last character: "ab"c without its first and last
        // character is ab".
        QTest::newRow("quote then text") << "," << QByteArray("\"ab\"c") << Records{{"ab\""}};
        QTest::newRow("blank before quote") << "," << QByteArray(" \"a\",b") << Records{{" \"a\"", "b"}};
        QTest::newRow("semicolon") << ";" << QByteArray("a;\"b;c\";d,e") << Records{{"a", "b;c", "d,e"}};
        // 101 fields are the most that pass; limits() shows 102 throwing.
        QStringList hundredOne;
        for (int i = 0; i < 101; ++i)
            hundredOne << QString::number(i);
        QTest::newRow("101 fields") << "," << hundredOne.join(",").toLatin1() << Records{hundredOne};
        QTest::newRow("Shift_JIS") << "," << QByteArray("\x93\xfa\x96\x7b,\x8c\x8c\x93\x9c") << Records{{"日本", "血糖"}};
    }
    void rules()
    {
        QFETCH(QString, separator);
        QFETCH(QByteArray, file);
        QFETCH(Records, records);
        G_CsvSeparator = separator;
        G_Language = "Japanese";
        QCOMPARE(readAll(file), records);
    }

    // What the reader cannot take is reported, never dropped unseen.
    void limits()
    {
        QString unfinished;
        // The finished record before the open quote is still returned, and the rest is kept with
        // its line break.
        QCOMPARE(readAll("a\r\n\"open,b\r\nc", &unfinished), Records{{"a"}});
        QCOMPARE(unfinished, QString("\"open,b\r\nc"));

        bool open = false;
        QCOMPARE(F_CsvFields_Get("a,\"b\"x\"y,c", &open), QStringList{"a"}); // even count, still inside
        QVERIFY(open);
        // The flag is still true from the call before, so false here proves that the splitter also
        // clears it.
        QCOMPARE(F_CsvFields_Get("a,b", &open), (QStringList{"a", "b"}));
        QVERIFY(!open);

        QStringList many;
        for (int i = 0; i < 102; ++i)
            many << "x";
        QVERIFY_THROWS_EXCEPTION(CsvFieldLimit, F_CsvFields_Get(many.join(",")));
        QVERIFY_THROWS_EXCEPTION(CsvFileFailure, CsvRecordReader(dir.filePath("none.csv")));
    }
};

KELVANE_TEST(CsvReaderTests);
#include "reader_tests.moc"
