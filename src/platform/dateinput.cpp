#include "platform/dateinput.h"

#include "frame/locale_format.h"
#include "platform/clock.h"

#include <QCalendarWidget>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QTextCharFormat>

#include <algorithm>

namespace {
const QChar kBlank = QLatin1Char('_');

bool hasDigit(const QString &text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.isDigit(); });
}

bool isPosition(QChar c)
{
    return c.isDigit() || c == kBlank;
}

// The letters of a date format's parts in their order: "yMd" for yyyy/MM/dd.
QString partLetters(const QString &format)
{
    QString letters;
    for (int i = 0; i < format.size(); ++i) {
        const QChar c = format[i];
        if ((c == QLatin1Char('y') || c == QLatin1Char('M') || c == QLatin1Char('d')) && (i == 0 || format[i - 1] != c))
            letters += c;
    }
    return letters;
}

// Where each part stands in a shown text (start, end): its runs of digit positions, in the format's
// order. Read from the text, not the format, so that a part of varying width is found too.
QList<QPair<int, int>> partSpans(const QString &text)
{
    QList<QPair<int, int>> spans;
    for (int i = 0; i < text.size();) {
        if (!isPosition(text[i])) {
            ++i;
            continue;
        }
        int end = i;
        while (end < text.size() && isPosition(text[end]))
            ++end;
        spans.append({i, end});
        i = end;
    }
    return spans;
}
} // namespace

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
    setAttribute(Qt::WA_InputMethodEnabled, false);
    // The edit would take the text section by section as the cursor leaves each one, putting back
    // its last value over a half-typed date; the typing here is taken whole when it ends.
    disconnect(lineEdit(), SIGNAL(cursorPositionChanged(int,int)), this, SLOT(_q_editorCursorPositionChanged(int,int)));
    m_held = date();
    connect(lineEdit(), &QLineEdit::textChanged, this, [this] { emit textChanged(); });
    connect(this, &QDateEdit::dateChanged, this, [this](const QDate &d) {
        if (m_typing || m_setting || (d == m_held && !m_null))
            return;
        // Picked from the calendar: a whole date, taken at once.
        m_held = d;
        if (m_null) {
            m_null = false;
            lineEdit()->setText(QDateEdit::textFromDateTime(QDateTime(d, QTime(0, 0))));
        }
        emit textChanged();
    });
    // A pick of the day the edit already holds changes no value, but fills an empty input.
    connect(calendarWidget(), &QCalendarWidget::clicked, this, [this](QDate d) { S_Date_Set(d); });
    connect(calendarWidget(), &QCalendarWidget::activated, this, [this](QDate d) { S_Date_Set(d); });
}

void T_DateInput::S_Format_Set(const QString &format, const QString &calendarTitle, const QString &weekTitles)
{
    setDisplayFormat(F_QtDateFormat_Get(format));
    Q_UNUSED(calendarTitle); // the calendar's navigation bar shows month and year itself
    // The calendar's month and weekday names in the interface language, not the desktop's.
    if (calendarWidget())
        calendarWidget()->setLocale(F_LanguageLocale_Get());
    const QStringList titles = weekTitles.split(QLatin1Char(','));
    if (titles.size() == 7 && calendarWidget()) {
        // Header texts of the weekdays cannot be replaced in QCalendarWidget; the language's short
        // names stand in, which the titles equal.
        calendarWidget()->setFirstDayOfWeek(Qt::Sunday);
    }
}

void T_DateInput::S_Date_Set(const QDate &date)
{
    const QString before = text();
    m_setting = true;
    m_null = !date.isValid();
    if (date.isValid())
        setDate(date); // may redraw the text itself, unannounced
    m_held = date;
    {
        const QSignalBlocker quiet(lineEdit());
        lineEdit()->setText(m_null ? QString() : textFromDateTime(QDateTime(date, QTime(0, 0))));
    }
    m_setting = false;
    if (text() != before)
        emit textChanged();
}

QDate T_DateInput::F_Date_Get() const
{
    const QString shown = text();
    const QDate typed = F_TextDate_Get(shown);
    if (typed.isValid())
        return typed;
    if (m_emptyAllowed && !hasDigit(shown))
        return QDate();
    return m_held;
}

void T_DateInput::S_Text_Set(const QString &text)
{
    S_Typed_Set(QString(), 0);
    for (QChar c : text)
        if (c.isDigit())
            S_Digit_Type(c);
    S_Edit_End();
}

QString T_DateInput::textFromDateTime(const QDateTime &dt) const
{
    if (m_null)
        return QString();
    // A stored date outside the range the edit takes shows as it is, not as the bound it keeps.
    if (m_held.isValid() && m_held != dt.date() && dt.date() == qBound(minimumDate(), m_held, maximumDate()))
        return QDateEdit::textFromDateTime(QDateTime(m_held, dt.time()));
    return QDateEdit::textFromDateTime(dt);
}

