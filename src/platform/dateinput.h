#pragma once
// The date input of the windows: a date edit with a drop-down calendar that can also be empty,
// formatted with the system's date codes ("yyyy/mm/dd", "/" the locale's date separator).
#include <QDate>
#include <QDateEdit>
#include <QString>

class T_DateInput : public QDateEdit {
    Q_OBJECT
public:
    explicit T_DateInput(QWidget *parent = nullptr);
    // Input and display format, and the calendar's month title and weekday titles (seven texts
    // separated by commas, Sunday first; empty keeps the locale's).
    void S_Format_Set(const QString &format, const QString &calendarTitle = QString(), const QString &weekTitles = QString());
    // An invalid date empties the input.
    void S_Date_Set(const QDate &date);
    // The date shown; invalid when the input is empty or its text is no date.
    QDate F_Date_Get() const;
    QString F_Text_Get() const { return text(); }
    void S_Text_Set(const QString &text);
    bool F_IsNull() const { return m_null; }

protected:
    QString textFromDateTime(const QDateTime &dt) const override;

private:
    bool m_null = false;
};

// A format of the system's date codes (yyyy, yy, mm, m, dd, d, "/") as a Qt date format.
QString F_QtDateFormat_Get(const QString &code);
