// Loading the readings table (grid rows, marks, zones, colours, statistics, the widened end) and
// saving a re-assignment back into the day slots and DATA_HINKAI.
#include "readingsfixture.h"

#include "common/slotcheck.h"
#include "frame/language.h"
#include "readings/hinkaidata.h"
#include "readings/hinkaisave.h"
#include "uitexts/uitexts_gen.h"

namespace {

// Day, time and SEQ together name one row, with SEQ compared as text. The pointer leads into the
// caller's list and holds only while that list is unchanged; nullptr means no such row.
const T_HinkaiGridRow *rowAt(const QList<T_HinkaiGridRow> &rows, const QString &day, const QString &time,
                             const QString &seq)
{
    for (const T_HinkaiGridRow &r : rows)
        if (r.MeasDay == day && r.MeasTime == time && r.Cols[11] == seq)
            return &r;
    return nullptr;
}

// The grid rows as the save reads them, unchanged.
QList<T_HinkaiSaveRow> saveRows(const QList<T_HinkaiGridRow> &rows)
{
    // The order is kept, so index i means the same reading in the grid and in the save rows. Tests
    // rely on this when they mark a row found in the grid.
    QList<T_HinkaiSaveRow> out;
    for (const T_HinkaiGridRow &g : rows) {
        T_HinkaiSaveRow s;
        s.MeasDay = g.MeasDay;
        s.Time = g.Cols[1];
        s.Zone = g.Zone;
        s.UserZone = g.UserZone;
        s.Glucose = g.Glucose;
        s.BeforeMeal = g.Cols[5];
        s.AfterMeal = g.Cols[6];
        s.MealAmount = g.Cols[8];
        s.MarkText = g.Cols[10];
        s.Seq = g.Cols[11];
        out << s;
    }
    return out;
}

// Zone, marks and meal fields keep their defaults, which stands for a row nobody touched. The time
// is "hh:nn" here, while the database holds "hhnn".
T_HinkaiSaveRow saveRow(const QString &day, const QString &time, int glucose, const QString &seq = "0")
{
    T_HinkaiSaveRow s;
    s.MeasDay = day;
    s.Time = time;
    s.Glucose = short(glucose);
    s.Seq = seq;
    return s;
}

} // namespace

class HinkaiLoadTests : public QObject {
    Q_OBJECT
    ReadingsDb db;

private slots:
    // Qt Test runs init() and cleanup() around each test function and each data row, so no reading
    // is carried over to the next one.
    void init() { QVERIFY(db.open()); }
    void cleanup() { db.close(); }

