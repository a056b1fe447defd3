/*
 * Prepares the state that HL7 output cases run in and judges the files they write.
 * Hl7Fixture::init() sets up the folder, the database and the global settings, and the case then
 * calls the output code. read() decodes a file and passes it to F_Hl7File_Parse(), which cuts it
 * into segments, runs segmentCheck() on each with its predecessor, and then checks the order
 * within each message. Faults travel as text in an error string, empty when all is well, and
 * HL7_READ turns that into a failed test. F_Groups_Get() shortens a parsed message for comparison.
 */
#pragma once
// The HL7 tests' world: a temporary program folder and database, the clinic's HL7 settings at
// their defaults, a fixed clock, one patient; and a reader that takes a written HL7 file apart
// into messages, segments and fields and checks every segment's layout.
#include "common/recordsfixture.h"
#include "exchange/hl7.h"
#include "frame/locale_format.h"
#include "platform/clock.h"
#include "platform/codepage.h"
#include "records/patient.h"
#include "records/zones.h"
#include "uitexts/uitexts_gen.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

// One line of a file, split at "|". Fields are read through value(), so one past the end of a
// short segment reads as empty instead of failing.
struct Hl7Segment {
    QStringList f; // f[0] is the segment name
    QString name() const { return f.value(0); }
    // Field n as HL7 counts it (MSH-1 is the field separator itself).
    QString field(int n) const
    {
        // Splitting at "|" swallows MSH-1, which is that character, so the MSH fields sit one
        // place lower: MSH-9 is f[8], while OBX-5 is f[5].
        if (name() == QLatin1String("MSH"))
            return n == 1 ? QStringLiteral("|") : f.value(n - 1);
        return f.value(n);
    }
    // An MSH line of 21 pieces ends with field 21, as the lost separator makes up for the name; an
    // OBX line of 20 pieces ends with field 19.
    int lastField() const { return name() == QLatin1String("MSH") ? int(f.size()) : int(f.size()) - 1; }
};
using Hl7Message = QList<Hl7Segment>;

// Every field of a segment apart from the listed ones must be empty.
inline QString onlyFields(const Hl7Segment &s, const QList<int> &filled)
{
    // MSH starts at 3 because field 1 is the separator and field 2 holds the encoding characters,
    // which are filled in every message. The first field that breaks the rule is reported with its
    // number and content.
    for (int n = s.name() == QLatin1String("MSH") ? 3 : 1; n <= s.lastField(); ++n)
        if (!filled.contains(n) && !s.field(n).isEmpty())
            return QStringLiteral("%1-%2 should be empty: %3").arg(s.name()).arg(n).arg(s.field(n));
    return QString();
}

