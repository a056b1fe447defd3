// HL7 output of the readings table: the file from the table's readings is the same as the golden
// file of the reception that stored them; a save with the box ticked writes it; the partner
// setting "TIREMEX" writes nothing.
#include "exchange/hl7fixture.h"

#include "frame/files.h"
#include "platform/forms.h"
#include "readings/hinkaidatadisp.h"
#include "records/carriers.h"
#include "settings/master.h"

#include <QCheckBox>
#include <QTemporaryDir>
#include <QPushButton>
#include <QTableWidget>

namespace {

// The readings that the golden reception stored (its unticked and control rows never reach the
// output; here they are a software deletion and a control reading).
bool storedReadings()
{
    // The fields follow the reading itself; the statement below binds filing day and zone before
    // the value, so the two orders differ.
    struct R {
        const char *day, *time;
        int glucose;
        const char *mark, *meal, *saveDay, *saveTz;
    };
    // The last row was measured on 5 January at 00:30 but is filed under 4 January in slot 8, so
    // it belongs to that day. The row with mark "4" is a meal time: it has no value (-1) and no
    // slot.
    const R rows[] = {
        {"20240104", "0730", 120, "0", "", "20240104", "1"},  {"20240104", "0745", 130, "9", "", "20240104", "1"},
        {"20240104", "0800", 125, "0", "", "20240104", "1"},  {"20240104", "0910", 185, "0", "○", "20240104", "2"},
        {"20240104", "1200", 98, "6", "", "20240104", "3"},   {"20240104", "1330", -1, "4", "", "20240104", ""},
        {"20240104", "1800", 250, "1", "", "20240104", "5"},  {"20240104", "2310", 140, "0", "", "20240104", "7"},
        {"20240105", "0030", 88, "0", "", "20240104", "8"},
    };
    // SEQ is '0' in each row, so only day and time tell the rows apart. The first insert that
    // fails returns false, which stops the test in init().
    for (const R &r : rows)
        if (!RecordsDb::exec("INSERT INTO DATA_HINKAI (PATIENT_ID, MEAS_DAY, MEAS_TIME, SEQ, SAVE_DAY, SAVE_TZ, GLUCOSE, "
                             "MARK, MEAL, HYPO_FLG, BEFORE_MEAL, MEAL_ELAPSED_TIME, MEAL_AMOUNT, AFTER_EXERCISE) "
                             "VALUES ('P0001', ?, ?, '0', ?, ?, ?, ?, ?, '', '', '', '', '')",
                             {r.day, r.time, r.saveDay, r.saveTz, r.glucose, r.mark, QString::fromUtf8(r.meal)}))
            return false;
    return RecordsDb::patient("P0001", QStringLiteral("山田 太郎"), QStringLiteral("ﾔﾏﾀﾞ ﾀﾛｳ"));
}

// An unreadable golden file gives a text instead of empty bytes, so that an empty output can never
// pass as equal to it.
QByteArray golden(const QString &name)
{
    QFile f(QStringLiteral(KELVANE_TEST_SRC_DIR "/tests/exchange/golden/") + name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("missing golden file");
}

} // namespace

class HinkaiHl7Tests : public QObject {
    Q_OBJECT
    Hl7Fixture fx;

    // The period must be set before the window opens; start and end are both 4 January. The window
    // returned is the single instance that cleanup() unloads.
    Frm_HinkaiDataDisp &open()
    {
        G_SmbgPeriodStart = G_SmbgPeriodEnd = QStringLiteral("20240104");
        F_HinkaiDataDisp_Open();
        return FormOf<Frm_HinkaiDataDisp>();
    }
    QStringList written() const { return Hl7Fixture::files(fx.outDir); }

private slots:
    void init()
    {
        QVERIFY(fx.init());
        QVERIFY(storedReadings());
        G_HL7_TYPE = QStringLiteral("1");
        G_HL7_FILLTER = QStringLiteral("1");
        G_HL7_COMMENT_ADD = QStringLiteral("2");
    }
    void cleanup()
    {
        // FormOf would create a window where none is open, hence the FormLoaded test first. Some
        // tests leave the grid changed, so the flag is cleared before the unload.
        if (FormLoaded<Frm_HinkaiDataDisp>()) {
            FormOf<Frm_HinkaiDataDisp>().m_blnGridChanged = false;
            FormUnload<Frm_HinkaiDataDisp>();
        }
        fx.cleanup();
    }