    void rowsMarksZonesColours()
    {
        using R = ReadingsDb::Reading;
        // SEQ "10" is stored before "9" at the same time, because a text sort would also put "10"
        // first and only a numeric sort gives the order checked below.
        QVERIFY(ReadingsDb::reading(R{"20240501", "0710", "10", 130}));
        QVERIFY(ReadingsDb::reading(R{"20240501", "0710", "9", 140}));
        QVERIFY(ReadingsDb::reading(R{"20240501", "0700", "0", 120}));
        QVERIFY(ReadingsDb::reading(R{"20240501", "1200", "0", -1, "4"}));
        QVERIFY(ReadingsDb::reading(R{"20240502", "1300", "0", 350, "2"}));
        QVERIFY(ReadingsDb::reading(R{"20240502", "1400", "0", 90, "1"}));  // control: not shown
        QVERIFY(ReadingsDb::reading(R{"20240502", "0800", "0", 60, "6", "", "6"}));
        QVERIFY(ReadingsDb::reading(R{"20240504", "0030", "0", 100, "0", "20240503", "7", "", "1"}));
        QVERIFY(ReadingsDb::reading(R{"20240510", "0800", "0", 100})); // outside the period

        // The load takes the end by reference and may move it. Nine readings are stored; the
        // control and the one of 10 May drop out, which leaves seven rows.
        QString end = "20240503";
        QList<T_HinkaiGridRow> rows;
        std::array<QString, 6> summary;
        QVERIFY(F_HinkaiData_Load("P1", "20240501", end, rows, summary));
        QCOMPARE(end, QStringLiteral("20240504")); // stored for the last day, measured after it
        QCOMPARE(rows.size(), 7);
        QCOMPARE(rows[1].Cols[11], QStringLiteral("9")); // SEQ in numeric order
        QCOMPARE(rows[2].Cols[11], QStringLiteral("10"));

        // A meal-time row is shown, but its stored -1 must appear as an empty value, not as a
        // number.
        const T_HinkaiGridRow *meal = rowAt(rows, "20240501", "1200", "0");
        QVERIFY(meal && meal->MealTime);
        QCOMPARE(meal->Cols[10], QStringLiteral("食事時刻"));
        QCOMPARE(meal->Cols[3], QString());

        const T_HinkaiGridRow *deleted = rowAt(rows, "20240502", "1300", "0");
        QVERIFY(deleted);
        QCOMPARE(deleted->Cols[10], QStringLiteral("削除"));
        QCOMPARE(deleted->ValueBack, 0xC0CEFEu);

        // At 08:00 the time alone would say breakfast, as it does for 07:00 below. Mark "6" and
        // SAVE_TZ 6 move the reading to supper, zone 3, and flag it as set by hand.
        const T_HinkaiGridRow *moved = rowAt(rows, "20240502", "0800", "0");
        QVERIFY(moved && moved->UserZone);
        QCOMPARE(moved->Zone, short(3)); // SAVE_TZ 6 whatever the time
        QCOMPARE(moved->Cols[2], QStringLiteral("夕食"));
        QCOMPARE(moved->ValueBack, 0xF9E1C6u);

        // Filed under 3 May in slot 7, yet the date column shows the day of measuring, 4 May. Slot
        // 7 gives zone 4.
        const T_HinkaiGridRow *late = rowAt(rows, "20240504", "0030", "0");
        QVERIFY(late && late->Hypo);
        QCOMPARE(late->Zone, short(4));
        QCOMPARE(late->Cols[0], QStringLiteral("2024/05/04(土)"));
        QCOMPARE(late->DayBack, 0xF9E1B0u);
        QCOMPARE(rowAt(rows, "20240501", "0700", "0")->Cols[2], QStringLiteral("朝食")); // from the time
        QCOMPARE(rowAt(rows, "20240501", "0700", "0")->DayBack, 0xC0FFFFu);

        // Counted: 120, 140, 130, 60, 100 (not the meal time, not the deletion)
        QCOMPARE(G_HinkaiDataCount, 5L);
        // The array counts from 1: entry 1 is the 07:00 reading and entry 5 the one of 00:30,
        // whose time is kept here as 00:00.
        QCOMPARE(G_HinkaiData[1].Glucose, short(120));
        QCOMPARE(G_HinkaiData[5].MeasDateTime, QDateTime(QDate(2024, 5, 4), QTime(0, 0)));
        // 550 / 5 gives the mean of 110, and the sorted values 60, 100, 120, 130, 140 have 120 in
        // the middle. The squared deviations add up to 4000; divided by n - 1 = 4 that is 1000,
        // whose root is 31.623.
        const T_GluSummary &s = G_GluSummary[9];
        QCOMPARE(s.Max, short(140));
        QCOMPARE(s.Min, short(60));
        QCOMPARE(s.Sum, 550L);
        QCOMPARE(s.Median, QStringLiteral("120.0"));
        QCOMPARE(s.Mean, QStringLiteral("110.0"));
        QCOMPARE(s.SD.trimmed(), QStringLiteral("31.623"));
        QCOMPARE(summary[0], L_F_SMBG_DATA_DISP_D_COL3_01_1 + "140");
        // The texts are padded to a fixed width, so 60 carries a leading blank and the count of 5
        // carries two.
        QCOMPARE(summary[1], L_F_SMBG_DATA_DISP_D_COL3_02_1 + " 60");
        QCOMPARE(summary[4], L_F_SMBG_DATA_DISP_D_COL3_05_1 + " 31.6");
        QCOMPARE(summary[5], L_F_SMBG_DATA_DISP_D_COL3_06_1 + "  5");
    }