// The layout of one segment: field count and the fixed fields at their places.
inline QString segmentCheck(const Hl7Segment &s, const Hl7Segment *before)
{
    static const QRegularExpression ts14(QStringLiteral("^\\d{14}$")), ts12(QStringLiteral("^\\d{12}$"));
    const QString n = s.name();
    auto bad = [&](const QString &what) { return n + QStringLiteral(": ") + what + QStringLiteral(" in ") + s.f.join('|'); };
    if (n == QLatin1String("MSH")) {
        if (s.lastField() != 21)
            return bad(QStringLiteral("MSH has %1 fields").arg(s.lastField()));
        // The message type in MSH-9 decides which version text is expected: OUL^R21 goes with 2.4,
        // ORU^R01 with 2.3.1.
        const bool v24 = s.field(9) == QLatin1String("OUL^R21");
        // MSH-10, the control ID, has to repeat the 14-digit time of MSH-7.
        if (s.field(2) != QLatin1String("^~\\&") || s.field(3) != QStringLiteral("KL") + F_HL7Version_Get() ||
            !ts14.match(s.field(7)).hasMatch() || s.field(10) != s.field(7) ||
            (!v24 && s.field(9) != QLatin1String("ORU^R01")) || s.field(11) != QLatin1String("P") ||
            s.field(12) != (v24 ? QLatin1String("2.4") : QLatin1String("2.3.1")) || s.field(15) != QLatin1String("NE") ||
            s.field(16) != QLatin1String("NE") || s.field(18) != QLatin1String("~ISO IR87") ||
            s.field(20) != QLatin1String("ISO 2022-1994"))
            return bad(QStringLiteral("fixed field"));
        return onlyFields(s, {3, 7, 9, 10, 11, 12, 15, 16, 18, 20});
    }
    if (n == QLatin1String("PID")) {
        if (s.lastField() != 38)
            return bad(QStringLiteral("PID has %1 fields").arg(s.lastField()));
        const QStringList reps = s.field(5).split(QLatin1Char('~'));
        if (reps.size() != 2)
            return bad(QStringLiteral("PID-5 repetitions"));
        for (int r = 0; r < 2; ++r) {
            const QStringList c = reps[r].split(QLatin1Char('^'));
            if (c.size() != 8 || c[6] != QLatin1String("L") || c[7] != (r == 0 ? QLatin1String("I") : QLatin1String("P")))
                return bad(QStringLiteral("PID-5 components"));
        }
        return onlyFields(s, {3, 5});
    }
    if (n == QLatin1String("SAC")) {
        if (s.lastField() != 44 || s.field(6) != QLatin1String("^^^^^^P"))
            return bad(QStringLiteral("SAC layout"));
        return onlyFields(s, {3, 6});
    }
    if (n == QLatin1String("OBR")) {
        // The time in OBR-7 goes to the minute, 12 digits, unlike the 14 of the header. OBR-4
        // names either the glucose test or a comment, and the OBX check below relies on that
        // choice.
        if (s.lastField() != 47 || s.field(1) != QLatin1String("1") || !ts12.match(s.field(7)).hasMatch() ||
            s.field(27) != QLatin1String("^^^^^R") ||
            (s.field(4) != QLatin1String("3D010000001926101^GLU^JC10") && s.field(4) != QLatin1String("^COMMENT")))
            return bad(QStringLiteral("OBR layout"));
        return onlyFields(s, {1, 2, 4, 7, 27, 39});
    }
    if (n == QLatin1String("OBX")) {
        if (s.lastField() != 19 || s.field(1) != QLatin1String("1") || s.field(11) != QLatin1String("F"))
            return bad(QStringLiteral("OBX layout"));
        // && binds tighter than ||, so this reads: no predecessor, or one that is neither OBR nor
        // OBX. The null test comes first and guards the two reads behind it.
        if (!before || before->name() != QLatin1String("OBR") && before->name() != QLatin1String("OBX"))
            return bad(QStringLiteral("OBX outside a group"));
        // What an OBX must look like depends on the segment just before it. Directly after a
        // comment OBR it is the meal comment, directly after a glucose OBR it is the value, and
        // after another OBX it is a zone comment to that value.
        const bool comment = before->name() == QLatin1String("OBR") && before->field(4) == QLatin1String("^COMMENT");
        if (comment) {
            if (s.field(2) != QLatin1String("ST") || s.field(3) != QLatin1String("^COMMENT") || 
                s.field(5) != F_SysDecode(F_SysEncode(QStringLiteral("食後")))) // "??" in a Western code page
                return bad(QStringLiteral("comment OBX"));
        } else if (before->name() == QLatin1String("OBR")) {
            // A value is numeric and has its unit in OBX-6, so it returns with its own list of
            // filled fields.
            if (s.field(2) != QLatin1String("NM") || s.field(3) != QLatin1String("3D010000001926101^GLU^JC10") ||
                (s.field(6) != QLatin1String("mg/dL") && s.field(6) != QLatin1String("mmol/L")))
                return bad(QStringLiteral("value OBX"));
            return onlyFields(s, {1, 2, 3, 5, 6, 11});
        } else if ((s.field(2) != QLatin1String("ST") && s.field(2) != QLatin1String("CE")) ||
                   s.field(3) != QLatin1String("3D010000001926101&TCM^^JC10")) {
            return bad(QStringLiteral("zone comment OBX"));
        }
        // OBX-6 is not in this list, so a unit on either kind of comment is a fault.
        return onlyFields(s, {1, 2, 3, 5, 11});
    }
    return bad(QStringLiteral("unknown segment"));
}

