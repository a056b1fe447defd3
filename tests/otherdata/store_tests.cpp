// The other-data store: settings and values through a fresh connection in a comma locale, the rules
// that make a stored row no item, the value reads and the period saves, the initialise, and saves
// that fail half-way.
#include "common/recordsfixture.h"

#include "frame/db.h"
#include "otherdata/otherstore.h"
#include "records/patient.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

namespace {

// Every row of the other-data tables, in a fixed order, as texts.
QStringList dump()
{
    QStringList out;
    QStringList tables{"INF_DATA_OTHER"};
    for (int i = 0; i < kOtherItems; ++i)
        tables << F_OtherTable_Get(i);
    for (const QString &t : tables) {
        QSqlQuery q(G_Db);
        q.exec("SELECT * FROM " + t + " ORDER BY 1, 2, 3, 4");
        while (q.next()) {
            QStringList row{t};
            for (int c = 0; c < q.record().count(); ++c)
                row << (q.value(c).isNull() ? "<null>" : q.value(c).toString());
            out << row.join('|');
        }
    }
    return out;
}

bool value(int index, const QString &patient, const QString &day, const QString &d01, const QString &b01 = QString())
{
    return RecordsDb::exec("INSERT INTO " + F_OtherTable_Get(index) + " (PATIENT_ID, MEAS_DAY, D01, B01) VALUES (?, ?, ?, ?)",
                           {patient, day, d01, b01.isNull() ? QString("") : b01});
}

QStringList days(const T_OtherInfo &t)
{
    QStringList out;
    for (long i = 1; i <= t.Count; ++i)
        out << t.Values[i].MeasDay + "=" + t.Values[i].Value;
    return out;
}

T_OtherSettings settings(const QString &name, const QString &unit, const QString &min, const QString &max)
{
    T_OtherSettings s;
    s.Name = name;
    s.Unit = unit;
    s.YMin = min;
    s.YMax = max;
    return s;
}

} // namespace

class OtherStoreTests : public QObject
{
    Q_OBJECT
    RecordsDb db;

private slots:
    void init()
    {
        QVERIFY(db.open());
        for (const char *id : {"P1", "P2", "P'1"}) // the values are stored only for registered patients
            QVERIFY(RecordsDb::patient(id));
    }
    void cleanup()
    {
        db.close();
        testkit::S_BuiltinTexts_Restore();
    }

    // Settings and values written on a PC whose decimal separator is the comma come back through a
    // new connection as they were entered; a value stored with a point shows with the comma.
    void roundTripCommaLocale()
    {
        G_Language = "English";
        S_LocaleFormat_Apply("dd.MM.yyyy", ".", ",");
        T_OtherInfo item;
        QVERIFY(F_OtherInfo_Save("P'1", 9, settings("A'1c", "%", "0,5", "12,25"), item));
        QCOMPARE(RecordsDb::row("SELECT OTHER_Y_MIN, OTHER_Y_MAX, OTHER_AVELINE FROM INF_DATA_OTHER WHERE OTHER_NO = 9"),
                 (QStringList{"0,5", "12,25", "0"}));
        QVERIFY(value(9, "P'1", "20240105", "6.5"));
        QVERIFY(F_OtherData_Save("P'1", 9, "20240101", "20240131",
                                 {{"10.01.2024 (Wed)", "7,25", "it's fine"}, {"11.01.2024", "7,5", ""}}, false));

        const QString path = G_Db.databaseName();
        S_SharedDb_Close();
        QVERIFY(F_Db_Open(path, G_DbConnName, &G_Db));
        T_OtherInfo back;
        QVERIFY(F_OtherInfo_Load("P'1", 9, back));
        QCOMPARE(back.OtherName, QString("A'1c"));
        QCOMPARE(back.OtherYMin, 0.5);
        QCOMPARE(back.OtherYMax, 12.25);
        QVERIFY(F_OtherData_Load("P'1", 9, "", "", back));
        QCOMPARE(days(back), (QStringList{"20240105=6,5", "20240110=7,25", "20240111=7,5"}));
        QCOMPARE(back.Values[2].Remark, QString("it's fine"));
        QCOMPARE(back.Values[2].MeasDate, QDate(2024, 1, 10));
        QCOMPARE(RecordsDb::count("DATA_OTHER10"), 3);
        QCOMPARE(RecordsDb::count("DATA_OTHER01"), 0);
    }

