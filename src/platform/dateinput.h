#pragma once
// The date input of the windows: a date edit with a drop-down calendar that can also be empty,
// formatted with the system's date codes ("yyyy/mm/dd", "/" the locale's date separator).
//
// Typing fills the date's digit positions in order, over the separators, as a masked box does; a
// position not yet typed shows "_". The input never takes a text that is no date (half typed, or a
// day its month lacks) for a date, nor for an empty input: until the typing ends such a text reads
// as the date the input held before, and when it ends (the focus leaves, Enter) the input shows
// that date again. Only an input that allows it becomes empty when every digit is removed.
//
// Up, Down, PageUp, PageDown (ten at a time) and the mouse wheel step the part of the date under
// the cursor (year, month or day), as a plain date edit does: the typing ends first, the step
// starts from the date the input then reads, and the part stepped is selected.
#include <QDate>
#include <QDateEdit>
#include <QList>
#include <limits>
#include <QString>

class T_DateInput : public QDateEdit {
    Q_OBJECT
public:
    explicit T_DateInput(QWidget *parent = nullptr);
    // Input and display format, and the calendar's month title and weekday titles (seven texts
    // separated by commas, Sunday first; empty keeps the locale's).
    void S_Format_Set(const QString &format, const QString &calendarTitle = QString(), const QString &weekTitles = QString());
    // Whether removing every digit empties the input (off: the input keeps its date).
    void S_EmptyAllowed_Set(bool on) { m_emptyAllowed = on; }
    // An invalid date empties the input.
    void S_Date_Set(const QDate &date);
    // The date the input holds; invalid only when it is empty.
    QDate F_Date_Get() const;
    QString F_Text_Get() const { return text(); }
    // Types a text over the whole input and ends the typing: its digits fill the date's positions
    // in order, and a text that is no date leaves the date held before.
    void S_Text_Set(const QString &text);
    bool F_IsNull() const { return !F_Date_Get().isValid(); }

signals:
    // The text shown changed: typed, picked from the calendar or set.
    void textChanged();

protected:
    QString textFromDateTime(const QDateTime &dt) const override;
    QValidator::State validate(QString &input, int &pos) const override;
    void fixup(QString &input) const override;
    void keyPressEvent(QKeyEvent *e) override;
    void focusInEvent(QFocusEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;
    void hideEvent(QHideEvent *e) override;
    bool focusNextPrevChild(bool next) override;
    void stepBy(int steps) override;
    StepEnabled stepEnabled() const override;

private:
    bool F_Slot(int pos) const;
    QString F_Blank_Get() const;
    bool F_Shaped(const QString &text) const;
    QDate F_TextDate_Get(const QString &text) const;
    void S_Typed_Set(const QString &text, int cursor);
    void S_Digit_Type(QChar digit);
    void S_Blank_Type(bool backward);
    void S_Edit_End();
    int F_Part_Get() const;
    QDate F_Stepped_Get(const QDate &from, int part, int steps);

    QDate m_held;              // the date taken last; invalid: empty
    bool m_null = false;       // shown empty
    bool m_typing = false;     // a typed text is being put in
    bool m_setting = false;    // the program is setting a date
    bool m_emptyAllowed = false;
    QDate m_stepped;           // the date the last step gave
    int m_stepDay = 0;         // the day that steps of month or year keep where the month has it
};

// Widens the date boxes among a row of controls (listed left to right) to show their dates whole
// in their fonts and formats, and moves every control after a widened box right by as much. The
// last control gives up width rather than pass `rightEdge` (in its parent's pixels), where the row
// has a neighbour to its right.
void S_DateRow_Fit(const QList<QWidget *> &row, int rightEdge = std::numeric_limits<int>::max());

// A format of the system's date codes (yyyy, yy, mm, m, dd, d, "/") as a Qt date format.
QString F_QtDateFormat_Get(const QString &code);
