#include "common/recordsfixture.h"
#include "import/csvpatient.h"
#include "import/patientimport.h"
#include "platform/clock.h"
#include "platform/codepage.h"
#include "platform/filedialog.h"
#include "platform/forms.h"
#include "records/config.h"
#include "records/patient.h"
#include "frame/schema.h"
#include "uitexts/uitexts_gen.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QFile>
#include <QTableWidget>
#include <QTest>

namespace {

QString value(const QString &sql, const QVariantList &v = {})
{
    QSqlQuery q(G_Db);
    q.prepare(sql);
    for (const QVariant &x : v)
        q.addBindValue(x);
    q.exec();
    return q.next() ? (q.value(0).isNull() ? QString("<null>") : q.value(0).toString()) : QString("<none>");
}

QString patientCol(const QString &id, const QString &col)
{
    return value("SELECT " + col + " FROM INF_PATIENT WHERE PATIENT_ID = ?", {id});
}

} // namespace

class PatientImportTests : public QObject
{
    Q_OBJECT
    RecordsDb db;
    QStringList items;

    QString write(const QString &text)
    {
        const QString path = db.dir->filePath("patients.csv");
        QFile f(path);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(F_SysEncode(text));
        return path;
    }

private slots:
    void init()
    {
        QVERIFY(db.open());
        items = F_CsvPatientItems_Get();
        QCOMPARE(items.size(), 24);
        QVERIFY(RecordsDb::patient("OLD", "Old patient"));
        QVERIFY(RecordsDb::exec("UPDATE INF_PATIENT SET METER_SERIAL = 'S-OLD' WHERE PATIENT_ID = 'OLD'"));
        // The patient worked on before: its graph choices must not reach the imported patients.
        S_CurrentPatient_Load("OLD");
        G_GRAPH_TYPE_SMBG = "9";
    }
    void cleanup()
    {
        FormUnload<Frm_CsvPatient>();
        db.close();
        testkit::S_BuiltinTexts_Restore();
    }