    // Limits and values written by a PC with either decimal separator read as the numbers they are,
    // on a PC of either kind, and show with this PC's separator; texts that are no number in any
    // form are still passed over.
    void readsEitherSeparator_data()
    {
        QTest::addColumn<QString>("sep");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("point PC") << "." << QStringList{"20240101=12.5", "20240102=12.5", "20240103=7"};
        QTest::newRow("comma PC") << "," << QStringList{"20240101=12,5", "20240102=12,5", "20240103=7"};
    }
    void readsEitherSeparator()
    {
        QFETCH(QString, sep);
        QFETCH(QStringList, shown);
        S_LocaleFormat_Apply("yyyy/MM/dd", "/", sep);
        QVERIFY(RecordsDb::exec("INSERT INTO INF_DATA_OTHER (PATIENT_ID, OTHER_NO, OTHER_NAME, OTHER_Y_SCALE, "
                                "OTHER_Y_MIN, OTHER_Y_MAX, OTHER_AVELINE, OTHER_TRDLINE) "
                                "VALUES ('P1', 0, 'Hb', '%', '4,5', '10.25', '1', '0')"));
        for (const auto &[day, v] : QList<QPair<QString, QString>>{
                 {"20240101", "12,5"}, {"20240102", "12.5"}, {"20240103", "7"}, {"20240104", "1,2.3"}, {"20240105", "n/a"}})
            QVERIFY(value(0, "P1", day, v));
        T_OtherInfo t;
        QVERIFY(F_OtherInfo_Load("P1", 0, t));
        QCOMPARE(t.OtherYMin, 4.5);
        QCOMPARE(t.OtherYMax, 10.25);
        QVERIFY(F_OtherData_Load("P1", 0, "", "", t));
        QCOMPARE(days(t), shown);
        QCOMPARE(t.Values[1].StoredValue, QString("12,5"));
    }

    // A replace removes exactly the rows that were shown: a row the read passed over, and one added
    // after the read, stay; a shown row left out of the grid goes; the grid's rows are added.
    void replaceKeepsRowsNotShown()
    {
        T_OtherInfo t;
        QVERIFY(F_OtherInfo_Save("P1", 0, settings("Hb", "%", "0", "10"), t));
        QVERIFY(value(0, "P1", "20240101", "1", "a'b"));
        QVERIFY(value(0, "P1", "20240102", "2"));
        QVERIFY(value(0, "P1", "20240103", "n/a"));
        QVERIFY(RecordsDb::exec("INSERT INTO DATA_OTHER01 (PATIENT_ID, MEAS_DAY, D01, B01) VALUES ('P1', '20240104', '4', NULL)"));
        QVERIFY(F_OtherData_Load("P1", 0, "", "", t));
        QCOMPARE(t.Count, 3L);
        QVERIFY(value(0, "P1", "20240102", "2", "other PC"));
        QVERIFY(F_OtherData_Replace("P1", 0, t.Values.mid(1, int(t.Count)),
                                    {{"2024/01/01", "1.5", "a'b"}, {"2024/01/04", "4", ""}}));
        QCOMPARE(dump().filter("DATA_OTHER01|P1"),
                 (QStringList{"DATA_OTHER01|P1|20240101|1.5|a'b", "DATA_OTHER01|P1|20240102|2|other PC",
                              "DATA_OTHER01|P1|20240103|n/a|", "DATA_OTHER01|P1|20240104|4|"}));
    }

