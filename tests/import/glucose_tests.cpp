/*
 * Checks the import of glucose CSV files by writing a file into the fixture's folder, importing it
 * and comparing the stored tables, the counts and the message boxes with what is expected. Most
 * tests call either F_GluCsv_Import, which returns counts and leaves the boxes to its caller, or
 * F_InputCsvFile_DataLoad, which also shows the outcome; window() drives the form on top of them.
 * Each test starts on an opened database with four registered patients and a fixed clock. The
 * current patient, unit and language are globals shared with the code under test, so they must be
 * set before a text is exported or a file is read.
 */
#include "common/csvtexts.h"
#include "common/filelimit.h"
#include "common/recordsfixture.h"
#include "import/csvgludata.h"
#include "import/glucsvimport.h"
#include "platform/clock.h"
#include "platform/codepage.h"
#include "platform/filedialog.h"
#include "platform/forms.h"
#include "records/csvtext.h"
#include "records/patient.h"
#include "uitexts/uitexts_gen.h"

#include <QFile>
#include <QTest>

namespace {

// A Japanese day row: 33 fields, the date and the first glucose value.
QString dayLine(const QString &date, const QString &glucose = "120")
{
    // The row is filled up with empty fields to exactly 33, because a row of another width counts
    // as a field error.
    QStringList f{date, glucose};
    while (f.size() < 33)
        f << QString();
    return f.join(",");
}
// Ten fields, the fourth being the mark "0". Some cases turn it into mark 4 by replacing ",0,",
// which works because no other field of the line reads just 0.
QString readingLine(const QString &date, const QString &time = "07:30", const QString &glucose = "110")
{
    return QStringList{date, time, glucose, "0", "", "", "", "", "", ""}.join(",");
}

// Every table the import writes, as text, to see that a refused file changed nothing.
QString dataDump()
{
    // The fixed sort order makes two dumps comparable as plain strings, whatever order the rows
    // were written in. NULL and empty text both come out as an empty field.
    QString out;
    for (const char *sql : {"SELECT * FROM DATA_MEAS ORDER BY PATIENT_ID, MEAS_DAY",
                            "SELECT * FROM DATA_HINKAI ORDER BY PATIENT_ID, MEAS_DAY, MEAS_TIME, SEQ"}) {
        QSqlQuery q(G_Db);
        q.exec(sql);
        while (q.next())
            for (int i = 0; i < q.record().count(); ++i)
                out += q.value(i).toString() + "|";
        out += "\n";
    }
    return out;
}

} // namespace

// The helpers stand ahead of `private slots:` because QtTest runs every private slot as a test.
class GlucoseImportTests : public QObject
{
    Q_OBJECT
    RecordsDb db;

    // Writes the text in the system encoding and returns the path. A second call with the same
    // name replaces the file. The QFile closes when the function returns, so the content is
    // complete before the caller opens it.
    QString write(const QString &text, const QString &name = "in.csv")
    {
        const QString path = db.dir->filePath(name);
        QFile f(path);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(F_SysEncode(text));
        return path;
    }
    // Builds the bytes an export file holds: the day rows, a line break, the readings and a line
    // break; window() compares a saved file with it. It leaves G_PATIENT_ID set to the given
    // patient, which later calls in the same test see.
    QByteArray exported(const QString &patient)
    {
        G_PATIENT_ID = patient;
        return F_SysEncode(F_CsvMeasText_Get("", "") + "\r\n" + F_CsvHinkaiText_Get("", "") + "\r\n");
    }

