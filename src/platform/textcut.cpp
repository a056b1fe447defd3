/*
 * Shortens only a text longer than the width, stepping back one unit when a pair straddles the
 * cut.
 */
#include "platform/textcut.h"

QString F_Text_Cut(const QString &text, qsizetype width)
{
    // A null text stays null here.
    if (width <= 0)
        return QString(text.isNull() ? QString() : QStringLiteral(""));
    if (text.size() <= width)
        return text;
    qsizetype n = width;
    const QChar last = text.at(n - 1), next = text.at(n);
    if ((last.isHighSurrogate() && next.isLowSurrogate()) || (last == u'\r' && next == u'\n'))
        --n;
    return text.left(n);
}
