// The meter readings window: opening on the day table's period, the zone settings it must not leave
// behind, a failed save, the deletion toggle, CSV output.
#include "readingsfixture.h"

#include "common/filelimit.h"
#include "common/keys.h"

#include "frame/language.h"
#include "frame/locale_format.h"
#include "frame/windowtable.h"
#include "platform/clock.h"
#include "platform/codepage.h"
#include "platform/dateinput.h"
#include "platform/filedialog.h"
#include "platform/forms.h"
#include "platform/screen.h"
#include "readings/hinkaidatadisp.h"
#include "records/csvtext.h"
#include "settings/master.h"
#include "uitexts/uitexts_gen.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTemporaryDir>

class HinkaiWindowTests : public QObject {
    Q_OBJECT
    ReadingsDb db;

    Frm_HinkaiDataDisp &open()
    {
        G_SmbgPeriodStart = "20240501";
        G_SmbgPeriodEnd = "20240503";
        F_HinkaiDataDisp_Open();
        return FormOf<Frm_HinkaiDataDisp>();
    }
    static int rowOf(Frm_HinkaiDataDisp &w, const QString &time)
    {
        for (int r = 0; r < w.VsFGrid01->rowCount(); ++r)
            if (w.VsFGrid01->item(r, 1)->text() == time)
                return r;
        return -1;
    }
    static bool boxShown(const QString &text)
    {
        for (const ShownBox &b : MsgBoxScript::shown())
            if (b.text == text)
                return true;
        return false;
    }

private slots:
    void init()
    {
        QVERIFY(db.open());
        S_Config_Save(); // the stored settings: TZ type "0", latest reading
        using R = ReadingsDb::Reading;
        QVERIFY(ReadingsDb::reading(R{"20240501", "0700", "0", 120}));
        QVERIFY(ReadingsDb::reading(R{"20240501", "1200", "0", -1, "4"}));
        QVERIFY(ReadingsDb::reading(R{"20240502", "0800", "0", 150, "6", "", "5"}));
        QVERIFY(ReadingsDb::reading(R{"20240504", "0030", "0", 100, "0", "20240503", "7"}));
    }
    void cleanup()
    {
        if (FormLoaded<Frm_HinkaiDataDisp>()) {
            FormOf<Frm_HinkaiDataDisp>().m_blnGridChanged = false;
            FormOf<Frm_HinkaiDataDisp>().m_blnZoneChanged = false;
            FormUnload<Frm_HinkaiDataDisp>();
        }
        db.close();
    }

    void opensOnDayTablePeriod()
    {
        Frm_HinkaiDataDisp &w = open();
        QCOMPARE(w.ImDate_EDate->F_Date_Get(), QDate(2024, 5, 4)); // widened to the later measuring day
        QCOMPARE(w.VsFGrid01->rowCount(), 4);
        QCOMPARE(G_HinkaiDataCount, 3L);
        const int meal = rowOf(w, "12:00");
        QCOMPARE(w.VsFGrid01->item(meal, 5)->background().color(), F_VbColor(0xE0FFE0));
        const int moved = rowOf(w, "08:00");
        QCOMPARE(w.VsFGrid01->item(moved, 2)->background().color(), F_VbColor(0xC0FFC0));
        QCOMPARE(w.Lbl_PatientNM->text(), QStringLiteral("Hanako 様"));
        QCOMPARE(w.VsFGrid02->item(5, 1)->text(), L_F_SMBG_DATA_DISP_D_COL3_06_1 + "  3");
    }

