// The two CSV imports must grow linearly with the file: a patient's glucose file of 5,000 and of
// 20,000 readings, and a patient file of 2,500 and of 10,000 records.
#include "bench.h"
#include "frame/db.h"
#include "frame/globals.h"
#include "frame/locale_format.h"
#include "import/glucsvimport.h"
#include "import/patientimport.h"
#include "platform/codepage.h"
#include "platform/msgbox.h"
#include "records/csvtext.h"
#include "records/patient.h"
#include "settings/master.h"

#include <QDate>
#include <QFile>

namespace {

// A glucose CSV file of `readings` readings (four a day) and their days, as the export writes it.
QString glucoseFile(int readings)
{
    const QString sep = G_CsvSeparator;
    QString text = F_CsvMeasHeader_Get() + "\r\n";
    // Integer division: the callers pass multiples of four, 5,000 readings for 1,250 days and
    // 20,000 for 5,000.
    const int days = readings / 4;
    // The extra day makes the last one, k = days - 1, fall on kLastDay itself.
    const QDate first = Bench::kLastDay.addDays(-days + 1);
    for (int k = 0; k < days; ++k) {
        // A day row carries its date and one glucose value from 90 to 149; the other 31 of its 33
        // fields are empty.
        QStringList f{first.addDays(k).toString("yyyy/MM/dd"), QString::number(90 + k % 60)};
        while (f.size() < 33)
            f << QString();
        text += f.join(sep) + "\r\n";
    }
    // An empty line parts the day section from the readings section, which has a header of its
    // own.
    text += "\r\n" + F_CsvHinkaiHeader_Get() + "\r\n";
    const char *times[] = {"07:30", "12:30", "18:30", "22:30"};
    for (int k = 0; k < days; ++k)
        for (int j = 0; j < 4; ++j)
            text += QStringList{first.addDays(k).toString("yyyy/MM/dd"), times[j], QString::number(80 + (k * 3 + j * 11) % 200),
                                "0", "", "", "", "", "", " "}
                        .join(sep)
                    + "\r\n";
    return text + "\r\n";
}

bool write(const QString &path, const QString &text)
{
    QFile f(path);
    // Encoded for the system code page, as text for the importer. The file is closed when f goes
    // out of scope, before the import opens it.
    return f.open(QIODevice::WriteOnly) && f.write(F_SysEncode(text)) >= 0;
}

// The glucose rows as bare inserts into a fresh file: the import's reference.
double glucoseReferenceMs(int n, int run)
{
    // Size and run are both part of the name, so no reference meets rows of an earlier one. The -1
    // marks the run as failed.
    if (!Bench::historyDb(QStringLiteral("glu%1_ref%2.mdb").arg(n).arg(run), false))
        return -1;
    // Each entry is a statement, its number of rows and a function that gives the bound values for
    // row r.
    const double ms = Bench::bareInsertMs(
        {{QStringLiteral("INSERT INTO DATA_HINKAI (PATIENT_ID, MEAS_DAY, MEAS_TIME, SEQ, GLUCOSE, SAVE_DAY, SAVE_TZ, "
                         "HYPO_FLG, BEFORE_MEAL, MEAL_ELAPSED_TIME, MEAL_AMOUNT, AFTER_EXERCISE, MEAL, MARK) "
                         "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
          n,
          [](int r) {
              // The division truncates toward zero, so four rows in a row share a day: r = 0 to 3
              // fall on kLastDay, r = 4 to 7 on the day before.
              const QString day = Bench::kLastDay.addDays(-r / 4).toString(QStringLiteral("yyyyMMdd"));
              // The time and slot follow from r % 4, which keeps the four rows of a day distinct.
              // For r = 6 that is 730 + 2 * 500 = 1730 and slot 1 + 2 * 2 = 5.
              return QVariantList{QStringLiteral("P1"), day, QStringLiteral("%1").arg(730 + r % 4 * 500, 4, 10, QLatin1Char('0')),
                                  QStringLiteral("0"), 80 + r % 200, day, QString::number(1 + r % 4 * 2), QVariant(),
                                  QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QStringLiteral("0")};
          }},
         {QStringLiteral("INSERT INTO DATA_MEAS (PATIENT_ID, MEAS_DAY, GLUCOSE_01, GLUTIME_01, GLUCOSE_02, GLUTIME_02, "
                         "GLUCOSE_03, GLUTIME_03, GLUCOSE_04, GLUTIME_04, GLUCOSE_05, GLUTIME_05, GLUCOSE_06, "
                         "GLUTIME_06, GLUCOSE_07, GLUTIME_07, GLUCOSE_08, GLUTIME_08) "
                         "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
          n / 4,
          [](int r) {
              QVariantList v{QStringLiteral("P1"), Bench::kLastDay.addDays(-r).toString(QStringLiteral("yyyyMMdd"))};
              // Eight pairs of a glucose value and a null time; with the patient and the day they
              // fill the 18 placeholders.
              for (int k = 0; k < 8; ++k)
                  v << 90 + (r + k) % 60 << QVariant();
              return v;
          }}});
    S_SharedDb_Close();
    return ms;
}

} // namespace

// Each import runs on a fresh file beside its reference, the same rows written as bare inserts into
// another fresh file, five times; the medians count.
KELVANE_BENCH(csv_import_glucose,
              "glucose CSV import of one patient: 5,000 and 20,000 readings with their days, against bare inserts")
{
    G_Language = QStringLiteral("Japanese");
    Bench::clinicSettings();
    // Message boxes are recorded from here on, and the bench passes only if none was shown.
    MsgBoxScript::begin();
    bool ok = true;
    Bench::Figure perReading[2];
    for (int n : {5000, 20000}) {
        const QString path = Bench::scratchDir() + QStringLiteral("/glu%1.csv").arg(n);
        // The file is written once for each size and read again by each run; only the database is
        // fresh.
        if (!write(path, glucoseFile(n)))
            return false;
        Bench::Figure import, reference;
        for (int run = 0; run < Bench::runs(); ++run) {
            // The patient has to be there before his readings are imported. Both steps stay
            // outside the clock.
            if (!Bench::historyDb(QStringLiteral("glu%1_%2.mdb").arg(n).arg(run), false)
                || !Bench::patientRows({QStringLiteral("P1")}))
                return false;
            QElapsedTimer t;
            t.start();
            const T_GluCsvCounts c = F_GluCsv_Import(path, QStringLiteral("P1"), 0);
            const double ms = t.nsecsElapsed() / 1e6;
            // The import counts day rows as well as readings, 5,000 + 1,250 = 6,250 for the small
            // file. Its own figures are then checked against the rows in the two tables, so a fast
            // but incomplete import counts as failed.
            const bool whole = c.stored && c.read == n + n / 4
                               && Bench::rowCount(QStringLiteral("SELECT COUNT(*) FROM DATA_HINKAI WHERE PATIENT_ID = 'P1'")) == n
                               && Bench::rowCount(QStringLiteral("SELECT COUNT(*) FROM DATA_MEAS WHERE PATIENT_ID = 'P1'")) == n / 4;
            // Closed before the reference opens its own file on the shared connection.
            S_SharedDb_Close();
            import.add(whole ? ms : -1);
            // Taken right after the import in the same round, so that both see the machine in a
            // similar state.
            reference.add(glucoseReferenceMs(n, run));
        }
        const QString what = QStringLiteral("%1 readings and %2 days").arg(n).arg(n / 4);
        // Only the large file has a limit, 500 ms; the small one serves the linearity figure.
        if (n == 20000)
            ok = Bench::below(what, import, 500) && ok;
        else
            Bench::report(what, import);
        Bench::report(QStringLiteral("reference: the same rows as bare inserts"), reference);
        Bench::report(QStringLiteral("%1 readings: import against the reference").arg(n), Bench::percent(import, reference),
                      Bench::Unit::Percent);
        // The comparison serves as the index: 0 for 5,000 readings, 1 for 20,000.
        perReading[n == 20000] = import;
        // Also catches failed runs of the small file and of the references, which no limit checks.
        ok = ok && import.valid() && reference.valid();
    }
    // Linear: four times the readings cost four times as much, 400 %.
    Bench::report(QStringLiteral("20,000 against 5,000 readings (linear: 400)"), Bench::percent(perReading[1], perReading[0]),
                  Bench::Unit::Percent);
    ok = ok && MsgBoxScript::shown().isEmpty();
    MsgBoxScript::end();
    return ok;
}

KELVANE_BENCH(csv_import_patients, "patient CSV import: 2,500 and 10,000 new patients from one file, against bare inserts")
{
    G_Language = QStringLiteral("Japanese");
    Bench::clinicSettings();
    MsgBoxScript::begin();
    bool ok = true;
    const QStringList items = F_CsvPatientItems_Get();
    // Position decides the meaning: the first item belongs to the first field of each record, and
    // so on through all seven. The two lists have to change together.
    const QStringList assigned{items[1], items[2], items[3], items[4], items[16], items[17], items[9]};
    Bench::Figure perPatient[2];
    for (int n : {2500, 10000}) {
        // The records are made in memory and handed over as they are, so this figure holds no
        // reading or splitting of a file.
        QList<QStringList> records;
        for (int i = 0; i < n; ++i)
            records << QStringList{QStringLiteral("C%1").arg(i, 6, 10, QLatin1Char('0')), QStringLiteral("Name %1").arg(i),
                                   QStringLiteral("ｶﾅ"), QStringLiteral("S%1").arg(i), i % 2 ? "M" : "F", "1970/01/02", "7:30"};
        // Has to build the same IDs as the records above, C000007 for r = 7; the reference
        // statements all use it.
        const auto id = [](int r) { return QStringLiteral("C%1").arg(r, 6, 10, QLatin1Char('0')); };
        Bench::Figure import, reference;
        for (int run = 0; run < Bench::runs(); ++run) {
            if (!Bench::historyDb(QStringLiteral("pat%1_%2.mdb").arg(n).arg(run), false))
                return false;
            QElapsedTimer t;
            t.start();
            const T_PatientImportResult r = F_CsvPatients_Import(assigned, records);
            const double ms = t.nsecsElapsed() / 1e6;
            // The import's own count and the table have to agree; the pattern C% matches the
            // prefix each record's ID was given.
            const bool whole = r.written == n && !r.failed
                               && Bench::rowCount(QStringLiteral("SELECT COUNT(*) FROM INF_PATIENT WHERE PATIENT_ID LIKE 'C%'")) == n;
            S_SharedDb_Close();
            import.add(whole ? ms : -1);
            if (!Bench::historyDb(QStringLiteral("pat%1_ref%2.mdb").arg(n).arg(run), false))
                return false;
            // A new patient means a row in each of five tables, so the reference writes five rows
            // a patient, 50,000 for the large run. Were the import to write another table, this
            // list would need it too for a fair comparison.
            reference.add(Bench::bareInsertMs(
                {{QStringLiteral("INSERT INTO INF_PATIENT (PATIENT_ID, PATIENT_NM, NAME_KANA, METER_SERIAL, SEIBETU, BIRTHDAY, "
                                 "DM_TYPE, REPORT_FLG) VALUES (?, ?, ?, ?, ?, ?, '3', '0')"),
                  n,
                  [&](int r) {
                      return QVariantList{id(r), QStringLiteral("Name %1").arg(r), QStringLiteral("ｶﾅ"), QStringLiteral("S%1").arg(r),
                                          QString::number(1 + r % 2), QStringLiteral("19700102")};
                  }},
                 {QStringLiteral("INSERT INTO INF_CONFIG (PATIENT_ID, SMBG_UP_TYPE, NORMAL_MAX1, NORMAL_MIN1, NORMAL_MAX2, "
                                 "NORMAL_MIN2) VALUES (?, '0', '301', '70', '301', '70')"),
                  n, [&](int r) { return QVariantList{id(r)}; }},
                 {QStringLiteral("INSERT INTO INF_GRAPH_JB (PATIENT_ID, RANGE01_S, RANGE05_E) VALUES (?, 0, 600)"), n,
                  [&](int r) { return QVariantList{id(r)}; }},
                 {QStringLiteral("INSERT INTO INF_TIMEZONE (PATIENT_ID, ZONE_01, ZONE_02, ZONE_03, ZONE_04, ZONE_05) "
                                 "VALUES (?, '0730', '1100', '1600', '2200', '0100')"),
                  n, [&](int r) { return QVariantList{id(r)}; }},
                 {QStringLiteral("INSERT INTO INF_ORVIO (PATIENT_ID, ORVIO_ID) VALUES (?, NULL)"), n,
                  [&](int r) { return QVariantList{id(r)}; }}}));
            S_SharedDb_Close();
        }
        const QString what = QStringLiteral("%1 patients").arg(n);
        // The limit of 1,000 ms applies to the 10,000 patients only.
        if (n == 10000)
            ok = Bench::below(what, import, 1000) && ok;
        else
            Bench::report(what, import);
        Bench::report(QStringLiteral("reference: the same rows as bare inserts"), reference);
        Bench::report(QStringLiteral("%1 patients: import against the reference").arg(n), Bench::percent(import, reference),
                      Bench::Unit::Percent);
        perPatient[n == 10000] = import;
        ok = ok && import.valid() && reference.valid();
    }
    // Reported for the reader and not checked: four times the patients should come out near 400 %.
    Bench::report(QStringLiteral("10,000 against 2,500 patients (linear: 400)"), Bench::percent(perPatient[1], perPatient[0]),
                  Bench::Unit::Percent);
    ok = ok && MsgBoxScript::shown().isEmpty();
    MsgBoxScript::end();
    return ok;
}
