// Every date box of the windows, typed into as a person does: a date its month lacks never reaches
// what the window reads or stores. The box keeps the date it held, the window's action runs on that
// date without a date message, and the box shows it again once the focus leaves. Each box shows its
// whole date in every language's font.
#include "common/recordsfixture.h"
#include "app/linkseams.h"
#include "app/windows.h"
#include "common/keys.h"
#include "daytable/smbgdatadisp.h"
#include "frame/windowtable.h"
#include "otherdata/otherdata.h"
#include "otherdata/otherstore.h"
#include "otherdata/weightgraph.h"
#include "patients/editpatient.h"
#include "platform/clock.h"
#include "platform/dateinput.h"
#include "platform/forms.h"
#include "readings/hinkaidatadisp.h"
#include "reception/measstore.h"
#include "records/carriers.h"
#include "records/config.h"
#include "records/patient.h"
#include "records/worktable.h"
#include "records/zones.h"
#include "uitexts/uitexts_gen.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <functional>

namespace {
// init saves this patient, and the window builders below load or pick it by this id, so they work
// only after init has run.
const QString kPatient = QStringLiteral("P1");

// The builders below open a window and return one of these. The lambdas hold references to that
// window, so a Box must not be used once cleanup has unloaded the forms. An empty done or marked
// means the window has no such check, and the tests look for that before calling them.
struct Box {
    T_DateInput *input = nullptr;
    std::function<void()> act;     // what the window does with its boxes
    std::function<QString()> kept; // what that must leave as it was
    std::function<bool()> done;    // that the action ran, where it leaves a trace
    std::function<bool()> marked;  // that the window counts its edit as unsaved, where it does
};

// Matches the whole text of a box. The list runs from the last MsgBoxScript::clear, so a test
// clears it just before the action it wants to judge.
bool boxShown(const QString &text)
{
    for (const ShownBox &b : MsgBoxScript::shown())
        if (b.text == text)
            return true;
    return false;
}

// Opens the window through the menu hook, which init must have filled. The patient and the last
// measuring day, the later of the two days init saves, are set before the hook runs.
Frm_SmbgDataDisp &dayTable()
{
    S_CurrentPatient_Load(kPatient);
    G_LastMeasDate = QStringLiteral("20240502");
    G_MenuWindowHooks().dayTable();
    return FormOf<Frm_SmbgDataDisp>();
}

// Here kept reads the stored row, so it shows what the save wrote and not what the window
// displays. The box with message 14 is the trace that the save ran.
Box birthday()
{
    Frm_EditPatientInf &f = F_EditPatient_Prepare(0);
    f.show();
    // findText gives -1 for an id that is not in the list, so the patient must be stored before
    // the window is prepared.
    f.S_ListIndex_Set(f.Cmb_PatientID, f.Cmb_PatientID->findText(kPatient));
    return {f.ImDate_Birthday, [&f] { QTest::mouseClick(f.Cmd_Save, Qt::LeftButton); },
            [] { return RecordsDb::row("SELECT BIRTHDAY FROM INF_PATIENT WHERE PATIENT_ID = ?", {kPatient}).join('|'); },
            [] { return boxShown(L_F_EDIT_PATIENT_INF_MESSAGE_14); }, [&f] { return f.m_intEditFlg == -1; }};
}

// The fill count is taken while the Box is built. done then asks for a higher one, which proves
// that the requery filled the table again even though the period stayed the same.
Box dayTableBox(bool end)
{
    Frm_SmbgDataDisp &w = dayTable();
    const int fills = w.F_FillCount_Get();
    return {end ? w.ImDate_EDate : w.ImDate_SDate, [&w] { w.Cmd_Requery_Click(); },
            [] { return G_SmbgPeriodStart + '-' + G_SmbgPeriodEnd; }, [&w, fills] { return w.F_FillCount_Get() > fills; }};
}

// The way in is the day table's own button, so both windows are loaded afterwards and cleanup has
// to unload both.
Box readingsBox(bool end)
{
    dayTable().Cmd_HinkaiData_Click();
    Frm_HinkaiDataDisp &w = FormOf<Frm_HinkaiDataDisp>();
    return {end ? w.ImDate_EDate : w.ImDate_SDate, [&w] { w.Cmd_Requery->click(); },
            [] { return G_HinkaiPeriodStart + '-' + G_HinkaiPeriodEnd; }};
}

// Works on item 0, the one init defines. The row count in kept also catches a requery that leaves
// the dates alone but loads other rows.
Box otherDataBox(bool end)
{
    dayTable().Cmd_OtherData_Click();
    Frm_OtherData &w = FormOf<Frm_OtherData>();
    return {end ? w.ImDate_EDate[0] : w.ImDate_SDate[0], [&w] { w.Cmd_Requery_Click(0); },
            [&w] { return w.m_strSDate[0] + '-' + w.m_strEDate[0] + ':' + QString::number(w.F_Item_Get(0).Count); }};
}

Box weightBox(bool end)
{
    dayTable().Cmd_Weight_Click();
    Frm_SmbgGraphWeight &w = FormOf<Frm_SmbgGraphWeight>();
    return {end ? w.ImDate_EDate : w.ImDate_SDate, [&w] { w.Cmd_Requery_Click(); },
            [&w] {
                return w.F_First_Get().toString(Qt::ISODate) + '-' + w.F_Last_Get().toString(Qt::ISODate) + ':' +
                       QString::number(w.F_Weights_Get().size());
            }};
}

// Holds functions, not windows: the data methods can read names and size without opening anything,
// and a window opens only when its entry is called. The position in this list is the "box" value
// of a test row.
const std::vector<std::pair<const char *, std::function<Box()>>> &boxes()
{
    static const std::vector<std::pair<const char *, std::function<Box()>>> all{
        {"patient birthday", birthday},
        {"day table first day", [] { return dayTableBox(false); }},
        {"day table last day", [] { return dayTableBox(true); }},
        {"readings first day", [] { return readingsBox(false); }},
        {"readings last day", [] { return readingsBox(true); }},
        {"other data first day", [] { return otherDataBox(false); }},
        {"other data last day", [] { return otherDataBox(true); }},
        {"weight first day", [] { return weightBox(false); }},
        {"weight last day", [] { return weightBox(true); }},
    };
    return all;
}
} // namespace

