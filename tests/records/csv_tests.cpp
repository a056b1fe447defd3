/*
 * Checks the text that a patient's day rows and single readings become in the glucose CSV. Each
 * test starts on a database opened by init(), and those that need records fill it through
 * patientData(). The same records serve a byte comparison with stored files and a count of lines
 * per period. The patient is chosen through a global, while the period is passed to the calls as
 * two day texts.
 */
#include "common/csvtexts.h"
#include "common/recordsfixture.h"
#include "platform/codepage.h"
#include "records/csvtext.h"
#include "records/patient.h"
#include "uitexts/uitexts_gen.h"

#include <QFile>

namespace {

QByteArray golden(const QString &name)
{
    QFile f(QStringLiteral(KELVANE_TEST_SRC_DIR) + "/tests/records/golden/" + name);
    // A file that can't be opened yields a text instead of empty bytes, so the comparison fails
    // with the reason in its output.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("missing golden file");
}

// The marks fill the columns from MARK on, so exactly seven are needed: with the six fixed values
// they make the thirteen placeholders. An empty mark is bound as a null of string type, not as an
// empty string.
bool reading(const QString &day, const QString &time, int value, const QString &saveDay, const QStringList &marks)
{
    QVariantList v{"P1", day, time, "001", value, saveDay};
    for (const QString &m : marks)
        v << (m.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(m));
    return RecordsDb::exec("INSERT INTO DATA_HINKAI (PATIENT_ID, MEAS_DAY, MEAS_TIME, SEQ, GLUCOSE, SAVE_DAY, MARK, "
                           "HYPO_FLG, BEFORE_MEAL, MEAL, MEAL_ELAPSED_TIME, MEAL_AMOUNT, AFTER_EXERCISE) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                           v);
}

} // namespace

class GlucoseCsvTests : public QObject
{
    Q_OBJECT
    RecordsDb db;

    void patientData()
    {
        // Holds the awkward values: quotes in the insulin name, a line break in the memo, and
        // 2500, which is no time of day.
        QVERIFY(RecordsDb::exec(
            "INSERT INTO DATA_MEAS (PATIENT_ID, MEAS_DAY, GLUCOSE_01, GLUCOSE_02, GLUCOSE_07, GLUTIME_01, GLUTIME_02, "
            "GLUTIME_07, INSULIN_01, MEAL_01_1, MEAL_01_2, EXERCISE_1, EXERCISE_2, WEIGHT, MEMO_01, COMMENT_01) "
            "VALUES ('P1', '20240301', 120, 185, 98, '0730', '0905', '2500', 'Novo \"R\" 4', '1', 'good', '30', "
            "'walk', 60.5, ?, 'ok')",
            {QString("line1\r\nline2")}));
        QVERIFY(RecordsDb::exec("INSERT INTO DATA_MEAS (PATIENT_ID, MEAS_DAY, GLUCOSE_03, GLUCOSE_08, MEAL_02_1, "
                                "MEAL_03_1, COMMENT_KAKUNIN) VALUES ('P1', '20240303', 168, 55, 'a,b', 'x;y', '1')"));
        // Another patient's day inside the first period that periods() counts: if it leaked in,
        // there would be a line too many.
        QVERIFY(RecordsDb::meas("P2", "20240302", {111}));
        // Measured on 2 March but filed under 1 March, and inserted before the earlier reading, so
        // the order of the output can't come from the order of insertion.
        QVERIFY(reading("20240302", "0015", 98, "20240301", {"5", "0", "0", "1", "90", "2", "1"}));
        QVERIFY(reading("20240301", "0730", 120, "20240301", {"0", "0", "1", "", "", "", "0"}));
    }

private slots:
    void init()
    {
        QVERIFY(db.open());
        G_PATIENT_ID = "P1";
    }
    void cleanup()
    {
        db.close();
        testkit::S_BuiltinTexts_Restore();
    }

    // The glucose CSV file: day section, empty line, reading section, empty line, in the code page.
    void goldenFiles_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QString>("file");
        QTest::newRow("Japanese mg/dL") << "Japanese" << "1" << "glucose_ja_mgdl.csv";
        QTest::newRow("English mmol/L, decimal comma") << "English" << "0" << "glucose_en_mmol.csv";
    }
    void goldenFiles()
    {
        QFETCH(QString, language);
        QFETCH(QString, file);
        patientData();
        G_Language = language;
        QFETCH(QString, unit);
        G_UNIT_FLG = unit;
        if (language == "English") {
            S_EnglishCsvTexts_Set();
            S_LocaleFormat_Apply("dd.MM.yyyy", ".", ",");
        }
        // Each text already ends in a line break, so the added one makes the empty line.
        const QString text = F_CsvMeasText_Get("", "") + "\r\n" + F_CsvHinkaiText_Get("", "") + "\r\n";
        QCOMPARE(F_SysEncode(text), golden(file));
        QVERIFY(MsgBoxScript::shown().isEmpty());
    }

    void periods()
    {
        const QString header = F_CsvMeasHeader_Get() + "\r\n";
        const QString readingHeader = F_CsvHinkaiHeader_Get() + "\r\n";
        QCOMPARE(F_CsvMeasText_Get("", ""), QString()); // no day rows at all: nothing to write
        QCOMPARE(F_CsvHinkaiText_Get("", ""), readingHeader);
        patientData();
        // Once the patient has day rows, a period without any gives the header alone, not an empty
        // text.
        QCOMPARE(F_CsvMeasText_Get("20240310", "20240320"), header);
        QStringList lines = F_CsvMeasText_Get("20240201", "20240302").split("\r\n");
        QCOMPARE(lines.size(), 4); // header, the day across its memo's line break, the end
        QVERIFY(lines[1].startsWith("2024/03/01,120,"));
        // A reading counts by its own day or by the day it is filed under.
        lines = F_CsvHinkaiText_Get("20240301", "20240301").split("\r\n");
        // The header, the 07:30 reading, the one filed under this day, and the empty piece after
        // the last line break.
        QCOMPARE(lines.size(), 4);
        QVERIFY(lines[2].startsWith("2024/03/02,00:15,"));
        lines = F_CsvHinkaiText_Get("20240302", "20240302").split("\r\n");
        QCOMPARE(lines.size(), 3);
    }

    void timeField_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QString>("text");
        QTest::newRow("null") << QVariant() << "";
        QTest::newRow("empty") << QVariant("") << "";
        QTest::newRow("0905") << QVariant("0905") << "09:05";
        QTest::newRow("2359") << QVariant("2359") << "23:59";
        QTest::newRow("2500") << QVariant("2500") << "";
        // A number loses its leading zero, and the hour is then padded with a space: 830 gives "
        // 8:30", not "08:30".
        QTest::newRow("number 830") << QVariant(830) << " 8:30";
    }
    void timeField()
    {
        QFETCH(QVariant, stored);
        QTEST(F_TimeText_Get(stored), "text");
    }

    void databaseFailureGivesEmptyText()
    {
        QVERIFY(RecordsDb::exec("DROP TABLE DATA_HINKAI"));
        // Not even the header comes back, which tells a failed query from a table without
        // readings.
        QCOMPARE(F_CsvHinkaiText_Get("", ""), QString());
        QVERIFY(criticalShown());
    }
};

KELVANE_TEST(GlucoseCsvTests);
#include "csv_tests.moc"
