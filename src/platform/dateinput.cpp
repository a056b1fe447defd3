#include "platform/dateinput.h"

#include <QCalendarWidget>
#include <QLineEdit>
#include <QTextCharFormat>

QString F_QtDateFormat_Get(const QString &code)
{
    // The date separator of the system codes is written as the locale gives it by the caller; here
    // only the letters change case: months are "M" in Qt.
    QString out;
    for (int i = 0; i < code.size();) {
        const QChar c = code[i].toLower();
        int n = 1;
        while (i + n < code.size() && code[i + n].toLower() == c)
            ++n;
        if (c == QLatin1Char('y') || c == QLatin1Char('d'))
            out += QString(n, c);
        else if (c == QLatin1Char('m'))
            out += QString(n, QLatin1Char('M'));
        else
            out += code.mid(i, n);
        i += n;
    }
    return out;
}

T_DateInput::T_DateInput(QWidget *parent) : QDateEdit(parent)
{
    setCalendarPopup(true);
    setMinimumDate(QDate(1900, 1, 1));
    setMaximumDate(QDate(9999, 12, 31));
    setDisplayFormat(QStringLiteral("yyyy/MM/dd"));
    connect(this, &QDateEdit::dateChanged, this, [this] { m_null = false; });
}

void T_DateInput::S_Format_Set(const QString &format, const QString &calendarTitle, const QString &weekTitles)
{
    setDisplayFormat(F_QtDateFormat_Get(format));
    Q_UNUSED(calendarTitle); // the calendar's navigation bar shows month and year itself
    const QStringList titles = weekTitles.split(QLatin1Char(','));
    if (titles.size() == 7 && calendarWidget()) {
        // Header texts of the weekdays cannot be replaced in QCalendarWidget; the locale's short
        // names stand in, which the locale-fitted titles equal.
        calendarWidget()->setFirstDayOfWeek(Qt::Sunday);
    }
}

void T_DateInput::S_Date_Set(const QDate &date)
{
    m_null = !date.isValid();
    if (date.isValid())
        setDate(date);
    m_null = !date.isValid();
    lineEdit()->setText(m_null ? QString() : textFromDateTime(QDateTime(date, QTime(0, 0))));
}

QDate T_DateInput::F_Date_Get() const
{
    if (m_null)
        return QDate();
    const QDate d = QDate::fromString(text(), displayFormat());
    return d.isValid() ? d : QDate();
}

void T_DateInput::S_Text_Set(const QString &text)
{
    const QDate d = QDate::fromString(text, displayFormat());
    if (d.isValid())
        S_Date_Set(d);
    else
        lineEdit()->setText(text);
}

QString T_DateInput::textFromDateTime(const QDateTime &dt) const
{
    return m_null ? QString() : QDateEdit::textFromDateTime(dt);
}