class DateBoxTests : public QObject {
    Q_OBJECT
    RecordsDb db;

    // The box of the test's row, its window shown and active, and the date it holds.
    bool openRow(Box &b, QDate &held)
    {
        // Reads the current data row, so a test that calls openRow needs an int column named
        // "box".
        QFETCH(int, box);
        b = boxes()[size_t(box)].second();
        if (!b.input)
            return false;
        QWidget *window = b.input->window();
        window->show();
        window->activateWindow();
        // A widget gets the keyboard focus only in the active window, so typing has to wait for
        // this.
        if (!QTest::qWaitFor([window] { return window->isActiveWindow(); }, 20000))
            return false;
        // An empty or invalid date fails here, since the tests measure everything against the held
        // one.
        held = b.input->F_Date_Get();
        return held.isValid();
    }

private slots:
    // Runs before each data row, so each starts from newly stored records, the same settings and a
    // fixed clock.
    void init()
    {
        QVERIFY(db.open());
        S_WindowTable_Fill();
        S_LinkSeams_Install();
        // A fixed day shortly after the second reading keeps windows that read this clock
        // independent of the day the test runs.
        Clock_Set(QDateTime(QDate(2024, 5, 10), QTime(10, 0)));
        G_OperationLock = false;
        G_HL7_OUTPUT_FLG = "0";
        G_KAISEKI_KIKAN = "1";
        G_SMBG_GRID_MODE = "0";
        G_TERM_ID = "PC-01";
        G_AutoPrintFlg = false;
        G_CmdLinePatientFlg = false;
        G_AutoDispPatientId.clear();
        QVERIFY(RecordsDb::patient(kPatient, "Alice", "カナ"));
        QVERIFY(RecordsDb::exec("UPDATE INF_PATIENT SET BIRTHDAY = '19650314', METER_SERIAL = '0' WHERE PATIENT_ID = ?",
                                {kPatient}));
        S_CurrentPatient_Load(kPatient);
        S_Config_Save();
        S_TimeZone_Save();
        for (const QString day : {"2024/04/20", "2024/05/02"}) {
            QString mark = "0";
            QVERIFY(S_SlotReading_Save(kPatient, day, "07:10", "1", QString(), "120", mark, QString()));
            QVERIFY(S_Reading_Save(kPatient, day, "07:10", QString(), QString(), "120", QString(), QString(), QString(),
                                   QString(), QString(), "1"));
        }
        // An UPDATE reaches only rows that exist, so this must follow the saves above.
        QVERIFY(RecordsDb::exec("UPDATE DATA_MEAS SET WEIGHT = '60' WHERE PATIENT_ID = ?", {kPatient}));
        T_OtherSettings s;
        s.Name = "Hb";
        s.Unit = "%";
        s.YMin = "0";
        s.YMax = "10";
        T_OtherInfo item;
        QVERIFY(F_OtherInfo_Save(kPatient, 0, s, item));
        // A single value, 6.5, inside the item's range of 0 to 10.
        QVERIFY(RecordsDb::exec("INSERT INTO DATA_OTHER01 (PATIENT_ID, MEAS_DAY, D01, B01) VALUES (?, '20240301', '6.5', '')",
                                {kPatient}));
    }
    void cleanup()
    {
        // The change flags are cleared before the unload, so an edit left by a test no longer
        // counts as unsaved. The check comes first because a row loads only some of the windows.
        if (FormLoaded<Frm_HinkaiDataDisp>()) {
            FormOf<Frm_HinkaiDataDisp>().m_blnGridChanged = false;
            FormOf<Frm_HinkaiDataDisp>().m_blnZoneChanged = false;
        }
        if (FormLoaded<Frm_SmbgDataDisp>())
            FormOf<Frm_SmbgDataDisp>().G_ReDrawFlg = 0;
        // Windows opened from the day table go before the day table itself, and the database
        // closes only after all of them.
        FormUnload<Frm_OtherData>();
        FormUnload<Frm_SmbgGraphWeight>();
        FormUnload<Frm_HinkaiDataDisp>();
        FormUnload<Frm_SmbgDataDisp>();
        FormUnload<Frm_EditPatientInf>();
        G_MenuWindowHooks() = MenuWindowHooks();
        G_PATIENT_ID.clear();
        Clock_Reset();
        db.close();
    }

