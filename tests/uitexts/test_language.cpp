// Language choice and text loading: the language file, the text database's rows, NULLs, the
// fall-backs to the built-in texts, and the error that ends the program.
#include "common/testkit.h"
#include "common/textdb.h"
#include "frame/globals.h"
#include "frame/language.h"
#include "frame/locale_format.h"
#include "platform/msgbox.h"
#include "platform/progend.h"
#include "uitexts/uitexts_gen.h"

#include <QDialogButtonBox>
#include <QFile>
#include <QPushButton>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariantMap>

namespace {

// Tests how the interface language is chosen and how its texts reach the global text variables.
// Most cases write a language file and rows into a scratch text database, run S_Language_Load,
// then compare the globals, the chosen name and the message boxes shown. Those globals belong to
// the whole process, so init empties the text tables first and cleanup loads the built-in texts
// again before the scratch home goes. Three outcomes are kept apart: a missing row or an unusable
// database leaves built-in texts, a NULL column gives an empty one, and a damaged table ends the
// program.
QVariant null() { return QVariant(QMetaType(QMetaType::QString)); }

} // namespace

// Qt Test runs init and cleanup around each data row, not just around each test function, so a row
// may delete or damage its database without harm to the next one.
class LanguageLoadTest : public QObject {
    Q_OBJECT
    std::unique_ptr<testkit::TempHome> home;

    // Writes the bytes unchanged, so line ends, trailing blanks and a missing final line end reach
    // the loader just as the case spells them. The path is the one init put in G_LanguageFile.
    void setLanguageFile(const QByteArray &bytes) { home->write("Resource/Language.txt", bytes); }

private slots:
    void init()
    {
        home = std::make_unique<testkit::TempHome>(true);
        G_LanguageFile = home->file("Resource/Language.txt");
        G_MessageDbPath = home->file("Resource/MessageData_V.mdb");
        // A failed check in init makes Qt Test skip the case, so a home without the text database
        // shows up here and not as a puzzling text mismatch later.
        QVERIFY(QFile::exists(G_MessageDbPath));
        // Each case writes the rows it reads: none of the languages that ship are assumed.
        {
            // The inner block ends this TextDb before the case opens or deletes the same file.
            TextDb db(G_MessageDbPath);
            // Rows are deleted but the tables stay. A table without a row falls back to its
            // built-in texts, while a missing table would end the program.
            for (int t = 0; t < g_uiTextTableCount; ++t)
                db.exec(QStringLiteral("DELETE FROM ") + QLatin1String(g_uiTextTables[t].name));
        }
        QFile::remove(G_LanguageFile); // each case writes its own language file
        // A fixed locale keeps the results independent of the machine that runs the tests. Cases
        // about the locale set their own afterwards.
        S_UserLocale_Set(QLocale(QLocale::English, QLocale::UnitedStates));
        MsgBoxScript::clear();
    }
    void cleanup()
    {
        // The file must go before the reload. With no language chosen the loader does not open the
        // database, so this works even after a case that removed or damaged it; with the file
        // still there, a damaged table would end the program again.
        QFile::remove(G_LanguageFile);
        S_Language_Load(); // back to the built-in texts for the next case
        // Released last, because the reload above still uses paths inside this home.
        home.reset();
    }

