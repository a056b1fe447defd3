#include "frame/language.h"
#include "frame/db.h"
#include "frame/globals.h"
#include "frame/locale_format.h"
#include "frame/units.h"
#include "records/patient.h"
#include "platform/errors.h"
#include "platform/progend.h"
#include "uitexts/uitexts_gen.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QHash>
#include <QLibraryInfo>
#include <QTranslator>
#include <QCursor>
#include <QGuiApplication>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <cmath>
#include <memory>

QString G_PERIOD_CHAR_1 = QStringLiteral("～");
QString G_PERIOD_CHAR_2 = QStringLiteral("～");
QString G_AFTERMEAL_MARK_1 = QStringLiteral("○");
QString G_AFTERMEAL_MARK_2 = QStringLiteral("手動");
QString G_AFTERMEAL_MARK_3 = QStringLiteral("自動");
QString G_FONT_NAME_1 = QStringLiteral("ＭＳ Ｐゴシック");
short G_FONT_SIZE_1 = 10;

namespace {

const QString kMessageDbConn = QStringLiteral("MessageData");
// What the engine reports for a column that the row does not have.
const int kItemNotFound = 3265;
const QString kItemNotFoundText = QStringLiteral("Item not found in this collection.");

// The hourglass while the texts load; restored on every way out, the program end included.
struct BusyCursor {
    bool on = false;
    BusyCursor()
    {
        if (qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
            QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
            on = true;
        }
    }
    ~BusyCursor()
    {
        if (on)
            QGuiApplication::restoreOverrideCursor();
    }
};

// The text database stays open only while the loaders run.
struct MessageDb {
    QSqlDatabase db;
    bool open() { return F_Db_Open(G_MessageDbPath, kMessageDbConn, &db); }
    ~MessageDb()
    {
        db = QSqlDatabase();
        S_Db_Close(kMessageDbConn);
    }
};

[[noreturn]] void loaderFailed(int number, const QString &description)
{
    S_Error_Show(number, description);
    S_Program_End();
}

void setBuiltins(const UiTextTable &table)
{
    for (int i = 0; i < table.count; ++i)
        *table.columns[i].global = QString::fromUtf16(table.columns[i].builtin);
}

bool isEastAsian(const QString &language)
{
    return language == QLatin1String("Japanese") || language == QLatin1String("Korean") ||
           language == QLatin1String("Chinese");
}

// Weekday N (1 Monday .. 7 Sunday) of the week of the fixed dates the common texts use.
QDate weekdayDate(int n)
{
    static const QDate monday(2005, 1, 3);
    return n <= 5 ? monday.addDays(n - 1) : QDate(2005, 1, n - 5);
}

QString englishWeekTitles()
{
    QStringList names;
    for (int n : {7, 1, 2, 3, 4, 5, 6})
        names << F_Date_Format(weekdayDate(n), QStringLiteral("ddd")).left(2);
    return names.join(QLatin1Char(','));
}

} // namespace

const UiTextTable *F_UiTextTable_Find(const QString &tableName)
{
    for (int i = 0; i < g_uiTextTableCount; ++i) {
        if (tableName == QLatin1String(g_uiTextTables[i].name))
            return &g_uiTextTables[i];
    }
    return nullptr;
}

void S_LangText_Load(const QString &tableName, QSqlDatabase &db, const short &flag)
{
    const UiTextTable *table = F_UiTextTable_Find(tableName);
    Q_ASSERT(table);
    if (table)
        S_LangText_Load(*table, db, flag);
}

