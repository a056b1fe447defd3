// The interface language decides every weekday name the system writes, on any desktop locale: the
// weekday graphs split the days, the day table's date column, a report header's date and the
// calendar of the date inputs, for Japanese and English on C, Japanese and British desktops; and
// the weekday graphs of a language whose texts are still the built-in Japanese ones.
#include "app/windows_comparison.h"
#include "common/recordsfixture.h"
#include "common/testkit.h"
#include "common/textdb.h"
#include "comparison/weekday.h"
#include "daytable/daytable.h"
#include "frame/globals.h"
#include "frame/grid.h"
#include "frame/language.h"
#include "frame/locale_format.h"
#include "frame/slots.h"
#include "frame/windowtable.h"
#include "platform/clock.h"
#include "platform/dateinput.h"
#include "platform/forms.h"
#include "platform/screen.h"
#include "records/carriers.h"
#include "records/patient.h"
#include "reports/printblocks.h"
#include "uitexts/uitexts_gen.h"

#include <QCalendarWidget>
#include <QFile>
#include <QtTest>
#include <memory>

namespace {
// Sample patient D has values on every day of these two weeks (Monday 2025/01/20 to Sunday 02/02).
const QString kPatient = QStringLiteral("999999999999999");
const QString kFrom = QStringLiteral("20250120"), kTo = QStringLiteral("20250202");

// Each weekday canvas holds its share of the all-days canvas, and together they hold all of it.
void weekGraph_Check()
{
    G_WeekSelZone = 0;
    auto *w = static_cast<Frm_SmbgGraphGluWeek *>(G_MenuWindowHooks().smbgGraphGluWeek());
    QVERIFY(w);
    for (int c = 1; c <= 9; ++c) {
        long days = 0;
        for (int k = 1; k <= 7; ++k) {
            QVERIFY2(w->m_typGluStats[k].RowCount > 0, qPrintable(F_WeekTitle_Get(k) + " is empty"));
            days += w->m_typJikanCols[k][c].Count;
        }
        QCOMPARE(days, w->m_typJikanCols[0][c].Count);
    }
}
} // namespace

class DesktopLocaleTest : public QObject {
    Q_OBJECT
    RecordsDb db;
    std::unique_ptr<testkit::TempHome> home;

    // The program's start-up on a desktop whose locale is `desktop`, the language file naming
    // `language`; the text database holds only `rows` (table names) of that language, as the
    // clinic's own texts are none of this test's business. Then the sample patient's period.
    void start(const QString &language, const QString &desktop, const QStringList &rows)
    {
        QVERIFY(db.open(true));
        home = std::make_unique<testkit::TempHome>(true);
        G_LanguageFile = home->file("Resource/Language.txt");
        G_MessageDbPath = home->file("Resource/MessageData_V.mdb");
        home->write("Resource/Language.txt", language.toUtf8() + "\r\n");
        {
            TextDb text(G_MessageDbPath);
            for (int t = 0; t < g_uiTextTableCount; ++t)
                text.exec(QStringLiteral("DELETE FROM ") + QLatin1String(g_uiTextTables[t].name));
            for (const QString &table : rows)
                text.row(table, language, table == QLatin1String("C_COMMON") ? QVariantMap{{"FONT_SIZE_1", "9"}} : QVariantMap{});
        }
        S_UserLocale_Set(QLocale(desktop));
        S_Language_Load();
        S_LocaleFormat_Set();
        QCOMPARE(G_Language, language);
        S_SlotTable_Init();
        S_CurrentPatient_Load(kPatient);
        G_SmbgPeriodStart = kFrom;
        G_SmbgPeriodEnd = kTo;
    }

private slots:
    void initTestCase() { S_ComparisonWindows_Register(); }
    void cleanup()
    {
        FormUnload<Frm_SmbgGraphGluWeek>();
        Clock_Reset();
        if (home) {
            QFile::remove(G_LanguageFile);
            S_Language_Load(); // the built-in texts again
            home.reset();
        }
        S_UserLocale_Set(QLocale::system());
        db.close();
    }