    void emptyPeriodAndMmol()
    {
        QString end = "20240503";
        QList<T_HinkaiGridRow> rows;
        std::array<QString, 6> summary;
        QVERIFY(F_HinkaiData_Load("P1", "20240501", end, rows, summary));
        QCOMPARE(end, QStringLiteral("20240503"));
        QVERIFY(rows.isEmpty());
        QCOMPARE(G_HinkaiDataCount, 0L);
        // With no reading the minimum stays at 999, so it must not be taken for a value. The
        // summary then shows the bare label for the maximum and an unpadded 0 for the count.
        QCOMPARE(G_GluSummary[9].Min, short(999));
        QCOMPARE(summary[0], L_F_SMBG_DATA_DISP_D_COL3_01_1);
        QCOMPARE(summary[5], L_F_SMBG_DATA_DISP_D_COL3_06_1 + "0");

        // With this flag the stored value is read in tenths: 68 is shown as 6.8, and as 6.80 in
        // the summary.
        G_UNIT_FLG = "0";
        QVERIFY(ReadingsDb::reading({"20240501", "0700", "0", 68}));
        QVERIFY(F_HinkaiData_Load("P1", "20240501", end, rows, summary));
        QCOMPARE(rows[0].Cols[3], QStringLiteral("  6.8"));
        QCOMPARE(summary[3], L_F_SMBG_DATA_DISP_D_COL3_04_1 + "  6.80");
        G_UNIT_FLG = "1";
    }
};

class HinkaiSaveTests : public QObject {
    Q_OBJECT
    ReadingsDb db;

    // The result holds the filing day, slot, after-meal mark and MARK at indexes 0 to 3. SEQ is
    // not part of the search, so a test should keep one reading per day and time.
    static QStringList hinkai(const QString &day, const QString &time)
    {
        return RecordsDb::row("SELECT SAVE_DAY, SAVE_TZ, MEAL, MARK FROM DATA_HINKAI WHERE PATIENT_ID = 'P1' "
                              "AND MEAS_DAY = ? AND MEAS_TIME = ?",
                              {day, time});
    }
    // The slot number is padded to two digits, so 5 reads GLUCOSE_05. A Null slot comes back as
    // "<null>", while a day without a row gives an empty text; a comparison can tell them apart.
    static QString slot(const QString &day, int n)
    {
        return RecordsDb::row(QString("SELECT GLUCOSE_%1 FROM DATA_MEAS WHERE PATIENT_ID = 'P1' AND MEAS_DAY = ?")
                                  .arg(n, 2, 10, QChar('0')),
                              {day})
            .value(0);
    }

private slots:
    void init() { QVERIFY(db.open()); }
    void cleanup() { db.close(); }

    // A zone set by hand files a late zone before noon under the day before.
    void userZoneDay_data()
    {
        QTest::addColumn<QString>("time");
        QTest::addColumn<int>("zone");
        QTest::addColumn<bool>("user");
        QTest::addColumn<QString>("afterMeal");
        QTest::addColumn<QString>("saveDay");
        QTest::addColumn<QString>("saveTz");
        // Supper before noon belongs to the evening before: 11:59 goes to 1 May, 12:00 stays on 2
        // May. The after-meal mark turns slot 5 into slot 6.
        QTest::newRow("11:59 supper") << "11:59" << 3 << true << "" << "20240501" << "5";
        QTest::newRow("11:59 supper after meal") << "11:59" << 3 << true << "手動" << "20240501" << "6";
        QTest::newRow("12:00 supper") << "12:00" << 3 << true << "" << "20240502" << "5";
        QTest::newRow("00:30 bedtime") << "00:30" << 4 << true << "" << "20240501" << "7";
        // Zone 3 is given but not set by hand, so it is ignored and the time decides: 00:30 goes
        // to slot 7 of the day before, 07:00 to slot 1 of its own day.
        QTest::newRow("00:30 computed") << "00:30" << 3 << false << "" << "20240501" << "7";
        QTest::newRow("07:00 computed") << "07:00" << 3 << false << "" << "20240502" << "1";
    }
    void userZoneDay()
    {
        QFETCH(QString, time);
        QFETCH(int, zone);
        QFETCH(bool, user);
        QFETCH(QString, afterMeal);
        const QString hhnn = QString(time).remove(':');
        QVERIFY(ReadingsDb::reading({"20240502", hhnn, "0", 150}));
        T_HinkaiSaveRow r = saveRow("20240502", time, 150);
        r.Zone = short(zone);
        r.UserZone = user;
        r.AfterMeal = afterMeal;
        // The changed-zone text goes with a zone set by hand and is stored as MARK 6; without it
        // the mark stays 0.
        if (user)
            r.MarkText = L_C_COMMON_CHANGE_TIMEZONE_1;
        // The period starts a day early so that it covers both days a reading can be filed under.
        QVERIFY(F_Hinkai_DataSave({r}, 0, "P1", "20240501", "20240502", nullptr));
        QFETCH(QString, saveDay);
        QFETCH(QString, saveTz);
        const QStringList h = hinkai("20240502", hhnn);
        QCOMPARE(h.value(0), saveDay);
        QCOMPARE(h.value(1), saveTz);
        QCOMPARE(h.value(3), user ? QString("6") : QString("0"));
        // The day table must agree with the reading's own row: the value is looked up at the very
        // day and slot that were just compared.
        QCOMPARE(slot(saveDay, saveTz.toInt()), QStringLiteral("150"));
    }