void S_LangText_Load(const UiTextTable &table, QSqlDatabase &db, const short &flag)
{
    if (flag == 0) {
        setBuiltins(table);
        return;
    }

    // Weekday names are formatted in the East-Asian form for the languages that write them so.
    const bool eastAsian = isEastAsian(G_Language);

    // The table name comes from the generated list, never from outside; the language is bound.
    // The text database compares language names without regard to case.
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.prepare(QStringLiteral(" SELECT * FROM %1 WHERE LANGUAGE = ? COLLATE NOCASE").arg(QLatin1String(table.name))))
        loaderFailed(F_DbErrorNumber(q.lastError()), F_DbErrorText(q.lastError(), db.databaseName()));
    q.addBindValue(G_Language);
    if (!q.exec())
        loaderFailed(F_DbErrorNumber(q.lastError()), F_DbErrorText(q.lastError(), db.databaseName()));
    if (!q.next()) {
        if (q.lastError().isValid())
            loaderFailed(F_DbErrorNumber(q.lastError()), F_DbErrorText(q.lastError(), db.databaseName()));
        setBuiltins(table);
        return;
    }

    const QSqlRecord record = q.record();
    for (int i = 0; i < table.count; ++i) {
        const UiTextColumn &col = table.columns[i];
        const QLatin1String rule(col.rule);
        if (rule.startsWith(QLatin1String("weekday-"))) {
            const bool full = rule.startsWith(QLatin1String("weekday-full:"));
            const int n = QString(rule).section(QLatin1Char(':'), 1).toInt();
            const QString pattern = full ? (eastAsian ? QStringLiteral("aaaa") : QStringLiteral("dddd"))
                                         : (eastAsian ? QStringLiteral("aaa") : QStringLiteral("ddd"));
            *col.global = F_Date_Format(weekdayDate(n), pattern);
            continue;
        }
        if (rule == QLatin1String("english-week-titles") && G_Language == QLatin1String("English")) {
            *col.global = englishWeekTitles();
            continue;
        }
        const int index = record.indexOf(QLatin1String(col.name));
        if (index < 0)
            loaderFailed(kItemNotFound, kItemNotFoundText);
        const QVariant v = q.value(index);
        QString text = v.isNull() ? QString() : v.toString();
        if (rule == QLatin1String("prefix-blank"))
            text.prepend(QLatin1Char(' '));
        else if (rule == QLatin1String("frame-blank"))
            text = QLatin1Char(' ') + text + QLatin1Char(' ');
        *col.global = text;
    }
}

QStringList F_UiTextLanguages_Get(const QString &tableName, const QString &columnName)
{
    const UiTextTable *table = F_UiTextTable_Find(tableName);
    const UiTextColumn *column = nullptr;
    for (int i = 0; table && i < table->count; ++i)
        if (columnName == QLatin1String(table->columns[i].name))
            column = &table->columns[i];
    Q_ASSERT(column && !*column->rule);
    if (!column)
        return {};
    QStringList texts{QString::fromUtf16(column->builtin), *column->global};
    MessageDb text;
    if (text.open()) {
        // Both names come from the generated list, never from outside.
        QSqlQuery q(text.db);
        q.setForwardOnly(true);
        if (q.exec(QStringLiteral("SELECT %1 FROM %2").arg(QLatin1String(column->name), QLatin1String(table->name)))) {
            while (q.next())
                if (!q.value(0).isNull())
                    texts << q.value(0).toString();
        } else {
            qWarning("kelvane: the texts of %s.%s in other languages cannot be read: %s", table->name, column->name,
                     qPrintable(q.lastError().text()));
        }
    }
    texts.removeAll(QString());
    texts.removeDuplicates();
    return texts;
}

