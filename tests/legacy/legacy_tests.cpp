// The previous generation's database import: the reader on generated Jet files, the mapping into
// the current tables, the one transaction, and the window.
#include "app/windows.h"
#include "common/recordsfixture.h"
#include "frame/windowtable.h"
#include "frame/language.h"
#include "import/legacyread.h"
#include "import/legacystore.h"
#include "import/olddataconv.h"
#include "legacyfixture.h"
#include "platform/clock.h"
#include "platform/filedialog.h"
#include "platform/forms.h"

#include <QElapsedTimer>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

// A fixed present makes the cut at future days testable: 20240615 counts as today and 20240616 as
// tomorrow.
const QDateTime kNow(QDate(2024, 6, 15), QTime(10, 0));

// Gives the whole content for comparing the database before and after a run. A file that cannot be
// opened gives an empty array.
QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Collects the box texts in the order shown, so a test can compare number, order and wording at
// once.
QStringList boxTexts()
{
    QStringList t;
    for (const ShownBox &b : MsgBoxScript::shown())
        t << b.text;
    return t;
}

// One patient with one day and one reading: the smallest file the import takes.
OldFile smallFile()
{
    OldFile f;
    f.addPatient("P1");
    f.addDay("P1", "20240101", {{"MeasF1", "100"}, {"MTime1", 730}});
    f.addReading("P1", "20240101", 730, "100");
    return f;
}

} // namespace

// Covers reading the old file and the runs that must fail because of it. Each test gets a newly
// opened database, and the failing runs compare its bytes before and after.
class LegacyReadTests : public QObject {
    Q_OBJECT
    RecordsDb db;

    // An empty path means the file could not be written, so callers check it before they go on.
    QString write(const OldFile &f, const QString &name = "old.mdb")
    {
        const QString path = db.dir->filePath(name);
        if (!f.write(path))
            return QString();
        return path;
    }

private slots:
    void init()
    {
        QVERIFY(db.open());
        // Failing runs read the database bytes through this global, so it must point at the
        // fixture's file before a test starts.
        G_DbPath = db.dir->filePath("Pradix.mdb");
        Clock_Set(kNow);
    }
    // Puts the real clock back, so that the fixed time does not reach tests of other classes.
    void cleanup()
    {
        Clock_Reset();
        db.close();
    }

    // Rows are added out of order on purpose. Patients must come back by ID, days by patient and
    // day, readings by day and time, and Null texts as empty ones.
    void readsNullsEmptyTextsJapaneseAndOrder()
    {
        OldFile f;
        f.addPatient("P2", {{"PatientKanji", "山田 太郎"}, {"Birthday", QDate(1955, 1, 2)}, {"Memo", "メモ欄"}});
        f.addPatient("P1", {{"PatientKana", QVariant()}, {"PatientKanji", ""}, {"Email", QVariant()}});
        f.addDay("P2", "20240101", {{"MeasF1", "120"}, {"MTime1", 730}});
        f.addDay("P1", "20240615", {{"MeasF7", QVariant()}, {"Eataf_MTime7", 2330}}); // today: kept
        f.addDay("P1", "20240616");                                                  // tomorrow
        f.addDay("P1", "20240230");                                                  // no such day
        f.addDay("P1", "2024010");                                                   // seven digits
        f.addDay("P1", "20240102");
        f.addReading("P1", "20240102", 800, "150", "削除", 1);
        f.addReading("P1", "20240102", 800, "151", QVariant(), 0);
        // Added last but dated a day earlier, so it must move to the front of the readings.
        f.addReading("P1", "20240101", 2359, "90");
        const QString path = write(f);
        QVERIFY(!path.isEmpty());

        QList<T_OldPatient> patients;
        QVERIFY(F_OldPatient_Read(path, &patients));
        QCOMPARE(patients.size(), 2);
        QCOMPARE(patients[0].PatientID, QString("P1"));
        QVERIFY(patients[0].PatientKana.isEmpty());
        QCOMPARE(patients[1].PatientKanji, QString("山田 太郎"));
        QCOMPARE(patients[1].Birthday, QString("1955/01/02"));
        QCOMPARE(patients[1].Memo, QString("メモ欄"));
        QVERIFY(patients[1].LastMeterDate.isEmpty());

        QList<T_OldSmbgDay> days;
        QVERIFY(F_OldSmbgData_Read(path, &days, nullptr));
        QStringList keys;
        for (const T_OldSmbgDay &d : days)
            keys << d.PatientID + ":" + d.rDate;
        // Six days went in and three come out: tomorrow, 30 February and the seven-digit day are
        // dropped without a message.
        QCOMPARE(keys, QStringList({"P1:20240102", "P1:20240615", "P2:20240101"}));
        // The array index is the old slot number. Times are still unpadded text at this stage, 730
        // and not 0730; the padding shows only in the stored rows.
        QCOMPARE(days[1].Eataf_MTime[7], QString("2330"));
        QCOMPARE(days[2].MeasF[1], QString("120"));
        QCOMPARE(days[2].MTime[1], QString("730"));

        QList<T_OldMeterRow> readings;
        QVERIFY(F_OldMeterData_Read(path, &readings, nullptr));
        QCOMPARE(readings.size(), 3);
        QCOMPARE(readings[0].rTime, QString("2359"));
        // Two readings of one minute both stay, in the file's order.
        QCOMPARE(readings[1].Meas, QString("150"));
        // The flag 1 becomes the after-meal mark, while the flag 0 of the next reading gives an
        // empty text.
        QCOMPARE(readings[1].AfterMeal, G_AFTERMEAL_MARK_1);
        QCOMPARE(readings[1].Marker, QString("削除"));
        QCOMPARE(readings[2].Meas, QString("151"));
        QVERIFY(readings[2].AfterMeal.isEmpty());
        QVERIFY(MsgBoxScript::shown().isEmpty());
    }