// Takes a file's text apart: messages end at an empty line, segments at CR LF, fields at "|".
// `error` receives the first fault of layout or order.
inline QList<Hl7Message> F_Hl7File_Parse(const QString &text, QString *error)
{
    QList<Hl7Message> out;
    auto fail = [&](const QString &e) {
        // Keeps the first fault, as later ones may just follow from it, and parsing goes on so
        // that the caller still gets the messages. The caller may pass null, but a string that
        // already has text in it hides new faults.
        if (error && error->isEmpty())
            *error = e;
    };
    if (!text.endsWith(QStringLiteral("\r\n\r\n")))
        fail(QStringLiteral("file does not end with a segment and an empty line"));
    // With every CR LF pair taken out of a copy, a CR or LF that remains had no partner.
    if (QString(text).remove(QStringLiteral("\r\n")).contains(QLatin1Char('\r')) ||
        QString(text).remove(QStringLiteral("\r\n")).contains(QLatin1Char('\n')))
        fail(QStringLiteral("a lone CR or LF"));
    Hl7Message current;
    for (const QString &line : text.split(QStringLiteral("\r\n"))) {
        // A closing CR LF CR LF splits into two empty pieces. The first ends the message; the
        // second finds nothing collected and adds none. Segments without an empty line after them
        // never reach the result.
        if (line.isEmpty()) {
            if (!current.isEmpty())
                out << current;
            current.clear();
            continue;
        }
        Hl7Segment s{line.split(QLatin1Char('|'))};
        // The predecessor is passed as a pointer into the list, so the check has to run before the
        // new segment is appended, which may move the elements.
        if (const QString e = segmentCheck(s, current.isEmpty() ? nullptr : &current.last()); !e.isEmpty())
            fail(e);
        current << s;
    }
    for (const Hl7Message &m : out) {
        const bool v24 = m.value(0).field(9) == QLatin1String("OUL^R21");
        QStringList order;
        for (const Hl7Segment &s : m)
            order << s.name();
        const QString head = v24 ? QStringLiteral("MSH PID SAC") : QStringLiteral("MSH PID");
        // The head must come in exactly this order, and none of its segments may turn up again
        // later. For the older type this also rules out any SAC.
        if (!order.join(' ').startsWith(head) || order.mid(v24 ? 3 : 2).contains(QStringLiteral("SAC")) ||
            order.mid(v24 ? 3 : 2).contains(QStringLiteral("PID")) || order.mid(1).contains(QStringLiteral("MSH")))
            fail(QStringLiteral("segment order ") + order.join(' '));
        // A message that ends after its head is accepted: a run with nothing to send may write
        // just that.
        if (order.size() > (v24 ? 3 : 2) && order.at(v24 ? 3 : 2) != QLatin1String("OBR"))
            fail(QStringLiteral("observations start without OBR"));
    }
    return out;
}

// Holds the home folder and database of one case. Use one init() and one cleanup() around each
// case, since the settings it writes are globals shared by the whole program.
struct Hl7Fixture {
    std::unique_ptr<testkit::TempHome> home;
    RecordsDb db;
    QString outDir;

    bool init()
    {
        home = std::make_unique<testkit::TempHome>(false);
        if (!db.open())
            return false;
        testkit::S_BuiltinTexts_Restore();
        outDir = home->file(QStringLiteral("hl7out"));
        QDir().mkpath(outDir);
        // The setting ends with a slash while outDir does not, so tests that build a path from
        // outDir add their own.
        G_HL7_SAVE_PATH = outDir + QLatin1Char('/');
        G_HL7_OUTPUT_FLG = QStringLiteral("1");
        G_HL7_TYPE = QStringLiteral("0");
        G_HL7_OTHERSYS.clear();
        G_HL7_FILLTER = QStringLiteral("0");
        G_HL7_COMMENT_ADD = QStringLiteral("1");
        G_HL7_COMMENT_INFO = QStringLiteral("0");
        G_HL7_COMMENT_TYPE = QStringLiteral("0");
        // Together with the clock and patient ID set below, these four give the name
        // 20240105123456-P0001.txt, which tests spell out.
        G_HL7_FILE_NM_FMT = QStringLiteral("YYYYMMDDHHNNSS-");
        G_HL7_FILE_NM_ADD = QStringLiteral("1");
        G_HL7_FILE_NM_PREFIX.clear();
        G_HL7_FILE_NM_SUFFIX = QStringLiteral(".txt");
        G_PATIENT_ID = QStringLiteral("P0001");
        G_PATIENT_NM = QStringLiteral("山田 太郎");
        G_NAME_KANA = QStringLiteral("ﾔﾏﾀﾞ ﾀﾛｳ");
        // The last boundary, 01:00, lies past midnight, so a reading at 00:30 still belongs to the
        // zone that began at 22:00 on the day before.
        G_ZoneTime = {QStringLiteral("06:00"), QStringLiteral("11:00"), QStringLiteral("16:00"),
                      QStringLiteral("22:00"), QStringLiteral("01:00")};
        // A clock that stands still makes names and time stamps predictable, but two runs in one
        // case then share a file name unless the test moves it.
        Clock_Set(QDateTime(QDate(2024, 1, 5), QTime(12, 34, 56)));
        return true;
    }
    void cleanup()
    {
        // Undoes init() in reverse where order counts: the database is closed before the home
        // folder it was opened under is let go.
        Clock_Reset();
        db.close();
        testkit::S_BuiltinTexts_Restore();
        home.reset();
    }