    // Slots filled from the meter are emptied and filled again; hand-typed values and meal amounts
    // the save brings nothing for stay; deleted and meal-time rows fill no slot.
    void slotsRebuiltAmountsKept()
    {
        // Slots 1 and 2 have a meter time and so may be emptied. Slot 3 has a value without a
        // time, which marks it as typed by hand, and MEAL_02_1 has no new amount to replace it.
        QVERIFY(RecordsDb::exec("INSERT INTO DATA_MEAS (PATIENT_ID, MEAS_DAY, GLUCOSE_01, GLUTIME_01, GLUCOSE_02, "
                                "GLUTIME_02, MEAL_01_1, GLUCOSE_03, MEAL_02_1) VALUES ('P1', '20240502', 99, '0630', "
                                "150, '0730', '80%', 111, '50%')"));
        QVERIFY(ReadingsDb::reading({"20240502", "0630", "0", 99}));
        QVERIFY(ReadingsDb::reading({"20240502", "0730", "0", 150, "0", "", "2", "手動"}));
        // This reading and the one of 07:30 are both after breakfast and compete for slot 2. The
        // later one wins with 160, and its amount "Full" replaces the 80%.
        QVERIFY(ReadingsDb::reading({"20240502", "0900", "0", 160, "0", "", "", "手動", "", "", "Full"}));
        QVERIFY(ReadingsDb::reading({"20240502", "1200", "0", -1, "4"}));
        QVERIFY(ReadingsDb::reading({"20240502", "1900", "0", 210}));

        QString end = "20240502";
        QList<T_HinkaiGridRow> grid;
        std::array<QString, 6> summary;
        QVERIFY(F_HinkaiData_Load("P1", "20240502", end, grid, summary));
        QList<T_HinkaiSaveRow> rows = saveRows(grid);
        // The grid is sorted by time, so index 0 is the 06:30 reading. The text set here is what
        // the save turns into MARK 9.
        rows[0].MarkText = L_C_COMMON_Delete_2; // 06:30 deleted in the software
        QVERIFY(F_Hinkai_DataSave(rows, 0, "P1", "20240502", "20240502", nullptr));

        QCOMPARE(slot("20240502", 1), QStringLiteral("<null>")); // deleted: its slot emptied
        QCOMPARE(hinkai("20240502", "0630").value(3), QStringLiteral("9"));
        QCOMPARE(slot("20240502", 2), QStringLiteral("160")); // the later after-meal reading
        // One look at the whole day: the new amount, the typed 111, the kept 50%, and 210 from
        // 19:00 in the supper slot.
        QCOMPARE(RecordsDb::row("SELECT MEAL_01_1, GLUCOSE_03, MEAL_02_1, GLUCOSE_05 FROM DATA_MEAS "
                                "WHERE PATIENT_ID = 'P1' AND MEAS_DAY = '20240502'"),
                 QStringList({"Full", "111", "50%", "210"}));
        // A meal time keeps its empty slot and its mark 4; the save must not file it like a
        // reading.
        QCOMPARE(hinkai("20240502", "1200"), QStringList({"20240502", "", "", "4"})); // untouched
    }