    // Each failing read stops the run with its own messages and writes nothing.
    void failedReads_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QStringList>("messages");
        // This text is joined to the detail in the same box, so a failing patient row expects one
        // message. The failures of the other two tables show their detail and their general
        // message in two boxes.
        const QString patientFail = "\r\n\r\n旧データの患者情報の取得に失敗しました。";
        QTest::newRow("no patient table") << "no patient" << QStringList{"このデータベースは取り込み出来ません。"};
        QTest::newRow("patient table empty") << "empty patient"
                                             << QStringList{"指定された患者ＩＤは、旧データに登録されていません。"};
        QTest::newRow("DType Null") << "null dtype"
                                    << QStringList{"94:Null の使い方が不正です。(patient.DType)" + patientFail};
        QTest::newRow("PRDATA empty") << "empty prdata"
                                      << QStringList{"旧データにデータがありません。(SMBG)",
                                                     "旧データの測定データ取得に失敗しました。(SMBG)"};
        QTest::newRow("no GRDATA table") << "no grdata"
                                         << QStringList{"3078:入力テーブル 'GRDATA' が見つかりません。",
                                                        "旧データの測定データ取得に失敗しました。(Meter)"};
        QTest::newRow("SyokugoFlg Null") << "null flag"
                                         << QStringList{"94:Null の使い方が不正です。(GRDATA.SyokugoFlg)",
                                                        "旧データの測定データ取得に失敗しました。(Meter)"};
    }
    // Starts from a file that would import and breaks one thing in it, so the messages can come
    // only from that fault.
    void failedReads()
    {
        QFETCH(QString, fault);
        QFETCH(QStringList, messages);
        OldFile f = smallFile();
        if (fault == "no patient")
            f.withPatient = false;
        if (fault == "empty patient")
            f.patient.rows.clear();
        // P1 is still a good row; one Null in a second patient is enough to stop the whole run.
        if (fault == "null dtype")
            f.addPatient("P9", {{"DType", QVariant()}});
        // Readings are present, so the empty day table alone must stop the import.
        if (fault == "empty prdata") {
            f.prdata.rows.clear();
            f.addReading("P1", "20240102", 900, "110");
        }
        if (fault == "no grdata")
            f.withGrdata = false;
        // The two Nulls are the marker, which may be Null, and the after-meal flag, which may not.
        if (fault == "null flag")
            f.addReading("P1", "20240103", 900, "110", QVariant(), QVariant());
        const QString path = write(f);
        QVERIFY(!path.isEmpty());
        // Taken after all setup and right before the run, so that any difference comes from the
        // import.
        const QByteArray before = fileBytes(G_DbPath);
        T_OldImportResult result;
        QVERIFY(!F_OldData_Import(path, nullptr, &result));
        QCOMPARE(boxTexts(), messages);
        QCOMPARE(fileBytes(G_DbPath), before);
    }

    // Files the reader cannot take: a clear box, nothing written, and the program goes on even
    // when the reader itself dies.
    void brokenFiles_data()
    {
        // The %1 in the messages stands for the path, which is known only once the file has been
        // written; the test fills it in when it compares.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("message");
        QTest::newRow("text file") << "text" << "3343:'%1' は旧データのデータベースファイルとして認識できません。";
        QTest::newRow("cut short") << "cut" << "3049:旧データのファイル '%1' は壊れているため読み取れません。";
        QTest::newRow("pages overwritten") << "garbage" << "3049:旧データのファイル '%1' は壊れているため読み取れません。";
        QTest::newRow("reader crashes") << "crash" << "3049:旧データのファイル '%1' は壊れているため読み取れません。";
        QTest::newRow("reader never ends") << "hang" << "3049:旧データのファイル '%1' は壊れているため読み取れません。";
    }
    void brokenFiles()
    {
        QFETCH(QString, kind);
        QFETCH(QString, message);
        OldFile f = smallFile();
        // Gives the file more data behind its first pages to cut off or overwrite. The times run
        // from 1000 to 1059 and then repeat, so all are valid minutes.
        for (int i = 0; i < 400; ++i)
            f.addReading("P1", "20240105", 1000 + i % 60, QString::number(i));
        const QString path = write(f);
        QVERIFY(!path.isEmpty());
        QByteArray bytes = fileBytes(path);
        if (kind == "text")
            bytes = "PatientID,rDate\r\nP1,20240101\r\n";
        // Takes one 4096-byte page off the end and leaves the start of the file as it was.
        if (kind == "cut")
            bytes.truncate(bytes.size() - 4096);
        // The first 8192 bytes stay, so the file still passes as a database and is reported as
        // damaged, not as unknown like the text file. The pattern is fixed, so each run sees the
        // same bytes: index 8192 gives 0 and 8193 gives 239.
        if (kind == "garbage")
            for (qsizetype i = 2 * 4096; i < bytes.size(); ++i)
                bytes[i] = char((i * 7919) & 0xff);
        QFile out(path);
        QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(bytes);
        out.close();
        const QString fakeReader = db.dir->filePath("fake_reader.sh");
        // Both cases put a script in the reader's place. One kills its own shell with a signal.
        // The other uses exec, so that sleep takes over the shell's process and ending that
        // process leaves no child running.
        if (kind == "crash" || kind == "hang") {
            QFile s(fakeReader);
            QVERIFY(s.open(QIODevice::WriteOnly));
            s.write(kind == "crash" ? "#!/bin/sh\nkill -SEGV $$\n" : "#!/bin/sh\nexec sleep 30\n");
            // Must be closed before it is run: Linux refuses to execute a file that is still open
            // for writing.
            s.close();
            // Without the execute permission the script could not start, and the case would test a
            // failed start instead of a crash or a hang.
            s.setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner);
            qputenv("KELVANE_MDBREAD", fakeReader.toLocal8Bit());
        }
        const QByteArray before = fileBytes(G_DbPath);
        // Kept because the timeout is a global that later tests share.
        const int baseTimeout = g_mdbReaderBaseTimeoutMs;
        // Only the reader that hangs is cut short: a real reader must have its time to start
        // (an instrumented one on a busy machine takes more than 300 ms).
        if (kind == "hang")
            g_mdbReaderBaseTimeoutMs = 300;
        QElapsedTimer t;
        t.start();
        T_OldImportResult result;
        const bool ok = F_OldData_Import(path, nullptr, &result);
        // The timeout and the environment variable are put back before the first check after the
        // run. A failing QVERIFY returns from the function at once, and later tests would then
        // inherit the short timeout or the fake reader.
        g_mdbReaderBaseTimeoutMs = baseTimeout;
        qunsetenv("KELVANE_MDBREAD");
        // The hanging script sleeps for 30 seconds, so staying under 10 shows that the import
        // ended the wait itself.
        QVERIFY(t.elapsed() < 10000);
        QVERIFY(!ok);
        // Guards first(), which must not be called on an empty list.
        QVERIFY(!boxTexts().isEmpty());
        // Only the first box is fixed here; more general messages may follow it.
        QCOMPARE(boxTexts().first(), message.arg(path));
        QCOMPARE(fileBytes(G_DbPath), before);
    }
};

