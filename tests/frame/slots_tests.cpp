/*
 * Checks how a clock time maps to one of five day zones and one of eight slots, how a set of zone
 * starts is accepted or refused, and how it is put on a window. The zone functions take their
 * boundaries from shared globals, chiefly G_ZoneTime and G_TZ_TYPE, so a test fills these before
 * it calls them. ZoneWindow supplies real Qt controls for the check and display procedures. Other
 * tests cover time texts, the minute lists and the slot table, whose codes are the slot numbers
 * used here.
 */
#include "common/testkit.h"
#include "frame/locale_format.h"
#include "frame/slots.h"
#include "frame/units.h"
#include "records/config.h"
#include "records/zones.h"
#include "uitexts/uitexts_gen.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QWidget>

namespace {

// A window with the zone controls under the names the zone procedures reach.
struct ZoneWindow : QWidget {
    QLineEdit *ImTime_TZ1[5];
    // Times after the three meals. They count when G_TZ_TYPE is "1", and S_TimeZone_Disp fills
    // them from G_ZoneAfterTime.
    QLineEdit *ImTime_TZ2[3];
    QCheckBox *Chk_TZType;
    QLabel *Lbl_TzName1[3];
    QLabel *Lbl_TzName2[3];
    QLabel *Lbl_Nami2[3];
    int clicks = 0;
    ZoneWindow()
    {
        auto *l = new QVBoxLayout(this);
        // The reference is needed: the assignment inside the call must store the new box in the
        // array, not in a loop copy.
        for (auto &b : ImTime_TZ1)
            l->addWidget(b = new QLineEdit(this));
        for (int j = 0; j < 3; ++j) {
            l->addWidget(ImTime_TZ2[j] = new QLineEdit(this));
            l->addWidget(Lbl_TzName1[j] = new QLabel(this));
            l->addWidget(Lbl_TzName2[j] = new QLabel(this));
            l->addWidget(Lbl_Nami2[j] = new QLabel(this));
        }
        l->addWidget(Chk_TZType = new QCheckBox(this));
        // Qt emits clicked for a user click or click(), but not for setChecked(), so the counter
        // tells the two ways of ticking the box apart.
        connect(Chk_TZType, &QCheckBox::clicked, this, [this] { ++clicks; });
    }
    void setTimes(const QStringList &tz1, const QStringList &tz2 = {})
    {
        // value() yields an empty text past the end of a list, so a short or omitted list leaves
        // the remaining boxes blank.
        for (int i = 0; i < 5; ++i)
            ImTime_TZ1[i]->setText(tz1.value(i));
        for (int j = 0; j < 3; ++j)
            ImTime_TZ2[j]->setText(tz2.value(j));
    }
    // Gives the index of the focused zone start box, or -1 when focus is elsewhere, which includes
    // the after-meal boxes.
    int focusIndex() const
    {
        for (int i = 0; i < 5; ++i)
            if (focusWidget() == ImTime_TZ1[i])
                return i;
        return -1;
    }
};

void setZones(const QStringList &z)
{
    // Indexes without a bounds test, so the list passed in must hold at least five texts.
    for (int i = 0; i < 5; ++i)
        G_ZoneTime[i] = z[i];
}

// Zone 5 starts past midnight, so the list steps back once, from 22:00 to 01:00.
const QStringList kDefaults = {"06:00", "11:00", "16:00", "22:00", "01:00"};

} // namespace

class SlotsTests : public QObject
{
    Q_OBJECT
    std::array<QString, 5> m_zones;
    QString m_tzType;

private slots:
    // Qt Test runs this before each test function and each data row. The date format is set again
    // here, so a test that switches the locale does not affect the next one.
    void init()
    {
        m_zones = G_ZoneTime;
        m_tzType = G_TZ_TYPE;
        S_LocaleFormat_Apply("yyyy/MM/dd", "/", ".");
    }
    // Runs even when a comparison has failed and left the test early, so changed zone starts do
    // not leak into later tests.
    void cleanup()
    {
        G_ZoneTime = m_zones;
        G_TZ_TYPE = m_tzType;
    }

