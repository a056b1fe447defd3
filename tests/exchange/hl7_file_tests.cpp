// HL7 file names, folders, appending and failed writes, for both writers.
#include "hl7fixture.h"
#include "exchange/zentiqhl7.h"
#include "frame/files.h"
#include "frame/units.h"
#include "uitexts/uitexts_gen.h"
#include "settings/master.h"

#include <csignal>
#include <sys/resource.h>

namespace {

// Makes an empty file, or empties one that exists; the QFile destructor closes it. False means
// that the path could not be opened for writing.
bool touch(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly);
}

// Turns each box into its icon number and text, such as "16 76:Path not found", so that one
// comparison covers the number of boxes, their order, icons and texts. The icons are the Visual
// Basic values: 16 critical, 48 exclamation, 64 information.
QStringList boxTexts()
{
    QStringList out;
    for (const ShownBox &b : MsgBoxScript::shown())
        out << QStringLiteral("%1 %2").arg(b.icon()).arg(b.text);
    return out;
}

} // namespace

// The tests set the G_HL7_ globals, run one of the output functions and then look at the folder,
// the messages in the file and the boxes shown. Both writers name their file after the clock and
// the patient, so runs under an unchanged clock meet in the same file; several tests depend on
// that.
class Hl7FileTests : public QObject
{
    Q_OBJECT
    Hl7Fixture fx;

    // A header-only message of the reception run; true when it was written.
    static bool run() { return F_HL7_ReceiveData_Output(G_PATIENT_ID, {}); }

private slots:
    void init() { QVERIFY(fx.init()); }
    void cleanup()
    {
        // The result is taken before the fixture is cleaned up but judged after it, because a
        // failing QVERIFY2 returns at once and would skip the cleanup.
        const QString fault = fx.allFilesFault();
        fx.cleanup();
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
    }