    // A stored row reads as an item only with a unit and a limit other than 0; flags and limits that
    // are no numbers read as 0.
    void settingsRules_data()
    {
        QTest::addColumn<QVariantList>("row");
        QTest::addColumn<QString>("name");
        QTest::addColumn<double>("min");
        QTest::addColumn<QString>("ave");
        QTest::newRow("full") << QVariantList{"Hb", "%", "4", "10", "1", "1"} << "Hb" << 4.0 << "1";
        QTest::newRow("no unit") << QVariantList{"Hb", QVariant(), "4", "10", "1", "1"} << "" << 4.0 << "1";
        QTest::newRow("both limits 0") << QVariantList{"Hb", "%", "0", "0", "1", "1"} << "" << 0.0 << "1";
        QTest::newRow("letters as limit") << QVariantList{"Hb", "%", "abc", "10", "", "x"} << "Hb" << 0.0 << "0";
    }
    void settingsRules()
    {
        QFETCH(QVariantList, row);
        QFETCH(QString, name);
        QFETCH(double, min);
        QFETCH(QString, ave);
        QVERIFY(RecordsDb::exec("INSERT INTO INF_DATA_OTHER (PATIENT_ID, OTHER_NO, OTHER_NAME, OTHER_Y_SCALE, "
                                "OTHER_Y_MIN, OTHER_Y_MAX, OTHER_AVELINE, OTHER_TRDLINE) VALUES ('P1', 2, ?, ?, ?, ?, ?, ?)",
                                row));
        QVERIFY(value(2, "P1", "20240101", "5"));
        T_OtherInfo t;
        QVERIFY(F_OtherInfo_Load("P1", 2, t));
        QCOMPARE(t.OtherName, name);
        QCOMPARE(t.OtherYMin, min);
        QCOMPARE(t.OtherAveLine, ave);
        QVERIFY(F_OtherData_Load("P1", 2, "", "", t));
        QCOMPARE(t.Count, name.isEmpty() ? 0L : 1L); // no item: its values are not read
    }

    // Reading: every day or a period, in day order, values that are no numbers passed over, only
    // the patient's own rows; an empty first day reads every day whatever the last day holds.
    void valueReads()
    {
        T_OtherInfo t;
        QVERIFY(F_OtherInfo_Save("P1", 0, settings("Hb", "%", "0", "10"), t));
        for (const auto &[day, v] : QList<QPair<QString, QString>>{
                 {"20240310", "3"}, {"20240101", "1"}, {"20240201", "x"}, {"20240205", "2"}})
            QVERIFY(value(0, "P1", day, v));
        QVERIFY(value(0, "P2", "20240102", "9"));
        QVERIFY(F_OtherData_Load("P1", 0, "", "20000101", t));
        QCOMPARE(days(t), (QStringList{"20240101=1", "20240205=2", "20240310=3"}));
        QVERIFY(F_OtherData_Load("P1", 0, "20240201", "20240310", t));
        QCOMPARE(days(t), (QStringList{"20240205=2", "20240310=3"}));
    }

    // A stored day that is no date ends the read with the error box; the values before it stay.
    void badStoredDay()
    {
        T_OtherInfo t;
        QVERIFY(F_OtherInfo_Save("P1", 0, settings("Hb", "%", "0", "10"), t));
        QVERIFY(value(0, "P1", "20240101", "1"));
        QVERIFY(value(0, "P1", "20241399", "2"));
        QVERIFY(!F_OtherData_Load("P1", 0, "", "", t));
        QVERIFY(criticalShown());
        QCOMPARE(t.Count, 1L);
    }

