// Every save of one patient's data, called after another PC (a process of its own on the same
// file) has deleted the patient: nothing is stored, so a patient registered later under the ID
// inherits nothing, and the user is told that the patient was deleted, never that it was saved.
// The same saves while another PC holds the write lock past this PC's busy wait: nothing is stored
// and the user is told in plain words that the database is in use and the data was not saved.
#include "common/otherpc.h"
#include "common/recordsfixture.h"
#include "comparison/jikeicompare.h"
#include "daytable/dayedit.h"
#include "exchange/hl7.h"
#include "graphs/hinkaigraph.h"
#include "graphs/smbggraphall.h"
#include "import/glucsvimport.h"
#include "otherdata/otherstore.h"
#include "patients/patientlock.h"
#include "patients/viewinglog.h"
#include "platform/clock.h"
#include "platform/codepage.h"
#include "platform/forms.h"
#include "readings/hinkaidata.h"
#include "readings/hinkaisave.h"
#include "reception/recvsave.h"
#include "records/config.h"
#include "records/carriers.h"
#include "records/dbquery.h"
#include "records/graphs.h"
#include "records/patient.h"
#include "records/worktable.h"
#include "records/zones.h"
#include "uitexts/uitexts_gen.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTextStream>
#include <optional>
#include <functional>
#include <memory>