    // The day of a date text: ASCII texts are cut by hand, others by the expressions; both alike.
    void hl7Day_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("order");
        QTest::addColumn<QString>("day"); // empty: refused
        QTest::newRow("stored") << "20240105" << "yyyy/mm/dd" << "20240105";
        QTest::newRow("stored, blanks") << " 20240105 " << "yyyy/mm/dd" << "20240105";
        QTest::newRow("display") << "2024/01/05" << "yyyy/mm/dd" << "20240105";
        QTest::newRow("short parts") << "2024-1-5" << "yyyy/mm/dd" << "20240105";
        // The order text decides which part is the day: 05.01.2024 read as dd.mm.yyyy and
        // 01/05/2024 read as mm/dd/yyyy both give 20240105.
        QTest::newRow("day first") << "05.01.2024" << "dd.mm.yyyy" << "20240105";
        QTest::newRow("month first") << "01/05/2024" << "mm/dd/yyyy" << "20240105";
        QTest::newRow("separator runs") << "2024 // 01 // 05" << "yyyy/mm/dd" << "20240105";
        QTest::newRow("nine digits") << "202401051" << "yyyy/mm/dd" << "";
        QTest::newRow("two parts") << "2024/0105" << "yyyy/mm/dd" << "";
        // Splits cleanly into three parts but is refused, since February 2024 has only 29 days.
        QTest::newRow("no date") << "2024/02/30" << "yyyy/mm/dd" << "";
        QTest::newRow("empty") << "" << "yyyy/mm/dd" << "";
        QTest::newRow("kanji separators") << QStringLiteral("2024年1月5日") << "yyyy/mm/dd" << "20240105";
        QTest::newRow("full-width digits") << QStringLiteral("２０２４/０１/０５") << "yyyy/mm/dd" << "";
    }
    void hl7Day()
    {
        QFETCH(QString, text);
        QFETCH(QString, order);
        QFETCH(QString, day);
        const QString keep = L_S_DATE_FORMAT_IMPUTMAN_01;
        L_S_DATE_FORMAT_IMPUTMAN_01 = order;
        QString got;
        // A refused text may end in TypeMismatch. The result then stays empty, which is what the
        // refused rows expect.
        try {
            got = F_Hl7Day_Get(text);
        } catch (const TypeMismatch &) {
        }
        // Put back before the comparison, since a failing QCOMPARE leaves the function and the
        // changed order would reach later tests.
        L_S_DATE_FORMAT_IMPUTMAN_01 = keep;
        QCOMPARE(got, day);
    }

    // The add column picks what follows the date part: 1 the patient ID, 2 the kana name, 3 the
    // patient name, 0 nothing. The prefix goes in front and the suffix at the end.
    void fileName_data()
    {
        QTest::addColumn<QString>("fmt");
        QTest::addColumn<QString>("add");
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<QTime>("time");
        QTest::addColumn<QStringList>("existing");
        QTest::addColumn<QString>("expected");
        const QTime t(12, 34, 56);
        QStringList upTo99;
        // Two digits filled with zeros, Result01.dat to Result99.dat, which is every number the
        // two-digit sequence can hold.
        for (int i = 1; i <= 99; ++i)
            upTo99 << QStringLiteral("Result%1.dat").arg(i, 2, 10, QLatin1Char('0'));
        QTest::newRow("defaults") << "YYYYMMDDHHNNSS-" << "1" << "" << ".txt" << t << QStringList{}
                                  << "20240105123456-P0001.txt";
        // The 00 in the suffix is a place for a number. With no file there yet it becomes 01.
        QTest::newRow("sequence: first") << "" << "0" << "Result" << "00.dat" << t << QStringList{} << "Result01.dat";
        QTest::newRow("sequence: next") << "" << "0" << "Result" << "00.dat" << t << QStringList{"Result01.dat"}
                                        << "Result02.dat";
        // The next number is the highest one plus one, 07 + 1 = 08; the free numbers 02 to 06 are
        // not filled.
        QTest::newRow("sequence: after a gap, the highest") << "" << "0" << "Result" << "00.dat" << t
                                                           << QStringList{"Result01.dat", "Result07.dat", "Result05.txt"}
                                                           << "Result08.dat";
        QTest::newRow("sequence: 100 after 99") << "" << "0" << "Result" << "00.dat" << t << upTo99 << "Result100.dat";
        // The highest number found is still 99, so 99 + 1 gives 100 again and the message goes
        // into the file that already exists.
        QTest::newRow("sequence: 100 is not seen, stays 100")
            << "" << "0" << "Result" << "00.dat" << t << (upTo99 + QStringList{"Result100.dat"}) << "Result100.dat";
        // At 10:00:00 the date part itself ends in 0000 and the ID holds zeros too. Only the 00 of
        // the suffix may be replaced, so _00.txt becomes _01.txt.
        QTest::newRow("zeros of the date part and the ID stay")
            << "YYYYMMDDHHNNSS-" << "1" << "" << "_00.txt" << QTime(10, 0, 0) << QStringList{}
            << "20240105100000-P0001_01.txt";
        // Together with the next two rows: a suffix of four characters is kept, as are the longer
        // ones here that carry 00. Lengths of three and five, and six without 00, are left out
        // whole, so the file gets no extension at all.
        QTest::newRow("suffix of five characters is dropped") << "YYYYMMDDHHNNSS-" << "1" << "" << ".text" << t
                                                              << QStringList{} << "20240105123456-P0001";
        QTest::newRow("six characters without 00 are dropped") << "YYYYMMDDHHNNSS-" << "1" << "" << "_x.dat" << t
                                                               << QStringList{} << "20240105123456-P0001";
        QTest::newRow("three characters are dropped") << "YYYYMMDDHHNNSS-" << "1" << "" << ".tx" << t << QStringList{}
                                                      << "20240105123456-P0001";
        // The same code mm stands for two things: the first gives the month 01, the second, coming
        // after hh, gives the minutes 34.
        QTest::newRow("lower-case codes, minutes after the hour")
            << "yyyy-mm-dd_hh-mm_" << "0" << "" << ".hl7" << t << QStringList{} << "2024-01-05_12-34_.hl7";
        // Single letters give the bare number: 9:05:07 on 5 January becomes 1-5-9-5-7, and YY
        // gives 24.
        QTest::newRow("single letters without zeros") << "M-D-H-N-S-YY" << "0" << "" << ".txt" << QTime(9, 5, 7)
                                                       << QStringList{} << "1-5-9-5-7-24.txt";
        QTest::newRow("English default") << "MMDDYYYYHHNNSS-" << "1" << "" << ".txt" << t << QStringList{}
                                         << "01052024123456-P0001.txt";
        // The full-width name set in fileName() comes out half-width. The voiced ダ turns into two
        // characters, and the wide space into a plain one.
        QTest::newRow("kana name, half-width") << "" << "2" << "" << ".txt" << t << QStringList{} << "ﾔﾏﾀﾞ ﾀﾛｳ.txt";
        QTest::newRow("patient name") << "" << "3" << "KL-" << ".txt" << t << QStringList{} << "KL-山田 太郎.txt";
    }
    void fileName()
    {
        QFETCH(QString, fmt);
        QFETCH(QString, add);
        QFETCH(QString, prefix);
        QFETCH(QString, suffix);
        QFETCH(QTime, time);
        QFETCH(QStringList, existing);
        QFETCH(QString, expected);
        G_HL7_FILE_NM_FMT = fmt;
        G_HL7_FILE_NM_ADD = add;
        G_HL7_FILE_NM_PREFIX = prefix;
        G_HL7_FILE_NM_SUFFIX = suffix;
        G_NAME_KANA = QStringLiteral("ヤマダ　タロウ");
        Clock_Set(QDateTime(QDate(2024, 1, 5), time));
        for (const QString &e : existing)
            QVERIFY(touch(fx.outDir + '/' + e));
        QVERIFY(run());
        QString error;
        Hl7Fixture::read(fx.outDir + '/' + expected, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error + " / " + Hl7Fixture::files(fx.outDir).join(',')));
        // One file more than before, unless the expected name was already there; then the message
        // was added to it and the count stays.
        QCOMPARE(Hl7Fixture::files(fx.outDir).size(), existing.size() + (existing.contains(expected) ? 0 : 1));
    }

    // Every later message after Result100.dat goes to Result100.dat as well.
    void sequenceAppendsAtHundred()
    {
        G_HL7_FILE_NM_FMT.clear();
        G_HL7_FILE_NM_ADD = QStringLiteral("0");
        G_HL7_FILE_NM_PREFIX = QStringLiteral("Result");
        G_HL7_FILE_NM_SUFFIX = QStringLiteral("00.dat");
        // Runs 1 to 99 fill Result01.dat to Result99.dat and run 100 makes Result100.dat. Run 101
        // again finds 99 as the highest and lands there too, hence 100 files and two messages in
        // the last.
        for (int i = 0; i < 101; ++i)
            QVERIFY(run());
        QCOMPARE(Hl7Fixture::files(fx.outDir).size(), 100);
        HL7_READ(msgs, Hl7Fixture::read(fx.outDir + "/Result100.dat", &msgs_error));
        QCOMPARE(msgs.size(), 2);
    }

    // Patient data in a name cannot leave the folder or make an invalid name.
    void safeNames_data()
    {
        QTest::addColumn<QString>("add");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("expected");
        // A leading dot and each separator become an underscore, while the other dots stay:
        // ../../x turns into _._.._x.
        QTest::newRow("ID climbing out") << "1" << "../../x" << "_._.._x.txt";
        QTest::newRow("ID with a separator and a colon") << "1" << "a/b:c" << "a_b_c.txt";
        QTest::newRow("name with a line break") << "3" << "A\nB" << "A_B.txt";
    }
    void safeNames()
    {
        QFETCH(QString, add);
        QFETCH(QString, value);
        QFETCH(QString, expected);
        G_HL7_FILE_NM_FMT.clear();
        G_HL7_FILE_NM_ADD = add;
        // Both globals get the value, so a row reaches the name whether its add setting picks the
        // ID or the patient name.
        G_PATIENT_ID = G_PATIENT_NM = value;
        QVERIFY(run());
        QCOMPARE(Hl7Fixture::files(fx.outDir), QStringList{expected});
        // The partner's name takes the ID the same way.
        QVERIFY(F_ZentiqHL7_Output({}));
        QVERIFY(Hl7Fixture::files(fx.outDir).contains(QStringLiteral("20240105123456-") + F_SafeFileName(G_PATIENT_ID) + ".txt"));
    }

    // A name that the code page cannot carry is written as substitutes; the user is told whose.
    void nameOutsideTheCodePage()
    {
        G_PATIENT_NM = QString::fromUtf8("Łukasz Nowak");
        // The loss is only a warning: the run still counts as written.
        QVERIFY(run());
        QCOMPARE(boxTexts(), QStringList{QStringLiteral("48 ") + L_C_MDL_MESSAGE_EXPORT_LOSS_1 + "\r\n\r\n"
                                         + G_PATIENT_ID + QString::fromUtf8(" Łukasz Nowak")});
        // Without this the box of the first run would still be listed and the check after the
        // second run would fail.
        MsgBoxScript::clear();
        G_PATIENT_NM = QString::fromUtf8("山田 太郎");
        QVERIFY(run());
        QVERIFY(MsgBoxScript::shown().isEmpty());
    }

    // Two runs in the same second: one file, two messages, each followed by an empty line.
    void twoRunsAppend_data()
    {
        QTest::addColumn<bool>("partner");
        QTest::newRow("file-name settings") << false;
        QTest::newRow("partner") << true;
    }
    void twoRunsAppend()
    {
        QFETCH(bool, partner);
        const QList<T_Hl7Row> rows{{"2024/01/04", "07:30", "120", "", "2024/01/04", "1", "", true}};
        G_HL7_FILLTER = QStringLiteral("1");
        for (int i = 0; i < 2; ++i)
            QVERIFY(partner ? F_ZentiqHL7_Output(rows) : F_HL7_ReceiveData_Output(G_PATIENT_ID, rows));
        QCOMPARE(Hl7Fixture::files(fx.outDir), QStringList{"20240105123456-P0001.txt"});
        HL7_READ(msgs, fx.onlyFile(&msgs_error));
        QCOMPARE(msgs.size(), 2);
        QCOMPARE(msgs[0].size(), 4);
        QCOMPARE(msgs[1].size(), 4);
    }

    // A set folder that was deleted: the default folder takes the file, with the warning only
    // where the user is told; the setting stays.
    void deletedFolder_data()
    {
        QTest::addColumn<int>("caller"); // 0 reception, 1 readings table, 2 partner
        QTest::addColumn<QStringList>("boxes");
        QTest::newRow("reception: silent") << 0 << QStringList{};
        QTest::newRow("readings table: warning, then done")
            << 1 << QStringList{"48 " + L_C_MDL_MESSAGE_MESSAGE_30, "64 " + L_F_HINKAI_DATA_DISP_MESSAGE_07};
        QTest::newRow("partner: silent") << 2 << QStringList{};
    }
    void deletedFolder()
    {
        QFETCH(int, caller);
        QFETCH(QStringList, boxes);
        const QString gone = fx.outDir + "/gone/";
        G_HL7_SAVE_PATH = gone;
        const bool ok = caller == 0   ? F_HL7_ReceiveData_Output(G_PATIENT_ID, {})
                        : caller == 1 ? F_HL7_HinkaiData_Output(G_PATIENT_ID, "20240101", "20240131")
                                      : F_ZentiqHL7_Output({});
        QVERIFY(ok);
        QCOMPARE(boxTexts(), boxes);
        // The fallback holds for this one output. The set folder is neither replaced in the
        // settings nor, as the next line checks, made again.
        QCOMPARE(G_HL7_SAVE_PATH, gone);
        QVERIFY(!QFileInfo::exists(gone));
        const QString def = fx.home->file("Kelvane/SaveData");
        QCOMPARE(Hl7Fixture::files(def), QStringList{"20240105123456-P0001.txt"});
    }

    void folderSetting_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<bool>("toDefault");
        QTest::newRow("ends in a backslash") << "OUT\\" << false;
        QTest::newRow("no separator at the end") << "OUT" << false;
        QTest::newRow("empty: default folder, no message") << "" << true;
    }
    void folderSetting()
    {
        QFETCH(QString, setting);
        QFETCH(bool, toDefault);
        // The data rows are built without knowing the test's folder, so OUT stands in for it until
        // here. An empty setting stays empty, as that is the case being tested.
        G_HL7_SAVE_PATH = setting.isEmpty() ? setting : setting.replace("OUT", fx.outDir);
        QVERIFY(F_HL7_HinkaiData_Output(G_PATIENT_ID, "20240101", "20240131"));
        // Unlike a deleted folder, an empty setting brings no warning from the same caller, only
        // the box that reports the end.
        QCOMPARE(boxTexts(), QStringList{"64 " + L_F_HINKAI_DATA_DISP_MESSAGE_07});
        QCOMPARE(Hl7Fixture::files(toDefault ? fx.home->file("Kelvane/SaveData") : fx.outDir).size(), 1);
    }

    // A file that cannot be written: the writer's error box, and every caller learns it.
    void failedWrite_data()
    {
        QTest::addColumn<int>("caller"); // 0 reception, 1 readings-table step, 2 partner, 3 reception entry
        QTest::addColumn<QStringList>("boxes");
        QTest::newRow("reception run") << 0 << QStringList{"16 75:Path/File access error"};
        QTest::newRow("readings-table step")
            << 1 << QStringList{"16 75:Path/File access error", "48 " + L_F_HINKAI_DATA_DISP_MESSAGE_06};
        QTest::newRow("partner") << 2 << QStringList{"16 75:Path/File access error"};
        QTest::newRow("reception entry") << 3 << QStringList{"16 75:Path/File access error"};
    }
    void failedWrite()
    {
        QFETCH(int, caller);
        QFETCH(QStringList, boxes);
        // A folder stands where the file should go.
        QVERIFY(QDir().mkpath(fx.outDir + "/20240105123456-P0001.txt"));
        // All four ways in must return false. Only the readings-table step adds a box of its own
        // after the writer's error.
        const bool ok = caller == 0   ? F_HL7_ReceiveData_Output(G_PATIENT_ID, {})
                        : caller == 1 ? F_HinkaiHL7_Output(G_PATIENT_ID, "20240101", "20240131")
                        : caller == 2 ? F_ZentiqHL7_Output({})
                                      : F_HL7_Reception_Output(G_PATIENT_ID, {});
        QVERIFY(!ok);
        QCOMPARE(boxTexts(), boxes);
    }

    // A write that stops half-way (the file-size limit here, a full disk in practice) takes its
    // part back out: the receiver never sees half a message.
    void failedWriteLeavesNothing()
    {
        // A complete message has to be in the file first, so that the test can tell taking back
        // the new part from emptying the file.
        QVERIFY(run());
        const QString path = fx.outDir + "/20240105123456-P0001.txt";
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray before = f.readAll();
        f.close();
        struct rlimit old {};
        QCOMPARE(getrlimit(RLIMIT_FSIZE, &old), 0);
        // Going over the size limit raises SIGXFSZ, which ends the process by default. When it is
        // ignored, the write call fails with an error instead.
        const auto oldSignal = signal(SIGXFSZ, SIG_IGN);
        struct rlimit small = old;
        // Leaves room for 50 more bytes while the text has 500 characters, so the write must break
        // off part-way. Only the soft limit is lowered, because a process without privileges could
        // not raise the hard one again.
        small.rlim_cur = rlim_t(before.size() + 50);
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
        const bool ok = F_HL7Append_Write(path, QString(500, QLatin1Char('X')));
        // The limit holds for the whole process, so it is lifted before any check that could
        // return early.
        setrlimit(RLIMIT_FSIZE, &old);
        signal(SIGXFSZ, oldSignal);
        QVERIFY(!ok);
        QCOMPARE(boxTexts(), QStringList{"16 57:Device I/O error"});
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), before);
    }

    void defaultFolderCannotBeMade()
    {
        G_HL7_SAVE_PATH.clear();
        // With a plain file called Kelvane in the way, the default folder Kelvane/SaveData cannot
        // be created. No further folder is tried: the run reports the error and returns false.
        QVERIFY(touch(fx.home->file("Kelvane"))); // a file where the folder belongs
        QVERIFY(!F_HL7_ReceiveData_Output(G_PATIENT_ID, {}));
        QCOMPARE(boxTexts(), QStringList{"16 76:Path not found"});
    }
};
KELVANE_TEST(Hl7FileTests);

#include "hl7_file_tests.moc"