QValidator::State T_DateInput::validate(QString &input, int &pos) const
{
    if (F_TextDate_Get(input).isValid())
        return QDateEdit::validate(input, pos) == QValidator::Acceptable ? QValidator::Acceptable
                                                                         : QValidator::Intermediate;
    return input.isEmpty() || F_Shaped(input) ? QValidator::Intermediate : QValidator::Invalid;
}

void T_DateInput::fixup(QString &) const
{
    // A text that is no date is never completed into some date: the typing's end decides.
}

void T_DateInput::keyPressEvent(QKeyEvent *e)
{
    const int key = e->key();
    const bool plain = !(e->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier));
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        S_Edit_End();
        QDateEdit::keyPressEvent(e);
        return;
    }
    if (plain && (key == Qt::Key_Backspace || key == Qt::Key_Delete)) {
        S_Blank_Type(key == Qt::Key_Backspace);
        return;
    }
    const QString typed = e->text();
    if (plain && typed.size() == 1 && typed[0].isPrint()) {
        // Other characters have no place in a date.
        if (typed[0].isDigit())
            S_Digit_Type(typed[0]);
        return;
    }
    QDateEdit::keyPressEvent(e);
}

void T_DateInput::focusInEvent(QFocusEvent *e)
{
    QDateEdit::focusInEvent(e);
    // Reached by the keyboard, the whole date is selected, so that typing replaces it.
    const Qt::FocusReason r = e->reason();
    if (r == Qt::TabFocusReason || r == Qt::BacktabFocusReason || r == Qt::ShortcutFocusReason)
        lineEdit()->selectAll();
}

void T_DateInput::focusOutEvent(QFocusEvent *e)
{
    S_Edit_End();
    QDateEdit::focusOutEvent(e);
}

void T_DateInput::hideEvent(QHideEvent *e)
{
    // Hidden with its window or tab page: the edit would otherwise put back a value of its own.
    S_Edit_End();
    QDateEdit::hideEvent(e);
}

bool T_DateInput::focusNextPrevChild(bool next)
{
    // Tab leaves the input; it does not walk its sections.
    return QWidget::focusNextPrevChild(next);
}

bool T_DateInput::F_Slot(int pos) const
{
    const QString f = displayFormat();
    return pos >= 0 && pos < f.size() &&
           (f[pos] == QLatin1Char('y') || f[pos] == QLatin1Char('M') || f[pos] == QLatin1Char('d'));
}

QString T_DateInput::F_Blank_Get() const
{
    QString blank = displayFormat();
    for (int i = 0; i < blank.size(); ++i)
        if (F_Slot(i))
            blank[i] = kBlank;
    return blank;
}

bool T_DateInput::F_Shaped(const QString &text) const
{
    const QString f = displayFormat();
    if (text.size() != f.size())
        return false;
    for (int i = 0; i < text.size(); ++i) {
        const bool ok = F_Slot(i) ? (text[i] == kBlank || (text[i] >= QLatin1Char('0') && text[i] <= QLatin1Char('9')))
                                  : text[i] == f[i];
        if (!ok)
            return false;
    }
    return true;
}

QDate T_DateInput::F_TextDate_Get(const QString &text) const
{
    if (!F_Shaped(text) || text.contains(kBlank))
        return QDate();
    const QDate d = QDate::fromString(text, displayFormat());
    return d.isValid() && d >= minimumDate() && d <= maximumDate() ? d : QDate();
}

void T_DateInput::S_Typed_Set(const QString &text, int cursor)
{
    m_typing = true;
    lineEdit()->setText(text);
    lineEdit()->setCursorPosition(cursor);
    m_typing = false;
}

void T_DateInput::S_Digit_Type(QChar digit)
{
    QLineEdit *e = lineEdit();
    QString t = e->text();
    int pos = e->cursorPosition();
    if (!F_Shaped(t)) {
        t = F_Blank_Get();
        pos = 0;
    } else if (e->hasSelectedText()) {
        pos = e->selectionStart();
        const int end = pos + int(e->selectedText().size());
        for (int i = pos; i < end; ++i)
            if (F_Slot(i))
                t[i] = kBlank;
    }
    while (pos < t.size() && !F_Slot(pos))
        ++pos;
    if (pos >= t.size())
        return;
    t[pos] = QLatin1Char(char('0' + digit.digitValue()));
    ++pos;
    while (pos < t.size() && !F_Slot(pos))
        ++pos;
    S_Typed_Set(t, pos);
}

