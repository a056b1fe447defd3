/*
 * Checks the traffic between the G_ settings globals and the single row of INF_MASTER:
 * S_Master_Load fills the globals from the row and adds defaults, S_Master_Save writes them back,
 * and S_MasterColumn_Update changes one column. Every test begins with cleared globals and a new,
 * empty table open as G_Db, so a test that needs a row inserts it itself. Rows are prepared and
 * read back with plain SQL through run and scalar, which lets load and save be checked separately.
 */
#include "common/testkit.h"
#include "frame/basedb.h"
#include "frame/db.h"
#include "frame/globals.h"
#include "frame/locale_format.h"
#include "platform/apppath.h"
#include "platform/msgbox.h"
#include "settings/master.h"
#include "uitexts/uitexts_gen.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QVariant>

namespace {

// Returns the first column of the first row. A failed query and an empty result both give an
// invalid QVariant, which reads as 0, as an empty text and as null, much like a Null column; where
// an empty text must be told from Null, the tests count rows with = '' instead.
QVariant scalar(const QString &sql)
{
    QSqlQuery q(G_Db);
    if (!q.exec(sql) || !q.next())
        return QVariant();
    return q.value(0);
}

bool run(const QString &sql)
{
    QSqlQuery q(G_Db);
    return q.exec(sql);
}

} // namespace

class MasterTests : public QObject
{
    Q_OBJECT
    QTemporaryDir *m_dir = nullptr;
    QString m_language, m_dateSep, m_inputFormat;

    // An empty INF_MASTER of the current schema, open as G_Db.
    void openEmpty()
    {
        const QString path = m_dir->filePath("Pradix.mdb");
        QVERIFY(F_BaseDbSchema_Create(path));
        QVERIFY(F_Db_Open(path, G_DbConnName, &G_Db));
    }

private slots:
    void init()
    {
        m_language = G_Language;
        m_dateSep = G_DateSep;
        m_inputFormat = L_S_DATE_FORMAT_IMPUTMAN_01;
        MsgBoxScript::begin();
        m_dir = new QTemporaryDir;
        S_MasterGlobals_Clear();
        openEmpty();
    }
    void cleanup()
    {
        // Closed before the folder goes, because some platforms do not delete a file that is still
        // open.
        S_SharedDb_Close();
        delete m_dir;
        MsgBoxScript::end();
        G_Language = m_language;
        G_DateSep = m_dateSep;
        L_S_DATE_FORMAT_IMPUTMAN_01 = m_inputFormat;
        S_MasterGlobals_Clear();
    }