// Runs one import in initTestCase() and then only reads the result, one query for each data row.
// The database stays open for the whole class, so the checks do not depend on their order.
class LegacyStoreTests : public QObject {
    Q_OBJECT
    RecordsDb db;
    QString oldPath;

    static QString cell(const QString &sql)
    {
        const QStringList r = RecordsDb::row(sql);
        return r.isEmpty() ? QString("<none>") : r.join('|');
    }

private slots:
    // One import of a file that holds every case of the mapping; the checks below read the result.
    void initTestCase()
    {
        QVERIFY(db.open());
        G_DbPath = db.dir->filePath("Pradix.mdb");
        Clock_Set(kNow);
        // Already there: a patient with a contact person and product code, a day with insulin
        // and a memo, a reading of a minute the file brings again (under another SEQ), and a
        // reading later than any of the file's.
        QVERIFY(RecordsDb::exec("INSERT INTO INF_PATIENT (PATIENT_ID, PATIENT_NM, RENRAKU_NAME, PRODUCT_CD) "
                                "VALUES ('P1', 'old', '連絡者', 'X1')"));
        QVERIFY(RecordsDb::exec("INSERT INTO DATA_MEAS (PATIENT_ID, MEAS_DAY, GLUCOSE_01, INSULIN_01, MEMO_01) "
                                "VALUES ('P1', '20240101', 99, '4', 'memo')"));
        QVERIFY(RecordsDb::exec("INSERT INTO DATA_HINKAI (PATIENT_ID, MEAS_DAY, MEAS_TIME, SEQ, GLUCOSE) "
                                "VALUES ('P1', '20240102', '0800', '2', 55)"));
        QVERIFY(RecordsDb::exec("INSERT INTO DATA_HINKAI (PATIENT_ID, MEAS_DAY, MEAS_TIME, SEQ, GLUCOSE) "
                                "VALUES ('P3', '20240301', '0915', '1', 77)"));

        OldFile f;
        f.addPatient("P1", {{"Seibetu", "F"}, {"Birthday", QDate(1955, 1, 2)}, {"Yubin", "100-0001"},
                            {"HomeTel", "03-1234"}, {"Email", "a@b.jp"}, {"SNo", "SN1"}, {"PatientKanji", "山田"},
                            {"Company", "会社"}, {"Memo", "memo"}});
        f.addPatient("P2", {{"Seibetu", "f"}, {"Birthday", QVariant()}, {"Address2", QVariant()}});
        f.addPatient("P3", {{"Seibetu", "X"}, {"DType", "2"}});
        f.addPatient("P4", {{"Seibetu", QVariant()}});
        f.addPatient("P5");
        // Birthday kept as text in another file generation: an eight-digit day, seven digits.
        f.patient.columns[OldFile::col(f.patient, "Birthday")].type = JetWrite::Type::Text;
        // Row indexes follow the order of the addPatient calls: 3 is P4, 4 is P5 and 0 is P1.
        f.patient.rows[3][OldFile::col(f.patient, "Birthday")] = "19550102";
        f.patient.rows[4][OldFile::col(f.patient, "Birthday")] = "1955010";
        // P1 was added with a date value; now that the column holds text, its value must be text
        // too.
        f.patient.rows[0][OldFile::col(f.patient, "Birthday")] = "1955/01/02";

        // Times are numbers here and measured values are texts. The set mixes good entries with
        // ones that cannot be stored: abc and an empty text as values, 2400 and 1260 as times.
        f.addDay("P1", "20240101",
                 {{"MeasF1", "101"}, {"Eataf_MeasF1", "102"}, {"MeasF2", "abc"}, {"Eataf_MeasF2", ""},
                  {"MeasF4", "107"}, {"Eataf_MeasF4", "108"}, {"MeasF5", "555"}, {"MeasF7", "777"},
                  {"MTime1", 730}, {"Eataf_MTime1", 2400}, {"MTime2", 1260}, {"Eataf_MTime2", 5},
                  {"MTime3", 30}, {"MTime4", 2359}});
        // The position in this list becomes the minute, 1000 to 1010, by which mapping_data()
        // finds the reading again. A change of order or length here must be repeated in the marks
        // and names there.
        const QList<std::pair<QVariant, QString>> markers{{QVariant(), "0"}, {"0", "0"}, {"ｺﾝﾄﾛｰﾙ", "1"},
                                                          {"delete", "2"}, {"Delete", "2"}, {"削除", "2"},
                                                          {"DELETE", "!DELETE"}, {"温度異常", "3"},
                                                          {"食事時刻", "4"}, {"MealTime", "4"}, {"1", "!1"}};
        for (int i = 0; i < markers.size(); ++i)
            f.addReading("P2", "20240110", 1000 + i, QString::number(100 + i), markers[i].first);
        // Only this first reading carries the after-meal flag, so the stored row shows whether
        // anything of it survives the later one.
        f.addReading("P1", "20240102", 800, "140", QVariant(), 1);
        f.addReading("P1", "20240102", 800, "141");     // same minute, later in the file
        f.addReading("P1", "20240102", 30, "60");        // 0030
        f.addReading("P1", "20240102", 2400, "61");     // no such time: left out
        f.addReading("P1", "20240102", 1100, " ");      // blank value: left out
        f.addReading("P3", "20240201", 900, "80");      // earlier than the reading there before
        // A patient without rows before, a minute and a day twice in the file: the later stays.
        f.addReading("P2", "20240111", 700, "90");
        f.addReading("P2", "20240111", 700, "91");
        f.addDay("P3", "20240105", {{"MeasF1", "90"}});
        f.addDay("P3", "20240105", {{"MeasF1", "91"}});
        oldPath = db.dir->filePath("old.mdb");
        QVERIFY(f.write(oldPath));
        T_OldImportResult result;
        QVERIFY(F_OldData_Import(oldPath, nullptr, &result));
        QCOMPARE(result.patients, 5);
        // Counts the file's records, not the rows left: the two records of P3's single day count
        // as 2, though they end as one row.
        QCOMPARE(result.days, 1 + 2);
        // 11 marker readings, 3 of P1 (two at 0800 and one at 0030), 1 of P3 and 2 of P2 make 17.
        QCOMPARE(result.readings, 11 + 3 + 1 + 2);
        // The reading at 2400 and the one with a blank value. They are counted as skipped, not
        // listed as refused.
        QCOMPARE(result.skipped, 2);
        QVERIFY(result.refused.isEmpty());
        // P1 was there with one day of the file: asked before anything was written.
        QCOMPARE(MsgBoxScript::shown().size(), 1);
        // No answer was scripted and the import went on; replaceQuestionNo() covers the answer No.
        QVERIFY(MsgBoxScript::shown()[0].text.contains("1 人"));
        QVERIFY(MsgBoxScript::shown()[0].text.contains("1 日分"));
    }
    void cleanupTestCase()
    {
        Clock_Reset();
        db.close();
    }