    void lowestRule()
    {
        // "1" keeps the lowest value of a slot and "0" the latest. All three readings fall before
        // breakfast: 150, 120, 130 give 120 first and 130 after the change.
        G_SMBG_UP_TYPE = "1";
        QVERIFY(ReadingsDb::reading({"20240502", "0700", "0", 150}));
        QVERIFY(ReadingsDb::reading({"20240502", "0800", "0", 120}));
        QVERIFY(ReadingsDb::reading({"20240502", "0900", "0", 130}));
        QList<T_HinkaiSaveRow> rows{saveRow("20240502", "07:00", 150), saveRow("20240502", "08:00", 120),
                                    saveRow("20240502", "09:00", 130)};
        QVERIFY(F_Hinkai_DataSave(rows, 0, "P1", "20240502", "20240502", nullptr));
        QCOMPARE(slot("20240502", 1), QStringLiteral("120"));
        G_SMBG_UP_TYPE = "0";
        // The second save starts from a slot that already holds 120. That value came from the
        // meter, so it is emptied and chosen anew instead of competing with 130.
        QVERIFY(F_Hinkai_DataSave(rows, 0, "P1", "20240502", "20240502", nullptr));
        QCOMPARE(slot("20240502", 1), QStringLiteral("130"));
    }

    // A value typed into the day table over a meter reading (no meter time) stays whatever the
    // rule of the slot says: the save is for something else. The reading's own row is still
    // written, and the other slots are rebuilt as usual.
    void handTypedSlotStays_data()
    {
        QTest::addColumn<QString>("upType");
        QTest::addColumn<QString>("time");     // the reading under the typed value, "hh:nn"
        QTest::addColumn<QString>("saveDay");  // where the reading is filed
        QTest::addColumn<int>("slotNo");
        QTest::addColumn<int>("typed");
        QTest::addColumn<bool>("nullTime");    // the typed value's time: Null, or the empty text
        QTest::newRow("latest rule") << "0" << "07:00" << "20240502" << 1 << 250 << true;
        // The typed 300 is above the reading's 282, so the lowest rule would take the reading if
        // it weighed the two against each other.
        QTest::newRow("lowest rule, typed higher") << "1" << "07:00" << "20240502" << 1 << 300 << true;
        // An empty time text counts as no meter time just as Null does, and the save must leave it
        // as it was.
        QTest::newRow("empty time text") << "0" << "07:00" << "20240502" << 1 << 250 << false;
        QTest::newRow("filed under the day before") << "0" << "00:30" << "20240501" << 7 << 95 << true;
    }
    void handTypedSlotStays()
    {
        QFETCH(QString, upType);
        QFETCH(QString, time);
        QFETCH(QString, saveDay);
        QFETCH(int, slotNo);
        QFETCH(int, typed);
        QFETCH(bool, nullTime);
        G_SMBG_UP_TYPE = upType;
        // Column names cannot be bound as values, so they are put into the statement text; the
        // value, the time and the day are still bound.
        const QString glu = QString("GLUCOSE_%1").arg(slotNo, 2, 10, QChar('0'));
        const QString gluTime = QString("GLUTIME_%1").arg(slotNo, 2, 10, QChar('0'));
        // Slot 3 holds a meter value with its time. It is the counter-check: it must give way to
        // the 12:30 reading while the typed slot stays.
        QVERIFY(RecordsDb::exec("INSERT INTO DATA_MEAS (PATIENT_ID, MEAS_DAY, GLUCOSE_03, GLUTIME_03) "
                                "VALUES ('P1', '20240502', 130, '1200')"));
        // The row of 2 May exists already from the insert above; only a reading filed under
        // another day needs a second day row to update.
        if (saveDay != "20240502")
            QVERIFY(RecordsDb::exec("INSERT INTO DATA_MEAS (PATIENT_ID, MEAS_DAY) VALUES ('P1', ?)", {saveDay}));
        QVERIFY(RecordsDb::exec(QString("UPDATE DATA_MEAS SET %1 = ?, %2 = ? WHERE PATIENT_ID = 'P1' AND MEAS_DAY = ?")
                                    .arg(glu, gluTime),
                                {typed, nullTime ? QVariant() : QVariant(QStringLiteral("")), saveDay}));
        const QString hhnn = QString(time).remove(':');
        QVERIFY(ReadingsDb::reading({"20240502", hhnn, "0", 282}));
        QVERIFY(ReadingsDb::reading({"20240502", "1230", "0", 140}));
        QList<T_HinkaiSaveRow> rows{saveRow("20240502", time, 282), saveRow("20240502", "12:30", 140)};
        QVERIFY(F_Hinkai_DataSave(rows, 0, "P1", "20240502", "20240502", nullptr));

        // COALESCE turns a Null time into a visible text, so that a save changing Null into an
        // empty text, or the reverse, is noticed.
        QCOMPARE(RecordsDb::row(QString("SELECT %1, COALESCE(%2, '<null>') FROM DATA_MEAS WHERE PATIENT_ID = 'P1' "
                                        "AND MEAS_DAY = ?")
                                    .arg(glu, gluTime),
                                {saveDay}),
                 QStringList({QString::number(typed), nullTime ? "<null>" : ""}));
        // Though the slot keeps the typed value, the reading is still filed under its day and slot
        // number, here slot 7 of 1 May for 00:30.
        QCOMPARE(hinkai("20240502", hhnn), QStringList({saveDay, QString::number(slotNo), "", "0"}));
        QCOMPARE(slot("20240502", 3), QStringLiteral("140")); // a meter slot takes its reading
        G_SMBG_UP_TYPE = "0";
    }