    // Every item kind, with its conversions.
    void itemKinds_data()
    {
        QTest::addColumn<int>("item");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("stored");
        const QString p = "SELECT %1 FROM INF_PATIENT WHERE PATIENT_ID = 'N1'";
        const QString c = "SELECT %1 FROM INF_CONFIG WHERE PATIENT_ID = 'N1'";
        const QString z = "SELECT %1 FROM INF_TIMEZONE WHERE PATIENT_ID = 'N1'";
        QTest::newRow("kana") << 3 << "ﾔﾏﾀﾞ" << p.arg("NAME_KANA") << "ﾔﾏﾀﾞ";
        QTest::newRow("serial") << 4 << "12345678901" << p.arg("METER_SERIAL") << "1234567890";
        QTest::newRow("serial empty") << 4 << "" << p.arg("METER_SERIAL") << "<null>";
        QTest::newRow("no serial item") << 0 << "" << p.arg("METER_SERIAL") << "0";
        QTest::newRow("high limit mg/dL") << 5 << "180" << c.arg("NORMAL_MAX1") << "180";
        QTest::newRow("high limit no number") << 5 << "abc" << c.arg("NORMAL_MAX1") << "301";
        QTest::newRow("high limit 2") << 6 << "250.5" << c.arg("NORMAL_MAX2") << "250";
        QTest::newRow("low limit") << 7 << "65" << c.arg("NORMAL_MIN1") << "65";
        QTest::newRow("low limit 2") << 8 << "60" << c.arg("NORMAL_MIN2") << "60";
        QTest::newRow("breakfast 7:30") << 9 << "7:30" << z.arg("ZONE_01") << "0730";
        QTest::newRow("breakfast 25:00") << 9 << "25:00" << z.arg("ZONE_01") << "0600";
        QTest::newRow("late night") << 13 << "2:15" << z.arg("ZONE_05") << "0215";
        QTest::newRow("type 2") << 14 << "2型" << p.arg("DM_TYPE") << "2";
        QTest::newRow("type word") << 14 << "IDDM" << p.arg("DM_TYPE") << "1";
        QTest::newRow("type empty") << 14 << "" << p.arg("DM_TYPE") << "3";
        QTest::newRow("no type item") << 0 << "" << p.arg("DM_TYPE") << "<null>";
        QTest::newRow("mail") << 15 << "a@b.c" << p.arg("MAIL_ADDR") << "a@b.c";
        QTest::newRow("sex 男") << 16 << "男性" << p.arg("SEIBETU") << "1";
        QTest::newRow("sex f") << 16 << "female" << p.arg("SEIBETU") << "2";
        QTest::newRow("sex other") << 16 << "x" << p.arg("SEIBETU") << "<null>";
        QTest::newRow("birthday") << 17 << "1985/05/12" << p.arg("BIRTHDAY") << "19850512";
        QTest::newRow("birthday no date") << 17 << "soon" << p.arg("BIRTHDAY") << "<null>";
        QTest::newRow("post") << 18 << "123-4567" << p.arg("POSTNO") << "123-4567";
        QTest::newRow("address") << 19 << "\nTokyo\nChuo" << p.arg("ADDRESS") << "\r\nTokyo\r\nChuo";
        QTest::newRow("tel") << 20 << "03-1234" << p.arg("TELNO") << "03-1234";
        QTest::newRow("contact") << 21 << "Hanako" << p.arg("RENRAKU_NAME") << "Hanako";
        QTest::newRow("contact tel") << 22 << "090" << p.arg("RENRAKU_TEL") << "090";
        QTest::newRow("relation") << 23 << "wife" << p.arg("RENRAKU_KANKEI") << "wife";
        QTest::newRow("graph choice of the clinic") << 0 << "" << c.arg("GRAPH_TYPE_SMBG") << "<null>";
    }
    void itemKinds()
    {
        QFETCH(int, item);
        QFETCH(QString, field);
        QFETCH(QString, sql);
        QFETCH(QString, stored);
        const T_PatientImportResult r =
            F_CsvPatients_Import({items[1], items[2], item ? items[item] : QString()}, {{" N1 ", "Name", field}});
        QCOMPARE(r.written, qint64(1));
        if (QTest::currentDataTag() == QString("graph choice of the clinic"))
            QVERIFY(value(sql) != "9");
        else
            QCOMPARE(value(sql), stored);
        QVERIFY(MsgBoxScript::shown().isEmpty());
        // The patient current before the import is current again, with its own values.
        QCOMPARE(G_PATIENT_ID, QString("OLD"));
        QCOMPARE(G_PATIENT_NM, QString("Old patient"));
    }

    void limitsInMmol()
    {
        G_UNIT_FLG = "0";
        G_NORMAL_MAX1 = "160";
        F_CsvPatients_Import({items[1], items[2], items[5], items[7]}, {{"A", "a", "5.5", "3.9"}, {"B", "b", "120", ""}});
        QCOMPARE(value("SELECT NORMAL_MAX1 FROM INF_CONFIG WHERE PATIENT_ID = 'A'"), QString("55"));
        QCOMPARE(value("SELECT NORMAL_MIN1 FROM INF_CONFIG WHERE PATIENT_ID = 'A'"), QString("39"));
        QCOMPARE(value("SELECT NORMAL_MAX1 FROM INF_CONFIG WHERE PATIENT_ID = 'B'"), QString("160"));
    }

    // Refusals are listed in column order; records without ID or name are listed too.
    void refusals()
    {
        // The progress window counts every record, written, refused or passed over.
        struct Recorder : T_ProgressSink {
            QString task;
            int max = -1, last = -1;
            bool unloaded = false;
            void Show(const QString &t) override { task = t; }
            void S_Max_Set(int steps) override { max = steps; }
            void S_Step_Set(int n) override { last = n; }
            void Unload() override { unloaded = true; }
        } progress;
        const T_PatientImportResult r = F_CsvPatients_Import(
            {items[1], items[2], items[4]},
            {{"OLD", "x", "S-OLD"},           // ID in use (serial too: one line)
             {"N1", "y", "S-OLD"},            // serial in use
             {"ABCDEFGHIJKLMNOP1", "z", ""},  // stored as its first 15
             {"ABCDEFGHIJKLMNOP2", "w", ""},  // the same 15: refused
             {"", "v", ""},                   // no ID
             {"N2", "u", "S2"}},
            &progress);
        QCOMPARE(progress.task, L_F_PROGRESS_BAR_FRM_CAPTION_5);
        QCOMPARE(progress.max, 6);
        QCOMPARE(progress.last, 6);
        QVERIFY(progress.unloaded);
        QCOMPARE(r.written, qint64(2));
        QCOMPARE(r.refused, qint64(3));
        QCOMPARE(r.errorList, "OLD : " + L_F_CSV_PATIENT_MESSAGE_11 + "\r\nN1 : " + L_F_CSV_PATIENT_MESSAGE_12
                                  + "\r\nABCDEFGHIJKLMNO : " + L_F_CSV_PATIENT_MESSAGE_11 + "\r\n(5) : "
                                  + L_F_CSV_PATIENT_MESSAGE_13 + "\r\n");
        QCOMPARE(patientCol("ABCDEFGHIJKLMNO", "PATIENT_NM"), QString("z"));
        QCOMPARE(patientCol("OLD", "PATIENT_NM"), QString("Old patient"));
        int style = 0;
        QCOMPARE(F_CsvPatientSummary_Get(r, &style), L_F_CSV_PATIENT_MESSAGE_05 + "\r\n\r\n" + r.errorList);
        QCOMPARE(style, vbOKOnly | vbExclamation);
    }