namespace {
const QString kPatient = QStringLiteral("P1");

// Every row of kPatient in the tables that the patient's delete empties.
QStringList patientRows()
{
    QStringList out;
    for (const char *table :
         {"DATA_MEAS", "DATA_HINKAI", "INF_PATIENT", "INF_TIMEZONE", "INF_CONFIG", "INF_DATA_OTHER", "INF_ORVIO",
          "INF_ETSURANLOG", "INF_GRAPH_JB", "INF_GRAPH_JK_TZ", "DATA_OTHER01", "WA_COMMENT_SEND"}) {
        QSqlQuery q(G_Db);
        q.prepare(QStringLiteral("SELECT * FROM %1 WHERE PATIENT_ID = ?").arg(QLatin1String(table)));
        q.addBindValue(kPatient);
        q.exec();
        while (q.next()) {
            QStringList row{QLatin1String(table)};
            for (int i = 0; i < q.record().count(); ++i)
                row << q.value(i).toString();
            out << row.join(QLatin1Char('|'));
        }
    }
    return out;
}

QString csvFile()
{
    // Beside the test's database file, in its temporary folder.
    const QString path = QFileInfo(G_Db.databaseName()).dir().filePath(QStringLiteral("readings.csv"));
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(F_SysEncode(QStringLiteral("2024/03/05,07:00,120,0,,,,,,\r\n")));
    return path;
}

struct Store {
    const char *name;
    // The store as its window calls it: whether it reported the data saved (nothing for a store
    // that gives no result).
    std::function<std::optional<bool>()> run;
    // The box that the window's own not-saved path shows after the message, if any.
    std::function<QString()> after;
};

const std::vector<Store> &stores()
{
    static const std::vector<Store> s = {
        {"reception save",
         []() -> std::optional<bool> {
             T_RecvRow r;
             r.MeasDate = r.SaveDate = QStringLiteral("2024/03/05");
             r.Time = QStringLiteral("07:00");
             r.Glucose = QStringLiteral("120");
             r.Zone = QStringLiteral("1");
             r.Save = true;
             return F_RecvRows_Store({kPatient, QString(), QString(), QString()}, T_RecvRows{r});
         },
         [] { return L_F_DATA_RECEIVE_2_MESSAGE_NOT_SAVED; }},
        {"glucose CSV import", []() -> std::optional<bool> { return F_InputCsvFile_DataLoad(csvFile(), kPatient, 0); },
         [] { return L_F_CSV_GLU_DATA_MESSAGE_07; }},
        {"readings table",
         []() -> std::optional<bool> {
             T_HinkaiSaveRow r;
             r.MeasDay = QStringLiteral("20240305");
             r.Time = QStringLiteral("07:00");
             r.Glucose = 120;
             r.Seq = QStringLiteral("1");
             return F_Hinkai_DataSave({r}, 0, kPatient, QStringLiteral("20240301"), QStringLiteral("20240310"), nullptr);
         }},
        {"other data values",
         []() -> std::optional<bool> { return F_OtherData_Save(kPatient, 0, QString(), QString(), {{"2024/03/05", "65", "r"}}, true); }},
        {"other data values edited",
         []() -> std::optional<bool> { return F_OtherData_Replace(kPatient, 0, {}, {{"2024/03/05", "65", "r"}}); }},
        {"other data settings",
         []() -> std::optional<bool> {
             T_OtherInfo item;
             return F_OtherInfo_Save(kPatient, 0, {"HbA1c", "%", "0", "15", false, false}, item);
         }},
        {"other data cleared", []() -> std::optional<bool> { return F_OtherInfo_Initialize(kPatient, 0); }},
        {"day comment", []() -> std::optional<bool> { return F_CommentSend_Save(kPatient, QStringLiteral("20240305"), QStringLiteral("c")); }},
        {"patient record", []() -> std::optional<bool> { return S_Patient_Save(); }},
        {"settings", []() -> std::optional<bool> { S_Config_Save(); return std::nullopt; }},
        {"time zones", []() -> std::optional<bool> { S_TimeZone_Save(); return std::nullopt; }},
        {"graph range", []() -> std::optional<bool> { S_GraphJB_Save(); return std::nullopt; }},
        {"graph slots", []() -> std::optional<bool> { S_GraphJkTz_Save(); return std::nullopt; }},
        {"graph type", []() -> std::optional<bool> { S_ConfigGraphType_Save(T_GraphTypeColumn::Smbg); return std::nullopt; }},
        {"graph zones", []() -> std::optional<bool> { S_PatientTz_Update(); return std::nullopt; }},
        {"login ID", []() -> std::optional<bool> { S_OrvioId_Save(); return std::nullopt; }},
    };
    return s;
}

// A graph window that stores the patient's graph choices when it closes: how it opens, what a
// user changes in it, and its close button.
struct GraphWindow {
    const char *name;
    std::function<QWidget *()> open;
    std::function<void(QWidget *)> change;
    std::function<QPushButton *(QWidget *)> closeButton;
    std::function<bool()> loaded;
};

const std::vector<GraphWindow> &graphWindows()
{
    static const std::vector<GraphWindow> w = {
        {"analysis graphs", [] { return static_cast<QWidget *>(&FormOf<Frm_SmbgGraphGluAll>()); },
         [](QWidget *p) {
             auto *g = static_cast<Frm_SmbgGraphGluAll *>(p);
             g->Cmb_StartTZ->setCurrentIndex((g->Cmb_StartTZ->currentIndex() + 1) % g->Cmb_StartTZ->count());
             g->Opt_GraphType[g->Opt_GraphType[0]->isChecked() ? 1 : 0]->setChecked(true);
             g->Txt_GraphGluJB_S->setText(QStringLiteral("50"));
             g->Txt_GraphGluJB_E->setText(QStringLiteral("250"));
         },
         [](QWidget *p) { return static_cast<Frm_SmbgGraphGluAll *>(p)->Cmd_Close; },
         [] { return FormLoaded<Frm_SmbgGraphGluAll>(); }},
        {"meter-data analysis", [] { return static_cast<QWidget *>(&FormOf<Frm_HinkaiGraphGlu>()); },
         [](QWidget *p) {
             auto *g = static_cast<Frm_HinkaiGraphGlu *>(p);
             g->Opt_GraphType[g->Opt_GraphType[0]->isChecked() ? 1 : 0]->setChecked(true);
         },
         [](QWidget *p) { return static_cast<Frm_HinkaiGraphGlu *>(p)->Cmd_Close; },
         [] { return FormLoaded<Frm_HinkaiGraphGlu>(); }},
        {"time-series comparison", [] { return static_cast<QWidget *>(&FormOf<Frm_SmbgGraphGluJK1>()); },
         [](QWidget *p) { static_cast<Frm_SmbgGraphGluJK1 *>(p)->Chk_TimeZone[0]->click(); },
         [](QWidget *p) { return static_cast<Frm_SmbgGraphGluJK1 *>(p)->Cmd_Close; },
         [] { return FormLoaded<Frm_SmbgGraphGluJK1>(); }},
    };
    return w;
}
QStringList clinicRows() { return RecordsDb::row("SELECT * FROM INF_MASTER"); }
} // namespace

class DeletedPatientTests : public QObject {
    Q_OBJECT
    RecordsDb db;

private slots:
    void init()
    {
        QVERIFY(db.open());
        Clock_Set(QDateTime(QDate(2024, 3, 10), QTime(12, 0)));
        G_SMBG_UP_TYPE = QStringLiteral("0");
        QVERIFY(RecordsDb::patient(kPatient, "Hanako"));
        QVERIFY(RecordsDb::meas(kPatient, "20240301", {100}));
        QVERIFY(RecordsDb::exec("INSERT INTO WA_SELECT_PATIENT_LOCAL (PATIENT_ID) VALUES (?)", {kPatient}));
        S_CurrentPatient_Load(kPatient);
        G_ORVIO_ID = QStringLiteral("LOGIN1");
    }
    void cleanup()
    {
        Clock_Reset();
        G_PATIENT_ID.clear();
        db.close();
    }

