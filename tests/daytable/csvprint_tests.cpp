// The day table's CSV output and input, its print button and its display modes.
#include "daytable_fixture.h"

#include "common/filelimit.h"
#include "common/testkit.h"
#include "daytable/daytable.h"
#include "daytable/smbgdatadisp.h"
#include "app/windows_print.h"
#include "frame/windowtable.h"
#include "platform/codepage.h"
#include "platform/filedialog.h"
#include "platform/forms.h"
#include "platform/msgbox.h"
#include "reports/printer.h"
#include "uitexts/uitexts_gen.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#define DAYLINE QString("2024/01/10,110,150,,,,,,,07:30,09:15,,,,,,,\"8\",\"\",\"\",\"\",,,,,,,,,65.5,\"朝食抜き\",\"\",")

class DayTableCsvPrintTests : public QObject
{
    Q_OBJECT
    DayTableDb db;
    MenuWindowHooks m_hooks;
    QTemporaryDir m_dir;

    Frm_SmbgDataDisp &open()
    {
        Frm_SmbgDataDisp &w = FormOf<Frm_SmbgDataDisp>();
        w.Form_Load();
        w.show();
        return w;
    }

private slots:
    void init()
    {
        QVERIFY(db.open());
        m_hooks = G_MenuWindowHooks();
        G_MenuWindowHooks().selectPatient2Hide = [] {};
        G_MenuWindowHooks().selectPatient2Return = [] {};
        Clock_Set(QDateTime(QDate(2024, 2, 10), QTime(9, 0)));
        T_DayRow r;
        r.PatientId = DayTableDb::kPatient;
        r.MeasDay = "20240110";
        r.Glucose = {"110", "150", "", "", "", "", "", ""};
        r.GluTime = {"0730", "0915", "", "", "", "", "", ""};
        r.Insulin = {"8", "", "", ""};
        r.Weight = "65.5";
        r.Memo01 = "朝食抜き";
        S_DayRow_Save(r);
        G_LastMeasDate = "20240110";
        MsgBoxScript::clear();
        FileDialogScript::begin();
    }
    void cleanup()
    {
        FileDialogScript::end();
        if (FormLoaded<Frm_SmbgDataDisp>()) {
            auto &w = FormOf<Frm_SmbgDataDisp>();
            w.G_ReDrawFlg = 0;
            w.F_Unload();
        }
        G_MenuWindowHooks() = m_hooks;
        G_PRINTER_NAME.clear();
        db.close();
    }