void T_DateInput::S_Blank_Type(bool backward)
{
    QLineEdit *e = lineEdit();
    QString t = e->text();
    if (!F_Shaped(t))
        return;
    int pos = e->cursorPosition();
    if (e->hasSelectedText()) {
        pos = e->selectionStart();
        const int end = pos + int(e->selectedText().size());
        for (int i = pos; i < end; ++i)
            if (F_Slot(i))
                t[i] = kBlank;
    } else if (backward) {
        do
            --pos;
        while (pos >= 0 && !F_Slot(pos));
        if (pos < 0)
            return;
        t[pos] = kBlank;
    } else {
        while (pos < t.size() && !F_Slot(pos))
            ++pos;
        if (pos >= t.size())
            return;
        t[pos++] = kBlank;
    }
    if (t == F_Blank_Get())
        S_Typed_Set(QString(), 0);
    else
        S_Typed_Set(t, pos);
}

void T_DateInput::S_Edit_End()
{
    const QString shown = text();
    const QDate typed = F_TextDate_Get(shown);
    const bool emptied = m_emptyAllowed && !hasDigit(shown);
    const QDate taken = typed.isValid() ? typed : emptied ? QDate() : m_held;
    if (taken == m_held && shown == (taken.isValid() ? textFromDateTime(QDateTime(taken, QTime(0, 0))) : QString()))
        return;
    S_Date_Set(taken);
}

int T_DateInput::F_Part_Get() const
{
    // A selection counts from its start: the whole date selected on the way in steps the first part,
    // as a date edit reached by Tab does. A cursor right after a part (on a separator or at the
    // end) is in that part.
    const QLineEdit *e = lineEdit();
    const int pos = e->hasSelectedText() ? e->selectionStart() : e->cursorPosition();
    const QList<QPair<int, int>> spans = partSpans(text());
    for (int i = 0; i < spans.size(); ++i)
        if (pos >= spans[i].first && pos < spans[i].second)
            return i;
    for (int i = 0; i < spans.size(); ++i)
        if (pos == spans[i].second)
            return i;
    return 0;
}

QDate T_DateInput::F_Stepped_Get(const QDate &from, int part, int steps)
{
    const QString letters = partLetters(displayFormat());
    const QChar letter = part < letters.size() ? letters[part] : QChar();
    // Steps of month or year keep the day they began from where the month has it, as a date edit
    // does: 31 January Up in the month gives 29 February, and Up again 31 March.
    int day = from == m_stepped ? std::max(m_stepDay, from.day()) : from.day();
    int year = from.year();
    int month = from.month();
    // Each part stops at its ends (no wrapping into the next month or year).
    if (letter == QLatin1Char('y'))
        year = std::clamp(year + steps, minimumDate().year(), maximumDate().year());
    else if (letter == QLatin1Char('M'))
        month = std::clamp(month + steps, 1, 12);
    else
        day = std::clamp(from.day() + steps, 1, from.daysInMonth());
    const QDate to = qBound(minimumDate(), QDate(year, month, std::min(day, QDate(year, month, 1).daysInMonth())),
                            maximumDate());
    m_stepped = to;
    m_stepDay = day;
    return to;
}

void T_DateInput::stepBy(int steps)
{
    // The edit would step the part it follows the cursor through, which it no longer does since the
    // typing is taken whole (it stays at the first part): the part is read from the cursor here,
    // before the end of the typing redraws the text.
    const int part = F_Part_Get();
    S_Edit_End();
    const QDate from = F_Date_Get();
    // An empty input starts at today, not at whatever date the edit kept from before it was emptied
    // (the birthday of the patient shown before).
    const QDate to = from.isValid() ? F_Stepped_Get(from, part, steps) : F_Today();
    if (to != from)
        S_Date_Set(to);
    const QList<QPair<int, int>> spans = partSpans(text());
    if (part < spans.size())
        lineEdit()->setSelection(spans[part].first, spans[part].second - spans[part].first);
}

QAbstractSpinBox::StepEnabled T_DateInput::stepEnabled() const
{
    // The edit's own answer asks about the part it followed last; a step that changes nothing does
    // nothing in stepBy.
    return isReadOnly() ? StepNone : (StepUpEnabled | StepDownEnabled);
}

void S_DateRow_Fit(const QList<QWidget *> &row, int rightEdge)
{
    int shift = 0;
    for (QWidget *w : row) {
        if (shift)
            w->move(w->x() + shift, w->y());
        // The box's own measure: the widest date it takes, its field's margins, frame and button.
        if (auto *d = qobject_cast<T_DateInput *>(w); d && d->sizeHint().width() > d->width()) {
            shift += d->sizeHint().width() - d->width();
            d->resize(d->sizeHint().width(), d->height());
        }
    }
    if (QWidget *last = row.isEmpty() ? nullptr : row.last(); last && shift && last->geometry().right() >= rightEdge)
        last->resize(std::max(0, rightEdge - last->x()), last->height());
}