    void impossibleDateKeepsTheHeldOne_data()
    {
        QTest::addColumn<int>("box");
        for (int i = 0; i < int(boxes().size()); ++i)
            QTest::newRow(boxes()[size_t(i)].first) << i;
    }
    void impossibleDateKeepsTheHeldOne()
    {
        Box b;
        QDate held;
        QVERIFY(openRow(b, held));
        const QString heldText = b.input->F_Text_Get();
        const QString before = b.kept();

        // Qt ignores setFocus on a widget that already has the focus, so without this no new focus
        // event would come.
        b.input->clearFocus(); // it may hold the focus since the window opened
        b.input->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(b.input->hasFocus());
        // No year has a 30 February, so the held year always gives an impossible date. For the
        // birthday 1965-03-14 this types 19650230: the text becomes 1965/02/30 while the date
        // stays 14 March.
        const QString typed = QString::number(held.year()) + "0230";
        QTest::keyClicks(b.input, typed);
        QCOMPARE(b.input->F_Text_Get(), QString::number(held.year()) + "/02/30");
        QCOMPARE(b.input->F_Date_Get(), held);

        // Only boxes shown by the action itself may count for done and for the date message check.
        MsgBoxScript::clear();
        b.act();
        QCOMPARE(b.kept(), before);
        QVERIFY(!b.done || b.done());
        QVERIFY(!boxShown(L_F_SMBG_DATA_DISP_D_MESSAGE_03));
        // The action may have hidden the window. The text can be checked on leaving only while the
        // box is visible; the date is compared in either case.
        if (b.input->isVisible()) {
            b.input->clearFocus();
            QTRY_COMPARE(b.input->F_Text_Get(), heldText);
        }
        QCOMPARE(b.input->F_Date_Get(), held);
    }

