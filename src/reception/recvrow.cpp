/*
 * Turns a received row into grid cell texts and back by column number, and converts dates from and
 * to the display format. The two switches must number the columns alike, or a text would come back
 * into another field. A column outside 0 to 15 reads as empty and writes nothing.
 */
#include "reception/recvrow.h"

#include "frame/locale_format.h"
#include "uitexts/uitexts_gen.h"

#include <QRegularExpression>

QString T_RecvRow::text(int column) const
{
    switch (column) {
    case 0: return QString::number(No);
    case 1: return MeasDate;
    case 2: return Time;
    case 3: return Glucose;
    case 4: return Hypo;
    case 5: return Mark;
    case 6: return SaveDate;
    case 7: return MealTimeFlag;
    case 8: return Zone;
    case 9: return BeforeMeal;
    case 10: return AfterMeal;
    case 11: return Elapsed;
    case 12: return MealAmount;
    case 13: return AfterExercise;
    case 14: return Save ? QStringLiteral("1") : QStringLiteral("2");
    case 15: return QString::number(Order);
    default: return QString();
    }
}

void T_RecvRow::setText(int column, const QString &value)
{
    switch (column) {
    case 0: No = value.toInt(); break;
    case 1: MeasDate = value; break;
    case 2: Time = value; break;
    case 3: Glucose = value; break;
    case 4: Hypo = value; break;
    case 5: Mark = value; break;
    case 6: SaveDate = value; break;
    case 7: MealTimeFlag = value; break;
    case 8: Zone = value; break;
    case 9: BeforeMeal = value; break;
    case 10: AfterMeal = value; break;
    case 11: Elapsed = value; break;
    case 12: MealAmount = value; break;
    case 13: AfterExercise = value; break;
    // Any text but "1" unticks, so the "2" that text() gives for an unticked row reads back as
    // false.
    case 14: Save = value.trimmed() == QLatin1String("1"); break;
    case 15: Order = value.toInt(); break;
    default: break;
    }
}

QDate F_DispDate_Get(const QString &text)
{
    static const QRegularExpression re(QStringLiteral("^\\s*(\\d{1,4})\\D(\\d{1,2})\\D(\\d{1,4})\\s*\\z"));
    const QRegularExpressionMatch m = re.match(text);
    if (!m.hasMatch())
        return QDate();
    const QString a = m.captured(1), b = m.captured(2), c = m.captured(3);
    // Four digits in front mean year first whatever the display format, so 2024/3/5 is 5 March.
    if (a.size() == 4)
        return QDate(a.toInt(), b.toInt(), c.toInt());
    if (c.size() != 4)
        return QDate();
    // Day or month first, as the display format puts them.
    const QString f = L_S_DATE_FORMAT_IMPUTMAN_01.toLower();
    const int d = f.indexOf(QLatin1Char('d')), mo = f.indexOf(QLatin1Char('m'));
    // With a day-first format 05/03/2024 is 5 March, with a month-first one 3 May. QDate turns an
    // impossible day or month into an invalid date.
    if (d >= 0 && mo >= 0 && d < mo)
        return QDate(c.toInt(), b.toInt(), a.toInt());
    return QDate(c.toInt(), a.toInt(), b.toInt());
}

QString F_DispDate_Text(const QDate &date) { return F_Date_Format(date, L_S_DATE_FORMAT_IMPUTMAN_01); }
