// A file that is no text is refused by the patient CSV import before it fills the grid.
#include "common/recordsfixture.h"
#include "import/csvpatient.h"
#include "platform/codepage.h"
#include "platform/forms.h"
#include "platform/msgbox.h"
#include "uitexts/uitexts_gen.h"

#include <QFile>
#include <QLabel>
#include <QTableWidget>
#include <QTest>

// Checks the text test first on bare bytes and then through the window that uses it. The database
// is opened and closed around each test.
class TextFileTests : public QObject
{
    Q_OBJECT
    RecordsDb db;

private slots:
    void init() { QVERIFY(db.open()); }
    // The window is unloaded before the database under it is closed.
    void cleanup()
    {
        FormUnload<Frm_CsvPatient>();
        db.close();
    }

    void notText_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("language");
        QTest::addColumn<bool>("refused");
        const QByteArray sjis = F_Encode(QStringLiteral("P1,山田 太郎,東京都\r\n"), "Japanese");
        QTest::newRow("Shift_JIS text") << sjis << "Japanese" << false;
        // Valid UTF-8 passes although the language given is Japanese.
        QTest::newRow("UTF-8 text on a Japanese system") << QStringLiteral("P1,山田\r\n").toUtf8() << "Japanese" << false;
        QTest::newRow("windows-1252 text") << QByteArray("P1,M\xfcller\r\n") << "English" << false;
        // One bad byte among 41 lines is not enough to refuse the file.
        QTest::newRow("one stray byte in long text")
            << QByteArray(sjis.repeated(40) + "\x80" + sjis) << "Japanese" << false;
        // The length 12 is needed: without it the array would end at the NUL and the case would
        // hold plain text.
        QTest::newRow("NUL byte") << QByteArray("P1,Name\0,x\r\n", 12) << "English" << true;
        // The NUL is written with three octal digits so that the 1 after it stays a character of
        // its own.
        QTest::newRow("UTF-16 text") << QByteArray("\xff\xfeP\0001\0", 6) << "Japanese" << true;
        // No zero byte here, so the refusal must rest on the other bytes.
        QTest::newRow("binary without NUL") << QByteArray("\x89PNG\r\n\x1b\x85\x86\x02\x03\xfd\xfe\xff") << "Japanese" << true;
        QTest::newRow("empty") << QByteArray() << "Japanese" << false;
    }
    void notText()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, language);
        QFETCH(bool, refused);
        QCOMPARE(F_NotTextFile_Check(bytes, language), refused);
    }

    // The window says why and leaves its grid empty; a text file afterwards reads as before.
    void windowRefusesBinary()
    {
        const QString bin = db.dir->filePath("patients.csv");
        {
            // The block closes the file, and so flushes it, before the window reads it.
            QFile f(bin);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(QByteArray("SQLite format 3\0\x10\x00\x01\x01", 20).repeated(50));
        }
        auto &w = FormOf<Frm_CsvPatient>();
        MsgBoxScript::clear();
        QVERIFY(!w.F_CsvFile_Read(bin));
        QCOMPARE(MsgBoxScript::shown().size(), 1);
        QVERIFY(MsgBoxScript::shown()[0].text.startsWith(L_F_CSV_PATIENT_NOT_TEXT_FILE));
        QCOMPARE(MsgBoxScript::shown()[0].icon(), int(vbExclamation));
        // One column and no rows is the grid's empty state.
        QCOMPARE(w.vfa_Data->columnCount(), 1);
        QCOMPARE(w.vfa_Data->rowCount(), 0);

        const QString text = db.dir->filePath("ok.csv");
        {
            QFile f(text);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(F_SysEncode(QStringLiteral("P1,山田\r\n")));
        }
        // The same window object is used again, so the refusal must leave nothing behind that
        // stops a later read.
        QVERIFY(w.F_CsvFile_Read(text));
        QCOMPARE(w.vfa_Data->columnCount(), 2);
    }
};

KELVANE_TEST(TextFileTests);
#include "textfile_tests.moc"
