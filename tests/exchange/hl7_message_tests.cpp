// The HL7 message: golden files of both variants and the partner variant, the layout of every
// segment, escaping, the slot filter, marks, comments and the exact mmol/L values.
#include "hl7fixture.h"
#include "exchange/zentiqhl7.h"
#include "frame/units.h"

namespace {

// One reception as the golden files show it. Japanese rows in mg/dL, English rows in mmol/L
// with the month-first dates of the English locale.
QList<T_Hl7Row> receptionRows(bool english)
{
    // Each reading is held in both units, so one table serves both languages. receptionRows()
    // picks the mgdl or mmol text, and markKind is an index into the marks array in the loop
    // below.
    struct R {
        const char *date, *time, *mgdl, *mmol;
        int markKind; // 0 none, 1 control, 2 meal time, 3 zone changed
        const char *storage, *zone;
        bool afterMeal, ticked;
    };
    // Other tests pick rows by position: comments() and escaping() use rows[0], comments() also
    // rows[3], and headerOnly() rows[5] and rows[6]. Insert new readings at the end or adjust
    // those indexes. The last row was measured at 00:30 on 5 January but has 4 January as its
    // storage day, so its value belongs to the day row of the 4th.
    const R rows[] = {
        {"2024/01/04", "07:30", "120", "6.7", 0, "2024/01/04", "1", false, true},
        {"2024/01/04", "08:00", "125", "6.9", 0, "2024/01/04", "1", false, true},  // not the slot's value
        {"2024/01/04", "07:45", "130", "7.2", 0, "2024/01/04", "1", false, false}, // not ticked
        {"2024/01/04", "09:10", "185", "10.3", 0, "2024/01/04", "1", true, true},
        {"2024/01/04", "12:00", "98", "5.4", 3, "2024/01/04", "2", false, true},
        {"2024/01/04", "13:30", "", "", 2, "2024/01/04", "2", false, true},
        {"2024/01/04", "18:00", "250", "13.9", 1, "2024/01/04", "3", false, true},
        {"2024/01/04", "23:10", "140", "7.8", 0, "2024/01/04", "4", false, true},
        {"2024/01/05", "00:30", "88", "4.9", 0, "2024/01/04", "5", false, true},
    };
    // Cuts the fixed-width text by position: "2024/01/04" gives "01", "04" and "2024", joined to
    // "01/04/2024" for English. The dates in the table must therefore keep two-digit months and
    // days.
    auto date = [&](const char *ymd) {
        const QString d = QString::fromLatin1(ymd);
        return english ? d.mid(5, 2) + '/' + d.mid(8, 2) + '/' + d.left(4) : d;
    };
    QList<T_Hl7Row> out;
    for (const R &r : rows) {
        T_Hl7Row h;
        h.MeasDate = date(r.date);
        h.MeasTime = QString::fromLatin1(r.time);
        h.Value = QString::fromLatin1(english ? r.mmol : r.mgdl);
        // The order must follow the markKind numbers of struct R, because markKind is used as the
        // index without a range check.
        const QString marks[] = {QString(), L_C_COMMON_Control_1, L_C_COMMON_MEAL_TIME_1, L_C_COMMON_CHANGE_TIMEZONE_1};
        h.Mark = marks[r.markKind];
        h.StorageDay = date(r.storage);
        h.Zone = QString::fromLatin1(r.zone);
        // The after-meal flag travels as the text "○", with an empty string for a before-meal
        // reading. F_HL7Slot_Get() is called with the same two texts in zoneTexts().
        h.AfterMeal = r.afterMeal ? QStringLiteral("○") : QString();
        h.Ticked = r.ticked;
        out << h;
    }
    return out;
}

// The day-table row that the reception above saved.
bool dayRow(bool english)
{
    // Values and times alternate in the column order of the INSERT below. The table stores mmol/L
    // as whole tenths, so the reading 6.7 is stored as 67 and 10.3 as 103, while times lose their
    // colon. The 08:00 reading of 125 is missing because slot 01 holds the 07:30 value, and the
    // control and meal-time rows have no slot either.
    const QVariantList v = english ? QVariantList{67, "0730", 103, "0910", 54, "1200", 78, "2310", 49, "0030"}
                                   : QVariantList{120, "0730", 185, "0910", 98, "1200", 140, "2310", 88, "0030"};
    return RecordsDb::exec("INSERT INTO DATA_MEAS (PATIENT_ID, MEAS_DAY, GLUCOSE_01, GLUTIME_01, GLUCOSE_02, GLUTIME_02, "
                           "GLUCOSE_03, GLUTIME_03, GLUCOSE_07, GLUTIME_07, GLUCOSE_08, GLUTIME_08) "
                           "VALUES ('P0001', '20240104', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                           v);
}

// Reads without text mode, so line ends and code page bytes reach the comparison unchanged. If the
// file can't be opened, the returned text names it, and the QCOMPARE in goldenFiles() then fails
// with that name in its output.
QByteArray golden(const QString &name)
{
    QFile f(QStringLiteral(KELVANE_TEST_SRC_DIR "/tests/exchange/golden/") + name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("missing golden file ") + name.toUtf8();
}

// Gives an empty array unless the directory holds exactly one file that opens. names.value(0)
// keeps an empty directory from being indexed out of range.
QByteArray onlyFileBytes(const QString &dir)
{
    const QStringList names = Hl7Fixture::files(dir);
    QFile f(dir + '/' + names.value(0));
    return names.size() == 1 && f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

// Qt Test runs init() and cleanup() around each data row. The exporters read their settings from
// G_ globals, so a test sets the ones it needs after init() and before it calls an exporter. Tests
// that check a whole message write a file through the export functions and read it back; the
// others call the builder functions directly.
class Hl7MessageTests : public QObject
{
    Q_OBJECT
    Hl7Fixture fx;

private slots:
    // A failed check here makes Qt Test skip the test body, so no test runs on a half-built
    // fixture.
    void init() { QVERIFY(fx.init()); }
    // The fault text is fetched while the output files still exist and is checked last. QVERIFY2
    // returns from the function on failure, so checking it earlier would skip fx.cleanup().
    void cleanup()
    {
        const QString fault = fx.allFilesFault();
        fx.cleanup();
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
    }

    // Columns are fetched by name and type, so a new setting needs a column here and a QFETCH in
    // the body. The file names show how the name format acts: English cases give
    // "01052024123456-", while the English partner case still expects "20240105123456-", although
    // the body sets the month-first format for it too.
    void goldenFiles_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("english");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("commentAdd");
        QTest::addColumn<QString>("commentInfo");
        QTest::addColumn<QString>("commentType");
        QTest::addColumn<bool>("partner");
        QTest::addColumn<QString>("fileName");
        QTest::newRow("ja mg/dL 2.3.1 filtered, CE zone comments")
            << "ja_mgdl_oru.hl7" << false << "0" << "0" << "1" << "0" << "1" << false << "20240105123456-P0001.txt";
        QTest::newRow("ja mg/dL 2.4 all readings, after-meal pairs")
            << "ja_mgdl_oul.hl7" << false << "1" << "1" << "2" << "0" << "0" << false << "20240105123456-P0001.txt";
        QTest::newRow("en mmol/L 2.3.1 filtered, after-meal pairs")
            << "en_mmol_oru.hl7" << true << "0" << "0" << "1" << "1" << "0" << false << "01052024123456-P0001.txt";
        QTest::newRow("en mmol/L 2.4 all readings, zone names in OBR-39")
            << "en_mmol_oul.hl7" << true << "1" << "1" << "1" << "0" << "0" << false << "01052024123456-P0001.txt";
        QTest::newRow("ja mg/dL partner") << "ja_mgdl_partner.hl7" << false << "0" << "0" << "1" << "0" << "0" << true
                                          << "20240105123456-P0001.txt";
        QTest::newRow("en mmol/L partner 2.4") << "en_mmol_partner.hl7" << true << "1" << "0" << "1" << "0" << "0"
                                               << true << "20240105123456-P0001.txt";
    }
    void goldenFiles()
    {
        QFETCH(QString, file);
        QFETCH(bool, english);
        QFETCH(bool, partner);
        QFETCH(QString, fileName);
        // english() comes first and the file name format after it, so the format set here is the
        // one in force when the export runs.
        if (english) {
            fx.english();
            G_HL7_FILE_NM_FMT = QStringLiteral("MMDDYYYYHHNNSS-");
        }
        QFETCH(QString, type);
        QFETCH(QString, filter);
        QFETCH(QString, commentAdd);
        QFETCH(QString, commentInfo);
        QFETCH(QString, commentType);
        G_HL7_TYPE = type;
        G_HL7_FILLTER = filter;
        G_HL7_COMMENT_ADD = commentAdd;
        G_HL7_COMMENT_INFO = commentInfo;
        G_HL7_COMMENT_TYPE = commentType;
        QVERIFY(dayRow(english));
        const QList<T_Hl7Row> rows = receptionRows(english);
        QVERIFY(partner ? F_ZentiqHL7_Output(rows) : F_HL7_ReceiveData_Output(QStringLiteral("P0001"), rows));
        // An export can return true and still have shown a message box, so the script must be
        // empty too. On failure the text of the first box is printed.
        QVERIFY2(MsgBoxScript::shown().isEmpty(), qPrintable(MsgBoxScript::shown().value(0).text));
        QCOMPARE(Hl7Fixture::files(fx.outDir), QStringList{fileName});

        const QByteArray written = onlyFileBytes(fx.outDir);
        // With this variable set, the golden file is replaced by the current output before the
        // comparison, which then only compares the output with itself. Changes to the golden files
        // must be judged by their difference from the former content. The block scope matters: g
        // closes and flushes at its end, before golden() reads the same file.
        if (qEnvironmentVariableIsSet("KELVANE_GOLDEN_WRITE")) {
            QFile g(QStringLiteral(KELVANE_TEST_SRC_DIR "/tests/exchange/golden/") + file);
            QVERIFY(g.open(QIODevice::WriteOnly | QIODevice::Truncate));
            g.write(written);
        }
        QCOMPARE(written, golden(file));
        // HL7_READ is a macro that brings msgs and msgs_error into this scope, which is why its
        // argument can name an error variable that the body doesn't declare.
        HL7_READ(msgs, fx.onlyFile(&msgs_error));
        // Must stay ahead of the msgs[0] access below, since QCOMPARE leaves the function when the
        // count is wrong.
        QCOMPARE(msgs.size(), 1);
        // The receiver relies on these bytes: the declared character set and the code page.
        QCOMPARE(msgs[0][0].field(18), QStringLiteral("~ISO IR87"));
        // Shift_JIS bytes of 山田 in Japanese; the partner's full-width names keep their letters in a
        // Western code page, which has no full-width forms.
        QVERIFY(written.contains(english ? QByteArray("|M\xfcller^Anna^") : QByteArray("|\x8e\x52\x93\x63^")));
    }

    // What each variant and mode exports of the reception above.
    void exportedReadings_data()
    {
        // A group is one segment in file order. "OBR:" is followed by patient ID, measuring date
        // and time and the zone comment; "OBX:" by value and unit, or by type and text for a
        // comment. The 00:30 reading appears as 202401050030, so its measuring date is exported
        // and not its storage day. The zone-changed 12:00 reading is in both standard lists but
        // not in the partner's.
        QTest::addColumn<QString>("filter");
        QTest::addColumn<bool>("partner");
        QTest::addColumn<QStringList>("groups");
        QTest::newRow("filtered: the day table's slot values, the zone-changed one too")
            << "0" << false
            << QStringList{"OBR:P0001,202401040730,朝食前", "OBX:120,mg/dL", "OBX:ST,朝食前",
                           "OBR:P0001,202401040910,朝食後", "OBX:185,mg/dL", "OBX:ST,朝食後",
                           "OBR:P0001,202401041200,昼食前", "OBX:98,mg/dL",  "OBX:ST,昼食前",
                           "OBR:P0001,202401042310,寝前",   "OBX:140,mg/dL", "OBX:ST,寝前",
                           "OBR:P0001,202401050030,深夜",   "OBX:88,mg/dL",  "OBX:ST,深夜"};
        QTest::newRow("all readings: every ticked unmarked or zone-changed value")
            << "1" << false
            << QStringList{"OBR:P0001,202401040730,朝食前", "OBX:120,mg/dL", "OBR:P0001,202401040800,朝食前",
                           "OBX:125,mg/dL", "OBR:P0001,202401040910,朝食後", "OBX:185,mg/dL",
                           "OBR:P0001,202401041200,昼食前", "OBX:98,mg/dL", "OBR:P0001,202401042310,寝前",
                           "OBX:140,mg/dL", "OBR:P0001,202401050030,深夜", "OBX:88,mg/dL"};
        QTest::newRow("partner: unmarked ticked values, pairs after after-meal readings")
            << "0" << true
            << QStringList{"OBR:P0001,202401040730,", "OBX:120,mg/dL", "OBR:P0001,202401040800,", "OBX:125,mg/dL",
                           "OBR:P0001,202401040910,", "OBX:185,mg/dL", "OBR:P0001,202401040910,", "OBX:ST,食後",
                           "OBR:P0001,202401042310,", "OBX:140,mg/dL", "OBR:P0001,202401050030,", "OBX:88,mg/dL"};
    }
    // The comment settings aren't touched here, so the zone names in the expected groups depend on
    // the values that fx.init() leaves in the globals.
    void exportedReadings()
    {
        QFETCH(QString, filter);
        QFETCH(bool, partner);
        QFETCH(QStringList, groups);
        G_HL7_FILLTER = filter;
        QVERIFY(dayRow(false));
        QVERIFY(partner ? F_ZentiqHL7_Output(receptionRows(false))
                        : F_HL7_ReceiveData_Output(QStringLiteral("P0001"), receptionRows(false)));
        HL7_READ(msgs, fx.onlyFile(&msgs_error));
        // msgs.value(0) yields an empty message when nothing was read, so the comparison fails
        // with a readable difference where msgs[0] would abort.
        QCOMPARE(F_Groups_Get(msgs.value(0)), groups);
    }

    // Filtered mode: one reading against the day table's slot (value 150 at 08:15 in slot 01).
    void slotFilter_data()
    {
        // Zone and after-meal flag together choose the slot: zone 1 is slot 01 before and 02 after
        // the meal, zone 2 before the meal is 03, and zone 4 is 07. A reading passes only if its
        // value and its time both equal that slot in the row of its storage day.
        QTest::addColumn<QString>("time");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("zone");
        QTest::addColumn<bool>("afterMeal");
        QTest::addColumn<QString>("storage");
        QTest::addColumn<QString>("mark");
        QTest::addColumn<bool>("exported");
        // The reference case. Most cases after it change one input, so a failure points to the
        // condition that broke.
        QTest::newRow("the slot's value") << "08:15" << "150" << "1" << false << "2024/01/04" << "" << true;
        QTest::newRow("same time, other value") << "08:15" << "151" << "1" << false << "2024/01/04" << "" << false;
        QTest::newRow("same value, other time") << "08:16" << "150" << "1" << false << "2024/01/04" << "" << false;
        QTest::newRow("after-meal reading is slot 02") << "08:15" << "150" << "1" << true << "2024/01/04" << "" << false;
        QTest::newRow("other storage day") << "08:15" << "150" << "1" << false << "2024/01/03" << "" << false;
        QTest::newRow("storage day without a row") << "08:15" << "150" << "1" << false << "2024/01/09" << "" << false;
        QTest::newRow("empty slot 03") << "08:15" << "150" << "2" << false << "2024/01/04" << "" << false;
        // These two cases mark the upper limit. 999 at 09:00 matches slot 02 and goes out; 1000 at
        // 23:00 matches slot 07 just as exactly and is still held back.
        QTest::newRow("slot value 999 is exported") << "09:00" << "999" << "1" << true << "2024/01/04" << "" << true;
        QTest::newRow("slot value 1000 is not") << "23:00" << "1000" << "4" << false << "2024/01/04" << "" << false;
        // The marks that pass the filter are empty, 5 and zone changed. An unknown text such as
        // "odd" is held back like the rejecting marks.
        QTest::newRow("mark: adopted by the software") << "08:15" << "150" << "1" << false << "2024/01/04" << "5" << true;
        QTest::newRow("mark: zone changed text") << "08:15" << "150" << "1" << false << "2024/01/04" << "ﾀｲﾑｿﾞｰﾝ変更" << true;
        QTest::newRow("mark: control") << "08:15" << "150" << "1" << false << "2024/01/04" << "ｺﾝﾄﾛｰﾙ" << false;
        QTest::newRow("mark: deleted word") << "08:15" << "150" << "1" << false << "2024/01/04" << "Delete" << false;
        QTest::newRow("mark: temperature") << "08:15" << "150" << "1" << false << "2024/01/04" << "3" << false;
        QTest::newRow("mark: meal time") << "08:15" << "150" << "1" << false << "2024/01/04" << "MealTime" << false;
        QTest::newRow("mark: rejected") << "08:15" << "150" << "1" << false << "2024/01/04" << "不採用(ソフト)" << false;
        QTest::newRow("mark: unknown") << "08:15" << "150" << "1" << false << "2024/01/04" << "odd" << false;
    }
    void slotFilter()
    {
        QFETCH(QString, time);
        QFETCH(QString, value);
        QFETCH(QString, zone);
        QFETCH(bool, afterMeal);
        QFETCH(QString, storage);
        QFETCH(QString, mark);
        QFETCH(bool, exported);
        QVERIFY(RecordsDb::exec("INSERT INTO DATA_MEAS (PATIENT_ID, MEAS_DAY, GLUCOSE_01, GLUTIME_01, GLUCOSE_02, "
                                "GLUTIME_02, GLUCOSE_07, GLUTIME_07) VALUES ('P0001', '20240104', 150, '0815', 999, "
                                "'0900', 1000, '2300')"));
        // The day before holds 151 at 08:15. The "other storage day" case thus finds a row with
        // the right time but the wrong value, unlike the case for the 9th, which finds no row.
        QVERIFY(RecordsDb::exec("INSERT INTO DATA_MEAS (PATIENT_ID, MEAS_DAY, GLUCOSE_01, GLUTIME_01) "
                                "VALUES ('P0001', '20240103', 151, '0815')"));
        // Comments are switched off so that the body can hold only what the reading itself adds.
        G_HL7_COMMENT_ADD = QStringLiteral("0");
        // m_strBody is shared builder state to which readings are added. Without the reset, text
        // from an earlier run could make a rejected reading look exported.
        S_HL7Builder_Reset();
        S_HL7SlotReading_Add(QStringLiteral("P0001"), QStringLiteral("2024/01/04"), time, zone,
                             afterMeal ? QStringLiteral("○") : QString(), value, mark, storage);
        // A reading that fails the filter is dropped silently, so no message box may appear in
        // either outcome.
        QVERIFY(MsgBoxScript::shown().isEmpty());
        QCOMPARE(!m_strBody.isEmpty(), exported);
        if (exported)
            QVERIFY(m_strBody.contains(QStringLiteral("|NM|3D010000001926101^GLU^JC10||") + value + "|mg/dL|"));
    }

    // Display text and digit lead to the same code, and an empty mark counts as 0. Whatever isn't
    // in the list comes back with "!" appended: "7" gives "7!", and " 0" gives " 0!" because
    // blanks aren't trimmed. Matching is case-sensitive, so "delete" is unknown while "Delete" is
    // 2.
    void markCodes_data()
    {
        QTest::addColumn<QString>("mark");
        QTest::addColumn<QString>("code");
        const std::pair<const char *, const char *> rows[] = {
            {"", "0"},          {"0", "0"},          {"ｺﾝﾄﾛｰﾙ", "1"},       {"1", "1"},     {"削除", "2"},
            {"Delete", "2"},    {"2", "2"},          {"温度異常", "3"},     {"3", "3"},     {"食事時刻", "4"},
            {"MealTime", "4"},  {"4", "4"},          {"採用(ソフト)", "5"}, {"5", "5"},     {"ﾀｲﾑｿﾞｰﾝ変更", "6"},
            {"6", "6"},         {"不採用(ソフト)", "8"}, {"8", "8"},        {"削除(ソフト)", "9"}, {"9", "9"},
            {"delete", "delete!"}, {"7", "7!"},      {" 0", " 0!"},
        };
        for (const auto &[m, c] : rows)
            QTest::newRow(m) << QString::fromUtf8(m) << QString::fromUtf8(c);
    }
    void markCodes()
    {
        QFETCH(QString, mark);
        QFETCH(QString, code);
        QCOMPARE(F_HL7MarkCode_Get(mark), code);
    }

    // The comment settings in both modes, for a before-meal and an after-meal reading of slot 01/02.
    void comments_data()
    {
        // In filtered mode only add 1 writes comments: info 0 puts the zone name in the OBR and in
        // an OBX, info 1 adds an extra OBR/OBX pair after an after-meal reading, and info 2 writes
        // the OBX alone. In all-readings mode add 1 with info 0 fills only the OBR, and add 2
        // gives the pairs. The type setting turns the zone OBX from ST into CE with a code such as
        // Z01; the pair stays ST even with type 1.
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("add");
        QTest::addColumn<QString>("info");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QStringList>("groups");
        // b and a are the OBR beginnings of the before-meal and after-meal reading. They end in a
        // comma, so a case without a zone name uses them as they are.
        const QString b = "OBR:P0001,202401040730,", a = "OBR:P0001,202401040910,";
        const QString vb = "OBX:120,mg/dL", va = "OBX:185,mg/dL", pair = "OBX:ST,食後";
        QTest::newRow("filtered 1/0 ST") << "0" << "1" << "0" << "0"
                                         << QStringList{b + "朝食前", vb, "OBX:ST,朝食前", a + "朝食後", va, "OBX:ST,朝食後"};
        QTest::newRow("filtered 1/0 CE") << "0" << "1" << "0" << "1"
                                         << QStringList{b + "朝食前", vb, "OBX:CE,Z01^朝食前^L", a + "朝食後", va,
                                                        "OBX:CE,Z02^朝食後^L"};
        QTest::newRow("filtered 1/1 pairs") << "0" << "1" << "1" << "1" << QStringList{b, vb, a, va, a, pair};
        QTest::newRow("filtered 1/2 zone OBX only") << "0" << "1" << "2" << "0"
                                                    << QStringList{b, vb, "OBX:ST,朝食前", a, va, "OBX:ST,朝食後"};
        QTest::newRow("filtered 2 nothing") << "0" << "2" << "1" << "0" << QStringList{b, vb, a, va};
        QTest::newRow("filtered 0 nothing") << "0" << "0" << "0" << "0" << QStringList{b, vb, a, va};
        QTest::newRow("all 1/0 OBR-39") << "1" << "1" << "0" << "1" << QStringList{b + "朝食前", vb, a + "朝食後", va};
        QTest::newRow("all 1/1 nothing") << "1" << "1" << "1" << "0" << QStringList{b, vb, a, va};
        QTest::newRow("all 2 pairs") << "1" << "2" << "0" << "0" << QStringList{b, vb, a, va, a, pair};
        QTest::newRow("all 0 nothing") << "1" << "0" << "0" << "0" << QStringList{b, vb, a, va};
    }
    void comments()
    {
        QFETCH(QString, filter);
        QFETCH(QString, add);
        QFETCH(QString, info);
        QFETCH(QString, type);
        QFETCH(QStringList, groups);
        G_HL7_FILLTER = filter;
        G_HL7_COMMENT_ADD = add;
        G_HL7_COMMENT_INFO = info;
        G_HL7_COMMENT_TYPE = type;
        QVERIFY(dayRow(false));
        const QList<T_Hl7Row> rows = receptionRows(false);
        // rows[0] is 120 at 07:30 and rows[3] is 185 at 09:10. dayRow() stores both in slots 01
        // and 02, so they also pass in filtered mode.
        QVERIFY(F_HL7_ReceiveData_Output(QStringLiteral("P0001"), {rows[0], rows[3]}));
        HL7_READ(msgs, fx.onlyFile(&msgs_error));
        QCOMPARE(F_Groups_Get(msgs.value(0)), groups);
    }

    // A name or ID holding HL7's delimiters or a line break keeps every field in its place.
    void escaping_data()
    {
        QTest::addColumn<QString>("raw");
        QTest::addColumn<QString>("escaped");
        QTest::newRow("field") << "A|B" << "A\\F\\B";
        QTest::newRow("component") << "A^B" << "A\\S\\B";
        QTest::newRow("repetition") << "A~B" << "A\\R\\B";
        QTest::newRow("escape") << "A\\B" << "A\\E\\B";
        QTest::newRow("subcomponent") << "A&B" << "A\\T\\B";
        QTest::newRow("line break") << "A\r\nB\nC" << "A\\X0D\\\\X0A\\B\\X0A\\C";
    }
    void escaping()
    {
        QFETCH(QString, raw);
        QFETCH(QString, escaped);
        fx.english(); // names stay as they are
        G_HL7_TYPE = QStringLiteral("1");
        G_HL7_FILLTER = QStringLiteral("1");
        // The raw text goes into the ID and both names. It contains no blank, so the split into
        // name parts leaves it whole: as the family part of the name and as the second part of the
        // kana name.
        G_PATIENT_ID = QStringLiteral("ID") + raw;
        G_PATIENT_NM = raw + QStringLiteral(" Given");
        G_NAME_KANA = QStringLiteral("Kana ") + raw;
        const QList<T_Hl7Row> rows = receptionRows(true);
        QVERIFY(F_HL7_ReceiveData_Output(G_PATIENT_ID, {rows[0]}));
        HL7_READ(msgs, fx.onlyFile(&msgs_error));
        // Binding the returned copy to a const reference keeps it alive until the end of the
        // function.
        const Hl7Message &m = msgs.value(0);
        // Three header segments of type 1, then one OBR and one OBX. An unescaped line break would
        // add segments, so the count is checked before the indexes below are used.
        QCOMPARE(m.size(), 5);
        QCOMPARE(m[1].field(3), QStringLiteral("ID") + escaped);
        QCOMPARE(m[1].field(5), escaped + QStringLiteral("^Given^^^^^L^I~Kana^") + escaped + QStringLiteral("^^^^^L^P"));
        QCOMPARE(m[2].field(3), QStringLiteral("ID") + escaped);
        QCOMPARE(m[3].field(2), QStringLiteral("ID") + escaped);
    }

    void nameParts_data()
    {
        // The name is split at half-width or full-width blanks and only the first two parts are
        // kept. Under the Japanese setting both names are widened, and a half-width kana with its
        // separate voicing mark becomes one character, as in ﾀﾞ to ダ. An empty kana name still
        // yields its repetition, with empty parts before L^P.
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("kana");
        QTest::addColumn<QString>("pid5");
        QTest::newRow("two parts, half-width blank, Japanese UI widens")
            << "Japanese" << "Yamada Taro1" << "ﾔﾏﾀﾞ ﾀﾛｳ" << "Ｙａｍａｄａ^Ｔａｒｏ１^^^^^L^I~ヤマダ^タロウ^^^^^L^P";
        QTest::newRow("full-width blank") << "Japanese" << "山田　太郎" << "" << "山田^太郎^^^^^L^I~^^^^^^L^P";
        QTest::newRow("no blank: family part whole") << "English" << "Cher" << "Cher" << "Cher^^^^^^L^I~Cher^^^^^^L^P";
        QTest::newRow("three parts: the third is dropped")
            << "English" << "de la Cruz" << "a b c" << "de^la^^^^^L^I~a^b^^^^^L^P";
    }
    void nameParts()
    {
        QFETCH(QString, language);
        QFETCH(QString, name);
        QFETCH(QString, kana);
        QFETCH(QString, pid5);
        G_Language = language;
        G_PATIENT_NM = name;
        G_NAME_KANA = kana;
        // Calls the header builder directly, so no reading or day row is needed. The PID segment
        // is the second line, and since the segment name is item 0 after the split, item 5 is
        // PID-5.
        const QStringList pid = F_HL7Header_Get(QStringLiteral("20240105123456")).split("\r\n").value(1).split('|');
        QCOMPARE(pid.value(5), pid5);
    }

    // mmol/L values from their text, exactly: 1.1 and 0.7 must match the stored 11 and 7.
    void mmolTenths_data()
    {
        // 4.35 is the case that needs decimal arithmetic: the nearest double lies just below it,
        // so scaling and rounding must work from the text to reach 44.
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("stored");
        QTest::newRow("1.1") << "1.1" << 11;
        QTest::newRow("0.7") << "0.7" << 7;
        QTest::newRow("16.8 with blanks") << "  16.8" << 168;
        QTest::newRow("10.0") << "10.0" << 100;
        QTest::newRow("4.35 rounds half up") << "4.35" << 44;
        QTest::newRow("comma as decimal separator") << "2,3" << 23;
        QTest::newRow("whole number") << "7" << 70;
    }
    void mmolTenths()
    {
        QFETCH(QString, shown);
        QFETCH(int, stored);
        // "0" selects mmol/L, where stored values are tenths; valueText() shows "1" giving whole
        // numbers.
        G_UNIT_FLG = QStringLiteral("0");
        // The comma case needs a locale whose decimal separator is the comma, set before the text
        // is converted.
        if (shown.contains(','))
            S_LocaleFormat_Apply(QStringLiteral("dd.MM.yyyy"), QStringLiteral("."), QStringLiteral(","));
        QCOMPARE(F_HL7StoredValue_Get(shown), stored);
        // And through the filtered run, against a day table that holds the stored value.
        QVERIFY(RecordsDb::exec("INSERT INTO DATA_MEAS (PATIENT_ID, MEAS_DAY, GLUCOSE_01, GLUTIME_01) "
                                "VALUES ('P0001', '20240104', ?, '0700')",
                                {stored}));
        // Aggregate initialisation: the values follow the member order of T_Hl7Row, with the empty
        // mark after the value and the empty after-meal flag before the tick.
        T_Hl7Row r{"2024/01/04", "07:00", shown, "", "2024/01/04", "1", "", true};
        QVERIFY(F_HL7_ReceiveData_Output(QStringLiteral("P0001"), {r}));
        HL7_READ(msgs, fx.onlyFile(&msgs_error));
        const QStringList groups = F_Groups_Get(msgs.value(0));
        // Group 0 is the OBR and group 1 the value. The text is built from the stored tenths, so
        // "4.35" goes out as 4.4 and "2,3" as 2.3, with a point whatever the locale.
        QCOMPARE(groups.value(1), QStringLiteral("OBX:%1.%2,mmol/L").arg(stored / 10).arg(stored % 10));
    }

    // In mmol/L the last digit becomes the decimal and is kept when zero, so 100 gives "10.0" and
    // 7 gives "0.7" with its leading zero. A text that isn't a number raises TypeMismatch and
    // returns no value.
    void valueText()
    {
        G_UNIT_FLG = QStringLiteral("1");
        QCOMPARE(F_HL7Value_Text(167), QStringLiteral("167"));
        G_UNIT_FLG = QStringLiteral("0");
        QCOMPARE(F_HL7Value_Text(168), QStringLiteral("16.8"));
        QCOMPARE(F_HL7Value_Text(100), QStringLiteral("10.0"));
        QCOMPARE(F_HL7Value_Text(7), QStringLiteral("0.7"));
        QVERIFY_THROWS_EXCEPTION(TypeMismatch, F_HL7StoredValue_Get(QStringLiteral("abc")));
    }

    void zoneTexts()
    {
        S_HL7Builder_Reset();
        QCOMPARE(F_HL7TzText_Get("04", "Z99^NNN^L"), QStringLiteral("Z04^昼食後^L"));
        QCOMPARE(F_HL7TzText_Get("09", "NNN"), QStringLiteral("???"));
        QCOMPARE(F_HL7Slot_Get("2", "○"), 4);
        QCOMPARE(F_HL7Slot_Get("4", "○"), 7);
        QCOMPARE(F_HL7Slot_Get("5", ""), 8);
    }

    // No qualifying reading still gives a message: the header segments alone.
    void headerOnly_data()
    {
        // The type alone sets the header size: two segments for 2.3.1 and three for 2.4. Any
        // further segment would mean that a reading got through.
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<int>("segments");
        QTest::newRow("2.3.1 filtered") << "0" << "0" << 2;
        QTest::newRow("2.4 all readings") << "1" << "1" << 3;
    }
    void headerOnly()
    {
        QFETCH(QString, type);
        QFETCH(QString, filter);
        QFETCH(int, segments);
        G_HL7_TYPE = type;
        G_HL7_FILLTER = filter;
        const QList<T_Hl7Row> rows = receptionRows(false);
        // rows[5] is a meal time without a value and rows[6] a control measurement. Both are
        // ticked, so their marks are what keeps them out.
        QVERIFY(F_HL7_ReceiveData_Output(QStringLiteral("P0001"), {rows[5], rows[6]}));
        HL7_READ(msgs, fx.onlyFile(&msgs_error));
        QCOMPARE(msgs.value(0).size(), segments);
    }

    // Rows after the 999th are not visited.
    void rowLimit()
    {
        // All-readings mode exports without matching the day table, so the test inserts no day
        // row.
        G_HL7_FILLTER = QStringLiteral("1");
        QList<T_Hl7Row> rows;
        // 1001 rows go two past the limit. Hours start at 6, so i = 0 is 06:00 and i = 1000 is
        // 22:40, which keeps all times distinct and within one day. Values run from 100 to 299,
        // clear of the 999 limit in slotFilter().
        for (int i = 0; i < 1001; ++i)
            rows << T_Hl7Row{"2024/01/04", QStringLiteral("%1:%2").arg(6 + i / 60, 2, 10, QChar('0')).arg(i % 60, 2, 10, QChar('0')),
                             QString::number(100 + i % 200), "", "2024/01/04", "1", "", true};
        QVERIFY(F_HL7_ReceiveData_Output(QStringLiteral("P0001"), rows));
        HL7_READ(msgs, fx.onlyFile(&msgs_error));
        // Each visited reading gives one OBR and one OBX, so 999 readings make 1998 groups.
        QCOMPARE(F_Groups_Get(msgs.value(0)).size(), 2 * 999);
    }
};
// The class with Q_OBJECT is defined in this .cpp, so its moc output has to be included below,
// after the full class definition.
KELVANE_TEST(Hl7MessageTests);

#include "hl7_message_tests.moc"