    void mapping_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("expected");
        const auto day = [](const QString &cols) {
            return "SELECT " + cols + " FROM DATA_MEAS WHERE PATIENT_ID = 'P1' AND MEAS_DAY = '20240101'";
        };
        // Old slot n fills the columns 2n-1 and 2n, the plain value first and the Eataf value
        // second. Slot 1 gives 01 and 02, slot 4 gives 07 and 08.
        QTest::newRow("day values by slot pair") << day("GLUCOSE_01, GLUCOSE_02, GLUCOSE_07, GLUCOSE_08")
                                                 << "101|102|107|108";
        // A day value that is no number becomes Null without a report, unlike a reading, which is
        // refused and named in the summary.
        QTest::newRow("day value no number or empty") << day("GLUCOSE_03, GLUCOSE_04") << "<null>|<null>";
        // Old slot 3, which feeds these two columns, was given no values. The 555 and 777 of slots
        // 5 and 7 must not turn up in them.
        QTest::newRow("old slots 5 to 7 nowhere") << day("GLUCOSE_05, GLUCOSE_06") << "<null>|<null>";
        // Valid times are padded to four digits, so 5 becomes 0005 and 30 becomes 0030. 2400 and
        // 1260 are no times of day and leave an empty text.
        QTest::newRow("times 730 2400 1260 5 30 2359")
            << day("GLUTIME_01, GLUTIME_02, GLUTIME_03, GLUTIME_04, GLUTIME_05, GLUTIME_07")
            << "0730|||0005|0030|2359";
        // A time that was not given is stored as an empty text, while a value that was not given
        // is Null.
        QTest::newRow("empty time") << day("GLUTIME_06, GLUTIME_08") << "|";
        // The day held insulin and a memo before. Both are gone, because the old row is replaced
        // and not merged.
        QTest::newRow("day replaced whole") << day("INSULIN_01, MEMO_01") << "<null>|<null>";
        // Finds a marker's reading by its minute: index 6, for DELETE, is stored at 1006.
        const auto mark = [](int i) {
            return QString("SELECT MARK FROM DATA_HINKAI WHERE PATIENT_ID = 'P2' AND MEAS_TIME = '%1'").arg(1000 + i);
        };
        // Known markers become a digit, and an unknown text is kept behind an exclamation mark.
        // The comparison minds case: delete and Delete give 2, DELETE does not. A marker that is
        // already the text 1 counts as unknown too and gives !1.
        const QStringList marks{"0", "0", "1", "2", "2", "2", "!DELETE", "3", "4", "4", "!1"};
        const QStringList names{"Null", "0", "control", "delete", "Delete", "削除", "DELETE", "temperature",
                                "食事時刻", "MealTime", "1"};
        for (int i = 0; i < marks.size(); ++i)
            QTest::newRow(qPrintable("marker " + names[i])) << mark(i) << marks[i];
        // The row with SEQ 2 from before the import is cleared, and 141 replaces 140 from the
        // file. The empty last column shows that the first reading's after-meal mark went with it.
        QTest::newRow("same minute: one row, later value, SEQ 1, other SEQ gone")
            << "SELECT COUNT(*), MAX(GLUCOSE), MAX(SEQ), MAX(MEAL) FROM DATA_HINKAI "
               "WHERE PATIENT_ID = 'P1' AND MEAS_DAY = '20240102' AND MEAS_TIME = '0800'"
            << "1|141|1|";
        // P2 had no readings before the import, so the repeated minute must be settled within the
        // file's own records.
        QTest::newRow("same minute twice, patient new to the readings")
            << "SELECT COUNT(*), MAX(GLUCOSE), MAX(SEQ) FROM DATA_HINKAI "
               "WHERE PATIENT_ID = 'P2' AND MEAS_DAY = '20240111' AND MEAS_TIME = '0700'"
            << "1|91|1";
        // The same for days: P3 had none before, and the second record's 91 stays.
        QTest::newRow("same day twice, patient new to the days")
            << "SELECT COUNT(*), MAX(GLUCOSE_01) FROM DATA_MEAS WHERE PATIENT_ID = 'P3' AND MEAS_DAY = '20240105'"
            << "1|91";
        QTest::newRow("reading at 0030") << "SELECT GLUCOSE FROM DATA_HINKAI WHERE PATIENT_ID = 'P1' AND MEAS_TIME = '0030'"
                                         << "60";
        QTest::newRow("bad time and blank value left out")
            << "SELECT COUNT(*) FROM DATA_HINKAI WHERE PATIENT_ID = 'P1' AND MEAS_TIME IN ('2400', '1100')" << "0";
        // A reading without the flag gets an empty text as its mark, not Null.
        QTest::newRow("after-meal mark") << "SELECT MEAL FROM DATA_HINKAI WHERE PATIENT_ID = 'P2' AND MEAS_TIME = '1000'"
                                         << "";
        const auto pat = [](const QString &id, const QString &cols) {
            return "SELECT " + cols + " FROM INF_PATIENT WHERE PATIENT_ID = '" + id + "'";
        };
        // The kana name goes into both PATIENT_NM and NAME_KANA; the kanji name has a column of
        // its own.
        QTest::newRow("patient columns")
            << pat("P1", "PATIENT_NM, NAME_KANA, NAME_KANJI, MAIL_ADDR, POSTNO, ADDRESS, TELNO, METER_SERIAL, DM_TYPE")
            << "ｶﾅP1|ｶﾅP1|山田|a@b.jp|100-0001|東京都 1-2|03-1234|SN1|1";
        // A Null second part counts as empty, but the blank that joins the two parts stays at the
        // end.
        QTest::newRow("address second part Null") << pat("P2", "ADDRESS") << "東京都 ";
        // The result is in patient order: F gives 2, then f, X and Null give empty texts, and P5
        // with the fixture's default gives 1. GROUP_CONCAT leaves out Nulls, so the four commas
        // also prove that the three blanks are empty texts.
        QTest::newRow("sex M F f X Null") << "SELECT GROUP_CONCAT(SEIBETU, ',') FROM (SELECT SEIBETU FROM INF_PATIENT "
                                             "WHERE PATIENT_ID IN ('P1','P2','P3','P4','P5') ORDER BY PATIENT_ID)"
                                          << "2,,,,1";
        // In patient order: P1's text with slashes, P2's Null, P4's eight digits and P5's seven.
        // The two that give no date are stored as empty texts, since a Null would be missing from
        // the list.
        QTest::newRow("birthday date text, eight digits, seven digits, Null")
            << "SELECT GROUP_CONCAT(BIRTHDAY, ',') FROM (SELECT BIRTHDAY FROM INF_PATIENT "
               "WHERE PATIENT_ID IN ('P1','P2','P4','P5') ORDER BY PATIENT_ID)"
            << "19550102,,19550102,";
        QTest::newRow("patient replaced whole") << pat("P1", "RENRAKU_NAME, PRODUCT_CD") << "<null>|<null>";
        // P1's 1100 reading had a blank value and was left out, so the latest is 0800 and not
        // 1100.
        QTest::newRow("last reading of the file") << pat("P1", "LAST_METER_DATE, LAST_METER_TIME") << "20240102|0800";
        // The file's reading for P3 is from 20240201. The stored one from 20240301 is later, so
        // the date is taken over all stored readings and not only the imported ones.
        QTest::newRow("last reading there before") << pat("P3", "LAST_METER_DATE, LAST_METER_TIME") << "20240301|0915";
        QTest::newRow("no readings") << pat("P4", "LAST_METER_DATE, LAST_METER_TIME") << "|";
        QTest::newRow("no other table of the patient")
            << "SELECT COUNT(*) FROM INF_CONFIG WHERE PATIENT_ID IN ('P1','P2','P3','P4','P5')" << "0";
    }
    // Each row only reads, so one failing mapping leaves the others unaffected.
    void mapping()
    {
        QFETCH(QString, sql);
        QFETCH(QString, expected);
        QCOMPARE(cell(sql), expected);
    }
};

