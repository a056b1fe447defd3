// The English texts that ship: loaded from the shipped text database as a clinic gets them, every
// text global of every table is English, none is empty where the Japanese text says something, and
// each keeps what the code fills in or splits on (printf fields, the value mark, line breaks, menu
// separators, access keys).
#include "common/testkit.h"
#include "frame/globals.h"
#include "frame/language.h"
#include "frame/locale_format.h"
#include "patients/selectpatient2.h"
#include "platform/msgbox.h"
#include "records/worktable.h"
#include "uitexts/uitexts_gen.h"

#include <QFile>
#include <QRegularExpression>

namespace {
// Kana, CJK ideographs and the full-width forms: none belongs in an English text.
const QRegularExpression kJapanese(QStringLiteral("[\\x{3000}-\\x{30FF}\\x{4E00}-\\x{9FFF}\\x{FF00}-\\x{FFEF}]"));

QStringList placeholders(const QString &text)
{
    QStringList out;
    for (const char *mark : {"%s", "%d", "xxxxx", "\r", "\n", "|", "&"})
        out << QStringLiteral("%1 x%2").arg(QString::fromLatin1(mark).toHtmlEscaped()).arg(text.count(QLatin1String(mark)));
    return out;
}
} // namespace

class EnglishTextsTest : public QObject {
    Q_OBJECT
private slots:
    void everyTextEnglishAndWhole()
    {
        testkit::TempHome home(true);
        G_LanguageFile = home.file("Resource/Language.txt");
        G_MessageDbPath = home.file("Resource/MessageData_V.mdb");
        home.write("Resource/Language.txt", "English\r\n");
        S_UserLocale_Set(QLocale(QLocale::English, QLocale::UnitedKingdom));
        MsgBoxScript::begin();
        S_Language_Load();
        QVERIFY(MsgBoxScript::shown().isEmpty());
        QCOMPARE(G_Language, QStringLiteral("English"));
        QCOMPARE(G_FONT_NAME_1, QStringLiteral("Tahoma"));
        QCOMPARE(G_FONT_SIZE_1, short(8));

        QStringList faults;
        for (int t = 0; t < g_uiTextTableCount; ++t) {
            const UiTextTable &table = g_uiTextTables[t];
            for (int i = 0; i < table.count; ++i) {
                const UiTextColumn &c = table.columns[i];
                const QString where = QLatin1String(table.name) + '.' + QLatin1String(c.name);
                const QString japanese = QString::fromUtf16(c.builtin), english = *c.global;
                if (english.trimmed().isEmpty() && !japanese.trimmed().isEmpty())
                    faults << where + ": empty";
                if (english.contains(kJapanese))
                    faults << where + ": not English: " + english;
                if (placeholders(english) != placeholders(japanese))
                    faults << where + ": " + placeholders(japanese).join(',') + " became " + placeholders(english).join(',');
            }
        }
        for (const QString &mark : {G_PERIOD_CHAR_1, G_PERIOD_CHAR_2, G_AFTERMEAL_MARK_1, G_AFTERMEAL_MARK_2, G_AFTERMEAL_MARK_3})
            if (mark.isEmpty() || mark.contains(kJapanese))
                faults << "mark: " + mark;
        // The questions that follow "Name: <name> " read on from the name, not from a second colon.
        for (const QString &rest : {L_F_SELECT_PATIENT_1_MESSAGE_01, L_F_EDIT_PATIENT_INF_MESSAGE_16})
            if (rest.startsWith(QLatin1Char(':')))
                faults << "after the name: " + rest;
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));

        // The patient list's legend names the marks its rows show.
        S_PatientListMarks_Set();
        QVERIFY2(L_F_SELECT_PATIENT_2_LBL_MESSAGE_1.startsWith(G_MarkLowGlu), qPrintable(L_F_SELECT_PATIENT_2_LBL_MESSAGE_1));
        QVERIFY2(L_F_SELECT_PATIENT_2_LBL_MESSAGE_2_1.startsWith(G_MarkNoView), qPrintable(L_F_SELECT_PATIENT_2_LBL_MESSAGE_2_1));

        QFile::remove(G_LanguageFile);
        S_Language_Load();
        S_UserLocale_Set(QLocale::system());
    }
};

KELVANE_TEST(EnglishTextsTest);
#include "test_english.moc"
