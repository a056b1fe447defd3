// The two CSV imports must grow linearly with the file: a patient's glucose file of 5,000 and of
// 20,000 readings, and a patient file of 2,500 and of 10,000 records.
#include "bench.h"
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
#include <cstdio>

namespace {

// A glucose CSV file of `readings` readings (four a day) and their days, as the export writes it.
QString glucoseFile(int readings)
{
    const QString sep = G_CsvSeparator;
    QString text = F_CsvMeasHeader_Get() + "\r\n";
    const int days = readings / 4;
    const QDate first = Bench::kLastDay.addDays(-days + 1);
    for (int k = 0; k < days; ++k) {
        QStringList f{first.addDays(k).toString("yyyy/MM/dd"), QString::number(90 + k % 60)};
        while (f.size() < 33)
            f << QString();
        text += f.join(sep) + "\r\n";
    }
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
    return f.open(QIODevice::WriteOnly) && f.write(F_SysEncode(text)) >= 0;
}

} // namespace

KELVANE_BENCH(csv_import_glucose, "glucose CSV import of one patient: 5,000 and 20,000 readings with their days")
{
    G_Language = QStringLiteral("Japanese");
    Bench::clinicSettings();
    MsgBoxScript::begin();
    bool ok = true;
    for (int n : {5000, 20000}) {
        if (!Bench::historyDb(QStringLiteral("glu%1.mdb").arg(n), false))
            return false;
        const QString path = Bench::scratchDir() + QStringLiteral("/glu%1.csv").arg(n);
        ok = ok && write(path, glucoseFile(n));
        QElapsedTimer t;
        t.start();
        const T_GluCsvCounts c = F_GluCsv_Import(path, QStringLiteral("P1"), 0);
        Bench::report(QStringLiteral("%1 readings and %2 days").arg(n).arg(n / 4), t.nsecsElapsed() / 1e6);
        ok = ok && c.stored && c.read == n + n / 4;
    }
    ok = ok && MsgBoxScript::shown().isEmpty();
    MsgBoxScript::end();
    return ok;
}

KELVANE_BENCH(csv_import_patients, "patient CSV import: 2,500 and 10,000 new patients from one file")
{
    G_Language = QStringLiteral("Japanese");
    Bench::clinicSettings();
    MsgBoxScript::begin();
    bool ok = true;
    const QStringList items = F_CsvPatientItems_Get();
    const QStringList assigned{items[1], items[2], items[3], items[4], items[16], items[17], items[9]};
    for (int n : {2500, 10000}) {
        if (!Bench::historyDb(QStringLiteral("pat%1.mdb").arg(n), false))
            return false;
        QList<QStringList> records;
        for (int i = 0; i < n; ++i)
            records << QStringList{QStringLiteral("C%1").arg(i, 6, 10, QLatin1Char('0')), QStringLiteral("Name %1").arg(i),
                                   QStringLiteral("ｶﾅ"), QStringLiteral("S%1").arg(i), i % 2 ? "M" : "F", "1970/01/02", "7:30"};
        QElapsedTimer t;
        t.start();
        const T_PatientImportResult r = F_CsvPatients_Import(assigned, records);
        Bench::report(QStringLiteral("%1 patients").arg(n), t.nsecsElapsed() / 1e6);
        ok = ok && r.written == n && !r.failed;
    }
    ok = ok && MsgBoxScript::shown().isEmpty();
    MsgBoxScript::end();
    return ok;
}
