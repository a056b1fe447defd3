// HL7 escaping: an escaped value never holds a raw delimiter or line break, its backslashes only
// open and close escape sequences, and a receiver's unescaping gives the value back.
#include "fuzzkit.h"

#include "exchange/hl7.h"
#include "frame/locale_format.h"
#include "frame/units.h"
#include "settings/master.h"

#include <cmath>

namespace {

QString shown(const QString &text) { return QStringLiteral("value \"") + text + QLatin1Char('"'); }

// What a receiver reads from an escaped value; a null text for a sequence it does not know.
QString unescaped(const QString &e)
{
    QString out;
    for (qsizetype i = 0; i < e.size(); ++i) {
        if (e.at(i) != QLatin1Char('\\')) {
            out += e.at(i);
            continue;
        }
        const qsizetype end = e.indexOf(QLatin1Char('\\'), i + 1);
        if (end < 0)
            return QString();
        const QString seq = e.mid(i + 1, end - i - 1);
        if (seq == QLatin1String("F"))
            out += QLatin1Char('|');
        else if (seq == QLatin1String("S"))
            out += QLatin1Char('^');
        else if (seq == QLatin1String("R"))
            out += QLatin1Char('~');
        else if (seq == QLatin1String("E"))
            out += QLatin1Char('\\');
        else if (seq == QLatin1String("T"))
            out += QLatin1Char('&');
        else if (seq == QLatin1String("X0D"))
            out += QLatin1Char('\r');
        else if (seq == QLatin1String("X0A"))
            out += QLatin1Char('\n');
        else
            return QString();
        i = end;
    }
    return out;
}

} // namespace

// After the settings byte: "V" and a shown glucose value, or a data value (UTF-8).
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray rest = F_FuzzSettings_Apply(data, size);
    if (rest.startsWith('V')) {
        // A shown value as the stored value and back in OBX-5: a plain number, no delimiter.
        const QString shownValue = QString::fromUtf8(rest.mid(1));
        try {
            const int stored = F_HL7StoredValue_Get(shownValue);
            // Taken only as the number it shows (with either decimal sign), rounded half up.
            QString t = shownValue.trimmed();
            t.replace(QLatin1Char(','), QLatin1Char('.'));
            if (G_DecimalSep.size() == 1)
                t.replace(G_DecimalSep.at(0), QLatin1Char('.'));
            bool ok = false;
            const double v = F_NumText_Parse(t, QStringLiteral("."), &ok);
            FUZZ_CHECK(ok, shown(shownValue) + QStringLiteral(" stored as %1 though no number").arg(stored));
            const double scaled = v * (G_UNIT_FLG == QLatin1String("1") ? 1 : 10);
            FUZZ_CHECK(std::fabs(stored - scaled) <= 0.5 + 1e-9 * std::fabs(scaled),
                       shown(shownValue) + QStringLiteral(" stored as %1").arg(stored));
            const QString obx = F_HL7Value_Text(stored);
            FUZZ_CHECK(F_HL7Escape_Get(obx) == obx, shown(shownValue) + " written \"" + obx + "\"");
        } catch (const TypeMismatch &) {
        }
        return 0;
    }
    const QString value = QString::fromUtf8(rest);
    const QString e = F_HL7Escape_Get(value);
    for (const char c : {'|', '^', '~', '&', '\r', '\n'})
        FUZZ_CHECK(!e.contains(QLatin1Char(c)), shown(value) + " escaped \"" + e + "\"");
    FUZZ_CHECK(e.count(QLatin1Char('\\')) % 2 == 0, shown(value) + " escaped \"" + e + "\"");
    FUZZ_CHECK(unescaped(e) == value, shown(value) + " escaped \"" + e + "\"");
    return 0;
}
