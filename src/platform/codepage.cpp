#include "platform/codepage.h"
#include "frame/globals.h"
#include <QStringDecoder>
#include <QStringEncoder>

QByteArray F_CodePageName(const QString &language)
{
    if (language.startsWith(QLatin1String("English")))
        return "windows-1252";
    if (language == QLatin1String("Polish"))
        return "windows-1250";
    if (language == QLatin1String("Chinese"))
        return "GBK";
    if (language == QLatin1String("Korean"))
        return "windows-949";
    return "Shift_JIS"; // Japanese, and the default
}

static QByteArray encoderName(const QString &language)
{
    const QByteArray n = F_CodePageName(language);
    // ICU knows the Windows flavour of Shift_JIS under this name; fall back when it does not.
    if (n == "Shift_JIS") {
        QStringEncoder probe("windows-31j");
        if (probe.isValid())
            return "windows-31j";
    }
    return n;
}

QByteArray F_Encode(const QString &text, const QString &language)
{
    QStringEncoder enc(encoderName(language).constData());
    if (!enc.isValid())
        return text.toLocal8Bit();
    return enc.encode(text);
}

namespace {

// Decodes in the code page; `valid` tells whether every byte had its place there. The single-byte
// pages give their unassigned bytes as C1 controls without an error, and no text of these pages
// holds a C1 control, so one counts as invalid too.
QString decoded(const QByteArray &bytes, const QString &language, bool *valid)
{
    QStringDecoder dec(encoderName(language).constData());
    if (!dec.isValid()) {
        if (valid)
            *valid = true;
        return QString::fromLocal8Bit(bytes);
    }
    QString text = dec.decode(bytes);
    if (valid) {
        *valid = !dec.hasError();
        for (qsizetype i = 0; *valid && i < text.size(); ++i)
            if (text.at(i).unicode() >= 0x80 && text.at(i).unicode() <= 0x9F)
                *valid = false;
        // Some pages put SUB (U+001A) where a byte had no place; show it as the replacement
        // character, as UTF-8 does, unless the file holds that control byte itself.
        if (!*valid && !bytes.contains('\x1A'))
            text.replace(QChar(0x1A), QChar(0xFFFD));
    }
    return text;
}

} // namespace

QString F_Decode(const QByteArray &bytes, const QString &language) { return decoded(bytes, language, nullptr); }

bool F_Encodable(const QString &text, const QString &language)
{
    // The converter substitutes without always reporting it: a text fits when it comes back.
    return F_Decode(F_Encode(text, language), language) == text;
}

bool F_SysEncodable(const QString &text) { return F_Encodable(text, G_Language); }

T_FileText F_FileText_Decode(const QByteArray &bytes)
{
    T_FileText r;
    auto asUtf8 = [&](QByteArrayView b, bool *valid) {
        QStringDecoder dec(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
        const QString t = dec.decode(b);
        *valid = !dec.hasError();
        return t;
    };
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        bool valid = false;
        r.text = asUtf8(QByteArrayView(bytes).sliced(3), &valid);
        r.bom = true;
        r.invalid = !valid;
        return r;
    }
    bool valid = false;
    r.text = decoded(bytes, G_Language, &valid);
    if (valid)
        return r;
    bool utf8Valid = false;
    const QString utf8 = asUtf8(bytes, &utf8Valid);
    if (utf8Valid) {
        r.text = utf8;
        r.utf8 = true;
    } else {
        r.invalid = true;
    }
    return r;
}

QByteArray F_SysEncode(const QString &text) { return F_Encode(text, G_Language); }
QString F_SysDecode(const QByteArray &bytes) { return F_Decode(bytes, G_Language); }