    // A patient whose data uses what the file format must carry: marks only the software sets,
    // an unknown mark, quotes, separators and line breaks in texts, empty slots, a weight.
    void sampleData()
    {
        // The memo is bound as a parameter because it holds a real line break; the quotes inside
        // the other texts are doubled for SQL.
        QVERIFY(RecordsDb::exec(
            "INSERT INTO DATA_MEAS (PATIENT_ID, MEAS_DAY, GLUCOSE_01, GLUCOSE_02, GLUCOSE_08, GLUTIME_01, GLUTIME_02, "
            "INSULIN_01, INSULIN_02, MEAL_01_1, MEAL_01_2, MEAL_02_1, EXERCISE_1, EXERCISE_2, WEIGHT, MEMO_01, "
            "COMMENT_01, COMMENT_KAKUNIN) VALUES ('P1', '20240301', 120, 185, 55, '0730', '0905', 'Novo \"R\" 4', "
            "'it''s', '1', 'good', 'a,b;c', '30', 'walk', 60.5, ?, 'ok', '1')",
            {QString("line1\r\nline2")}));
        QVERIFY(RecordsDb::meas("P1", "20240303", {std::nullopt, 99}));
        // SEQ counts up over the readings, which tells apart the two taken at 07:30 on the same
        // day. Two day rows and five readings make the 7 rows that roundTrip() expects in the
        // summary.
        int seq = 0;
        // Each list holds day, time, glucose, mark and then six optional details; the day serves
        // as SAVE_DAY as well. Empty details are stored as NULL, not as empty text. The row with
        // -1 and mark 4 is a meal-time record, not a measured value.
        for (const QStringList &r : QList<QStringList>{{"20240301", "0730", "120", "0", "0", "1", "", "", "", "0"},
                                                       {"20240301", "0730", "125", "5", "", "", "", "", "", ""},
                                                       {"20240302", "0015", "98", "8", "0", "0", "1", "90", "2", "1"},
                                                       {"20240302", "1200", "-1", "4", "", "", "", "", "", ""},
                                                       {"20240303", "2210", "301", "!xyz", "1", "", "", "", "", ""}})
            QVERIFY(RecordsDb::exec("INSERT INTO DATA_HINKAI (PATIENT_ID, MEAS_DAY, MEAS_TIME, SEQ, GLUCOSE, SAVE_DAY, "
                                    "MARK, HYPO_FLG, BEFORE_MEAL, MEAL, MEAL_ELAPSED_TIME, MEAL_AMOUNT, AFTER_EXERCISE) "
                                    "VALUES ('P1', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                                    {r[0], r[1], QString::number(seq++), r[2].toInt(), r[0], r[3],
                                     r[4].isEmpty() ? QVariant() : r[4], r[5].isEmpty() ? QVariant() : r[5],
                                     r[6].isEmpty() ? QVariant() : r[6], r[7].isEmpty() ? QVariant() : r[7],
                                     r[8].isEmpty() ? QVariant() : r[8], r[9].isEmpty() ? QVariant() : r[9]}));
    }

