#pragma once
// Typing as a person does: every key goes to the widget that holds the focus in the window at that
// moment (a grid's selected cell for the first key, the cell's editor once that key opened it).
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QWidget>

namespace testkit {

inline QWidget *focusOf(QWidget *w)
{
    QWidget *f = w->window()->focusWidget();
    return f ? f : w;
}

// Gives `w` the focus, types `keys` one by one, then ends with Enter when `enter` is set.
inline void typeKeys(QWidget *w, const QString &keys, bool enter = true)
{
    w->setFocus();
    for (const QChar c : keys)
        QTest::keyClicks(focusOf(w), QString(c));
    if (enter)
        QTest::keyClick(focusOf(w), Qt::Key_Return);
    QCoreApplication::processEvents(); // an editor commits once its key has been handled
}

// Clicks `e` in the middle of the stretch of its text where a click puts the cursor before
// `position`, as a person places the cursor. False when no point of the box does.
inline bool clickAt(QLineEdit *e, int position)
{
    const int y = e->height() / 2;
    int first = -1, last = -1;
    for (int x = 0; x < e->width(); ++x)
        if (e->cursorPositionAt(QPoint(x, y)) == position) {
            if (first < 0)
                first = x;
            last = x;
        }
    if (first < 0)
        return false;
    QTest::mouseClick(e, Qt::LeftButton, Qt::NoModifier, QPoint((first + last) / 2, y));
    return e->cursorPosition() == position;
}

// Keys that move to no cell: a modifier pressed alone, Caps Lock, a function key.
inline QList<std::pair<const char *, Qt::Key>> nowhereKeys()
{
    return {{"Shift", Qt::Key_Shift}, {"Ctrl", Qt::Key_Control}, {"Alt", Qt::Key_Alt},
            {"AltGr", Qt::Key_AltGr}, {"Caps Lock", Qt::Key_CapsLock}, {"F5", Qt::Key_F5}};
}

// The rows of a test table of every key that moves to no cell with a text that a cell takes and
// one that it refuses (each named, with its column): the columns "key", "col", "typed", "refused".
struct CellText {
    const char *name;
    int col;
    QString typed;
};
inline void nowhereKeyRows(const CellText &taken, const CellText &refused)
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("col");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("refused");
    for (const auto &[keyName, key] : nowhereKeys())
        for (const auto &[text, isRefused] : {std::pair{taken, false}, std::pair{refused, true}})
            QTest::newRow(qPrintable(QString("%1, %2").arg(QLatin1String(text.name), QLatin1String(keyName))))
                << int(key) << text.col << text.typed << isRefused;
}

// Types `typed` into a grid's selected cell, presses `key` alone (with the modifier it sets held
// while down), then Shift+C, each where the focus is; the widget that holds the focus then.
inline QWidget *typeAroundKey(QWidget *w, const QString &typed, Qt::Key key)
{
    typeKeys(w, typed, false);
    const Qt::KeyboardModifiers held = key == Qt::Key_Shift     ? Qt::ShiftModifier
                                       : key == Qt::Key_Control ? Qt::ControlModifier
                                       : key == Qt::Key_Alt     ? Qt::AltModifier
                                       : key == Qt::Key_AltGr   ? Qt::GroupSwitchModifier
                                                                : Qt::NoModifier;
    QTest::sendKeyEvent(QTest::Press, focusOf(w), key, QString(), held);
    QTest::sendKeyEvent(QTest::Release, focusOf(w), key, QString(), Qt::NoModifier);
    QTest::keyClick(focusOf(w), 'C', Qt::ShiftModifier);
    return focusOf(w);
}

} // namespace testkit