    // The save replaces the period's rows of this patient and item: invalid rows are skipped,
    // rows outside the period are added, other periods, items and patients stay.
    void saveReplacesPeriod()
    {
        QVERIFY(value(0, "P1", "20240105", "1"));
        QVERIFY(value(0, "P1", "20240301", "3"));
        QVERIFY(value(0, "P2", "20240105", "8"));
        QVERIFY(value(1, "P1", "20240105", "9"));
        QVERIFY(F_OtherData_Save("P1", 0, "20240101", "20240131",
                                 {{"2024/01/06(土)", "1.5", "r"}, {"", "2", ""}, {"2024/01/07", "", ""},
                                  {"2024/01/08", "abc", ""}, {"2024/03/01", "3", "dup"}}));
        QCOMPARE(dump(), (QStringList{"DATA_OTHER01|P1|20240106|1.5|r", "DATA_OTHER01|P1|20240301|3|",
                                      "DATA_OTHER01|P1|20240301|3|dup", "DATA_OTHER01|P2|20240105|8|",
                                      "DATA_OTHER02|P1|20240105|9|"}));
        // An empty first day replaces every day of the item.
        QVERIFY(F_OtherData_Save("P1", 0, "", "", {{"2024/02/02", "4", ""}}));
        QCOMPARE(dump().filter("DATA_OTHER01|P1"), QStringList{"DATA_OTHER01|P1|20240202|4|"});
    }

    // A save, a settings save or an initialise that fails half-way leaves every table as it was.
    void failuresLeaveTablesAsTheyWere()
    {
        T_OtherInfo t;
        QVERIFY(F_OtherInfo_Save("P1", 0, settings("Hb", "%", "0", "10"), t));
        QVERIFY(value(0, "P1", "20240105", "1"));
        QVERIFY(value(0, "P1", "20240110", "2"));
        QVERIFY(RecordsDb::exec("CREATE TRIGGER boom BEFORE INSERT ON DATA_OTHER01 WHEN NEW.D01 = '99' "
                                "BEGIN SELECT RAISE(ABORT, 'injected'); END"));
        QVERIFY(RecordsDb::exec("CREATE TRIGGER noDelete BEFORE DELETE ON DATA_OTHER01 WHEN OLD.D01 = '2' "
                                "BEGIN SELECT RAISE(ABORT, 'injected'); END"));
        QVERIFY(RecordsDb::exec("CREATE TRIGGER noUpdate BEFORE UPDATE ON INF_DATA_OTHER "
                                "BEGIN SELECT RAISE(ABORT, 'injected'); END"));
        const QStringList before = dump();
        QVERIFY(!F_OtherData_Save("P1", 0, "20240101", "20240104", {{"2024/01/02", "5", ""}, {"2024/01/03", "99", ""}}));
        QVERIFY(criticalShown());
        QCOMPARE(dump(), before);
        MsgBoxScript::clear();
        QVERIFY(!F_OtherInfo_Initialize("P1", 0));
        QVERIFY(criticalShown());
        QCOMPARE(dump(), before);
        QVERIFY(!F_OtherInfo_Save("P1", 0, settings("New", "mg", "1", "5"), t));
        QCOMPARE(dump(), before);
        QCOMPARE(t.OtherName, QString("Hb")); // the item keeps what is stored
        QCOMPARE(t.OtherYMax, 10.0);
    }

    // The initialise removes the item's settings and every value of the patient, nothing else.
    void initialiseRemovesItem()
    {
        T_OtherInfo t;
        QVERIFY(F_OtherInfo_Save("P1", 3, settings("Hb", "%", "0", "10"), t));
        QVERIFY(F_OtherInfo_Save("P1", 4, settings("Ch", "%", "0", "10"), t));
        QVERIFY(F_OtherInfo_Save("P2", 3, settings("Hb", "%", "0", "10"), t));
        QVERIFY(value(3, "P1", "19990101", "1"));
        QVERIFY(value(3, "P1", "20240101", "1"));
        QVERIFY(value(3, "P2", "20240101", "1"));
        QVERIFY(F_OtherInfo_Initialize("P1", 3));
        QCOMPARE(dump(), (QStringList{"INF_DATA_OTHER|P1|4|Ch|%|0|10|0|0", "INF_DATA_OTHER|P2|3|Hb|%|0|10|0|0",
                                      "DATA_OTHER04|P2|20240101|1|"}));
    }
};

KELVANE_TEST(OtherStoreTests);
#include "store_tests.moc"