private slots:
    void init()
    {
        QVERIFY(db.open());
        // The import stores only for a registered patient.
        for (const char *id : {"P1", "P2", "P3", "NEW"})
            QVERIFY(RecordsDb::patient(id));
        G_PATIENT_ID = "P1";
        G_PATIENT_NM = "Sample";
        // Today is fixed at 1 June 2024. The future-date cases and the file name proposed in
        // window() depend on it.
        Clock_Set(QDateTime(QDate(2024, 6, 1), QTime(9, 0)));
    }
    void cleanup()
    {
        Clock_Reset();
        db.close();
        // Some tests replace the interface texts with English ones; they are put back here so that
        // the next test compares against the built-in ones.
        testkit::S_BuiltinTexts_Restore();
    }

    // Exported, imported under another ID and exported again: the same bytes.
    void roundTrip_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("unit");
        QTest::newRow("Japanese mg/dL") << "Japanese" << "1";
        QTest::newRow("English mmol/L, decimal comma") << "English" << "0";
    }
    void roundTrip()
    {
        QFETCH(QString, language);
        QFETCH(QString, unit);
        G_Language = language;
        G_UNIT_FLG = unit;
        // The texts and the number format have to be in place before the first export, since
        // headers, dates and decimals are written with them and read back with them.
        if (language == "English") {
            S_EnglishCsvTexts_Set();
            S_LocaleFormat_Apply("dd.MM.yyyy", ".", ",");
        }
        sampleData();
        const QByteArray first = exported("P1");
        // Without this check an export that dropped the unknown mark would go unnoticed: both
        // exports would lack it and still be equal.
        QVERIFY(first.contains("!xyz"));
        const QString path = db.dir->filePath("first.csv");
        // The texts are those of P1, because exported("P1") has just left it as the current
        // patient.
        QVERIFY(F_CsvGluFile_Write(path, F_CsvMeasText_Get("", ""), F_CsvHinkaiText_Get("", "")));

        const bool ok = F_InputCsvFile_DataLoad(path, "NEW", 0);
        QVERIFY(ok);
        QCOMPARE(MsgBoxScript::shown().size(), 1);
        QCOMPARE(MsgBoxScript::shown()[0].icon(), int(vbInformation));
        QVERIFY(MsgBoxScript::shown()[0].text.endsWith(QString::number(7) + " / 7"));
        // NEW had no data before, so equal bytes mean that days, readings, marks, quotes and line
        // breaks all came through the file unchanged.
        QCOMPARE(exported("NEW"), first);

        // A second import adds no reading twice and leaves the days as they are.
        QVERIFY(F_InputCsvFile_DataLoad(path, "NEW", 0));
        // The file holds the same 7 rows again. Had any reading been stored a second time, the
        // export would now be longer.
        QCOMPARE(exported("NEW"), first);
    }

    // A file that fails part way (the disk fills up) leaves the earlier file whole, no temporary
    // file, and the device error shown.
    void fileFailingPartWay()
    {
        sampleData();
        QTemporaryDir dir;
        const QString days = F_CsvMeasText_Get("", ""), readings = F_CsvHinkaiText_Get("", "");
        // Starts as true so that the check below also fails if the callback never ran. The two
        // texts are built outside the callback, which leaves only the writing of the file inside
        // it.
        bool written = true;
        QVERIFY(testkit::earlierFileKeptOnDiskFull(dir.filePath("out.csv"), [&] {
            written = F_CsvGluFile_Write(dir.filePath("out.csv"), days, readings);
        }));
        QVERIFY(!written);
        QVERIFY(!MsgBoxScript::shown().isEmpty());
        QVERIFY(MsgBoxScript::shown().last().text.startsWith("57:"));
    }

    // The counts of mixed files, and a refused file leaves the database as it was.
    void mixedFiles_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("flag");
        QTest::addColumn<QList<qint64>>("counts"); // read, field, date, future
        QTest::addColumn<bool>("stored");
        const QString header = F_CsvMeasHeader_Get() + "\r\n";
        // Two day rows, a blank line, the second header and one reading, so three data rows.
        // Headers and blank lines count nowhere. The second day row has its date without
        // separators, which day rows accept.
        const QString rows = dayLine("2024/05/01") + "\r\n" + dayLine("20240502") + "\r\n\r\n" + F_CsvHinkaiHeader_Get()
                             + "\r\n" + readingLine("2024/05/01") + "\r\n";
        QTest::newRow("empty file") << QString() << 0 << QList<qint64>{0, 0, 0, 0} << true;
        QTest::newRow("headers only") << header + "\r\n" + F_CsvHinkaiHeader_Get() << 0 << QList<qint64>{0, 0, 0, 0} << true;
        QTest::newRow("all kinds") << header + rows << 0 << QList<qint64>{3, 0, 0, 0} << true;
        // Flags 1 and 2 take one kind of row only. Rows of the other kind are counted as field
        // errors, yet the file is stored, unlike a file with field errors under flag 0.
        QTest::newRow("day rows only") << header + rows << 1 << QList<qint64>{2, 1, 0, 0} << true;
        QTest::newRow("readings only") << header + rows << 2 << QList<qint64>{1, 2, 0, 0} << true;
        // Three data rows from `rows` and two more make 5 read; the lines with three and two
        // fields fit neither kind and give the 2 field errors. The five good rows are not stored
        // either: a file goes in whole or not at all.
        QTest::newRow("five stored, two field errors")
            << rows + dayLine("2024/05/03") + "\r\n" + readingLine("2024/05/04") + "\r\n" + "1,2,3\r\n\"x\",y\r\n" << 0
            << QList<qint64>{5, 2, 0, 0} << false;
        QTest::newRow("three field errors") << "a\r\n 1,2\r\n9\r\n" << 0 << QList<qint64>{0, 3, 0, 0} << false;
        // With today at 2024/06/01 the first row passes and both rows dated 06/02 are future
        // dates. Month 13 is a date error, and so is the reading dated 20240501: a reading's date
        // needs its separators, though a day row's does not.
        QTest::newRow("dates") << dayLine("2024/06/01") + "\r\n" + dayLine("2024/06/02") + "\r\n" + dayLine("2024/13/01")
                                      + "\r\n" + readingLine("20240501") + "\r\n" + readingLine("2024/06/02") + "\r\n"
                               << 0 << QList<qint64>{1, 0, 2, 2} << false;
        // The row has 27 fields where 33 are expected. It counts as a field error and not a date
        // error, although "1" is no date, so the width is judged before the content.
        QTest::newRow("English day row on a Japanese system")
            << QStringList(27, "1").join(",") << 0 << QList<qint64>{0, 1, 0, 0} << false;
        // The day table's editor takes 0 to 999 mg/dL only; a reading of -1 would pass as a meal
        // time, which only the meal-time record itself (mark code 4) is.
        QTest::newRow("glucose below 0 or above the range")
            << dayLine("2024/05/01") + "\r\n" + dayLine("2024/05/02", "-1") + "\r\n" + readingLine("2024/05/01", "07:30", "-1")
                   + "\r\n" + dayLine("2024/05/03", "1000") + "\r\n" + readingLine("2024/05/01", "08:30", "-2").replace(",0,", ",4,")
                   + "\r\n"
            << 0 << QList<qint64>{1, 4, 0, 0} << false;
        QTest::newRow("meal-time record")
            << readingLine("2024/05/01", "07:30", "-1").replace(",0,", ",4,") + "\r\n" << 0 << QList<qint64>{1, 0, 0, 0}
            << true;
        // A quote that is never closed makes its row a field error, and the good row before it is
        // then not stored either.
        QTest::newRow("quote left open at the end") << dayLine("2024/05/01") + "\r\n2024/05/02,\"x" << 0
                                                    << QList<qint64>{1, 1, 0, 0} << false;
    }
    void mixedFiles()
    {
        QFETCH(QString, text);
        QFETCH(int, flag);
        QFETCH(QList<qint64>, counts);
        QFETCH(bool, stored);
        // A day outside the dates used in the files, so the dump is not empty beforehand and a
        // refused file that cleared or changed existing rows would show.
        QVERIFY(RecordsDb::meas("P1", "20240401", {150}));
        const QString before = dataDump();
        const T_GluCsvCounts c = F_GluCsv_Import(write(text), "P1", short(flag));
        QCOMPARE((QList<qint64>{c.read, c.fieldErrors, c.dateErrors, c.futureDates}), counts);
        QCOMPARE(c.stored, stored);
        if (!stored)
            QCOMPARE(dataDump(), before);
        else
            QCOMPARE(dataDump() != before, c.read > 0);
        // The import itself reports through its result alone; showing boxes is left to
        // F_InputCsvFile_DataLoad.
        QVERIFY(MsgBoxScript::shown().isEmpty());
    }

    // A byte-order mark is dropped and the file read as UTF-8; bytes valid in no encoding are
    // said in the summary.
    void fileEncodings()
    {
        const QString path = db.dir->filePath("in.csv");
        // Writes raw bytes, past the system encoding that write() applies, because the cases
        // depend on the exact bytes.
        auto put = [&](const QByteArray &bytes) {
            QFile f(path);
            f.open(QIODevice::WriteOnly | QIODevice::Truncate);
            f.write(bytes);
        };
        put("\xEF\xBB\xBF" + dayLine("2024/05/01").toUtf8() + "\r\n");
        T_GluCsvCounts c = F_GluCsv_Import(path, "P1", 0);
        QCOMPARE(c.read, qint64(1));
        QVERIFY(c.stored);
        int style = 0;
        QCOMPARE(F_GluCsvSummary_Get(c, &style), L_F_CSV_GLU_DATA_MESSAGE_05 + "\r\n\r\n" + L_F_CSV_GLU_DATA_MESSAGE_06 + "1 / 1");
        QStringList f(33);
        f[0] = "2024/05/02";
        f[1] = "120";
        f[30] = "memo";
        // The row is plain ASCII, so toLatin1() changes nothing in it, and the two bytes are put
        // in afterwards. 0xFF can never occur in UTF-8. The row is still read; only the summary
        // gains a line and the warning icon.
        put(f.join(",").toLatin1().replace("memo", "me\x80\xFF") + "\r\n");
        c = F_GluCsv_Import(path, "P1", 0);
        QCOMPARE(c.read, qint64(1));
        QVERIFY(c.invalidBytes);
        QVERIFY(F_GluCsvSummary_Get(c, &style).endsWith("\r\n" + L_C_MDL_MESSAGE_FILE_INVALID_1));
        QCOMPARE(style, vbOKOnly | vbExclamation);
    }

    void summaries()
    {
        T_GluCsvCounts c;
        int style = 0;
        // Nothing read but stored, as for an empty file: the summary is the success text with 0 /
        // 0 and the information icon.
        c.stored = true;
        QCOMPARE(F_GluCsvSummary_Get(c, &style), L_F_CSV_GLU_DATA_MESSAGE_05 + "\r\n\r\n" + L_F_CSV_GLU_DATA_MESSAGE_06 + "0 / 0");
        QCOMPARE(style, vbOKOnly | vbInformation);
        c = T_GluCsvCounts{};
        // The total behind each slash is the sum of all rows counted, 5 read + 2 field errors = 7,
        // and the same total stands on every line, also where the count is 0.
        c.read = 5;
        c.fieldErrors = 2;
        c.stored = false;
        QCOMPARE(F_GluCsvSummary_Get(c, &style),
                 L_F_CSV_GLU_DATA_MESSAGE_07 + "\r\n\r\n" + L_F_CSV_GLU_DATA_MESSAGE_06 + "5 / 7\r\n"
                     + L_F_CSV_GLU_DATA_MESSAGE_08 + "2 / 7\r\n" + L_F_CSV_GLU_DATA_MESSAGE_09 + "0 / 7\r\n"
                     + L_F_CSV_GLU_DATA_MESSAGE_10 + "0 / 7\r\n\r\n" + L_F_CSV_GLU_DATA_MESSAGE_12);
        QCOMPARE(style, vbOKOnly | vbExclamation);
        // Counts beyond any 16-bit limit.
        c = T_GluCsvCounts{};
        c.read = 40000;
        c.stored = true;
        QVERIFY(F_GluCsvSummary_Get(c, &style).endsWith("40000 / 40000"));
    }

    // Conversions of a day row: times, mmol/L values, a quote, the trailing blank of the export.
    void dayRowValues()
    {
        G_UNIT_FLG = "0";
        // With a comma as the decimal sign the fields are separated by semicolons, which is why
        // the row below is joined with ";". The value "16,8" then stays in one field.
        S_LocaleFormat_Apply("yyyy/MM/dd", "/", ",");
        QStringList f(33);
        f[0] = "2024/05/01";
        f[1] = "16,8";
        // Fields 9 to 11 are the first three slot times. "9:05" and "0905" are both stored as
        // "0905", while "25:99" is stored empty and does not stop the import.
        f[9] = "9:05";
        f[10] = "0905";
        f[11] = "25:99";
        f[17] = "it's";
        f[32] = "1 ";
        QVERIFY(F_GluCsv_Import(write(f.join(";")), "P1", 0).stored);
        QSqlQuery q(G_Db);
        q.exec("SELECT GLUCOSE_01, GLUTIME_01, GLUTIME_02, GLUTIME_03, INSULIN_01, COMMENT_KAKUNIN FROM DATA_MEAS");
        QVERIFY(q.next());
        // mmol/L values are stored as whole tenths, so 16,8 becomes 168.
        QCOMPARE(q.value(0).toInt(), 168);
        QCOMPARE(q.value(1).toString(), QString("0905"));
        QCOMPARE(q.value(2).toString(), QString("0905"));
        QVERIFY(q.value(3).toString().isEmpty());
        QCOMPARE(q.value(4).toString(), QString("it's"));
        QCOMPARE(q.value(5).toString(), QString("1"));
    }

    // A day row's slot time is "hhnn" or empty: a time as it is written, or four digits that form one.
    void dayRowTimes()
    {
        // Blanks around a time with a colon are ignored, but without a colon the field must be
        // exactly four digits: " 630" is four characters long and still gives nothing. 2400 fails
        // on the hour and 1260 on the minutes.
        const QList<std::pair<QString, QString>> cases{
            {"9:05", "0905"}, {" 23:59 ", "2359"}, {"0905", "0905"}, {"2400", ""},  {"1260", ""},
            {" 630", ""},     {"\t0630", ""},     {"630", ""},      {"", ""},      {"x905", ""},
        };
        for (const auto &[field, hhnn] : cases)
            QVERIFY2(F_TimeHhnn_Get(field) == hhnn, qPrintable(field));
    }

    // A failure ends the import with the error box and no summary, the database unchanged.
    void failures_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("unit");
        // In each row a good day comes first, so an import that kept what it had already written
        // would show up as a changed dump. A row this wide ends the import, unlike a short row,
        // which is only counted.
        QTest::newRow("102 fields") << dayLine("2024/05/01") + "\r\n" + QStringList(102, "1").join(",") << "1";
        // In this unit the text is converted to a number before it is stored, so "x" already fails
        // there; "5.5" on the first row is valid.
        QTest::newRow("mmol/L value no number") << dayLine("2024/05/01", "5.5") + "\r\n" + dayLine("2024/05/02", "x") << "0";
        QTest::newRow("store refuses a value") << dayLine("2024/05/01") + "\r\n" + dayLine("2024/05/02", "abc") << "1";
    }
    void failures()
    {
        QFETCH(QString, text);
        QFETCH(QString, unit);
        G_UNIT_FLG = unit;
        const QString before = dataDump();
        QVERIFY(!F_InputCsvFile_DataLoad(write(text), "P1", 0));
        QCOMPARE(dataDump(), before);
        QVERIFY(criticalShown());
        // A file that cannot be opened also gives false.
        QVERIFY(!F_InputCsvFile_DataLoad(db.dir->filePath("missing.csv"), "P1", 0));
    }

    // A database refusal (another PC's lock outlasting the wait at the begin or at the commit, a
    // row the store refuses) shows its box (a lock in plain words, anything else with SQLite's own
    // number), then the summary with the file's counts and that nothing was imported; the
    // database is as it was.
    void databaseRefusals_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("box");     // start of the first box
        QTest::addColumn<int>("icon");        // and its icon
        QTest::addColumn<QString>("counts");  // the summary's count lines
        const QString locked = L_C_MDL_MESSAGE_MESSAGE_DB_IN_USE + "\r\n\r\n";
        // In both lock cases all three rows had been read without fault, so the summary says 3 / 3
        // although nothing was kept.
        const QString ofThree = L_F_CSV_GLU_DATA_MESSAGE_06 + "3 / 3\r\n" + L_F_CSV_GLU_DATA_MESSAGE_08 + "0 / 3\r\n"
                                + L_F_CSV_GLU_DATA_MESSAGE_09 + "0 / 3\r\n" + L_F_CSV_GLU_DATA_MESSAGE_10 + "0 / 3";
        QTest::newRow("write lock held at the begin") << "writer" << locked << int(vbExclamation) << ofThree;
        QTest::newRow("read held at the commit") << "reader" << locked << int(vbExclamation) << ofThree;
        // The refused row has a count line of its own. Reading goes on after it: rows one and
        // three make 2 / 3, the second makes 1 / 3.
        QTest::newRow("store refuses the second row")
            << "store" << "13:" << int(vbCritical)
            << L_F_CSV_GLU_DATA_MESSAGE_06 + "2 / 3\r\n" + L_F_CSV_GLU_DATA_MESSAGE_08 + "0 / 3\r\n"
                   + L_F_CSV_GLU_DATA_MESSAGE_09 + "0 / 3\r\n" + L_F_CSV_GLU_DATA_MESSAGE_10 + "0 / 3\r\n"
                   + L_F_CSV_GLU_DATA_MESSAGE_11 + "1 / 3";
    }
    void databaseRefusals()
    {
        QFETCH(QString, how);
        QFETCH(QString, box);
        QFETCH(int, icon);
        QFETCH(QString, counts);
        const QString path = G_Db.databaseName();
        // A lock case ends only once the connection has waited in vain, so the database is
        // reopened with a wait of 300 chosen for this test.
        QVERIFY(RecordsDb::reopenWaiting(300));
        QVERIFY(RecordsDb::meas("P1", "20240401", {150}));
        const QString before = dataDump();
        const QString file = write(dayLine("2024/05/01") + "\r\n" + dayLine("2024/05/02", how == "store" ? "abc" : "130")
                                   + "\r\n" + dayLine("2024/05/03") + "\r\n");
        {
            // Qt requires that no database or query object still uses a connection when it is
            // removed. Both live in this block so that they are gone before S_Db_Close.
            QSqlDatabase otherPc;
            QVERIFY(F_Db_Open(path, "otherPC", &otherPc));
            QSqlQuery q(otherPc);
            // BEGIN IMMEDIATE takes SQLite's write lock at once, so the import cannot even begin
            // its own transaction.
            if (how == "writer")
                QVERIFY(q.exec("BEGIN IMMEDIATE"));
            // A plain BEGIN takes no lock until the first read. The SELECT then holds a read lock,
            // which lets the import write its rows but keeps it from committing them.
            if (how == "reader")
                QVERIFY(q.exec("BEGIN") && q.exec("SELECT COUNT(*) FROM DATA_MEAS") && q.next());
            QVERIFY(!F_InputCsvFile_DataLoad(file, "P1", 0));
            // The open SELECT is closed before the transaction ends. The result of ROLLBACK is not
            // checked, because in the "store" case no transaction was begun on this connection.
            q.finish();
            q.exec("ROLLBACK");
        }
        S_Db_Close("otherPC");
        const QList<ShownBox> &shown = MsgBoxScript::shown();
        // Exactly two boxes, in this order: the reason for the refusal, then the summary saying
        // that nothing was imported.
        QCOMPARE(shown.size(), 2);
        QVERIFY2(shown[0].text.startsWith(box), qPrintable(shown[0].text));
        QCOMPARE(shown[0].icon(), icon);
        QCOMPARE(shown[1].text, L_F_CSV_GLU_DATA_MESSAGE_07 + "\r\n\r\n" + counts + "\r\n\r\n" + L_F_CSV_GLU_DATA_MESSAGE_12);
        QCOMPARE(dataDump(), before);
    }

    void window()
    {
        sampleData();
        FileDialogScript::begin();
        auto &w = FormOf<Frm_CsvGluData>();
        QCOMPARE(w.windowTitle(), L_F_CSV_GLU_DATA_FRM_CAPTION_1);
        const QString out = db.dir->filePath("out.csv");
        // The answer has to be set before the click, since the dialog is asked while the click is
        // being handled.
        FileDialogScript::answer(out);
        w.Cmd_Save_Click();
        // The proposed name is made from the current patient's ID and the date of the fixed clock.
        QCOMPARE(FileDialogScript::asked().last().dir, QString("Pradix_P1_2024-06-01.CSV"));
        QFile f(out);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), exported("P1"));
        QCOMPARE(MsgBoxScript::shown().last().text, L_F_SMBG_DATA_DISP_D_MESSAGE_05);

        // Load answered No changes nothing; Yes imports the file for the current patient.
        G_PATIENT_ID = "P2";
        auto &w2 = FormOf<Frm_CsvGluData>();
        FileDialogScript::answer(out);
        MsgBoxScript::answer(vbNo);
        w2.Cmd_Load_Click();
        // The name is still "Sample" because only the ID was changed; name and ID come from
        // separate globals.
        QCOMPARE(MsgBoxScript::shown().last().text, L_F_SMBG_DATA_DISP_D_MESSAGE_08 + "Sample( P2 ) " + L_F_SMBG_DATA_DISP_D_MESSAGE_09);
        {
            // English spaces the ID's brackets as English writes them.
            const testkit::LanguageFont english(QStringLiteral("English"));
            L_F_SMBG_DATA_DISP_D_MESSAGE_08 = QStringLiteral("Patient: ");
            L_F_SMBG_DATA_DISP_D_MESSAGE_09 = QStringLiteral("Import as this patient's data?");
            FileDialogScript::answer(out);
            MsgBoxScript::answer(vbNo);
            w2.Cmd_Load_Click();
            // The texts are restored before the comparison, which is why the expected string is
            // written out and not built from the two variables as above.
            testkit::S_BuiltinTexts_Restore();
            QCOMPARE(MsgBoxScript::shown().last().text, QStringLiteral("Patient: Sample (P2) Import as this patient's data?"));
        }
        // P2 is still the current patient and has no day rows after two answers of No.
        QCOMPARE(F_CsvMeasText_Get("", ""), QString());
        G_PATIENT_ID = "P2";
        FileDialogScript::answer(out);
        MsgBoxScript::answer(vbYes);
        w2.Cmd_Load_Click();
        QCOMPARE(MsgBoxScript::shown().last().icon(), int(vbInformation));
        // Each call sets the current patient itself, so the order in which the two are evaluated
        // does not matter. Which one remains set does depend on it, so the next step sets the
        // patient again.
        QCOMPARE(exported("P2"), exported("P1"));

        // A patient without day rows: the no-data box, no file.
        G_PATIENT_ID = "P3";
        auto &w3 = FormOf<Frm_CsvGluData>();
        // No file dialog answer is set for this click: the lack of data is reported without a file
        // being chosen.
        w3.Cmd_Save_Click();
        QCOMPARE(MsgBoxScript::shown().last().text, L_C_COMMON_ERR_NO_DATA_1);
        FormUnload<Frm_CsvGluData>();
        FileDialogScript::end();
    }
};

KELVANE_TEST(GlucoseImportTests);
#include "glucose_tests.moc"
