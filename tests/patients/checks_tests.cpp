/*
 * Checks patient data at two levels against a records database that is opened before each test and
 * closed after it. The lookup functions are called directly, for free, held, shared and failing
 * cases. The editor form is driven the way a user would: fields are filled, the save button is
 * clicked, and then the message boxes and the stored rows are compared. A refused save must show
 * exactly one box and leave the tables as they were. Boxes pile up in MsgBoxScript, so tests that
 * count them clear it just before the click.
 */
#include "editorfixture.h"
#include "patients/patientchecks.h"
#include "platform/clock.h"
#include "uitexts/uitexts_gen.h"

// The uniqueness questions that the writers of patient rows ask, and the field checks of the
// editor's save.
class PatientCheckTests : public QObject {
    Q_OBJECT
    EditorFixture fx;

private slots:
    // Qt Test runs init and cleanup around each data row too, so a table-driven test can insert
    // the same patient IDs again for its next row.
    void init() { QVERIFY(fx.open()); }
    void cleanup() { fx.close(); }

    void uniquenessQuestions()
    {
        QVERIFY(fx.patient("A001", "One", "6342-1234567"));
        QVERIFY(F_PatientID_Check("A002"));
        QVERIFY(!F_PatientID_Check("A001"));
        QCOMPARE(F_MeterSerialOwner_Get("A003", "6342-1234567"), QString("A001"));
        // The sole holder asking about its own serial gets an empty answer, because keeping your
        // own meter is no conflict.
        QCOMPARE(F_MeterSerialOwner_Get("A001", "6342-1234567"), QString());
        QCOMPARE(F_MeterSerialOwner_Get("A003", "nobody's"), QString());
        QVERIFY(!F_MeterSerial_Check("A002", "6342-1234567"));
        QVERIFY(fx.patient("A003", "Three", "6342-1234567"));
        // Two holders: the smallest ID passes the import's check, and nobody passes the editor's.
        QVERIFY(F_MeterSerial_Check("A001", "6342-1234567"));
        QVERIFY(!F_MeterSerial_Check("A003", "6342-1234567"));
        // With two holders the asking patient is listed as well, unlike the sole holder above. The
        // answer is then a list joined by a comma and a space, not a single ID.
        QCOMPARE(F_MeterSerialOwner_Get("A003", "6342-1234567"), QString("A001, A003"));
        QCOMPARE(F_MeterSerial_Get("A001"), QString("6342-1234567"));
        // An unknown patient gives "-1", while a known patient without a serial gives an empty
        // string. QCOMPARE treats a null QString and an empty one as equal, so the second case
        // does not tell them apart.
        QCOMPARE(F_MeterSerial_Get("nobody"), QString("-1"));
        QVERIFY(fx.patient("A004", "Four"));
        QCOMPARE(F_MeterSerial_Get("A004"), QString());
        // Quotes are plain text.
        QVERIFY(F_PatientID_Check("x' OR '1'='1"));
        QCOMPARE(F_MeterSerialOwner_Get("A009", "x' OR '1'='1"), QString());
        // A negative answer is an ordinary result and stays silent; only a failing database call
        // may raise a box.
        QVERIFY(MsgBoxScript::shown().isEmpty());
    }

    void noMeterIsNeverTaken()
    {
        // Both patients store "0", the value for no meter. It has to be left out of the uniqueness
        // rule, or the second patient without a meter would be refused.
        QVERIFY(fx.patient("A001", "One", "0", "0"));
        QVERIFY(fx.patient("A002", "Two", "0", "0"));
        QCOMPARE(F_MeterSerialOwner_Get("A003", "0"), QString());
        QVERIFY(F_MeterSerial_Check("A003", "0"));
        QCOMPARE(F_MeterSerial_Get("A001"), QString("0"));
    }