// Covers complete runs: refused readings, the question before replacing, the rollback, and the
// window from the menu to its closing. These tests change data, so each opens the database anew.
class LegacyRunTests : public QObject {
    Q_OBJECT
    RecordsDb db;

    QString write(const OldFile &f)
    {
        const QString path = db.dir->filePath("old.mdb");
        return f.write(path) ? path : QString();
    }

private slots:
    void init()
    {
        QVERIFY(db.open());
        G_DbPath = db.dir->filePath("Pradix.mdb");
        Clock_Set(kNow);
    }
    // The window goes first, while the dialog script, the clock and the database it may use are
    // still in place.
    void cleanup()
    {
        FormUnload<Frm_OldDataConv>();
        FileDialogScript::end();
        Clock_Reset();
        db.close();
    }

    // A reading that is no number is refused before its minute is cleared; the rest comes in and
    // the summary names it.
    void readingNoNumberRefused()
    {
        QVERIFY(RecordsDb::exec("INSERT INTO DATA_HINKAI (PATIENT_ID, MEAS_DAY, MEAS_TIME, SEQ, GLUCOSE) "
                                "VALUES ('P1', '20240102', '0900', '1', 88)"));
        OldFile f = smallFile();
        f.addReading("P1", "20240102", 900, "12a");
        const QString path = write(f);
        QVERIFY(!path.isEmpty());
        T_OldImportResult result;
        // A refused reading does not fail the run; the caller learns of it only from the result.
        QVERIFY(F_OldData_Import(path, nullptr, &result));
        // The old 88 at the same minute is still there, so the value was checked before the minute
        // was cleared for it.
        QCOMPARE(RecordsDb::row("SELECT GLUCOSE FROM DATA_HINKAI WHERE MEAS_TIME = '0900'"), QStringList{"88"});
        // Only the 0730 reading of the small file counts as imported.
        QCOMPARE(result.readings, 1);
        QCOMPARE(result.refused.size(), 1);
        const QString summary = F_OldImportSummary_Get(result);
        QVERIFY(summary.startsWith("旧データの取り込みが終了しました。\r\n\r\n[" + G_DbPath + "]がデータベースファイルです。"));
        QVERIFY(summary.contains("取り込めなかった測定値: 1 件"));
        QVERIFY(summary.contains("P1 20240102 0900 「12a」"));
        // P1 has a reading here but no patient row and no day, so nothing is asked: stored
        // readings alone do not raise the question.
        QVERIFY(MsgBoxScript::shown().isEmpty());
    }

