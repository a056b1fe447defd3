#include "frame/units.h"
#include "frame/locale_format.h"
#include "platform/codepage.h"
#include "records/dbquery.h"
#include "settings/master.h"

#include <QCheckBox>
#include <QLocale>
#include <QRadioButton>
#include <QRegularExpression>
#include <cmath>
#include <limits>

namespace {

QString sep() { return G_DecimalSep.isEmpty() ? QStringLiteral(".") : G_DecimalSep; }

} // namespace

QString F_NumText_Get(double value)
{
    if (value == 0)
        return QStringLiteral("0");
    QString t = QString::number(value, 'g', 15);
    if (t.contains(QLatin1Char('e'))) {
        // Magnitudes the short form writes with an exponent; keep the plain digits where they fit.
        const double a = std::fabs(value);
        if (a >= 1e-4 && a < 1e15) {
            const int intDigits = a >= 1 ? static_cast<int>(std::floor(std::log10(a))) + 1 : 0;
            t = QString::number(value, 'f', qMax(0, 15 - intDigits));
            if (t.contains(QLatin1Char('.'))) {
                while (t.endsWith(QLatin1Char('0')))
                    t.chop(1);
                if (t.endsWith(QLatin1Char('.')))
                    t.chop(1);
            }
        } else {
            t = t.toUpper();
            // Next to the largest double, 15 digits round up past it; such a text would read as
            // no number. Seventeen digits read back exactly.
            if (!std::isfinite(QLocale::c().toDouble(t)))
                t = QString::number(value, 'g', 17).toUpper();
        }
    }
    if (sep() != QLatin1String("."))
        t.replace(QLatin1Char('.'), sep());
    return t;
}

double F_NumText_Parse(const QString &text, const QString &decimalSep, bool *ok)
{
    // Only a plain decimal numeral counts: blanks around it, a sign, digits with at most one
    // decimal separator, an exponent. Qt's parser alone would also take "inf", "nan" and
    // "infinity", which must never pass as a glucose limit or any other value.
    static const QRegularExpression numeral(
        QStringLiteral("^[+-]?([0-9]+\\.?[0-9]*|\\.[0-9]+)([eE][+-]?[0-9]+)?\\z"));
    QString t = text.trimmed();
    if (!decimalSep.isEmpty() && decimalSep != QLatin1String("."))
        t.replace(decimalSep, QStringLiteral("."));
    bool good = numeral.match(t).hasMatch();
    double v = 0;
    if (good) {
        if (t.endsWith(QLatin1Char('.')))
            t.chop(1);
        v = QLocale::c().toDouble(t, &good);
        good = good && std::isfinite(v);
    }
    if (ok)
        *ok = good;
    return good ? v : 0;
}

double F_Num_Get(const QString &text, bool *ok) { return F_NumText_Parse(text, sep(), ok); }

bool F_IsNumeric(const QString &text)
{
    bool ok = false;
    F_Num_Get(text, &ok);
    return ok;
}

QString F_ValueText_Get(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return QString();
    switch (value.typeId()) {
    case QMetaType::QString:
    case QMetaType::QByteArray:
    case QMetaType::QChar:
        return value.toString();
    default:
        break;
    }
    bool ok = false;
    const double d = value.toDouble(&ok);
    return ok ? F_NumText_Get(d) : value.toString();
}