#define KELVANE_DEFINE_LANGTEXT_LOADER(Name, Table)                                                \
    void S_LangText_##Name##_Load(QSqlDatabase &db, const short &flag)                              \
    {                                                                                              \
        S_LangText_Load(QStringLiteral(#Table), db, flag);                                         \
    }
KELVANE_LANGTEXT_LOADERS(KELVANE_DEFINE_LANGTEXT_LOADER)
#undef KELVANE_DEFINE_LANGTEXT_LOADER

bool F_FontSize_Parse(const QString &text, short *size)
{
    bool ok = false;
    double v = F_NumText_Parse(text, QStringLiteral("."), &ok);
    if (!ok)
        v = F_NumText_Parse(text, F_UserLocale().decimalPoint(), &ok);
    if (!ok)
        return false;
    // A fraction goes to the nearest whole number, a half to the even one.
    const double r = std::nearbyint(v);
    if (r < -32768 || r > 32767)
        return false;
    *size = static_cast<short>(r);
    return true;
}

namespace {

// Every table with its built-in texts, and the built-in marks and font; the database is not touched.
void loadBuiltins()
{
    G_PERIOD_CHAR_1 = QStringLiteral("～");
    G_PERIOD_CHAR_2 = QStringLiteral("～");
    G_AFTERMEAL_MARK_1 = QStringLiteral("○");
    G_AFTERMEAL_MARK_2 = QStringLiteral("手動");
    G_AFTERMEAL_MARK_3 = QStringLiteral("自動");
    G_FONT_NAME_1 = QStringLiteral("ＭＳ Ｐゴシック");
    G_FONT_SIZE_1 = 10;
    QSqlDatabase none;
    for (int i = 0; i < g_uiTextTableCount; ++i) {
        const short flag = 0;
        S_LangText_Load(g_uiTextTables[i], none, flag);
    }
}

// The first line of the language file, without its line end; false when there is no file or
// it cannot be read.
bool readLanguageFile(QString *line)
{
    QFile f(G_LanguageFile);
    if (!f.exists() || !f.open(QIODevice::ReadOnly))
        return false;
    QByteArray bytes = f.readLine();
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    // A carriage return alone also ends the line.
    const qsizetype cr = bytes.indexOf('\r');
    if (cr >= 0)
        bytes.truncate(cr);
    while (bytes.endsWith('\n'))
        bytes.chop(1);
    *line = QString::fromUtf8(bytes);
    return true;
}

bool onlyBlanks(const QString &s)
{
    for (const QChar c : s) {
        if (c != QLatin1Char(' '))
            return false;
    }
    return true;
}

} // namespace

namespace {
void loadLanguage();
}

void S_Language_Load()
{
    loadLanguage();
    // Qt's own buttons and dialogs (OK, Yes, No, Cancel) speak the interface's language too.
    S_QtTranslation_Install(G_Language);
}

QString F_QtTranslation_Name(const QString &language)
{
    static const QHash<QString, QString> names{
        {QStringLiteral("Japanese"), QStringLiteral("qtbase_ja")},
        {QStringLiteral("Polish"), QStringLiteral("qtbase_pl")},
        {QStringLiteral("Chinese"), QStringLiteral("qtbase_zh_CN")},
        {QStringLiteral("Korean"), QStringLiteral("qtbase_ko")},
    };
    return names.value(language); // English is Qt's own language
}

bool S_QtTranslation_Install(const QString &language)
{
    static std::unique_ptr<QTranslator> installed;
    if (installed) {
        QCoreApplication::removeTranslator(installed.get());
        installed.reset();
    }
    const QString name = F_QtTranslation_Name(language);
    if (name.isEmpty() || !QCoreApplication::instance())
        return false;
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(name, QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        qWarning("kelvane: Qt's translation %s is not installed; standard buttons stay in English", qPrintable(name));
        return false;
    }
    QCoreApplication::installTranslator(translator.get());
    installed = std::move(translator);
    return true;
}

namespace {

void loadLanguage()
{
    BusyCursor busy;

    QString line;
    if (!QFile::exists(G_LanguageFile) || QFile(G_LanguageFile).size() == 0) {
        G_Language = QStringLiteral("Japanese");
        loadBuiltins();
        return;
    }
    if (!readLanguageFile(&line)) {
        // An unreadable file is a failure of the load: the language stays as it was.
        loadBuiltins();
        return;
    }
    if (onlyBlanks(line)) {
        G_Language = QStringLiteral("Japanese");
        loadBuiltins();
        return;
    }
    G_Language = line;

    {
        MessageDb text;
        if (!text.open()) {
            // No usable text database: built-in texts, the language as named.
            loadBuiltins();
            return;
        }
        for (int i = 0; i < g_uiTextTableCount; ++i) {
            const short flag = -1;
            S_LangText_Load(g_uiTextTables[i], text.db, flag);
        }
    }

    short fontSize = 10;
    if (!F_FontSize_Parse(L_C_COMMON_FONT_SIZE_1, &fontSize)) {
        // Every text goes back to its built-in form, also those already read.
        loadBuiltins();
        return;
    }
    G_PERIOD_CHAR_1 = L_C_COMMON_PERIOD_CHAR_1;
    G_PERIOD_CHAR_2 = L_C_COMMON_PERIOD_CHAR_2;
    G_AFTERMEAL_MARK_1 = L_C_COMMON_AFTERMEAL_MARK_1;
    G_AFTERMEAL_MARK_2 = L_C_COMMON_AFTERMEAL_MARK_2;
    G_AFTERMEAL_MARK_3 = L_C_COMMON_AFTERMEAL_MARK_3;
    G_FONT_NAME_1 = L_C_COMMON_FONT_NAME_1;
    G_FONT_SIZE_1 = fontSize;

    // The tables were read with the full name; from here on the language is just "English".
    if (G_Language.startsWith(QLatin1String("English")))
        G_Language = QStringLiteral("English");
}

} // namespace

void S_PatientLabels_Set(QLabel *id, QLabel *name, QLineEdit *nameBox)
{
    id->setText(G_PATIENT_ID);
    if (G_Language == QLatin1String("Japanese")) {
        name->setText(G_PATIENT_NM + QStringLiteral(" 様"));
    } else {
        name->setText(G_PATIENT_NM);
        nameBox->setText(G_PATIENT_NM);
    }
}