    void weekdayNamesFollowTheInterfaceLanguage_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("desktop");
        QTest::addColumn<QString>("monday");   // the day table's first row
        QTest::addColumn<QString>("saturday"); // its sixth
        QTest::addColumn<QString>("printed");  // the report header's date
        QTest::addColumn<QString>("weekTitles");
        const QString ja = QStringLiteral("日,月,火,水,木,金,土"), en = QStringLiteral("Su,Mo,Tu,We,Th,Fr,Sa");
        for (const char *desktop : {"C.UTF-8", "ja_JP.UTF-8", "en_GB.UTF-8"})
            QTest::addRow("Japanese on %s", desktop) << "Japanese" << desktop << "01/20(月)" << "01/25(土)"
                                                     << "2026/12/18 金曜日" << ja;
        QTest::newRow("English on C.UTF-8") << "English" << "C.UTF-8" << "01/20(Mon)" << "01/25(Sat)"
                                            << "2026/12/18 Friday" << en;
        QTest::newRow("English on ja_JP.UTF-8") << "English" << "ja_JP.UTF-8" << "01/20(Mon)" << "01/25(Sat)"
                                                << "2026/12/18 Friday" << en;
        QTest::newRow("English on en_GB.UTF-8") << "English" << "en_GB.UTF-8" << "20/01(Mon)" << "25/01(Sat)"
                                                << "Friday 18/12/2026" << en;
    }
    void weekdayNamesFollowTheInterfaceLanguage()
    {
        QFETCH(QString, language);
        QFETCH(QString, desktop);
        QFETCH(QString, monday);
        QFETCH(QString, saturday);
        QFETCH(QString, printed);
        QFETCH(QString, weekTitles);
        const QString friday = language == QLatin1String("Japanese") ? QStringLiteral("金曜日") : QStringLiteral("Friday");
        // Weekday texts made by the loader; English week titles made from the weekday names (the
        // Japanese formats and titles are the built-in ones).
        QStringList rows{QStringLiteral("C_COMMON")};
        if (language == QLatin1String("English"))
            rows << QStringLiteral("S_DATE_FORMAT");
        start(language, desktop, rows);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(L_S_DATE_FORMAT_WEEK_TITLES_01, weekTitles);

        // The day table: the weekday in brackets, and the weekend mark that looks for the
        // Saturday text in it.
        T_Grid day, summary;
        S_SmbgGrids_Define(day, summary);
        S_SmbgGrid01_Init(day);
        S_SmbgData_Load(day);
        QCOMPARE(day.F_Text_Get(2, DAYCOL_DATE), monday);
        QCOMPARE(day.F_Text_Get(7, DAYCOL_DATE), saturday);
        QCOMPARE(day.F_CellBackColor_Get(7, DAYCOL_DATE), F_VbColor(kDaySaturday));

        weekGraph_Check();
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(F_WeekTitle_Get(5), friday);

        // A report header's date of today.
        Clock_Set(QDateTime(QDate(2026, 12, 18), QTime(10, 0)));
        const QString header = F_ReportHeader_Get(QStringLiteral("T"), kPatient, QStringLiteral("D"), {}, {}, false);
        QCOMPARE(header.section(QStringLiteral("||"), 1), L_F_OTHER_DATA_HEADER_04 + printed);

        // The drop-down calendar of a date input.
        T_DateInput input;
        input.S_Format_Set(L_S_DATE_FORMAT_IMPUTMAN_01, L_S_DATE_FORMAT_CALENDAR_01, L_S_DATE_FORMAT_WEEK_TITLES_01);
        QCOMPARE(input.calendarWidget()->locale().dayName(5, QLocale::LongFormat), friday);
    }

    // A language without rows of its own keeps the Japanese weekday texts while its dates carry
    // its own names: the graphs still split by the days themselves.
    void weekGraphOfALanguageWithoutItsTexts()
    {
        start(QStringLiteral("Polish"), QStringLiteral("C.UTF-8"), {});
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(L_C_COMMON_8, QStringLiteral("月"));
        weekGraph_Check();
    }
};

KELVANE_TEST(DesktopLocaleTest);
#include "test_desktop_locale.moc"
