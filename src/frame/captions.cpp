/*
 * Joins captions, names, IDs and values into display text, spaced by the caption's ending or the
 * interface language.
 */
#include "frame/captions.h"
#include "frame/globals.h"

QString F_CaptionValue_Join(const QString &caption, const QString &value)
{
    // An empty value, or one that already starts with a blank, gets no extra blank.
    if (caption.endsWith(QLatin1Char(':')) && !value.isEmpty() && !value.front().isSpace())
        return caption + QLatin1Char(' ') + value;
    return caption + value;
}

QString F_NameId_Join(const QString &name, const QString &id)
{
    if (G_Language == QLatin1String("Japanese"))
        return name + QStringLiteral("( ") + id + QStringLiteral(" )");
    return name + QStringLiteral(" (") + id + QLatin1Char(')');
}

QString F_ListSep_Get()
{
    return G_Language == QLatin1String("Japanese") ? QStringLiteral(" , ") : QStringLiteral(", ");
}
