/*
 * Gives a fuzz run its process-wide setup, its settings and its way to fail. LLVMFuzzerInitialize
 * has to run first: it creates the Qt application, saves the date formats while they are still
 * unchanged and starts the recording of message boxes. F_FuzzSettings_Apply then decodes an
 * input's first byte, puts the saved formats back, sets the globals and hands on the remaining
 * bytes. A failed FUZZ_CHECK ends in S_Fuzz_Fail, which prints those globals and aborts.
 */
#include "fuzzkit.h"

#include "frame/globals.h"
#include "frame/locale_format.h"
#include "platform/msgbox.h"
#include "settings/master.h"
#include "uitexts/uitexts_gen.h"

#include <QCoreApplication>
#include <array>
#include <cstdio>
#include <cstdlib>

namespace {

// The date formats the locale step rewrites in place: each run starts from the built-in ones, so
// that one input's settings never leak into the next.
std::array<QString *, 6> dateFormats()
{
    return {&L_S_DATE_FORMAT_IMPUTMAN_01, &L_S_DATE_FORMAT_CALENDAR_01, &L_S_DATE_FORMAT_SMBG_DATA_TABLE_01,
            &L_S_DATE_FORMAT_OTHER_DATA_TABLE_01, &L_S_DATE_FORMAT_GRAPH_01, &L_S_DATE_FORMAT_PRINT_01};
}
std::array<QString, 6> &builtinFormats()
{
    // Filled once, on the first call, so that call has to come before S_LocaleFormat_Apply
    // rewrites the formats.
    static std::array<QString, 6> saved = [] {
        std::array<QString, 6> s;
        const auto f = dateFormats();
        for (size_t i = 0; i < f.size(); ++i)
            s[i] = *f[i];
        return s;
    }();
    return saved;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    // Timers, the event dispatcher and the codecs want an application object.
    static int argc = 1;
    // QCoreApplication keeps references to argc and argv, so they must live as long as it does.
    static char name[] = "kelvane_fuzz";
    static char *argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    builtinFormats();
    // Boxes are recorded and answered, never shown.
    MsgBoxScript::begin();
    return 0;
}

FuzzSettings F_FuzzSettings_Of(uint8_t b)
{
    static const char *const languages[] = {"Japanese", "English", "Polish", "Chinese", "Korean"};
    static const char *const orders[] = {"yyyy/MM/dd", "dd/MM/yyyy", "MM/dd/yyyy", "yyyy/MM/dd"};
    FuzzSettings s;
    s.unit = (b & 1) ? QStringLiteral("1") : QStringLiteral("0");
    s.decimalSep = (b & 2) ? QStringLiteral(",") : QStringLiteral(".");
    s.dateSep = (b & 0x80) ? QStringLiteral(".") : QStringLiteral("/");
    // For example, 0x84 picks order 1 and the separator ".", which gives "dd.MM.yyyy".
    s.shortDate = QString::fromLatin1(orders[(b >> 2) & 3]).replace(QLatin1Char('/'), s.dateSep);
    // Values 5 to 7 wrap round to the first three languages.
    s.language = QString::fromLatin1(languages[((b >> 4) & 7) % 5]);
    return s;
}

QByteArray F_FuzzSettings_Apply(const uint8_t *data, size_t size)
{
    const FuzzSettings s = F_FuzzSettings_Of(size > 0 ? data[0] : 0);
    const auto f = dateFormats();
    for (size_t i = 0; i < f.size(); ++i)
        *f[i] = builtinFormats()[i];
    G_Language = s.language;
    G_UNIT_FLG = s.unit;
    S_LocaleFormat_Apply(s.shortDate, s.dateSep, s.decimalSep);
    MsgBoxScript::clear();
    // Also keeps size - 1 below from wrapping round when size is 0.
    if (size <= 1)
        return QByteArray();
    // A deep copy, so the result does not depend on the caller's buffer.
    return QByteArray(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
}

void S_Fuzz_Fail(const char *what, const QString &detail)
{
    std::fprintf(stderr, "broken promise: %s\n  %s\n  settings: unit %s, decimal \"%s\", date \"%s\", %s\n", what,
                 detail.toUtf8().constData(), G_UNIT_FLG.toUtf8().constData(), G_DecimalSep.toUtf8().constData(),
                 L_S_DATE_FORMAT_IMPUTMAN_01.toUtf8().constData(), G_Language.toUtf8().constData());
    std::fflush(stderr);
    std::abort();
}
