#include "import/glucsvimport.h"
#include "import/csvreader.h"

#include "frame/globals.h"
#include "frame/locale_format.h"
#include "frame/slots.h"
#include "frame/units.h"
#include "platform/clock.h"
#include "platform/errors.h"
#include "platform/msgbox.h"
#include "reception/measstore.h"
#include "reception/recvrow.h"
#include "records/csvtext.h"
#include "records/dbquery.h"
#include "settings/master.h"
#include "uitexts/uitexts_gen.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <optional>

namespace {

constexpr int kReadingFields = 10;

// The store's run-time failure of a value: the error box, then the import ends.
struct ImportFailure {
    int number;
    QString description;
};

bool mmol() { return G_UNIT_FLG == QLatin1String("0"); }

// Glucose in the stored unit. The export writes display values in mmol/L whatever the layout, so
// the import converts by the unit in both layouts.
QString glucoseStored(const QString &field)
{
    if (!mmol() || field.trimmed().isEmpty())
        return field;
    if (!F_ValueNumeric(field))
        throw ImportFailure{13, QStringLiteral("Type mismatch: the glucose value \"%1\" is not a number").arg(field)};
    return F_GluStore_Get(field);
}

// Whether a glucose field holds a value the day table's editor would refuse: a number below 0 or
// above the unit's range (999 mg/dL, 99.9 mmol/L). Such a record has no row shape; a field that is
// no number is left to the conversion and the store, which report it.
bool glucoseOutOfRange(const QString &field)
{
    // A few plain digits (most fields): a number from 0 up, read without the locale's parser.
    if (!field.isEmpty() && field.size() <= 4
        && std::all_of(field.begin(), field.end(), [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }))
        return field.toInt() > (mmol() ? 99.9 : 999);
    if (field.trimmed().isEmpty() || !F_ValueNumeric(field))
        return false;
    const double v = F_Num_Get(field);
    return v < 0 || v > (mmol() ? 99.9 : 999);
}

// A reading row's glucose: as the day rows, except the meal-time record that the export writes
// itself, a stored value of -1 ("-1", in mmol/L "-0.1") with the meal-time mark code "4".
bool readingOutOfRange(const QString &glucose, const QString &mark)
{
    if (!glucoseOutOfRange(glucose))
        return false;
    const double stored = F_Num_Get(glucose) * (mmol() ? 10 : 1);
    return !(mark == QLatin1String("4") && std::fabs(stored + 1) < 1e-9);
}

// The export ends the last field of a Japanese day row and of a reading row with one blank; it
// comes off again so that an imported file exports as it was.
QString lastField(const QString &field)
{
    return field.endsWith(QLatin1Char(' ')) ? field.chopped(1) : field;
}

QString dayRowDate(const QString &field)
{
    QDate d = F_DispDate_Get(field);
    if (d.isValid())
        return d.toString(QStringLiteral("yyyyMMdd"));
    static const QRegularExpression eightDigits(QStringLiteral("^\\d{8}\\z"));
    if (eightDigits.match(field).hasMatch() && F_DateText_Get(F_Mask_Format(field, G_DateMaskYmd)).isValid())
        return field;
    d = F_DispDate_Get(F_Mask_Format(field, G_DateMaskDmy));
    return d.isValid() ? d.toString(QStringLiteral("yyyyMMdd")) : QString();
}

T_DayRow dayRow(const QString &id, const QString &day, const QStringList &f, bool ja)
{
    T_DayRow r;
    r.PatientId = id;
    r.MeasDay = day;
    for (int i = 0; i < 8; ++i) {
        r.Glucose[i] = glucoseStored(f[1 + i]);
        r.GluTime[i] = F_TimeHhnn_Get(f[9 + i]);
    }
    for (int i = 0; i < 4; ++i)
        r.Insulin[i] = f[17 + i];
    if (ja) {
        r.Meal01_1 = f[21]; r.Meal01_2 = f[22];
        r.Meal02_1 = f[23]; r.Meal02_2 = f[24];
        r.Meal03_1 = f[25]; r.Meal03_2 = f[26];
        r.Exercise1 = f[27]; r.Exercise2 = f[28];
        r.Weight = f[29];
        r.Memo01 = f[30];
        r.Comment01 = f[31];
        r.CommentKakunin = lastField(f[32]);
    } else {
        r.Meal01_1 = f[21];
        r.Meal02_1 = f[22];
        r.Meal03_1 = f[23];
        r.Exercise1 = f[24];
        r.Weight = f[25];
        r.Comment01 = f[26];
    }
    return r;
}

} // namespace