    void storeOfADeletedPatient_data()
    {
        QTest::addColumn<int>("store");
        for (int i = 0; i < int(stores().size()); ++i)
            QTest::newRow(stores()[i].name) << i;
    }
    void storeOfADeletedPatient()
    {
        QFETCH(int, store);
        const Store &s = stores()[store];
        QVERIFY(otherpc::run("delete", kPatient));
        QCOMPARE(patientRows(), QStringList());
        MsgBoxScript::clear();

        QCOMPARE(s.run().value_or(false), false);
        QCOMPARE(patientRows(), QStringList());
        QVERIFY(!F_TransactionOpen());
        const QList<ShownBox> boxes = MsgBoxScript::shown();
        QVERIFY2(!boxes.isEmpty(), "no message");
        QCOMPARE(boxes[0].text, L_C_MDL_MESSAGE_MESSAGE_PATIENT_DELETED);
        QCOMPARE(boxes[0].icon(), int(vbExclamation));
        if (s.after) {
            QCOMPARE(boxes.size(), 2);
            QVERIFY2(boxes[1].text.startsWith(s.after()), qPrintable(boxes[1].text));
        } else {
            QCOMPARE(boxes.size(), 1);
        }
        // The patient's ID registered again starts with nothing of the earlier one.
        QVERIFY(RecordsDb::patient(kPatient, "Taro"));
        QCOMPARE(patientRows().size(), 1);
    }

    // A graph window of a patient that another PC deleted while it stood: its close says so once
    // when it had something to store, and stores nothing; one where nothing changed writes nothing,
    // so it has nothing to say.
    void graphWindowOfADeletedPatient_data()
    {
        QTest::addColumn<int>("window");
        QTest::addColumn<bool>("changed");
        for (int i = 0; i < int(graphWindows().size()); ++i) {
            QTest::addRow("%s, changed", graphWindows()[i].name) << i << true;
            QTest::addRow("%s, unchanged", graphWindows()[i].name) << i << false;
        }
    }
    void graphWindowOfADeletedPatient()
    {
        QFETCH(int, window);
        QFETCH(bool, changed);
        const GraphWindow &g = graphWindows()[window];
        G_SmbgPeriodStart = G_HinkaiPeriodStart = QStringLiteral("20240301");
        G_SmbgPeriodEnd = G_HinkaiPeriodEnd = QStringLiteral("20240310");
        QWidget *w = g.open();
        if (changed)
            g.change(w);
        QVERIFY(otherpc::run("delete", kPatient));
        MsgBoxScript::clear();

        g.closeButton(w)->click();
        QTRY_VERIFY(!g.loaded());
        QStringList boxes;
        for (const ShownBox &b : MsgBoxScript::shown())
            boxes << b.text;
        QCOMPARE(boxes, changed ? QStringList{L_C_MDL_MESSAGE_MESSAGE_PATIENT_DELETED} : QStringList());
        QCOMPARE(patientRows(), QStringList());
        QVERIFY(!F_TransactionOpen());
    }

    // Another PC holds the write lock for longer than this PC waits: each save, the clinic
    // settings' too, says in plain words that the database is in use by another PC, that the data
    // was not saved and can be saved again, and names the file; it stores nothing and leaves no
    // transaction open, so the same save goes through once the other PC is done.
    void storeUnderAnotherPcsLock_data()
    {
        storeOfADeletedPatient_data();
        QTest::newRow("clinic settings") << int(stores().size());
    }
    void storeUnderAnotherPcsLock()
    {
        QFETCH(int, store);
        const bool clinic = store == int(stores().size());
        const auto save = [&]() -> std::optional<bool> { return clinic ? S_Master_Save() : stores()[store].run(); };
        const QString path = G_Db.databaseName();
        QVERIFY(RecordsDb::reopenWaiting(300));
        const QString clinicName = G_CLINIC_NAME;
        if (clinic)
            G_CLINIC_NAME = QStringLiteral("Changed clinic");
        struct Restore {
            QString name;
            ~Restore() { G_CLINIC_NAME = name; }
        } restore{clinicName};
        const QStringList before = patientRows() + clinicRows();

        otherpc::Lock other(path);
        QVERIFY(other.holding);
        MsgBoxScript::clear();
        const std::optional<bool> saved = save();
        const QList<ShownBox> boxes = MsgBoxScript::shown();
        QVERIFY(other.release());

        QCOMPARE(saved.value_or(false), false);
        QCOMPARE(patientRows() + clinicRows(), before);
        QVERIFY(!F_TransactionOpen());
        QVERIFY2(!boxes.isEmpty(), "no message");
        QCOMPARE(boxes[0].text, L_C_MDL_MESSAGE_MESSAGE_DB_IN_USE + "\r\n\r\n" + QDir::toNativeSeparators(path));
        QCOMPARE(boxes[0].icon(), int(vbExclamation));
        const Store *s = clinic ? nullptr : &stores()[store];
        if (s && s->after) {
            QCOMPARE(boxes.size(), 2);
            QVERIFY2(boxes[1].text.startsWith(s->after()), qPrintable(boxes[1].text));
        } else {
            QCOMPARE(boxes.size(), 1);
        }

        // Saved again once the other PC is done, it goes through.
        MsgBoxScript::clear();
        QCOMPARE(save().value_or(true), true);
        for (const ShownBox &b : MsgBoxScript::shown())
            QVERIFY2(b.text != boxes[0].text && b.icon() != int(vbCritical), qPrintable(b.text));
        if (clinic)
            QCOMPARE(RecordsDb::row("SELECT CLINIC_NAME FROM INF_MASTER"), QStringList{"Changed clinic"});
    }

