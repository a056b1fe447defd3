// Number texts: the number test and the formatters agree. Every text the test accepts is
// formatted, never thrown on, with exactly the decimals asked for; every text it refuses throws
// the type mismatch (the empty text gives the empty text). Also the same for the value as a number.
#include "fuzzkit.h"

#include "frame/locale_format.h"
#include "frame/units.h"
#include "records/dbquery.h"
#include "settings/master.h"

#include <cmath>
#include <cstring>

namespace {

QString shown(const QString &text) { return QStringLiteral("input \"") + text + QLatin1Char('"'); }

// A formatter's output: blanks in front, then a number text with exactly `decimals` decimals
// after the locale's separator.
void checkFormatted(const QString &out, int decimals, const QString &input)
{
    const QString t = out.trimmed();
    FUZZ_CHECK(F_IsNumeric(t), shown(input) + " gave \"" + out + "\"");
    FUZZ_CHECK(!t.contains(QLatin1Char('e'), Qt::CaseInsensitive), shown(input) + " gave \"" + out + "\"");
    const qsizetype at = t.indexOf(G_DecimalSep);
    if (decimals == 0)
        FUZZ_CHECK(at < 0, shown(input) + " gave \"" + out + "\"");
    else
        FUZZ_CHECK(at >= 0 && t.size() - at - 1 == decimals, shown(input) + " gave \"" + out + "\"");
}

// Half away from zero on the decimal text: the result lies within half a unit of the last place
// of the value (the value's double may sit just below a half that its text holds).
void checkRounded(double value, const QString &out, int decimals, const QString &input)
{
    const double r = F_Num_Get(out.trimmed());
    const double unit = std::pow(10.0, -decimals);
    const double slack = unit / 2 + std::fabs(value) * 1e-12 + 1e-300;
    FUZZ_CHECK(std::fabs(r - value) <= slack, shown(input) + " gave \"" + out + "\"");
}

void formatText(const QString &text)
{
    const bool numeric = F_IsNumeric(text);
    bool ok = false;
    const double v = F_Num_Get(text, &ok);
    FUZZ_CHECK(ok == numeric, shown(text));
    for (int d = 0; d <= 2; ++d) {
        try {
            const QString out = F_Round_Format(text, d);
            if (text.isEmpty()) {
                FUZZ_CHECK(out.isEmpty(), shown(text));
                continue;
            }
            FUZZ_CHECK(numeric, shown(text) + " formatted as \"" + out + "\" though no number");
            checkFormatted(out, d, text);
            checkRounded(v, out, d, text);
        } catch (const TypeMismatch &) {
            FUZZ_CHECK(!numeric, shown(text) + " thrown on with " + QString::number(d) + " decimals");
        }
    }
    // The glucose displays: stored tenths, blank texts empty.
    try {
        const QString d1 = F_GluDisp1_Get(text), d2 = F_GluDisp2_Get(text);
        if (text.trimmed().isEmpty()) {
            FUZZ_CHECK(d1.isEmpty() && d2.isEmpty(), shown(text));
        } else {
            FUZZ_CHECK(numeric, shown(text) + " shown though no number");
            checkFormatted(d1, 1, text);
            checkFormatted(d2, 2, text);
        }
        try {
            const QString stored = F_GluStore_Get(text);
            FUZZ_CHECK(stored.isEmpty() == text.trimmed().isEmpty(), shown(text));
            if (!stored.isEmpty())
                FUZZ_CHECK(F_IsNumeric(stored), shown(text) + " stored as \"" + stored + "\"");
        } catch (const ValueOverflow &) {
            FUZZ_CHECK(numeric && !std::isfinite(v * 10), shown(text) + " overflowed");
        }
    } catch (const TypeMismatch &) {
        FUZZ_CHECK(!numeric, shown(text) + " thrown on by a glucose display");
    }
    try {
        const QString label = F_GluUnit_Disp(text);
        if (G_UNIT_FLG == QLatin1String("1"))
            FUZZ_CHECK(label == text, shown(text));
        else
            FUZZ_CHECK(numeric, shown(text) + " labelled though no number");
    } catch (const TypeMismatch &) {
        FUZZ_CHECK(!numeric && G_UNIT_FLG != QLatin1String("1"), shown(text) + " thrown on by the unit label");
    }
}

void formatValue(double v)
{
    if (!std::isfinite(v))
        return;
    const QString text = F_NumText_Get(v);
    FUZZ_CHECK(F_IsNumeric(text), QStringLiteral("value %1 written \"%2\"").arg(v, 0, 'g', 17).arg(text));
    const double back = F_Num_Get(text);
    FUZZ_CHECK(std::fabs(back - v) <= std::fabs(v) * 1e-14,
               QStringLiteral("value %1 written \"%2\"").arg(v, 0, 'g', 17).arg(text));
    for (int d = 0; d <= 2; ++d) {
        try {
            const QString out = F_Round_Format(v, d);
            checkFormatted(out, d, text);
            checkRounded(v, out, d, text);
        } catch (const TypeMismatch &) {
            FUZZ_CHECK(false, QStringLiteral("value %1 thrown on").arg(v, 0, 'g', 17));
        }
    }
    try {
        checkFormatted(F_GluDisp1_Get(v), 1, text);
        checkFormatted(F_GluDisp2_Get(v), 2, text);
        F_GluUnit_Disp(v);
    } catch (const TypeMismatch &) {
        FUZZ_CHECK(false, QStringLiteral("value %1 thrown on by a glucose display").arg(v, 0, 'g', 17));
    }
}

} // namespace

// After the settings byte: "T" and a text (UTF-8), or "V" and the 8 bytes of a double.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray rest = F_FuzzSettings_Apply(data, size);
    if (rest.size() > 512)
        return -1;
    if (rest.startsWith('V') && rest.size() == 9) {
        double v;
        std::memcpy(&v, rest.constData() + 1, sizeof v);
        formatValue(v);
    } else if (rest.startsWith('T')) {
        formatText(QString::fromUtf8(rest.mid(1)));
    }
    return 0;
}