QString F_TimeHhnn_Get(const QString &value)
{
    if (value.trimmed().isEmpty())
        return QString();
    if (F_IsTime(value)) {
        const int hhmm = F_TimeHhmm_Get(value);
        return QStringLiteral("%1").arg(hhmm, 4, 10, QLatin1Char('0'));
    }
    static const QRegularExpression fourDigits(QStringLiteral("^[0-9]{4}\\z"));
    if (fourDigits.match(value).hasMatch() && F_IsTime(F_Mask_Format(value, QStringLiteral("@@:@@"))))
        return value;
    return QString();
}

T_GluCsvCounts F_GluCsv_Import(const QString &file, const QString &id, short flg)
{
    T_GluCsvCounts c;
    const bool ja = G_Language == QLatin1String("Japanese");
    const int dayFields = ja ? 33 : 27;
    const QString dayHeader = F_CsvMeasHeader_Get();
    const QString readingHeader = F_CsvHinkaiHeader_Get();
    const QString today = F_Today().toString(QStringLiteral("yyyyMMdd"));
    const bool takeDays = flg == 0 || flg == 1;
    const bool takeReadings = flg == 0 || flg == 2;

    bool began = false;
    try {
        CsvRecordReader reader(file);
        c.utf8 = reader.utf8();
        c.invalidBytes = reader.invalidBytes();
        // A transaction that cannot begin (another PC's write outlasted the wait) or a row that
        // the store refuses (both shown) ends the storing, not the reading: the rest of the file is
        // still counted, so that the summary gives the file's own counts.
        // So does a patient that another PC has deleted (its message is shown).
        began = F_Reported_Run([&] { S_PatientTransactionBegin_Exec(id); });
        bool storing = began;
        std::optional<T_StoreBatch> batch(std::in_place); // ends before the commit or the roll-back
        QString record;
        while (reader.F_CsvRecord_Get(record)) {
            bool open = false;
            const QStringList f = F_CsvFields_Get(record, &open);
            if (record.isEmpty() || !record.at(0).isDigit()) {
                if (!record.isEmpty() && record != dayHeader && record != readingHeader)
                    ++c.fieldErrors;
                continue;
            }
            // A quoted field left open would lose its text: the record has no row shape.
            if (open) {
                ++c.fieldErrors;
                continue;
            }
            if (f.size() == dayFields) {
                if (!takeDays) {
                    ++c.fieldErrors;
                    ++c.leftOut;
                    continue;
                }
                if (std::any_of(f.begin() + 1, f.begin() + 9, glucoseOutOfRange)) {
                    ++c.fieldErrors;
                    continue;
                }
                const QString day = dayRowDate(f[0]);
                if (day.isEmpty()) {
                    ++c.dateErrors;
                    continue;
                }
                if (day > today) {
                    ++c.futureDates;
                    continue;
                }
                const T_DayRow row = dayRow(id, day, f, ja);
                if (storing && !S_DayRow_Save(row)) {
                    ++c.storeErrors;
                    storing = false;
                    continue;
                }
                ++c.read;
            } else if (f.size() == kReadingFields) {
                if (!takeReadings) {
                    ++c.fieldErrors;
                    ++c.leftOut;
                    continue;
                }
                if (readingOutOfRange(f[2], f[3])) {
                    ++c.fieldErrors;
                    continue;
                }
                const QDate d = F_DispDate_Get(f[0]);
                if (!d.isValid()) {
                    ++c.dateErrors;
                    continue;
                }
                if (d.toString(QStringLiteral("yyyyMMdd")) > today) {
                    ++c.futureDates;
                    continue;
                }
                const QString glucose = glucoseStored(f[2]);
                if (storing && !S_Reading_Save(id, f[0], f[1], f[6], f[3], glucose, f[4], f[5], f[7], f[8],
                                               lastField(f[9]), QString(), true)) {
                    ++c.storeErrors;
                    storing = false;
                    continue;
                }
                ++c.read;
            } else {
                ++c.fieldErrors;
            }
        }
        batch.reset();
        // The unfinished end of a file (a quote never closed) is a record too.
        if (!reader.unfinished().isEmpty())
            ++c.fieldErrors;
        if (!began)
            return c;
        if (c.refused()) {
            S_TransactionRollback_Exec();
        } else {
            // A commit that fails (a lock outlasting the wait, a full disk) has rolled back and is
            // shown; the summary then says that nothing was stored.
            c.stored = F_Reported_Run([] { S_TransactionCommit_Exec(); });
        }
        return c;
    } catch (const ImportFailure &e) {
        S_Error_Show(e.number, e.description);
    } catch (const CsvFieldLimit &e) {
        S_Error_Show(e.number, QString::fromStdString(e.what()));
    } catch (const CsvFileFailure &e) {
        S_Error_Show(e.number, QString::fromStdString(e.what()));
    } catch (const DbFailure &e) {
        S_DbFailure_Show(e);
    }
    if (began && F_TransactionOpen())
        S_TransactionRollback_Exec();
    c.failed = true;
    return c;
}

