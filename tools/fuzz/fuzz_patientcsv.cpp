// The patient CSV import's field checks: any file, with any assignment of its field positions to
// patient items, is imported without a crash; every record is written, refused or passed over; a
// written patient holds only what the patient editor would accept, its zone times included; and
// an import that fails tells the user and writes no patient at all.
#include "fuzzkit.h"

#include "frame/basedb.h"
#include "frame/db.h"
#include "frame/globals.h"
#include "frame/locale_format.h"
#include "frame/slots.h"
#include "import/csvreader.h"
#include "import/patientimport.h"
#include "patients/patientchecks.h"
#include "platform/msgbox.h"
#include "records/config.h"
#include "settings/glulimit.h"
#include "settings/master.h"

#include <QSet>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>

namespace {

// The tables that hold a patient's rows, found once in the schema.
QStringList patientTables;

void databaseOpen()
{
    static QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/kelvane_fuzz_XXXXXX"));
    const QString path = dir.filePath(QStringLiteral("Pradix.mdb"));
    if (!F_BaseDbSchema_Create(path) || !F_Db_Open(path, G_DbConnName, &G_Db)) {
        std::fprintf(stderr, "no database in %s\n", qPrintable(dir.path()));
        std::exit(2);
    }
    QSqlQuery q(G_Db);
    q.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'"));
    while (q.next())
        if (G_Db.record(q.value(0).toString()).contains(QStringLiteral("PATIENT_ID")))
            patientTables << q.value(0).toString();
}

QStringList ids()
{
    QStringList out;
    QSqlQuery q(G_Db);
    q.exec(QStringLiteral("SELECT PATIENT_ID FROM INF_PATIENT"));
    while (q.next())
        out << q.value(0).toString();
    return out;
}

// The rows of the patients an input wrote go again, so that each input starts from the same file.
void patientsRemove(const QStringList &written)
{
    for (const QString &t : patientTables)
        for (const QString &id : written) {
            QSqlQuery q(G_Db);
            q.prepare(QStringLiteral("DELETE FROM ") + t + QStringLiteral(" WHERE PATIENT_ID = ?"));
            q.addBindValue(id);
            q.exec();
        }
}

QVariant column(const QString &table, const QString &col, const QString &id)
{
    QSqlQuery q(G_Db);
    q.prepare(QStringLiteral("SELECT ") + col + QStringLiteral(" FROM ") + table + QStringLiteral(" WHERE PATIENT_ID = ?"));
    q.addBindValue(id);
    q.exec();
    return q.next() ? q.value(0) : QVariant();
}

void checkWritten(const QString &id)
{
    const QString who = QStringLiteral("patient \"") + id + QLatin1Char('"');
    FUZZ_CHECK(F_PatientIdText_Check(id).isEmpty(), who);
    for (int k = 1; k <= 2; ++k) {
        const QVariant high = column(QStringLiteral("INF_CONFIG"), QStringLiteral("NORMAL_MAX%1").arg(k), id);
        const QVariant low = column(QStringLiteral("INF_CONFIG"), QStringLiteral("NORMAL_MIN%1").arg(k), id);
        bool okH = false, okL = false;
        const int h = high.toString().toInt(&okH), l = low.toString().toInt(&okL);
        FUZZ_CHECK(okH && okL && l >= 0 && h <= kGluLimitStoredMax && l < h,
                   who + " limits " + high.toString() + " / " + low.toString());
    }
    std::array<QString, 5> zones;
    for (int z = 1; z <= 5; ++z) {
        const QString t = column(QStringLiteral("INF_TIMEZONE"), QStringLiteral("ZONE_0%1").arg(z), id).toString();
        zones[z - 1] = t.left(2) + QLatin1Char(':') + t.mid(2);
        FUZZ_CHECK(t.size() == 4 && F_IsTime(zones[z - 1]), who + " zone time \"" + t + "\"");
    }
    FUZZ_CHECK(F_ZoneTimes_Check(zones, {}, false) < 0,
               who + " zone times " + QStringList(zones.begin(), zones.end()).join(QLatin1Char(' ')));
}

} // namespace

// After the settings byte: the number of assigned field positions n (1 to 8), n item numbers
// (0 to 23, the none item first, the ID second), then the file's bytes.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static bool opened = false;
    if (!opened) {
        databaseOpen();
        opened = true;
    }
    const QByteArray rest = F_FuzzSettings_Apply(data, size);
    if (rest.isEmpty() || rest.size() > 4096)
        return -1;
    const int n = uchar(rest[0]) % 8 + 1;
    if (rest.size() < 1 + n)
        return -1;
    const QStringList list = F_CsvPatientItems_Get();
    QStringList items;
    for (int i = 0; i < n; ++i)
        items << list.at(uchar(rest[1 + i]) % list.size());
    // The clinic's limits and its new-patient settings, as a clinic keeps them.
    G_NORMAL_MAX1 = G_NORMAL_MAX2 = G_UNIT_FLG == QLatin1String("1") ? QStringLiteral("180") : QStringLiteral("100");
    G_NORMAL_MIN1 = G_NORMAL_MIN2 = G_UNIT_FLG == QLatin1String("1") ? QStringLiteral("70") : QStringLiteral("39");

    QList<QStringList> records;
    CsvRecordReader reader = CsvRecordReader::F_FromBytes(rest.mid(1 + n));
    QString record;
    try {
        while (reader.F_CsvRecord_Get(record))
            records << F_CsvFields_Get(record);
    } catch (const CsvFieldLimit &) {
        return 0; // the window refuses such a file before any import
    }
    const QStringList before = ids();
    const T_PatientImportResult r = F_CsvPatients_Import(items, records);
    const QStringList after = ids();
    QStringList written;
    for (const QString &id : after)
        if (!before.contains(id))
            written << id;
    if (r.failed) {
        FUZZ_CHECK(!MsgBoxScript::shown().isEmpty(), QStringLiteral("an import failed without a word"));
        FUZZ_CHECK(written.isEmpty(), QStringLiteral("a failed import wrote ") + written.join(QLatin1Char(',')));
    } else {
        FUZZ_CHECK(r.written + r.refused + r.passedOver == records.size(),
                   QStringLiteral("%1 written, %2 refused, %3 passed over of %4").arg(r.written).arg(r.refused)
                       .arg(r.passedOver).arg(records.size()));
        FUZZ_CHECK(written.size() == r.written, QStringLiteral("%1 counted, %2 written").arg(r.written).arg(written.size()));
        FUZZ_CHECK(MsgBoxScript::shown().isEmpty(), MsgBoxScript::shown().first().text);
    }
    for (const QString &id : written)
        checkWritten(id);
    patientsRemove(written);
    return 0;
}