    // Mode 1: 5 to 120 minutes after a meal time with the window 1 x 5 and 4 x 30 minutes.
    void automaticMarks()
    {
        // The meal time stands only in the save rows and not in the database, so the marks must
        // come from the rows handed to the save.
        QList<T_HinkaiSaveRow> rows;
        T_HinkaiSaveRow meal = saveRow("20240502", "12:00", -1);
        meal.MarkText = L_C_COMMON_MEAL_TIME_1;
        rows << meal;
        // Counted from 12:00 these are 4, 5, 120, 121 and 180 minutes, so both ends of the window
        // are tested from inside and outside.
        const char *times[] = {"12:04", "12:05", "14:00", "14:01", "15:00"};
        for (const char *t : times) {
            QVERIFY(ReadingsDb::reading({"20240502", QString(t).remove(':'), "0", 150}));
            rows << saveRow("20240502", t, 150);
        }
        rows[5].AfterMeal = "自動"; // 14:01: no longer within the window
        // At 210 minutes the reading is far outside the window, yet a mark set by hand is neither
        // taken away nor replaced in mode 1.
        QVERIFY(ReadingsDb::reading({"20240502", "1530", "0", 150}));
        T_HinkaiSaveRow manual = saveRow("20240502", "15:30", 150);
        manual.AfterMeal = "手動";
        rows << manual;
        QVERIFY(F_Hinkai_DataSave(rows, 1, "P1", "20240502", "20240502", nullptr));
        QCOMPARE(hinkai("20240502", "1204").value(2), QString());
        QCOMPARE(hinkai("20240502", "1205").value(2), QStringLiteral("自動"));
        // The automatic mark also moves the reading from slot 3, before lunch, to slot 4, after
        // it.
        QCOMPARE(hinkai("20240502", "1205").value(1), QStringLiteral("4"));
        QCOMPARE(hinkai("20240502", "1400").value(2), QStringLiteral("自動"));
        QCOMPARE(hinkai("20240502", "1401").value(2), QString());
        QCOMPARE(hinkai("20240502", "1530").value(2), QStringLiteral("手動"));

        // After-meal start times: lunch after 12:00 counts after the meal without a meal-time row.
        G_TZ_TYPE = "1";
        // mid(1) drops the meal-time row. The 12:04 reading, refused before for being one minute
        // short, now gets its mark from the start time alone.
        QVERIFY(F_Hinkai_DataSave(rows.mid(1), 1, "P1", "20240502", "20240502", nullptr));
        QCOMPARE(hinkai("20240502", "1204").value(2), QStringLiteral("自動"));
        G_TZ_TYPE = "0";
    }