    // The user is told what would be replaced; No leaves everything as it was.
    void replaceQuestionNo()
    {
        QVERIFY(RecordsDb::exec("INSERT INTO INF_PATIENT (PATIENT_ID, PATIENT_NM) VALUES ('P1', 'x')"));
        QVERIFY(RecordsDb::exec("INSERT INTO DATA_MEAS (PATIENT_ID, MEAS_DAY, MEMO_01) VALUES ('P1', '20240101', 'm')"));
        const QString path = write(smallFile());
        QVERIFY(!path.isEmpty());
        const QByteArray before = fileBytes(G_DbPath);
        // The answer must be queued before the import, because the box is shown while the import
        // call is running.
        MsgBoxScript::answer(vbNo);
        T_OldImportResult result;
        QVERIFY(!F_OldData_Import(path, nullptr, &result));
        QCOMPARE(MsgBoxScript::shown().size(), 1);
        // Yes and No are the only buttons offered.
        QCOMPARE(MsgBoxScript::shown()[0].buttons(), int(vbYesNo));
        QVERIFY(MsgBoxScript::shown()[0].text.contains("1 人"));
        QVERIFY(MsgBoxScript::shown()[0].text.contains("1 日分"));
        QCOMPARE(fileBytes(G_DbPath), before);
    }