    // A zone runs from its own start up to the minute before the next. A time before the start of
    // zone 1 still belongs to the previous day, so its storage date is one day earlier than the
    // reading.
    void zoneAndSlot_data()
    {
        QTest::addColumn<QStringList>("zones");
        QTest::addColumn<QString>("time");
        QTest::addColumn<int>("zone");
        QTest::addColumn<QString>("storage"); // reading taken on 2024/03/01
        QTest::addColumn<int>("slotBefore");
        QTest::addColumn<int>("slotAfter");
        // The reading date follows a leap day, so stepping back one day must also cross the month
        // end correctly.
        const QString same = "2024/03/01", prev = "2024/02/29";
        // Zones 1 to 3 have two slots, before and after the meal: zone 1 gives 1 and 2, zone 3
        // gives 5 and 6. Zones 4 and 5 have one slot each, 7 and 8, whatever the second argument
        // says.
        QTest::newRow("06:00 zone 1 start") << kDefaults << "06:00" << 1 << same << 1 << 2;
        QTest::newRow("10:59") << kDefaults << "10:59" << 1 << same << 1 << 2;
        QTest::newRow("11:00") << kDefaults << "11:00" << 2 << same << 3 << 4;
        QTest::newRow("21:59") << kDefaults << "21:59" << 3 << same << 5 << 6;
        QTest::newRow("22:00") << kDefaults << "22:00" << 4 << same << 7 << 7;
        QTest::newRow("23:59") << kDefaults << "23:59" << 4 << same << 7 << 7;
        // Bedtime started at 22:00 and zone 5 waits until 01:00, so midnight is still zone 4, but
        // 00:00 lies before 06:00 and the date moves back.
        QTest::newRow("midnight") << kDefaults << "00:00" << 4 << prev << 7 << 7;
        QTest::newRow("00:59") << kDefaults << "00:59" << 4 << prev << 7 << 7;
        QTest::newRow("01:00") << kDefaults << "01:00" << 5 << prev << 8 << 8;
        QTest::newRow("05:59 before zone 1") << kDefaults << "05:59" << 5 << prev << 8 << 8;
        // Here zone 4 itself starts after midnight, so zone 3 spans the day change: 23:00 and
        // 00:15 share a zone but differ in storage date.
        const QStringList late = {"06:00", "11:00", "16:00", "00:30", "02:00"};
        QTest::newRow("bedtime after midnight 23:00") << late << "23:00" << 3 << same << 5 << 6;
        QTest::newRow("bedtime after midnight 00:15") << late << "00:15" << 3 << prev << 5 << 6;
        QTest::newRow("bedtime after midnight 01:00") << late << "01:00" << 4 << prev << 7 << 7;
        QTest::newRow("bedtime after midnight 03:00") << late << "03:00" << 5 << prev << 8 << 8;
        QTest::newRow("bedtime after midnight 06:00") << late << "06:00" << 1 << same << 1 << 2;
        // Zone 5 starts before midnight: 23:45 keeps the date, while 01:00 is in the same zone and
        // goes to the previous day.
        const QStringList early = {"05:00", "11:00", "16:00", "22:00", "23:30"};
        QTest::newRow("late night before midnight 23:45") << early << "23:45" << 5 << same << 8 << 8;
        QTest::newRow("late night after midnight 01:00") << early << "01:00" << 5 << prev << 8 << 8;
        QTest::newRow("05:00 zone 1") << early << "05:00" << 1 << same << 1 << 2;
        // With equal starts the last zone wins, so 07:00 gives zone 5; the date rule still
        // compares with 06:00.
        const QStringList equal = {"06:00", "06:00", "06:00", "06:00", "06:00"};
        QTest::newRow("equal starts 07:00") << equal << "07:00" << 5 << same << 8 << 8;
        QTest::newRow("equal starts 05:00") << equal << "05:00" << 5 << prev << 8 << 8;
    }
    void zoneAndSlot()
    {
        QFETCH(QStringList, zones);
        QFETCH(QString, time);
        setZones(zones);
        // A starting text no row expects, so a call that leaves the output argument alone fails
        // the comparison.
        QString storage = "untouched";
        QTEST(int(F_TimeZone_Get(time, "2024/03/01", storage)), "zone");
        QTEST(storage, "storage");
        QTEST(int(F_TimeSlot_Get(time, "")), "slotBefore");
        QTEST(int(F_TimeSlot_Get(time, "1")), "slotAfter");
    }

    void storageDateUsesLocaleSeparatorAndYearTurn()
    {
        setZones(kDefaults);
        S_LocaleFormat_Apply("dd.MM.yyyy", ".", ",");
        QString storage;
        // 02:00 is before 06:00, so the date steps back over the year end. The input date is read
        // without separators, and the result keeps year, month, day order whatever the display
        // pattern; the separator alone follows the locale.
        QCOMPARE(int(F_TimeZone_Get("02:00", "20240101", storage)), 5);
        QCOMPARE(storage, QString("2023.12.31"));
        S_LocaleFormat_Apply("yyyy/MM/dd", "/", ".");
    }