    // The period ends on a day whose night slot holds a reading taken after midnight: the load
    // widens the period to the next day, whose other readings the grid does not hold. A save
    // leaves that day (and a value typed by hand) as it was; with nothing changed it writes no
    // day row at all; with a change, the changed day holds what its readings give.
    void periodEndNightReading_data()
    {
        QTest::addColumn<QString>("upType");
        QTest::addColumn<bool>("changed");
        QTest::newRow("latest, nothing changed") << "0" << false;
        QTest::newRow("latest, a reading deleted") << "0" << true;
        QTest::newRow("lowest, nothing changed") << "1" << false;
        QTest::newRow("lowest, a reading deleted") << "1" << true;
    }
    void periodEndNightReading()
    {
        QFETCH(QString, upType);
        QFETCH(bool, changed);
        G_SMBG_UP_TYPE = upType;
        // The three readings from 12:30 to 13:30 share slot 3, and 145 is both the latest and the
        // lowest. Deleting it therefore changes the slot under either rule.
        QVERIFY(slotcheck::storeDownload("P1", {"20241203 07:00 120", "20250102 07:10 130", "20250102 12:30 150",
                                                "20250102 12:45 160", "20250102 13:30 145", "20250102 23:00 190", "20250103 03:00 95",
                                                "20250103 07:00 204", "20250103 12:30 278", "20250103 18:30 315"}));
        // The typed 250 goes into a slot no reading belongs to. The dump comes after it, so that
        // it is part of the state to be kept.
        QVERIFY(RecordsDb::exec("UPDATE DATA_MEAS SET GLUCOSE_05 = 250 WHERE PATIENT_ID = 'P1' AND MEAS_DAY = '20250102'"));
        QCOMPARE(slotcheck::violations("P1"), QString());
        const QString before = ReadingsDb::dump("DATA_MEAS");

        QString end = "20250102";
        QList<T_HinkaiGridRow> grid;
        std::array<QString, 6> summary;
        QVERIFY(F_HinkaiData_Load("P1", "20241203", end, grid, summary));
        // The 03:00 reading of 3 January is filed in the night slot of 2 January, so the load
        // moves the end by one day.
        QCOMPARE(end, QStringLiteral("20250103"));
        QList<T_HinkaiSaveRow> rows = saveRows(grid);
        // One reading of 3 December, five of 2 January and the 03:00 one. The other three of 3
        // January are missing from the grid, and the save must not take that for a deletion.
        QCOMPARE(rows.size(), 7);
        // The row is searched by day and time in the grid and marked at the same index in the save
        // rows.
        if (changed)
            for (int i = 0; i < grid.size(); ++i)
                if (grid[i].MeasDay == "20250102" && grid[i].MeasTime == "1330")
                    rows[i].MarkText = L_C_COMMON_Delete_2;
        // The widened end is passed on, so 3 January lies inside the saved period although the
        // grid knows only one of its readings.
        QVERIFY(F_Hinkai_DataSave(rows, 0, "P1", "20241203", end, nullptr));

        QCOMPARE(slotcheck::violations("P1"), QString());
        QCOMPARE(RecordsDb::row("SELECT GLUCOSE_01, GLUCOSE_03, GLUCOSE_05 FROM DATA_MEAS WHERE PATIENT_ID = 'P1' "
                                "AND MEAS_DAY = '20250103'"),
                 QStringList({"204", "278", "315"}));
        QCOMPARE(slot("20250102", 5), QStringLiteral("250"));
        // Without the 145 there remain 150 at 12:30 and 160 at 12:45: the lowest rule gives 150,
        // the latest 160.
        if (changed)
            QCOMPARE(slot("20250102", 3), upType == "1" ? QStringLiteral("150") : QStringLiteral("160"));
        else
            QCOMPARE(ReadingsDb::dump("DATA_MEAS"), before);
    }