namespace {

// The value of a number text; the formatter reads its own texts with a point.
double numberOf(const QString &text, const QString &decimalSep = sep())
{
    bool ok = false;
    const double v = F_NumText_Parse(text, decimalSep, &ok);
    if (!ok)
        throw TypeMismatch();
    return v;
}

double pointNumberOf(const QString &text) { return numberOf(text, QStringLiteral(".")); }

// A number text in the plain form the digit walk of the formatter reads: a minus sign only when
// negative, at least one integer digit, a point before any decimals, no exponent, no blanks
// ("-0.5" for " -.5", "1500" for "1.5e3", "0.00001" for "1E-05"). The digits stay those of the
// text, only shifted by its exponent, so that rounding still works on the text as written.
// Anything the number test refuses throws.
QString plainNumeral(const QString &text)
{
    if (numberOf(text) == 0)
        return QStringLiteral("0");
    QString t = text.trimmed();
    if (sep() != QLatin1String("."))
        t.replace(sep(), QStringLiteral("."));
    const bool negative = t.startsWith(QLatin1Char('-'));
    if (negative || t.startsWith(QLatin1Char('+')))
        t.remove(0, 1);
    long long exponent = 0;
    const int e = t.indexOf(QLatin1Char('e'), 0, Qt::CaseInsensitive);
    if (e >= 0) {
        // A finite value other than 0 has an exponent within the text's length and a few hundred;
        // the bound only keeps a long run of digits from overflowing.
        int i = e + 1;
        const bool down = t.at(i) == QLatin1Char('-');
        if (down || t.at(i) == QLatin1Char('+'))
            ++i;
        for (; i < t.size(); ++i)
            exponent = qMin(exponent * 10 + t.at(i).digitValue(), 1LL << 30);
        if (down)
            exponent = -exponent;
        t.truncate(e);
    }
    const int point = t.indexOf(QLatin1Char('.'));
    QString digits = point < 0 ? t : t.left(point) + t.mid(point + 1);
    long long at = (point < 0 ? t.size() : point) + exponent; // digits before the point
    if (at < 0) {
        digits.prepend(QString(static_cast<int>(-at), QLatin1Char('0')));
        at = 0;
    }
    if (at > digits.size())
        digits.append(QString(static_cast<int>(at - digits.size()), QLatin1Char('0')));
    QString whole = digits.left(static_cast<int>(at));
    const QString decimals = digits.mid(static_cast<int>(at));
    while (whole.size() > 1 && whole.startsWith(QLatin1Char('0')))
        whole.remove(0, 1);
    if (whole.isEmpty())
        whole = QStringLiteral("0");
    return (negative ? QStringLiteral("-") : QString()) + whole
        + (decimals.isEmpty() ? QString() : QStringLiteral(".") + decimals);
}

// The kept text of a rounding as a number. Rounding up the largest integer below the overflow
// threshold lands on the threshold itself, which reads as infinity (the tie goes to the even
// neighbour); that carry stays at the largest finite value, which every smaller text also reads as.
double keptNumberOf(const QString &kept)
{
    bool ok = false;
    const double v = F_NumText_Parse(kept, QStringLiteral("."), &ok);
    if (ok)
        return v;
    const double raw = QLocale::c().toDouble(kept);
    if (!std::isinf(raw))
        throw TypeMismatch();
    return std::copysign(std::numeric_limits<double>::max(), raw);
}

int digitAt(const QString &s, int pos1)
{
    const QChar c = s.at(pos1 - 1);
    if (!c.isDigit())
        throw TypeMismatch();
    return c.digitValue();
}

} // namespace