    // ASCII times are read without the expression engine; each case gives what the pattern gives.
    void timeText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("hhmm"); // -1: no time
        // The number is hours times 100 plus minutes, so 7:05 gives 705. Seconds must be two
        // digits up to 59 but are then dropped: 12:34:56 gives 1234, 12:34:60 is refused. Blanks
        // may surround the time, not split it. Midnight is a valid 0, which is why -1 marks a
        // refusal.
        const QList<std::pair<const char *, int>> cases{
            {"07:30", 730},   {"7:30", 730},     {" 7:05 ", 705},  {"\t23:59\r\n", 2359}, {"00:00:59", 0},
            {"12:34:56", 1234}, {"24:00", -1},   {"12:60", -1},    {"12:34:60", -1},       {"12:3", -1},
            {"123:45", -1},   {"12:345", -1},    {"12:34:5", -1},  {"12:34:", -1},         {"12:34:567", -1},
            {":30", -1},      {"12", -1},        {"", -1},         {"   ", -1},             {"1230", -1},
            {"12 :30", -1},   {"12: 30", -1},    {"a12:30", -1},   {"12:30x", -1},         {"01:02 03", -1},
        };
        for (const auto &[text, hhmm] : cases)
            QTest::newRow(text) << QString::fromLatin1(text) << hhmm;
        // Outside ASCII the pattern decides: its blanks and digits are ASCII ones.
        QTest::newRow("ideographic blank") << QStringLiteral("\u300012:30\u3000") << -1;
        QTest::newRow("no-break blank") << QStringLiteral("12:30\u00a0") << -1;
        QTest::newRow("full-width digits") << QStringLiteral("１２:３０") << -1;
    }
    // The test function and the converter must agree: a text F_IsTime refuses makes F_TimeHhmm_Get
    // throw rather than return a number.
    void timeText()
    {
        QFETCH(QString, text);
        QFETCH(int, hhmm);
        QCOMPARE(F_IsTime(text), hhmm >= 0);
        if (hhmm >= 0)
            QCOMPARE(F_TimeHhmm_Get(text), hhmm);
        else
            QVERIFY_THROWS_EXCEPTION(TypeMismatch, F_TimeHhmm_Get(text));
    }

    void unreadableInputRaises()
    {
        setZones(kDefaults);
        QString storage;
        QVERIFY_THROWS_EXCEPTION(TypeMismatch, F_TimeZone_Get("25:00", "2024/03/01", storage));
        QVERIFY_THROWS_EXCEPTION(TypeMismatch, F_TimeZone_Get("08:00", "2024/02/30", storage));
        // 08:00 falls in zone 1, yet a blank start of zone 3 still raises: the boundaries must be
        // readable even where the answer does not depend on them.
        G_ZoneTime[2] = "";
        QVERIFY_THROWS_EXCEPTION(TypeMismatch, F_TimeSlot_Get("08:00", ""));
    }

    // The five starts form a ring in which zone 5 is followed by zone 1. Neighbours must differ
    // and the ring may step back once, at midnight. On refusal the focus goes to the earlier box
    // of the offending pair.
    void zoneCheck_data()
    {
        QTest::addColumn<QStringList>("tz1");
        QTest::addColumn<QString>("tzType");
        QTest::addColumn<QStringList>("tz2");
        QTest::addColumn<int>("focus"); // -1: accepted
        const QStringList after = {"08:00", "13:00", "18:00"};
        QTest::newRow("defaults") << kDefaults << "0" << QStringList{} << -1;
        QTest::newRow("closing step back") << QStringList{"06:00", "11:00", "16:00", "20:00", "23:00"} << "0" << QStringList{} << -1;
        // Both 11:00 to 03:00 and 22:00 to 01:00 step back. The second step is the one refused, so
        // focus lands on index 3.
        QTest::newRow("two steps back") << QStringList{"06:00", "11:00", "03:00", "22:00", "01:00"} << "0" << QStringList{} << 3;
        QTest::newRow("equal neighbours") << QStringList{"06:00", "11:00", "11:00", "22:00", "01:00"} << "0" << QStringList{} << 1;
        QTest::newRow("zone 5 equals zone 1") << QStringList{"06:00", "11:00", "16:00", "22:00", "06:00"} << "0" << QStringList{} << 4;
        // 22:00 to 07:00 uses up the one permitted step back; closing the ring from 07:00 to 06:00
        // would be another, so zone 5 is marked.
        QTest::newRow("wraps twice at the end") << QStringList{"06:00", "11:00", "16:00", "22:00", "07:00"} << "0" << QStringList{} << 4;
        QTest::newRow("empty box") << QStringList{"06:00", "", "16:00", "22:00", "01:00"} << "0" << QStringList{} << 1;
        QTest::newRow("not a time") << QStringList{"06:00", "11:00", "16:00", "22:75", "01:00"} << "0" << QStringList{} << 3;
        QTest::newRow("after-meal times valid") << kDefaults << "1" << after << -1;
        // An after-meal time must lie strictly between its meal's start and the next zone's start.
        // The zone start it collides with gets the focus: index 0 here, index 2 for 16:00 against
        // supper.
        QTest::newRow("after-breakfast at breakfast start") << kDefaults << "1" << QStringList{"06:00", "13:00", "18:00"} << 0;
        QTest::newRow("after-lunch at supper start") << kDefaults << "1" << QStringList{"08:00", "16:00", "18:00"} << 2;
        QTest::newRow("after-supper past bedtime") << kDefaults << "1" << QStringList{"08:00", "13:00", "22:30"} << 3;
        QTest::newRow("after-meal ignored without zone type") << kDefaults << "0" << QStringList{"06:00", "", ""} << -1;
    }
    void zoneCheck()
    {
        QFETCH(QStringList, tz1);
        QFETCH(QStringList, tz2);
        QFETCH(int, focus);
        QFETCH(QString, tzType);
        G_TZ_TYPE = tzType;
        ZoneWindow w;
        w.show();
        w.setTimes(tz1, tz2);
        // Focus is parked outside the time boxes first; otherwise a box focused by showing the
        // window could pass for one chosen by the check.
        w.Chk_TZType->setFocus();
        QCOMPARE(F_TimeZone_Check(F_TimeZoneControls_Get(w)), focus == -1);
        if (focus >= 0)
            QCOMPARE(w.focusIndex(), focus);
    }

    void display()
    {
        ZoneWindow w;
        setZones({"05:30", "10:30", "15:30", "21:00", "00:30"});
        G_ZoneAfterTime = {"07:30", "12:30", "17:30"};
        G_TZ_TYPE = "1";
        S_TimeZone_Disp(F_TimeZoneControls_Get(w));
        QCOMPARE(w.ImTime_TZ1[4]->text(), QString("00:30"));
        QCOMPARE(w.ImTime_TZ2[1]->text(), QString("12:30"));
        QVERIFY(w.Chk_TZType->isChecked());
        // One click from the unticked state shows that the display procedure clicks the box
        // instead of setting its state, which would leave the window's handler uncalled.
        QCOMPARE(w.clicks, 1); // the window's own handler switches its rows
        // isHidden() reports a widget's own hidden state, so the rows can be tested although this
        // window is not shown.
        QVERIFY(!w.ImTime_TZ2[0]->isHidden() && !w.Lbl_Nami2[2]->isHidden() && !w.Lbl_TzName2[1]->isHidden());
        QCOMPARE(w.Lbl_TzName1[0]->text(), L_C_COMMON_Bef_Bfast_2);
        QCOMPARE(w.Lbl_TzName1[2]->text(), L_C_COMMON_Bef_Dinner_2);

        G_TZ_TYPE = "0";
        S_TimeZone_Disp(F_TimeZoneControls_Get(w));
        QVERIFY(!w.Chk_TZType->isChecked());
        QVERIFY(w.ImTime_TZ2[0]->isHidden() && w.Lbl_Nami2[2]->isHidden() && w.Lbl_TzName2[1]->isHidden());
        QCOMPARE(w.Lbl_TzName1[1]->text(), L_C_COMMON_TZ_NAME_2);
    }

    void minuteLists()
    {
        QComboBox start, end;
        S_MinuteCombo15_Fill(&start);
        S_MinuteCombo180_Fill(&end);
        QCOMPARE(start.count(), 4);
        // Numbers are right-aligned in three places ahead of the unit text, which keeps 0, 15 and
        // 180 in line.
        QCOMPARE(start.itemText(0), QString("  0 ") + L_C_COMMON_ETC_MINUTE_1);
        QCOMPARE(start.itemText(3), QString(" 15 ") + L_C_COMMON_ETC_MINUTE_1);
        QCOMPARE(end.count(), 6);
        QCOMPARE(end.itemText(0), QString(" 30 ") + L_C_COMMON_ETC_MINUTE_1);
        QCOMPARE(end.itemText(5), QString("180 ") + L_C_COMMON_ETC_MINUTE_1);
        end.setCurrentIndex(3);
        // The surviving selection matters as much as the count: clearing and refilling would also
        // give six entries but lose index 3.
        S_MinuteCombo180_Fill(&end); // already filled: unchanged
        QCOMPARE(end.count(), 6);
        QCOMPARE(end.currentIndex(), 3);
    }

    void slotTable()
    {
        S_SlotTable_Init();
        const QStringList labels = {"朝前", "朝後", "昼前", "昼後", "夕前", "夕後", "寝前", "深夜"};
        // The eight codes appear twice in a row: entry 8 starts again with code 1 and the label of
        // entry 0.
        for (int i = 0; i < 16; ++i) {
            QCOMPARE(int(G_SlotTable[i].Code), i % 8 + 1);
            QCOMPARE(G_SlotTable[i].Label, labels[i % 8]);
        }
    }
};

// The Q_OBJECT class is defined in a .cpp file, so the moc output has to be included after it.
KELVANE_TEST(SlotsTests);
#include "slots_tests.moc"