QString F_GluCsvSummary_Get(const T_GluCsvCounts &c, int *style)
{
    const QString crlf = QStringLiteral("\r\n");
    const QString total = QString::number(c.total());
    auto line = [&](const QString &label, qint64 n) { return label + QString::number(n) + QStringLiteral(" / ") + total; };
    const QString note = F_CsvEncodingNote_Get(c.utf8, c.invalidBytes);
    if (c.fieldErrors == 0 && c.dateErrors == 0 && c.futureDates == 0 && c.storeErrors == 0 && c.stored) {
        *style = vbOKOnly | (c.invalidBytes ? vbExclamation : vbInformation);
        return L_F_CSV_GLU_DATA_MESSAGE_05 + crlf + crlf + line(L_F_CSV_GLU_DATA_MESSAGE_06, c.read) + note;
    }
    *style = vbOKOnly | vbExclamation;
    QString text = L_F_CSV_GLU_DATA_MESSAGE_07 + crlf + crlf + line(L_F_CSV_GLU_DATA_MESSAGE_06, c.read) + crlf
                   + line(L_F_CSV_GLU_DATA_MESSAGE_08, c.fieldErrors) + crlf
                   + line(L_F_CSV_GLU_DATA_MESSAGE_09, c.dateErrors) + crlf
                   + line(L_F_CSV_GLU_DATA_MESSAGE_10, c.futureDates);
    if (c.storeErrors > 0)
        text += crlf + line(L_F_CSV_GLU_DATA_MESSAGE_11, c.storeErrors);
    if (!c.stored)
        text += crlf + crlf + L_F_CSV_GLU_DATA_MESSAGE_12;
    return text + note;
}

bool F_InputCsvFile_DataLoad(const QString &file, const QString &id, short flg)
{
    const T_GluCsvCounts c = F_GluCsv_Import(file, id, flg);
    if (c.failed)
        return false;
    int style = 0;
    const QString text = F_GluCsvSummary_Get(c, &style);
    F_MsgBox(text, style);
    return c.stored && c.fieldErrors == 0 && c.dateErrors == 0 && c.futureDates == 0;
}