QString F_Round_Format(const QVariant &value, int n)
{
    const QString text = F_ValueText_Get(value);
    if (text.isEmpty())
        return QString();
    // The walk below works on the plain form with a point; the locale separator goes in at the end.
    const QString s = plainNumeral(text);
    QString t;
    if (s == QLatin1String("0")) {
        t = s;
    } else {
        const int p = s.indexOf(QLatin1Char('.')) + 1; // 1-based, 0 when there is none
        const int rPos = p + n + 1;
        if (p == 0 || rPos > s.size()) {
            t = s;
        } else {
            const int r = digitAt(s, rPos);
            int k = digitAt(s, n > 0 ? p + n : p - 1);
            if (r >= 5)
                ++k;
            const bool negative = s.startsWith(QLatin1Char('-'));
            double rounded;
            if (n > 0 && k < 10)
                rounded = keptNumberOf(s.left(p + n - 1) + QString::number(k));
            else if (n > 0)
                rounded = pointNumberOf(s.left(p + n - 1)) + (negative ? -1 : 1) * 10.0 / std::pow(10.0, n);
            else if (k < 10)
                rounded = keptNumberOf(s.left(p - 2) + QString::number(k));
            else
                rounded = pointNumberOf(s.left(p - 1)) + (negative ? -1 : 1);
            t = plainNumeral(F_NumText_Get(rounded));
        }
    }
    if (n > 0) {
        if (!t.contains(QLatin1Char('.')))
            t += QLatin1Char('.');
        const int decimals = t.size() - (t.indexOf(QLatin1Char('.')) + 1);
        if (decimals < n)
            t += QString(n - decimals, QLatin1Char('0'));
    }
    const double x = std::floor(pointNumberOf(t));
    if (sep() != QLatin1String("."))
        t.replace(QLatin1Char('.'), sep());
    if (x < 10)
        return QStringLiteral("  ") + t;
    if (x < 100)
        return QStringLiteral(" ") + t;
    return t;
}

QString F_GluDisp1_Get(const QVariant &value)
{
    const QString s = F_ValueText_Get(value);
    if (s.trimmed().isEmpty())
        return QString();
    return F_Round_Format(numberOf(s) / 10, 1);
}

QString F_GluDisp2_Get(const QVariant &value)
{
    const QString s = F_ValueText_Get(value);
    if (s.trimmed().isEmpty())
        return QString();
    return F_Round_Format(numberOf(s) / 10, 2);
}

QString F_GluStore_Get(const QVariant &value)
{
    const QString s = F_ValueText_Get(value);
    if (s.trimmed().isEmpty())
        return QString();
    const double stored = numberOf(s) * 10;
    // Tenths beyond the number range are the run time's overflow, not a stored "inf".
    if (!std::isfinite(stored))
        throw ValueOverflow();
    return F_NumText_Get(stored);
}

QString F_GluUnit_Disp(const QVariant &value)
{
    // The unit flag read as a number: anything but a number other than 0 means mmol/L.
    if (F_Num_Get(G_UNIT_FLG) != 0)
        return F_ValueText_Get(value);
    return F_Round_Format(numberOf(F_ValueText_Get(value)) / 10, 1).trimmed();
}

QString F_SqlQuote(const QString &text)
{
    QString t = text;
    return t.replace(QLatin1Char('\''), QStringLiteral("''"));
}

int F_ByteLen_Get(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return 0;
    return static_cast<int>(F_SysEncode(F_ValueText_Get(value)).size());
}

QString F_CrLf_Normalize(const QString &text)
{
    if (!text.contains(QLatin1Char('\n')))
        return text;
    QString out;
    int pos = 0;
    for (;;) {
        const int lf = text.indexOf(QLatin1Char('\n'), pos);
        if (lf < 0) {
            out += text.mid(pos);
            return out;
        }
        if (lf > 0 && text.at(lf - 1) == QLatin1Char('\r'))
            out += text.mid(pos, lf - pos + 1);
        else
            out += text.mid(pos, lf - pos) + QStringLiteral("\r\n");
        pos = lf + 1;
    }
}

int F_StrCount_Get(const QString &text, const QString &searched)
{
    if (searched.isEmpty())
        return 0;
    int count = 0;
    for (int at = text.indexOf(searched); at >= 0; at = text.indexOf(searched, at + 1))
        ++count;
    return count;
}

int F_OptionIndex_Get(const QList<QRadioButton *> &options)
{
    for (int i = 0; i < options.size(); ++i)
        if (options.at(i) && options.at(i)->isChecked())
            return i;
    return -1;
}

QString F_CheckFlags_Get(const QList<QCheckBox *> &boxes, int first, int last)
{
    QString flags;
    for (int i = first; i <= last && i < boxes.size(); ++i)
        flags += boxes.at(i) && boxes.at(i)->checkState() == Qt::Checked ? QLatin1Char('1') : QLatin1Char('0');
    return flags;
}