    // English UI with mmol/L and the month-first date order of the locale.
    void english()
    {
        G_Language = QStringLiteral("English");
        G_UNIT_FLG = QStringLiteral("0");
        S_LocaleFormat_Apply(QStringLiteral("M/d/yyyy"), QStringLiteral("/"), QStringLiteral("."));
        const std::pair<QString *, const char *> texts[] = {
            {&L_C_COMMON_TZ_NAME_4, "Bef.B"}, {&L_C_COMMON_TZ_NAME_5, "Bef.L"}, {&L_C_COMMON_TZ_NAME_6, "Bef.D"},
            {&L_C_COMMON_TZ_NAME_7, "Aft.B"}, {&L_C_COMMON_TZ_NAME_8, "Aft.L"}, {&L_C_COMMON_TZ_NAME_9, "Aft.D"},
            {&L_F_SMBG_DATA_DISP_D_COL1_07_1, "Bedtime"}, {&L_F_SMBG_DATA_DISP_D_COL1_08_1, "Night"},
            {&L_C_COMMON_Control_1, "Control"}, {&L_C_COMMON_MEAL_TIME_1, "Meal Time"},
            {&L_C_COMMON_CHANGE_TIMEZONE_1, "TZ Changed"},
        };
        // Writes through the pointers into the global texts themselves, so the changes last until
        // the built-in texts are restored in cleanup() or the next init().
        for (const auto &t : texts)
            *t.first = QString::fromLatin1(t.second);
        G_PATIENT_NM = QStringLiteral("Müller Anna");
        G_NAME_KANA = QStringLiteral("MUELLER ANNA");
    }

    // Every file the case wrote (the output and the default folder; empty placeholders aside),
    // taken apart and checked; the first fault found.
    QString allFilesFault() const
    {
        for (const QString &dir : {outDir, home->file(QStringLiteral("Kelvane/SaveData"))}) {
            for (const QFileInfo &fi : QDir(dir).entryInfoList(QDir::Files)) {
                if (fi.size() == 0)
                    continue;
                QString error;
                // The messages are not needed here; the call is made for the fault it may leave in
                // error.
                read(fi.filePath(), &error);
                if (!error.isEmpty())
                    return fi.fileName() + QStringLiteral(": ") + error;
            }
        }
        return QString();
    }

    // The files of a folder, by name.
    static QStringList files(const QString &dir) { return QDir(dir).entryList(QDir::Files, QDir::Name); }
    // A written file decoded from the system code page, taken apart and checked.
    static QList<Hl7Message> read(const QString &path, QString *error)
    {
        QFile f(path);
        // Unlike the parser, this needs a valid error pointer, as the failure is written without a
        // null test.
        if (!f.open(QIODevice::ReadOnly)) {
            *error = QStringLiteral("cannot read ") + path;
            return {};
        }
        return F_Hl7File_Parse(F_SysDecode(f.readAll()), error);
    }
    // The only file of the output folder, read and checked.
    QList<Hl7Message> onlyFile(QString *error) const
    {
        const QStringList names = files(outDir);
        // No file and several files are both faults, and the names found go into the message.
        if (names.size() != 1) {
            *error = QStringLiteral("files in the output folder: ") + names.join(',');
            return {};
        }
        return read(outDir + QLatin1Char('/') + names.first(), error);
    }
};

// The segments of a message after its header, as "NAME:field,field" for a compact comparison.
inline QStringList F_Groups_Get(const Hl7Message &m)
{
    QStringList out;
    // Skips MSH PID SAC or MSH PID, depending on the type. An empty message gives a default
    // segment here, so the loop does not run and the result is an empty list.
    const int start = m.value(0).field(9) == QLatin1String("OUL^R21") ? 3 : 2;
    for (int i = start; i < m.size(); ++i) {
        const Hl7Segment &s = m.at(i);
        // An empty OBR-39 leaves a trailing comma, as in "OBR:P0001,202401100730,". The arguments
        // go in with one arg() call, so a "%1" inside a field's text is not replaced in turn.
        if (s.name() == QLatin1String("OBR"))
            out << QStringLiteral("OBR:%1,%2,%3").arg(s.field(2), s.field(7), s.field(39));
        else if (s.field(2) == QLatin1String("NM"))
            out << QStringLiteral("OBX:%1,%2").arg(s.field(5), s.field(6));
        else
            out << QStringLiteral("OBX:%1,%2").arg(s.field(2), s.field(5));
    }
    return out;
}

// Declares the error string before expr is evaluated, so expr can name it: HL7_READ(msgs, ...)
// passes &msgs_error. It expands to several statements, so it needs a block of its own under an
// if, and each use in one scope needs a different name. On a fault QVERIFY2 returns from the
// calling test.
#define HL7_READ(var, expr)                                                                                          \
    QString var##_error;                                                                                             \
    const QList<Hl7Message> var = (expr);                                                                            \
    QVERIFY2(var##_error.isEmpty(), qPrintable(var##_error))