    void emptyTableDefaults_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QStringList>("expected"); // unit, max1, max2, min1, min2, file-name pattern
        QTest::newRow("Japanese") << "Japanese" << QStringList{"1", "301", "301", "70", "70", "YYYYMMDDHHNNSS-"};
        QTest::newRow("Korean") << "Korean" << QStringList{"0", "168", "168", "38", "38", "YYYYMMDDHHNNSS-"};
        // All three languages are loaded with the input format mm/dd/yyyy, but only English takes
        // its order for the file name: without the slashes it gives mmddyyyy, followed by HHNNSS-.
        // Japanese and Korean keep YYYYMMDD.
        QTest::newRow("English m/d/y") << "English" << QStringList{"0", "168", "168", "38", "38", "mmddyyyyHHNNSS-"};
    }
    void emptyTableDefaults()
    {
        QFETCH(QString, language);
        QFETCH(QStringList, expected);
        G_Language = language;
        G_DateSep = "/";
        L_S_DATE_FORMAT_IMPUTMAN_01 = "mm/dd/yyyy";
        S_Master_Load();
        QVERIFY(MsgBoxScript::shown().isEmpty());
        QCOMPARE((QStringList{G_UNIT_FLG, G_NORMAL_MAX1, G_NORMAL_MAX2, G_NORMAL_MIN1, G_NORMAL_MIN2, G_HL7_FILE_NM_FMT}),
                 expected);
        const QStringList rest = {G_KEIKOKU_KIKAN, G_KAISEKI_KIKAN, G_MAIL_SEND, G_MAIL_ATTACH_2, G_RETURN_PRINT_2,
                                  G_START_LOCK, G_PRINT_PREVIEW, G_PRINT_COUNT, G_SMBG_GRID_MODE, G_RECEIVE_MODE,
                                  G_AUTO_SAVE, G_AUTO_DISP, G_JIKAN_GRAPH_LINE, G_CONDITION_MODE1, G_CONDITION_SEX1,
                                  G_CONDITION_DTYPE1, G_HL7_OUTPUT_FLG, G_HL7_TYPE, G_HL7_FILLTER, G_HL7_COMMENT_ADD,
                                  G_HL7_COMMENT_INFO, G_HL7_COMMENT_TYPE, G_HL7_FILE_NM_ADD, G_HL7_FILE_NM_SUFFIX};
        QCOMPARE(rest, (QStringList{"2", "1", "0", "000000000000", "000000000000", "0", "0", "1", "0", "0", "0", "0",
                                    "1", "0", "0", "2", "0", "0", "0", "1", "0", "0", "1", ".txt"}));
        QCOMPARE(G_HL7_SAVE_PATH, F_AppPath() + "/Kelvane/SaveData/");
        QVERIFY(G_CLINIC_NAME.isEmpty() && G_PASSWORD.isEmpty() && G_HL7_FILE_NM_PREFIX.isEmpty());
    }

    void rowValues_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("set"); // SET list applied to the one row
        QTest::addColumn<QStringList>("expected"); // unit, max1, max2, min1, min2
        // Only the exact text 1 means mg/dL. '2' here and ' 1' in the next row both load as 0 and
        // bring the mmol/L limits with them.
        QTest::newRow("unit 2 reads as mmol/L") << "English" << "UNIT_FLG = '2'" << QStringList{"0", "168", "168", "38", "38"};
        QTest::newRow("unit with blank") << "English" << "UNIT_FLG = ' 1'" << QStringList{"0", "168", "168", "38", "38"};
        // The stored 0 is overruled and the unset limits get the mg/dL defaults 301, 70 and 70.
        // NORMAL_MAX1 is a number, so its 168 stays although it is the default of the other unit.
        QTest::newRow("Japanese forces mg/dL") << "Japanese" << "UNIT_FLG = '0', NORMAL_MAX1 = '168'"
                                               << QStringList{"1", "168", "301", "70", "70"};
        // 'ab' is no number and becomes 301, '250' and '6.5' are kept as written, and the unset
        // NORMAL_MIN2 becomes 70; one bad limit does not reset the others.
        QTest::newRow("each limit by itself") << "English" << "UNIT_FLG = '1', NORMAL_MAX1 = 'ab', NORMAL_MAX2 = '250', NORMAL_MIN1 = '6.5'"
                                              << QStringList{"1", "301", "250", "6.5", "70"};
    }
    void rowValues()
    {
        QFETCH(QString, language);
        QFETCH(QString, set);
        QFETCH(QStringList, expected);
        G_Language = language;
        QVERIFY(run("INSERT INTO INF_MASTER (CLINIC_NAME) VALUES ('c')"));
        QVERIFY(run("UPDATE INF_MASTER SET " + set));
        S_Master_Load();
        QCOMPARE((QStringList{G_UNIT_FLG, G_NORMAL_MAX1, G_NORMAL_MAX2, G_NORMAL_MIN1, G_NORMAL_MIN2}), expected);
    }

    void partnerOverrideAndFilterFlags()
    {
        G_Language = "Japanese";
        QVERIFY(run("INSERT INTO INF_MASTER (HL7_OTHERSYS, HL7_FILE_NM_FMT, HL7_FILE_NM_PREFIX, HL7_FILE_NM_ADD, "
                    "CONDITION_C_SEX1, CONDITION_C_ID1, CONDITION_ID1, CONDITION_KANA1) "
                    "VALUES ('SORANEX', 'YYYY', 'X', '2', '2', '1', '  12 ', ' ｱ ')"));
        // This partner name replaces the row's own file-name settings: the format YYYY becomes
        // empty, the add flag 2 becomes 0, the prefix X becomes Result, and the suffix is 00.dat.
        S_Master_Load();
        QCOMPARE((QStringList{G_HL7_FILE_NM_FMT, G_HL7_FILE_NM_ADD, G_HL7_FILE_NM_PREFIX, G_HL7_FILE_NM_SUFFIX}),
                 (QStringList{"", "0", "Result", "00.dat"}));
        // A filter flag is on only for 1: the stored 2 and the Null of CONDITION_C_KANA1 both load
        // as 0.
        QCOMPARE(G_CONDITION_C_SEX1, short(0));
        QCOMPARE(G_CONDITION_C_ID1, short(1));
        QCOMPARE(G_CONDITION_C_KANA1, short(0)); // Null
        QCOMPARE(G_CONDITION_ID1, QStringLiteral("12"));
        QCOMPARE(G_CONDITION_KANA1, QStringLiteral("ｱ"));
        // The name is matched case-sensitively, so in lower case it leaves the row's YYYY, X and 2
        // in force. The globals are not cleared in between; the second load has to overwrite the
        // partner's values.
        QVERIFY(run("UPDATE INF_MASTER SET HL7_OTHERSYS = 'soranex'"));
        S_Master_Load();
        QCOMPARE(G_HL7_FILE_NM_FMT, QStringLiteral("YYYY"));
        QCOMPARE(G_HL7_FILE_NM_PREFIX, QStringLiteral("X"));
        QCOMPARE(G_HL7_FILE_NM_ADD, QStringLiteral("2"));
    }

    void emptyTableKeepsPreviousValues()
    {
        G_Language = "English";
        G_CLINIC_NAME = "Previous clinic";
        // English alone would default to 0. The 1 already in the global survives the load, and the
        // limit below follows it: 301, not 168.
        G_UNIT_FLG = "1";
        G_KEIKOKU_KIKAN = "4";
        S_Master_Load();
        QCOMPARE(G_CLINIC_NAME, QStringLiteral("Previous clinic"));
        QCOMPARE(G_KEIKOKU_KIKAN, QStringLiteral("4"));
        QCOMPARE(G_NORMAL_MAX1, QStringLiteral("301"));
    }

    void loadStopsAtMissingColumn()
    {
        QVERIFY(run("DROP TABLE INF_MASTER"));
        QVERIFY(run("CREATE TABLE INF_MASTER (CLINIC_NAME VARCHAR(50), PASSWORD VARCHAR(255))"));
        QVERIFY(run("INSERT INTO INF_MASTER VALUES ('Clinic', '')"));
        S_Master_Load();
        QCOMPARE(MsgBoxScript::shown().size(), 1);
        QCOMPARE(MsgBoxScript::shown().first().icon(), int(vbCritical));
        QVERIFY(MsgBoxScript::shown().first().text.startsWith("3265:"));
        // The load stops where it fails and does not take back what it has already read.
        QCOMPARE(G_CLINIC_NAME, QStringLiteral("Clinic"));
        QVERIFY(G_KEIKOKU_KIKAN.isEmpty()); // no defaults after the failure
    }

    void saveInsertsThenUpdates()
    {
        G_Language = "English";
        // With no row yet, this fills the globals with defaults, which the first save then writes;
        // HL7_SAVE_PATH below is one of them.
        S_Master_Load();
        G_CLINIC_NAME = "O'Brien's clinic";
        G_CONDITION_KANA1 = "ｵ'";
        G_CONDITION_C_LOWGLU1 = 1;
        QVERIFY(S_Master_Save());
        QVERIFY(MsgBoxScript::shown().isEmpty());
        QCOMPARE(scalar("SELECT COUNT(*) FROM INF_MASTER").toInt(), 1);
        QCOMPARE(scalar("SELECT MAIL_ADDR FROM INF_MASTER").toString(), QString(""));
        // Empty settings are stored as empty texts, not as Null.
        QCOMPARE(scalar("SELECT COUNT(*) FROM INF_MASTER WHERE PASSWORD = '' AND CONDITION_ID1 = ''").toInt(), 1);
        QCOMPARE(scalar("SELECT CONDITION_C_LOWGLU1 FROM INF_MASTER").toString(), QStringLiteral("1"));
        QCOMPARE(scalar("SELECT HL7_SAVE_PATH FROM INF_MASTER").toString(), F_AppPath() + "/Kelvane/SaveData/");
        QVERIFY(scalar("SELECT HL7_TYPE FROM INF_MASTER").isNull()); // never written

        G_MASTER_MAIL_ADDR = "clinic@example.org";
        S_Master_Save();
        QCOMPARE(scalar("SELECT MAIL_ADDR FROM INF_MASTER").toString(), QStringLiteral("clinic@example.org"));
        G_MASTER_MAIL_ADDR.clear(); // an emptied address is stored empty
        G_KAISEKI_KIKAN = "3";
        S_Master_Save();
        // Both are set straight in the table; the next save must leave them as they are although
        // the globals know nothing of the change.
        QVERIFY(run("UPDATE INF_MASTER SET HL7_TYPE = '1', HL7_OTHERSYS = 'SORANEX'"));
        S_Master_Save();
        QCOMPARE(scalar("SELECT COUNT(*) FROM INF_MASTER").toInt(), 1);
        // The || operator yields Null as soon as one operand is Null, so this also proves that the
        // emptied address is stored as an empty text.
        QCOMPARE(scalar("SELECT MAIL_ADDR || '|' || KAISEKI_KIKAN || '|' || HL7_TYPE || '|' || HL7_OTHERSYS FROM INF_MASTER").toString(),
                 QStringLiteral("|3|1|SORANEX"));

        // An earlier value would survive a load that failed to set it, so the globals are emptied
        // to make sure that the texts below come from the row.
        S_MasterGlobals_Clear();
        S_Master_Load();
        QCOMPARE(G_CLINIC_NAME, QStringLiteral("O'Brien's clinic"));
        QCOMPARE(G_CONDITION_KANA1, QStringLiteral("ｵ'"));
        QCOMPARE(G_MASTER_MAIL_ADDR, QString());
        QCOMPARE(G_CONDITION_C_LOWGLU1, short(1));
    }

    void saveFailureWritesNothing()
    {
        QVERIFY(run("DROP TABLE INF_MASTER"));
        QVERIFY(run("CREATE TABLE INF_MASTER (CLINIC_NAME VARCHAR(50), PASSWORD VARCHAR(255))"));
        QVERIFY(run("INSERT INTO INF_MASTER VALUES ('Old', '')"));
        G_CLINIC_NAME = "New";
        // The table has CLINIC_NAME but lacks other columns the save writes. The whole save fails:
        // the row keeps Old, while the global keeps New.
        S_Master_Save();
        QCOMPARE(MsgBoxScript::shown().size(), 1);
        QCOMPARE(MsgBoxScript::shown().first().icon(), int(vbCritical));
        QCOMPARE(scalar("SELECT CLINIC_NAME FROM INF_MASTER").toString(), QStringLiteral("Old"));
        QCOMPARE(G_CLINIC_NAME, QStringLiteral("New"));
    }

    void passwordStoredAsHash()
    {
        QVERIFY(run("INSERT INTO INF_MASTER (CLINIC_NAME, PASSWORD) VALUES ('c', 'Secret1')"));
        S_Master_Load();
        QCOMPARE(G_PASSWORD, QStringLiteral("Secret1")); // a plain password of an older file
        QVERIFY(F_Password_Check("Secret1", G_PASSWORD));
        QVERIFY(!F_Password_Check("secret1", G_PASSWORD));
        // The save turns the plain password into its hash and puts the hash into G_PASSWORD as
        // well, so that the global and the row agree and the next save finds nothing left to hash.
        S_Master_Save();
        const QString stored = scalar("SELECT PASSWORD FROM INF_MASTER").toString();
        QVERIFY(stored.startsWith("$pbkdf2-sha256$"));
        QVERIFY(!stored.contains("Secret1"));
        QCOMPARE(G_PASSWORD, stored);
        QVERIFY(F_Password_Check("Secret1", stored));
        QVERIFY(!F_Password_Check("Secret2", stored));
        QVERIFY(!F_Password_Check("", stored));
        S_Master_Save(); // an already hashed password is kept as it is
        QCOMPARE(scalar("SELECT PASSWORD FROM INF_MASTER").toString(), stored);
        // A fresh salt every time: the same password never gives the same text.
        QVERIFY(F_PasswordHash_Get("Secret1") != F_PasswordHash_Get("Secret1"));
        // An empty password has no hash. Empty means that none is set, and then only an empty
        // entry passes.
        QCOMPARE(F_PasswordHash_Get(""), QString());
        QVERIFY(F_Password_Check("", ""));
        QVERIFY(!F_Password_Check("x", ""));
        // A ten-character entry that looks like the form's beginning is a plain password.
        QVERIFY(F_Password_Check("$pbkdf2-sh", "$pbkdf2-sh"));

        G_PASSWORD.clear();
        S_Master_Save();
        QCOMPARE(scalar("SELECT COUNT(*) FROM INF_MASTER WHERE PASSWORD = ''").toInt(), 1);
    }

    void columnUpdate()
    {
        G_Language = "English";
        S_Master_Load();
        G_CLINIC_NAME = "c";
        S_Master_Save();
        // QSqlRecord is a copy of the row with its values, so it outlives the lambda's query and
        // the updates below.
        const QSqlRecord before = [] { QSqlQuery q(G_Db); q.exec("SELECT * FROM INF_MASTER"); q.next(); return q.record(); }();
        S_MasterColumn_Update("SMBG_GRID_MODE", "2");
        // If this name went into the statement as it stands, CLINIC_NAME would change too. The
        // refusal accounts for the one message box counted below.
        S_MasterColumn_Update("CLINIC_NAME = 'x', PASSWORD", "y"); // not a column: refused
        S_MasterColumn_Update("MAIL_SEND", QString());
        QCOMPARE(scalar("SELECT COUNT(*) FROM INF_MASTER WHERE MAIL_SEND = ''").toInt(), 1);
        S_MasterColumn_Update("MAIL_SEND", before.value("MAIL_SEND").toString());
        QCOMPARE(MsgBoxScript::shown().size(), 1);
        QSqlQuery q(G_Db);
        QVERIFY(q.exec("SELECT * FROM INF_MASTER") && q.next());
        for (int i = 0; i < before.count(); ++i) {
            const QString name = before.fieldName(i);
            if (name == "SMBG_GRID_MODE")
                QCOMPARE(q.value(i).toString(), QStringLiteral("2"));
            else
                QCOMPARE(q.value(i), before.value(i));
        }
    }
};

KELVANE_TEST(MasterTests);
#include "master_tests.moc"
