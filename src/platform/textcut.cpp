#include "platform/textcut.h"

QString F_Text_Cut(const QString &text, qsizetype width)
{
    if (width <= 0)
        return QString(text.isNull() ? QString() : QStringLiteral(""));
    if (text.size() <= width)
        return text;
    qsizetype n = width;
    if (text.at(n - 1).isHighSurrogate() && text.at(n).isLowSurrogate())
        --n;
    return text.left(n);
}