    void noLanguageChosen_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<bool>("exists");
        QTest::newRow("no file") << QByteArray() << false;
        QTest::newRow("empty file") << QByteArray() << true;
        // A blank first line counts as no language; the loader does not move on to the name on the
        // second line.
        QTest::newRow("blank first line") << QByteArray("   \r\nEnglish\r\n") << true;
    }
    void noLanguageChosen()
    {
        QFETCH(QByteArray, file);
        QFETCH(bool, exists);
        // Without a language the text database is never opened: it need not exist.
        QFile::remove(G_MessageDbPath);
        if (exists)
            setLanguageFile(file);
        // Wrong values on purpose: the built-in texts must be written again by this load, not
        // merely left over from an earlier one.
        L_F_MENU_MAIN_D_CMD_EXIT_1 = QStringLiteral("stale");
        G_FONT_SIZE_1 = 99;

        S_Language_Load();

        QCOMPARE(G_Language, QStringLiteral("Japanese"));
        // Also catches an open that would create the missing file.
        QVERIFY(!QFile::exists(G_MessageDbPath));
        QCOMPARE(L_F_MENU_MAIN_D_CMD_EXIT_1, QStringLiteral(" 終 了"));
        QCOMPARE(L_F_MENU_MAIN_D_FRM_DISP_MESLOCK_1, QStringLiteral(" データ転送 "));
        QCOMPARE(L_C_COMMON_ETC_TIME_0, QStringLiteral(" 時間"));
        // Number 1 is the long name of Monday and number 14 the short name of Sunday, so these two
        // checks cover both lengths and both ends of the week.
        QCOMPARE(L_C_COMMON_1, QStringLiteral("月曜日"));
        QCOMPARE(L_C_COMMON_14, QStringLiteral("日"));
        QCOMPARE(L_C_MDL_MESSAGE_MESSAGE_29, QString());
        QCOMPARE(L_S_DATE_FORMAT_WEEK_TITLES_01, QStringLiteral("日,月,火,水,木,金,土"));
        QCOMPARE(L_F_CSV_GLU_DATA_MESSAGE_06, QStringLiteral("読込レコード　　　　　　  ："));
        QCOMPARE(QStringList({G_PERIOD_CHAR_1, G_PERIOD_CHAR_2, G_AFTERMEAL_MARK_1, G_AFTERMEAL_MARK_2, G_AFTERMEAL_MARK_3}),
                 QStringList({"～", "～", "○", "手動", "自動"}));
        QCOMPARE(G_FONT_NAME_1, QStringLiteral("ＭＳ Ｐゴシック"));
        QCOMPARE(G_FONT_SIZE_1, short(10));
        QVERIFY(MsgBoxScript::shown().isEmpty());
    }

    // The chosen language's rows replace the texts table by table; NULL gives the empty text.
    void languageRowsLoaded()
    {
        setLanguageFile("English\r\nsecond line is ignored\r\n");
        {
            TextDb db(G_MessageDbPath);
            // Columns left out here are NULL in the row, just like the one given null():
            // AFTERMEAL_MARK_2 is not named and comes out empty below.
            db.row("C_COMMON", "English",
                   {{"FONT_NAME_1", "Tahoma"}, {"FONT_SIZE_1", "9"}, {"PERIOD_CHAR_1", "-"}, {"PERIOD_CHAR_2", "~"},
                    {"AFTERMEAL_MARK_1", "A"}, {"ETC_TIME_1", "hours"}, {"ERR_NO_DATA_1", null()},
                    {"TZ_NAME_1", "Breakfast"}});
            db.row("F_MENU_MAIN_D", "English", {{"CMD_EXIT_1", "Exit"}, {"FRM_DISP_MESLOCK_1", "Transfer"}});
            // The value "not read" must not appear: for the exact name English the week titles are
            // fixed in the code, while the other columns of this row are used.
            db.row("S_DATE_FORMAT", "English", {{"WEEK_TITLES_01", "not read"}, {"GRAPH_01", "dd/mm"}});
        }
        S_Language_Load();

        QCOMPARE(G_Language, QStringLiteral("English"));
        QCOMPARE(L_F_MENU_MAIN_D_CMD_EXIT_1, QStringLiteral("Exit"));
        // The row holds "Transfer" and the loader adds one blank on each side, so row texts are
        // stored without them.
        QCOMPARE(L_F_MENU_MAIN_D_FRM_DISP_MESLOCK_1, QStringLiteral(" Transfer "));
        QCOMPARE(L_F_MENU_MAIN_D_MESSAGE_02, QString()); // in the row, but NULL
        QCOMPARE(L_F_MENU_MAINTE_D_CMD_CLOSE_1, QStringLiteral("閉じる")); // no row in that table
        // An English load can thus leave Japanese texts: a table that has no row for the language
        // keeps its built-in ones.
        QCOMPARE(L_C_MDL_MESSAGE_MESSAGE_06, QStringLiteral("データベースファイルが存在しない為、プログラムの起動を中止します。"));
        QCOMPARE(L_C_COMMON_TZ_NAME_1, QStringLiteral("Breakfast"));
        QCOMPARE(L_C_COMMON_ERR_NO_DATA_1, QString());
        // The leading blank is added by the loader, and it is added to a NULL column too, as the
        // next check shows.
        QCOMPARE(L_C_COMMON_ETC_TIME_1, QStringLiteral(" hours"));
        QCOMPARE(L_C_COMMON_ETC_TIME_0, QStringLiteral(" ")); // NULL column: a single blank
        // Weekday names come from the language, not from a column of the row written above.
        QCOMPARE(L_C_COMMON_1, QStringLiteral("Monday"));
        QCOMPARE(L_C_COMMON_14, QStringLiteral("Sun"));
        QCOMPARE(L_S_DATE_FORMAT_WEEK_TITLES_01, QStringLiteral("Su,Mo,Tu,We,Th,Fr,Sa"));
        QCOMPARE(L_S_DATE_FORMAT_GRAPH_01, QStringLiteral("dd/mm"));
        QCOMPARE(G_FONT_NAME_1, QStringLiteral("Tahoma"));
        QCOMPARE(G_FONT_SIZE_1, short(9));
        QCOMPARE(G_PERIOD_CHAR_1, QStringLiteral("-"));
        QCOMPARE(G_PERIOD_CHAR_2, QStringLiteral("~"));
        QCOMPARE(G_AFTERMEAL_MARK_1, QStringLiteral("A"));
        QCOMPARE(G_AFTERMEAL_MARK_2, QString());
        QVERIFY(MsgBoxScript::shown().isEmpty());
    }

    // The tables are read with the name as written; names beginning "English" become "English"
    // only afterwards, so the week titles come from that name's row.
    void languageNameAsWritten_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("rowName");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("weekTitles");
        // G_Language ends as "English", yet the titles come from the row. The fixed English titles
        // apply to the name as written, and "English UK" is not that name.
        QTest::newRow("region word") << "English UK" << "English UK" << "English" << "row titles";
        // The quote must reach the row lookup as part of the name and not end a string inside the
        // query.
        QTest::newRow("single quote") << "O'Brien" << "O'Brien" << "O'Brien" << "row titles";
        // The trailing blank is kept, both for finding the row and in G_Language.
        QTest::newRow("trailing blank") << "Polish " << "Polish " << "Polish " << "row titles";
        // The row is found without regard to case, but the name stays "english" and does not count
        // as "English" for the fixed week titles.
        QTest::newRow("case differs") << "english" << "English" << "english" << "row titles";
        QTest::newRow("carriage return ends the line") << "Polish\rEnglish" << "Polish" << "Polish" << "row titles";
    }
    void languageNameAsWritten()
    {
        QFETCH(QString, fileName);
        QFETCH(QString, rowName);
        QFETCH(QString, language);
        QFETCH(QString, weekTitles);
        setLanguageFile(fileName.toUtf8());
        {
            TextDb db(G_MessageDbPath);
            db.row("S_DATE_FORMAT", rowName, {{"WEEK_TITLES_01", "row titles"}});
            // A second table shows that the lookup by name is not special to the date formats.
            db.row("F_PASSWORD", rowName, {{"CMD_OK_1", "OK"}});
        }
        S_Language_Load();
        QCOMPARE(G_Language, language);
        QCOMPARE(L_S_DATE_FORMAT_WEEK_TITLES_01, weekTitles);
        QCOMPARE(L_F_PASSWORD_CMD_OK_1, QStringLiteral("OK"));
    }

    // Qt's own standard buttons (every box and dialog) speak the chosen language, from Qt's
    // translations that the install script installs.
    void qtStandardButtons_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QStringList>("texts"); // Yes, No, Cancel, without accelerators
        // Empty bytes mean that no language file is written at all, which selects Japanese.
        QTest::newRow("Japanese") << QByteArray() << QStringList{"はい", "いいえ", "キャンセル"};
        QTest::newRow("English") << QByteArray("English\r\n") << QStringList{"Yes", "No", "Cancel"};
        QTest::newRow("Polish") << QByteArray("Polish\r\n") << QStringList{"Tak", "Nie", "Anuluj"};
        QTest::newRow("Chinese") << QByteArray("Chinese\r\n") << QStringList{"是", "否", "取消"};
        QTest::newRow("Korean") << QByteArray("Korean\r\n") << QStringList{"예", "아니요", "취소"};
    }
    void qtStandardButtons()
    {
        QFETCH(QByteArray, file);
        QFETCH(QStringList, texts);
        if (!file.isEmpty())
            setLanguageFile(file);
        S_Language_Load();
        // Created after the load, so that its buttons take their texts from the translation just
        // installed. No rows are written here, so the texts cannot come from the database.
        QDialogButtonBox box(QDialogButtonBox::Yes | QDialogButtonBox::No | QDialogButtonBox::Cancel);
        QStringList shown;
        // Asks for the buttons by role, because their order on screen depends on the platform. The
        // pattern removes a whole "(&Y)" or a lone "&": "&Yes" becomes "Yes", and a text ending in
        // "(&Y)" loses all four characters rather than keeping "(Y)".
        for (auto b : {QDialogButtonBox::Yes, QDialogButtonBox::No, QDialogButtonBox::Cancel})
            shown << box.button(b)->text().remove(QRegularExpression("\\(&.\\)|&"));
        QCOMPARE(shown, texts);
    }

    // The weekday texts are the language's, whatever the desktop's locale.
    void weekdayNamesFollowLanguage_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QString>("monday");
        QTest::addColumn<QString>("sunday");
        const QLocale gb(QLocale::English, QLocale::UnitedKingdom), ja(QLocale::Japanese, QLocale::Japan);
        // Each language is paired with a locale of another one, so a name taken from the locale
        // would fail the comparison.
        QTest::newRow("Japanese") << "Japanese" << gb << "月曜日" << "日";
        QTest::newRow("Korean") << "Korean" << QLocale::c() << "월요일" << "일";
        // The expected names are asked of Qt, as their spelling belongs to its locale data. Days
        // count from 1 for Monday to 7 for Sunday.
        QTest::newRow("Polish") << "Polish" << ja << QLocale(QLocale::Polish).dayName(1, QLocale::LongFormat)
                                << QLocale(QLocale::Polish).dayName(7, QLocale::ShortFormat);
    }
    void weekdayNamesFollowLanguage()
    {
        QFETCH(QString, language);
        QFETCH(QLocale, locale);
        QFETCH(QString, monday);
        QFETCH(QString, sunday);
        S_UserLocale_Set(locale);
        setLanguageFile(language.toUtf8());
        {
            TextDb db(G_MessageDbPath);
            db.row("C_COMMON", language, {{"FONT_SIZE_1", "10"}});
        }
        S_Language_Load();
        QCOMPARE(L_C_COMMON_1, monday);
        QCOMPARE(L_C_COMMON_14, sunday);
    }

    // A font size that is no number puts every text back to its built-in form; the language
    // keeps the name as read.
    void fontSizeNotANumber()
    {
        setLanguageFile("English (test)");
        {
            TextDb db(G_MessageDbPath);
            db.row("C_COMMON", "English (test)", {{"FONT_SIZE_1", "large"}, {"PERIOD_CHAR_1", "-"}});
            // This row is valid and is dropped all the same: the bad size in C_COMMON undoes the
            // texts of other tables too.
            db.row("F_MENU_MAIN_D", "English (test)", {{"CMD_EXIT_1", "Exit"}});
        }
        S_Language_Load();
        // Here the name does not become "English", although it begins with it; compare "English
        // UK" above, where the load succeeds.
        QCOMPARE(G_Language, QStringLiteral("English (test)"));
        QCOMPARE(L_F_MENU_MAIN_D_CMD_EXIT_1, QStringLiteral(" 終 了"));
        QCOMPARE(L_C_COMMON_PERIOD_CHAR_1, QStringLiteral("～"));
        QCOMPARE(G_PERIOD_CHAR_1, QStringLiteral("～"));
        QCOMPARE(G_FONT_SIZE_1, short(10));
        QVERIFY(MsgBoxScript::shown().isEmpty());
    }

    void fontSizeText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<int>("size");
        QTest::newRow("whole") << "12" << true << 12;
        QTest::newRow("blanks") << " 9 " << true << 9;
        // A tie goes to the even neighbour: 10.5 gives 10 and 11.5 gives 12, where rounding halves
        // up would give 11 and 12.
        QTest::newRow("half to even down") << "10.5" << true << 10;
        QTest::newRow("half to even up") << "11.5" << true << 12;
        QTest::newRow("empty") << "" << false << 0;
        QTest::newRow("word") << "ten" << false << 0;
        // The result is a short, which ends at 32767, so 40000 must be refused rather than
        // wrapped.
        QTest::newRow("too big") << "40000" << false << 0;
        // Common number parsers accept "inf" and "nan" as floating-point values, so these need
        // refusing by name or by range.
        QTest::newRow("infinity") << "inf" << false << 0;
        QTest::newRow("not a number") << "nan" << false << 0;
        QTest::newRow("hexadecimal") << "0x10" << false << 0;
    }
    void fontSizeText()
    {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QFETCH(int, size);
        short s = -1;
        QCOMPARE(F_FontSize_Parse(text, &s), ok);
        // After a refusal the output is not compared, so callers should rely on the return value
        // first.
        if (ok)
            QCOMPARE(int(s), size);
    }

    void unusableTextDatabase_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("exists");
        QTest::newRow("missing") << QByteArray() << false;
        QTest::newRow("not a database") << QByteArray("this is not a database file at all, just text") << true;
    }
    // A database that cannot be used is not an error: the built-in texts stand, no box appears and
    // the program goes on, but G_Language still holds the chosen name.
    void unusableTextDatabase()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, exists);
        QFile::remove(G_MessageDbPath);
        if (exists)
            home->write("Resource/MessageData_V.mdb", content);
        setLanguageFile("Polish");
        S_Language_Load();
        QCOMPARE(G_Language, QStringLiteral("Polish"));
        QCOMPARE(L_F_MENU_MAIN_D_CMD_EXIT_1, QStringLiteral(" 終 了"));
        QCOMPARE(G_FONT_NAME_1, QStringLiteral("ＭＳ Ｐゴシック"));
        // The load must neither create a missing file nor delete an unreadable one.
        QCOMPARE(QFile::exists(G_MessageDbPath), exists);
        QVERIFY(MsgBoxScript::shown().isEmpty());
    }

    // A table without a column that its loader reads, or a missing table: the error box, then
    // the program ends before any later table is read.
    void databaseErrorEndsProgram_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QString>("boxText");
        // Rebuilds the table with two of its columns and gives it a Polish row, so the loader
        // finds its row but not the other columns it asks for.
        QTest::newRow("missing column")
            << "CREATE TABLE F_COMM_FORM2 AS SELECT LANGUAGE, FRM_CAPTION_1 FROM F_COMM_FORM;"
               "DROP TABLE F_COMM_FORM; ALTER TABLE F_COMM_FORM2 RENAME TO F_COMM_FORM;"
               "INSERT INTO F_COMM_FORM (LANGUAGE, FRM_CAPTION_1) VALUES ('Polish', 'Czeka')"
            << "3265:Item not found in this collection.";
        QTest::newRow("missing table") << "DROP TABLE F_COMM_FORM" << "no such table";
    }
    void databaseErrorEndsProgram()
    {
        QFETCH(QString, damage);
        QFETCH(QString, boxText);
        setLanguageFile("Polish");
        {
            TextDb db(G_MessageDbPath);
            // Splitting at each semicolon is enough here, since no text inside these statements
            // contains one.
            for (const QString &sql : damage.split(';'))
                db.exec(sql);
            // These two tables lie on either side of F_COMM_FORM in load order: the first must be
            // read, the second must not.
            db.row("F_METER_SETUP", "Polish", {{"Cmd_Write", "Zapisz"}});
            db.row("F_DATA_RECEIVE_MSG", "Polish", {{"LBL_MESSAGE_1", "later"}});
        }
        L_F_DATA_RECEIVE_MSG_LBL_MESSAGE_1 = QStringLiteral("untouched");
        bool ended = false;
        // The end of the program arrives here as a ProgramEnd exception, so the checks below can
        // still run.
        try {
            S_Language_Load();
        } catch (const ProgramEnd &) {
            ended = true;
        }
        QVERIFY(ended);
        QCOMPARE(MsgBoxScript::shown().size(), 1);
        const ShownBox box = MsgBoxScript::shown().first();
        QVERIFY2(box.text.contains(boxText), qPrintable(box.text));
        // The box text is an error number, a colon and the message with no blank between, as in
        // "3265:Item".
        QVERIFY(box.text.contains(QRegularExpression("^\\d+:\\S")));
        QCOMPARE(box.icon(), int(vbCritical));
        QCOMPARE(box.buttons(), int(vbOKOnly));
        QCOMPARE(box.title, QStringLiteral("Tamrex Kelvane for Brelmonta V Series"));
        QCOMPARE(L_F_METER_SETUP_Cmd_Write, QStringLiteral("Zapisz")); // the table before was read
        QCOMPARE(L_F_DATA_RECEIVE_MSG_LBL_MESSAGE_1, QStringLiteral("untouched"));
        // The named connection must be gone even though the load was left by an exception;
        // otherwise the next load would meet the old one.
        QVERIFY(!QSqlDatabase::contains(QStringLiteral("MessageData"))); // closed on the way out
        MsgBoxScript::clear();
    }

    // A language is added as data: row files turned into the text database by the build's tool.
    void languageAddedAsRowFiles()
    {
        // The folder names the language, the file names the table, and a line holds a column name,
        // a tab and the text.
        home->write("rows/Polish/F_MENU_MAIN_D.tsv", "CMD_EXIT_1\tKoniec\nFRM_DISP_MESLOCK_1\tTransmisja\n");
        // The file holds the backslash escapes as typed characters, and the tool turns them into a
        // real carriage return and line feed. The blank before the line end is part of the text
        // and must survive.
        home->write("rows/Polish/C_MDL_MESSAGE.tsv", "MESSAGE_29\tPort\\r\\n \n");
        // Removed so that what is loaded below can come from the tool alone.
        QFile::remove(G_MessageDbPath);
        QProcess tool;
        tool.start(testkit::buildHome("tools/mkmsgdb/kelvane_mkmsgdb"), {G_MessageDbPath, home->file("rows")});
        QVERIFY(tool.waitForFinished(30000));
        QCOMPARE(tool.exitCode(), 0);
        setLanguageFile("Polish");
        S_Language_Load();
        QCOMPARE(L_F_MENU_MAIN_D_CMD_EXIT_1, QStringLiteral("Koniec"));
        QCOMPARE(L_F_MENU_MAIN_D_FRM_DISP_MESLOCK_1, QStringLiteral(" Transmisja "));
        QCOMPARE(L_F_MENU_MAIN_D_MESSAGE_02, QString());
        QCOMPARE(L_C_MDL_MESSAGE_MESSAGE_29, QStringLiteral("Port\r\n "));
        // No row file exists for F_PASSWORD, yet the load succeeds, so the tool also creates
        // tables that have no rows.
        QCOMPARE(L_F_PASSWORD_CMD_OK_1, QStringLiteral("ＯＫ"));
    }

    // Flag 0 gives the built-in texts without touching the connection, open or not.
    void flagZeroNeverTouchesDatabase()
    {
        const UiTextTable *table = F_UiTextTable_Find("F_DB_CHANGE");
        QVERIFY(table);
        // Fills the whole table with a marker, so a text that the load skipped would still read
        // "x".
        for (int i = 0; i < table->count; ++i)
            *table->columns[i].global = QStringLiteral("x");
        // A default-constructed QSqlDatabase is not valid, so a query on it could not supply any
        // text.
        QSqlDatabase none;
        const short flag = 0;
        S_LangText_Load(*table, none, flag);
        QCOMPARE(L_F_DB_CHANGE_MESSAGE_04, QStringLiteral("は、存在しません。"));
        QCOMPARE(L_F_DB_CHANGE_Lbl_Message_2, QStringLiteral("新しいデータベース場所"));
        QVERIFY(MsgBoxScript::shown().isEmpty());
    }
};

KELVANE_TEST(LanguageLoadTest);
#include "test_language.moc"