    void buttonWritesTheGoldenFile()
    {
        Frm_HinkaiDataDisp &w = open();
        QVERIFY(w.Chk_HL7Output->isChecked());
        QVERIFY(!w.Cmd_OutputHL7->isHidden());
        w.Cmd_OutputHL7->click();
        // The whole list is compared, so a second file or another name fails too. The name is a
        // time stamp, then the patient number.
        QCOMPARE(written(), QStringList{"20240105123456-P0001.txt"});
        QFile f(fx.outDir + "/" + written().value(0));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), golden("ja_mgdl_oul.hl7"));
    }

    void unsavedChangesAskFirst()
    {
        Frm_HinkaiDataDisp &w = open();
        w.VsFGrid01_Click(0, 6);
        // The answer has to wait in the queue before the click; with an empty queue a Yes/No box
        // would answer Yes.
        MsgBoxScript::answer(vbNo);
        w.Cmd_OutputHL7->click();
        QCOMPARE(MsgBoxScript::shown().value(0).text, L_F_HINKAI_DATA_DISP_MESSAGE_05);
        QVERIFY(written().isEmpty());
    }

    // A folder on "A:\\" (any case) needs the removable disk: none, or one without a medium that
    // the user gives up on, writes nothing; any other folder gets no disk test.
    void removableDisk_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<bool>("removable");
        QTest::addColumn<QList<int>>("answers");
        QTest::addColumn<QStringList>("boxes");
        QTest::addColumn<int>("files");
        const QString none = L_C_MDL_MESSAGE_MESSAGE_31, insert = L_C_MDL_MESSAGE_MESSAGE_32;
        QTest::newRow("no drive") << "A:\\HL7" << false << QList<int>{} << QStringList{none} << 0;
        // Each Yes asks for the disk again, so two Yes and one No make three boxes, and the No
        // ends the output without a file.
        QTest::newRow("no disk, Yes twice then No")
            << "a:\\" << true << QList<int>{vbYes, vbYes, vbNo} << QStringList{insert, insert, insert} << 0;
        QTest::newRow("drive C: no test") << "C:\\HL7" << false << QList<int>{} << QStringList{} << 1;
    }
    void removableDisk()
    {
        QFETCH(QString, folder);
        QFETCH(bool, removable);
        QFETCH(QList<int>, answers);
        QTemporaryDir sys;
        // A small imitation of the system's device tree with one disk, sdz. Its "removable" file
        // alone differs between the rows.
        QDir().mkpath(sys.filePath("block/sdz/device"));
        auto put = [&](const QString &rel, const QByteArray &text) {
            QFile f(sys.filePath(rel));
            return f.open(QIODevice::WriteOnly) && f.write(text) == text.size();
        };
        QVERIFY(put("block/sdz/removable", removable ? "1\n" : "0\n") && put("block/sdz/device/type", "0\n"));
        // The global root is put back right after the output, ahead of the comparisons, because a
        // failing QCOMPARE leaves the function at once.
        const QString oldRoot = G_SysRoot;
        G_SysRoot = sys.path();
        Frm_HinkaiDataDisp &w = open();
        G_HL7_SAVE_PATH = folder;
        for (int a : answers)
            MsgBoxScript::answer(a);
        w.S_HinkaiHL7_Output();
        G_SysRoot = oldRoot;
        QStringList shown;
        // Only the two disk messages count here; other boxes of the output are left out of the
        // comparison.
        for (const ShownBox &b : MsgBoxScript::shown())
            if (b.text == L_C_MDL_MESSAGE_MESSAGE_31 || b.text == L_C_MDL_MESSAGE_MESSAGE_32)
                shown << b.text;
        QFETCH(QStringList, boxes);
        QCOMPARE(shown, boxes);
        QFETCH(int, files);
        // The file may land in the output folder or in Kelvane/SaveData under the test's home, so
        // both are counted.
        const int written = int(Hl7Fixture::files(fx.outDir).size() +
                                Hl7Fixture::files(fx.home->file("Kelvane/SaveData")).size());
        QCOMPARE(written, files);
    }

    void saveWritesWhenTicked_data()
    {
        QTest::addColumn<QString>("otherSys");
        QTest::addColumn<int>("files");
        QTest::newRow("own receiver") << "" << 1;
        QTest::newRow("TIREMEX: nothing") << "TIREMEX" << 0;
    }
    void saveWritesWhenTicked()
    {
        QFETCH(QString, otherSys);
        G_HL7_OTHERSYS = otherSys;
        Frm_HinkaiDataDisp &w = open();
        // The click changes the grid, so the save has something to store. The box after it gets no
        // scripted answer and returns its first button.
        w.VsFGrid01_Click(0, 6);
        w.Cmd_Save_Normal->click();
        QCOMPARE(MsgBoxScript::shown().value(0).text, L_F_HINKAI_DATA_DISP_MESSAGE_03);
        QFETCH(int, files);
        QCOMPARE(int(written().size()), files);
    }
};

KELVANE_TEST(HinkaiHl7Tests);
#include "hl7_tests.moc"