    // The cut of an ID to 15 keeps whole characters: one of two UTF-16 units at the cut goes
    // whole, never half of it into the database; a later ID that agrees in what is left is refused.
    void idCutKeepsWholeCharacters()
    {
        const T_PatientImportResult r = F_CsvPatients_Import(
            {items[1], items[2]},
            {{"ABCDEFGHIJKLMN" + QStringLiteral("\U0002000B"), "a"}, {"ABCDEFGHIJKLMN" + QStringLiteral("\U0002000C"), "b"}});
        QCOMPARE(r.written, qint64(1));
        QCOMPARE(r.refused, qint64(1));
        QCOMPARE(patientCol("ABCDEFGHIJKLMN", "PATIENT_NM"), QString("a"));
        QCOMPARE(r.errorList, "ABCDEFGHIJKLMN : " + L_F_CSV_PATIENT_MESSAGE_11 + "\r\n");
    }

    // A record the patient editor would refuse is refused and listed with the editor's reason; the
    // other records of the file are written.
    void editorRefusals()
    {
        Clock_Set(QDateTime(QDate(2024, 6, 1), QTime(9, 0)));
        G_UNIT_FLG = "1";
        const QString nul = QString("N") + QChar(0) + "X";
        const QString wide = QString(8, QChar(0x60A3)) + QString(8, QChar(0x8005)); // 16 double-byte letters
        const T_PatientImportResult r = F_CsvPatients_Import(
            {items[1], items[2], items[5], items[6], items[7], items[8], items[17]},
            {{"R1", "a", "100", "200", "120", "70", ""},          // high 1 below low 1
             {"R2", "b", "1e9", "", "", "", ""},                  // exponent
             {"R3", "c", "", "", "-5", "", ""},                   // sign
             {"R4", "d", "", "", "", "", "2024/06/02"},           // birthday after today
             {nul, "e", "", "", "", "", ""},                      // NUL inside the ID
             {"R'6", "f", "", "", "", "", ""},                    // quote
             {wide, "g", "", "", "", "", ""},                     // 30 bytes after the cut to 15
             {"R8", "h", "180", "", "0", "", "2024/06/01"}});     // fine
        Clock_Reset();
        QCOMPARE(r.written, qint64(1));
        QCOMPARE(r.refused, qint64(7));
        const QString crlf = "\r\n";
        QCOMPARE(r.errorList, "R1 : " + L_F_EDIT_PATIENT_INF_MESSAGE_09 + crlf + "R2 : " + L_F_EDIT_PATIENT_INF_MESSAGE_08
                                  + crlf + "R3 : " + L_F_EDIT_PATIENT_INF_MESSAGE_07 + crlf + "R4 : "
                                  + L_F_EDIT_PATIENT_INF_MESSAGE_27 + crlf + "N<00>X : " + L_F_EDIT_PATIENT_INF_MESSAGE_26
                                  + crlf + "R'6 : " + L_F_EDIT_PATIENT_INF_MESSAGE_01 + crlf + wide.left(15) + " : "
                                  + L_F_EDIT_PATIENT_INF_MESSAGE_02 + crlf);
        QCOMPARE(value("SELECT COUNT(*) FROM INF_PATIENT WHERE PATIENT_ID <> 'OLD'"), QString("1"));
        QCOMPARE(value("SELECT NORMAL_MIN1 FROM INF_CONFIG WHERE PATIENT_ID = 'R8'"), QString("0"));
        QCOMPARE(patientCol("R8", "BIRTHDAY"), QString("20240601"));
    }