    // A failure at the very last record rolls everything back: the file is byte for byte as before.
    void failureAtLastRecordRollsBack()
    {
        OldFile f = smallFile();
        // The numbers are padded to two digits so that P30 sorts last as text. Unpadded, P9 would
        // come after it and the failure would not be at the last record.
        for (int i = 2; i <= 30; ++i) {
            const QString id = QString("P%1").arg(i, 2, 10, QChar('0'));
            f.addPatient(id);
            f.addDay(id, "20240101", {{"MeasF1", "100"}});
            f.addReading(id, "20240101", 700, "90");
        }
        const QString path = write(f);
        QVERIFY(!path.isEmpty());
        // Lets the patients before P30 go in and aborts on that one. The trigger is made before
        // the bytes are taken, since it changes the database file itself.
        QVERIFY(RecordsDb::exec("CREATE TRIGGER fail_last BEFORE INSERT ON INF_PATIENT WHEN NEW.PATIENT_ID = 'P30' "
                                "BEGIN SELECT RAISE(ABORT, 'injected'); END"));
        const QByteArray before = fileBytes(G_DbPath);
        T_OldImportResult result;
        QVERIFY(!F_OldData_Import(path, nullptr, &result));
        QCOMPARE(MsgBoxScript::shown().size(), 2);
        // The first box carries the database's own error and the second names the step that
        // failed.
        QVERIFY(MsgBoxScript::shown()[0].text.contains("injected"));
        QCOMPARE(MsgBoxScript::shown()[1].text, QString("現データの患者情報保存に失敗しました。"));
        QCOMPARE(fileBytes(G_DbPath), before);
        // The readings are in another table than the failing insert, so an empty table here shows
        // that one transaction covers both.
        QCOMPARE(RecordsDb::count("DATA_HINKAI"), 0);
    }

