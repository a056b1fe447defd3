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

QString F_Decode(const QByteArray &bytes, const QString &language)
{
    QStringDecoder dec(encoderName(language).constData());
    if (!dec.isValid())
        return QString::fromLocal8Bit(bytes);
    return dec.decode(bytes);
}

QByteArray F_SysEncode(const QString &text) { return F_Encode(text, G_Language); }
QString F_SysDecode(const QByteArray &bytes) { return F_Decode(bytes, G_Language); }