    // How the file's bytes are read: a byte-order mark is dropped (the file is UTF-8), a file valid
    // only as UTF-8 is read as UTF-8, bytes valid in neither are said in the summary; fields lose
    // their blanks only, never their line breaks or tabs.
    void fileEncodings_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("note");
        QTest::newRow("byte-order mark") << QByteArray("\xEF\xBB\xBF") + QString("P1, 山田 ,x").toUtf8() << "P1" << "山田" << "";
        QTest::newRow("UTF-8, not Shift_JIS") << QString("P2,すずき\r\n").toUtf8() << "P2" << "すずき"
                                             << "\r\n" + L_C_MDL_MESSAGE_FILE_UTF8_1;
        QTest::newRow("invalid bytes") << QByteArray("P3,a\x80\xFF\r\n") << "P3" << "a\uFFFD\uFFFD"
                                       << "\r\n" + L_C_MDL_MESSAGE_FILE_INVALID_1;
        QTest::newRow("line break and tab kept") << F_SysEncode("P4 ,\tお名前\t,\"\nAddr \"") << "P4" << "\tお名前\t" << "";
    }
    void fileEncodings()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, id);
        QFETCH(QString, name);
        QFETCH(QString, note);
        const QString path = db.dir->filePath("patients.csv");
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(bytes);
        }
        auto &w = FormOf<Frm_CsvPatient>();
        QVERIFY(w.F_CsvFile_Read(path));
        QCOMPARE(w.vfa_Data->item(0, 1)->text(), id);
        QCOMPARE(w.vfa_Data->item(1, 1)->text(), name);
        w.vfa_Data->setItem(0, 0, new QTableWidgetItem(items[1]));
        w.vfa_Data->setItem(1, 0, new QTableWidgetItem(items[2]));
        if (w.vfa_Data->rowCount() > 2)
            w.vfa_Data->setItem(2, 0, new QTableWidgetItem(items[19]));
        w.Cmd_Save_Click();
        QCOMPARE(MsgBoxScript::shown().last().text, L_F_CSV_PATIENT_MESSAGE_02 + note);
        QCOMPARE(MsgBoxScript::shown().last().icon(), int(note.contains(L_C_MDL_MESSAGE_FILE_INVALID_1) ? vbExclamation : vbInformation));
        QCOMPARE(patientCol(id, "PATIENT_NM"), name);
        if (QTest::currentDataTag() == QString("line break and tab kept"))
            QCOMPARE(patientCol(id, "ADDRESS"), QString("\r\nAddr"));
    }

    // Every text field is cut to its column's width at whole characters, so that a file with one
    // over-long field in each column stores every record: a character of two UTF-16 units at the
    // cut goes whole, a kanji at the cut stays, a line break at the cut goes whole.
    void longFieldsCut()
    {
        struct Long {
            int item;
            const char *column;
            QString prefix, storedPrefix; // the address's line feed becomes CR LF before the cut
            QString atCut;                // empty: a pair or a kanji, by turns
        };
        const Long longs[] = {{2, "PATIENT_NM", "", ""},   {3, "NAME_KANA", "", ""},   {19, "ADDRESS", "\n", "\r\n"},
                              {18, "POSTNO", "", ""},      {20, "TELNO", "", ""},      {21, "RENRAKU_NAME", "", ""},
                              {22, "RENRAKU_TEL", "", ""}, {23, "RENRAKU_KANKEI", "", ""}, {15, "MAIL_ADDR", "", ""},
                              {19, "ADDRESS", "", "", "\n"}};
        const QString pair = QStringLiteral("\U00020B9F"), kanji = QStringLiteral("漢字");
        QList<int> columnItems; // the file's columns after the ID: one per item
        for (const Long &l : longs)
            if (!columnItems.contains(l.item))
                columnItems << l.item;
        QStringList expected;
        QString csv;
        for (int k = 0; k < int(std::size(longs)); ++k) {
            const QString column = QLatin1String(longs[k].column);
            const int width = F_ColumnSize_Get(G_Db, "INF_PATIENT", column);
            QVERIFY2(width > 0, qPrintable(column));
            QCOMPARE(F_PatientColumn_Width(column), width);
            const QString fill(width - 1 - int(longs[k].storedPrefix.size()), QLatin1Char('a'));
            const bool whole = !longs[k].atCut.isEmpty() || k % 2 == 0;
            expected << longs[k].storedPrefix + fill + (whole ? QString() : kanji.left(1));
            QStringList fields(int(columnItems.size()) + 1);
            fields[0] = QStringLiteral("L%1").arg(k);
            fields[1] = QStringLiteral("n");
            const QString atCut = !longs[k].atCut.isEmpty() ? longs[k].atCut : whole ? pair : kanji;
            fields[columnItems.indexOf(longs[k].item) + 1] = longs[k].prefix + fill + atCut + "tail";
            csv += "\"" + fields.join("\",\"") + "\"\r\n";
        }
        const QString path = db.dir->filePath("long.csv");
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write("\xEF\xBB\xBF" + csv.toUtf8());
        }
        auto &w = FormOf<Frm_CsvPatient>();
        QVERIFY(w.F_CsvFile_Read(path));
        w.vfa_Data->setItem(0, 0, new QTableWidgetItem(items[1]));
        for (int c = 0; c < columnItems.size(); ++c)
            w.vfa_Data->setItem(c + 1, 0, new QTableWidgetItem(items[columnItems[c]]));
        w.Cmd_Save_Click();
        QCOMPARE(MsgBoxScript::shown().last().text, L_F_CSV_PATIENT_MESSAGE_02);
        for (int k = 0; k < int(std::size(longs)); ++k)
            QCOMPARE(patientCol(QStringLiteral("L%1").arg(k), QLatin1String(longs[k].column)), expected[k]);
        QCOMPARE(patientCol("L0", "NAME_KANJI"), expected[0]);
    }

    // Zone times that the patient editor would refuse make the record refused with the editor's
    // message; the other records of the file are stored.
    void zoneTimes_data()
    {
        QTest::addColumn<QStringList>("zones"); // the five fields; empty or no time: the default stays
        QTest::addColumn<QString>("stored");    // ZONE_01 to ZONE_05; empty: refused
        QTest::newRow("defaults") << QStringList{"", "", "", "", ""} << "0600 1100 1600 2200 0100";
        QTest::newRow("own times") << QStringList{"5:30", "10:30", "15:30", "21:00", "0:30"} << "0530 1030 1530 2100 0030";
        QTest::newRow("step back from zone 5 to 1") << QStringList{"", "", "", "20:00", "23:00"} << "0600 1100 1600 2000 2300";
        QTest::newRow("no time keeps the default") << QStringList{"", "25:00", "", "", ""} << "0600 1100 1600 2200 0100";
        QTest::newRow("equal neighbours") << QStringList{"", "11:00", "11:00", "", ""} << "";
        QTest::newRow("falling") << QStringList{"06:00", "05:00", "04:00", "", ""} << "";
        QTest::newRow("one time past the next default") << QStringList{"12:00", "", "", "", ""} << "";
        QTest::newRow("zone 5 on zone 1") << QStringList{"", "", "", "", "6:00"} << "";
    }
    void zoneTimes()
    {
        QFETCH(QStringList, zones);
        QFETCH(QString, stored);
        const T_PatientImportResult r = F_CsvPatients_Import(
            {items[1], items[2], items[9], items[10], items[11], items[12], items[13]},
            {QStringList{"Z1", "a"} + zones, {"Z2", "b", "", "", "", "", ""}});
        QCOMPARE(r.written, qint64(stored.isEmpty() ? 1 : 2));
        QCOMPARE(patientCol("Z2", "PATIENT_NM"), QString("b"));
        if (stored.isEmpty()) {
            QCOMPARE(r.refused, qint64(1));
            QCOMPARE(r.errorList, "Z1 : " + L_F_HINKAI_DATA_DISP_MESSAGE_04 + "\r\n");
            QCOMPARE(patientCol("Z1", "PATIENT_NM"), QString("<none>"));
            QCOMPARE(value("SELECT COUNT(*) FROM INF_TIMEZONE WHERE PATIENT_ID = 'Z1'"), QString("0"));
        } else {
            QCOMPARE(RecordsDb::row("SELECT ZONE_01, ZONE_02, ZONE_03, ZONE_04, ZONE_05 FROM INF_TIMEZONE "
                                    "WHERE PATIENT_ID = 'Z1'").join(' '),
                     stored);
        }
    }

    // A write that fails leaves no patient of the file.
    void failedWriteStoresNothing()
    {
        // The last write of the second record fails, after the first record is written whole.
        QVERIFY(RecordsDb::exec("CREATE TRIGGER refuse_n2 BEFORE INSERT ON INF_TIMEZONE WHEN NEW.PATIENT_ID = 'N2' "
                                "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
        const T_PatientImportResult r = F_CsvPatients_Import({items[1], items[2]}, {{"N1", "a"}, {"N2", "b"}});
        QVERIFY(r.failed);
        QVERIFY(criticalShown());
        QCOMPARE(patientCol("N1", "PATIENT_NM"), QString("<none>"));
        QCOMPARE(value("SELECT COUNT(*) FROM INF_CONFIG WHERE PATIENT_ID = 'N1'"), QString("0"));
        QCOMPARE(G_PATIENT_ID, QString("OLD"));
    }

    // The window: a file read on its side, items chosen in the grid, saved.
    void window()
    {
        auto &w = FormOf<Frm_CsvPatient>();
        w.show();
        const QString path = write("P10,山田 太郎,\"Tokyo,\nChuo\"\r\n\r\nP11,Suzuki\r\nP12\r\n");
        FileDialogScript::begin();
        FileDialogScript::answer(path);
        w.Cmd_Load_Click();
        FileDialogScript::end();
        QCOMPARE(w.vfa_Data->columnCount(), 4);
        QCOMPARE(w.vfa_Data->rowCount(), 3);
        QCOMPARE(w.vfa_Data->item(2, 1)->text(), QString("Tokyo,\nChuo"));
        QCOMPARE(w.Lbl_File->text(), path);

        // Save with nothing assigned, then with one item twice.
        w.Cmd_Save_Click();
        QCOMPARE(MsgBoxScript::shown().last().text, L_F_CSV_PATIENT_MESSAGE_03);
        w.Cmd_Point_Click();
        QCOMPARE(w.Cmd_Point->text(), L_F_CSV_PATIENT_CMD_ITEM_SEL_2);
        QVERIFY(w.vfa_Data->item(0, 0)->flags() & Qt::ItemIsEditable);
        QVERIFY(!(w.vfa_Data->item(0, 1)->flags() & Qt::ItemIsEditable));
        w.vfa_Data->item(0, 0)->setText(items[1]);
        w.vfa_Data->item(1, 0)->setText(items[1]);
        w.Cmd_Save_Click();
        QCOMPARE(MsgBoxScript::shown().last().text, L_F_CSV_PATIENT_MESSAGE_04);
        // The second row through the grid's own editor.
        w.vfa_Data->editItem(w.vfa_Data->item(1, 0));
        auto *combo = w.vfa_Data->findChild<QComboBox *>();
        QVERIFY(combo);
        QCOMPARE(combo->count(), 24);
        combo->setCurrentIndex(2);
        combo->hidePopup();
        emit w.vfa_Data->itemDelegateForColumn(0)->commitData(combo);
        QCOMPARE(w.vfa_Data->item(1, 0)->text(), items[2]);
        w.vfa_Data->item(2, 0)->setText(items[19]);
        w.Cmd_Point_Click();
        QCOMPARE(w.Cmd_Point->text(), L_F_CSV_PATIENT_CMD_ITEM_SEL_1);
        w.Cmd_Save_Click();
        QCOMPARE(MsgBoxScript::shown().last().text,
                 L_F_CSV_PATIENT_MESSAGE_05 + "\r\n\r\nP12 : " + L_F_CSV_PATIENT_MESSAGE_13 + "\r\n");
        QCOMPARE(patientCol("P10", "ADDRESS"), QString("Tokyo,\r\nChuo"));
        QCOMPARE(patientCol("P11", "PATIENT_NM"), QString("Suzuki"));
        QTRY_VERIFY(!FormLoaded<Frm_CsvPatient>());
    }
};

KELVANE_TEST(PatientImportTests);
#include "patient_tests.moc"