    // Another PC stores a reception for the grid's day after the grid was loaded: a save of a
    // change on that day keeps what it stored.
    void otherPcReceptionAfterLoad_data()
    {
        QTest::addColumn<QString>("upType");
        QTest::addColumn<QStringList>("expect"); // slots 1, 3, 5 and 8 of the day
        // Slot 3 has 150 from the first download and 278 from the other PC, so the rule decides
        // between them. Slots 5 and 8 come from the other PC alone.
        QTest::newRow("latest") << "0" << QStringList{"<null>", "278", "130", "80"};
        QTest::newRow("lowest") << "1" << QStringList{"<null>", "150", "130", "80"};
    }
    void otherPcReceptionAfterLoad()
    {
        QFETCH(QString, upType);
        QFETCH(QStringList, expect);
        G_SMBG_UP_TYPE = upType;
        QVERIFY(slotcheck::storeDownload("P1", {"20250102 07:10 130", "20250102 12:30 150", "20250102 23:00 190"}));
        QString end = "20250102";
        QList<T_HinkaiGridRow> grid;
        std::array<QString, 6> summary;
        QVERIFY(F_HinkaiData_Load("P1", "20250102", end, grid, summary));

        // This has to follow the load: the grid then holds three readings while the database holds
        // six. The 02:00 reading of 3 January is filed in slot 8 of the day being saved.
        auto other = slotcheck::otherPcStore("P1", {"20250102 15:00 278", "20250102 18:30 130", "20250103 02:00 80"});
        QVERIFY(slotcheck::stored(*other));

        QList<T_HinkaiSaveRow> rows = saveRows(grid);
        rows[0].MarkText = L_C_COMMON_Delete_2; // 07:10
        QVERIFY(F_Hinkai_DataSave(rows, 0, "P1", "20250102", end, nullptr));
        QCOMPARE(slotcheck::violations("P1"), QString());
        QCOMPARE(RecordsDb::row("SELECT GLUCOSE_01, GLUCOSE_03, GLUCOSE_05, GLUCOSE_08 FROM DATA_MEAS "
                                "WHERE PATIENT_ID = 'P1' AND MEAS_DAY = '20250102'"),
                 expect);
        // Three readings from each side: the save adds and removes no row, and the deleted one
        // remains with its mark.
        QCOMPARE(RecordsDb::count("DATA_HINKAI"), 6);
    }

    // A failure half-way (the slot store refusing a value, or a statement failing) leaves the
    // database as it was and reports failure.
    void failureRollsBack_data()
    {
        QTest::addColumn<bool>("trigger");
        QTest::newRow("store refuses") << false;
        QTest::newRow("statement fails") << true;
    }
    void failureRollsBack()
    {
        QFETCH(bool, trigger);
        QVERIFY(RecordsDb::exec("INSERT INTO DATA_MEAS (PATIENT_ID, MEAS_DAY, GLUCOSE_01, GLUTIME_01) "
                                "VALUES ('P1', '20240502', 99, '0630')"));
        QList<T_HinkaiSaveRow> rows;
        // Readings from 07:00 to 12:00 with the values 100 to 105. Either failure concerns the
        // fourth, 10:00, so there are readings before and after it.
        for (int i = 0; i < 6; ++i) {
            const QString t = QString("%1:00").arg(7 + i, 2, 10, QChar('0'));
            ReadingsDb::Reading r{"20240502", QString(t).remove(':'), "0", 100 + i};
            if (!trigger && i == 3)
                r.meal = "手動", r.amount = QString(12, 'x'); // too long for the day row's meal amount
            QVERIFY(ReadingsDb::reading(r));
            rows << saveRow("20240502", t, 100 + i);
            rows.last().AfterMeal = r.meal;
        }
        if (trigger)
            QVERIFY(RecordsDb::exec("CREATE TRIGGER fail_half BEFORE UPDATE ON DATA_HINKAI WHEN OLD.MEAS_TIME = '1000' "
                                    "BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
        // Both dumps are taken after the set-up and just before the save, so any difference later
        // comes from the save itself.
        const QString meas = ReadingsDb::dump("DATA_MEAS"), hk = ReadingsDb::dump("DATA_HINKAI");
        QVERIFY(!F_Hinkai_DataSave(rows, 1, "P1", "20240502", "20240502", nullptr));
        // The failure must reach the user as a critical box as well as the caller as false.
        QVERIFY(criticalShown());
        QCOMPARE(ReadingsDb::dump("DATA_MEAS"), meas);
        QCOMPARE(ReadingsDb::dump("DATA_HINKAI"), hk);
    }
};

KELVANE_TEST(HinkaiLoadTests);
KELVANE_TEST(HinkaiSaveTests);
#include "load_save_tests.moc"