    // The day column shows each date with its weekday whole, whatever the locale names the weekday
    // and in the font a language's texts give; never narrower than the design.
    void dayColumnWhole_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("size");
        QTest::newRow("Japanese") << QLocale(QLocale::Japanese, QLocale::Japan) << "Japanese" << 0;
        QTest::newRow("C locale") << QLocale::c() << "Japanese" << 0;
        QTest::newRow("English 12 pt") << QLocale(QLocale::Japanese, QLocale::Japan) << "English" << 12;
    }
    void dayColumnWhole()
    {
        QFETCH(QLocale, locale);
        QFETCH(QString, language);
        QFETCH(int, size);
        const testkit::LanguageFont languageFont(language, "Tahoma", size);
        S_UserLocale_Set(locale);
        Frm_HinkaiDataDisp &w = open();
        QTableWidget *g = w.VsFGrid01;
        QVERIFY(g->rowCount() > 0 && g->item(0, 0)->text().contains('('));
        const int width = g->columnWidth(0);
        QVERIFY(width >= F_Twips(1500));
        // What the table itself measures for the day texts (its cells' margins and grid line).
        g->resizeColumnToContents(0);
        QVERIFY2(g->columnWidth(0) <= width, qPrintable(g->item(0, 0)->text()));
    }

    // Settings changed in the frame and not saved do not outlive the window.
    void closeWithoutSavingRestoresZoneSettings()
    {
        Frm_HinkaiDataDisp &w = open();
        w.Opt_SMBG_UpType[1]->click();
        w.Chk_TZType->click();
        QCOMPARE(G_SMBG_UP_TYPE, QStringLiteral("1"));
        QCOMPARE(G_TZ_TYPE, QStringLiteral("1"));
        QVERIFY(w.m_blnZoneChanged);
        MsgBoxScript::answer(vbNo);
        QVERIFY(!w.close()); // No keeps it open with its changes
        QCOMPARE(G_SMBG_UP_TYPE, QStringLiteral("1"));
        MsgBoxScript::answer(vbYes);
        QVERIFY(w.close());
        QCoreApplication::processEvents();
        QVERIFY(!FormLoaded<Frm_HinkaiDataDisp>());
        QCOMPARE(G_SMBG_UP_TYPE, QStringLiteral("0"));
        QCOMPARE(G_TZ_TYPE, QStringLiteral("0"));
    }

    // A failed save says so, keeps the grid's changes and leaves the database as it was.
    void failedSaveKeepsEverything()
    {
        Frm_HinkaiDataDisp &w = open();
        w.VsFGrid01_Click(rowOf(w, "07:00"), 10);
        QVERIFY(w.m_blnGridChanged);
        // The day rows fail after the reading's own row was written.
        for (const char *on : {"INSERT", "UPDATE"})
            QVERIFY(RecordsDb::exec(QString("CREATE TRIGGER fail_%1 BEFORE %1 ON DATA_MEAS "
                                            "BEGIN SELECT RAISE(ABORT, 'disk full'); END").arg(on)));
        const QString meas = ReadingsDb::dump("DATA_MEAS"), hk = ReadingsDb::dump("DATA_HINKAI");
        w.Cmd_Save_Normal->click();
        QVERIFY(criticalShown());
        QVERIFY(!boxShown(L_F_HINKAI_DATA_DISP_MESSAGE_03));
        QVERIFY(w.m_blnGridChanged);
        QCOMPARE(w.VsFGrid01->item(rowOf(w, "07:00"), 10)->text(), L_C_COMMON_Delete_2);
        QCOMPARE(ReadingsDb::dump("DATA_MEAS"), meas);
        QCOMPARE(ReadingsDb::dump("DATA_HINKAI"), hk);
    }

    // Deleting and restoring a moved reading drops the move: the save uses the computed zone.
    void deleteTwiceDropsZoneChange()
    {
        Frm_HinkaiDataDisp &w = open();
        const int r = rowOf(w, "07:00");
        w.S_ZoneEdit_After(r, 3);
        QCOMPARE(w.VsFGrid01->item(r, 10)->text(), L_C_COMMON_CHANGE_TIMEZONE_1);
        w.VsFGrid01_Click(r, 10);
        w.VsFGrid01_Click(r, 10);
        QCOMPARE(w.VsFGrid01->item(r, 10)->text(), QString());
        QCOMPARE(w.VsFGrid01->item(r, 2)->background().color(), F_VbColor(0xFFFFFF));
        w.Cmd_Save_Normal->click();
        QVERIFY(boxShown(L_F_HINKAI_DATA_DISP_MESSAGE_03));
        QCOMPARE(RecordsDb::row("SELECT SAVE_DAY, SAVE_TZ, MARK FROM DATA_HINKAI WHERE MEAS_TIME = '0700'"),
                 QStringList({"20240501", "1", "0"}));
        QVERIFY(!w.m_blnGridChanged);
        // The moved 08:00 reading keeps its zone: supper before noon goes to the day before.
        QCOMPARE(RecordsDb::row("SELECT GLUCOSE_01, GLUCOSE_05 FROM DATA_MEAS WHERE MEAS_DAY = '20240501'"),
                 QStringList({"120", "150"}));
        QCOMPARE(RecordsDb::row("SELECT SAVE_DAY, SAVE_TZ FROM DATA_HINKAI WHERE MEAS_TIME = '0800'"),
                 QStringList({"20240501", "5"}));
    }

    // Save Advance stores the zone settings first, then derives the marks again; without a change
    // of the settings it does nothing, with wrong times it says so and stores nothing.
    void saveAdvance()
    {
        Frm_HinkaiDataDisp &w = open();
        w.VsFGrid01_Click(rowOf(w, "07:00"), 6);
        w.Cmd_Save_Advance->click();
        QVERIFY(MsgBoxScript::shown().isEmpty());
        QVERIFY(w.m_blnGridChanged);

        w.ImTime_TZ1[0]->setText("25:00");
        emit w.ImTime_TZ1[0]->textEdited("25:00");
        QVERIFY(w.m_blnZoneChanged);
        w.Cmd_Save_Advance->click();
        QVERIFY(boxShown(L_F_HINKAI_DATA_DISP_MESSAGE_04));
        QCOMPARE(RecordsDb::count("INF_TIMEZONE"), 0);

        w.ImTime_TZ1[0]->setText("07:30"); // 07:00 now belongs to the day before's late night
        w.Cmd_Save_Advance->click();
        QVERIFY(boxShown(L_F_HINKAI_DATA_DISP_MESSAGE_03));
        QVERIFY(!w.m_blnZoneChanged && !w.m_blnGridChanged);
        QCOMPARE(G_ZoneTime[0], QStringLiteral("07:30"));
        QCOMPARE(RecordsDb::count("INF_TIMEZONE"), 1);
        QCOMPARE(RecordsDb::row("SELECT SAVE_DAY, SAVE_TZ, MEAL FROM DATA_HINKAI WHERE MEAS_TIME = '0700'"),
                 QStringList({"20240430", "8", "手動"}));
    }

    void requeryWrongOrder()
    {
        Frm_HinkaiDataDisp &w = open();
        w.ImDate_SDate->S_Date_Set(QDate(2024, 6, 1));
        w.Cmd_Requery->click();
        QVERIFY(boxShown(L_F_SMBG_DATA_DISP_D_MESSAGE_03));
        QCOMPARE(w.ImDate_SDate->F_Date_Get(), QDate(2024, 5, 1));
        QCOMPARE(w.ImDate_EDate->F_Date_Get(), QDate(2024, 5, 4));
        QCOMPARE(w.VsFGrid01->rowCount(), 4);
    }

    // The CSV import reads reading rows only (flag 2) after the question, then re-displays.
    void csvInput_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("calls");
        QTest::newRow("No: nothing") << int(vbNo) << 0;
        QTest::newRow("Yes: import and re-display") << int(vbYes) << 1;
    }
    void csvInput()
    {
        QFETCH(int, answer);
        QFETCH(int, calls);
        Frm_HinkaiDataDisp &w = open();
        QTemporaryDir dir;
        const QString path = dir.filePath("in.CSV");
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        QList<int> flags;
        G_MenuWindowHooks().csvGluDataLoad = [&](const QString &file, const QString &pid, int flag) {
            [&] { QCOMPARE(file, path); QCOMPARE(pid, QStringLiteral("P1")); }();
            flags << flag;
            ReadingsDb::reading({"20240502", "2000", "0", 99});
            return true;
        };
        FileDialogScript::begin();
        FileDialogScript::answer(path);
        MsgBoxScript::answer(answer);
        w.Cmd_InputCsv->click();
        FileDialogScript::end();
        G_MenuWindowHooks().csvGluDataLoad = nullptr;
        QCOMPARE(MsgBoxScript::shown().value(0).text,
                 L_F_SMBG_DATA_DISP_D_MESSAGE_08 + "Hanako( P1 ) " + L_F_SMBG_DATA_DISP_D_MESSAGE_09);
        QCOMPARE(int(flags.size()), calls);
        if (calls)
            QCOMPARE(flags.value(0), 2);
        QCOMPARE(w.VsFGrid01->rowCount(), 4 + calls);
    }

    void csvOutput()
    {
        Clock_Set(QDateTime(QDate(2024, 5, 20), QTime(9, 0)));
        Frm_HinkaiDataDisp &w = open();
        QTemporaryDir dir;
        const QString path = dir.filePath("out.CSV");
        FileDialogScript::begin();
        FileDialogScript::answer(path);
        w.Cmd_OutputCsv->click();
        QCOMPARE(FileDialogScript::asked().value(0).dir, QStringLiteral("メータ_P1_2024-05-20.CSV"));
        FileDialogScript::end();
        Clock_Reset();
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        QCOMPARE(bytes, F_SysEncode(F_CsvHinkaiText_Get("20240501", "20240504") + "\r\n"));
        QVERIFY(bytes.startsWith(F_SysEncode(F_CsvHinkaiHeader_Get())));
        QVERIFY(bytes.contains(QByteArray("\x90\x48\x8C\xE3", 4))); // 食後 in Shift_JIS
        QVERIFY(boxShown(L_F_SMBG_DATA_DISP_D_MESSAGE_05));
    }

    // An export that fails part way (the disk fills up) leaves the earlier file of that name whole,
    // no half file and no temporary file, and says so instead of reporting it written.
    void csvOutputFailingPartWay()
    {
        Frm_HinkaiDataDisp &w = open();
        QTemporaryDir dir;
        const QString path = dir.filePath("out.CSV");
        FileDialogScript::begin();
        FileDialogScript::answer(path);
        QVERIFY(testkit::earlierFileKeptOnDiskFull(path, [&] { w.Cmd_OutputCsv->click(); }));
        FileDialogScript::end();
        QVERIFY(criticalShown());
        QVERIFY(!boxShown(L_F_SMBG_DATA_DISP_D_MESSAGE_05));
    }

    // Keys typed into a selected zone cell open its list and pick the zone they spell; Enter
    // stores the choice, and the save moves the reading to it.
    void typedKeysPickTheZone()
    {
        L_C_COMMON_TZ_NAME_1 = "Breakfast";
        L_C_COMMON_TZ_NAME_2 = "Lunch";
        L_C_COMMON_TZ_NAME_3 = "Supper";
        Frm_HinkaiDataDisp &w = open();
        w.show();
        const int r = rowOf(w, "07:00");
        w.VsFGrid01->setCurrentCell(r, 2);
        testkit::typeKeys(w.VsFGrid01, "Su");
        testkit::S_BuiltinTexts_Restore();
        QCOMPARE(w.VsFGrid01->item(r, 10)->text(), L_C_COMMON_CHANGE_TIMEZONE_1);
        QVERIFY(w.m_blnGridChanged);
        w.Cmd_Save_Normal->click();
        QVERIFY(boxShown(L_F_HINKAI_DATA_DISP_MESSAGE_03));
        // Supper before noon belongs to the day before.
        QCOMPARE(RecordsDb::row("SELECT SAVE_DAY, SAVE_TZ, MARK FROM DATA_HINKAI WHERE MEAS_TIME = '0700'"),
                 QStringList({"20240430", "5", "6"}));
    }
};

KELVANE_TEST(HinkaiWindowTests);
#include "window_tests.moc"