    // The maintenance menu's entry opens the window.
    void menuEntryOpensWindow()
    {
        // Fills the menu hooks; without this call the entry checked next would not be set.
        S_WindowTable_Fill();
        QVERIFY(G_MenuWindowHooks().oldDataConv);
        QWidget *w = G_MenuWindowHooks().oldDataConv();
        QVERIFY(qobject_cast<Frm_OldDataConv *>(w));
        QVERIFY(w->isVisible());
        QVERIFY(FormOf<Frm_OldDataConv>().Txt_OldDbPath->toPlainText().isEmpty());
    }

    // The three texts must end in the same message, so a path to a missing file is caught by the
    // window and not reported by the reader.
    void windowPathChecks_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << "";
        QTest::newRow("blanks") << "   ";
        QTest::newRow("missing file") << "/no/such/old.mdb";
    }
    void windowPathChecks()
    {
        QFETCH(QString, text);
        Frm_OldDataConv &w = FormOf<Frm_OldDataConv>();
        w.show();
        // The focus is checked further down, and a widget gets it only in a window that is on
        // screen.
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.Txt_OldDbPath->setPlainText(text);
        QTest::mouseClick(w.Cmd_Conv, Qt::LeftButton);
        QCOMPARE(boxTexts(), QStringList{"旧データのMDBの参照パスを正しく設定してください。"});
        // The focus moves to the file button, ready for choosing another file, and the window
        // stays open.
        QCOMPARE(QApplication::focusWidget(), w.Cmd_File);
        QVERIFY(FormLoaded<Frm_OldDataConv>());
    }

    // Choose the file, import (blanks around the path are no part of it), see the summary with
    // the database path, and the window closes.
    void windowImports()
    {
        const QString path = write(smallFile());
        QVERIFY(!path.isEmpty());
        Frm_OldDataConv &w = FormOf<Frm_OldDataConv>();
        w.show();
        // The answers are queued first, and the two clicks on the file button use them up in
        // order.
        FileDialogScript::begin();
        FileDialogScript::answer(path);
        FileDialogScript::answer(QString()); // cancelled: the name stays
        QTest::mouseClick(w.Cmd_File, Qt::LeftButton);
        QTest::mouseClick(w.Cmd_File, Qt::LeftButton);
        QCOMPARE(w.Txt_OldDbPath->toPlainText(), path);
        QCOMPARE(FileDialogScript::asked().size(), 2);
        // The second dialog starts from the path chosen in the first.
        QCOMPARE(FileDialogScript::asked()[1].dir, path);
        w.Txt_OldDbPath->setPlainText("  " + path + " ");
        QTest::mouseClick(w.Cmd_Conv, Qt::LeftButton);
        QCOMPARE(MsgBoxScript::shown().size(), 1);
        // The only box is the summary. The database held nothing of P1, so no question came before
        // it.
        QCOMPARE(MsgBoxScript::shown()[0].icon(), int(vbInformation));
        QVERIFY(MsgBoxScript::shown()[0].text.contains("[" + G_DbPath + "]がデータベースファイルです。"));
        // Shows that the file was really read through the padded path: value 100, and time 730
        // stored as 0730.
        QCOMPARE(RecordsDb::row("SELECT GLUCOSE_01, GLUTIME_01 FROM DATA_MEAS WHERE PATIENT_ID = 'P1'"),
                 QStringList({"100", "0730"}));
        // Waits with the event loop running, because the window may be unloaded only after the
        // click has been handled.
        QTRY_VERIFY(!FormLoaded<Frm_OldDataConv>());
    }
};

KELVANE_TEST(LegacyReadTests);
KELVANE_TEST(LegacyStoreTests);
KELVANE_TEST(LegacyRunTests);
#include "legacy_tests.moc"