    // Opening a patient while another PC writes its changes into the file past the wait (reads
    // wait then too): the box says that the database is in use and names the file, and nothing
    // about saving, since nothing was being saved.
    void openUnderAnotherPcsLock_data()
    {
        QTest::addColumn<QString>("read");
        QTest::newRow("patient list") << "list";
        QTest::newRow("the patient's check before it opens") << "check";
        QTest::newRow("the patient's records") << "records";
        QTest::newRow("the lock of the patient being opened") << "lock";
        QTest::newRow("the readings table's load") << "readings";
        QTest::newRow("the other-data window's load") << "other";
        QTest::newRow("the day table's time of a reading") << "time";
        QTest::newRow("the HL7 writer's read") << "hl7";
    }
    void openUnderAnotherPcsLock()
    {
        QFETCH(QString, read);
        const QString path = G_Db.databaseName();
        QVERIFY(RecordsDb::reopenWaiting(300));
        otherpc::Lock other(path, QStringLiteral("EXCLUSIVE"));
        QVERIFY(other.holding);
        MsgBoxScript::clear();
        if (read == "list")
            QVERIFY(!F_PatientList_Rebuild());
        else if (read == "check")
            QVERIFY(!F_PatientStored_Check(kPatient));
        else if (read == "records")
            S_CurrentPatient_Load(kPatient);
        else if (read == "lock")
            S_PatientLock_Set();
        else if (read == "readings") {
            QString to = QStringLiteral("20240131");
            QList<T_HinkaiGridRow> rows;
            std::array<QString, 6> summary;
            QVERIFY(!F_HinkaiData_Load(kPatient, QStringLiteral("20240101"), to, rows, summary));
        } else if (read == "other") {
            T_OtherInfo item;
            QVERIFY(!F_OtherInfo_Load(kPatient, 1, item));
        } else if (read == "time") {
            G_PATIENT_ID = kPatient;
            QCOMPARE(F_GluTime_Get(QStringLiteral("20240101"), 1), QString());
        } else {
            QVERIFY(!F_HL7_HinkaiData_Output(kPatient, QStringLiteral("20240101"), QStringLiteral("20240131")));
        }
        const QList<ShownBox> boxes = MsgBoxScript::shown();
        QVERIFY(other.release());
        QVERIFY(!F_TransactionOpen());
        QVERIFY2(!boxes.isEmpty(), "no message");
        for (const ShownBox &b : boxes) {
            QCOMPARE(b.text, L_C_MDL_MESSAGE_MESSAGE_DB_IN_USE_READ + "\r\n\r\n" + QDir::toNativeSeparators(path));
            QCOMPARE(b.icon(), int(vbExclamation));
        }
    }

    // The same stores for a patient that is still there go through: the check refuses only the
    // deleted patient.
    void storeOfAStoredPatient_data() { storeOfADeletedPatient_data(); }
    void storeOfAStoredPatient()
    {
        QFETCH(int, store);
        const Store &s = stores()[store];
        MsgBoxScript::clear();
        QCOMPARE(s.run().value_or(true), true);
        for (const ShownBox &b : MsgBoxScript::shown())
            QVERIFY2(b.text != L_C_MDL_MESSAGE_MESSAGE_PATIENT_DELETED && b.icon() != int(vbCritical), qPrintable(b.text));
    }
};

KELVANE_TEST(DeletedPatientTests);
#include "deletedpatient_tests.moc"
