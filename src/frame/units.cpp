#include "frame/units.h"
#include "frame/locale_format.h"
#include "platform/codepage.h"
#include "settings/master.h"

#include <QCheckBox>
#include <QLocale>
#include <QRadioButton>
#include <QRegularExpression>
#include <cmath>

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
        QStringLiteral("^[+-]?([0-9]+\\.?[0-9]*|\\.[0-9]+)([eE][+-]?[0-9]+)?$"));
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

double numberOf(const QString &text)
{
    bool ok = false;
    const double v = F_Num_Get(text, &ok);
    if (!ok)
        throw TypeMismatch();
    return v;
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
    QString s = F_ValueText_Get(value);
    if (s.isEmpty())
        return QString();
    const QString ds = sep();
    {
        // A typed number may leave out the integer digit (".5", "-.5") or end in the separator
        // ("5."); the digit walk below needs a digit on each side of the separator it uses.
        const int at = s.indexOf(ds);
        if (at >= 0 && (at == 0 || !s.at(at - 1).isDigit()))
            s.insert(at, QLatin1Char('0'));
        if (s.endsWith(ds) && s.indexOf(ds) == s.size() - ds.size())
            s.chop(ds.size());
    }
    QString t;
    if (numberOf(s) == 0) {
        t = QStringLiteral("0");
    } else {
        const int p = s.indexOf(ds) + 1; // 1-based, 0 when there is none
        const int rPos = p + n + 1;
        if (p == 0 || rPos > s.size()) {
            t = s;
        } else {
            const int r = digitAt(s, rPos);
            int k = digitAt(s, n > 0 ? p + n : p - 1);
            if (r >= 5)
                ++k;
            const bool negative = s.trimmed().startsWith(QLatin1Char('-'));
            double rounded;
            if (n > 0 && k < 10)
                rounded = numberOf(s.left(p + n - 1) + QString::number(k));
            else if (n > 0)
                rounded = numberOf(s.left(p + n - 1)) + (negative ? -1 : 1) * 10.0 / std::pow(10.0, n);
            else if (k < 10)
                rounded = numberOf(s.left(p - 2) + QString::number(k));
            else
                rounded = numberOf(s.left(p - 1)) + (negative ? -1 : 1);
            t = F_NumText_Get(rounded);
        }
    }
    if (n > 0) {
        if (!t.contains(ds))
            t += ds;
        const int decimals = t.size() - (t.indexOf(ds) + ds.size());
        if (decimals < n)
            t += QString(n - decimals, QLatin1Char('0'));
    }
    const double x = std::floor(numberOf(t));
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
    return F_NumText_Get(numberOf(s) * 10);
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