    // The file holds the days of the date inputs (even unapplied), in the system code page, and
    // ends with one more line break; the default name carries the patient and today.
    void csvOutput()
    {
        Frm_SmbgDataDisp &w = open();
        const QString path = m_dir.filePath("out.csv");
        FileDialogScript::answer(path);
        w.ImDate_SDate->S_Date_Set(QDate(2024, 1, 11)); // not applied: the file follows the inputs
        w.Cmd_OutputCsv_Click();
        QCOMPARE(FileDialogScript::asked().last().dir, QString("SMBG_P0001_2024-02-10.CSV"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray headerOnly = f.readAll();
        f.close();
        QVERIFY(headerOnly.endsWith("\r\n\r\n"));
        QCOMPARE(headerOnly.count("\r\n"), 2);
        QCOMPARE(MsgBoxScript::shown().last().text, L_F_SMBG_DATA_DISP_D_MESSAGE_05);

        w.ImDate_SDate->S_Date_Set(QDate(2024, 1, 1));
        FileDialogScript::answer(path);
        w.Cmd_OutputCsv_Click();
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        const QByteArray header = headerOnly.left(headerOnly.size() - 2);
        QVERIFY(bytes.startsWith(header));
        const QByteArray line = bytes.mid(header.size());
        QVERIFY(line.startsWith(F_SysEncode(DAYLINE)));
        QVERIFY(line.endsWith("\r\n\r\n"));
        QCOMPARE(line.count("\r\n"), 2);
    }

    // A write that fails part way (the disk fills up) leaves the earlier file whole and no
    // temporary file, and says so instead of reporting the file written.
    void csvOutputFailingPartWay()
    {
        Frm_SmbgDataDisp &w = open();
        QTemporaryDir dir;
        const QString path = dir.filePath("out.csv");
        w.ImDate_SDate->S_Date_Set(QDate(2024, 1, 1));
        FileDialogScript::answer(path);
        QVERIFY(testkit::earlierFileKeptOnDiskFull(path, [&] { w.Cmd_OutputCsv_Click(); }));
        QCOMPARE(MsgBoxScript::shown().size(), 1);
        QVERIFY(MsgBoxScript::shown().last().text != L_F_SMBG_DATA_DISP_D_MESSAGE_05);
        QCOMPARE(MsgBoxScript::shown().last().style, int(vbExclamation));
    }

    // Cancelling the dialog writes nothing and says nothing.
    void csvOutputCancelled()
    {
        Frm_SmbgDataDisp &w = open();
        FileDialogScript::answer(QString());
        w.Cmd_OutputCsv_Click();
        QVERIFY(MsgBoxScript::shown().isEmpty());
    }

    // The import goes through the CSV import with flag 1; afterwards the table shows what is
    // stored, with the period moved to the new latest day. Unsaved edits are asked about before
    // the import, and keeping them imports nothing.
    void csvInput()
    {
        Frm_SmbgDataDisp &w = open();
        const QString path = m_dir.filePath("in.csv");
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("x");
        f.close();
        int imports = 0;
        G_MenuWindowHooks().csvGluDataLoad = [&](const QString &file, const QString &id, int flag) {
            ++imports;
            [&] { QCOMPARE(file, path); QCOMPARE(id, DayTableDb::kPatient); QCOMPARE(flag, 1); }();
            DayTableDb::day(QDate(2024, 2, 5), {99, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                                std::nullopt, std::nullopt, std::nullopt});
            return true;
        };
        w.VsFGrid01->S_Text_Set(5, 1, "123");
        w.S_CellText_Edited(5, 18, "edited");
        QCOMPARE(w.G_ReDrawFlg, short(-1));

        FileDialogScript::answer(path);
        MsgBoxScript::answer(vbYes);
        MsgBoxScript::answer(vbNo); // keep the edits: no import
        w.Cmd_InputCsv_Click();
        QCOMPARE(imports, 0);
        QCOMPARE(MsgBoxScript::shown().first().text,
                 L_F_SMBG_DATA_DISP_D_MESSAGE_08 + "山田太郎( P0001 ) " + L_F_SMBG_DATA_DISP_D_MESSAGE_09);
        QCOMPARE(MsgBoxScript::shown().last().text, L_F_SMBG_DATA_DISP_D_MESSAGE_02);
        QCOMPARE(w.VsFGrid01->F_Text_Get(5, 18), QString("edited"));

        FileDialogScript::answer(path);
        MsgBoxScript::answer(vbYes);
        MsgBoxScript::answer(vbYes);
        w.Cmd_InputCsv_Click();
        QCOMPARE(imports, 1);
        QCOMPARE(G_LastMeasDate, QString("20240205"));
        QCOMPARE(G_SmbgPeriodEnd, QString("20240205"));
        QCOMPARE(w.G_ReDrawFlg, short(0));
        const int last = w.VsFGrid01->rowCount() - 1;
        QCOMPARE(w.F_RowDay_Get(last), QString("20240205"));
        QCOMPARE(w.VsFGrid01->F_Text_Get(last, 1), QString("99"));
        for (int r = 2; r <= last; ++r)
            QVERIFY(w.VsFGrid01->F_Text_Get(r, 18) != "edited");
    }

    // The table is disabled while its report is laid out and enabled again on every path; a
    // window that was already disabled stays disabled.
    void printGuard()
    {
        Frm_SmbgDataDisp &w = open();
        w.Cmd_Print_Click();
        QCOMPARE(MsgBoxScript::shown().last().text, L_C_COMMON_ERR_NO_PRINTER_1);
        G_PRINTER_NAME = "PDF";
        bool disabledWhilePrinting = false;
        S_PrintWindows_Register();
        G_MenuWindowHooks().dayTablePrint = [&]() -> bool {
            disabledWhilePrinting = !w.isEnabled();
            throw std::runtime_error("printer gone");
        };
        w.Cmd_Print_Click();
        QVERIFY(disabledWhilePrinting);
        QVERIFY(w.isEnabled());
        QCOMPARE(MsgBoxScript::shown().last().style & vbCritical, int(vbCritical)); // the failure is told
        G_MenuWindowHooks().dayTablePrint = [] { return false; };
        w.setEnabled(false); // held by an earlier printout
        w.Cmd_Print_Click();
        QVERIFY(!w.isEnabled());
        w.setEnabled(true);
    }

    // The display mode button walks the modes with their column widths.
    void displayModes()
    {
        Frm_SmbgDataDisp &w = open();
        T_Grid *g = w.VsFGrid01;
        struct Widths { QString mode; int insulin, meal, memo; };
        const QList<Widths> steps{{"1", 810, 600, 0}, {"2", 0, 0, 0}, {"3", 0, 0, 5000}, {"0", 810, 600, 2700}};
        for (const Widths &s : steps) {
            w.Cmd_DispChange_Click();
            QCOMPARE(G_SMBG_GRID_MODE, s.mode);
            for (int c = 9; c <= 12; ++c)
                QCOMPARE(g->F_ColWidth_Get(c), s.insulin);
            for (int c = 13; c <= 16; ++c)
                QCOMPARE(g->F_ColWidth_Get(c), s.meal);
            QCOMPARE(g->F_ColWidth_Get(DAYCOL_MEMO), s.memo);
        }
    }
};

KELVANE_TEST(DayTableCsvPrintTests);
#include "csvprint_tests.moc"