    void failedLookupSaysSo()
    {
        // Renaming the column makes any query that names METER_SERIAL fail, which stands for a
        // database error during the lookup.
        QVERIFY(RecordsDb::exec("ALTER TABLE INF_PATIENT RENAME COLUMN METER_SERIAL TO OLD_SERIAL"));
        // Starts as true so that the test passes only if the lookup itself sets it to false.
        bool ok = true;
        // The returned string is empty both for a free serial and for a failed lookup, so a caller
        // that must not confuse them has to read the flag.
        QCOMPARE(F_MeterSerialOwner_Get("A001", "6342-1234567", &ok), QString());
        QVERIFY(!ok);
        // This check has no flag, so a failure counts as "not allowed" rather than as a free
        // serial.
        QVERIFY(!F_MeterSerial_Check("A001", "6342-1234567"));
        QVERIFY(criticalShown());
    }

    void saveChecks_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("kana");
        QTest::addColumn<QString>("serial");
        QTest::addColumn<QStringList>("limits"); // high 0, low 0, high 1, low 1
        QTest::addColumn<QString>("zone2");      // lunch start
        QTest::addColumn<QString>("login");
        QTest::addColumn<QString>("message");     // empty: saved
        QTest::addColumn<int>("style");

        const QStringList ok = {"180", "70", "200", "80"};
        const int ex = vbOKOnly | vbExclamation;
        // Common start of the refusal for a serial in use; rows append the holders' IDs, such as
        // "A002, A003".
        const QString serialInUse = QString("すでに使用されている <メータシリアル番号> は指定できません。\r\n\r\n")
                                    + L_C_MDL_MESSAGE_MESSAGE_15 + "\r\n\r\n患者ＩＤ: ";
        // Fills the columns a row does not care about with acceptable values, so that only the ID,
        // name or serial under test can cause the refusal. The style is compared only when a
        // message is expected.
        auto row = [&](const char *tag, const QString &id, const QString &name, const QString &serial,
                       const QString &message, int style = vbOKOnly | vbExclamation) {
            QTest::newRow(tag) << 0 << "Japanese" << id << name << "カナ" << serial << ok << "11:00" << ""
                               << message << style;
        };
        row("empty id", "  ", "Name", "0", L_F_EDIT_PATIENT_INF_MESSAGE_01);
        row("quote in id", "A'01", "Name", "0", L_F_EDIT_PATIENT_INF_MESSAGE_01);
        // The limit is 15 bytes, not characters. The next row has just 8 characters, but at two
        // bytes each they make 16 and are refused.
        row("15 bytes", "ABCDEFGHIJKLMNO", "Name", "0", "");
        row("16 bytes", "患者患者患者患者", "Name", "0", L_F_EDIT_PATIENT_INF_MESSAGE_02);
        row("control character in id", QString("A") + QChar(1) + "B", "Name", "0", L_F_EDIT_PATIENT_INF_MESSAGE_26);
        row("empty name", "A010", "", "0", L_F_EDIT_PATIENT_INF_MESSAGE_03);
        // 20 characters of two bytes give exactly the 40 allowed; one more gives 42. That refusal
        // is also the one row here whose box has no exclamation style.
        row("name of 40 bytes", "A010", QString(20, QChar(0x60a3)), "0", "");
        row("name of 42 bytes", "A010", QString(21, QChar(0x60a3)), "0", L_F_EDIT_PATIENT_INF_MESSAGE_04, vbOKOnly);
        row("empty serial", "A010", "Name", " ", L_F_EDIT_PATIENT_INF_MESSAGE_05);
        // Five characters are too few and six are enough. The single character "0" passes
        // nonetheless, since it means no meter and is exempt from the length rule.
        row("serial of 5", "A010", "Name", "12345", L_F_EDIT_PATIENT_INF_MESSAGE_23);
        row("serial of 6", "A010", "Name", "123456", "");
        row("no meter shared", "A010", "Name", "0", "");
        // A001 holds "1234567" with no product code. The typed "6342-1234567" still collides with
        // it, so a stored serial without a prefix is matched against the number after the hyphen.
        row("short serial held", "A010", "Name", "6342-1234567", serialInUse + "A001");
        // The typed ID is itself one of the two holders, and the save is refused all the same,
        // with both listed.
        row("serial of two", "A002", "Name", "6326-7654321", serialInUse + "A002, A003");
        // Mode 1 opens the existing A001 and accepts an empty name, which mode 0 refuses.
        QTest::newRow("mode 1 without name") << 1 << "Japanese" << "A001" << "" << "カナ" << "0" << ok << "11:00" << ""
                                             << "" << 0;
        QTest::newRow("kana in Japanese") << 0 << "Japanese" << "A010" << "Name" << "" << "0" << ok << "11:00" << ""
                                          << "患者名（カナ）を入力して下さい。" << ex;
        QTest::newRow("no kana in English") << 0 << "English" << "A010" << "Name" << "" << "0" << ok << "11:00" << ""
                                            << "" << 0;
        QTest::newRow("limits empty") << 0 << "Japanese" << "A010" << "Name" << "カナ" << "0"
                                      << QStringList{"", "", "200", "80"} << "11:00" << ""
                                      << L_F_EDIT_PATIENT_INF_MESSAGE_20 << ex;
        // The second pair has high 80 and low 80: equal limits are refused, so the high one must
        // be strictly greater.
        QTest::newRow("limits equal") << 0 << "Japanese" << "A010" << "Name" << "カナ" << "0"
                                      << QStringList{"180", "70", "80", "80"} << "11:00" << ""
                                      << L_F_EDIT_PATIENT_INF_MESSAGE_09 << ex;
        // A general number parser would accept "1e9", so the check has to look at the form of the
        // text and not only at whether it converts.
        QTest::newRow("limit with an exponent") << 0 << "Japanese" << "A010" << "Name" << "カナ" << "0"
                                                << QStringList{"1e9", "70", "200", "80"} << "11:00" << ""
                                                << L_F_EDIT_PATIENT_INF_MESSAGE_08 << ex;
        QTest::newRow("zones out of order") << 0 << "Japanese" << "A010" << "Name" << "カナ" << "0" << ok << "06:00"
                                            << "" << L_F_HINKAI_DATA_DISP_MESSAGE_04 << ex;
        // ORV1 is given to A001 by the test body, so A010 may not take it.
        QTest::newRow("login of another") << 0 << "Japanese" << "A010" << "Name" << "カナ" << "0" << ok << "11:00"
                                          << "ORV1" << "すでに使用されている <Ｏｒｖｉｏ ＩＤ> は、指定できません。" << ex;
    }

    void saveChecks()
    {
        QFETCH(int, mode);
        QFETCH(QString, language);
        QFETCH(QString, id);
        QFETCH(QString, name);
        QFETCH(QString, kana);
        QFETCH(QString, serial);
        QFETCH(QStringList, limits);
        QFETCH(QString, zone2);
        QFETCH(QString, login);
        QFETCH(QString, message);
        QFETCH(int, style);
        // These holders are what the serial rows collide with: A001 has a bare number, A002 and
        // A003 share a full serial, and A004 has no meter.
        QVERIFY(fx.patient("A001", "One", "1234567"));
        QVERIFY(fx.patient("A002", "Two", "6326-7654321", "6326-"));
        QVERIFY(fx.patient("A003", "Three", "6326-7654321", "6326-"));
        QVERIFY(fx.patient("A004", "Four", "0", "0"));
        QVERIFY(RecordsDb::exec("INSERT INTO INF_ORVIO (PATIENT_ID, ORVIO_ID) VALUES ('A001', 'ORV1')"));
        G_Language = language;
        const QString before = RecordsDb::row("SELECT COUNT(*) FROM INF_PATIENT").value(0);

        // Mode 1 needs the patient's ID when the form opens; otherwise the ID is typed into an
        // empty form.
        Frm_EditPatientInf &f = fx.editor(mode, mode == 1 ? id : QString());
        if (mode != 1)
            EditorFixture::typeNew(f, id, name, serial);
        else
            f.Txt_Serial->setText(serial);
        f.Txt_NameKana->setText(kana);
        f.Txt_GluMax[0]->setText(limits[0]);
        f.Txt_GluMin[0]->setText(limits[1]);
        f.Txt_GluMax[1]->setText(limits[2]);
        f.Txt_GluMin[1]->setText(limits[3]);
        f.ImTime_TZ1[1]->setText(zone2);
        f.Txt_OrvioLoginID->setText(login);
        if (mode != 1)
            f.Cmb_PatientNM->setEditText(name);
        MsgBoxScript::clear();
        QTest::mouseClick(f.Cmd_Save, Qt::LeftButton);

        const QList<ShownBox> shown = MsgBoxScript::shown();
        if (message.isEmpty()) {
            QCOMPARE(EditorFixture::boxTexts(), QStringList{L_F_EDIT_PATIENT_INF_MESSAGE_14});
            // The stored serial is compared with the trimmed input, and the lookup by ID also
            // proves that the row exists.
            QCOMPARE(RecordsDb::row("SELECT METER_SERIAL FROM INF_PATIENT WHERE PATIENT_ID = ?", {id}).value(0),
                     serial.trimmed());
            return;
        }
        // One box means that the save stops at the first failed check instead of reporting
        // several.
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].text, message);
        QCOMPARE(shown[0].style, style);
        QCOMPARE(RecordsDb::row("SELECT COUNT(*) FROM INF_PATIENT").value(0), before);
        QCOMPARE(RecordsDb::count("INF_CONFIG"), 0);
        QCOMPARE(f.m_intEditFlg, short(-1));
    }

    void futureBirthdayRefused()
    {
        Clock_Set(QDateTime(QDate(2024, 6, 1), QTime(9, 0)));
        Frm_EditPatientInf &f = fx.editor();
        EditorFixture::typeNew(f, "A010", "Ten", "0");
        f.Txt_NameKana->setText("カナ");
        f.ImDate_Birthday->S_Text_Set("2024/06/02");
        MsgBoxScript::clear();
        QTest::mouseClick(f.Cmd_Save, Qt::LeftButton);
        // The clock is put back before the comparisons, because a failing QCOMPARE returns at once
        // and would leave later tests on the pinned time. The birthday typed above is one day
        // after that time.
        Clock_Reset();
        QCOMPARE(EditorFixture::boxTexts(), QStringList{L_F_EDIT_PATIENT_INF_MESSAGE_27});
        QCOMPARE(RecordsDb::count("INF_PATIENT WHERE PATIENT_ID = 'A010'"), 0);
    }

    void noMeterIsStoredWithProductCodeZero()
    {
        QVERIFY(fx.patient("A004", "Four", "0", "0"));
        Frm_EditPatientInf &f = fx.editor();
        EditorFixture::typeNew(f, "A010", "Ten", "0");
        QTest::mouseClick(f.Cmd_Save, Qt::LeftButton);
        QCOMPARE(RecordsDb::row("SELECT METER_SERIAL, PRODUCT_CD FROM INF_PATIENT WHERE PATIENT_ID = 'A010'"),
                 (QStringList{"0", "0"}));
        // Shown again as no meter, and saved again without the ownership rules.
        f.S_ListIndex_Set(f.Cmb_PatientID, f.Cmb_PatientID->findText("A004"));
        QCOMPARE(f.Txt_Serial->text(), QString("0"));
        f.Txt_NameKana->setText("カナ");
        MsgBoxScript::clear();
        QTest::mouseClick(f.Cmd_Save, Qt::LeftButton);
        QCOMPARE(EditorFixture::boxTexts(), QStringList{L_F_EDIT_PATIENT_INF_MESSAGE_14});
        QCOMPARE(RecordsDb::row("SELECT METER_SERIAL, PRODUCT_CD FROM INF_PATIENT WHERE PATIENT_ID = 'A004'"),
                 (QStringList{"0", "0"}));
    }

    // The product code stored is what the typed serial or the meter gave, or none: never a piece
    // of a serial number that came without one.
    void productCodeOfTheSerial_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("serial");
        QTest::addColumn<QString>("meterCode"); // mode 2: what the meter reported
        QTest::addColumn<QString>("stored");
        // The code keeps its hyphen, and METER_SERIAL keeps the whole text: "6342-1234567" is
        // stored beside "6342-".
        QTest::newRow("typed with its product code") << 0 << "6342-1234567" << "" << "6342-";
        QTest::newRow("typed serial number alone") << 0 << "1234567" << "" << "<null>";
        QTest::newRow("meter with a product code") << 2 << "6326-7654321" << "6326-" << "6326-";
        QTest::newRow("meter without a product code") << 2 << "7654321" << "" << "<null>";
    }
    void productCodeOfTheSerial()
    {
        QFETCH(int, mode);
        QFETCH(QString, serial);
        QFETCH(QString, meterCode);
        QFETCH(QString, stored);
        // Mode 2 hands over the serial and product code as the meter reported them, before typeNew
        // enters the same serial in the form.
        Frm_EditPatientInf &f = mode == 2 ? F_EditPatient_Prepare(2, QString(), serial, meterCode) : fx.editor();
        f.show();
        EditorFixture::typeNew(f, "A010", "Ten", serial);
        QTest::mouseClick(f.Cmd_Save, Qt::LeftButton);
        QCOMPARE(RecordsDb::row("SELECT METER_SERIAL, PRODUCT_CD FROM INF_PATIENT WHERE PATIENT_ID = 'A010'"),
                 (QStringList{serial, stored}));
    }

    void failedSerialLookupRefusesTheSave()
    {
        Frm_EditPatientInf &f = fx.editor();
        EditorFixture::typeNew(f, "A010", "Ten", "6342-1234567");
        // Broken only after the form is filled, so the failure first appears in the save's own
        // lookup. The save must not take it for a free serial.
        QVERIFY(RecordsDb::exec("ALTER TABLE INF_PATIENT RENAME COLUMN METER_SERIAL TO OLD_SERIAL"));
        MsgBoxScript::clear();
        QTest::mouseClick(f.Cmd_Save, Qt::LeftButton);
        QCOMPARE(MsgBoxScript::shown().size(), 1);
        QVERIFY(criticalShown());
        QCOMPARE(RecordsDb::count("INF_PATIENT"), 0);
        QCOMPARE(RecordsDb::count("INF_TIMEZONE"), 0);
    }

    void oneTransactionForTheThreeWrites()
    {
        Frm_EditPatientInf &f = fx.editor();
        EditorFixture::typeNew(f, "A010", "Ten", "6342-1234567");
        f.Txt_OrvioLoginID->setText("L10");
        // SQLite's ABORT undoes only the failing statement and keeps the transaction open. Rows
        // written earlier by the same save therefore disappear only if the save rolls back, which
        // the zero counts below prove.
        QVERIFY(RecordsDb::exec("CREATE TRIGGER refuse BEFORE INSERT ON INF_TIMEZONE WHEN NEW.PATIENT_ID = 'A010' "
                                "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
        MsgBoxScript::clear();
        QTest::mouseClick(f.Cmd_Save, Qt::LeftButton);
        QCOMPARE(MsgBoxScript::shown().size(), 1);
        QVERIFY(criticalShown());
        // The box passes on the database's own error text.
        QVERIFY(MsgBoxScript::shown()[0].text.contains("refused"));
        for (const char *t : {"INF_PATIENT", "INF_CONFIG", "INF_ORVIO", "INF_TIMEZONE"})
            QCOMPARE(RecordsDb::count(t), 0);
        QCOMPARE(f.m_intEditFlg, short(-1));
        QVERIFY(f.isVisible());
    }

    void mmolLimitsAreStoredInTenths()
    {
        // Set before the form opens, since it fills its limits from these globals: "38" is shown
        // as "3.8".
        G_UNIT_FLG = "0";
        G_NORMAL_MAX1 = G_NORMAL_MAX2 = "100";
        G_NORMAL_MIN1 = G_NORMAL_MIN2 = "38";
        Frm_EditPatientInf &f = fx.editor();
        QCOMPARE(f.Txt_GluMin[0]->text(), QString("3.8"));
        QCOMPARE(f.Txt_GluMax[0]->maxLength(), 4);
        EditorFixture::typeNew(f, "A010", "Ten");
        f.Txt_GluMax[0]->setText("16.8");
        f.Txt_GluMax[1]->setText("12.5");
        QTest::mouseClick(f.Cmd_Save, Qt::LeftButton);
        // 16.8 is stored as 168 and 12.5 as 125, while the untouched 3.8 goes back as 38.
        QCOMPARE(RecordsDb::row("SELECT NORMAL_MAX1, NORMAL_MIN1, NORMAL_MAX2 FROM INF_CONFIG WHERE PATIENT_ID = 'A010'"),
                 (QStringList{"168", "38", "125"}));
        G_UNIT_FLG = "1";
    }
};
KELVANE_TEST(PatientCheckTests);
#include "checks_tests.moc"