    // Up with the cursor put in the month steps the month, and the window learns of it as of a typed
    // date.
    void upStepsTheMonthUnderTheCursor_data() { impossibleDateKeepsTheHeldOne_data(); }
    void upStepsTheMonthUnderTheCursor()
    {
        Box b;
        QDate held;
        QVERIFY(openRow(b, held));
        // Without this, a window already marked as edited would pass the last check with no help
        // from the key.
        QVERIFY(!b.marked || !b.marked());

        // Created after the window opened, so changes made while it was filled are not counted.
        QSignalSpy changed(b.input, &T_DateInput::textChanged);
        // The position just after the first capital M lies inside the month: with yyyy/MM/dd the
        // index is 5 and the cursor goes to 6.
        QVERIFY(testkit::clickAt(b.input->findChild<QLineEdit *>(), b.input->displayFormat().indexOf(QLatin1Char('M')) + 1));
        QTest::keyClick(b.input, Qt::Key_Up);
        // The birthday goes from 1965-03-14 to 1965-04-14. addMonths falls back to the month's
        // last day where the day does not exist.
        QCOMPARE(b.input->F_Date_Get(), held.addMonths(1));
        QVERIFY(changed.count() > 0);
        QVERIFY(!b.marked || b.marked());
    }

    // The whole date in the box's field, in the design font of Japanese and in the font English's
    // texts give, and the box clear of the controls beside it.
    void wholeDateShown_data()
    {
        QTest::addColumn<int>("box");
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("size");
        // Two rows per box, one for each language, with the font size as the last value.
        for (int i = 0; i < int(boxes().size()); ++i) {
            QTest::addRow("%s, Japanese", boxes()[size_t(i)].first) << i << "Japanese" << 0;
            QTest::addRow("%s, English", boxes()[size_t(i)].first) << i << "English" << 8;
        }
    }
    void wholeDateShown()
    {
        QFETCH(int, box);
        QFETCH(QString, language);
        QFETCH(int, size);
        // Made before the window is built and kept until the test ends, so the window is created
        // and measured under this font.
        const testkit::LanguageFont languageFont(language, "Tahoma", size);
        const Box b = boxes()[size_t(box)].second();
        QVERIFY(b.input);
        b.input->window()->show();
        QVERIFY(QTest::qWaitForWindowExposed(b.input->window()));
        const auto *field = b.input->findChild<QLineEdit *>();
        QVERIFY(field && !b.input->F_Text_Get().isEmpty());
        // The field keeps 2 px a side and a pixel for the cursor.
        const int need = QFontMetrics(field->font()).horizontalAdvance(field->text()) + 5;
        QVERIFY2(need <= field->width(), qPrintable(QStringLiteral("%1 needs %2 px, has %3").arg(field->text()).arg(need).arg(field->width())));
        // Siblings share the parent's coordinates, so their rectangles compare directly. Hidden
        // widgets and separate windows are skipped, and edges that merely touch do not count as an
        // overlap.
        for (QObject *o : b.input->parentWidget()->children()) {
            const auto *w = qobject_cast<QWidget *>(o);
            if (w && w != b.input && w->isVisible() && !w->isWindow())
                QVERIFY2(!w->geometry().intersects(b.input->geometry()), w->metaObject()->className());
        }
    }
};

KELVANE_TEST(DateBoxTests);
#include "dateboxes_tests.moc"
